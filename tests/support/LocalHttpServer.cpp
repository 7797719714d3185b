/*
 * Runs a loopback-only HTTP server whose behaviour a test sets through the public fields before
 * clients connect. Accept takes each new socket and gathers its bytes in a "head" property until a
 * blank line ends the request head. It records that head once per connection, then takes one path:
 * close at once, forward to ForwardPort, drip Lead one byte per timer tick, or write Lead and go
 * on to SendAnswer. SendAnswer writes Answer, then either closes or streams Fill, by timer or
 * through SendFill on each bytesWritten, counting against FillLimit per connection. Connections,
 * Disconnects, FillSent and RequestHeads add up over every connection.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {

// The most the server queues on one connection at a time.
constexpr qint64 kQueued = 64 * 1024;

} // namespace

LocalHttpServer::LocalHttpServer()
    : FServer(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which Port() and Url() read back.
    FServer->listen(QHostAddress::LocalHost, 0);
    connect(FServer, &QTcpServer::newConnection, this, &LocalHttpServer::Accept);
}

LocalHttpServer::~LocalHttpServer() = default;

quint16 LocalHttpServer::Port() const
{
    return FServer->serverPort();
}

QString LocalHttpServer::Url(const QString &APath) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port()) + APath;
}

QByteArray LocalHttpServer::Response(int AStatus, const QByteArray &AReason, const QByteArray &ABody,
                                     const QByteArray &AExtraHeaders, bool AWithLength)
{
    // Example: Response(200, "OK", "hi") gives "HTTP/1.1 200 OK\r\nContent-Type:
    // text/plain\r\nConnection: close\r\nContent-Length: 2\r\n\r\nhi". AExtraHeaders must end each
    // of its headers with "\r\n" itself, since only the blank line follows it.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(AStatus) + ' ' + AReason + "\r\n";
    answer += "Content-Type: text/plain\r\nConnection: close\r\n";
    if (AWithLength)
        answer += "Content-Length: " + QByteArray::number(ABody.size()) + "\r\n";
    answer += AExtraHeaders;
    answer += "\r\n";
    answer += ABody;
    return answer;
}

quint16 LocalHttpServer::ClosedPort()
{
    // The listener closes when it goes out of scope at the return, so the port it got has nothing
    // listening on it afterwards.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QStringList LocalHttpServer::LoopbackOnly(quint16 APort, const QString &AHost, quint16 AHostPort)
{
    QStringList entries;
    if (!AHost.isEmpty())
        entries << QStringLiteral("%1::127.0.0.1:%2").arg(AHost).arg(AHostPort);
    // The first entry that names a host wins: 127.0.0.1 and localhost keep
    // their own ports, everything else goes to the closed one.
    entries << QStringLiteral("127.0.0.1::127.0.0.1:") << QStringLiteral("localhost::127.0.0.1:")
            << QStringLiteral("::127.0.0.1:%1").arg(APort);
    return entries;
}

quint64 LocalHttpServer::SocketInode() const
{
    struct stat info{};
    // A failed fstat, for instance on the -1 descriptor of a server that is not listening, gives
    // 0.
    if (fstat(int(FServer->socketDescriptor()), &info) != 0)
        return 0;
    return quint64(info.st_ino);
}

void LocalHttpServer::Accept()
{
    // Takes every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket *socket = FServer->nextPendingConnection()) {
        ++Connections;
        // Each socket lives as long as the server and is not deleted on disconnect, so its "head"
        // and "answered" properties stay readable.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++Disconnects; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The head is gathered across readyRead calls, because one read may hold only part of
            // it; bytes after the blank line stay in the buffer unused.
            QByteArray buffer = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", buffer);
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            // "answered" limits each connection to one reply; later data, a second request
            // included, is only appended.
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            // The stored head stops before its blank line, so each entry is the request line and
            // headers joined by CRLF.
            RequestHeads << buffer.left(end);
            if (CloseAtOnce) {
                socket->disconnectFromHost();
                return;
            }
            if (ForwardPort) {
                Forward(socket, buffer.left(end));
                return;
            }
            // Checks go in order: CloseAtOnce, then ForwardPort, then Lead, so a forwarding server
            // never sends Lead. Lead drips only with a DripInterval; otherwise it goes in one
            // write just ahead of Answer.
            if (!Lead.isEmpty() && DripInterval > 0) {
                SendLead(socket);
                return;
            }
            socket->write(Lead);
            SendAnswer(socket);
        });
    }
}

void LocalHttpServer::SendLead(QTcpSocket *ASocket)
{
    // The counter is shared by every run of the lambda; the timer is a child of the socket, so it
    // is deleted with it.
    auto sent = std::make_shared<qsizetype>(0);
    auto *drip = new QTimer(ASocket);
    connect(drip, &QTimer::timeout, ASocket, [this, ASocket, drip, sent] {
        if (ASocket->state() != QAbstractSocket::ConnectedState) {
            drip->stop();
            return;
        }
        ASocket->write(Lead.mid(*sent, 1));
        // Example: Lead "ab" writes 'a' on the first tick (sent 1) and 'b' on the second (sent 2,
        // its size); the timer then stops and Answer follows on that same tick.
        if (++*sent < Lead.size())
            return;
        drip->stop();
        SendAnswer(ASocket);
    });
    drip->start(DripInterval);
}

void LocalHttpServer::SendAnswer(QTcpSocket *ASocket)
{
    // An empty Answer leaves the connection open and silent, and Fill is never sent.
    if (Answer.isEmpty())
        return;
    ASocket->write(Answer);
    if (Fill.isEmpty()) {
        ASocket->disconnectFromHost();
        return;
    }
    auto sent = std::make_shared<qint64>(0);
    // Drip mode writes Fill one byte per tick, cycling: with Fill "xyz", byte n is Fill[n % 3],
    // until FillLimit bytes went out or the client left.
    if (DripInterval > 0) {
        auto *drip = new QTimer(ASocket);
        connect(drip, &QTimer::timeout, ASocket, [this, ASocket, drip, sent] {
            if (ASocket->state() != QAbstractSocket::ConnectedState || *sent >= FillLimit) {
                drip->stop();
                ASocket->disconnectFromHost();
                return;
            }
            ASocket->write(Fill.mid(*sent % Fill.size(), 1));
            ++*sent;
            ++FillSent;
        });
        drip->start(DripInterval);
        return;
    }
    // Without a drip, each bytesWritten tops the queue up again as the client reads; every call
    // adds to the same shared count.
    connect(ASocket, &QTcpSocket::bytesWritten, ASocket, [this, ASocket, sent] { SendFill(ASocket, *sent); });
    SendFill(ASocket, *sent);
}

void LocalHttpServer::Forward(QTcpSocket *ASocket, const QByteArray &AHead)
{
    QList<QByteArray> lines = AHead.split('\n');
    const QList<QByteArray> request = lines.at(0).trimmed().split(' ');
    const QByteArray method = request.value(0);
    const QByteArray target = request.value(1);
    if (method == "CONNECT" || !target.startsWith("http://")) {
        ASocket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ASocket->disconnectFromHost();
        return;
    }
    const qsizetype path = target.indexOf('/', 7);
    // trimmed() dropped the request line's '\r', which is added back to match the other lines,
    // still ending in '\r' after the split on '\n'.
    lines[0] = method + ' ' + (path < 0 ? QByteArray("/") : target.mid(path)) + ' ' + request.value(2) + '\r';
    QList<QByteArray> kept;
    // Drops every header whose name starts with "proxy-" in any case, such as Proxy-Authorization
    // or Proxy-Connection.
    for (const QByteArray &line : lines)
        if (!line.toLower().startsWith("proxy-"))
            kept << line;
    // AHead ended just before its blank line, so its last line lacks the '\r' the others keep;
    // "\r\n\r\n" ends that line and then the head.
    const QByteArray head = kept.join('\n') + "\r\n\r\n";
    // The upstream socket is a child of the client socket, and the rewritten head goes out only
    // once it has connected.
    auto *upstream = new QTcpSocket(ASocket);
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, head] { upstream->write(head); });
    connect(upstream, &QTcpSocket::readyRead, ASocket, [ASocket, upstream] { ASocket->write(upstream->readAll()); });
    // Bytes still waiting on the upstream socket are passed on before the client is closed, so a
    // body that ends with the connection arrives whole.
    connect(upstream, &QTcpSocket::disconnected, ASocket, [ASocket, upstream] {
        ASocket->write(upstream->readAll());
        ASocket->disconnectFromHost();
    });
    upstream->connectToHost(QHostAddress::LocalHost, ForwardPort);
}

void LocalHttpServer::SendFill(QTcpSocket *ASocket, qint64 &ASent)
{
    if (ASocket->state() != QAbstractSocket::ConnectedState)
        return;
    // Keeps no more than about kQueued bytes waiting in the socket. Example: a Fill of 10 bytes
    // with FillLimit 25 writes 10, 10, then a 5-byte piece, and closes.
    while (ASocket->bytesToWrite() < kQueued && ASent < FillLimit) {
        const QByteArray piece = Fill.left(qMin<qint64>(Fill.size(), FillLimit - ASent));
        ASocket->write(piece);
        ASent += piece.size();
        FillSent += piece.size();
    }
    if (ASent >= FillLimit)
        ASocket->disconnectFromHost();
}

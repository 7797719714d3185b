#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// The most the server queues on one connection at a time.
constexpr qint64 kQueued = 64 * 1024;

} // namespace

LocalHttpServer::LocalHttpServer()
    : FServer(new QTcpServer(this))
{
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
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void LocalHttpServer::Accept()
{
    while (QTcpSocket *socket = FServer->nextPendingConnection()) {
        ++Connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++Disconnects; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray buffer = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", buffer);
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            RequestHeads << buffer.left(end);
            if (Answer.isEmpty())
                return;
            socket->write(Answer);
            if (Fill.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
            auto sent = std::make_shared<qint64>(0);
            if (DripInterval > 0) {
                auto *drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [this, socket, drip, sent] {
                    if (socket->state() != QAbstractSocket::ConnectedState || *sent >= FillLimit) {
                        drip->stop();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(Fill.mid(*sent % Fill.size(), 1));
                    ++*sent;
                    ++FillSent;
                });
                drip->start(DripInterval);
                return;
            }
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, sent] { SendFill(socket, *sent); });
            SendFill(socket, *sent);
        });
    }
}

void LocalHttpServer::SendFill(QTcpSocket *ASocket, qint64 &ASent)
{
    if (ASocket->state() != QAbstractSocket::ConnectedState)
        return;
    while (ASocket->bytesToWrite() < kQueued && ASent < FillLimit) {
        const QByteArray piece = Fill.left(qMin<qint64>(Fill.size(), FillLimit - ASent));
        ASocket->write(piece);
        ASent += piece.size();
        FillSent += piece.size();
    }
    if (ASent >= FillLimit)
        ASocket->disconnectFromHost();
}

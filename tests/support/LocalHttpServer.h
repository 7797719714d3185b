#pragma once

// A small HTTP server on 127.0.0.1 for tests: it reads each request's head and
// sends one scripted answer, or stays silent. It counts the connections and
// keeps the request heads, so a test can see what was asked and how often.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class LocalHttpServer : public QObject
{
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    quint16 Port() const;
    // "http://127.0.0.1:<port>" followed by APath.
    QString Url(const QString &APath) const;

    // A whole answer: status line, headers (with Content-Length unless
    // AWithLength is false, then the body ends with the connection) and body.
    static QByteArray Response(int AStatus, const QByteArray &AReason, const QByteArray &ABody,
                               const QByteArray &AExtraHeaders = QByteArray(), bool AWithLength = true);
    // A port on 127.0.0.1 where nothing listens.
    static quint16 ClosedPort();
    // The update check's connect-to entries that leave 127.0.0.1 as it is
    // and send every other host to APort on 127.0.0.1; with AHost, that
    // host goes to AHostPort first.
    static QStringList LoopbackOnly(quint16 APort, const QString &AHost = QString(), quint16 AHostPort = 0);
    // The inode of the listening socket, as /proc shows it.
    quint64 SocketInode() const;

    // Sent first after each request head, before Answer: one byte per
    // DripInterval (ms) when there is one.
    QByteArray Lead;
    // Sent after each request head (and Lead), then the connection is
    // closed; empty: the server sends nothing more and keeps the connection.
    QByteArray Answer;
    // When set, sent after Answer again and again, as fast as the client
    // takes it, until FillLimit bytes of it are out or the client goes; then
    // the connection is closed. With a DripInterval (ms) it goes one byte per
    // interval instead.
    QByteArray Fill;
    qint64 FillLimit = 16 * 1024 * 1024;
    int DripInterval = 0;
    qint64 FillSent = 0; // over every connection

    // Closes each connection as soon as its request head is in, without a
    // byte of answer.
    bool CloseAtOnce = false;
    // When set, the server is a proxy configured as most are: a CONNECT is
    // refused with 403, an absolute-form GET goes on to 127.0.0.1 at this
    // port in origin form, and the answer comes back as it is.
    quint16 ForwardPort = 0;

    int Connections = 0;
    int Disconnects = 0;
    QList<QByteArray> RequestHeads;

private:
    QTcpServer *FServer = nullptr;
    void Accept();
    void SendLead(QTcpSocket *ASocket);
    void SendAnswer(QTcpSocket *ASocket);
    void SendFill(QTcpSocket *ASocket, qint64 &ASent);
    void Forward(QTcpSocket *ASocket, const QByteArray &AHead);
};

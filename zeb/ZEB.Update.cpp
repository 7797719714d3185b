#include "ZEB.Update.h"

#include "ZEB.IniFile.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace {

const QString kSection = QStringLiteral("Version");
const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:40.0) Gecko/20100101 Firefox/40.1";

QString SecondsText(int AMilliseconds)
{
    return QString::number(AMilliseconds / 1000.0);
}

QString TooLargeText()
{
    return QStringLiteral("The update server's answer is larger than 1 MiB; it was refused.");
}

bool PlainDecimal(const QByteArray &AText)
{
    if (AText.isEmpty())
        return false;
    for (const char c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- TzebUpdate

TzebUpdate::TzebUpdate(QObject *AOwner)
    : QObject(AOwner)
{
}

TzebUpdate::~TzebUpdate()
{
    // The worker of a check under way goes with the component, so that its
    // hand-over can never reach it.
    delete FUpdateThread;
    FUpdateThread = nullptr;
}

void TzebUpdate::Check(const QString &AUrl, int AVersionMajor, int AVersionMinor, int AVersionBuild)
{
    FBusy = true;
    FURL = AUrl;
    FVersionMajor = AVersionMajor;
    FVersionMinor = AVersionMinor;
    FVersionBuild = AVersionBuild;
    Check();
}

void TzebUpdate::Check()
{
    if (FUpdateThread)
        return;
    auto *worker = new TzebUpdateThread();
    worker->SetUpdateURL(FURL);
    worker->SetTransferTimeout(FTransferTimeout);
    worker->SetCheckTimeout(FCheckTimeout);
    worker->SetOnUpdateThreadFinished(
        [this](TzebUpdateThread *ASender, bool ASuccess, const QString &AStatus, const QString &AForceMessage,
               int AVersionMajor, int AVersionMinor, int AVersionBuild, int AForceMajor, int AForceMinor,
               int AForceBuild) {
            UpdateThreadFinished(ASender, ASuccess, AStatus, AForceMessage, AVersionMajor, AVersionMinor,
                                 AVersionBuild, AForceMajor, AForceMinor, AForceBuild);
        });
    FUpdateThread = worker;
    worker->Start();
}

bool TzebUpdate::CheckVersions(int ACurrentMajor, int ACurrentMinor, int ACurrentBuild, int AUpdateMajor,
                               int AUpdateMinor, int AUpdateBuild)
{
    if (ACurrentMajor != AUpdateMajor)
        return ACurrentMajor < AUpdateMajor;
    if (ACurrentMinor != AUpdateMinor)
        return ACurrentMinor < AUpdateMinor;
    return ACurrentBuild < AUpdateBuild;
}

void TzebUpdate::UpdateThreadFinished(TzebUpdateThread *Sender, bool ASuccess, const QString &AStatus,
                                      const QString &AForceMessage, int AVersionMajor, int AVersionMinor,
                                      int AVersionBuild, int AForceMajor, int AForceMinor, int AForceBuild)
{
    FINISuccess = ASuccess;
    FINIDescription = AStatus;
    FINIMajor = AVersionMajor;
    FINIMinor = AVersionMinor;
    FINIBuild = AVersionBuild;
    FINIForceMessage = AForceMessage;
    FReceivedBytes = Sender ? Sender->ReceivedBytes() : 0;
    FBusy = false;
    if (FUpdateThread == Sender)
        FUpdateThread = nullptr;
    if (!FOnFinished)
        return;
    // The handler may free this component (closing the window while one of
    // its messages is up): it works on copies, and nothing here runs after it.
    const TzebUpdateCheckFinished handler = FOnFinished;
    const QString status = FINIDescription;
    const QString forceMessage = FINIForceMessage;
    handler(this, FINISuccess, status, forceMessage, FINIMajor, FINIMinor, FINIBuild, AForceMajor, AForceMinor,
            AForceBuild);
}

// ---------------------------------------------------------- TzebUpdateThread

TzebUpdateThread::TzebUpdateThread()
    : QObject(nullptr)
{
}

TzebUpdateThread::~TzebUpdateThread()
{
    StopTransfer();
}

void TzebUpdateThread::Start()
{
    FVersionMajor = 0;
    FVersionMinor = 0;
    FVersionBuild = 0;
    FSuccess = false;
    FStatus.clear();
    FReceivedBytes = 0;
    FHeadPassed = false;
    FHeadTail.clear();

    FIdleTimer = new QTimer(this);
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(FTransferTimeout);
    connect(FIdleTimer, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("The update server sent nothing for %1 seconds; the check was stopped.")
                 .arg(SecondsText(FTransferTimeout)));
    });
    // A server that keeps sending a little at a time never falls silent.
    FCheckTimer = new QTimer(this);
    FCheckTimer->setSingleShot(true);
    FCheckTimer->setInterval(FCheckTimeout);
    connect(FCheckTimer, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("The update server took longer than %1 seconds to answer; the check was stopped.")
                 .arg(SecondsText(FCheckTimeout)));
    });
    FIdleTimer->start();
    FCheckTimer->start();

    const QUrl url(FUpdateURL);
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        Fail(QStringLiteral("The update address is not a web address that starts with \"http://\"."));
        return;
    }

    FRelay = new QTcpServer(this);
    if (!FRelay->listen(QHostAddress::LocalHost, 0)) {
        Fail(FRelay->errorString());
        return;
    }
    connect(FRelay, &QTcpServer::newConnection, this, &TzebUpdateThread::RelayAccept);

    // The server gets the request the check makes itself, never bytes from
    // the relay's local side: whatever connects to the relay can ask for
    // nothing but the update file.
    const QUrl target = url.adjusted(QUrl::RemoveUserInfo);
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    FRequest = "GET " + path + " HTTP/1.1\r\nHost: " + target.authority(QUrl::FullyEncoded).toLatin1() +
               "\r\nUser-Agent: " + kUserAgent + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    FRequestDropped = 0;

    FRelayServer = new QTcpSocket(this);
    FRelayServer->setReadBufferSize(TzebUpdate::ReadBufferSize);
    connect(FRelayServer, &QAbstractSocket::connected, this, &TzebUpdateThread::RelayRequest);
    connect(FRelayServer, &QIODevice::readyRead, this, &TzebUpdateThread::RelayAnswer);
    connect(FRelayServer, &QAbstractSocket::errorOccurred, this, &TzebUpdateThread::RelayServerError);
    connect(FRelayServer, &QAbstractSocket::disconnected, this, &TzebUpdateThread::RelayServerClosed);
    FRelayServer->connectToHost(url.host(), quint16(url.port(80)));

    QUrl local = url.adjusted(QUrl::RemoveUserInfo);
    local.setHost(FRelay->serverAddress().toString());
    local.setPort(FRelay->serverPort());
    QNetworkRequest request{local};
    // The server sees the address that was asked for, not the relay's.
    request.setRawHeader("Host", url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1());
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // An answer as it is sent, so that the limit counts what arrives: when the
    // request names the encoding itself, Qt does not unpack the answer.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect is an answer like any other status: it is reported, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    FNetwork = new QNetworkAccessManager(this);
    // The relay is on this machine; a proxy the user set applies to the
    // relay's own connection to the server.
    FNetwork->setProxy(QNetworkProxy::NoProxy);
    FReply = FNetwork->get(request);
    FReply->setReadBufferSize(TzebUpdate::ReadBufferSize);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TzebUpdateThread::ReplyHeaders);
    connect(FReply, &QIODevice::readyRead, this, &TzebUpdateThread::ReplyData);
    connect(FReply, &QNetworkReply::finished, this, &TzebUpdateThread::ReplyFinished);
}

QString TzebUpdateThread::TransformForceMessage(const QString &AText)
{
    QString text = AText;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n\n"));
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

int TzebUpdateThread::ReadVersionNumber(const QString &AText)
{
    // ASCII digits only: no sign, no other base, no other script's digits
    // (which become '?' here).
    const QByteArray text = AText.toLatin1();
    if (!PlainDecimal(text))
        return -1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value <= INT_MAX ? int(value) : -1;
}

void TzebUpdateThread::RelayAccept()
{
    QTcpSocket *socket = FRelay->nextPendingConnection();
    // The reply's connection is the one served; nobody else gets in.
    FRelay->close();
    if (!socket || FRelayClient || FDone) {
        delete socket;
        return;
    }
    FRelayClient = socket;
    FRelayClient->setParent(this);
    FRelayClient->setReadBufferSize(TzebUpdate::MaxHeadSize);
    connect(FRelayClient, &QIODevice::readyRead, this, &TzebUpdateThread::RelayRequest);
    connect(FRelayClient, &QIODevice::bytesWritten, this, &TzebUpdateThread::RelayAnswer);
    RelayRequest();
    RelayAnswer();
}

void TzebUpdateThread::RelayRequest()
{
    if (FDone || !FRelayClient)
        return;
    // The reply's own request is read and dropped (see Start).
    FRequestDropped += FRelayClient->readAll().size();
    if (FRequestDropped > TzebUpdate::MaxHeadSize) {
        Fail(QStringLiteral("The update request grew longer than any request of the check; it was stopped."));
        return;
    }
    if (FRelayServer->state() != QAbstractSocket::ConnectedState || FRequest.isEmpty())
        return;
    FRelayServer->write(FRequest);
    FRequest.clear();
}

void TzebUpdateThread::RelayAnswer()
{
    if (FDone || !FRelayClient)
        return;
    // Taken from the server only as fast as the reply takes it on, so that
    // neither side of the relay holds more than one buffer.
    while (FRelayClient->bytesToWrite() < TzebUpdate::ReadBufferSize && FRelayServer->bytesAvailable() > 0) {
        const qint64 room = TzebUpdate::MaxReceivedBytes - FReceivedBytes;
        if (room <= 0) {
            Fail(TooLargeText()); // more is there than an answer may hold
            return;
        }
        const QByteArray piece =
            FRelayServer->read(qMin(TzebUpdate::ReadBufferSize - FRelayClient->bytesToWrite(), room));
        if (piece.isEmpty())
            break;
        FReceivedBytes += piece.size();
        FIdleTimer->start();
        if (!FHeadPassed) {
            // Qt ends the head at the first empty line, with or without CR.
            const QByteArray seen = FHeadTail + piece;
            FHeadPassed = seen.contains("\n\n") || seen.contains("\n\r\n");
            FHeadTail = seen.right(2);
            if (!FHeadPassed && FReceivedBytes > TzebUpdate::MaxHeadSize) {
                Fail(QStringLiteral("The update server's headers are longer than 64 KiB; they were refused."));
                return;
            }
        }
        FRelayClient->write(piece);
    }
    if (FRelayServer->state() == QAbstractSocket::UnconnectedState && FRelayServer->bytesAvailable() == 0)
        FRelayClient->disconnectFromHost(); // after what is still to be written
}

void TzebUpdateThread::RelayServerError()
{
    if (FDone)
        return;
    // The server's end of the answer comes as this error, then as the
    // disconnection that passes it on.
    if (FRelayServer->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    Fail(FRelayServer->errorString());
}

void TzebUpdateThread::RelayServerClosed()
{
    if (FDone)
        return;
    if (FReceivedBytes == 0 && FRelayServer->bytesAvailable() == 0) {
        Fail(QStringLiteral("The update server closed the connection without an answer."));
        return;
    }
    RelayAnswer();
}

void TzebUpdateThread::ReplyHeaders()
{
    if (FDone)
        return;
    // Several lengths that disagree leave the body's end to the parser's
    // choice, which can cut a real file short; an answer must name one.
    const QByteArray length = FReply->rawHeader("Content-Length");
    if (FReply->hasRawHeader("Content-Length") && !PlainDecimal(length.trimmed())) {
        Fail(QStringLiteral("The update server's answer gave its length more than once or not as a number; "
                            "it was refused."));
        return;
    }
    const QByteArray encoding = FReply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        Fail(QStringLiteral("The update server's answer is compressed although a plain one was asked for; "
                            "it was refused."));
        return;
    }
    bool known = false;
    const qint64 size = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && size > TzebUpdate::MaxAnswerSize)
        Fail(TooLargeText());
}

void TzebUpdateThread::ReplyData()
{
    if (FDone)
        return;
    // Never hold more than one byte beyond the limit.
    FBody += FReply->read(TzebUpdate::MaxAnswerSize + 1 - FBody.size());
    if (FBody.size() > TzebUpdate::MaxAnswerSize)
        Fail(TooLargeText());
}

void TzebUpdateThread::ReplyFinished()
{
    if (FDone)
        return;
    ReplyData();
    if (FDone)
        return;
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const int code = status.toInt();
        QString message = QStringLiteral("The update server answered %1 %2.")
                              .arg(code)
                              .arg(FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        if (code >= 300 && code <= 399)
            message += QStringLiteral(" Redirects are not followed.");
        Fail(message);
        return;
    }
    if (FReply->error() != QNetworkReply::NoError) {
        Fail(FReply->errorString());
        return;
    }
    ParseAnswer();
}

void TzebUpdateThread::ParseAnswer()
{
    TzebIniFile ini;
    ini.LoadFromBytes(FBody);
    // An error page or a portal's page served as a success holds no version:
    // taking it for an answer would report "no update" to a user who asked.
    if (!ini.SectionExists(kSection)) {
        Fail(QStringLiteral("The update server's answer held no version (no \"Version\" section)."));
        return;
    }
    const auto number = [&ini](const char *AKey) {
        return ReadVersionNumber(ini.ReadString(kSection, QLatin1String(AKey), QString()));
    };
    // A version that cannot be read is no version: it would compare as "not
    // newer" and tell the user there is no update.
    const int major = number("Major");
    const int minor = number("Minor");
    const int build = number("Build");
    if (major < 0 || minor < 0 || build < 0) {
        Fail(QStringLiteral("The update server's answer held no readable version (\"Major\", \"Minor\" and "
                            "\"Build\" must be whole numbers)."));
        return;
    }
    FVersionMajor = major;
    FVersionMinor = minor;
    FVersionBuild = build;
    FDescription = ini.ReadString(kSection, QStringLiteral("Description"), QStringLiteral("(No Description)"));
    FForceMessage = ini.ReadString(kSection, QStringLiteral("ForceMessage"), QString());
    // A missing forced-message number is 0; one that is there but cannot be
    // read leaves the message without a version it could be compared with.
    const auto forceNumber = [&ini, &number](const char *AKey) {
        return ini.ValueExists(kSection, QLatin1String(AKey)) ? number(AKey) : 0;
    };
    const int forceMajor = forceNumber("ForceMajor");
    const int forceMinor = forceNumber("ForceMinor");
    const int forceBuild = forceNumber("ForceBuild");
    if (forceMajor < 0 || forceMinor < 0 || forceBuild < 0) {
        FForceMessage.clear();
    } else {
        FForceMajor = forceMajor;
        FForceMinor = forceMinor;
        FForceBuild = forceBuild;
    }
    FForceMessage = TransformForceMessage(FForceMessage);
    FStatus = FDescription;
    FSuccess = true;
    Finish();
}

void TzebUpdateThread::Fail(const QString &AMessage)
{
    if (FDone)
        return;
    FStatus = AMessage;
    FSuccess = false;
    Finish();
}

void TzebUpdateThread::StopTransfer()
{
    if (FIdleTimer)
        FIdleTimer->stop();
    if (FCheckTimer)
        FCheckTimer->stop();
    if (FReply) {
        QNetworkReply *reply = FReply;
        FReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (FRelay)
        FRelay->close();
    for (QTcpSocket *socket : {FRelayClient, FRelayServer}) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
        }
    }
    FRequest.clear();
}

void TzebUpdateThread::Finish()
{
    FDone = true;
    StopTransfer();
    // Posted, so that the hand-over (and whatever its handler does) never
    // runs inside a network signal; dropped if the worker goes first.
    QMetaObject::invokeMethod(this, [this] { HandOver(); }, Qt::QueuedConnection);
}

void TzebUpdateThread::HandOver()
{
    // Freed once control is back in the event loop that posted the
    // hand-over, not in a message box the handler may open.
    deleteLater();
    if (!FOnUpdateThreadFinished)
        return;
    const TzebUpdateThreadFinished handler = FOnUpdateThreadFinished;
    handler(this, FSuccess, FStatus, FForceMessage, FVersionMajor, FVersionMinor, FVersionBuild, FForceMajor,
            FForceMinor, FForceBuild);
}

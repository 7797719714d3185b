#include "ZEB.Update.h"

#include "ZEB.IniFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const QString kSection = QStringLiteral("Version");
const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:40.0) Gecko/20100101 Firefox/40.1";

QString SecondsText(int AMilliseconds)
{
    return QString::number(AMilliseconds / 1000.0);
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
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
    }
}

void TzebUpdateThread::Start()
{
    FVersionMajor = 0;
    FVersionMinor = 0;
    FVersionBuild = 0;
    FSuccess = false;
    FStatus.clear();

    FIdleTimer = new QTimer(this);
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(FTransferTimeout);
    connect(FIdleTimer, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("The update server sent nothing for %1 seconds; the check was stopped.")
                 .arg(SecondsText(FTransferTimeout)));
    });

    FNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(FUpdateURL)};
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // A redirect is an answer like any other status: it is reported, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    FReply = FNetwork->get(request);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TzebUpdateThread::ReplyHeaders);
    connect(FReply, &QIODevice::readyRead, this, &TzebUpdateThread::ReplyData);
    connect(FReply, &QNetworkReply::finished, this, &TzebUpdateThread::ReplyFinished);
    FIdleTimer->start();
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

void TzebUpdateThread::ReplyHeaders()
{
    if (FDone)
        return;
    FIdleTimer->start();
    bool known = false;
    const qint64 length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > TzebUpdate::MaxAnswerSize)
        Fail(QStringLiteral("The update server's answer is larger than 1 MiB; it was refused."));
}

void TzebUpdateThread::ReplyData()
{
    if (FDone)
        return;
    FIdleTimer->start();
    // Never hold more than one byte beyond the limit.
    FBody += FReply->read(TzebUpdate::MaxAnswerSize + 1 - FBody.size());
    if (FBody.size() > TzebUpdate::MaxAnswerSize)
        Fail(QStringLiteral("The update server's answer is larger than 1 MiB; it was refused."));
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
    FVersionMajor = ini.ReadInteger(kSection, QStringLiteral("Major"), -1);
    FVersionMinor = ini.ReadInteger(kSection, QStringLiteral("Minor"), -1);
    FVersionBuild = ini.ReadInteger(kSection, QStringLiteral("Build"), -1);
    FDescription = ini.ReadString(kSection, QStringLiteral("Description"), QStringLiteral("(No Description)"));
    FForceMessage = ini.ReadString(kSection, QStringLiteral("ForceMessage"), QString());
    FForceMajor = ini.ReadInteger(kSection, QStringLiteral("ForceMajor"), 0);
    FForceMinor = ini.ReadInteger(kSection, QStringLiteral("ForceMinor"), 0);
    FForceBuild = ini.ReadInteger(kSection, QStringLiteral("ForceBuild"), 0);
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

void TzebUpdateThread::Finish()
{
    FDone = true;
    FIdleTimer->stop();
    if (FReply) {
        QNetworkReply *reply = FReply;
        FReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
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

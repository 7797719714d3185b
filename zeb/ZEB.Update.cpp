#include "ZEB.Update.h"

#include "ZEB.IniFile.h"

#include <QUrl>

#include <curl/curl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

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

QString HeadTooLongText()
{
    return QStringLiteral("The update server's headers are longer than 64 KiB; they were refused.");
}

QString AddressText()
{
    return QStringLiteral("The update address is not a web address that starts with \"http://\" or \"https://\".");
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

using TSteadyClock = std::chrono::steady_clock;

QStringList &ConnectToEntries()
{
    static QStringList entries;
    return entries;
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
    FErrorDetail = Sender ? Sender->ErrorDetail() : QString();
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

// The libcurl handles of one transfer and what its callbacks gather. Only the
// worker thread touches them while the transfer runs (but for the wake-up,
// which libcurl allows from any thread); they are freed after it has ended.
struct TzebUpdateThread::TTransfer
{
    CURL *Easy = nullptr;
    CURLM *Multi = nullptr;
    curl_slist *Headers = nullptr;
    curl_slist *ConnectTo = nullptr;
    char Error[CURL_ERROR_SIZE] = {};
    const std::atomic<bool> *Abort = nullptr;

    QByteArray Body;
    qint64 HeadBytes = 0;
    qint64 Received = 0;
    QString Refusal;      // the check's own reason to stop, in the user's words
    int Status = 0;       // of the last status line read
    QByteArray Reason;    // ... and its reason phrase
    int Lengths = 0;      // Content-Length headers of the current answer
    bool HeadEnded = false; // the blank line after the current answer's headers came
    bool Silent = false;  // no byte arrived for the transfer time-out
    CURLcode Result = CURLE_OK;
    long ResponseCode = 0;
    long ConnectCode = 0; // a proxy's answer to a tunnel request
    TSteadyClock::time_point LastArrival;
    quint64 Arrived = 0;  // bytes the connections received, by the kernel's count

    // The check's open connections (a proxy's included, and each address
    // tried at once while connecting) with what each had received when last
    // looked at. libcurl names a transfer's socket only once the transfer
    // is over; these are opened and closed through the callbacks below, so
    // a socket number here is never one that has been reused meanwhile.
    struct TConnection
    {
        curl_socket_t Socket;
        quint64 Received;
    };
    std::vector<TConnection> Connections;

    ~TTransfer() { Release(); }

    void Release()
    {
        if (Multi && Easy)
            curl_multi_remove_handle(Multi, Easy);
        if (Easy)
            curl_easy_cleanup(Easy);
        if (Multi)
            curl_multi_cleanup(Multi);
        curl_slist_free_all(Headers);
        curl_slist_free_all(ConnectTo);
        Easy = nullptr;
        Multi = nullptr;
        Headers = nullptr;
        ConnectTo = nullptr;
    }

    void Refuse(const QString &AMessage)
    {
        if (Refusal.isEmpty())
            Refusal = AMessage;
    }

    // Silence is measured on the connections themselves: libcurl hands a
    // header on only once its line is whole, and its progress counts body
    // bytes only, so a server sending a byte at a time shows in neither.
    void NoteArrivals(TConnection &AConnection)
    {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(AConnection.Socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
            size < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received))
            return;
        if (info.tcpi_bytes_received != AConnection.Received) {
            Arrived += info.tcpi_bytes_received - AConnection.Received;
            AConnection.Received = info.tcpi_bytes_received;
            LastArrival = TSteadyClock::now();
        }
    }

    void NoteArrivals()
    {
        for (TConnection &connection : Connections)
            NoteArrivals(connection);
    }

    static curl_socket_t OnOpenSocket(void *AUser, curlsocktype, curl_sockaddr *AAddress)
    {
        auto *t = static_cast<TTransfer *>(AUser);
        const curl_socket_t socket = ::socket(AAddress->family, AAddress->socktype | SOCK_CLOEXEC, AAddress->protocol);
        if (socket != CURL_SOCKET_BAD)
            t->Connections.push_back({socket, 0});
        return socket;
    }

    static int OnCloseSocket(void *AUser, curl_socket_t ASocket)
    {
        auto *t = static_cast<TTransfer *>(AUser);
        const auto found = std::find_if(t->Connections.begin(), t->Connections.end(),
                                        [ASocket](const TConnection &AItem) { return AItem.Socket == ASocket; });
        if (found != t->Connections.end()) {
            t->NoteArrivals(*found);
            t->Connections.erase(found);
        }
        return ::close(ASocket);
    }

    static size_t OnHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
    {
        auto *t = static_cast<TTransfer *>(AUser);
        const size_t size = ASize * ACount;
        t->Received += qint64(size);
        t->HeadBytes += qint64(size);
        if (t->HeadBytes > TzebUpdate::MaxHeadSize) {
            t->Refuse(HeadTooLongText());
            return 0;
        }
        const QByteArray line = QByteArray(AData, qsizetype(size)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new answer begins (after a proxy's or an interim one).
            const QList<QByteArray> parts = line.split(' ');
            t->Status = parts.size() > 1 ? parts.at(1).toInt() : 0;
            const qsizetype reason = line.indexOf(' ', line.indexOf(' ') + 1);
            t->Reason = reason > 0 ? line.mid(reason + 1) : QByteArray();
            t->Lengths = 0;
            t->HeadEnded = false;
            return size;
        }
        if (line.isEmpty()) {
            t->HeadEnded = true;
            return size;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return size;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // Lengths that disagree leave the body's end to a parser's choice;
            // an answer must name one.
            if (++t->Lengths > 1 || !PlainDecimal(value)) {
                t->Refuse(QStringLiteral("The update server's answer gave its length more than once or not as a "
                                         "number; it was refused."));
                return 0;
            }
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            if (!ok || length > TzebUpdate::MaxAnswerSize) {
                t->Refuse(TooLargeText());
                return 0;
            }
        } else if (name == "content-encoding" && !value.isEmpty() && value.compare("identity", Qt::CaseInsensitive) != 0) {
            t->Refuse(QStringLiteral("The update server's answer is compressed although a plain one was asked for; "
                                     "it was refused."));
            return 0;
        }
        return size;
    }

    static size_t OnBody(char *AData, size_t ASize, size_t ACount, void *AUser)
    {
        auto *t = static_cast<TTransfer *>(AUser);
        const size_t size = ASize * ACount;
        t->Received += qint64(size);
        // Never more than the largest answer is kept.
        if (t->Body.size() + qint64(size) > TzebUpdate::MaxAnswerSize) {
            t->Refuse(TooLargeText());
            return CURL_WRITEFUNC_ERROR;
        }
        t->Body.append(AData, qsizetype(size));
        return size;
    }

    static int OnProgress(void *AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Closing the window or the program ends the transfer here.
        return static_cast<TTransfer *>(AUser)->Abort->load() ? 1 : 0;
    }
};

QStringList TzebUpdateThread::ConnectTo()
{
    return ConnectToEntries();
}

void TzebUpdateThread::SetConnectTo(const QStringList &AEntries)
{
    ConnectToEntries() = AEntries;
}

TzebUpdateThread::TzebUpdateThread()
    : QObject(nullptr)
{
}

TzebUpdateThread::~TzebUpdateThread()
{
    StopTransfer();
}

void TzebUpdateThread::StopTransfer()
{
    FAbort = true;
    // The handles live until the thread has ended, so waking it is safe
    // whatever it is doing.
    if (FTransfer && FThread.joinable())
        curl_multi_wakeup(FTransfer->Multi);
    if (FThread.joinable())
        FThread.join();
    FTransfer.reset();
}

void TzebUpdateThread::Start()
{
    FVersionMajor = 0;
    FVersionMinor = 0;
    FVersionBuild = 0;
    FSuccess = false;
    FStatus.clear();
    FErrorDetail.clear();
    FReceivedBytes = 0;

    const QUrl url(FUpdateURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        FailAtStart(AddressText());
        return;
    }

    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    FTransfer = std::make_unique<TTransfer>();
    TTransfer *t = FTransfer.get();
    t->Abort = &FAbort;
    t->Easy = curl_easy_init();
    t->Multi = curl_multi_init();
    if (!t->Easy || !t->Multi) {
        FTransfer.reset();
        FailAtStart(QStringLiteral("The update check could not be started."));
        return;
    }
    const QByteArray address =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString(QUrl::FullyEncoded).toLatin1();
    CURL *easy = t->Easy;
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect is an answer like any other status: it is reported, not followed.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent.constData());
    // The answer as it is sent, so that the limits count what arrives:
    // libcurl unpacks nothing unless asked to.
    t->Headers = curl_slist_append(t->Headers, "Accept-Encoding: identity");
    t->Headers = curl_slist_append(t->Headers, "Connection: close");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->Headers);
    for (const QString &entry : ConnectToEntries())
        t->ConnectTo = curl_slist_append(t->ConnectTo, entry.toLatin1().constData());
    if (t->ConnectTo)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, t->ConnectTo);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(FCheckTimeout));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(TzebUpdate::MaxAnswerSize));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(TzebUpdate::ReadBufferSize));
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &TTransfer::OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, t);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &TTransfer::OnCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->Error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An abort never waits for a name look-up still under way.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_multi_add_handle(t->Multi, easy);

    FAbort = false;
    t->LastArrival = TSteadyClock::now();
    FThread = std::thread([this] { Run(); });
}

void TzebUpdateThread::Run()
{
    TTransfer *t = FTransfer.get();
    const auto silence = std::chrono::milliseconds(FTransferTimeout);
    int running = 1;
    while (!FAbort) {
        const CURLMcode performed = curl_multi_perform(t->Multi, &running);
        if (performed != CURLM_OK) {
            t->Result = CURLE_FAILED_INIT;
            std::strncpy(t->Error, curl_multi_strerror(performed), CURL_ERROR_SIZE - 1);
            break;
        }
        if (running == 0)
            break;
        t->NoteArrivals();
        const auto quiet = TSteadyClock::now() - t->LastArrival;
        if (quiet >= silence) {
            t->Silent = true;
            break;
        }
        long wait = long(std::chrono::duration_cast<std::chrono::milliseconds>(silence - quiet).count()) + 1;
        long due = -1;
        if (curl_multi_timeout(t->Multi, &due) == CURLM_OK && due >= 0)
            wait = std::min(wait, due);
        curl_multi_poll(t->Multi, nullptr, 0, int(std::min(wait, 1000L)), nullptr);
    }
    if (running == 0) {
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(t->Multi, &queued))
            if (message->msg == CURLMSG_DONE)
                t->Result = message->data.result;
    }
    curl_easy_getinfo(t->Easy, CURLINFO_RESPONSE_CODE, &t->ResponseCode);
    curl_easy_getinfo(t->Easy, CURLINFO_HTTP_CONNECTCODE, &t->ConnectCode);
    if (FAbort)
        return;
    // Handed over on the thread that started the check; dropped unseen if
    // the worker is freed first.
    QMetaObject::invokeMethod(this, "HandOver", Qt::QueuedConnection);
}

void TzebUpdateThread::Conclude()
{
    TTransfer *t = FTransfer.get();
    FReceivedBytes = t->Received;
    const auto seconds = [](int AMilliseconds) { return SecondsText(AMilliseconds); };
    if (!t->Refusal.isEmpty()) {
        Fail(t->Refusal);
        return;
    }
    if (t->Silent) {
        Fail(QStringLiteral("The update server sent nothing for %1 seconds; the check was stopped.")
                 .arg(seconds(FTransferTimeout)));
        FErrorDetail = QStringLiteral("No byte arrived on the connection for %1 s (every byte from the server or a "
                                      "proxy counts, a line not yet complete included); %2 bytes had arrived.")
                           .arg(seconds(FTransferTimeout))
                           .arg(t->Arrived);
        return;
    }
    if (t->Result != CURLE_OK) {
        FErrorDetail = QString::fromUtf8(t->Error).trimmed();
        if (FErrorDetail.isEmpty())
            FErrorDetail = QString::fromUtf8(curl_easy_strerror(t->Result));
        QString message;
        switch (t->Result) {
        case CURLE_FAILED_INIT:
            message = QStringLiteral("The update check could not be completed.");
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            message = AddressText();
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
            message = QStringLiteral("The proxy for the update check could not be found.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            message = QStringLiteral("The update server could not be found.");
            break;
        case CURLE_COULDNT_CONNECT:
            message = QStringLiteral("The update server refused the connection or could not be reached.");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            message = QStringLiteral("The update server took longer than %1 seconds to answer; the check was stopped.")
                          .arg(seconds(FCheckTimeout));
            break;
        case CURLE_GOT_NOTHING:
            message = QStringLiteral("The update server closed the connection without an answer.");
            break;
        case CURLE_PARTIAL_FILE:
            message = QStringLiteral("The update server closed the connection before its answer was complete.");
            break;
        case CURLE_FILESIZE_EXCEEDED:
            message = TooLargeText();
            break;
        case CURLE_OUT_OF_MEMORY:
            // libcurl keeps one header line in memory up to its own limit,
            // above the check's.
            message = t->HeadEnded ? TooLargeText() : HeadTooLongText();
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
            message = QStringLiteral("The update server's identity could not be verified over a secure "
                                     "connection; the check was stopped.");
            break;
        default:
            message = QStringLiteral("The update server's answer is not a valid HTTP answer; it was refused.");
            break;
        }
        // A proxy that will not open a tunnel says so in its answer.
        if (t->ConnectCode >= 300 && t->Result != CURLE_OPERATION_TIMEDOUT)
            message = QStringLiteral("The proxy refused the connection to the update server (it answered %1).")
                          .arg(t->ConnectCode);
        Fail(message);
        return;
    }
    const long code = t->ResponseCode;
    if (code < 200 || code > 299) {
        QString message = QStringLiteral("The update server answered %1 %2.")
                              .arg(code)
                              .arg(QString::fromLatin1(t->Reason));
        if (code >= 300 && code <= 399)
            message += QStringLiteral(" Redirects are not followed.");
        Fail(message);
        return;
    }
    ParseAnswer();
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

void TzebUpdateThread::ParseAnswer()
{
    TzebIniFile ini;
    ini.LoadFromBytes(FTransfer->Body);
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
}

void TzebUpdateThread::Fail(const QString &AMessage)
{
    FStatus = AMessage;
    FSuccess = false;
}

void TzebUpdateThread::FailAtStart(const QString &AMessage)
{
    Fail(AMessage);
    // Handed over like every outcome: later, from the event loop.
    QMetaObject::invokeMethod(this, "HandOver", Qt::QueuedConnection);
}

void TzebUpdateThread::HandOver()
{
    if (FThread.joinable())
        FThread.join(); // it has ended: the hand-over is its last act
    if (FTransfer) {
        Conclude();
        FTransfer.reset();
    }
    // Freed once control is back in the event loop that posted the
    // hand-over, not in a message box the handler may open.
    deleteLater();
    if (!FOnUpdateThreadFinished)
        return;
    const TzebUpdateThreadFinished handler = FOnUpdateThreadFinished;
    handler(this, FSuccess, FStatus, FForceMessage, FVersionMajor, FVersionMinor, FVersionBuild, FForceMajor,
            FForceMinor, FForceBuild);
}

#pragma once

// The update check: one HTTP GET for a small INI file (section "Version")
// that names the newest published version, its description and an optional
// message for users of older versions. TzebUpdate runs one check at a time and
// reports the outcome through its finished event, always on the main thread
// and always exactly once per check; nothing is ever raised to the caller.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpServer;
class QTcpSocket;
class QTimer;
class TzebUpdateThread;

// How often the program looks for a newer version on its own.
enum class TzebUpdateCheckPeriod {
    UpdateCheckNone,     // never on its own; only when the user asks
    UpdateCheckAlways,   // at every start
    UpdateCheckDaily,    // when at least one whole day has passed since the last check
    UpdateCheckWeekly,   // ... one whole week
    UpdateCheckMonthly   // ... one whole month
};

// AStatus is the description on success and the failure's message otherwise;
// the A*Major/Minor/Build numbers are the offered version, the AForce* ones
// the version below which AForceMessage is meant to be shown.
using TzebUpdateCheckFinished =
    std::function<void(QObject *Sender, bool ASuccess, const QString &AStatus, const QString &AForceMessage,
                       int AVersionMajor, int AVersionMinor, int AVersionBuild, int AForceMajor, int AForceMinor,
                       int AForceBuild)>;
using TzebUpdateThreadFinished =
    std::function<void(TzebUpdateThread *Sender, bool ASuccess, const QString &AStatus,
                       const QString &AForceMessage, int AVersionMajor, int AVersionMinor, int AVersionBuild,
                       int AForceMajor, int AForceMinor, int AForceBuild)>;

class TzebUpdate : public QObject
{
public:
    // The longest a transfer may go without receiving anything.
    static constexpr int DefaultTransferTimeout = 30000; // ms
    // The longest one check may take from its request, however the server
    // sends meanwhile.
    static constexpr int DefaultCheckTimeout = 60000; // ms
    // Larger answers are refused: the real file is a few hundred bytes.
    static constexpr qint64 MaxAnswerSize = 1024 * 1024;
    // The status line and the headers together may take this much; with the
    // body, whatever arrives beyond the two (chunk framing included) is
    // refused at once.
    static constexpr qint64 MaxHeadSize = 64 * 1024;
    static constexpr qint64 MaxReceivedBytes = MaxAnswerSize + MaxHeadSize;
    // The most the check takes from the connection, or leaves unread in its
    // reply, at a time.
    static constexpr qint64 ReadBufferSize = 64 * 1024;

    explicit TzebUpdate(QObject *AOwner = nullptr);
    // A check under way is abandoned: its transfer is aborted and its finished
    // event never comes.
    ~TzebUpdate() override;

    // Stores the address and the running version, sets Busy, then Check().
    void Check(const QString &AUrl, int AVersionMajor, int AVersionMinor, int AVersionBuild);
    // Starts a check of URL unless one is under way; returns at once.
    void Check();

    // True when the update version is strictly newer than the current one.
    static bool CheckVersions(int ACurrentMajor, int ACurrentMinor, int ACurrentBuild, int AUpdateMajor,
                              int AUpdateMinor, int AUpdateBuild);

    // The worker's hand-over: records the outcome, ends the check, then calls
    // OnFinished (which may start the next check).
    void UpdateThreadFinished(TzebUpdateThread *Sender, bool ASuccess, const QString &AStatus,
                              const QString &AForceMessage, int AVersionMajor, int AVersionMinor, int AVersionBuild,
                              int AForceMajor, int AForceMinor, int AForceBuild);

    bool Busy() const { return FBusy; }
    QString URL() const { return FURL; }
    void SetURL(const QString &AValue) { FURL = AValue; }
    int VersionMajor() const { return FVersionMajor; }
    int VersionMinor() const { return FVersionMinor; }
    int VersionBuild() const { return FVersionBuild; }
    // Set by the caller when the user asked for the check; only stored here.
    bool ForceCheck() const { return FForceCheck; }
    void SetForceCheck(bool AValue) { FForceCheck = AValue; }
    bool INISuccess() const { return FINISuccess; }
    int INIMajor() const { return FINIMajor; }
    int INIMinor() const { return FINIMinor; }
    int INIBuild() const { return FINIBuild; }
    QString INIDescription() const { return FINIDescription; }
    QString INIForceMessage() const { return FINIForceMessage; }
    TzebUpdateCheckFinished OnFinished() const { return FOnFinished; }
    void SetOnFinished(TzebUpdateCheckFinished AValue) { FOnFinished = std::move(AValue); }
    // Milliseconds without any data after which a transfer fails; for the
    // next check started.
    int TransferTimeout() const { return FTransferTimeout; }
    void SetTransferTimeout(int AValue) { FTransferTimeout = AValue; }
    // Milliseconds from the request after which a check fails, whatever
    // arrives meanwhile; for the next check started.
    int CheckTimeout() const { return FCheckTimeout; }
    void SetCheckTimeout(int AValue) { FCheckTimeout = AValue; }
    // The bytes the last finished check took in from the server. Nothing
    // else of the answer enters the process, so every buffer of the check
    // held at most this much.
    qint64 ReceivedBytes() const { return FReceivedBytes; }

private:
    TzebUpdateThread *FUpdateThread = nullptr; // the check under way, owned until its hand-over
    QString FURL;
    int FVersionMajor = 0;
    int FVersionMinor = 0;
    int FVersionBuild = 0;
    bool FBusy = false;
    TzebUpdateCheckFinished FOnFinished;
    bool FForceCheck = false;
    int FINIBuild = 0;
    int FINIMinor = 0;
    int FINIMajor = 0;
    QString FINIDescription;
    bool FINISuccess = false;
    QString FINIForceMessage;
    int FTransferTimeout = DefaultTransferTimeout;
    int FCheckTimeout = DefaultCheckTimeout;
    qint64 FReceivedBytes = 0;
};

// The worker of one check. The transfer runs on Qt's asynchronous network
// reply, so the worker lives on the main thread and needs no thread of its
// own; its hand-over is posted to the event loop, never made from inside a
// network signal. It frees itself once the hand-over has returned.
//
// Qt's HTTP parser keeps a header line or a chunk-size line in memory however
// long it grows, and reads ahead of its reply's buffer while it parses them.
// So the reply does not talk to the server itself: it talks to a relay on
// 127.0.0.1 that sends the check's own request to the server (what arrives
// from the local side is dropped), passes the answer on, counts every byte the
// server sends, and ends the check once more arrives than an answer may hold.
class TzebUpdateThread : public QObject
{
public:
    TzebUpdateThread();
    // Aborts a transfer still under way without handing anything over.
    ~TzebUpdateThread() override;

    // Sends the request; the result comes through OnUpdateThreadFinished.
    void Start();

    QString UpdateURL() const { return FUpdateURL; }
    void SetUpdateURL(const QString &AValue) { FUpdateURL = AValue; }
    TzebUpdateThreadFinished OnUpdateThreadFinished() const { return FOnUpdateThreadFinished; }
    void SetOnUpdateThreadFinished(TzebUpdateThreadFinished AValue) { FOnUpdateThreadFinished = std::move(AValue); }
    int TransferTimeout() const { return FTransferTimeout; }
    void SetTransferTimeout(int AValue) { FTransferTimeout = AValue; }
    int CheckTimeout() const { return FCheckTimeout; }
    void SetCheckTimeout(int AValue) { FCheckTimeout = AValue; }
    qint64 ReceivedBytes() const { return FReceivedBytes; }

    // The update file's "ForceMessage" as shown: each backslash-n becomes a
    // paragraph break, then control characters and blanks around it go.
    static QString TransformForceMessage(const QString &AText);

    // The value of a version key: a plain decimal number from 0 to 2^31-1,
    // or -1 when the text is anything else.
    static int ReadVersionNumber(const QString &AText);

private:
    void RelayAccept();
    void RelayRequest();
    void RelayAnswer();
    void RelayServerError();
    void RelayServerClosed();
    void ReplyHeaders();
    void ReplyData();
    void ReplyFinished();
    void ParseAnswer();
    void Fail(const QString &AMessage);
    void StopTransfer();
    void Finish();
    void HandOver();

    QString FUpdateURL;
    int FVersionMajor = 0;
    int FVersionMinor = 0;
    int FVersionBuild = 0;
    int FForceBuild = 0;
    int FForceMinor = 0;
    int FForceMajor = 0;
    TzebUpdateThreadFinished FOnUpdateThreadFinished;
    bool FSuccess = false;
    QString FStatus;
    QString FDescription;
    QString FForceMessage;

    int FTransferTimeout = TzebUpdate::DefaultTransferTimeout;
    int FCheckTimeout = TzebUpdate::DefaultCheckTimeout;
    QNetworkAccessManager *FNetwork = nullptr;
    QNetworkReply *FReply = nullptr;
    QTimer *FIdleTimer = nullptr;
    QTimer *FCheckTimer = nullptr;
    QTcpServer *FRelay = nullptr;       // where the reply connects
    QTcpSocket *FRelayClient = nullptr; // the reply's connection to the relay
    QTcpSocket *FRelayServer = nullptr; // the relay's connection to the update server
    QByteArray FRequest;                // the request, until the server's connection takes it
    qint64 FRequestDropped = 0;         // bytes the relay's local side sent, read and dropped
    qint64 FReceivedBytes = 0;
    bool FHeadPassed = false; // the blank line after the headers went through the relay
    QByteArray FHeadTail;     // the last bytes before it, to find it across pieces
    QByteArray FBody;
    bool FDone = false;
};

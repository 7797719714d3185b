#pragma once

// The update check: one HTTP GET for a small INI file (section "Version")
// that names the newest published version, its description and an optional
// message for users of older versions. TzebUpdate runs one check at a time and
// reports the outcome through its finished event, always on the main thread
// and always exactly once per check; nothing is ever raised to the caller.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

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
    // The longest a transfer may go without a byte arriving on its
    // connection (any byte: a proxy's, a head's, one of an unfinished line).
    static constexpr int DefaultTransferTimeout = 30000; // ms
    // The longest one check may take from its request, however the server
    // sends meanwhile.
    static constexpr int DefaultCheckTimeout = 60000; // ms
    // Larger answers are refused: the real file is a few hundred bytes.
    static constexpr qint64 MaxAnswerSize = 1024 * 1024;
    // The status lines and the headers of every answer the check reads (a
    // proxy's included) may take this much together.
    static constexpr qint64 MaxHeadSize = 64 * 1024;
    static constexpr qint64 MaxReceivedBytes = MaxAnswerSize + MaxHeadSize;
    // The most the check reads from the connection at a time.
    static constexpr qint64 ReadBufferSize = 16 * 1024;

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
    // Milliseconds without a byte arriving after which a transfer fails; for
    // the next check started.
    int TransferTimeout() const { return FTransferTimeout; }
    void SetTransferTimeout(int AValue) { FTransferTimeout = AValue; }
    // Milliseconds from the request after which a check fails, whatever
    // arrives meanwhile; for the next check started.
    int CheckTimeout() const { return FCheckTimeout; }
    void SetCheckTimeout(int AValue) { FCheckTimeout = AValue; }
    // The bytes of heads and body the last finished check took in. The body
    // is kept only up to MaxAnswerSize, so no buffer of the check held more.
    qint64 ReceivedBytes() const { return FReceivedBytes; }
    // For the log: the transfer library's own account of the last failure
    // (empty when the check itself refused the answer), or, after silence,
    // what was counted.
    QString ErrorDetail() const { return FErrorDetail; }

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
    QString FErrorDetail;
};

// The worker of one check: one GET through libcurl on a thread of its own,
// with every limit set as libcurl's options or enforced in its callbacks, so
// nothing but libcurl talks to the network and nothing listens. The outcome
// is posted to the thread that started the check; the worker frees itself
// once that hand-over has returned.
class TzebUpdateThread : public QObject
{
    Q_OBJECT
public:
    TzebUpdateThread();
    // Ends a transfer still under way at once, without handing anything over.
    ~TzebUpdateThread() override;

    // Starts the transfer; the result comes through OnUpdateThreadFinished.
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
    QString ErrorDetail() const { return FErrorDetail; }

    // Where every check of this process connects, as libcurl's connect-to
    // entries ("HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT"); empty: where
    // the address says. The test entry points the product's host at
    // 127.0.0.1 with it.
    static QStringList ConnectTo();
    static void SetConnectTo(const QStringList &AEntries);

    // The update file's "ForceMessage" as shown: each backslash-n becomes a
    // paragraph break, then control characters and blanks around it go.
    static QString TransformForceMessage(const QString &AText);

    // The value of a version key: a plain decimal number from 0 to 2^31-1,
    // or -1 when the text is anything else.
    static int ReadVersionNumber(const QString &AText);

private:
    struct TTransfer;

    void Run();
    // Queued by name from the worker, so that Qt builds the call: the worker
    // leaves nothing behind that this thread reads before the join.
    Q_INVOKABLE void HandOver();
    void Conclude();
    void ParseAnswer();
    void Fail(const QString &AMessage);
    void FailAtStart(const QString &AMessage);
    void StopTransfer();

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
    QString FErrorDetail;

    int FTransferTimeout = TzebUpdate::DefaultTransferTimeout;
    int FCheckTimeout = TzebUpdate::DefaultCheckTimeout;
    qint64 FReceivedBytes = 0;

    std::unique_ptr<TTransfer> FTransfer; // the libcurl handles and what the callbacks gather
    std::thread FThread;
    std::atomic<bool> FAbort{false};
};

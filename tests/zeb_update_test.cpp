// The update checker against real HTTP answers from a server on 127.0.0.1.
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "ZEB.Update.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every local server is asked for this path. Tests compare the request line the server receives
// against it.
const QString kPath = QStringLiteral("/update-check/tsr-updatecheck.ini");

// Holds the arguments of the last finished event. Events counts deliveries, so a duplicate event
// shows up as 2. BusyInHandler starts true, so a handler that never ran cannot pass a not-busy
// check.
struct TOutcome
{
    int Events = 0;
    QObject *Sender = nullptr;
    bool Success = false;
    QString Status;
    QString ForceMessage;
    QList<int> Version;
    QList<int> Force;
    bool BusyInHandler = true;
};

// Records every finished event of AUpdate into AOutcome.
void Record(TzebUpdate &AUpdate, TOutcome &AOutcome)
{
    // The handler captures both objects by reference, so the checker and the outcome must outlive
    // every event. Each test declares them before calling Check and waits inside their scope.
    AUpdate.SetOnFinished([&AUpdate, &AOutcome](QObject *ASender, bool ASuccess, const QString &AStatus,
                                                const QString &AForceMessage, int AMajor, int AMinor, int ABuild,
                                                int AForceMajor, int AForceMinor, int AForceBuild) {
        ++AOutcome.Events;
        AOutcome.Sender = ASender;
        AOutcome.Success = ASuccess;
        AOutcome.Status = AStatus;
        AOutcome.ForceMessage = AForceMessage;
        AOutcome.Version = {AMajor, AMinor, ABuild};
        AOutcome.Force = {AForceMajor, AForceMinor, AForceBuild};
        // Busy is read inside the handler to show that the check already counts as finished when
        // its event arrives, which is what lets a handler start the next check.
        AOutcome.BusyInHandler = AUpdate.Busy();
    });
}

// Waits (bounded, AMilliseconds) for the first finished event, then a little
// longer so that a second one would show.
void WaitForFinish(const TOutcome &AOutcome, int AMilliseconds = 20000)
{
    // ASSERT here returns only from this helper. A test that times out carries on and fails its
    // own expectations instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AOutcome.Events > 0; }, AMilliseconds));
    // The extra 50 ms gives a duplicate event time to arrive before callers compare Events with 1.
    QTest::qWait(50);
}

// Builds a body of exactly ASize bytes that starts with AStart. Padding lines are appended until
// it is long enough, then the result is cut to size, so a smaller ASize cuts AStart itself.
QByteArray Body(int ASize, const QByteArray &AStart)
{
    QByteArray body = AStart;
    while (body.size() < ASize)
        body += "; padding to the size asked for\n";
    body.truncate(ASize);
    return body;
}

} // namespace

TEST(UpdateCheckVersions, ComparesMajorThenMinorThenBuild)
{
    // The update is newer only when its triple is greater, comparing major first, then minor, then
    // build. Equal, older, all-zero and all -1 triples are never newer: 1.9.9 against 2.0.0 is
    // newer, but 1.2.0 against 1.1.9 is not.
    const struct {
        int current[3];
        int update[3];
        bool newer;
    } cases[] = {
        {{1, 0, 5}, {1, 0, 6}, true},    {{1, 0, 5}, {1, 0, 5}, false},   {{1, 2, 0}, {1, 1, 9}, false},
        {{1, 0, 5}, {-1, -1, -1}, false}, {{1, 9, 9}, {2, 0, 0}, true},   {{1, 0, 5}, {1, 1, 0}, true},
        {{2, 0, 0}, {1, 9, 9}, false},   {{1, 0, 5}, {0, 0, 0}, false},   {{1, 0, 5}, {1, 0, 4}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TzebUpdate::CheckVersions(c.current[0], c.current[1], c.current[2], c.update[0], c.update[1],
                                            c.update[2]),
                  c.newer)
            << c.current[0] << '.' << c.current[1] << '.' << c.current[2] << " vs " << c.update[0] << '.'
            << c.update[1] << '.' << c.update[2];
}

TEST(UpdateCheckAnswers, SuccessfulAnswersAreReadFromTheVersionSection)
{
    // Each case serves one body with status 200 against a running version of 1.0.5. Names are
    // matched without regard to case, and keys are taken only from the Version section. A missing
    // Description becomes "(No Description)". In the forced message, the literal \n sequences turn
    // into line breaks and the blanks and breaks around the text are dropped.
    const struct {
        const char *name;
        QByteArray body;
        QString status;
        QString forceMessage;
        QList<int> version;
        QList<int> force;
    } cases[] = {
        {"every key",
         "[Version]\nMajor=1\nMinor=0\nBuild=6\nDescription=Faster charts\nForceMessage=\n"
         "ForceMajor=0\nForceMinor=0\nForceBuild=0\n",
         "Faster charts", "", {1, 0, 6}, {0, 0, 0}},
        {"names without regard to case, a byte-order mark, CR LF and UTF-8 text",
         "\xEF\xBB\xBF[version]\r\nMAJOR=2\r\nminor=1\r\nBuild=0\r\ndescription=Sch\xC3\xA4rfer <b>neu</b>\r\n",
         QString::fromUtf8("Sch\xC3\xA4rfer <b>neu</b>"), "", {2, 1, 0}, {0, 0, 0}},
        {"keys of another section do not count, missing texts take their defaults",
         "[Other]\nMajor=9\nDescription=Other\n[Version]\nMajor=1\nMinor=0\nBuild=0\n",
         "(No Description)", "", {1, 0, 0}, {0, 0, 0}},
        {"a forced message with backslash-n and blanks around it",
         "[Version]\nMajor=1\nMinor=0\nBuild=5\nForceMessage=\\n \tPlease update.\\nVersion 1.0 ends.\\n \n"
         "ForceMajor=1\nForceMinor=0\nForceBuild=6\n",
         "(No Description)", "Please update.\n\nVersion 1.0 ends.", {1, 0, 5}, {1, 0, 6}},
        {"a body of exactly the largest size",
         Body(int(TzebUpdate::MaxAnswerSize), "[Version]\nMajor=3\nMinor=2\nBuild=1\nDescription=Big\n"), "Big",
         "", {3, 2, 1}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        // A new server per case answers every request with this fixed response.
        server.Answer = LocalHttpServer::Response(200, "OK", c.body);
        TzebUpdate update;
        TOutcome outcome;
        Record(update, outcome);
        // Check starts the transfer and returns at once, so Busy is already true before any event
        // arrives.
        update.Check(server.Url(kPath), 1, 0, 5);
        EXPECT_TRUE(update.Busy());
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        // The sender passed to the handler is the checker itself.
        EXPECT_EQ(outcome.Sender, &update);
        EXPECT_TRUE(outcome.Success) << outcome.Status.toStdString();
        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(outcome.ForceMessage, c.forceMessage);
        EXPECT_EQ(outcome.Version, c.version);
        EXPECT_EQ(outcome.Force, c.force);
        EXPECT_FALSE(outcome.BusyInHandler);
        // After the event, the INI getters return the same values the handler received.
        EXPECT_TRUE(update.INISuccess());
        EXPECT_EQ(update.INIDescription(), c.status);
        EXPECT_EQ(update.INIForceMessage(), c.forceMessage);
        EXPECT_EQ((QList<int>{update.INIMajor(), update.INIMinor(), update.INIBuild()}), c.version);
        // One connection per check: the checker makes no second request.
        EXPECT_EQ(server.Connections, 1);
    }
}

// The offered version decides between "update" and "current": an answer whose
// version cannot be read must fail, never pass for "no newer version".
TEST(UpdateCheckAnswers, AVersionIsReadOnlyFromPlainDecimalNumbers)
{
    // Every rejected version must put this phrase in the status. The event then reports 0.0.0 and
    // no forced message.
    const QString unreadable = QStringLiteral("held no readable version");
    // Only plain ASCII digits within the int range are accepted, with blanks allowed around them.
    // Signs, hex, dots, inner blanks, other scripts' digits and empty or missing values fail.
    // Leading zeros are fine, so 007 reads as 7, and 2147483647 is the largest value accepted.
    const struct {
        const char *name;
        QByteArray version; // the lines after "[Version]"
        bool success;
        QList<int> read;
    } cases[] = {
        {"no numbers at all", "Description=Faster charts\n", false, {}},
        {"an empty section", "", false, {}},
        {"a missing build", "Major=1\nMinor=0\n", false, {}},
        {"an empty value", "Major=1\nMinor=\nBuild=6\n", false, {}},
        {"a word", "Major=one\nMinor=0\nBuild=6\n", false, {}},
        {"a hexadecimal number", "Major=0x2\nMinor=0\nBuild=6\n", false, {}},
        {"full-width digits", "Major=\xEF\xBC\x92\nMinor=0\nBuild=6\n", false, {}},
        {"Arabic-Indic digits", "Major=\xD9\xA2\nMinor=0\nBuild=6\n", false, {}},
        {"beyond 2^31-1", "Major=999999999999\nMinor=0\nBuild=6\n", false, {}},
        {"just beyond 2^31-1", "Major=1\nMinor=2147483648\nBuild=6\n", false, {}},
        {"a dotted version", "Major=1.0.0.0.0\nMinor=0\nBuild=6\n", false, {}},
        {"a negative number", "Major=-1\nMinor=0\nBuild=6\n", false, {}},
        {"a plus sign", "Major=+2\nMinor=0\nBuild=6\n", false, {}},
        {"a blank inside", "Major=1 0\nMinor=0\nBuild=6\n", false, {}},
        {"a newer version", "Major=1\nMinor=0\nBuild=6\n", true, {1, 0, 6}},
        {"the running version", "Major=1\nMinor=0\nBuild=5\n", true, {1, 0, 5}},
        {"zero, leading zeros and 2^31-1", "Major=0\nMinor=007\nBuild=2147483647\n", true, {0, 7, 2147483647}},
        {"blanks around the values", "Major = 2 \nMinor=\t1\nBuild=0\t\n", true, {2, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        // The section header is added here, so each case lists only the keys after it.
        server.Answer = LocalHttpServer::Response(200, "OK", "[Version]\n" + c.version);
        TzebUpdate update;
        TOutcome outcome;
        Record(update, outcome);
        update.Check(server.Url(kPath), 1, 0, 5);
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_EQ(outcome.Success, c.success) << outcome.Status.toStdString();
        if (c.success) {
            EXPECT_EQ(outcome.Version, c.read);
        } else {
            EXPECT_TRUE(outcome.Status.contains(unreadable)) << outcome.Status.toStdString();
            EXPECT_EQ(outcome.Version, (QList<int>{0, 0, 0}));
            EXPECT_TRUE(outcome.ForceMessage.isEmpty());
        }
    }
}

// The forced message is shown to users below its version: a version that
// cannot be read cannot be compared, so there is no forced message.
TEST(UpdateCheckAnswers, AForcedMessageNeedsAReadableVersion)
{
    // The forced message survives only when every Force number that is present reads as a number.
    // Missing ones count as 0, so ForceMajor=2 alone gives 2.0.0. A word, an empty value, an
    // overflow or a minus sign drops the message and leaves 0.0.0.
    const struct {
        const char *name;
        QByteArray force;
        QString message;
        QList<int> version;
    } cases[] = {
        {"every number", "ForceMajor=1\nForceMinor=0\nForceBuild=6\n", "Update", {1, 0, 6}},
        {"missing numbers are 0", "ForceMajor=2\n", "Update", {2, 0, 0}},
        {"a word", "ForceMajor=two\nForceMinor=0\nForceBuild=6\n", "", {0, 0, 0}},
        {"an empty value", "ForceMajor=2\nForceMinor=\n", "", {0, 0, 0}},
        {"beyond 2^31-1", "ForceMajor=1\nForceMinor=0\nForceBuild=99999999999\n", "", {0, 0, 0}},
        {"a negative number", "ForceMajor=-1\n", "", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.Answer = LocalHttpServer::Response(
            200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=5\nDescription=Same\nForceMessage=Update\n" + c.force);
        TzebUpdate update;
        TOutcome outcome;
        Record(update, outcome);
        update.Check(server.Url(kPath), 1, 0, 5);
        WaitForFinish(outcome);
        // Bad force numbers never fail the check: the description still arrives as the status.
        EXPECT_TRUE(outcome.Success) << outcome.Status.toStdString();
        EXPECT_EQ(outcome.Status, "Same");
        EXPECT_EQ(outcome.ForceMessage, c.message);
        EXPECT_EQ(outcome.Force, c.version);
    }
}

TEST(UpdateCheckAnswers, TheRequestIsOneGetWithTheUserAgent)
{
    LocalHttpServer server;
    // The answer only has to arrive. This test inspects what the server received.
    server.Answer = LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\n");
    TzebUpdate update;
    TOutcome outcome;
    Record(update, outcome);
    update.Check(server.Url(kPath), 1, 0, 5);
    WaitForFinish(outcome);
    ASSERT_EQ(server.RequestHeads.size(), 1);
    // Header lines end in CR LF, and splitting on LF leaves the CR on each line, so the expected
    // lines below end in \r.
    const QList<QByteArray> lines = server.RequestHeads.at(0).split('\n');
    EXPECT_EQ(lines.at(0).trimmed(), "GET " + kPath.toLatin1() + " HTTP/1.1");
    EXPECT_TRUE(lines.contains("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:40.0) Gecko/20100101 "
                               "Firefox/40.1\r"))
        << server.RequestHeads.at(0).toStdString();
    // Identity encoding asks the server for an uncompressed body.
    EXPECT_TRUE(lines.contains("Accept-Encoding: identity\r")) << server.RequestHeads.at(0).toStdString();
    // The Host header carries the port the local server picked at start.
    EXPECT_TRUE(lines.contains("Host: 127.0.0.1:" + QByteArray::number(server.Port()) + "\r"))
        << server.RequestHeads.at(0).toStdString();
    // One request on a connection that ends with the answer, and nothing
    // about the user beyond the agent.
    EXPECT_TRUE(server.RequestHeads.at(0).contains("\r\nConnection: close"))
        << server.RequestHeads.at(0).toStdString();
    EXPECT_FALSE(server.RequestHeads.at(0).contains("Accept-Language")) << server.RequestHeads.at(0).toStdString();
}

TEST(UpdateCheckAnswers, EveryFailureEndsInOneFinishedEventWithItsMessage)
{
    // A body one byte over MaxAnswerSize. One case serves it with its length announced and another
    // without.
    const QByteArray large = Body(int(TzebUpdate::MaxAnswerSize) + 1, "[Version]\nMajor=3\n");
    const struct {
        const char *name;
        QByteArray answer; // empty: the server never answers
        bool closedPort;
        const char *status; // a part of the message; empty: any message
        const char *address = nullptr; // in place of the server's
        bool closeAtOnce = false;
    } cases[] = {
        {"an error page served as a success", LocalHttpServer::Response(200, "OK", "<html><body>Sign in</body></html>"),
         false, "held no version"},
        {"an empty body", LocalHttpServer::Response(200, "OK", ""), false, "held no version"},
        {"not found", LocalHttpServer::Response(404, "Not Found", "[Version]\nMajor=9\n"), false,
         "answered 404 Not Found"},
        {"a server error", LocalHttpServer::Response(500, "Internal Server Error", ""), false, "answered 500"},
        {"a redirect", LocalHttpServer::Response(302, "Found", "", "Location: /elsewhere.ini\r\n"), false,
         "answered 302 Found. Redirects are not followed."},
        {"a body over the limit, announced", LocalHttpServer::Response(200, "OK", large), false, "larger than 1 MiB"},
        {"a body over the limit, not announced", LocalHttpServer::Response(200, "OK", large, {}, false), false,
         "larger than 1 MiB"},
        {"a silent server", QByteArray(), false, "sent nothing for 0.2 seconds"},
        {"a refused connection", QByteArray(), true, "refused the connection"},
        {"a server that closes without a status line", QByteArray(), false,
         "closed the connection without an answer", nullptr, true},
        {"a server that closes within its status line", "HTTP/1.1 2", false, "closed the connection without an answer"},
        {"a body cut short", LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\n", "Content-Length: 900\r\n",
                                                         false),
         false, "closed the connection before its answer was complete"},
        {"an ftp address", QByteArray(), false, "starts with \"http://\" or \"https://\"", "ftp://127.0.0.1/x.ini"},
        {"a file address", QByteArray(), false, "starts with \"http://\" or \"https://\"", "file:///etc/hostname"},
        {"an address without a host", QByteArray(), false, "starts with \"http://\" or \"https://\"",
         "http:///update.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.Answer = c.answer;
        server.CloseAtOnce = c.closeAtOnce;
        TzebUpdate update;
        // A 200 ms transfer timeout lets the silent-server case fail quickly. Its message gives
        // that limit as 0.2 seconds.
        update.SetTransferTimeout(200);
        TOutcome outcome;
        Record(update, outcome);
        // The address comes from the case's own address if it has one, then from a port nothing
        // listens on for the refused case, and otherwise from the local server.
        const QString url = c.address      ? QString::fromLatin1(c.address)
                            : c.closedPort ? QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::ClosedPort()) + kPath
                                           : server.Url(kPath);
        update.Check(url, 1, 0, 5);
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_FALSE(outcome.Success);
        EXPECT_FALSE(outcome.Status.isEmpty());
        EXPECT_TRUE(outcome.Status.contains(QString::fromUtf8(c.status))) << outcome.Status.toStdString();
        // On any failure every number is zero and the forced message is empty, whatever the body
        // held, as the 404 answer carrying Major=9 shows.
        EXPECT_EQ(outcome.Version, (QList<int>{0, 0, 0}));
        EXPECT_EQ(outcome.Force, (QList<int>{0, 0, 0}));
        EXPECT_TRUE(outcome.ForceMessage.isEmpty());
        EXPECT_FALSE(update.Busy());
        EXPECT_FALSE(update.INISuccess());
        // After a failure, INIDescription holds the same error text as the event's status.
        EXPECT_EQ(update.INIDescription(), outcome.Status);
        // Even an oversized or endless answer must stop the transfer at or below MaxReceivedBytes.
        EXPECT_LE(update.ReceivedBytes(), TzebUpdate::MaxReceivedBytes);
        // Invalid addresses and the closed port never reach the server. Every other case sends
        // exactly one request.
        EXPECT_EQ(server.RequestHeads.size(), c.closedPort || c.address ? 0 : 1) << "a redirect is not followed";
    }
}

// A second Check while one is running replaces the stored URL and version but starts nothing. The
// running transfer finishes against the first server with a single event.
TEST(UpdateCheckLifecycle, ASecondCheckWhileOneRunsOnlyStoresItsArguments)
{
    LocalHttpServer first;
    first.Answer = LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=6\n");
    LocalHttpServer second;
    second.Answer = first.Answer;
    TzebUpdate update;
    TOutcome outcome;
    Record(update, outcome);
    update.Check(first.Url(kPath), 1, 0, 5);
    // This call arrives while the first check is still busy, so the second server must see no
    // connection.
    update.Check(second.Url(kPath), 2, 3, 4);
    EXPECT_TRUE(update.Busy());
    EXPECT_EQ(update.URL(), second.Url(kPath));
    EXPECT_EQ((QList<int>{update.VersionMajor(), update.VersionMinor(), update.VersionBuild()}),
              (QList<int>{2, 3, 4}));
    WaitForFinish(outcome);
    EXPECT_EQ(outcome.Events, 1);
    EXPECT_EQ(first.Connections, 1);
    EXPECT_EQ(second.Connections, 0);
}

TEST(UpdateCheckLifecycle, TheFinishedHandlerMayStartTheNextCheck)
{
    LocalHttpServer server;
    server.Answer = LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\n");
    TzebUpdate update;
    int events = 0;
    // The first event starts a second check against the same server from inside the handler. That
    // check must run, giving two events and two connections.
    update.SetOnFinished([&](QObject *, bool, const QString &, const QString &, int, int, int, int, int, int) {
        if (++events == 1)
            update.Check(server.Url(kPath), 1, 0, 5);
    });
    update.Check(server.Url(kPath), 1, 0, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events == 2; }, 20000));
    EXPECT_EQ(server.Connections, 2);
    EXPECT_FALSE(update.Busy());
}

TEST(UpdateCheckLifecycle, FreeingTheCheckerEndsItsTransferWithoutAnEvent)
{
    LocalHttpServer server; // never answers
    int events = 0;
    // The checker lives in a unique_ptr so that it can be destroyed in the middle of a transfer.
    auto update = std::make_unique<TzebUpdate>();
    update->SetOnFinished([&](QObject *, bool, const QString &, const QString &, int, int, int, int, int, int) {
        ++events;
    });
    update->Check(server.Url(kPath), 1, 0, 5);
    // Waiting until the request reaches the server makes sure the transfer is under way when the
    // checker is freed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestHeads.size() == 1; }, 20000));
    update.reset();
    // Freeing the checker must close its connection, which the server sees as one disconnect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnects == 1; }, 20000)) << "the connection is closed";
    QTest::qWait(50);
    // Even after a further 50 ms, no finished event has been delivered.
    EXPECT_EQ(events, 0);
}

namespace {

// Sets the environment and the check's connection map for one case, and
// puts both back afterwards.
class TProxyScope
{
public:
    // The current connection map is saved so the destructor can put it back.
    TProxyScope(const QByteArray &AProxy, const QByteArray &ANoProxy)
        : FConnectTo(TzebUpdateThread::ConnectTo())
    {
        qputenv("http_proxy", AProxy);
        qputenv("https_proxy", AProxy);
        // no_proxy is set only when a value is given. The destructor unsets all three variables
        // either way.
        if (!ANoProxy.isEmpty())
            qputenv("no_proxy", ANoProxy);
        // libcurl tunnels with CONNECT to a host whose connection it was told
        // to make elsewhere; the cases below need the plain GET a proxy gets
        // for an http address, so the map is off. Their addresses name a
        // closed port on 127.0.0.1: a check that went round the proxy fails.
        TzebUpdateThread::SetConnectTo({});
    }
    ~TProxyScope()
    {
        for (const char *name : {"http_proxy", "https_proxy", "no_proxy"})
            qunsetenv(name);
        TzebUpdateThread::SetConnectTo(FConnectTo);
    }

private:
    // The connection map as it was before this scope switched it off.
    QStringList FConnectTo;
};

// The inodes of the listening TCP sockets that this process holds.
QSet<quint64> OwnListeningSockets()
{
    // These tables list the TCP sockets of the whole network namespace, not only this process's.
    // Row 0 is the column header, field 3 is the state and field 9 the inode. The descriptor scan
    // below keeps only the inodes this process holds.
    QSet<quint64> listening;
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        // A table that cannot be opened, such as a missing tcp6, is skipped.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
            if (fields.size() > 9 && fields.at(3) == "0A") // TCP_LISTEN
                listening.insert(fields.at(9).toULongLong());
        }
    }
    QSet<quint64> own;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // A socket descriptor's link reads "socket:[inode]". chopped(1) drops the closing bracket, and
    // only inodes that are both listening and held here are kept.
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString prefix = QStringLiteral("socket:[");
        const qsizetype at = target.indexOf(prefix);
        if (at >= 0) {
            const quint64 inode = target.mid(at + prefix.size()).chopped(1).toULongLong();
            if (listening.contains(inode))
                own.insert(inode);
        }
    }
    return own;
}

} // namespace

// Proxies as they are met: one that serves plain GETs and refuses tunnels
// (as most are set up), and hostile ones whose own answer never ends.
TEST(UpdateCheckProxies, TheCheckGoesThroughAnHttpProxyWithinItsLimits)
{
    // The status line and headers of the hostile proxies leave out the final blank line, so each
    // case's Fill can continue them as more headers, as one endless header line, or, after a blank
    // line, as the body.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    const QString longHead = QStringLiteral("The update server's headers are longer than 64 KiB; they were refused.");
    const QString tooLarge = QStringLiteral("The update server's answer is larger than 1 MiB; it was refused.");
    const struct {
        const char *name;
        bool forwarding;     // the proxy passes plain GETs on to the server
        QByteArray answer;   // otherwise: what the proxy answers itself ...
        QByteArray fill;     // ... followed by this without end
        const char *scheme;
        QByteArray noProxy;
        QString status;      // empty: success
        const char *proxySees; // the start of the request head at the proxy; empty: nothing
        // The most that ReceivedBytes may reach in the case. For an endless head, one
        // ReadBufferSize past MaxHeadSize is allowed.
        qint64 maxReceived;
    } cases[] = {
        {"a plain GET through a proxy that refuses tunnels", true, {}, {}, "http", {}, {}, "GET http://127.0.0.1:",
         TzebUpdate::MaxReceivedBytes},
        {"an https address through that proxy", true, {}, {}, "https", {}, "The proxy refused the connection to the "
         "update server (it answered 403).", "CONNECT 127.0.0.1:", TzebUpdate::MaxHeadSize},
        {"no_proxy names the host", true, {}, {}, "http", "127.0.0.1", "refused the connection", "", 0},
        {"a proxy whose headers never end", false, ok, "X-Padding: " + QByteArray(100, 'a') + "\r\n", "http", {},
         longHead, "GET http://127.0.0.1:", TzebUpdate::MaxHeadSize + TzebUpdate::ReadBufferSize},
        {"a proxy whose header line never ends", false, ok + "X-Padding: ", QByteArray(64 * 1024, 'a'), "http", {},
         longHead, "GET http://127.0.0.1:", TzebUpdate::MaxHeadSize + TzebUpdate::ReadBufferSize},
        {"a proxy whose body never ends", false, ok + "\r\n", QByteArray(64 * 1024, ';'), "http", {}, tooLarge,
         "GET http://127.0.0.1:", TzebUpdate::MaxReceivedBytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.Answer = LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=6\nDescription=Via\n");
        LocalHttpServer proxy;
        // A ForwardPort of 0 makes the proxy answer with its own Answer followed by endless Fill
        // instead of passing the request on.
        proxy.ForwardPort = c.forwarding ? server.Port() : 0;
        proxy.Answer = c.answer;
        proxy.Fill = c.fill;
        TProxyScope scope("http://127.0.0.1:" + QByteArray::number(proxy.Port()), c.noProxy);
        const QString address =
            QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(c.scheme)).arg(LocalHttpServer::ClosedPort()) + kPath;
        TzebUpdate update;
        update.SetTransferTimeout(5000);
        TOutcome outcome;
        Record(update, outcome);
        update.Check(address, 1, 0, 5);
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_EQ(outcome.Success, c.status.isEmpty()) << outcome.Status.toStdString();
        if (c.status.isEmpty()) {
            EXPECT_EQ(outcome.Status, "Via");
            EXPECT_EQ(outcome.Version, (QList<int>{1, 0, 6}));
        } else {
            EXPECT_TRUE(outcome.Status.contains(c.status)) << outcome.Status.toStdString();
            EXPECT_FALSE(update.ErrorDetail().contains(c.status)) << "the library's words stay in the log";
        }
        // Each case must stop within its byte bound, including those whose proxy never stops
        // sending.
        EXPECT_LE(update.ReceivedBytes(), c.maxReceived);
        // An empty proxySees means the proxy must see no request at all, as when no_proxy sends
        // the check straight to the closed port.
        if (*c.proxySees) {
            ASSERT_EQ(proxy.RequestHeads.size(), 1);
            EXPECT_TRUE(proxy.RequestHeads.at(0).startsWith(c.proxySees)) << proxy.RequestHeads.at(0).toStdString();
        } else {
            EXPECT_TRUE(proxy.RequestHeads.isEmpty());
        }
        // The forwarding proxy receives the check's absolute-form GET. The server must then see
        // origin form and the check's own User-Agent and Accept-Encoding headers.
        if (c.forwarding && c.status.isEmpty()) {
            // The server gets the check's own request, in origin form.
            ASSERT_EQ(server.RequestHeads.size(), 1);
            const QByteArray head = server.RequestHeads.at(0);
            EXPECT_TRUE(head.startsWith("GET " + kPath.toLatin1() + " HTTP/1.1\r\n")) << head.toStdString();
            EXPECT_TRUE(head.contains("\r\nUser-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:40.0) Gecko/20100101 "
                                      "Firefox/40.1"))
                << head.toStdString();
            EXPECT_TRUE(head.contains("\r\nAccept-Encoding: identity")) << head.toStdString();
        } else {
            EXPECT_TRUE(server.RequestHeads.isEmpty());
        }
    }
}

// A server that stops within a line, after bytes that came slower than whole
// lines would: silence counts from its last byte, whatever libcurl has handed
// on by then.
TEST(UpdateCheckAnswers, SilenceCountsFromTheLastByteThatArrived)
{
    // The lead stops inside a header line, so no complete line ever arrives after the status line.
    const QByteArray cutLine = "HTTP/1.1 200 OK\r\nX-Slow: one byte at a time";
    const struct {
        const char *name;
        QByteArray lead;      // sent a byte per 100 ms, then nothing more
        int transferTimeout;  // ms; 0: the product's own
        bool proxy;           // through a proxy that passes the bytes on as they come
        const char *seconds;  // the limit as the messages give it
    } cases[] = {
        {"a header line cut off, each byte well within a short limit", cutLine, 1500, false, "1.5"},
        {"the same through a proxy", cutLine, 1500, true, "1.5"},
        {"a status line cut off, then the product's limit", "HTTP/1.1 2", 0, false, "30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.Lead = c.lead;
        // Each byte of the lead comes 100 ms after the one before, well within every limit, so
        // silence starts only after the last byte.
        server.DripInterval = 100;
        LocalHttpServer proxy;
        // The proxy forwards to the server but is only used when the case installs TProxyScope.
        // Otherwise it must see no connection.
        proxy.ForwardPort = server.Port();
        std::unique_ptr<TProxyScope> scope;
        if (c.proxy)
            scope = std::make_unique<TProxyScope>("http://127.0.0.1:" + QByteArray::number(proxy.Port()), QByteArray());
        TzebUpdate update;
        if (c.transferTimeout)
            update.SetTransferTimeout(c.transferTimeout);
        TOutcome outcome;
        Record(update, outcome);
        update.Check(server.Url(kPath), 1, 0, 5);
        // The wait runs past the product's whole check limit, so the case using the 30-second
        // default can finish.
        WaitForFinish(outcome, TzebUpdate::DefaultCheckTimeout + 20000);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_FALSE(outcome.Success);
        // The limit is printed in seconds: 1500 ms gives 1.5, and the default of 30000 ms gives
        // 30.
        EXPECT_EQ(outcome.Status, QStringLiteral("The update server sent nothing for %1 seconds; the check was stopped.")
                                      .arg(QLatin1String(c.seconds)));
        // Every byte of the lead counted: the check stopped after the last.
        EXPECT_EQ(update.ErrorDetail(),
                  QStringLiteral("No byte arrived on the connection for %1 s (every byte from the server or a proxy "
                                 "counts, a line not yet complete included); %2 bytes had arrived.")
                      .arg(QLatin1String(c.seconds))
                      .arg(c.lead.size()));
        EXPECT_EQ(server.Connections, 1);
        EXPECT_EQ(proxy.Connections, c.proxy ? 1 : 0);
    }
}

// The head of a slow server, a byte a second for 40 seconds, is no silence:
// with the product's limits the whole answer is in before the check's end.
TEST(UpdateCheckAnswers, AHeadSentAByteASecondIsNoSilence)
{
    LocalHttpServer server;
    // Its status line alone takes longer than the silence limit.
    server.Lead = "HTTP/1.1 200 OK, sent a byte a second\r\n\r\n";
    // At one byte a second, these 41 bytes take about 41 s. That is longer than the 30 s silence
    // limit yet shorter than the 60 s check limit.
    ASSERT_EQ(server.Lead.size(), 41);
    server.DripInterval = 1000;
    server.Answer = "[Version]\nMajor=1\nMinor=0\nBuild=6\nDescription=Slow head\n";
    TzebUpdate update;
    // These two asserts fix the defaults that the timing above relies on.
    ASSERT_EQ(update.TransferTimeout(), 30000);
    ASSERT_EQ(update.CheckTimeout(), 60000);
    TOutcome outcome;
    Record(update, outcome);
    update.Check(server.Url(kPath), 1, 0, 5);
    WaitForFinish(outcome, TzebUpdate::DefaultCheckTimeout + 20000);
    EXPECT_EQ(outcome.Events, 1);
    EXPECT_TRUE(outcome.Success) << outcome.Status.toStdString();
    EXPECT_EQ(outcome.Status, "Slow head");
    EXPECT_EQ(outcome.Version, (QList<int>{1, 0, 6}));
    // Every byte of the lead and the body is counted, and nothing else.
    EXPECT_EQ(update.ReceivedBytes(), server.Lead.size() + server.Answer.size());
}

// An https address whose server shows a certificate that nothing vouches
// for: the check stops in the handshake and reads nothing of the answer.
TEST(UpdateCheckAnswers, AnUnverifiedCertificateIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAll().toStdString();

    // The server runs in a child process, with an answer that would pass.
    const quint16 port = LocalHttpServer::ClosedPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                  QStringLiteral("-cert"), certificate, QStringLiteral("-key"), key, QStringLiteral("-www"),
                  QStringLiteral("-quiet")});
    ASSERT_TRUE(server.waitForStarted(10000));
    // Polls until s_server accepts connections, so the check meets the handshake rather than a
    // refused connection.
    ASSERT_TRUE(QTest::qWaitFor(
        [port] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            return probe.waitForConnected(200);
        },
        20000));

    TzebUpdate update;
    TOutcome outcome;
    Record(update, outcome);
    update.Check(QStringLiteral("https://127.0.0.1:%1").arg(port) + kPath, 1, 0, 5);
    WaitForFinish(outcome);
    // The openssl child is stopped only after the event, so it is listening for the whole check.
    server.kill();
    server.waitForFinished(10000);
    EXPECT_EQ(outcome.Events, 1);
    EXPECT_FALSE(outcome.Success);
    EXPECT_EQ(outcome.Status, "The update server's identity could not be verified over a secure connection; the "
                              "check was stopped.");
    EXPECT_FALSE(update.ErrorDetail().isEmpty());
    // The handshake fails before any of the answer is read, so zero bytes are counted.
    EXPECT_EQ(update.ReceivedBytes(), 0);
}

// The check makes one outgoing connection and nothing else: while it waits
// for its answer, the only listening socket of the process is the test
// server's own.
TEST(UpdateCheckLifecycle, NothingListensDuringACheck)
{
    LocalHttpServer server; // never answers
    // A nonzero inode shows that the test server's own listening socket can be found.
    ASSERT_NE(server.SocketInode(), 0U);
    TzebUpdate update;
    TOutcome outcome;
    Record(update, outcome);
    update.Check(server.Url(kPath), 1, 0, 5);
    // Waiting for the request means the checker's outgoing connection is open while the scan runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestHeads.size() == 1; }, 20000));
    EXPECT_TRUE(update.Busy());
    EXPECT_EQ(OwnListeningSockets(), QSet<quint64>{server.SocketInode()})
        << "the scan sees the test server, and nothing else listens";
}

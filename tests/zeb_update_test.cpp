// The update checker against real HTTP answers from a server on 127.0.0.1.
#include "LocalHttpServer.h"
#include "ZEB.Update.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPath = QStringLiteral("/update-check/tsr-updatecheck.ini");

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
        AOutcome.BusyInHandler = AUpdate.Busy();
    });
}

// Waits (bounded) for the first finished event, then a little longer so that
// a second one would show.
void WaitForFinish(const TOutcome &AOutcome)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return AOutcome.Events > 0; }, 20000));
    QTest::qWait(50);
}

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
        server.Answer = LocalHttpServer::Response(200, "OK", c.body);
        TzebUpdate update;
        TOutcome outcome;
        Record(update, outcome);
        update.Check(server.Url(kPath), 1, 0, 5);
        EXPECT_TRUE(update.Busy());
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_EQ(outcome.Sender, &update);
        EXPECT_TRUE(outcome.Success) << outcome.Status.toStdString();
        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(outcome.ForceMessage, c.forceMessage);
        EXPECT_EQ(outcome.Version, c.version);
        EXPECT_EQ(outcome.Force, c.force);
        EXPECT_FALSE(outcome.BusyInHandler);
        EXPECT_TRUE(update.INISuccess());
        EXPECT_EQ(update.INIDescription(), c.status);
        EXPECT_EQ(update.INIForceMessage(), c.forceMessage);
        EXPECT_EQ((QList<int>{update.INIMajor(), update.INIMinor(), update.INIBuild()}), c.version);
        EXPECT_EQ(server.Connections, 1);
    }
}

// The offered version decides between "update" and "current": an answer whose
// version cannot be read must fail, never pass for "no newer version".
TEST(UpdateCheckAnswers, AVersionIsReadOnlyFromPlainDecimalNumbers)
{
    const QString unreadable = QStringLiteral("held no readable version");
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
        EXPECT_TRUE(outcome.Success) << outcome.Status.toStdString();
        EXPECT_EQ(outcome.Status, "Same");
        EXPECT_EQ(outcome.ForceMessage, c.message);
        EXPECT_EQ(outcome.Force, c.version);
    }
}

TEST(UpdateCheckAnswers, TheRequestIsOneGetWithTheUserAgent)
{
    LocalHttpServer server;
    server.Answer = LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\n");
    TzebUpdate update;
    TOutcome outcome;
    Record(update, outcome);
    update.Check(server.Url(kPath), 1, 0, 5);
    WaitForFinish(outcome);
    ASSERT_EQ(server.RequestHeads.size(), 1);
    const QList<QByteArray> lines = server.RequestHeads.at(0).split('\n');
    EXPECT_EQ(lines.at(0).trimmed(), "GET " + kPath.toLatin1() + " HTTP/1.1");
    EXPECT_TRUE(lines.contains("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:40.0) Gecko/20100101 "
                               "Firefox/40.1\r"))
        << server.RequestHeads.at(0).toStdString();
    EXPECT_TRUE(lines.contains("Accept-Encoding: identity\r")) << server.RequestHeads.at(0).toStdString();
    EXPECT_TRUE(lines.contains("Host: 127.0.0.1:" + QByteArray::number(server.Port()) + "\r"))
        << server.RequestHeads.at(0).toStdString();
    // The check's own request, not the bytes of whatever connected to its
    // relay: Qt's reply would have added a language and kept the connection.
    EXPECT_TRUE(server.RequestHeads.at(0).contains("\r\nConnection: close"))
        << server.RequestHeads.at(0).toStdString();
    EXPECT_FALSE(server.RequestHeads.at(0).contains("Accept-Language")) << server.RequestHeads.at(0).toStdString();
}

TEST(UpdateCheckAnswers, EveryFailureEndsInOneFinishedEventWithItsMessage)
{
    const QByteArray large = Body(int(TzebUpdate::MaxAnswerSize) + 1, "[Version]\nMajor=3\n");
    const struct {
        const char *name;
        QByteArray answer; // empty: the server never answers
        bool closedPort;
        const char *status; // a part of the message; empty: any message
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
        {"a refused connection", QByteArray(), true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.Answer = c.answer;
        TzebUpdate update;
        update.SetTransferTimeout(200);
        TOutcome outcome;
        Record(update, outcome);
        const QString url = c.closedPort
                                ? QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::ClosedPort()) + kPath
                                : server.Url(kPath);
        update.Check(url, 1, 0, 5);
        WaitForFinish(outcome);
        EXPECT_EQ(outcome.Events, 1);
        EXPECT_FALSE(outcome.Success);
        EXPECT_FALSE(outcome.Status.isEmpty());
        EXPECT_TRUE(outcome.Status.contains(QString::fromUtf8(c.status))) << outcome.Status.toStdString();
        EXPECT_EQ(outcome.Version, (QList<int>{0, 0, 0}));
        EXPECT_EQ(outcome.Force, (QList<int>{0, 0, 0}));
        EXPECT_TRUE(outcome.ForceMessage.isEmpty());
        EXPECT_FALSE(update.Busy());
        EXPECT_FALSE(update.INISuccess());
        EXPECT_EQ(update.INIDescription(), outcome.Status);
        EXPECT_LE(update.ReceivedBytes(), TzebUpdate::MaxReceivedBytes);
        EXPECT_EQ(server.RequestHeads.size(), c.closedPort ? 0 : 1) << "a redirect is not followed";
    }
}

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
    auto update = std::make_unique<TzebUpdate>();
    update->SetOnFinished([&](QObject *, bool, const QString &, const QString &, int, int, int, int, int, int) {
        ++events;
    });
    update->Check(server.Url(kPath), 1, 0, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestHeads.size() == 1; }, 20000));
    update.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnects == 1; }, 20000)) << "the connection is closed";
    QTest::qWait(50);
    EXPECT_EQ(events, 0);
}

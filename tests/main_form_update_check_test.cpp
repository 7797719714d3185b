// When the main window checks for a newer version and what it tells the
// user, against answers served from 127.0.0.1.
#include "CatalogWindowHarness.h"
#include "LocalHttpServer.h"
#include "TSR.App.h"
#include "TSR.MainForm.h"
#include "TSR.Settings.h"
#include "TSR.SettingsStream.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Update.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using P = TzebUpdateCheckPeriod;

// The answers are INI text with a [Version] section. Build 5 is treated as the running version:
// answers with Build=5 log "Current Version is NOT older", and Build=6 logs "older".
const QByteArray kCurrent = "[Version]\nMajor=1\nMinor=0\nBuild=5\nDescription=Current build\n";
const QByteArray kNewer = "[Version]\nMajor=1\nMinor=0\nBuild=6\nDescription=Faster charts\n";
// The tests only compare this with the URLs the fake opener records, after the user says Yes or a
// forced message is shown.
const QString kHistory = QStringLiteral("https://history.example.com/history.html");
// These texts are compared exactly, both with the message boxes and with the fields of the outcome
// log lines.
const QString kErrorText = QStringLiteral("An error occurred while checking for an update.");
const QString kCurrentText = QStringLiteral("You are using the current version, no update is available.");
const QString kUnreadable = QStringLiteral("The update server's answer held no readable version (\"Major\", "
                                           "\"Minor\" and \"Build\" must be whole numbers).");

// The window's web site on the local server, the check's period and last date.
void Prepare(LocalHttpServer &AServer, P APeriod, const QDateTime &ALastCheck)
{
    // Pointing the web site at the local server's root is how the tests that call this send the
    // check's request to 127.0.0.1.
    App->SetAppWebsite(AServer.Url(QStringLiteral("/")));
    App->SetAppWebsiteAppVersions(kHistory);
    // Period and last date together decide whether FormActivate starts a check. A successful check
    // overwrites the date with the fake clock's current time.
    App->Settings()->SetUpdateCheckPeriod(APeriod);
    App->Settings()->SetUpdateCheckDate(ALastCheck);
}

// Waits (bounded) until the window's check has handed over its answer.
void WaitForCheck(TfrmTSRMain &AWindow)
{
    // An ASSERT failing here returns only from this helper, not from the test. The caller goes on
    // with its next line.
    ASSERT_NE(AWindow.FUpdateCheck, nullptr);
    // Busy turning false marks the handed-over answer. The 20 s bound turns a hung check into a
    // failure instead of a hung test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !AWindow.FUpdateCheck->Busy(); }, 20000));
}

// The log lines of the check's outcome.
QStringList OutcomeLines(const WindowHarness &AHarness)
{
    // Only success and error outcomes are kept, in log order. "Update Check|" lines such as the
    // start line are left out.
    QStringList lines;
    for (const QString &line : AHarness.LogLines())
        if (line.startsWith(QLatin1String("Update Check Success|")) ||
            line.startsWith(QLatin1String("Update Check Error|")))
            lines << line;
    return lines;
}

} // namespace

TEST(UpdateCheckSchedule, ACheckRunsWhenItsPeriodHasPassed)
{
    // Milliseconds in one hour, the unit addMSecs takes below.
    constexpr qint64 hour = 60LL * 60 * 1000;
    const struct {
        const char *name;
        P period;
        // A negative value puts the stored last check in the future. The two "ahead" cases show
        // that a 25-hour gap starts a daily check whichever way it points.
        qint64 sinceLast; // ms before now; 0: no check so far
        bool check;
    } cases[] = {
        {"daily, 23 hours ago", P::UpdateCheckDaily, 23 * hour, false},
        {"daily, 25 hours ago", P::UpdateCheckDaily, 25 * hour, true},
        {"weekly, 6 days ago", P::UpdateCheckWeekly, 6 * 24 * hour, false},
        {"weekly, 8 days ago", P::UpdateCheckWeekly, 8 * 24 * hour, true},
        {"monthly, 30 days ago", P::UpdateCheckMonthly, 30 * 24 * hour, false},
        {"monthly, 31 days ago", P::UpdateCheckMonthly, 31 * 24 * hour, true},
        {"first start, daily", P::UpdateCheckDaily, 0, true},
        {"first start, monthly", P::UpdateCheckMonthly, 0, true},
        {"first start, never", P::UpdateCheckNone, 0, false},
        {"at every start, an hour ago", P::UpdateCheckAlways, hour, true},
        {"daily, stored 23 hours ahead", P::UpdateCheckDaily, -23 * hour, false},
        {"daily, stored 25 hours ahead", P::UpdateCheckDaily, -25 * hour, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        LocalHttpServer server;
        server.Answer = LocalHttpServer::Response(200, "OK", kCurrent);
        // Both the window and the test read the fake clock, so "now" is the same value on both
        // sides of each comparison.
        const QDateTime now = h.Fakes.SystemClock.Current;
        // The zero date stands for "no check so far". In the cases, it starts a check for every
        // period except UpdateCheckNone.
        const QDateTime last = c.sinceLast ? now.addMSecs(-c.sinceLast) : TTSRSettingsStream::ZeroDateTime();
        Prepare(server, c.period, last);
        h.Window().FormActivate();
        ASSERT_NE(h.Window().FUpdateCheck, nullptr);
        // Busy read straight after FormActivate tells whether activation started a check at all.
        EXPECT_EQ(h.Window().FUpdateCheck->Busy(), c.check);
        const QStringList log = h.LogLines();
        if (c.check) {
            // The start line is logged at once, before any answer arrives.
            EXPECT_TRUE(log.contains("Update Check|Starting update check...||"));
            WaitForCheck(h.Window());
            EXPECT_EQ(server.Connections, 1);
            // A successful check stores the clock's now. The skip path below leaves the stored
            // date as it was.
            EXPECT_EQ(App->Settings()->UpdateCheckDate(), now);
        } else {
            // The skip line carries both dates in DateTimeToLocaleText's form, so any change to
            // that format breaks this match.
            EXPECT_TRUE(log.contains("Update Check|Update check not needed, Last Check: " + DateTimeToLocaleText(last) +
                                     "||Now: " + DateTimeToLocaleText(now)))
                << log.join('\n').toStdString();
            EXPECT_EQ(App->Settings()->UpdateCheckDate(), last);
        }
        // An automatic check that finds kCurrent produces no message.
        EXPECT_TRUE(h.Fakes.Messages.Shown.isEmpty()) << "an automatic check that finds nothing new says nothing";
        // Activation checks once per run.
        h.Window().FormActivate();
        // "Update Check Success|" does not contain "Update Check|", so this counts only start and
        // not-needed lines. Exactly one proves the second activation did nothing.
        EXPECT_EQ(h.LogLines().filter("Update Check|").size(), 1);
    }
}

// The menu action runs a forced check even with period None. A forced check that finds the current
// version tells the user so.
TEST(UpdateCheckSchedule, TheMenuChecksEvenWhenChecksAreOff)
{
    WindowHarness h;
    LocalHttpServer server;
    server.Answer = LocalHttpServer::Response(200, "OK", kCurrent);
    Prepare(server, P::UpdateCheckNone, TTSRSettingsStream::ZeroDateTime());
    h.Window().FormActivate();
    h.Window().findChild<QAction *>("miUpdateCheck")->trigger();
    WaitForCheck(h.Window());
    EXPECT_EQ(server.Connections, 1);
    EXPECT_TRUE(h.Window().FUpdateCheck->ForceCheck());
    ASSERT_EQ(h.Fakes.Messages.Shown.size(), 1);
    EXPECT_EQ(h.Fakes.Messages.Shown.at(0).Text, kCurrentText);
}

// The window asks for the product's own address; the test maps its host to
// the local server, as libcurl's connect-to entries allow.
TEST(UpdateCheckSchedule, TheProductAddressIsAskedFor)
{
    WindowHarness h;
    LocalHttpServer server;
    server.Answer = LocalHttpServer::Response(200, "OK", kNewer);
    App->Settings()->SetUpdateCheckPeriod(P::UpdateCheckAlways);
    App->Settings()->SetUpdateCheckDate(TTSRSettingsStream::ZeroDateTime());
    const QStringList before = TzebUpdateThread::ConnectTo();
    const QString host = QString::fromLatin1(TTSRApp::WebsiteHost);
    // The entry routes the product's host to the local server's port on the loopback address, so
    // the request keeps its real Host header.
    TzebUpdateThread::SetConnectTo(LocalHttpServer::LoopbackOnly(LocalHttpServer::ClosedPort(), host, server.Port()));
    // Answering No to the newer-version question keeps the opener from being used.
    h.Fakes.Messages.Answers = {mrNo};
    h.Window().FormActivate();
    WaitForCheck(h.Window());
    TzebUpdateThread::SetConnectTo(before);
    ASSERT_EQ(server.RequestHeads.size(), 1);
    EXPECT_TRUE(server.RequestHeads.at(0).startsWith("GET /update-check/tsr-updatecheck.ini HTTP/1.1\r\n"))
        << server.RequestHeads.at(0).toStdString();
    // The Host header may be the last line of the recorded head, without a trailing CRLF, so both
    // forms are accepted.
    EXPECT_TRUE(server.RequestHeads.at(0).contains("\r\nHost: " + host.toLatin1() + "\r\n") ||
                server.RequestHeads.at(0).endsWith("\r\nHost: " + host.toLatin1()))
        << server.RequestHeads.at(0).toStdString();
    // A newer answer logs its description and asks exactly one question.
    EXPECT_EQ(OutcomeLines(h), QStringList{"Update Check Success|Faster charts||Current Version is older."});
    EXPECT_EQ(h.Fakes.Messages.Shown.size(), 1);
}

TEST(UpdateCheckMessages, EachAnswerIsToldAsDesigned)
{
    // The version in the question, 1.0.6, comes from kNewer's Major, Minor and Build.
    const QString question = QStringLiteral("A newer version of Tessaro is available. (Version 1.0.6)\n\n"
                                            "Would you like to visit the website to read more about it?");
    // The expected text shows how the forced message is treated. The leading escaped break and the
    // spaces are dropped, as is the trailing space. The inner escaped "\n" shows as an empty line.
    // ForceMajor/Minor/Build 1.0.6 is above the running 1.0.5, so the message is shown.
    const QByteArray forceNewer = "[Version]\nMajor=1\nMinor=0\nBuild=5\n"
                                  "ForceMessage=\\n  Please update: <b>1.0</b> ends.\\nSee the page. \n"
                                  "ForceMajor=1\nForceMinor=0\nForceBuild=6\n";
    // The force version equals the running one, so the ordinary "current version" text appears
    // instead.
    const QByteArray forceEqual = "[Version]\nMajor=1\nMinor=0\nBuild=5\nDescription=Same\n"
                                  "ForceMessage=Old news\nForceMajor=1\nForceMinor=0\nForceBuild=5\n";
    const struct {
        const char *name;
        QByteArray answer;
        bool forced;
        // The fake message boxes take these results one per box, in the order the boxes open.
        QList<int> answers; // to the message boxes, in turn
        QList<QPair<TMsgDlgType, QString>> shown;
        QList<QUrl> opened;
        QStringList outcome; // the outcome's log lines
        // The expected rows show that forced-message answers move the date although they log no
        // outcome line. Errors never move it.
        bool dateMoves;
    } cases[] = {
        {"newer, automatic, No", LocalHttpServer::Response(200, "OK", kNewer), false, {mrNo},
         {{TMsgDlgType::mtConfirmation, question}}, {},
         {"Update Check Success|Faster charts||Current Version is older."}, true},
        {"newer, asked for, Yes", LocalHttpServer::Response(200, "OK", kNewer), true, {mrYes},
         {{TMsgDlgType::mtConfirmation, question}}, {QUrl(kHistory)},
         {"Update Check Success|Faster charts||Current Version is older."}, true},
        {"current, asked for", LocalHttpServer::Response(200, "OK", kCurrent), true, {},
         {{TMsgDlgType::mtCustom, kCurrentText}}, {},
         {"Update Check Success|Current build||Current Version is NOT older."}, true},
        {"current, automatic", LocalHttpServer::Response(200, "OK", kCurrent), false, {}, {}, {},
         {"Update Check Success|Current build||Current Version is NOT older."}, true},
        {"older, without a description", LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=4\n"),
         false, {}, {}, {}, {"Update Check Success|(No Description)||Current Version is NOT older."}, true},
        {"a forced message for older versions", LocalHttpServer::Response(200, "OK", forceNewer), false, {},
         {{TMsgDlgType::mtCustom, "Please update: <b>1.0</b> ends.\n\nSee the page."}}, {QUrl(kHistory)}, {}, true},
        {"a forced message too long for a message box is cut",
         LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=5\nForceMessage=" +
                                                  QByteArray(5000, 'x') + "\nForceMajor=2\n"),
         false, {}, {{TMsgDlgType::mtCustom, QString(4000, 'x') + QChar(0x2026)}}, {QUrl(kHistory)}, {}, true},
        {"a forced message for the running version is ignored", LocalHttpServer::Response(200, "OK", forceEqual),
         true, {}, {{TMsgDlgType::mtCustom, kCurrentText}}, {},
         {"Update Check Success|Same||Current Version is NOT older."}, true},
        {"not found, asked for", LocalHttpServer::Response(404, "Not Found", ""), true, {},
         {{TMsgDlgType::mtCustom, kErrorText}}, {},
         {"Update Check Error|" + kErrorText + "|The update server answered 404 Not Found.|"}, false},
        {"not found, automatic", LocalHttpServer::Response(404, "Not Found", ""), false, {}, {}, {},
         {"Update Check Error|" + kErrorText + "|The update server answered 404 Not Found.|"}, false},
        {"a page without a version", LocalHttpServer::Response(200, "OK", "<html>Wi-Fi sign-in</html>"), true, {},
         {{TMsgDlgType::mtCustom, kErrorText}}, {},
         {"Update Check Error|" + kErrorText +
          "|The update server's answer held no version (no \"Version\" section).|"},
         false},
        {"a version that cannot be read, asked for",
         LocalHttpServer::Response(200, "OK", "[Version]\nMajor=one\nMinor=0\nBuild=0\nDescription=Word\n"), true, {},
         {{TMsgDlgType::mtCustom, kErrorText}}, {},
         {"Update Check Error|" + kErrorText + "|" + kUnreadable + "|"}, false},
        {"a version that cannot be read, automatic",
         LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\n"), false, {}, {}, {},
         {"Update Check Error|" + kErrorText + "|" + kUnreadable + "|"}, false},
        {"a forced message whose version cannot be read is not shown",
         LocalHttpServer::Response(200, "OK", "[Version]\nMajor=1\nMinor=0\nBuild=5\nDescription=Same\n"
                                              "ForceMessage=Update\nForceMajor=0x9\n"),
         true, {}, {{TMsgDlgType::mtCustom, kCurrentText}}, {},
         {"Update Check Success|Same||Current Version is NOT older."}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        LocalHttpServer server;
        server.Answer = c.answer;
        // With UpdateCheckAlways the zero date has no effect on whether a check starts. It serves
        // only as the value an error must leave in place.
        const QDateTime last = TTSRSettingsStream::ZeroDateTime();
        Prepare(server, P::UpdateCheckAlways, last);
        h.Fakes.Messages.Answers = c.answers;
        // Forced cases start the check as the menu does. Automatic cases go through activation.
        if (c.forced)
            h.Window().StartUpdateCheck(true);
        else
            h.Window().FormActivate();
        WaitForCheck(h.Window());

        QList<QPair<TMsgDlgType, QString>> shown;
        for (const TMessageDialogRequest &request : h.Fakes.Messages.Shown)
            shown.append({request.DialogType, request.Text});
        EXPECT_EQ(shown, c.shown);
        // The newer-version question defaults to No, so pressing Enter does not open the site.
        if (!h.Fakes.Messages.Shown.isEmpty() && c.shown.at(0).first == TMsgDlgType::mtConfirmation) {
            EXPECT_EQ(h.Fakes.Messages.Shown.at(0).DefaultButton, TMsgDlgBtn::mbNo);
        }
        EXPECT_EQ(h.Fakes.Opener.Opened, c.opened);
        EXPECT_EQ(OutcomeLines(h), c.outcome);
        EXPECT_EQ(App->Settings()->UpdateCheckDate(), c.dateMoves ? h.Fakes.SystemClock.Current : last);
    }
}

// Servers that never end their answer, or send it in a form that cannot be
// measured: each check ends on its own, holds no more than the limit of an
// answer plus one buffer, tells the user who asked, and leaves the date of
// the last successful check alone.
TEST(UpdateCheckMessages, HostileAnswersFailWithinTheirLimits)
{
    // These heads lack the blank line that ends a head, so each case can append headers, a status
    // or a body.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray version = "[Version]\nMajor=1\nMinor=0\nBuild=6\nDescription=Faster charts\n";
    // 64 MiB of nothing, packed into about 64 KiB.
    const QByteArray bomb = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4);
    const QString tooLarge = QStringLiteral("The update server's answer is larger than 1 MiB; it was refused.");
    const QString longHead = QStringLiteral("The update server's headers are longer than 64 KiB; they were refused.");
    const struct {
        const char *name;
        QByteArray answer;
        QByteArray fill; // sent after the answer, without end
        int drip;        // ms between the fill's bytes; 0: as fast as taken
        bool forced;
        QString status;
    } cases[] = {
        {"an endless chunked body", chunked, "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n", 0, true, tooLarge},
        // Refused at its seventeenth digit, long before any limit of the check.
        {"an endless chunk-size line", chunked, QByteArray(64 * 1024, '0'), 0, false,
         "The update server's answer is not a valid HTTP answer; it was refused."},
        {"an endless header line", ok + "X-Padding: ", QByteArray(64 * 1024, 'a'), 0, true, longHead},
        {"endless headers", ok, "X-Padding: " + QByteArray(100, 'a') + "\r\n", 0, false, longHead},
        {"an endless status line", "HTTP/1.1 200 ", QByteArray(64 * 1024, 'K'), 0, false, longHead},
        {"an endless body without a length", ok + "\r\n" + version, QByteArray(64 * 1024, ';'), 0, true, tooLarge},
        {"a deflate bomb", LocalHttpServer::Response(200, "OK", bomb, "Content-Encoding: deflate\r\n"), {}, 0, true,
         "The update server's answer is compressed although a plain one was asked for; it was refused."},
        {"one byte at a time", ok + "Content-Length: 100000\r\n\r\n" + version, ";", 20, false,
         "The update server took longer than 0.5 seconds to answer; the check was stopped."},
        {"one byte at a time, asked for", ok + "Content-Length: 100000\r\n\r\n" + version, ";", 20, true,
         "The update server took longer than 0.5 seconds to answer; the check was stopped."},
        {"two lengths", ok + "Content-Length: 10\r\nContent-Length: " + QByteArray::number(version.size()) +
                            "\r\n\r\n" + version,
         {}, 0, true,
         "The update server's answer gave its length more than once or not as a number; it was refused."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        LocalHttpServer server;
        server.Answer = c.answer;
        server.Fill = c.fill;
        server.DripInterval = c.drip;
        // Drip cases send at most 1000 bytes. The others send up to 16 MiB, well past the check's
        // own limits.
        server.FillLimit = c.drip ? 1000 : 16 * 1024 * 1024;
        // Two days back differs from both the zero date and now, so an unchanged date is visible
        // in the comparison.
        const QDateTime last = h.Fakes.SystemClock.Current.addDays(-2);
        // The checker is made without a check, so that its limits can be
        // shortened before the real one.
        Prepare(server, P::UpdateCheckNone, last);
        h.Window().StartUpdateCheck(false);
        ASSERT_NE(h.Window().FUpdateCheck, nullptr);
        // Drip cases get a 500 ms check timeout, which produces the "0.5 seconds" status. Other
        // cases get 15 s, so their own limit is hit first.
        h.Window().FUpdateCheck->SetTransferTimeout(10000);
        h.Window().FUpdateCheck->SetCheckTimeout(c.drip ? 500 : 15000);
        // Switching to Always lets the second start run a real check with the shortened limits.
        App->Settings()->SetUpdateCheckPeriod(P::UpdateCheckAlways);
        h.Window().StartUpdateCheck(c.forced);
        WaitForCheck(h.Window());
        // The short wait gives any late log line or message time to appear, so the single-line
        // assertion catches duplicates.
        QTest::qWait(50);

        // The user's words in the entry's error; the transfer library's own
        // account, where it has one, only in the additional information.
        const QStringList lines = OutcomeLines(h);
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        // Fields 0 to 2 are the tag, the user's text and the status. Everything from field 3 on is
        // the detail, which must equal ErrorDetail.
        EXPECT_EQ(lines.at(0).section('|', 0, 2), "Update Check Error|" + kErrorText + "|" + c.status)
            << lines.at(0).toStdString();
        EXPECT_EQ(lines.at(0).section('|', 3), h.Window().FUpdateCheck->ErrorDetail());
        EXPECT_EQ(App->Settings()->UpdateCheckDate(), last);
        // However much the server sends, the checker holds at most MaxReceivedBytes.
        EXPECT_LE(h.Window().FUpdateCheck->ReceivedBytes(), TzebUpdate::MaxReceivedBytes);
        EXPECT_EQ(h.Fakes.Messages.Shown.size(), c.forced ? 1 : 0);
        if (c.forced && !h.Fakes.Messages.Shown.isEmpty()) {
            EXPECT_EQ(h.Fakes.Messages.Shown.at(0).Text, kErrorText);
        }
        // A single connection shows that a failed check is not retried.
        EXPECT_EQ(server.Connections, 1);
    }
}

TEST(UpdateCheckMessages, TheRealMessageBoxShowsTheForcedMessageAsPlainText)
{
    WindowHarness h;
    LocalHttpServer server;
    server.Answer = LocalHttpServer::Response(
        200, "OK",
        "[Version]\nMajor=1\nMinor=0\nBuild=5\n"
        "ForceMessage=<b>Update</b> now\nForceMajor=9\nForceMinor=0\nForceBuild=0\n");
    Prepare(server, P::UpdateCheckAlways, TTSRSettingsStream::ZeroDateTime());
    // With the fake messages unset, the window shows a real QMessageBox. The timer then finds it
    // as the active modal widget.
    TPlatform::SetMessages(nullptr);
    QString text;
    // The format starts as RichText, so the assertion passes only if the box is set to plain text.
    Qt::TextFormat format = Qt::RichText;
    QTimer closer;
    closer.setInterval(10);
    // The box's exec runs its own event loop, so this 10 ms timer still fires. It records the text
    // and format and then accepts the box.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            format = box->textFormat();
            box->accept();
        }
    });
    closer.start();
    h.Window().StartUpdateCheck(true);
    WaitForCheck(h.Window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 20000));
    closer.stop();
    TPlatform::SetMessages(&h.Fakes.Messages);
    // Plain text keeps the tags literally instead of rendering them.
    EXPECT_EQ(text, "<b>Update</b> now");
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(UpdateCheckLifecycle, ClosingTheWindowEndsACheckUnderWay)
{
    WindowHarness h;
    LocalHttpServer server; // never answers
    Prepare(server, P::UpdateCheckAlways, TTSRSettingsStream::ZeroDateTime());
    h.Window().StartUpdateCheck(true);
    // Waiting for the request head ensures the transfer is under way when the window closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestHeads.size() == 1; }, 20000));
    // Closed, not yet freed: the transfer ends with the close itself.
    h.Window().close();
    // Closing clears FUpdateCheck at once, before the window is freed.
    EXPECT_EQ(h.Window().FUpdateCheck, nullptr);
    // The server seeing its one connection drop shows that the transfer really ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnects == 1; }, 20000)) << "the connection is closed";
    QTest::qWait(50);
    // A check ended by closing the window tells the user nothing.
    EXPECT_TRUE(h.Fakes.Messages.Shown.isEmpty());
}

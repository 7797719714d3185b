// Opening and closing catalogs through the main window, the drop target and
// the welcome screen's recent lists, all headless with the platform fakes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <sqlite3.h>

#include "CatalogWindowHarness.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.DropTarget.h"
#include "TSR.ElidedLabel.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TestSupport.h"
#include "PlatformServices.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

// Makes the parent folders first, so a path in a folder that does not exist yet can be written. An
// empty ABytes leaves a zero-length file, which the empty-catalog cases use. A failed ASSERT here
// ends only this helper, not the calling test.
void WriteBytes(const QString &APath, const QByteArray &ABytes)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

// A small valid catalog: two cameras, one lens.
void FillSmallCatalog(FixtureCatalog &ACatalog)
{
    // Gives ten photos in all: six from Camera A at ISO 200 and four from Camera B at ISO 400,
    // every one with the single lens. The ids returned by AddCamera and AddLens tie each batch to
    // its gear.
    const int a = ACatalog.AddCamera(QStringLiteral("Camera A"));
    const int b = ACatalog.AddCamera(QStringLiteral("Camera B"));
    const int lens = ACatalog.AddLens(QStringLiteral("Lens 50mm"));
    AddPhotos(ACatalog, PhotoBatch().Count(6).Camera(a).Lens(lens).Iso(200));
    AddPhotos(ACatalog, PhotoBatch().Count(4).Camera(b).Lens(lens).Iso(400));
}

// Finds an action by its object name. Callers use the result without a null check, so the name
// must match an action in the window.
QAction *MenuItem(TfrmTSRMain &AWindow, const char *AName)
{
    return AWindow.findChild<QAction *>(QString::fromLatin1(AName));
}

// Sends a drag-and-drop of |AUrls| onto the drop target, as the desktop does.
void Drop(TfrmTSRMain &AWindow, const QList<QUrl> &AUrls)
{
    // The mime data lives on the stack across both events. sendEvent delivers each one at once, so
    // the drop handler has run by the time Drop returns.
    QMimeData mime;
    mime.setUrls(AUrls);
    // The enter event goes first, as a desktop drag sends it. The point is in dropOpen's own
    // coordinates.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWindow.dropOpen, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWindow.dropOpen, &drop);
}

QStringList RecentLabelTexts(TfrmTSRMain &AWindow, bool AOwn)
{
    // Returns five texts, for rows 1 to 5, from the own list (lblWelcomeRecent%1) or from
    // Lightroom's (lblWelcomeRecentLR%1). For example, AOwn true and i = 3 reads
    // lblWelcomeRecent3. Each label is used without a null check, so all five must exist.
    QStringList texts;
    for (int i = 1; i <= 5; ++i)
        texts << AWindow
                     .findChild<QLabel *>((AOwn ? QStringLiteral("lblWelcomeRecent%1") : QStringLiteral("lblWelcomeRecentLR%1"))
                                              .arg(i))
                     ->text();
    return texts;
}

} // namespace

TEST(OpenCatalogFile, ResultsThroughTheWindow)
{
    // Each case gets a fresh WindowHarness, so errors, log lines and the recent list start empty.
    // Failures must show exactly one error, stay on the welcome view and add nothing to the recent
    // list. Success must log the open right after its start entry.
    FixtureCatalog good;
    FillSmallCatalog(good);
    QTemporaryDir dir;
    const QString missing = dir.filePath("Missing.lrcat");
    const QString locked = dir.filePath("Locked.lrcat");
    QFile::copy(good.Path(), locked);
    // The catalog copy itself is valid. Only the empty sibling file named path + ".lock" marks it
    // as locked.
    WriteBytes(locked + ".lock", "");
    const QString empty = dir.filePath("Empty.lrcat");
    WriteBytes(empty, "");
    const QString text = dir.filePath("Notes.lrcat");
    // The header text here is in lower case, so it does not match the database header.
    WriteBytes(text, "sqlite format 3 but only text\n");
    const QString fake = dir.filePath("Fake.lrcat");
    // This is 16 bytes of the database header, including its terminating zero byte, then 2000 junk
    // bytes. It passes a header check, but SQLite refuses to open it.
    WriteBytes(fake, QByteArray("SQLite format 3\0", 16) + QByteArray(2000, 'x'));

    struct Case {
        QString path;
        // With an empty message the prefix check accepts any text, so only the path suffix and the
        // state are checked.
        const char *message; // nullptr: opens
    } cases[] = {
        {missing, "Could not find file."},
        {locked, "The catalog file is currently locked by Lightroom, please close Lightroom and try again."},
        {empty, "The file does not appear to be a Lightroom Catalog database file."},
        {text, "The file does not appear to be a Lightroom Catalog database file."},
        {fake, ""}, // refused by SQLite with its own message
        {good.Path(), nullptr},
    };
    for (const Case &c : cases) {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(c.path);
        WaitForRefresh(w);
        if (c.message) {
            // Exactly one error for a failed open. A second box for the same failure would make
            // this size 2.
            ASSERT_EQ(h.Errors().size(), 1) << c.path.toStdString();
            EXPECT_TRUE(h.Errors().first().startsWith(QString::fromUtf8(c.message)));
            // Every open error ends with a blank line and then the path that was tried.
            EXPECT_TRUE(h.Errors().first().endsWith(QStringLiteral("\n\n") + c.path)) << h.Errors().first().toStdString();
            EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
            EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
            EXPECT_FALSE(MenuItem(w, "miClose")->isEnabled());
            // A failed open must not add its path to the recent list.
            EXPECT_TRUE(App->RecentFiles().isEmpty());
            // The log entry carries the database's LastError text between the step name and the
            // path.
            EXPECT_TRUE(h.LogLines().contains("OpenCatalogFile|Error Opening Catalog|" + w.LrDatabase()->LastError() +
                                              "|" + c.path));
        } else {
            EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
            EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
            EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
            EXPECT_TRUE(MenuItem(w, "miClose")->isEnabled());
            EXPECT_EQ(App->RecentFiles(), QStringList{c.path});
            const QStringList log = h.LogLines();
            // Success is checked by order: the "Open Catalog" entry must come directly after the
            // start entry for this path, with nothing logged in between.
            const auto start = log.indexOf("OpenCatalogFile|Start||" + c.path);
            ASSERT_GE(start, 0);
            EXPECT_EQ(log.indexOf("OpenCatalogFile|Open Catalog||Catalog Open Success"), start + 1);
            EXPECT_TRUE(log.contains("OpenCatalogFile|Finish||"));
        }
    }
}

TEST(OpenCatalogFile, TheErrorBoxBearsTheProductsNameNotTheExecutables)
{
    // A missing path is the quickest way to raise a real error box, since nothing needs to be
    // built first.
    QTemporaryDir dir;
    const QString missing = dir.filePath("Missing.lrcat");
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // The window is shown and exposed first, so the box opens over a visible window.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // With no fake set, the platform shows a real box with its own event loop. The timer below
    // then runs inside that loop.
    TPlatform::SetMessages(nullptr);
    QString title;
    QString text;
    QTimer closer;
    closer.setInterval(10);
    // Every 10 ms it looks for a modal message box, records its title and text, and accepts it.
    // Accepting lets OpenCatalogFile return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    closer.start();
    w.OpenCatalogFile(missing);
    closer.stop();
    // The harness fakes are put back before the checks, so its teardown sees them again.
    TPlatform::SetMessages(&h.Fakes.Messages);
    EXPECT_TRUE(text.endsWith(missing)) << text.toStdString();
    EXPECT_EQ(title, App->AppNameShort());
    EXPECT_EQ(title, "Tessaro");
}

namespace {

// A message box that notes the view it was shown over.
class ViewNotingMessages : public MessageDialog
{
public:
    // Keeps a reference to the window, so the window must outlive this object. Show records the
    // text and the window's display mode at the moment the box is asked for. It shows nothing and
    // always answers mrOk.
    explicit ViewNotingMessages(TfrmTSRMain &AWindow)
        : FWindow(AWindow)
    {
    }
    int Show(const TMessageDialogRequest &ARequest) override
    {
        Texts << ARequest.Text;
        Views.push_back(FWindow.DisplayMode());
        return mrOk;
    }
    QStringList Texts;
    std::vector<TTSRDisplayMode> Views;

private:
    TfrmTSRMain &FWindow;
};

} // namespace

TEST(OpenCatalogFile, AFailedOpenAfterASuccessEndsOnTheWelcomeViewWithBothRecentLists)
{
    // This opens a good catalog, then a path that does not exist. The box must come while the
    // catalog view is still up. Afterwards the welcome view must show both recent lists, read
    // anew.
    FixtureCatalog good;
    FillSmallCatalog(good);
    FixtureCatalog lightroom(QStringLiteral("Lightroom Catalog.lrcat"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // Gives Lightroom's recent list one entry, so the Lightroom rows can be checked after the
    // failure.
    SetLightroomRecent({lightroom.Path()});
    w.OpenCatalogFile(good.Path());
    WaitForRefresh(w);
    WaitForRefresh(w);
    ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);

    ViewNotingMessages messages(w);
    // Swapped in just for the failing open and restored right after, while messages is still in
    // scope.
    TPlatform::SetMessages(&messages);
    w.OpenCatalogFile(good.Path() + ".gone");
    WaitForRefresh(w);
    TPlatform::SetMessages(&h.Fakes.Messages);
    // The exact text: the message, a blank line, then the path that was tried.
    EXPECT_EQ(messages.Texts, QStringList{"Could not find file.\n\n" + good.Path() + ".gone"});
    // The box comes first, over the view the user acted in.
    EXPECT_EQ(messages.Views, std::vector<TTSRDisplayMode>{TTSRDisplayMode::CatalogView});
    EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
    // The own list still shows the good catalog first, and the failed path is not added (see
    // below).
    EXPECT_EQ(RecentLabelTexts(w, true).first(), good.Path());
    EXPECT_EQ(RecentLabelTexts(w, false).first(), lightroom.Path());
    EXPECT_FALSE(MenuItem(w, "miClose")->isEnabled());
    EXPECT_EQ(w.windowTitle(), App->AppNameShort());
    EXPECT_EQ(App->RecentFiles(), QStringList{good.Path()});

    // Close Catalog, with nothing open, reads the lists anew before it ends.
    w.CloseCatalog();
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
    EXPECT_EQ(RecentLabelTexts(w, true).first(), good.Path());
    const QStringList log = h.LogLines();
    // lastIndexOf picks this close, not any CloseCatalog entry the failed open may have logged
    // earlier.
    const auto closeStart = log.lastIndexOf("CloseCatalog|Start||");
    ASSERT_GE(closeStart, 0);
    const QStringList closing = log.mid(closeStart);
    EXPECT_TRUE(closing.contains("LoadRecentItemsUI|Start||"));
    EXPECT_GE(closing.indexOf("LoadRecentItemsUI|End||"), 0);
    // The recent lists must be finished loading before CloseCatalog logs its finish.
    EXPECT_LT(closing.indexOf("LoadRecentItemsUI|End||"), closing.indexOf("CloseCatalog|Finish||"));
    // Clears Lightroom's recent list so later tests do not see this entry.
    SetLightroomRecent({});
}

TEST(OpenCatalogFile, AQuitWhileAnErrorBoxIsUpEndsCleanlyWithNothingDoneAfterTheBox)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("Empty.lrcat");
    // An empty file fails at open time, before any refresh.
    WriteBytes(empty, "");
    // Opens, then its refresh meets a table without its column.
    FixtureCatalog damaged;
    FillSmallCatalog(damaged);
    // With this column gone the catalog still opens, but the refresh after it fails.
    ASSERT_TRUE(damaged.Exec("ALTER TABLE AgHarvestedExifMetadata DROP COLUMN isoSpeedRating;"));
    const struct {
        const char *label;
        QString path;
        const char *box;          // the box's text begins so
        const char *afterTheBox;  // the log entry the handler writes next when it goes on
    } cases[] = {
        {"open", empty, "The file does not appear to be a Lightroom Catalog database file.",
         "OpenCatalogFile|Finish||"},
        {"refresh", damaged.Path(), "no such column", "CloseCatalog|Start||"},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case name, as the loop repeats the same checks.
        SCOPED_TRACE(c.label);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The real box with its own event loop; a quit arrives while it is
        // up, as a desktop session's end sends one.
        TPlatform::SetMessages(nullptr);
        QString text;
        bool aliveAtTheBox = false;
        QTimer quitter;
        quitter.setInterval(10);
        // Acts only on the first box it sees. Once the text is set it returns, so quit is asked
        // for once. It also checks that App, the database and the chart manager still exist while
        // the box is up.
        QObject::connect(&quitter, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !text.isEmpty())
                return;
            text = box->text();
            aliveAtTheBox = App && w.LrDatabase() && w.ChartManager();
            QCoreApplication::quit();
        });
        quitter.start();
        // The open is queued with a zero delay so it runs inside QCoreApplication::exec below, not
        // before the loop starts.
        QTimer::singleShot(0, &w, [&] { w.OpenCatalogFile(c.path); });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        // If the loop never ends, it is ended after 30 s with status 3. The status check then
        // fails instead of the test hanging.
        QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        failsafe.start(30000);
        const int status = QCoreApplication::exec();
        failsafe.stop();
        quitter.stop();
        TPlatform::SetMessages(&h.Fakes.Messages);

        // Status 0 means the loop ended from the quit, not from the failsafe.
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.box))) << text.toStdString();
        EXPECT_TRUE(text.endsWith("\n\n" + c.path)) << text.toStdString();
        EXPECT_TRUE(aliveAtTheBox);
        // The window has gone through its shutdown and is hidden, yet the step after the box was
        // never logged (checked below).
        EXPECT_TRUE(w.ShuttingDown());
        EXPECT_FALSE(w.isVisible());
        // Saved at the close, alive until the window is freed.
        EXPECT_TRUE(QFile::exists(App->Settings()->SettingsFileName()));
        ASSERT_NE(w.LrDatabase(), nullptr);
        EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
        const QStringList log = h.LogLines();
        EXPECT_TRUE(log.contains("StoreUISettings|Finish||"));
        // The entry the handler would write after the box if it went on must be missing, so
        // nothing ran once the box closed.
        EXPECT_FALSE(log.contains(QString::fromUtf8(c.afterTheBox))) << log.join('\n').toStdString();
        // Frees the window. App is gone afterwards.
        h.CloseWindow();
        EXPECT_EQ(App, nullptr);
    }
}

TEST(OpenCatalogFile, ACloseRequestDuringTheLockWaitClosesTheWindowAfterTheBox)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    // A second connection holds an exclusive transaction for the whole block. Opening the catalog
    // then waits on the busy timeout and fails.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(catalog.Path()).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // A 300 ms busy timeout keeps the wait short before the in-use message appears.
        w.LrDatabase()->SetBusyTimeout(300);
        TPlatform::SetMessages(nullptr);
        QString text;
        bool openAtTheBox = false;
        QElapsedTimer boxUp;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // On first sight of the box it records the text, and whether the window was still open
            // and not shutting down. It then starts the clock for how long the box has been up.
            if (!boxUp.isValid()) {
                text = box->text();
                openAtTheBox = w.isVisible() && !w.ShuttingDown();
                boxUp.start();
            }
            // Up long enough for the box's loop to take what waits in the queue.
            if (boxUp.elapsed() >= 200)
                box->accept();
        });
        closer.start();
        // The window's thread takes no event from here until the wait ends:
        // a close request the window manager sends now lies in the queue as
        // one sent during the wait does.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w.windowHandle());
        // Blocks through the busy wait and the real box, until the timer accepts the box.
        w.OpenCatalogFile(catalog.Path());
        closer.stop();
        TPlatform::SetMessages(&h.Fakes.Messages);
        EXPECT_EQ(text, "The catalog is in use by another program. Close that program and try again.\n\n" +
                            catalog.Path());
        EXPECT_TRUE(openAtTheBox);
        // The queued close must still close the window once the box is gone. Two seconds is enough
        // for it to be taken.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000)) << "the close request was lost";
        EXPECT_TRUE(w.ShuttingDown());
    }
    // The transaction is released only after the harness scope ends, so the window is already
    // gone.
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST(OpenCatalogFile, ADamagedCatalogIsClosedAndTheWelcomeViewReturns)
{
    // The catalog opens (its camera and lens tables are whole) but the ISO
    // statement meets a table without its column.
    FixtureCatalog damaged;
    FillSmallCatalog(damaged);
    ASSERT_TRUE(damaged.Exec("ALTER TABLE AgHarvestedExifMetadata DROP COLUMN isoSpeedRating;"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(damaged.Path());
    WaitForRefresh(w);
    // Only the refresh failure raises an error. The open itself succeeded.
    ASSERT_EQ(h.Errors().size(), 1);
    EXPECT_TRUE(h.Errors().first().contains("isoSpeedRating")) << h.Errors().first().toStdString();
    EXPECT_TRUE(h.Errors().first().endsWith("\n\n" + damaged.Path()));
    EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
    EXPECT_FALSE(MenuItem(w, "miClose")->isEnabled());
    EXPECT_FALSE(MenuItem(w, "miSaveReport")->isEnabled());
    EXPECT_EQ(w.windowTitle(), App->AppNameShort());
    // Closing after the failure also empties the camera list read during the open.
    EXPECT_TRUE(w.LrDatabase()->CameraList.empty());

    // The window stays usable: a good catalog opens next.
    FixtureCatalog good;
    FillSmallCatalog(good);
    w.OpenCatalogFile(good.Path());
    WaitForRefresh(w);
    WaitForRefresh(w);
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
    // The error count stays at 1, so the good catalog opened without a new error.
    EXPECT_EQ(h.Errors().size(), 1);
}

TEST(DropOpen, OpensTheFirstDroppedFileAfterTheDelay)
{
    FixtureCatalog first;
    FillSmallCatalog(first);
    FixtureCatalog second;
    FillSmallCatalog(second);
    QTemporaryDir dir;
    // Dropped things that are no regular file are not opened, nor waited on.
    const QString pipe = dir.filePath("pipe.lrcat");
    // Opening a FIFO for reading blocks until a writer appears, so a drop handler that opened it
    // would hang. The cases check that it is rejected first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("pipe-link.lrcat")));
    // A link to a device is checked through its target, not just by the link's own type.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.lrcat")));

    struct Case {
        const char *label;
        QList<QUrl> urls;
        QString expected; // empty: nothing accepted
    } cases[] = {
        {"one file", {QUrl::fromLocalFile(first.Path())}, first.Path()},
        {"two files", {QUrl::fromLocalFile(second.Path()), QUrl::fromLocalFile(first.Path())}, second.Path()},
        {"a folder", {QUrl::fromLocalFile(dir.path())}, QString()},
        {"a missing path", {QUrl::fromLocalFile(dir.filePath("gone.lrcat"))}, QString()},
        {"a pipe", {QUrl::fromLocalFile(pipe)}, QString()},
        {"a link to a pipe", {QUrl::fromLocalFile(dir.filePath("pipe-link.lrcat"))}, QString()},
        {"a link to a device", {QUrl::fromLocalFile(dir.filePath("zero.lrcat"))}, QString()},
    };
    for (const Case &c : cases) {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        Drop(w, c.urls);
        // The start entry is written with the first URL's local path for every case, whether it is
        // accepted or not.
        EXPECT_TRUE(h.LogLines().contains("DropOpenDragDrop|Start||" + c.urls.first().toLocalFile())) << c.label;
        if (c.expected.isEmpty()) {
            // A rejected drop arms no timer and stores no file name.
            EXPECT_FALSE(w.timerDelayLoad->isActive()) << c.label;
            EXPECT_TRUE(w.FDelayLoadFile.isEmpty()) << c.label;
            // The 300 ms wait is longer than the 250 ms delay, so even a late load from a stray
            // timer would show here.
            QTest::qWait(300);
            EXPECT_FALSE(w.LrDatabase()->CatalogLoaded()) << c.label;
            EXPECT_TRUE(h.Errors().isEmpty()) << c.label;
            continue;
        }
        // The drop returns at once; the catalog opens from the timer.
        EXPECT_TRUE(w.timerDelayLoad->isActive()) << c.label;
        EXPECT_EQ(w.timerDelayLoad->interval(), 250);
        EXPECT_EQ(w.FDelayLoadFile, c.expected);
        EXPECT_FALSE(w.LrDatabase()->CatalogLoaded()) << c.label;
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.LrDatabase()->CatalogLoaded(); }, 10000)) << c.label;
        EXPECT_EQ(w.LrDatabase()->CatalogFileName(), c.expected) << c.label;
        // The timer is single-shot in effect: once the catalog has opened it is no longer active.
        EXPECT_FALSE(w.timerDelayLoad->isActive()) << "fires once per drop";
        WaitForRefresh(w);
        EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
    }
}

TEST(RecentLists, HeightsRowsAndTheBrowseButton)
{
    QTemporaryDir dir;
    QStringList catalogs;
    // The files carry only the header text. Listing them needs nothing more, since no catalog is
    // opened here.
    for (int i = 1; i <= 7; ++i) {
        catalogs << dir.filePath(QStringLiteral("Catalog %1.lrcat").arg(i));
        WriteBytes(catalogs.last(), "SQLite format 3");
    }
    struct Case {
        int own, lightroom;
        int ownHeight, lightroomHeight;
    } cases[] = {
        {0, 0, 66, 66}, {1, 2, 49, 74}, {2, 5, 74, 149}, {5, 7, 149, 149}, {7, 1, 149, 49},
    };
    for (const Case &c : cases) {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        // Added in reverse, so catalogs[0] is added last and sits first in the own list.
        for (int i = c.own - 1; i >= 0; --i)
            App->RecentFilesAdd(catalogs.at(i)); // catalogs[0] ends newest
        SetLightroomRecent(catalogs.mid(0, c.lightroom));
        w.LoadRecentItemsUI();

        EXPECT_EQ(w.layWelcomeRecent->height(), c.ownHeight) << c.own;
        EXPECT_EQ(w.layWelcomeLRCatalogs->height(), c.lightroomHeight) << c.lightroom;
        const QStringList own = RecentLabelTexts(w, true);
        const QStringList lr = RecentLabelTexts(w, false);
        QLabel *rows[] = {w.lblWelcomeRecent1, w.lblWelcomeRecent2, w.lblWelcomeRecent3, w.lblWelcomeRecent4,
                          w.lblWelcomeRecent5};
        QLabel *lrRows[] = {w.lblWelcomeRecentLR1, w.lblWelcomeRecentLR2, w.lblWelcomeRecentLR3,
                            w.lblWelcomeRecentLR4, w.lblWelcomeRecentLR5};
        for (int i = 0; i < 5; ++i) {
            // An empty own list shows the placeholder in row 1, disabled, and keeps that row's
            // container visible.
            if (c.own == 0 && i == 0) {
                EXPECT_EQ(own[0], "(No Recent Catalogs)");
                EXPECT_FALSE(rows[0]->isEnabled());
                EXPECT_FALSE(w.layTSRRecent1->isHidden());
            } else {
                // Row i holds catalogs[i] while i is below the count. The rows past it are blank,
                // disabled, and have their container hidden.
                EXPECT_EQ(own[i], i < c.own ? catalogs[i] : QString()) << c.own << " row " << i;
                EXPECT_EQ(rows[i]->isEnabled(), i < c.own);
                EXPECT_EQ(rows[i]->parentWidget()->isHidden(), i >= c.own) << c.own << " row " << i;
                if (i < c.own) {
                    // Own rows offer removal by Ctrl+Click. Lightroom rows only open.
                    EXPECT_EQ(rows[i]->toolTip(), "Click to Open - Ctrl+Click to Remove");
                }
            }
            if (c.lightroom == 0 && i == 0) {
                EXPECT_EQ(lr[0], "(No Recent Catalogs)");
            } else {
                EXPECT_EQ(lr[i], i < c.lightroom ? catalogs[i] : QString()) << c.lightroom << " row " << i;
                if (i < c.lightroom) {
                    EXPECT_EQ(lrRows[i]->toolTip(), "Click to Open");
                }
            }
            // Lightroom rows past the count are disabled but never hidden, so that list keeps its
            // layout.
            EXPECT_EQ(lrRows[i]->isEnabled(), i < c.lightroom);
            EXPECT_FALSE(lrRows[i]->isHidden()) << "Lightroom rows stay in place";
        }
        // The browse button shows only when the own list is empty.
        EXPECT_EQ(w.btnBrowseForCatalog->isHidden(), c.own != 0);
    }
    SetLightroomRecent({});
}

// The welcome view reads Lightroom's preference files at start-up; one that
// is no regular file must not hold the window up: it is skipped with a log
// entry, and the regular one beside it still gives the list.
TEST(RecentLists, APreferenceFileThatIsNoRegularFileIsSkippedWithALogEntry)
{
    // Each case puts a different kind of non-regular entry where the newer preference file would
    // be. It then checks that the Lightroom list still comes from the regular file.
    QTemporaryDir dir;
    const QString catalog = dir.filePath("Catalog.lrcat");
    WriteBytes(catalog, "SQLite format 3");
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char *label;
        QString target; // empty: a folder
    } cases[] = {
        {"link to a pipe", pipe},
        {"link to /dev/zero", QStringLiteral("/dev/zero")},
        {"folder", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        SetLightroomRecent({catalog});
        // Preference files are looked for under the test's home folder.
        const QString folder = TestSupport::HomePath() + "/Library/Preferences/";
        const QString odd = folder + "Lightroom Classic Preferences.agprefs";
        // The regular file is the older one: the odd one would be read first.
        const utimbuf old{1500000000, 1500000000};
        // utime must succeed, so the regular preference file already exists at this point.
        ASSERT_EQ(::utime(QFile::encodeName(folder + "Lightroom Classic CC 7 Preferences.agprefs").constData(), &old),
                  0);
        // The folder case makes a directory under the preference file's name. The others make a
        // symbolic link to the target.
        if (c.target.isEmpty())
            ASSERT_TRUE(QDir().mkpath(odd));
        else
            ASSERT_TRUE(QFile::link(c.target, odd));
        w.LoadRecentItemsUI();
        EXPECT_EQ(RecentLabelTexts(w, false).first(), catalog);
        // The log entry names the step, the list, the reason and the skipped path.
        EXPECT_TRUE(h.LogLines().contains("LoadRecentItemsUI|Lightroom Recent Catalogs|A preference file that is not "
                                          "a regular file was skipped.|" + odd))
            << h.LogLines().join('\n').toStdString();
    }
    SetLightroomRecent({});
}

TEST(RecentLists, ALongPathIsCutInItsMiddleAndShowsWholeAsItsToolTip)
{
    // Folders deep enough for no row at the smallest window, with text that
    // reads as markup; the catalog's file name at the end. Lightroom's list
    // shows catalogs that exist only.
    QTemporaryDir dir;
    // The folder name looks like markup. The plain-text tool tip checked below must still show it
    // exactly as written.
    QString folder = dir.path() + QStringLiteral("/<b>Photos</b> & Archive");
    // Eight nested folder levels make the path too long for a row at the window's size.
    for (int i = 0; i < 8; ++i)
        folder += QStringLiteral("/Year %1 Travels and Family Gatherings").arg(2010 + i);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Holidays Catalog.lrcat");
    const QString shortPath = dir.filePath(QStringLiteral("Short.lrcat"));
    WriteBytes(path, "SQLite format 3");
    WriteBytes(shortPath, "SQLite format 3");
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    App->RecentFilesAdd(shortPath);
    // Added last, so the long path is first in the own list. The Lightroom list has it first too.
    App->RecentFilesAdd(path);
    SetLightroomRecent({path, shortPath});
    w.LoadRecentItemsUI();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
    // Fixes the size the eliding checks below depend on.
    ASSERT_EQ(w.centralWidget()->size(), QSize(900, 600));

    const struct {
        QLabel *label;
        const char *hint;
    } cases[] = {
        {w.lblWelcomeRecent1, "Click to Open - Ctrl+Click to Remove"},
        {w.lblWelcomeRecentLR1, "Click to Open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        auto *label = qobject_cast<TElidedLabel *>(c.label);
        ASSERT_NE(label, nullptr);
        // Grabbing paints the label, so the shown text is worked out at its real width.
        label->grab();
        // What a click opens: the whole path.
        EXPECT_EQ(label->text(), path);
        // Drawn inside the window, cut in the middle: both ends stay.
        EXPECT_LE(label->mapTo(&w, QPoint(label->width(), 0)).x(), w.width());
        const QString shown = label->ShownText();
        // The elided text fits in the label's contents rect.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
        // The ellipsis character in the shown text shows that the path was cut.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/Holidays Catalog.lrcat"))) << shown.toStdString();
        // The path's first five characters survive, so the cut is in the middle and not at the
        // start.
        EXPECT_TRUE(shown.startsWith(path.left(5))) << shown.toStdString();
        // The tool tip: the whole path as it stands, then the hint.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(label->toolTip()).toPlainText(),
                  path + QLatin1Char('\n') + QString::fromUtf8(c.hint))
            << label->toolTip().toStdString();
    }
    // A path that fits shows whole, with the hint alone as its tool tip.
    for (QLabel *label : {w.lblWelcomeRecent2, w.lblWelcomeRecentLR2}) {
        SCOPED_TRACE(label->objectName().toStdString());
        label->grab();
        // A path that fits is shown whole, with no ellipsis.
        EXPECT_EQ(static_cast<TElidedLabel *>(label)->ShownText(), shortPath);
        EXPECT_TRUE(label->toolTip().startsWith("Click to Open")) << label->toolTip().toStdString();
    }
    SetLightroomRecent({});
}

TEST(RecentLists, SettingsHideTheDropTargetAndTheLists)
{
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // The three settings are set in opposite ways across the two halves, so each widget's
    // visibility is seen to follow its own setting.
    App->Settings()->SetShowDropTarget(false);
    App->Settings()->SetShowTessaroRecent(false);
    App->Settings()->SetShowLightroomRecent(true);
    // LoadRecentItemsUI applies the visibility settings as well as the list contents.
    w.LoadRecentItemsUI();
    EXPECT_TRUE(w.dropOpen->isHidden());
    EXPECT_TRUE(w.layWelcomeRecent->isHidden());
    EXPECT_FALSE(w.layWelcomeLRCatalogs->isHidden());
    App->Settings()->SetShowDropTarget(true);
    App->Settings()->SetShowTessaroRecent(true);
    App->Settings()->SetShowLightroomRecent(false);
    w.LoadRecentItemsUI();
    EXPECT_FALSE(w.dropOpen->isHidden());
    EXPECT_FALSE(w.layWelcomeRecent->isHidden());
    EXPECT_TRUE(w.layWelcomeLRCatalogs->isHidden());
}

TEST(RecentLists, CtrlClickAsksBeforeRemovingAnOwnEntry)
{
    FixtureCatalog a, b, c;
    // Only b is filled, as b is the one opened at the end. a and c only need to exist as paths.
    FillSmallCatalog(b);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    App->RecentFilesAdd(c.Path());
    App->RecentFilesAdd(b.Path());
    App->RecentFilesAdd(a.Path()); // a, b, c
    w.LoadRecentItemsUI();

    // The fake reports Ctrl as held, so the click counts as a Ctrl+Click.
    h.Fakes.Keys.HeldModifiers = Qt::ControlModifier;
    // The first confirmation is answered No, so the list must stay a, b, c.
    h.Fakes.Messages.Answers = {mrNo};
    w.lblWelcomeRecentClick(w.lblWelcomeRecent2);
    ASSERT_EQ(h.Fakes.Messages.Shown.size(), 1);
    EXPECT_EQ(h.Fakes.Messages.Shown[0].Text, "Remove the following from your recent list?\n\n" + b.Path());
    EXPECT_EQ(h.Fakes.Messages.Shown[0].DialogType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(App->RecentFiles(), (QStringList{a.Path(), b.Path(), c.Path()}));

    h.Fakes.Messages.Answers = {mrYes};
    w.lblWelcomeRecentClick(w.lblWelcomeRecent2);
    EXPECT_EQ(App->RecentFiles(), (QStringList{a.Path(), c.Path()}));
    // Removing the middle entry moves c up to row 2, leaving no blank row between entries.
    EXPECT_EQ(RecentLabelTexts(w, true), (QStringList{a.Path(), c.Path(), "", "", ""})) << "the gap closes";
    // 74 is the two-row height from the heights test.
    EXPECT_EQ(w.layWelcomeRecent->height(), 74);
    EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());

    // Ctrl+click on a Lightroom entry opens it like a plain click.
    SetLightroomRecent({b.Path()});
    w.LoadRecentItemsUI();
    // Ctrl is still held by the fake. On a Lightroom row the click opens the catalog instead of
    // asking to remove it.
    w.lblWelcomeRecentClick(w.lblWelcomeRecentLR1);
    WaitForRefresh(w);
    EXPECT_TRUE(w.LrDatabase()->CatalogLoaded()) << w.lblWelcomeRecentLR1->text().toStdString() << " / " << b.Path().toStdString() << " / " << h.Errors().join(";").toStdString();
    EXPECT_EQ(w.LrDatabase()->CatalogFileName(), b.Path());
    // A catalog opened from Lightroom's list goes to the top of the own recent list.
    EXPECT_EQ(App->RecentFiles().first(), b.Path());
    SetLightroomRecent({});
}

TEST(RecentLists, APlainClickOpensAndMovesTheEntryToTheTop)
{
    FixtureCatalog a, b, c;
    // Only c is filled, since row 3 (c) is the one clicked and opened.
    FillSmallCatalog(c);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    App->RecentFilesAdd(c.Path());
    App->RecentFilesAdd(b.Path());
    App->RecentFilesAdd(a.Path());
    w.LoadRecentItemsUI();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A real mouse click at (4, 4) in row 3, which holds c after adding c, b, a.
    QTest::mouseClick(w.lblWelcomeRecent3, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    WaitForRefresh(w);
    EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
    // Opening moves c to the top. The other two keep their order after it.
    EXPECT_EQ(App->RecentFiles(), (QStringList{c.Path(), a.Path(), b.Path()}));
    QMenu *reopen = w.findChild<QMenu *>("miRecentMenu");
    ASSERT_NE(reopen, nullptr);
    ASSERT_FALSE(reopen->actions().isEmpty());
    // The Reopen menu is rebuilt from the new list, and its first action carries c's path as data.
    EXPECT_EQ(reopen->actions().first()->data().toString(), c.Path());
}

TEST(RecentLists, ContextMenuRemovesHalfASecondLaterAndCloseCancelsIt)
{
    FixtureCatalog a, b;
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    App->RecentFilesAdd(b.Path());
    App->RecentFilesAdd(a.Path());
    w.LoadRecentItemsUI();

    // Emitting the signal stands in for a right-click on row 1, which holds a.
    emit w.lblWelcomeRecent1->customContextMenuRequested(QPoint(2, 2));
    w.miRecentTSRRemove->trigger();
    // The popup is hidden by hand, since triggering its action here does not close it.
    w.pumRecentTSR->hide();
    EXPECT_EQ(App->RecentFiles().size(), 2) << "nothing removed before the delay";
    EXPECT_TRUE(h.Fakes.Messages.Shown.isEmpty()) << "no confirmation";
    // The removal happens later, without a confirmation box. The wait allows up to 5 s for it.
    EXPECT_TRUE(QTest::qWaitFor([] { return App->RecentFiles().size() == 1; }, 5000));
    EXPECT_EQ(App->RecentFiles(), QStringList{b.Path()});
    EXPECT_EQ(w.lblWelcomeRecent1->text(), b.Path());

    // A removal still waiting when the window closes does not run.
    emit w.lblWelcomeRecent1->customContextMenuRequested(QPoint(2, 2));
    w.miRecentTSRRemove->trigger();
    w.pumRecentTSR->hide();
    // Closes and frees the window while a second removal is still pending.
    h.CloseWindow();
    EXPECT_EQ(App, nullptr);
    // Waits longer than the half-second delay, so a pending removal would have fired by now, with
    // App already gone.
    QTest::qWait(700);
}

TEST(RecentLists, ContextMenuOpensTheCatalogAndItsFolder)
{
    FixtureCatalog a;
    FillSmallCatalog(a);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    SetLightroomRecent({a.Path()});
    w.LoadRecentItemsUI();

    emit w.lblWelcomeRecentLR1->customContextMenuRequested(QPoint(2, 2));
    w.miRecentLROpenFolder->trigger();
    w.pumRecentLR->hide();
    ASSERT_EQ(h.Fakes.Opener.Opened.size(), 1) << w.lblWelcomeRecentLR1->text().toStdString();
    // The folder is opened as a URL that ends in a slash.
    EXPECT_EQ(h.Fakes.Opener.Opened[0], QUrl::fromLocalFile(a.Folder() + "/"));

    emit w.lblWelcomeRecentLR1->customContextMenuRequested(QPoint(2, 2));
    w.miRecentLROpen->trigger();
    w.pumRecentLR->hide();
    WaitForRefresh(w);
    EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
    EXPECT_EQ(w.LrDatabase()->CatalogFileName(), a.Path());
    SetLightroomRecent({});
}

TEST(BrowseOpenCatalog, StartsInTheLastFolderOrTheDocumentsFolder)
{
    FixtureCatalog a;
    FillSmallCatalog(a);
    {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        // A last-browse folder that does not exist makes the dialog start in the documents folder
        // instead.
        App->Settings()->SetFolderLastBrowseOpen(QStringLiteral("/no/such/folder/"));
        // No answers means the fake dialog acts as cancelled.
        h.Fakes.Files.OpenAnswers = {};
        w.BrowseOpenCatalog();
        ASSERT_EQ(h.Fakes.Files.Requests.size(), 1);
        EXPECT_EQ(h.Fakes.Files.Requests[0].Folder, App->DocumentsFolderPath());
        // The request asks for the .lrcat suffix and a matching filter.
        EXPECT_EQ(h.Fakes.Files.Requests[0].DefaultSuffix, "lrcat");
        EXPECT_EQ(h.Fakes.Files.Requests[0].Filter, "Tessaro files (*.lrcat)");
        EXPECT_EQ(App->Settings()->FolderLastBrowseOpen(), "/no/such/folder/") << "cancel changes nothing";
        EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());

        h.Fakes.Files.OpenAnswers = {a.Path()};
        w.BrowseOpenCatalog();
        WaitForRefresh(w);
        // The second request still starts in the documents folder, because the folder saved by the
        // first browse was still the missing one. The new folder is stored only once a file is
        // chosen.
        EXPECT_EQ(h.Fakes.Files.Requests[1].Folder, App->DocumentsFolderPath()) << "kept for the run";
        // The stored folder is the chosen file's folder, with a trailing slash.
        EXPECT_EQ(App->Settings()->FolderLastBrowseOpen(), a.Folder() + "/");
        EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
    }
    {
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        App->Settings()->SetFolderLastBrowseOpen(a.Folder() + "/");
        w.BrowseOpenCatalog();
        ASSERT_EQ(h.Fakes.Files.Requests.size(), 1);
        // Compared as QDir, so a trailing slash on either side does not matter.
        EXPECT_EQ(QDir(h.Fakes.Files.Requests[0].Folder), QDir(a.Folder()));
    }
}

namespace {

// What the statistics tabs show: every named label's text, every chart's
// points, the gear lists.
QStringList ShownStatistics(TfrmTSRMain &AWindow)
{
    // Labels with no object name are skipped, so only named labels are compared.
    QStringList shown;
    for (QLabel *label : AWindow.tbcMain->findChildren<QLabel *>())
        if (!label->objectName().isEmpty())
            shown << label->objectName() + "=" + label->text();
    for (TChart *chart : AWindow.ChartManager()->TeeCharts())
        for (int i = 0; i < chart->SliceCount(); ++i)
            shown << chart->objectName() + ":" + chart->SliceLabel(i);
    for (TTMSFMXChart *chart : AWindow.ChartManager()->TMSCharts())
        for (int i = 0; i < chart->PointCount(); ++i)
            shown << chart->objectName() + ":" + chart->PointXText(i);
    for (QListWidget *list : {AWindow.lstCameras, AWindow.lstLenses})
        for (int i = 0; i < list->count(); ++i)
            shown << list->objectName() + ":" + list->item(i)->text();
    // Sorted, so the order findChildren and the charts return does not change the comparison.
    shown.sort();
    return shown;
}

} // namespace

TEST(OpenCatalogFile, AFailedOpenLeavesTheViewEmptyNotStale)
{
    FixtureCatalog good;
    FillSmallCatalog(good);
    FixtureCatalog notACatalog;
    // The file sits next to the fixture's path, so its folder already exists. The 38 bytes are the
    // text itself, with no database header.
    WriteBytes(notACatalog.Path() + ".damaged.lrcat", QByteArray("This is not an SQLite database at all.", 38));
    const struct {
        const char *label;
        QString path;
    } cases[] = {
        {"damaged", notACatalog.Path() + ".damaged.lrcat"},
        {"gone", good.Path() + ".gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        // Snapshot of the statistics and the summary before any catalog is opened, used below as
        // the empty state.
        const QStringList noCatalog = ShownStatistics(w);
        const QString noCatalogSummary = w.lblFiltered->text();
        w.OpenCatalogFile(good.Path());
        WaitForRefresh(w);
        ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
        ASSERT_NE(ShownStatistics(w), noCatalog);
        // The log memo shows camera names once a catalog is loaded. It must lose them after the
        // failed open.
        ASSERT_TRUE(w.memoLog->toPlainText().contains("Camera A"));

        // No wait follows: the checks hold as soon as OpenCatalogFile returns from the failure.
        w.OpenCatalogFile(c.path);
        EXPECT_EQ(h.Errors().size(), 1);
        EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
        EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView) << "back to where a catalog is chosen";
        EXPECT_EQ(ShownStatistics(w), noCatalog);
        EXPECT_TRUE(w.glpOverview->isHidden());
        EXPECT_FALSE(w.memoLog->toPlainText().contains("Camera A"));
        EXPECT_EQ(w.lblFiltered->text(), noCatalogSummary);
        EXPECT_EQ(w.windowTitle(), App->AppNameShort());
        EXPECT_FALSE(MenuItem(w, "miClose")->isEnabled());
        EXPECT_FALSE(MenuItem(w, "miSaveReport")->isEnabled());

        // A chart exported now holds nothing of the closed catalog.
        QTemporaryDir dir;
        h.Fakes.Files.SaveAnswers = {dir.filePath("cameras.csv")};
        // Exports the camera chart through the menu command, with the fake save dialog answering
        // the path above.
        w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartCSV, "chtCameraUsage");
        QFile csv(dir.filePath("cameras.csv"));
        // If the export wrote a file, it must hold only the header row. If no file was written,
        // nothing is checked.
        if (csv.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(csv.readAll(), "\"Camera\",\"Count\"\n");
        }
    }
}

namespace {

// A click at |AAt| in the window as the window system hands it over, queued
// behind whatever came before it until the event loop takes it.
void QueueClick(QWidget *AWindow, QPoint AAt, Qt::MouseButton AButton)
{
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    // The event carries both window and global positions, so the global point is worked out from
    // the local one.
    const QPoint global = AWindow->mapToGlobal(AAt);
    // Press and release are queued, not delivered. They wait behind any earlier window-system
    // event, such as a queued close, until the loop takes them. The release reports no buttons
    // held, with AButton as the button released.
    QWindowSystemInterface::handleMouseEvent<Delivery>(AWindow->windowHandle(), AAt, global, AButton, AButton,
                                                      QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Delivery>(AWindow->windowHandle(), AAt, global, Qt::NoButton, AButton,
                                                      QEvent::MouseButtonRelease);
}

QPoint CentreIn(TfrmTSRMain &AWindow, QWidget *AWidget, QRect AArea = QRect())
{
    // An invalid AArea, which is the default, means the whole widget. For the menu bar, the area
    // is one action's rect in the bar's own coordinates before mapping.
    return AWidget->mapTo(&AWindow, (AArea.isValid() ? AArea : AWidget->rect()).center());
}

// The program's loop as its entry runs it; 3 when the loop had to be ended
// from outside, with a popup still up closed first.
int RunProgramLoop(TfrmTSRMain &AWindow)
{
    // No measure of time: it only ends a loop that would never end.
    QTimer failsafe;
    // If the loop has not ended after 30 s, any popup still up is closed and the loop is ended
    // with status 3. The test's status check then fails instead of hanging.
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::exit(3);
    });
    failsafe.start(30000);
    // Returns whatever RunUntilClosed returns. The tests expect 0 from a normal close.
    return AWindow.RunUntilClosed();
}

} // namespace

// The window manager's close request and input sent right after it both wait
// in the queue when the program's loop takes them: the loop ends with the
// close, no menu opens for the window that has gone, and the program's files
// are written once.
TEST(MainWindowClose, TheProgramEndsWhateverInputWasQueuedBehindTheClose)
{
    // The catalog is filled so the chart case has data to click on.
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    const struct {
        const char *label;
        bool catalogOpen;
        std::function<QPoint(TfrmTSRMain &)> at;
        Qt::MouseButton button;
    } cases[] = {
        {"right-click on a chart", true, [](TfrmTSRMain &w) { return CentreIn(w, w.chtCameraSummary); },
         Qt::RightButton},
        {"right-click on a recent catalog", false, [](TfrmTSRMain &w) { return CentreIn(w, w.lblWelcomeRecent1); },
         Qt::RightButton},
        {"click on the File menu", true,
         [](TfrmTSRMain &w) {
             return CentreIn(w, w.menuBar(), w.menuBar()->actionGeometry(MenuItem(w, "mnuFile")));
         },
         Qt::LeftButton},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        // A recent entry makes lblWelcomeRecent1 a real row for the right-click case.
        App->RecentFilesAdd(catalog.Path());
        w.LoadRecentItemsUI();
        // The welcome-view case leaves the catalog closed, so the recent row is the one on screen.
        if (c.catalogOpen) {
            w.OpenCatalogFile(catalog.Path());
            WaitForRefresh(w);
            ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
        }
        ASSERT_TRUE(h.ShowWithoutAnimations());
        QStringList shown;
        // Records every menu that is about to show. A menu or context menu opened by the queued
        // click would appear here.
        for (QMenu *menu : w.findChildren<QMenu *>())
            QObject::connect(menu, &QMenu::aboutToShow, [&shown, menu] { shown << menu->objectName(); });

        // The close is queued before the click, so the loop takes it first.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w.windowHandle());
        QueueClick(&w, c.at(w), c.button);
        EXPECT_EQ(RunProgramLoop(w), 0) << "the event loop went on after the close";
        EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
        EXPECT_TRUE(w.ShuttingDown());
        EXPECT_FALSE(w.isVisible());
        // The settings are stored exactly once, even though input follows the close.
        EXPECT_EQ(h.LogLines().count("StoreUISettings|Start||"), 1);
        EXPECT_TRUE(QFile::exists(App->Settings()->SettingsFileName()));
    }
}

// Not only the last window's close ends the program: its main window's does.
TEST(MainWindowClose, TheProgramEndsWithItsMainWindowThoughAnotherWindowIsUp)
{
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    ASSERT_TRUE(h.ShowWithoutAnimations());
    // A second top-level window stays visible throughout, so closing the main window is not the
    // last window's close.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w.windowHandle());
    // The loop must still end with status 0 from the main window's close, not from the failsafe.
    EXPECT_EQ(RunProgramLoop(w), 0) << "the event loop went on after the close";
    EXPECT_TRUE(w.ShuttingDown());
}

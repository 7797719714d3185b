// The statements of a refresh run at once, each on a connection of its own:
// the lists equal those of the statements run one after another, a newer
// refresh or a close drops an older one's rows, and nothing runs on after a close.
// While a refresh runs, the commands that read the lists wait for it and the
// view says that its figures are being replaced; another program's write lock
// is told in the user's words and a close ends the wait.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.DropTarget.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TSR.Types.h"
#include "WriteLockHolder.h"
#include "ZEB.ColorUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A sample catalog made by the project's generator.
QString GenerateCatalog(const QTemporaryDir &ADir, int APhotos, int ASeed)
{
    // The file name carries the photo count and the seed, so the suite's two catalogs never share
    // a file: 1500 photos with seed 1 gives sample-1500-1.lrcat in the temporary folder.
    const QString path = ADir.filePath(QStringLiteral("sample-%1-%2.lrcat").arg(APhotos).arg(ASeed));
    QProcess process;
    // The generator is looked for one folder above the test binary's, under tools; it is given the
    // photo count, the seed and the output path.
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("../tools/make_sample_catalog"),
                  {"--photos", QString::number(APhotos), "--seed", QString::number(ASeed), path});
    // Allows up to 600000 ms for a large catalog; a timeout only fails the expectation, and the
    // path is returned all the same.
    EXPECT_TRUE(process.waitForFinished(600000));
    // The generator's standard error is shown only when its exit code is not zero.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return path;
}

// Writes one line per item with its fields joined by '|', so two dumps compare field by field; the
// last field is "*" only for the item whose address equals AMostPopular, and a null AMostPopular
// marks none.
QString DumpList(const char *AName, const TLrListItemList &AList, const TLrListItem *AMostPopular)
{
    // Each list starts with its name, so a difference shows which list it lies in.
    QString text = QString::fromLatin1(AName) + QLatin1Char('\n');
    for (const auto &item : AList)
        text += QStringLiteral("%1|%2|%3|%4|%5|%6\n")
                    .arg(item->DisplayName())
                    .arg(item->DBCount())
                    .arg(item->ID())
                    .arg(item->IntValue())
                    .arg(item->DblValue(), 0, 'g', 17)
                    .arg(item.get() == AMostPopular ? "*" : "");
    return text;
}

// Every list a refresh fills, as text.
QString Dump(const TLrDatabase &ADb)
{
    // The total and the lists come in a fixed order; the master lists, volumes and ratings are
    // dumped with a null most-popular pointer, so none of their lines is marked.
    return QStringLiteral("total %1\n").arg(ADb.FileFormatTotal) +
           DumpList("masterCameras", ADb.MasterCameraList, nullptr) +
           DumpList("masterLenses", ADb.MasterLensList, nullptr) +
           DumpList("cameras", ADb.CameraList, ADb.CameraMostPopular) +
           DumpList("iso", ADb.ISOList, ADb.ISOMostPopular) + DumpList("lenses", ADb.LensList, ADb.LensMostPopular) +
           DumpList("apertures", ADb.ApertureList, ADb.ApertureMostPopular) +
           DumpList("focal", ADb.FocalLengthList, ADb.FocalLengthMostPopular) +
           DumpList("formats", ADb.FileFormatList, ADb.FileFormatMostPopular) +
           DumpList("volumes", ADb.VolumeList, nullptr) + DumpList("ratings", ADb.RatingList, nullptr);
}

// Builds the filter that a refresh reads.
TLrQueryParams Params(TTSRQueryFilterTime AKind, int AValue = 0, QDate AStart = {}, QDate AEnd = {})
{
    TLrQueryParams params;
    // Both ends are taken at midnight; an invalid AEnd falls back to AStart, so a SpecifiedDate
    // case passes its one day only once.
    params.SetAll(AKind, AValue, QDateTime(AStart, QTime(0, 0)), QDateTime(AEnd.isValid() ? AEnd : AStart, QTime(0, 0)));
    return params;
}

// Narrows the master lists: only every other camera, or only the first lens.
void SelectGear(TLrDatabase &ADb, int AGear)
{
    // Gear 1 keeps the cameras at even indexes only: of five cameras, 0, 2 and 4 stay selected.
    // Gear 0 and gear 2 select every camera.
    for (size_t i = 0; i < ADb.MasterCameraList.size(); ++i)
        ADb.MasterCameraList[i]->SetSelected(AGear != 1 || i % 2 == 0);
    // Gear 2 keeps only the lens at index 0; every other gear selects every lens.
    for (size_t i = 0; i < ADb.MasterLensList.size(); ++i)
        ADb.MasterLensList[i]->SetSelected(AGear != 2 || i == 0);
}

// The lists of one refresh, its statements run at once or one after another.
QString Refreshed(const QString &APath, const TLrQueryParams &AParams, int AGear, bool AAtOnce)
{
    // A new database object for each call, so nothing a former refresh left behind reaches this
    // one.
    TLrDatabase db;
    // The mode is chosen before the open, since the open's statements run as well.
    db.SetRunAtOnce(AAtOnce);
    // EXPECT rather than ASSERT, because the function must return a value; a failed open still
    // shows its error text.
    EXPECT_EQ(db.OpenCatalog(APath), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    // The selection comes after the open, which fills the master lists it narrows.
    SelectGear(db, AGear);
    db.SetQueryParams(AParams);
    // The call blocks until every list is filled.
    db.GetPrimaryLists();
    return Dump(db);
}

// Pumps the event loop for the whole time instead of sleeping, so that a queued hand-over would be
// delivered; the tests use it to show that none arrives.
void ProcessEventsFor(int AMilliseconds)
{
    QDeadlineTimer deadline(AMilliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class StatementPoolTest : public ::testing::Test
{
protected:
    // The catalogs are generated once for the suite and shared by all of its tests, since
    // generating them takes time.
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<QTemporaryDir>();
        // Two catalogs of different size and seed, so an equality on one alone does not pass the
        // test.
        Small = GenerateCatalog(*Dir, 1500, 1);
        Other = GenerateCatalog(*Dir, 2500, 7);
    }
    // Dropping the temporary folder removes both generated catalogs with it.
    static void TearDownTestSuite() { Dir.reset(); }

    static std::unique_ptr<QTemporaryDir> Dir;
    static QString Small;
    static QString Other;
};

// Photos of one camera in 2019 and of another in 2020.
void FillTwoYears(FixtureCatalog &ACatalog)
{
    // AddCamera returns the id that the photo batches use to name their camera.
    const int old = ACatalog.AddCamera(QStringLiteral("Camera Of 2019"));
    const int fresh = ACatalog.AddCamera(QStringLiteral("Camera Of 2020"));
    // Three photos of 2019 and five of 2020, eight in all: a 2019 filter leaves one camera, and an
    // unfiltered read counts 8.
    AddPhotos(ACatalog, PhotoBatch().Count(3).Camera(old).Captured(QStringLiteral("2019-05-01T10:00:00")));
    AddPhotos(ACatalog, PhotoBatch().Count(5).Camera(fresh).Captured(QStringLiteral("2020-05-01T10:00:00")));
}

// Narrows the window's filter to 2019, as the filter bar does.
void FilterTo2019(TfrmTSRMain &AWindow)
{
    // Index 2 of the span combo is Between Dates, as the later checks of FilterKind show; each of
    // the three changes here may start a refresh of its own.
    AWindow.cboQueryTimeSpan->setCurrentIndex(2);
    AWindow.calPickerStart->setDate(QDate(2019, 1, 1));
    AWindow.calPickerEnd->setDate(QDate(2019, 12, 31));
}

// A file that cannot be opened gives an empty string, so the contains checks fail instead of the
// test stopping.
QString ReadText(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The static members of the fixture, filled in SetUpTestSuite.
std::unique_ptr<QTemporaryDir> StatementPoolTest::Dir;
QString StatementPoolTest::Small;
QString StatementPoolTest::Other;

} // namespace

// Each case runs on both catalogs, at once and one after another, and the two dumps must be equal
// text.
TEST_F(StatementPoolTest, ListsEqualThoseOfTheStatementsOneAfterAnother)
{
    const struct {
        const char *name;
        TLrQueryParams params;
        int gear; // 0 all, 1 every other camera, 2 the first lens
    } cases[] = {
        {"no filter", Params(TTSRQueryFilterTime::None), 0},
        {"past 3 years", Params(TTSRQueryFilterTime::Years, 3), 0},
        {"past 14 months", Params(TTSRQueryFilterTime::Months, 14), 0},
        {"past 900 days", Params(TTSRQueryFilterTime::Days, 900), 0},
        {"one year", Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(2020, 1, 1), QDate(2020, 12, 31)), 0},
        {"one day", Params(TTSRQueryFilterTime::SpecifiedDate, 0, QDate(2019, 7, 14)), 0},
        {"every other camera", Params(TTSRQueryFilterTime::None), 1},
        {"one lens in a year", Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(2018, 1, 1), QDate(2018, 12, 31)), 2},
        {"nothing matches", Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(1990, 1, 1), QDate(1990, 12, 31)), 0},
    };
    // The small catalog first, then the larger one with another seed.
    for (const QString &path : {Small, Other}) {
        for (const auto &c : cases) {
            // The trace names the case and the catalog, so that a failure can be traced back to
            // both.
            SCOPED_TRACE(std::string(c.name) + " on " + path.toStdString());
            const QString atOnce = Refreshed(path, c.params, c.gear, true);
            EXPECT_EQ(atOnce, Refreshed(path, c.params, c.gear, false));
            // Only item lines contain '|', so even the 1990 case, where no photo matches, must
            // still show master-list items.
            EXPECT_TRUE(atOnce.contains(QLatin1Char('|'))) << "the master lists are never empty";
        }
    }
}

// Starts several refreshes on one object without pumping events between them; only the last
// start's callback may run, once.
TEST_F(StatementPoolTest, ANewerRefreshDropsTheRowsOfTheOlder)
{
    // Each start narrows differently; only the last one hands over.
    const TLrQueryParams spans[] = {
        Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(2019, 1, 1), QDate(2019, 12, 31)),
        Params(TTSRQueryFilterTime::None),
        Params(TTSRQueryFilterTime::Years, 2),
    };
    const struct {
        const char *name;
        int starts;
        // The first batch ends before the second start, its hand-over still queued.
        bool firstEndsBeforeTheNext;
    } cases[] = {
        {"two starts", 2, false},
        {"three starts, the middle one never runs", 3, false},
        {"a late hand-over of an ended batch", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLrDatabase db;
        ASSERT_EQ(db.OpenCatalog(Other), TTSRDatabaseOpenResult::OpenSuccess);
        // One counter per start, so a stray hand-over shows which start it came from.
        std::vector<int> done(static_cast<size_t>(c.starts), 0);
        for (int i = 0; i < c.starts; ++i) {
            db.SetQueryParams(spans[i]);
            // Each callback captures its own index by value and takes the lists as the window
            // would.
            db.StartPrimaryLists([&, i] {
                ++done[static_cast<size_t>(i)];
                db.TakePrimaryLists();
            });
            // Waits by sleeping, not by pumping events, so the first batch ends while its
            // hand-over stays queued and is delivered only after the later starts.
            if (i == 0 && c.firstEndsBeforeTheNext) {
                const QDeadlineTimer deadline(60000);
                while (db.PrimaryListsRunning() && !deadline.hasExpired())
                    QThread::msleep(1);
            }
        }
        // Index of the last start, the only one whose hand-over may arrive.
        const size_t last = static_cast<size_t>(c.starts - 1);
        // qWaitFor pumps events while it waits, which delivers the hand-over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done[last] > 0; }, 60000));
        // A little longer, so that a second or late hand-over would still be counted.
        ProcessEventsFor(50);
        EXPECT_EQ(done[last], 1);
        for (size_t i = 0; i < last; ++i)
            EXPECT_EQ(done[i], 0) << "start " << i;
        // The taken lists equal a one-after-another refresh of the last span.
        EXPECT_EQ(Dump(db), Refreshed(Other, spans[last], 0, false));
    }
}

// The open runs in the background and calls back with its result; a close during it must keep that
// call from coming.
TEST_F(StatementPoolTest, AnOpenWithoutWaitingHandsOverOnceUnlessClosedFirst)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed during the open" : "open");
        TLrDatabase db;
        int done = 0;
        TTSRDatabaseOpenResult result = TTSRDatabaseOpenResult::UnknownError;
        db.StartOpenCatalog(Other, [&](TTSRDatabaseOpenResult AResult) {
            ++done;
            result = AResult;
        });
        // The open is still running when the call returns, and the catalog counts as loaded only
        // after its master lists arrive.
        EXPECT_TRUE(db.OpenRunning());
        EXPECT_FALSE(db.CatalogLoaded()) << "loaded once the master lists are there";
        if (close) {
            // Closing ends the open at once, so it is no longer running on return.
            db.CloseCatalog();
            EXPECT_FALSE(db.OpenRunning());
            // Events are pumped for 200 ms, so a queued call would have come in by now.
            ProcessEventsFor(200);
            EXPECT_EQ(done, 0);
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 60000));
        EXPECT_EQ(result, TTSRDatabaseOpenResult::OpenSuccess);
        EXPECT_TRUE(db.CatalogLoaded());
        // The open's rows are the first refresh's.
        db.GetPrimaryLists();
        EXPECT_EQ(Dump(db), Refreshed(Other, Params(TTSRQueryFilterTime::None), 0, false));
    }
    // A refusal of the checks answers before the call returns.
    TLrDatabase db;
    int done = 0;
    // The missing file is caught by the checks before any statement runs.
    db.StartOpenCatalog(Dir->filePath("missing.lrcat"), [&](TTSRDatabaseOpenResult AResult) {
        ++done;
        EXPECT_EQ(AResult, TTSRDatabaseOpenResult::FileNotFound);
    });
    // The callback has already run once by the time the call returns, without any event being
    // pumped.
    EXPECT_EQ(done, 1);
}

TEST_F(StatementPoolTest, CloseOrDestroyDuringARefreshHandsNothingOver)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        // Held by a unique pointer, so the object can be destroyed while its refresh runs.
        auto db = std::make_unique<TLrDatabase>();
        ASSERT_EQ(db->OpenCatalog(Other), TTSRDatabaseOpenResult::OpenSuccess);
        // After an open the worker connections exist, so the later count of zero shows that the
        // close dropped them.
        EXPECT_GT(db->WorkerConnectionCount(), 0) << "the open's statements ran on the worker connections";
        int done = 0;
        db->StartPrimaryLists([&] { ++done; });
        if (destroy) {
            db.reset();
        } else {
            db->CloseCatalog();
            EXPECT_FALSE(db->PrimaryListsRunning());
            EXPECT_EQ(db->WorkerConnectionCount(), 0);
        }
        // Any queued hand-over would have come in during these 200 ms.
        ProcessEventsFor(200);
        EXPECT_EQ(done, 0);
    }
}

TEST_F(StatementPoolTest, TheWindowEndsWithTheListsOfTheLastFilter)
{
    // The harness owns the window and collects its error messages.
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The open returns at once, leaving the window busy with it.
    w.OpenCatalogFile(Other);
    EXPECT_TRUE(w.Busy());
    EXPECT_FALSE(w.btnFilterGear->isEnabled()) << "the gear lists wait for the refresh";
    // Changes while the refresh runs: taken when it ends; the last one counts.
    w.cboQueryTimeSpan->setCurrentIndex(2);
    w.calPickerStart->setDate(QDate(2019, 1, 1));
    w.calPickerEnd->setDate(QDate(2019, 12, 31));
    // The changes made during the open are taken when it ends; WaitForRefresh waits until the last
    // refresh has handed over.
    WaitForRefresh(w);
    EXPECT_TRUE(w.btnFilterGear->isEnabled());
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
    // A blocking refresh on its own object with the window's final filter gives the lists the
    // window must show.
    TLrDatabase fresh;
    ASSERT_EQ(fresh.OpenCatalog(Other), TTSRDatabaseOpenResult::OpenSuccess);
    fresh.SetQueryParams(w.LrDatabase()->QueryParams());
    fresh.GetPrimaryLists();
    EXPECT_EQ(w.LrDatabase()->QueryParams().FilterKind(), TTSRQueryFilterTime::BetweenDates);
    EXPECT_EQ(Dump(*w.LrDatabase()), Dump(fresh));
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
}

TEST_F(StatementPoolTest, ClosingTheWindowOrCatalogDuringARefreshEndsCleanly)
{
    // The catalog case closes it through the menu command; the window case frees the window in the
    // middle of the open.
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "catalog");
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(Other);
        ASSERT_TRUE(w.Busy());
        if (window) {
            // Freed at once: the statements stop and never hand over.
            h.CloseWindow();
            ProcessEventsFor(200);
            continue;
        }
        WaitForRefresh(w);
        EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
        EXPECT_EQ(w.LrDatabase()->CatalogFileName(), Other);
        // The command is given with no sender, as a plain call.
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        ProcessEventsFor(200);
        EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
        // The close dropped every worker connection.
        EXPECT_EQ(w.LrDatabase()->WorkerConnectionCount(), 0);
        EXPECT_TRUE(h.Errors().isEmpty());
    }
}

// Another program holds a write lock while a narrowed refresh runs, whether started or waited for;
// both ways must fail with the user's message.
TEST(RefreshUnderAWriteLock, TheStatementsFailInTheUsersWords)
{
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "started" : "waited for");
        TLrDatabase db;
        ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
        // A short busy timeout, so the statements give up soon instead of waiting out the lock.
        db.SetBusyTimeout(20);
        // A narrowed refresh: the open's rows do not serve it.
        db.SetQueryParams(Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(2019, 1, 1), QDate(2020, 12, 31)));
        // The holder takes the catalog's write lock from outside the database object.
        TWriteLockHolder lock(catalog.Path());
        ASSERT_TRUE(lock.Locked());
        try {
            if (atOnce) {
                bool done = false;
                db.StartPrimaryLists([&] { done = true; });
                ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
                // The refresh's failure comes out of the taking of its lists, as an ELiteError.
                db.TakePrimaryLists();
            } else {
                db.GetPrimaryLists();
            }
            // Reached only when neither call threw.
            ADD_FAILURE() << "the lock went unnoticed";
        } catch (const ELiteError &e) {
            EXPECT_EQ(e.Message(), TLrDatabase::WritingError());
            // The low byte of an SQLite extended result code is its primary code, so any kind of
            // busy result matches.
            EXPECT_EQ(e.Code() & 0xFF, SQLITE_BUSY);
        }
        lock.Release();
        // With the lock gone, the same object reads all eight photos of FillTwoYears.
        db.GetPrimaryLists();
        EXPECT_EQ(db.FileFormatTotal, 8) << "read once the lock is gone";
    }
}

TEST(RefreshUnderAWriteLock, ACloseEndsTheWaitAtOnce)
{
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    // Each way of ending a held refresh, either through the window or on a database object of the
    // test's own.
    const struct {
        const char *name;
        bool window;
        bool destroy;
    } cases[] = {
        {"catalog closed", false, false},
        {"database object destroyed", false, true},
        {"window closed by the user", true, false},
        {"window destroyed", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WindowHarness> h;
        std::unique_ptr<TLrDatabase> db;
        // Points at the window's database or at the test's own, so the later steps treat both
        // alike.
        TLrDatabase *database = nullptr;
        // Set before the connections open, so that it holds whenever they take it.
        if (c.window) {
            h = std::make_unique<WindowHarness>();
            database = h->Window().LrDatabase();
            // With kWaitForever the statements wait for as long as the lock is held, so only a
            // close can end the wait.
            database->SetBusyTimeout(kWaitForever);
            h->Window().OpenCatalogFile(catalog.Path());
            WaitForRefresh(h->Window());
        } else {
            db = std::make_unique<TLrDatabase>();
            database = db.get();
            database->SetBusyTimeout(kWaitForever);
            ASSERT_EQ(db->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
        }
        ASSERT_TRUE(database->CatalogLoaded());
        // The lock is taken only after the open, so the open itself is never held.
        TWriteLockHolder lock(catalog.Path());
        ASSERT_TRUE(lock.Locked());
        int handedOver = 0;
        if (c.window) {
            // The window starts the refresh itself when the filter changes.
            FilterTo2019(h->Window());
            ASSERT_TRUE(h->Window().Busy());
        } else {
            database->SetQueryParams(Params(TTSRQueryFilterTime::BetweenDates, 0, QDate(2019, 1, 1), QDate(2019, 12, 31)));
            database->StartPrimaryLists([&] { ++handedOver; });
        }
        // Let the statements reach the lock and wait there.
        ProcessEventsFor(200);
        ASSERT_TRUE(database->PrimaryListsRunning()) << "the lock holds the refresh";
        // The lock is released only after the close returned: a close that
        // waited for the lock would never return by itself.
        if (c.window && c.destroy) {
            // Frees the window and its database while the statements still wait.
            h->CloseWindow();
        } else if (c.window) {
            h->Window().close();
            // ShuttingDown must be true straight after close returns, before the refresh has
            // ended.
            EXPECT_TRUE(h->Window().ShuttingDown()) << "the window shut down at once, not after the refresh";
        } else if (c.destroy) {
            db.reset();
        } else {
            database->CloseCatalog();
            EXPECT_FALSE(database->PrimaryListsRunning());
            EXPECT_EQ(database->WorkerConnectionCount(), 0);
        }
        lock.Release();
        // ReleasedUnasked must be false after the explicit release; if it is not, the close waited
        // for the lock.
        EXPECT_FALSE(lock.ReleasedUnasked()) << "the close waited for the lock";
        ProcessEventsFor(100);
        EXPECT_EQ(handedOver, 0);
        // Only the window cases have a harness whose errors can be checked.
        if (h) {
            EXPECT_TRUE(h->Errors().isEmpty()) << h->Errors().join("; ").toStdString();
        }
    }
}

TEST(RefreshUnderAWriteLock, EachStatementTriesTheCatalogOnceWhateverTheSpan)
{
    // The statements of a refresh that reads a span share one count of it;
    // when another program's lock fails that count, every statement that
    // waits on it fails with it, instead of counting again and waiting for
    // the lock in turn. A value committed meanwhile does not try again.
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    // The number of statements of a refresh, each trying the catalog once when the span is not
    // counted first.
    const int statements = 8;
    const struct {
        const char *name;
        int kind; // index of the span kind
        int unit; // index of the unit of a "Last N" span
        bool counted; // the span is counted before the statements run
    } kinds[] = {
        {"Show All Dates", 0, 0, false}, {"Past Years", 1, 0, true},    {"Past Months", 1, 1, true},
        {"Past Days", 1, 2, true},       {"Between Dates", 2, 0, true}, {"Specified Date", 3, 0, true},
    };
    for (const auto &k : kinds) {
        for (const bool committed : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (committed ? ", a value committed meanwhile" : ""));
            WindowHarness h;
            TfrmTSRMain &w = h.Window();
            w.OpenCatalogFile(catalog.Path());
            WaitForRefresh(w);
            w.LrDatabase()->SetBusyTimeout(20);
            // Every field but the span kind is set first, each in a refresh of its own.
            w.cboQueryTimeSpan->setCurrentIndex(k.kind == 0 ? 1 : 0);
            WaitForRefresh(w);
            w.cboFilterTimeSpanType->setCurrentIndex(k.unit);
            WaitForRefresh(w);
            w.calPickerStart->setDate(QDate(2019, 1, 1));
            WaitForRefresh(w);
            w.calPickerEnd->setDate(QDate(2019, 12, 31));
            WaitForRefresh(w);
            ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

            TWriteLockHolder lock(catalog.Path());
            ASSERT_TRUE(lock.Locked());
            // The count is shared by all connections, so only its difference across this refresh
            // is compared.
            const quint64 before = TLiteConnection::LockWaitCount();
            w.cboQueryTimeSpan->setCurrentIndex(k.kind);
            ASSERT_TRUE(w.Busy());
            if (committed)
                w.cboFilterTimeSpanCount->setCurrentIndex(w.cboFilterTimeSpanCount->currentIndex() + 1);
            WaitForRefresh(w);
            // Read before the release, so waits that come after it are not counted.
            const quint64 waits = TLiteConnection::LockWaitCount() - before;
            lock.Release();
            // A counted span waits once, the count that every statement shares; Show All Dates
            // waits once per statement, 8 in all.
            EXPECT_EQ(waits, k.counted ? 1u : quint64(statements))
                << (k.counted ? "the count is the one try" : "one try per statement");
            ASSERT_EQ(h.Errors().size(), 1) << h.Errors().join("; ").toStdString();
            // The message is the user's text, a blank line, then the catalog path.
            EXPECT_EQ(h.Errors()[0], TLrDatabase::WritingError() + "\n\n" + catalog.Path());
            // The failed refresh unloads the catalog.
            EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
        }
    }
}

TEST(RefreshUnderAWriteLock, TheWindowTellsWhoHoldsTheCatalog)
{
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    // A short busy timeout, so the held refresh fails soon.
    w.LrDatabase()->SetBusyTimeout(20);
    TWriteLockHolder lock(catalog.Path());
    ASSERT_TRUE(lock.Locked());
    FilterTo2019(w);
    WaitForRefresh(w);
    lock.Release();
    ASSERT_EQ(h.Errors().size(), 1) << h.Errors().join("; ").toStdString();
    EXPECT_EQ(h.Errors()[0], TLrDatabase::WritingError() + "\n\n" + catalog.Path());
    // SQLite's own busy text does not reach the user.
    EXPECT_FALSE(h.Errors()[0].contains("database is locked"));
    // The exact wording the user reads.
    EXPECT_EQ(TLrDatabase::WritingError(), "Another program is writing to the catalog, so it could not be read now. "
                                           "Wait until that program has finished, or close it, and open the catalog "
                                           "again.");
    EXPECT_FALSE(w.LrDatabase()->CatalogLoaded()) << "nothing half-read stays on show";
}

TEST(RefreshHeldRunning, TheCommandsThatReadTheListsWaitForItsHandOver)
{
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    // Unfiltered, the log names the camera of 2020 as well.
    ASSERT_TRUE(w.memoLog->toPlainText().contains("Camera Of 2020"));
    QTemporaryDir out;
    QAction *popupImage = w.miChartSave;
    QAction *popupCSV = w.miChartExportCSV;
    // Looks up a menu action by its object name; a missing name gives null, which counts as
    // disabled.
    const auto menu = [&w](const char *AName) { return w.findChild<QAction *>(QString::fromLatin1(AName)); };
    // Each command with the entries that start it, the log line of its refusal, a direct call that
    // gets past the disabled entries, the file it writes, and whether that file is text.
    const struct {
        const char *name;
        const char *refusal; // the log entry of a refused run
        std::vector<QObject *> entries;
        std::function<void()> invoke;
        QString file;
        bool text; // the file is text that names the cameras
    } commands[] = {
        {"Save Text Report", "DoSaveReport|Refused while busy||",
         {menu("miSaveReport"), w.btnTextReportSave},
         [&] { w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::SaveReport, QString()); },
         out.filePath("report.txt"), true},
        {"Export Chart to CSV File", "DoExportChartCSV|Refused while busy||",
         {menu("miExportCSV")},
         [&] { w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartCSV, "chtCameraUsage"); },
         out.filePath("menu.csv"), true},
        {"chart popup: Export to CSV", "DoExportChartCSV|Refused while busy||",
         {popupCSV},
         [&] {
             // Sets the chart the popup belongs to before its click handler runs, as opening the
             // popup would.
             w.FChartPopupComponent = w.chtCameraUsage;
             w.miChartExportCSVClick();
         },
         out.filePath("popup.csv"), true},
        {"Save Chart Image to File", "SaveChartImage|Refused while busy||",
         {menu("miExportIMG")},
         [&] { w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartIMG, "chtCameraUsage"); },
         out.filePath("menu.png"), false},
        {"chart popup: Save Image", "SaveChartImage|Refused while busy||",
         {popupImage},
         [&] {
             w.FChartPopupComponent = w.chtCameraUsage;
             w.miChartSaveClick();
         },
         out.filePath("popup.png"), false},
        {"Create HTML Report", "btnHTMLReportClick|Refused while busy||",
         {w.btnHTMLReport},
         [&] {
             // The HTML output file is named in the window's text field rather than through a save
             // dialog.
             w.txtHTMLOutputFilename->setText(out.filePath("report.html"));
             w.btnHTMLReportClick();
         },
         out.filePath("report.html"), true},
    };
    // True only when every entry is non-null and its enabled property is set.
    const auto enabled = [](const std::vector<QObject *> &AEntries) {
        for (QObject *entry : AEntries)
            if (!entry || !entry->property("enabled").toBool())
                return false;
        return true;
    };
    for (const auto &c : commands)
        EXPECT_TRUE(enabled(c.entries)) << c.name;

    {
        // Another program's lock holds the statements of the refresh.
        w.LrDatabase()->SetBusyTimeout(kWaitForever);
        // The lock is released when this block ends, after every command has been refused.
        TWriteLockHolder lock(catalog.Path());
        ASSERT_TRUE(lock.Locked());
        FilterTo2019(w);
        ASSERT_TRUE(w.Busy());
        for (const auto &c : commands) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(enabled(c.entries)) << "disabled while the refresh runs";
            for (QObject *entry : c.entries)
                if (auto *action = qobject_cast<QAction *>(entry))
                    action->trigger();
                else if (auto *button = qobject_cast<QAbstractButton *>(entry))
                    button->click();
            // Reached all the same, it is refused and logged, not dropped in silence.
            const qsizetype before = h.LogLines().count(c.refusal);
            // A save answer is ready, so a dialog asked for by mistake would write the file that
            // the next checks look for.
            h.Fakes.Files.SaveAnswers = {c.file};
            c.invoke();
            EXPECT_EQ(h.LogLines().count(c.refusal), before + 1);
        }
        EXPECT_TRUE(h.Fakes.Files.Requests.isEmpty()) << "no save dialog while the refresh runs";
        // No command wrote a file while the refresh was held.
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
    WaitForRefresh(w);
    EXPECT_EQ(w.LrDatabase()->QueryParams().FilterKind(), TTSRQueryFilterTime::BetweenDates);
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(enabled(c.entries)) << "enabled again with the hand-over";
        // Each command now runs through its save answer and writes its file.
        h.Fakes.Files.SaveAnswers = {c.file};
        c.invoke();
        ASSERT_TRUE(QFileInfo(c.file).isFile());
        if (c.text) {
            const QString text = ReadText(c.file);
            // The text files show the 2019 filter: its camera, without the camera of 2020.
            EXPECT_TRUE(text.contains("Camera Of 2019")) << text.toStdString();
            EXPECT_FALSE(text.contains("Camera Of 2020")) << "the lists of the new filter";
        }
    }
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
}

namespace {

// The strongest contrast of any pixel of |AImage| outside |AExcept| against
// the colour most of it has: how clearly the figures on show read.
double SharpestContrast(const QImage &AImage, const QRect &AExcept)
{
    // Alpha is forced to opaque, so colours that differ only in transparency count as one.
    QHash<QRgb, int> counts;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            ++counts[AImage.pixel(x, y) | 0xFF000000u];
    // std::max_element compares the hash's counts, so its key is the most common colour; a tie
    // goes to whichever comes first in the hash's order.
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
    // Starts at 1, the ratio of a colour against itself, so a one-colour image yields 1.
    double best = 1;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (!AExcept.contains(x, y))
                best = std::max(best, ContrastRatio(AImage.pixel(x, y), background));
    return best;
}

QImage GrabView(QWidget *AView)
{
    // grab renders the widget together with its children, the cover included.
    return AView->grab().toImage();
}

} // namespace

TEST(RefreshHeldRunning, TheStatisticsShowThatTheirFiguresAreBeingReplacedUntilTheHandOver)
{
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "the window closed while the refresh is held" : "the refresh handed over");
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        // The window is shown at a fixed size without animations, so that the grabbed images are
        // stable.
        ASSERT_TRUE(h.ShowWithoutAnimations({1100, 760}));
        w.LrDatabase()->SetBusyTimeout(kWaitForever);
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
        ProcessEventsFor(50);
        // The statistics read sharply before the lock, above 7.
        const double sharpBefore = SharpestContrast(GrabView(w.tbcMain), QRect());
        EXPECT_GT(sharpBefore, 7.0);
        {
            // Another program's lock holds the statements of the new filter.
            TWriteLockHolder lock(catalog.Path());
            ASSERT_TRUE(lock.Locked());
            FilterTo2019(w);
            ASSERT_TRUE(w.Busy());
            // The cover is a member of the window; it stays hidden at first, since a short refresh
            // shows nothing.
            TTSRBusyCover *cover = w.covRefreshing;
            ASSERT_NE(cover, nullptr);
            EXPECT_TRUE(cover->isHidden()) << "a refresh of a moment shows nothing";
            // 600 ms lets the cover appear while the lock still holds the refresh.
            ProcessEventsFor(600);
            ASSERT_TRUE(w.Busy()) << "the lock holds the refresh";
            EXPECT_EQ(cover->View(), w.tbcMain);
            EXPECT_TRUE(cover->isVisible());
            EXPECT_EQ(cover->geometry(), w.tbcMain->rect()) << "over all of the statistics";
            EXPECT_TRUE(cover->BusyBar()->isVisible());
            // Dimmed: the figures under it read far less sharply than before.
            EXPECT_LT(SharpestContrast(GrabView(w.tbcMain), cover->BusyBar()->geometry().adjusted(-2, -2, 2, 2)), 3.0);
            if (close) {
                // The window closes while the lock is still held; the cover hides at once and
                // nothing of it is pending.
                w.close();
                EXPECT_TRUE(cover->isHidden());
                EXPECT_FALSE(cover->Pending()) << "nothing of it runs on after the close";
                lock.Release();
                ProcessEventsFor(100);
                EXPECT_TRUE(cover->isHidden());
                continue;
            }
        }
        WaitForRefresh(w);
        ProcessEventsFor(20);
        ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
        // Under the 2019 filter a single camera is counted.
        EXPECT_EQ(w.lblCameraSummaryTotal->text(), "1") << "the figures of the new filter";
        EXPECT_TRUE(w.covRefreshing->isHidden()) << "gone with the hand-over";
        EXPECT_FALSE(w.covRefreshing->Pending());
        EXPECT_GT(SharpestContrast(GrabView(w.tbcMain), QRect()), 7.0) << "the figures read sharply again";
    }
}

TEST(RefreshHeldRunning, AnOpenFromTheWelcomeViewArmsTheSameSignOverIt)
{
    // The open's first reads run in the window's own thread, so a lock would
    // hold the window itself rather than the open's statements: the sign is
    // seen armed over the welcome view while those statements run, and gone
    // after the refresh that follows has handed over.
    FixtureCatalog catalog;
    FillTwoYears(catalog);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    ASSERT_TRUE(h.ShowWithoutAnimations());
    ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
    w.OpenCatalogFile(catalog.Path());
    ASSERT_TRUE(w.Busy());
    ASSERT_NE(w.covRefreshing, nullptr);
    // The sign is armed over the welcome view, since the catalog view is not on show yet.
    EXPECT_EQ(w.covRefreshing->View(), w.layContentWelcome);
    EXPECT_TRUE(w.covRefreshing->Pending());
    WaitForRefresh(w);
    ProcessEventsFor(20);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
    EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
    EXPECT_TRUE(w.covRefreshing->isHidden());
    EXPECT_FALSE(w.covRefreshing->Pending());
}

TEST(RefreshHeldRunning, ACatalogCommandDropsItAndRunsAtOnce)
{
    FixtureCatalog held;
    FillTwoYears(held);
    // A second catalog under a name of its own, holding two 2019 photos of a third camera.
    FixtureCatalog other(QStringLiteral("Other Catalog.lrcat"));
    AddPhotos(other, PhotoBatch().Count(2).Camera(other.AddCamera(QStringLiteral("Camera Of The Other")))
                         .Captured(QStringLiteral("2019-08-01T10:00:00")));
    const QString otherPath = other.Path();
    // Finds a window action by object name and fails the check when it is missing.
    const auto action = [](TfrmTSRMain &AWindow, const char *AName) {
        QAction *found = AWindow.findChild<QAction *>(QString::fromLatin1(AName));
        EXPECT_NE(found, nullptr) << AName;
        return found;
    };
    // Each catalog command, the operation its dropped refresh is logged under, and whether it ends
    // with a catalog open.
    const struct {
        const char *name;
        const char *operation; // the title the dropped refresh is logged under
        bool opens;
        std::function<void(WindowHarness &)> command;
    } commands[] = {
        {"File > Open Catalog...", "OpenCatalogFile", true,
         [&](WindowHarness &AHarness) {
             // The fake open dialog answers with the other catalog.
             AHarness.Fakes.Files.OpenAnswers = {otherPath};
             action(AHarness.Window(), "miOpen")->trigger();
         }},
        {"File > Reopen Catalog", "OpenCatalogFile", true,
         [&](WindowHarness &AHarness) {
             // The recent menu entry whose data is the other catalog's path is looked up and
             // triggered.
             const auto *recent = AHarness.Window().findChild<QMenu *>(QStringLiteral("miRecentMenu"));
             ASSERT_NE(recent, nullptr);
             QAction *entry = nullptr;
             for (QAction *a : recent->actions())
                 if (a->data().toString() == otherPath)
                     entry = a;
             ASSERT_NE(entry, nullptr);
             entry->trigger();
         }},
        {"a catalog dropped on the window", "OpenCatalogFile", true,
         [&](WindowHarness &AHarness) {
             // Sends the drop signal directly, as a file dropped at (10, 10) would.
             emit static_cast<TDropTarget *>(AHarness.Window().dropOpen)->DragDrop({otherPath}, QPoint(10, 10));
         }},
        {"File > Close Catalog", "CloseCatalog", false,
         [&](WindowHarness &AHarness) { action(AHarness.Window(), "miClose")->trigger(); }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.LrDatabase()->SetBusyTimeout(kWaitForever);
        // The other catalog first, so that the recent list offers it.
        w.OpenCatalogFile(otherPath);
        WaitForRefresh(w);
        w.OpenCatalogFile(held.Path());
        WaitForRefresh(w);
        ASSERT_EQ(w.LrDatabase()->CatalogFileName(), held.Path());
        // Every text report shown from here on.
        QStringList reports;
        // Collects every text the log shows, so a report of the dropped refresh would be caught
        // even if later replaced.
        QObject::connect(w.memoLog, &QPlainTextEdit::textChanged, w.memoLog,
                         [&] { reports << w.memoLog->toPlainText(); });
        {
            // Another program's lock holds the refresh of the new filter.
            TWriteLockHolder lock(held.Path());
            ASSERT_TRUE(lock.Locked());
            FilterTo2019(w);
            // 100 ms lets the new filter's refresh reach the lock.
            ProcessEventsFor(100);
            ASSERT_TRUE(w.Busy()) << "the lock holds the refresh";
            c.command(h);
            // A drop opens after its short delay; the lock is still held.
            const QDeadlineTimer deadline(30000);
            while (w.LrDatabase()->CatalogFileName() == held.Path() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The command took effect while the lock was still held.
            EXPECT_NE(w.LrDatabase()->CatalogFileName(), held.Path()) << "the command was carried out";
            lock.Release();
            EXPECT_FALSE(lock.ReleasedUnasked()) << "the command waited for the lock";
        }
        WaitForRefresh(w);
        ProcessEventsFor(100);
        EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
        // The dropped refresh is logged under its command's operation name.
        EXPECT_TRUE(h.LogLines().contains(QStringLiteral("%1|Refresh Dropped||").arg(c.operation)));
        for (const QString &report : reports)
            EXPECT_FALSE(report.contains("Camera Of 2019")) << "the dropped refresh's rows were shown";
        if (c.opens) {
            // The opened catalog then refreshes with the 2019 filter, which is kept across the
            // open.
            EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
            EXPECT_EQ(w.LrDatabase()->CatalogFileName(), otherPath);
            EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
            EXPECT_EQ(w.LrDatabase()->QueryParams().FilterKind(), TTSRQueryFilterTime::BetweenDates);
            EXPECT_TRUE(w.memoLog->toPlainText().contains("Camera Of The Other"));
            EXPECT_EQ(w.lblCameraSummaryTotal->text(), "1");
        } else {
            // The close leaves the welcome view with no worker connections.
            EXPECT_FALSE(w.LrDatabase()->CatalogLoaded());
            EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
            EXPECT_EQ(w.LrDatabase()->WorkerConnectionCount(), 0);
        }
    }
}

// The statements of a refresh run at once, each on a connection of its own:
// the lists equal those of the statements run one after another, a newer
// refresh or a close drops an older one's rows, and nothing runs on after a close.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// A sample catalog made by the project's generator.
QString GenerateCatalog(const QTemporaryDir &ADir, int APhotos, int ASeed)
{
    const QString path = ADir.filePath(QStringLiteral("sample-%1-%2.lrcat").arg(APhotos).arg(ASeed));
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("../tools/make_sample_catalog"),
                  {"--photos", QString::number(APhotos), "--seed", QString::number(ASeed), path});
    EXPECT_TRUE(process.waitForFinished(600000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return path;
}

QString DumpList(const char *AName, const TLrListItemList &AList, const TLrListItem *AMostPopular)
{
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

TLrQueryParams Params(TTSRQueryFilterTime AKind, int AValue = 0, QDate AStart = {}, QDate AEnd = {})
{
    TLrQueryParams params;
    params.SetAll(AKind, AValue, QDateTime(AStart, QTime(0, 0)), QDateTime(AEnd.isValid() ? AEnd : AStart, QTime(0, 0)));
    return params;
}

// Narrows the master lists: only every other camera, or only the first lens.
void SelectGear(TLrDatabase &ADb, int AGear)
{
    for (size_t i = 0; i < ADb.MasterCameraList.size(); ++i)
        ADb.MasterCameraList[i]->SetSelected(AGear != 1 || i % 2 == 0);
    for (size_t i = 0; i < ADb.MasterLensList.size(); ++i)
        ADb.MasterLensList[i]->SetSelected(AGear != 2 || i == 0);
}

// The lists of one refresh, its statements run at once or one after another.
QString Refreshed(const QString &APath, const TLrQueryParams &AParams, int AGear, bool AAtOnce)
{
    TLrDatabase db;
    db.SetRunAtOnce(AAtOnce);
    EXPECT_EQ(db.OpenCatalog(APath), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    SelectGear(db, AGear);
    db.SetQueryParams(AParams);
    db.GetPrimaryLists();
    return Dump(db);
}

void ProcessEventsFor(int AMilliseconds)
{
    QDeadlineTimer deadline(AMilliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class StatementPoolTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<QTemporaryDir>();
        Small = GenerateCatalog(*Dir, 1500, 1);
        Other = GenerateCatalog(*Dir, 2500, 7);
    }
    static void TearDownTestSuite() { Dir.reset(); }

    static std::unique_ptr<QTemporaryDir> Dir;
    static QString Small;
    static QString Other;
};

std::unique_ptr<QTemporaryDir> StatementPoolTest::Dir;
QString StatementPoolTest::Small;
QString StatementPoolTest::Other;

} // namespace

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
    for (const QString &path : {Small, Other}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + path.toStdString());
            const QString atOnce = Refreshed(path, c.params, c.gear, true);
            EXPECT_EQ(atOnce, Refreshed(path, c.params, c.gear, false));
            EXPECT_TRUE(atOnce.contains(QLatin1Char('|'))) << "the master lists are never empty";
        }
    }
}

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
        std::vector<int> done(static_cast<size_t>(c.starts), 0);
        for (int i = 0; i < c.starts; ++i) {
            db.SetQueryParams(spans[i]);
            db.StartPrimaryLists([&, i] {
                ++done[static_cast<size_t>(i)];
                db.TakePrimaryLists();
            });
            if (i == 0 && c.firstEndsBeforeTheNext) {
                const QDeadlineTimer deadline(60000);
                while (db.PrimaryListsRunning() && !deadline.hasExpired())
                    QThread::msleep(1);
            }
        }
        const size_t last = static_cast<size_t>(c.starts - 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done[last] > 0; }, 60000));
        ProcessEventsFor(50);
        EXPECT_EQ(done[last], 1);
        for (size_t i = 0; i < last; ++i)
            EXPECT_EQ(done[i], 0) << "start " << i;
        EXPECT_EQ(Dump(db), Refreshed(Other, spans[last], 0, false));
    }
}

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
        EXPECT_TRUE(db.OpenRunning());
        EXPECT_FALSE(db.CatalogLoaded()) << "loaded once the master lists are there";
        if (close) {
            db.CloseCatalog();
            EXPECT_FALSE(db.OpenRunning());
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
    db.StartOpenCatalog(Dir->filePath("missing.lrcat"), [&](TTSRDatabaseOpenResult AResult) {
        ++done;
        EXPECT_EQ(AResult, TTSRDatabaseOpenResult::FileNotFound);
    });
    EXPECT_EQ(done, 1);
}

TEST_F(StatementPoolTest, CloseOrDestroyDuringARefreshHandsNothingOver)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto db = std::make_unique<TLrDatabase>();
        ASSERT_EQ(db->OpenCatalog(Other), TTSRDatabaseOpenResult::OpenSuccess);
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
        ProcessEventsFor(200);
        EXPECT_EQ(done, 0);
    }
}

TEST_F(StatementPoolTest, TheWindowEndsWithTheListsOfTheLastFilter)
{
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.OpenCatalogFile(Other);
    EXPECT_TRUE(w.Busy());
    EXPECT_FALSE(w.btnFilterGear->isEnabled()) << "filter input waits for the refresh";
    // Changes while the refresh runs: each starts anew; the last one counts.
    w.cboQueryTimeSpan->setCurrentIndex(2);
    w.calPickerStart->setDate(QDate(2019, 1, 1));
    w.calPickerEnd->setDate(QDate(2019, 12, 31));
    WaitForRefresh(w);
    EXPECT_TRUE(w.btnFilterGear->isEnabled());
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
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
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "catalog");
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(Other);
        ASSERT_TRUE(w.Busy());
        // Commands that open or close wait while the open's statements run.
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        EXPECT_TRUE(h.LogLines().contains("CloseCatalog|Refused while busy||"));
        if (window) {
            // Freed at once: the statements stop and never hand over.
            h.CloseWindow();
            ProcessEventsFor(200);
            continue;
        }
        WaitForRefresh(w);
        EXPECT_TRUE(w.LrDatabase()->CatalogLoaded());
        EXPECT_EQ(w.LrDatabase()->CatalogFileName(), Other);
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        ProcessEventsFor(200);
        EXPECT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
        EXPECT_EQ(w.LrDatabase()->WorkerConnectionCount(), 0);
        EXPECT_TRUE(h.Errors().isEmpty());
    }
}

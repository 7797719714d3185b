// The text report of the main window's "View Text Report" page.
#include "FixtureCatalog.h"
#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Settings.h"
#include "TSR.StatsFormat.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"

#include <memory>

namespace {

// Each test gets a catalog of four photos on two cameras and one lens, a fake clock at a fixed
// time, and a new main window.
class TextReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The generic data folder's "Quendle" subfolder is removed first, so nothing written there
        // by an earlier test is present when the window starts.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle").removeRecursively();
        fakes = std::make_unique<TPlatformFakes>();
        // The report's date line is built from this clock, and the expected text in
        // ReportLinesFollowTheOptions formats the same value, so the line is fully known.
        fakes->SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
        const int alpha = catalog.AddCamera("Alpha");
        const int beta = catalog.AddCamera("Beta");
        const int lens = catalog.AddLens("Zoom (II)");
        // These rows set the report's figures: Alpha has 3 of 4 photos (75%) and Beta 1; ISO 200
        // appears 3 times (75%); ratings 0 and 2 appear twice each (50% each).
        const struct {
            int camera;
            int iso;
            int rating;
        } photos[] = {{alpha, 200, 0}, {alpha, 100, 2}, {alpha, 200, 2}, {beta, 200, 0}};
        int day = 1;
        for (const auto &p : photos) {
            FixturePhoto photo;
            // The day is one digit after "0", so the dates run from 2021-06-01 to 2021-06-04; a
            // tenth photo would produce the bad date "2021-06-010".
            photo.captureTime = QStringLiteral("2021-06-0%1T08:00:00").arg(day++);
            photo.cameraModelRef = p.camera;
            photo.lensRef = lens;
            photo.isoSpeedRating = p.iso;
            photo.rating = p.rating;
            photo.fileFormat = QStringLiteral("RAW");
            catalog.AddPhoto(photo);
        }
        window = std::make_unique<TfrmTSRMain>();
        window->SetCommandLine({"tessaro"});
    }

    // The window is destroyed while the fakes it was created under still exist, the reverse of the
    // order SetUp made them.
    void TearDown() override
    {
        window.reset();
        fakes.reset();
    }

    // The save dialog's suggested name "Main Catalog-Report.txt" is derived from this file name.
    FixtureCatalog catalog{QStringLiteral("Main Catalog.lrcat")};
    std::unique_ptr<TPlatformFakes> fakes;
    std::unique_ptr<TfrmTSRMain> window;
};

} // namespace

TEST_F(TextReportTest, ReportLinesFollowTheOptions)
{
    TfrmTSRMain *w = window.get();
    w->BuildTextReport();
    // With no catalog open, the report is this single line.
    EXPECT_EQ(w->memoLog->toPlainText(), "Catalog not loaded, please open catalog first.");

    // These options are set before the catalog opens, so the first report after loading has only
    // the overview and the camera list, with percentages.
    w->chkReportIncludeISOList->setChecked(false);
    w->chkReportIncludeLensList->setChecked(false);
    w->chkReportIncludeApertureList->setChecked(false);
    w->chkReportIncludeFocalList->setChecked(false);
    w->chkReportIncludeFormatList->setChecked(false);
    w->chkReportIncludePercent->setChecked(true);
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    TLrDatabase *db = w->LrDatabase();
    // Each rule is 26 dashes, the width of the label column: "Report Date:" is 12 characters plus
    // 14 spaces.
    const QString rule(26, '-');
    const QStringList expected = {
        rule,
        "Report Details",
        rule,
        "Report Date:              " + DateTimeToLocaleText(fakes->SystemClock.Current),
        "Report Scope:             Entire Catalog, All Dates",
        "",
        rule,
        "Catalog Overview",
        rule,
        "Lightroom Catalog File:   " + catalog.Path(),
        "Lightroom Catalog Size:   " + TzebFiles::GetFileSizeForDisplay(db->FileSize()) + " (" +
            FormatCount(db->FileSize()) + " bytes)",
        "Last Backup:              " + db->CatalogLastBackup(),
        "Last Optimization:        " + db->CatalogLastOptimize(),
        "Total Photos:             4",
        "Total Cameras:            2",
        "Total Lenses:             1",
        "Most Popular Camera:      Alpha (3 photos, 75%)",
        "Most Popular ISO:         ISO 200 (3 photos, 75%)",
        "Most Popular Lens:        Zoom (II) (4 photos, 100%)",
        "Most Popular File Format: RAW (4 photos, 100%)",
        "Rating 0 Star:            (2 photos, 50%)",
        "Rating 2 Star:            (2 photos, 50%)",
        "",
        rule,
        "Camera List",
        rule,
        "1. Alpha (3 photos, 75%)",
        "2. Beta (1 photo, 25%)",
    };
    const QStringList lines = w->memoLog->toPlainText().split('\n');
    // The loop runs to the longer of the two lists, and value() returns an empty string past the
    // end, so a missing or extra line fails with its index.
    for (int i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i;

    // An option change rebuilds at once: by usage count, descending, no numbers, no percent.
    w->chkReportIncludeListNumbers->setChecked(false);
    // Each change below rebuilds the report with no wait. With these indexes the fewest photos
    // come first: Beta (1) before Alpha (3), and ISO 100 (1) before ISO 200 (3).
    w->chkReportIncludePercent->setChecked(false);
    w->chkReportIncludeISOList->setChecked(true);
    w->cboTextReportSortOrder->setCurrentIndex(1);
    w->cboTextReportSortDirection->setCurrentIndex(0);
    const QStringList rebuilt = w->memoLog->toPlainText().split('\n');
    const int camera = rebuilt.indexOf("Camera List");
    // indexOf finds the section heading; +1 is the rule under it, and +2 is the first entry.
    ASSERT_GT(camera, 0);
    EXPECT_EQ(rebuilt.value(camera + 2), "Beta (1 photo)");
    EXPECT_EQ(rebuilt.value(camera + 3), "Alpha (3 photos)");
    const int iso = rebuilt.indexOf("ISO List");
    ASSERT_GT(iso, 0);
    EXPECT_EQ(rebuilt.value(iso + 2), "ISO 100 (1 photo)");
    EXPECT_EQ(rebuilt.value(iso + 3), "ISO 200 (3 photos)");
}

TEST_F(TextReportTest, SavingWritesTheMemoWithALineFeedAfterEveryLine)
{
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    w->memoLog->setPlainText("one\ntwo");
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    // The first click saves into the temporary folder and the second into a folder that does not
    // exist. The third click finds no answer left, which the fake treats as a cancelled dialog.
    fakes->Files.SaveAnswers = {path, "/nonexistent-folder/report.txt"};
    w->btnTextReportSave->click();
    ASSERT_EQ(fakes->Files.Requests.size(), 1);
    EXPECT_EQ(fakes->Files.Requests.at(0).FileName, "Main Catalog-Report.txt");
    EXPECT_EQ(fakes->Files.Requests.at(0).DefaultSuffix, "txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The memo holds "one\ntwo", but the file also ends with a line feed after the last line.
    EXPECT_EQ(file.readAll(), "one\ntwo\n");
    EXPECT_EQ(App->Settings()->FolderLastReportExport(), dir.path() + "/");

    w->btnTextReportSave->click();
    EXPECT_EQ(fakes->Files.Requests.at(1).Folder, dir.path() + "/");
    // Only the failed save shows a message; the successful one showed none.
    ASSERT_EQ(fakes->Messages.Shown.size(), 1);
    // The file, then the writer's reason, in an information box and entry.
    const QString shown = fakes->Messages.Shown.at(0).Text;
    EXPECT_TRUE(shown.startsWith("There was an error saving the following file:\n\n/nonexistent-folder/report.txt\n\n"))
        << shown.toStdString();
    EXPECT_EQ(fakes->Messages.Shown.at(0).DialogType, TMsgDlgType::mtInformation);
    // The error entry is second to last in the log, and a "Finish" entry follows it.
    const TLogItem *entry = App->Log()->GetItem(App->Log()->Count() - 2);
    EXPECT_EQ(entry->EntryType(), TLogEntryType::letInfo);
    EXPECT_EQ(entry->Title(), "DoSaveReport");
    EXPECT_EQ(entry->Description(), "Error Saving File");
    EXPECT_TRUE(entry->ErrorMessage().startsWith("There was an error saving the following file: "));
    EXPECT_EQ(entry->Information(), "/nonexistent-folder/report.txt");
    EXPECT_EQ(App->Log()->GetItem(App->Log()->Count() - 1)->Description(), "Finish");
    EXPECT_EQ(App->Settings()->FolderLastReportExport(), dir.path() + "/") << "a failed save changes no setting";

    // Cancelled: nothing written, nothing said.
    w->btnTextReportSave->click();
    // The count is still 1, so the cancel added no message.
    EXPECT_EQ(fakes->Messages.Shown.size(), 1);
}

TEST_F(TextReportTest, ALongReportIsShownAndSavedWholeAndARebuildReplacesIt)
{
    // More camera lines than the memo takes in one turn of the event loop.
    for (int i = 0; i < 2500; ++i)
        AddPhotos(catalog, PhotoBatch().Camera(catalog.AddCamera(QStringLiteral("Model %1").arg(i, 4, 10, QChar('0')))));
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    // The lambda runs the event loop until the memo's "tmrReportLines" timer stops, for at most 60
    // seconds. If the timer is not found, it returns at once.
    const auto settle = [w] {
        const QTimer *timer = w->memoLog->findChild<QTimer *>("tmrReportLines");
        QDeadlineTimer deadline(60000);
        while (timer && timer->isActive() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    settle();
    const QString whole = w->memoLog->toPlainText();
    // The entry is numbered 2502 because the fixture's Alpha and Beta come before the 2500 added
    // models.
    ASSERT_TRUE(whole.contains("\n2502. Model 2499 (1 photo)\n"));
    ASSERT_TRUE(whole.contains("\nLens List\n"));

    // Saved while the memo is still taking the lines: the file holds them all.
    w->BuildTextReport();
    // Right after a rebuild, the memo lacks the last lines, so the save below happens while the
    // timer is still filling the memo.
    ASSERT_FALSE(w->memoLog->toPlainText().contains("Model 2499")) << "the save must come before the last lines";
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    fakes->Files.SaveAnswers = {path};
    w->btnTextReportSave->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must hold the whole report plus a final line feed, not just the part the memo has
    // shown so far. The memo must hold the whole report after the save.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), whole + "\n");
    EXPECT_EQ(w->memoLog->toPlainText(), whole);

    // An option change while the lines come in: only the new report remains.
    w->BuildTextReport();
    w->chkReportIncludeListNumbers->setChecked(false);
    settle();
    const QString renumbered = w->memoLog->toPlainText();
    // Each model appears exactly once, so no line from the interrupted build stays behind the
    // unnumbered one.
    EXPECT_EQ(renumbered.count("Model 0000 ("), 1);
    EXPECT_EQ(renumbered.count("Model 2499 ("), 1);
    EXPECT_TRUE(renumbered.contains("\nModel 2499 (1 photo)\n"));
    EXPECT_FALSE(renumbered.contains(". Model ")) << "no numbered line of the old report";

    // The memo shows the report from its first line, and its undo stack holds no part of it.
    EXPECT_EQ(w->memoLog->textCursor().position(), 0);
    EXPECT_FALSE(w->memoLog->document()->isUndoAvailable());
}

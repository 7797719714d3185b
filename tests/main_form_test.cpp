// The main window's frame: start-up and shut-down, the named controls and
// tabs, the menu, themes, views and caption.
#include "FixtureCatalog.h"
#include "PlatformFakes.h"
#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.PreferencesForm.h"
#include "TSR.Settings.h"
#include "TSR.ViewContainer.h"
#include "TestSupport.h"
#include "ZEB.Log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests of the main window, run through a fixture that wipes the application's data folder and
// installs platform fakes with a fixed clock before each test, so every test begins as a first
// start. Open builds the window and hands it a command line. PrepareSettings writes the settings
// beforehand by creating and deleting a global App. Checks read App's log, find controls by object
// name, and trigger menu actions or send window events, while the fakes answer message boxes and
// report held keys. Closing the window stores settings and positions, and freeing it clears App,
// so tests that restart close and reset the window before calling Open again. DataFolder gives the
// folder under the generic writable data location where those files are expected.
QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle/Tessaro/";
}

// Every test starts as a first start: no settings, no positions, no recent list.
class MainFormTest : public ::testing::Test
{
protected:
    // Removing the whole folder first means no settings, position or recent file from an earlier
    // test can be read, and the clock is pinned so anything derived from the current time comes
    // out the same on every run.
    void SetUp() override
    {
        QDir(DataFolder()).removeRecursively();
        fakes = std::make_unique<TPlatformFakes>();
        fakes->SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
    }

    // The window is freed before the fakes, so anything its destruction does still finds the fakes
    // in place.
    void TearDown() override
    {
        window.reset();
        fakes.reset();
    }

    // The default command line holds only the program name, so no catalog is opened. A window left
    // from earlier in the test is replaced here; tests that restart reset it themselves after
    // closing.
    TfrmTSRMain *Open(const QStringList &AArguments = {QStringLiteral("tessaro")})
    {
        window = std::make_unique<TfrmTSRMain>();
        // The command line is set before the window is shown; the file it names is acted on only
        // at the first activation, as RepeatedShowAndActivationOpenOnceAndCheckOnce checks.
        window->SetCommandLine(AArguments);
        return window.get();
    }

    // Writes the settings file with these changes, as an earlier run would have.
    static void PrepareSettings(const std::function<void(TTSRSettings *)> &AChange)
    {
        // The test relies on deleting this App to write the changed settings to disk; App is set
        // to null afterwards so the window opened next works with an App of its own.
        CreateApp();
        AChange(App->Settings());
        delete App;
        App = nullptr;
    }

    // Each entry becomes "Title|Description", for example "SetupUI|Starting", so whole entries can
    // be compared as single strings. App must still be alive when this is called.
    QStringList LogLines() const
    {
        QStringList lines;
        TLog *log = App->Log();
        for (int i = 0; i < log->Count(); ++i)
            lines << log->GetItem(i)->Title() + "|" + log->GetItem(i)->Description();
        return lines;
    }

    // Tests set answers, held keys and the clock through this object and read back the message
    // boxes it recorded.
    std::unique_ptr<TPlatformFakes> fakes;
    // Resetting this pointer frees the window, which also clears App.
    std::unique_ptr<TfrmTSRMain> window;
};

// The search by object name goes through all descendants, not just direct children, and gives null
// when no child of type T has that name.
template <typename T>
T *Find(QWidget *AWindow, const char *AName)
{
    return AWindow->findChild<T *>(QString::fromLatin1(AName));
}

} // namespace

// Start-up must log its steps in a fixed order; close must store settings and write the option and
// position files; a second close and freeing the window must write nothing more.
TEST_F(MainFormTest, StartUpAndShutDownLogInOrderAndWriteTheirFiles)
{
    // Only entries logged after the handler below is installed land here, that is, the ones from
    // the close, while start-up entries are read from the log itself.
    QStringList entries;
    TfrmTSRMain *w = Open();
    App->SetLogEvent([&](TzebCustomApp *, TLogItem *AItem) { entries << AItem->Title() + "|" + AItem->Description(); });
    const QStringList startup = LogLines();
    const QStringList expectedStart = {
        "SetupUI|Starting",       "UpdateThemeKind|Start",
        "UpdateThemeKind|End",    "CreateMenuItems|Start Create Menu Items",
        "CreateMenuItems|End Create Menu Items", "SetupUI|Finish",
    };
    // A subsequence check: each expected line is searched for only after the index of the one
    // before, and other entries may come in between. If "UpdateThemeKind|End" came before
    // "UpdateThemeKind|Start", the search from Start's index plus one would return -1 and fail the
    // expectation.
    int at = -1;
    for (const QString &line : expectedStart) {
        const int found = startup.indexOf(line, at + 1);
        EXPECT_GT(found, at) << line.toStdString() << " missing or out of order";
        at = found;
    }
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::WelcomeView);
    // The window may never be made narrower than 900 pixels.
    EXPECT_EQ(w->minimumSize().width() >= 900, true);

    w->show();
    // Waiting for exposure makes the close below act on a window that has really been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->close();
    // Saved at the close; the objects live on until the window is freed.
    EXPECT_NE(App, nullptr);
    // Once closed, the window reports itself as shutting down, which the deferred-work test also
    // relies on.
    EXPECT_TRUE(w->ShuttingDown());
    EXPECT_TRUE(entries.indexOf("StoreUISettings|Start") >= 0);
    EXPECT_LT(entries.indexOf("StoreUISettings|Start"), entries.indexOf("StoreUISettings|Finish"));
    EXPECT_TRUE(QFile::exists(DataFolder() + "TSROptions.dat"));
    EXPECT_TRUE(QFile::exists(DataFolder() + "TSRPosition.dat"));
    // The position file must hold the section for the main window under the name
    // "frmTSRMainPosition".
    QFile positions(DataFolder() + "TSRPosition.dat");
    ASSERT_TRUE(positions.open(QIODevice::ReadOnly));
    EXPECT_TRUE(positions.readAll().contains("[frmTSRMainPosition]"));

    // A second close does nothing more, and freeing the window writes none
    // of the files again.
    w->close();
    // The files are deleted after the close, so any file found after the window is freed would
    // have been written by the freeing.
    for (const char *name : {"TSROptions.dat", "TSRPosition.dat", "TSRRecent.dat"})
        QFile::remove(DataFolder() + name);
    window.reset();
    // Freeing the window takes App with it.
    EXPECT_EQ(App, nullptr);
    for (const char *name : {"TSROptions.dat", "TSRPosition.dat", "TSRRecent.dat"})
        EXPECT_FALSE(QFile::exists(DataFolder() + name)) << name;
}

// A position file that cannot be written must produce exactly one logged error and a line on the
// terminal, without breaking the close.
TEST_F(MainFormTest, WindowPositionsThatCannotBeWrittenAreLoggedAtShutDown)
{
    QStringList errors; // description|error message|information
    TfrmTSRMain *w = Open();
    // A folder where the position file should be: neither read nor written.
    QDir().mkpath(App->FormPosFile());
    // Kept so the logged information can be compared with the exact path.
    const QString positions = App->FormPosFile();
    App->SetLogEvent([&](TzebCustomApp *, TLogItem *AItem) {
        if (AItem->EntryType() == TLogEntryType::letError)
            errors << AItem->Description() + "|" + AItem->ErrorMessage() + "|" + AItem->Information();
    });
    // Standard error is captured around the close because the failure is also printed there,
    // prefixed with the application name.
    testing::internal::CaptureStderr();
    w->close();
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find("Tessaro: The window positions could not be written."), std::string::npos) << terminal;
    // Exactly one error: the failed position write must not be reported twice or trigger further
    // errors.
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    // The three parts follow the order used in the handler: description, error message,
    // information. The error message comes from the failed write itself, so the test only checks
    // that it is not empty.
    const QStringList parts = errors.at(0).split('|');
    EXPECT_EQ(parts.at(0), "The window positions could not be written.");
    EXPECT_FALSE(parts.at(1).isEmpty());
    EXPECT_EQ(parts.at(2), positions);
}

// With no settings file, every control shows its default value and each tab control shows its
// first page.
TEST_F(MainFormTest, FirstStartShowsTheDefaults)
{
    TfrmTSRMain *w = Open();
    EXPECT_EQ(Find<QComboBox>(w, "cboQueryTimeSpan")->currentText(), "Show All Dates");
    EXPECT_EQ(Find<QComboBox>(w, "cboFilterTimeSpanCount")->currentText(), "3");
    EXPECT_EQ(Find<QComboBox>(w, "cboFilterTimeSpanType")->currentText(), "Years");
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraUsageItems")->currentIndex(), 0);
    // The ISO and focal-length item combos both start on their third entry.
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraDetailsISOUsageItems")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(w, "cboLensDetailsFocalLengthItems")->currentIndex(), 2);
    EXPECT_FALSE(Find<QCheckBox>(w, "chkReportIncludePercent")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "chkReportIncludeCameraList")->isChecked());
    EXPECT_EQ(Find<TTSRColorComboBox>(w, "ccbHTMLPageHeaderColor")->Color(), 0xFF2F4F4Fu);
    EXPECT_EQ(Find<QComboBox>(w, "cboChartFormat")->currentText(), "JPG");
    // The year/month/day row and the date row stay hidden because the time span is "Show All
    // Dates".
    EXPECT_TRUE(Find<QWidget>(w, "layTimeSpanYMD")->isHidden());
    EXPECT_TRUE(Find<QWidget>(w, "layFilterDates")->isHidden());
    EXPECT_EQ(w->windowTitle(), "Tessaro");
    // The gray style book matches the gray theme entry being checked in MenuStructureAndStates.
    EXPECT_EQ(w->property("styleBook").toString(), "stylbkGray");
    EXPECT_EQ(Find<QLabel>(w, "lblWelcomeTSRRecent")->text(), "Tessaro Recently Opened Catalogs");
    EXPECT_EQ(Find<QLabel>(w, "lblDragDropOpen")->text(),
              "Drag && drop Lightroom catalog (*.lrcat) here,\nselect a recent catalog on the right,\n"
              " or use Open from the File menu.");
    EXPECT_TRUE(Find<QWidget>(w, "layHTMLExporting")->isHidden());
    // The active tab of each tab control.
    EXPECT_EQ(Find<QTabWidget>(w, "tbcMain")->currentWidget()->objectName(), "tiOverview");
    EXPECT_EQ(Find<QTabWidget>(w, "tbcLensDetails")->currentWidget()->objectName(), "tiLensDetailsLens");
    EXPECT_EQ(Find<QTabWidget>(w, "tbcReports")->currentWidget()->objectName(), "tiReportText");
}

// Any stored value that is not a valid item index selects index 0. With five items, 4 stays 4,
// while 5, 1000, -1 and -1000 all give 0. An empty combo stays at -1.
TEST(SetComboboxValueFromSetting, ValuesThatAreNoItemSelectTheFirst)
{
    QComboBox combo;
    combo.addItems({"a", "b", "c", "d", "e"});
    const struct {
        int value;
        int index;
    } cases[] = {{-1, 0}, {0, 0}, {4, 4}, {5, 0}, {1000, 0}, {2, 2}, {-1000, 0}};
    for (const auto &c : cases) {
        // The index is moved to 3 before each case, so a case passes only when the function itself
        // sets the index.
        combo.setCurrentIndex(3);
        SetComboboxValueFromSetting(&combo, c.value);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.value;
    }
    // With no items there is nothing to select; the index stays at Qt's -1 for an empty combo.
    QComboBox empty;
    SetComboboxValueFromSetting(&empty, 3);
    EXPECT_EQ(empty.currentIndex(), -1);
}

// Settings written before start come back in the controls. Values that are not valid items are
// shown as the first item and stored that way at the next close. Values changed through the
// controls survive a restart.
TEST_F(MainFormTest, StoredControlValuesComeBackAtTheNextStart)
{
    // FilterSpanLast 1 selects the second time span, "Past Years/Months/Days", which shows the
    // year/month/day row. FilterValue 5 is read as an item index, so the count combo shows its
    // sixth item, "6".
    PrepareSettings([](TTSRSettings *s) {
        s->SetCameraUsageItems(4);
        s->SetLensDetailsApertureOrder(1);
        // 99 lies past the last ISO item and -3 below the first, so both combos show index 0.
        s->SetCameraDetailsISOUsageItems(99);
        s->SetReportItemSortDirection(-3);
        s->SetReportIncludePercent(true);
        s->SetFilterKind(TTSRQueryFilterTime::Months);
        s->SetFilterValue(5);
        s->SetFilterSpanLast(1);
        // With charts left out of the HTML report, the chart link box is disabled.
        s->SetReportHTMLChartInclude(false);
    });
    TfrmTSRMain *w = Open();
    EXPECT_EQ(Find<QComboBox>(w, "cboQueryTimeSpan")->currentIndex(), 1);
    EXPECT_FALSE(Find<QWidget>(w, "layTimeSpanYMD")->isHidden());
    EXPECT_EQ(Find<QComboBox>(w, "cboFilterTimeSpanCount")->currentText(), "6");
    EXPECT_EQ(Find<QComboBox>(w, "cboFilterTimeSpanType")->currentText(), "Months");
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraUsageItems")->currentIndex(), 4);
    EXPECT_EQ(Find<QComboBox>(w, "cboLensDetailsApertureOrder")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraDetailsISOUsageItems")->currentIndex(), 0) << "past the end: first item";
    EXPECT_EQ(Find<QComboBox>(w, "cboTextReportSortDirection")->currentIndex(), 0) << "negative: first item";
    EXPECT_TRUE(Find<QCheckBox>(w, "chkReportIncludePercent")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkHTMLChartInclude")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkHTMLChartLink")->isEnabled());
    // The close stores what the controls show, and freeing the window ends App, so the next Open
    // reads the file afresh.
    w->close();
    window.reset();

    w = Open();
    // After the restart the stored values are the 0s the combos showed, not the 99 and -3 written
    // before.
    EXPECT_EQ(App->Settings()->CameraDetailsISOUsageItems(), 0) << "the close stored what the combo showed";
    EXPECT_EQ(App->Settings()->ReportItemSortDirection(), 0);
    EXPECT_EQ(App->Settings()->FilterKind(), TTSRQueryFilterTime::Months);
    // Checking chart inclusion enables the link box again, so the dependency works both ways.
    Find<QCheckBox>(w, "chkHTMLChartInclude")->setChecked(true);
    EXPECT_TRUE(Find<QCheckBox>(w, "chkHTMLChartLink")->isEnabled());
    // These controls are first moved away from the values set below, so each of the following
    // lines really changes its control and emits its change signal; setting the current index or
    // check state a control already has emits nothing.
    Find<QComboBox>(w, "cboCameraUsageItems")->setCurrentIndex(0);
    Find<QComboBox>(w, "cboLensDetailsApertureOrder")->setCurrentIndex(0);
    Find<QCheckBox>(w, "chkReportIncludePercent")->setChecked(false);

    // Now through the controls.
    Find<QComboBox>(w, "cboCameraUsageItems")->setCurrentIndex(4);
    Find<QComboBox>(w, "cboLensDetailsApertureOrder")->setCurrentIndex(1);
    Find<QCheckBox>(w, "chkReportIncludePercent")->setChecked(true);
    Find<QCheckBox>(w, "chkHTMLChartInclude")->setChecked(false);
    // Index 3 is "Specified Date": after the restart the between label reads "On" and the end
    // picker is hidden, since only one date applies.
    Find<QComboBox>(w, "cboQueryTimeSpan")->setCurrentIndex(3);
    // A leap day checks that the date is stored and read back without being shifted to a nearby
    // day.
    Find<QDateEdit>(w, "calPickerStart")->setDate(QDate(2024, 2, 29));
    w->close();
    window.reset();

    w = Open();
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraUsageItems")->currentIndex(), 4);
    EXPECT_EQ(Find<QComboBox>(w, "cboLensDetailsApertureOrder")->currentIndex(), 1);
    EXPECT_TRUE(Find<QCheckBox>(w, "chkReportIncludePercent")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkHTMLChartInclude")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkHTMLChartLink")->isEnabled());
    // With charts left out, the chart size and format row is disabled as well as the link box.
    EXPECT_FALSE(Find<QWidget>(w, "layHTMLChartSizeFormat")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(w, "cboQueryTimeSpan")->currentIndex(), 3);
    EXPECT_EQ(Find<QLabel>(w, "lblFilterBetween")->text(), "On");
    EXPECT_TRUE(Find<QDateEdit>(w, "calPickerEnd")->isHidden());
    EXPECT_EQ(Find<QDateEdit>(w, "calPickerStart")->date(), QDate(2024, 2, 29));
}

// When the remember switches are off, those controls ignore the stored values at start, yet their
// values are still written at the close, except for the filter.
TEST_F(MainFormTest, RememberSwitchesDecideWhatStartAndCloseCarry)
{
    PrepareSettings([](TTSRSettings *s) {
        s->SetRememberUsageItems(false);
        s->SetRememberUsageOrder(false);
        s->SetRememberFilterSettings(false);
    });
    TfrmTSRMain *w = Open();
    // These values go straight into the settings, not through the controls, so the close can show
    // whether it overwrites them with the control values.
    App->Settings()->SetCameraUsageItems(3);
    App->Settings()->SetCameraDetailsISOUsageOrder(1);
    App->Settings()->SetFilterKind(TTSRQueryFilterTime::Days);
    w->close();
    window.reset();

    w = Open();
    // Not read at start: the form defaults.
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraUsageItems")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(w, "cboCameraDetailsISOUsageOrder")->currentIndex(), 0);
    // Stored anyway at the close before: the control's value then, not 3.
    EXPECT_EQ(App->Settings()->CameraUsageItems(), 2);
    // The filter is not stored when it is not remembered.
    EXPECT_EQ(App->Settings()->FilterKind(), TTSRQueryFilterTime::Days);
}

// However often the window is shown, hidden, minimised, restored and activated, the command-line
// file is opened once and the update check runs once. Only the first of the two file arguments is
// opened.
TEST_F(MainFormTest, RepeatedShowAndActivationOpenOnceAndCheckOnce)
{
    TfrmTSRMain *w = Open({"tessaro", "relative/Main.lrcat", "second.lrcat"});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The activation event is sent by hand, so the test does not depend on the window manager
    // focusing the window.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    w->hide();
    w->showMinimized();
    w->showNormal();
    QCoreApplication::sendEvent(w, &activate);
    QCoreApplication::sendEvent(w, &activate);
    // Lets any queued start-up work run before the log is read.
    QCoreApplication::processEvents();

    const QStringList lines = LogLines();
    EXPECT_EQ(lines.count("OpenCatalogFile|Start"), 1);
    EXPECT_EQ(lines.count("DoStartupActions|Command Line File"), 1);
    EXPECT_EQ(lines.count("Update Check|Starting update check..."), 1);
    TLog *log = App->Log();
    for (int i = 0; i < log->Count(); ++i) {
        // The "Start" entry of the open carries the path in its information; it must be the
        // relative argument resolved against the current directory.
        if (log->GetItem(i)->Title() == "OpenCatalogFile" && log->GetItem(i)->Description() == "Start") {
            EXPECT_EQ(log->GetItem(i)->Information(), QDir::current().absoluteFilePath("relative/Main.lrcat"))
                << "a relative path is made absolute";
        }
    }
    // After the first activation the window counts as activated and no longer starting;
    // ViewSwitchesAtStartAreImmediateAndRepeatsDoNothing relies on the opposite state before any
    // activation.
    EXPECT_TRUE(w->FActivated);
    EXPECT_FALSE(w->FStarting);
}

// With only the program name on the command line, showing the window opens no catalog.
TEST_F(MainFormTest, NoArgumentOpensNothing)
{
    TfrmTSRMain *w = Open({"tessaro"});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(LogLines().count("OpenCatalogFile|Start"), 0);
}

// Each tab control must have exactly the listed pages in order, with these object names and
// captions; the named buttons, labels, combos, animations and pop-up entries must exist with their
// texts and tags.
TEST_F(MainFormTest, NamedControlsAndTabsExistWithTheirCaptions)
{
    TfrmTSRMain *w = Open();
    const struct {
        const char *tabs;
        std::vector<std::pair<const char *, const char *>> pages;
    } tabControls[] = {
        {"tbcMain",
         {{"tiOverview", "Overview"},
          {"tiCameras", "Cameras"},
          {"tiLenses", "Lenses"},
          {"tiFiles", "Files"},
          {"tiReport", "Detail Reports"}}},
        {"tbcCameraDetails", {{"tiCameraDetailsCamera", "Camera Usage"}, {"tiCameraDetailsISO", "ISO Usage"}}},
        {"tbcLensDetails",
         {{"tiLensDetailsLens", "Lens Usage"},
          {"tiLensDetailsAperture", "Aperture Usage"},
          {"tiLensDetailsFocalLength", "Focal Length Usage"}}},
        {"tbcFileDetails",
         {{"tiFileDetailFormat", "File Format Usage"},
          {"tiFileDetailVolume", "Photo Volumes"},
          {"tiCatalogDetails", "Catalog Details"}}},
        {"tbcReports", {{"tiReportText", "View Text Report"}, {"tiReportHTML", "Create HTML Report"}}},
    };
    // Comparing the page count first keeps the per-page loop from indexing past the expected list.
    for (const auto &t : tabControls) {
        auto *tabs = Find<QTabWidget>(w, t.tabs);
        ASSERT_NE(tabs, nullptr) << t.tabs;
        ASSERT_EQ(tabs->count(), static_cast<int>(t.pages.size())) << t.tabs;
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), t.pages[static_cast<size_t>(i)].first);
            EXPECT_EQ(tabs->tabText(i).toStdString(), t.pages[static_cast<size_t>(i)].second);
        }
    }

    // Controls with a caption, and the tag of the buttons.
    const struct {
        const char *name;
        const char *text;
        // Read through the "tag" property; toInt gives 0 both for a tag set to 0 and for a missing
        // property, so a 0 here cannot tell the two apart.
        int tag;
    } captions[] = {
        {"btnBrowseForCatalog", "Open Lightroom Catalog...", 10},
        {"btnFilterGear", "Filter By Gear", 100},
        {"btnTextReportSave", "Save Text Report...", 110},
        {"btnHTMLReportReset", "Reset to Default", 120},
        {"btnCancelFiltering", "Cancel", 130},
        {"btnCamerasSelectAll", "Check All", 133},
        {"btnCamerasSelectNone", "Check None", 134},
        {"btnLensesSelectAll", "Check All", 135},
        {"btnLensesSelectNone", "Check None", 136},
        {"btnApplyFiltering", "Apply Filter", 140},
        {"btnHTMLReport", "Create HTML Report Now", 0},
        {"btnHTMLOutputFileBrowse", "Browse...", 0},
    };
    for (const auto &c : captions) {
        auto *button = Find<QPushButton>(w, c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text().toStdString(), c.text) << c.name;
        EXPECT_EQ(button->property("tag").toInt(), c.tag) << c.name;
    }
    const struct {
        const char *name;
        const char *text;
    } labels[] = {
        {"lblAppName", "Tessaro"},
        {"lblFilterInstruction", "Time Range: "},
        {"lblFitlerLast", "Last"},
        {"lblFilterBetween", "Between"},
        {"lblFiltered", "(All Camera, All Lens)"},
        {"lblWelcomeLRRecent", "Lightroom Recently Opened Catalogs"},
        {"lblCameraSummaryPopular1", "1. N/A"},
        {"lblFileSummaryPopular3", "3. N/A"},
        {"lblOverviewCamerasNoResults", "No Camera Results to Display"},
        {"lblOverviewLensNoResults", "No Lens Results to Display"},
        {"lblOverviewFilesNoResults", "No File Results to Display"},
        {"lblCameraSummaryNoResults", "No Camera Results to Display"},
        {"lblLensSummaryNoLensResults", "No Lens Results to Display"},
        {"lblFileSummaryNoFileResults", "No File Results to Display"},
        {"lblCameraDetailsISONoResults", "No ISO Results to Display"},
        {"lblLensSummaryNoApertureResults", "No Aperture Results to Display"},
        {"lblLensSummaryNoFocalLengthResults", "No Focal Length Results to Display"},
        {"lblFileSummaryNoPhotoVolumeResults", "No Photo Volume Results to Display"},
        {"lblRating0", "Unrated"},
        {"lblWelcomeNote", "Tessaro always opens the Lightroom catalog in a read-only mode. This ensures that no "
                           "modifications are made to the catalog by Tessaro."},
    };
    // Labels are compared by exact text, spaces and punctuation included.
    for (const auto &l : labels) {
        auto *label = Find<QLabel>(w, l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text().toStdString(), l.text) << l.name;
    }
    const struct {
        const char *name;
        QStringList items;
        // An index of -1 means only the items are compared, not the current selection.
        int index;
    } combos[] = {
        {"cboQueryTimeSpan", {"Show All Dates", "Past Years/Months/Days", "Between Dates", "Specified Date"}, 0},
        {"cboFilterTimeSpanType", {"Years", "Months", "Days"}, 0},
        {"cboCameraUsageItems",
         {"Show All Cameras", "Show Top 3 Cameras", "Show Top 5 Cameras", "Show Top 10 Cameras",
          "Show Top 20 Cameras"},
         -1},
        {"cboLensDetailsFocalLengthItems",
         {"Show Top 3 Focal Lengths", "Show Top 5 Focal Lengths", "Show Top 10 Focal Lengths",
          "Show Top 20 Focal Lengths"},
         -1},
        {"cboCameraDetailsISOUsageOrder", {"Show by ISO Order", "Show by ISO Usage"}, -1},
        {"cboTextReportSortOrder", {"Show by Alphabetical/Item Order", "Show by Item Usage Count"}, -1},
        {"cboHTMLReportSortDirection", {"Sort Ascending", "Sort Descending"}, -1},
        {"cboChartFormat", {"JPG", "PNG", "GIF"}, 0},
    };
    for (const auto &c : combos) {
        auto *combo = Find<QComboBox>(w, c.name);
        ASSERT_NE(combo, nullptr) << c.name;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
        // Only combos with a known start selection are checked for their current index.
        if (c.index >= 0) {
            EXPECT_EQ(combo->currentIndex(), c.index) << c.name;
        }
    }
    // Only the count is checked for the count combo; FirstStartShowsTheDefaults and
    // StoredControlValuesComeBackAtTheNextStart check its texts.
    EXPECT_EQ(Find<QComboBox>(w, "cboFilterTimeSpanCount")->count(), 12);
    // These objects are found as plain QObject, so they only have to exist under the name,
    // whatever their type.
    for (const char *name : {"layContentWelcome", "layContentCatalog", "layContentFilter", "layFilter", "dropOpen",
                             "imgLRicon", "layWelcomeRecent", "layTSRRecent5", "lblWelcomeRecent5",
                             "lblWelcomeRecentLR5", "layWelcomeNotes", "glpOverview", "memoLog", "lstCameras",
                             "lstLenses", "srchbxCameras", "srchbxLenses", "spitCamerasLenses", "calPickerStart",
                             "calPickerEnd", "spinChartSize", "txtHTMLOutputFilename", "cboVolumePage",
                             "timerDelayLoad", "mbMainMenuWin", "mmMainMenuMac"})
        EXPECT_NE(w->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    // The three slide animations must be found as TFloatAnimation and the name fade as
    // TColorAnimation.
    for (const char *name : {"fltAniWelcome", "fltAniCatalog", "fltAniFilter"})
        EXPECT_NE(w->findChild<TFloatAnimation *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(w->findChild<TColorAnimation *>("clraniAppName"), nullptr);
    // The Tessaro and Lightroom pop-ups share tags 111 and 112 for the same actions, so a handler
    // can treat both lists alike by tag.
    const struct {
        const char *name;
        const char *text;
        int tag;
    } popups[] = {
        {"miRecentTSROpen", "Open in Tessaro", 111},
        {"miRecentTSROpenFolder", "Open Folder in file manager", 112},
        {"miRecentTSRRemove", "Remove from recent list", 113},
        {"miRecentLROpen", "Open in Tessaro", 111},
        {"miRecentLROpenFolder", "Open Folder in file manager", 112},
        {"miChartSave", "Save Chart Image...", 0},
        {"miChartExportCSV", "Export Chart to CSV...", 0},
    };
    for (const auto &p : popups) {
        auto *item = w->findChild<QAction *>(QString::fromLatin1(p.name));
        ASSERT_NE(item, nullptr) << p.name;
        EXPECT_EQ(item->text().toStdString(), p.text) << p.name;
        EXPECT_EQ(item->property("tag").toInt(), p.tag) << p.name;
    }
}

// Seven charts are held in the TeeChart list and four in the TMS list, each in a fixed order. The
// export submenus name their entries by list and index, so miExportCSVTMSChart3 is the fourth TMS
// chart, chtPhotoVolumes, and miExportIMGTeeChart6 is the seventh TeeChart, chtCatalogSpace.
TEST_F(MainFormTest, ElevenChartsAreRegisteredInOrder)
{
    TfrmTSRMain *w = Open();
    TTSRChartManager *charts = w->ChartManager();
    QStringList tee, tms;
    for (TChart *c : charts->TeeCharts())
        tee << c->objectName();
    for (TTMSFMXChart *c : charts->TMSCharts())
        tms << c->objectName();
    EXPECT_EQ(tee, QStringList({"chtCameraSummary", "chtLensSummary", "chtFileSummary", "chtCameraUsage",
                                "chtLensUsage", "chtFileFormatUsage", "chtCatalogSpace"}));
    EXPECT_EQ(tms, QStringList({"chtISOUsage", "chtApertureUsage", "chtFocalLengthUsage", "chtPhotoVolumes"}));
    EXPECT_EQ(w->chtPhotoVolumes->SeriesKind(), TTMSChartSeriesKind::Line);
    EXPECT_EQ(w->chtISOUsage->Title(), "ISO Usage");
}

// The menu bar shows File, View, Theme and Help. Every entry has its text, tag and shortcut, and
// is enabled according to whether a catalog is open. The entries keep a fixed order, and the
// export submenus list all eleven charts.
TEST_F(MainFormTest, MenuStructureAndStates)
{
    FixtureCatalog catalog(QStringLiteral("Main.lrcat"));
    TfrmTSRMain *w = Open();
    // The visible menu bar used here is mmMainMenuMac; the other bar, mbMainMenuWin, must stay
    // hidden.
    QMenuBar *bar = w->mmMainMenuMac;
    QStringList tops;
    for (QAction *a : bar->actions())
        if (a->isVisible())
            tops << a->text();
    EXPECT_EQ(tops, QStringList({"&File", "&View", "The&me", "&Help"}));
    EXPECT_FALSE(w->mbMainMenuWin->isVisibleTo(w));
    // The Tools menu is hidden and has no entries.
    EXPECT_FALSE(w->MainMenu()->mnuTools->menuAction()->isVisible());
    EXPECT_TRUE(w->MainMenu()->mnuTools->actions().isEmpty());

    // name, text, tag, shortcut, enabled without and with a catalog
    const struct {
        const char *name;
        const char *text;
        int tag;
        const char *shortcut;
        // Expected enabled state with no catalog loaded; the next field gives it with a catalog
        // loaded.
        bool closed;
        bool open;
    } items[] = {
        {"miOpen", "Open Catalog...", 10110, "Ctrl+O", true, true},
        {"miRecent", "Reopen Catalog", 10120, "", true, true},
        {"miClose", "Close Catalog", 10150, "Ctrl+F4", false, true},
        {"miSaveReport", "Save Text Report...", 10130, "Ctrl+S", false, true},
        {"miExportCSV", "Export Chart to CSV File", 10131, "", false, true},
        {"miExportIMG", "Save Chart Image to File", 10133, "", false, true},
        {"miPreferences", "Preferences", 59998, "Ctrl+,", true, true},
        {"miExit", "Exit", 0, "Ctrl+Q", true, true},
        {"miViewArea1", "Overview Tab", 25100, "Ctrl+Shift+O", false, true},
        {"miViewArea2", "Cameras Tab", 25101, "Ctrl+Shift+C", false, true},
        {"miViewArea3", "Lenses Tab", 25102, "Ctrl+Shift+L", false, true},
        {"miViewArea4", "Files Tab", 25103, "Ctrl+Shift+F", false, true},
        {"miViewArea5", "Detail Reports Tab", 25104, "Ctrl+Shift+R", false, true},
        {"miThemeNone", "Color Theme None", 25011, "", true, true},
        {"miThemeFest", "Color Theme Festive", 25013, "", true, true},
        {"miThemeBlue", "Color Theme Blue", 25012, "", true, true},
        {"miThemeGray", "Color Theme Gray", 25015, "", true, true},
        {"miThemeDark", "Color Theme Dark", 25014, "", true, true},
        {"miDiagnostics", "Diagnostics...", 60098, "", true, true},
        {"miShootApp", "Screenshot App Window...", 60010, "Ctrl+Alt+C", true, true},
        {"miUpdateCheck", "Check for Update...", 60011, "", true, true},
        {"miAbout", "About Tessaro", 60001, "", true, true},
    };
    // Runs the same table against both states. An ASSERT inside this lambda returns from the
    // lambda only, so a missing entry stops this check and the test goes on.
    auto check = [&](bool AOpen) {
        for (const auto &i : items) {
            auto *item = w->findChild<QAction *>(QString::fromLatin1(i.name));
            ASSERT_NE(item, nullptr) << i.name;
            EXPECT_EQ(item->text().toStdString(), i.text) << i.name;
            EXPECT_EQ(item->property("tag").toInt(), i.tag) << i.name;
            EXPECT_EQ(item->shortcut().toString().toStdString(), i.shortcut) << i.name;
            // Only the catalog-dependent entries (close, save, export and the view tabs) differ
            // between the two states.
            EXPECT_EQ(item->isEnabled(), AOpen ? i.open : i.closed) << i.name << (AOpen ? " open" : " closed");
            EXPECT_TRUE(item->isVisible()) << i.name;
        }
    };
    check(false);
    // Order of the entries in each menu, separators as "-".
    auto order = [](QMenu *AMenu) {
        QStringList names;
        for (QAction *a : AMenu->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names;
    };
    EXPECT_EQ(order(w->MainMenu()->mnuFile),
              QStringList({"miOpen", "miRecent", "-", "miClose", "-", "miSaveReport", "-", "miExportCSV", "-",
                           "miExportIMG", "-", "miPreferences", "-", "miExit"}));
    EXPECT_EQ(order(w->MainMenu()->mnuHelp),
              QStringList({"miDiagnostics", "miShootApp", "-", "miUpdateCheck", "-", "miAbout"}));
    // Every separator of the window's menus, the main menu and the pop-up
    // menus alike, is a plain line: a text would make it a section title.
    for (QMenu *menu : w->findChildren<QMenu *>()) {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) {
                EXPECT_TRUE(a->text().isEmpty()) << menu->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(order(w->MainMenu()->mnuTheme),
              QStringList({"miThemeNone", "miThemeFest", "miThemeBlue", "miThemeGray", "miThemeDark"}));
    // Gray is the theme on a first start, matching the gray style book.
    EXPECT_TRUE(w->findChild<QAction *>("miThemeGray")->isChecked());

    // The two export submenus list the eleven charts by caption, with their names as data.
    const QStringList captions = {"Camera Summary", "Lens Summary",       "File Summary",  "Camera Usage",
                                  "Lens Usage",     "File Format Usage",  "Catalog Space", "ISO Usage",
                                  "Aperture Usage", "Focal Length Usage", "Photo Volumes"};
    // Each submenu entry is named from its parent's name, the chart list and the index in that
    // list. It carries the chart's object name as tagString and one tag shared by the whole
    // submenu, 10132 for CSV and 10134 for images.
    for (const char *sub : {"miExportCSV", "miExportIMG"}) {
        QMenu *menu = w->findChild<QAction *>(QString::fromLatin1(sub))->menu();
        ASSERT_NE(menu, nullptr);
        QStringList texts, names;
        for (QAction *a : menu->actions()) {
            texts << a->text();
            names << a->objectName();
        }
        EXPECT_EQ(texts, captions) << sub;
        EXPECT_EQ(names.first(), QString::fromLatin1(sub) + "TeeChart0");
        EXPECT_EQ(names.last(), QString::fromLatin1(sub) + "TMSChart3");
        EXPECT_EQ(menu->actions().last()->property("tagString").toString(), "chtPhotoVolumes");
        EXPECT_EQ(menu->actions().last()->property("tag").toInt(), QString(sub) == "miExportCSV" ? 10132 : 10134);
    }

    // With a catalog open.
    ASSERT_EQ(w->LrDatabase()->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
    w->MainMenu()->SetMenuStatesAll();
    check(true);
    // Closing the catalog and refreshing again must bring back the closed-state table exactly.
    w->LrDatabase()->CloseCatalog();
    w->MainMenu()->SetMenuStatesAll();
    check(false);
}

// Each menu entry hands the command handler one command and its data. The recent submenu lists
// only files that still exist and passes the real path, not the displayed text.
TEST_F(MainFormTest, MenuHandsItsCommandsOverWithTheirData)
{
    // An ampersand in the file name tests how the path is shown in the menu and what is passed on.
    FixtureCatalog catalog(QStringLiteral("Tom & Jerry.lrcat"));
    TfrmTSRMain *w = Open();
    App->RecentFilesAdd(catalog.Path());
    App->RecentFilesAdd("/gone/Missing.lrcat");
    // The recent submenu is rebuilt here from the recent list that was just filled.
    w->MainMenu()->LoadRecentMenuItems();
    ASSERT_EQ(w->LrDatabase()->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
    w->MainMenu()->SetMenuStatesAll();

    QList<std::pair<TTSRMenuCommandType, QString>> commands;
    int statesUpdated = 0;
    w->MainMenu()->SetOnMenuCommand([&](QObject *, TTSRMenuCommandType ACommand, const QString &AData) {
        commands << std::make_pair(ACommand, AData);
    });
    w->MainMenu()->SetOnMenuStatesUpdated([&](QObject *) { ++statesUpdated; });

    QMenu *recent = w->findChild<QAction *>("miRecent")->menu();
    ASSERT_EQ(recent->actions().size(), 1) << "a file that is gone is not listed";
    // The ampersand is doubled in the entry's text because Qt reads a single "&" in action text as
    // a mnemonic marker.
    EXPECT_EQ(recent->actions().at(0)->text(), QString(catalog.Path()).replace("&", "&&"));
    recent->actions().at(0)->trigger();
    using C = TTSRMenuCommandType;
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.at(0).first, C::CatalogOpen);
    // The handler gets the single-ampersand path, so it is taken from data stored with the entry,
    // not from the shown text.
    EXPECT_EQ(commands.at(0).second, catalog.Path()) << "the path with its ampersand, from the entry's data";

    // Chart exports pass the chart's object name as data; all the other commands pass an empty
    // string.
    const struct {
        const char *item;
        C command;
        const char *data;
    } cases[] = {
        {"miOpen", C::BrowseOpen, ""},         {"miClose", C::CatalogClose, ""},
        {"miSaveReport", C::SaveReport, ""},   {"miPreferences", C::Preferences, ""},
        {"miAbout", C::AboutDialog, ""},       {"miDiagnostics", C::Diagnostics, ""},
        {"miUpdateCheck", C::UpdateCheck, ""}, {"miShootApp", C::Screenshot, ""},
        {"miViewArea1", C::ViewTabOverview, ""}, {"miViewArea2", C::ViewTabCameras, ""},
        {"miViewArea3", C::ViewTablenses, ""}, {"miViewArea4", C::ViewTabFiles, ""},
        {"miViewArea5", C::ViewTabReport, ""}, {"miExportCSVTMSChart3", C::ExportChartCSV, "chtPhotoVolumes"},
        {"miExportIMGTeeChart6", C::ExportChartIMG, "chtCatalogSpace"},
    };
    for (const auto &c : cases) {
        commands.clear();
        w->findChild<QAction *>(QString::fromLatin1(c.item))->trigger();
        ASSERT_EQ(commands.size(), 1) << c.item;
        EXPECT_EQ(commands.at(0).first, c.command) << c.item;
        EXPECT_EQ(commands.at(0).second, QString::fromLatin1(c.data)) << c.item;
    }
    // Makes sure the table really ran and left a command behind.
    ASSERT_FALSE(commands.isEmpty());
    // Help entries do not refresh the entry states; the others do.
    statesUpdated = 0;
    w->findChild<QAction *>("miAbout")->trigger();
    EXPECT_EQ(statesUpdated, 0);
    w->findChild<QAction *>("miOpen")->trigger();
    EXPECT_EQ(statesUpdated, 1);
    // Submenu parents raise nothing.
    commands.clear();
    // Clicks on entries that only open a submenu go straight to the click handler and must raise
    // no command.
    w->MainMenu()->MenuItemClick(w->findChild<QAction *>("miExportCSV"));
    w->MainMenu()->MenuItemClick(w->findChild<QAction *>("miRecent"));
    EXPECT_TRUE(commands.isEmpty());
}

// When every recent file is gone, the submenu shows a single "(None)" entry with tag 0, and
// triggering it raises no command.
TEST_F(MainFormTest, RecentSubmenuWithNothingToOfferSaysNone)
{
    TfrmTSRMain *w = Open();
    App->RecentFilesAdd("/gone/One.lrcat");
    w->MainMenu()->LoadRecentMenuItems();
    int commands = 0;
    w->MainMenu()->SetOnMenuCommand([&](QObject *, TTSRMenuCommandType, const QString &) { ++commands; });
    QMenu *recent = w->findChild<QAction *>("miRecent")->menu();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().at(0)->text(), "(None)");
    EXPECT_EQ(recent->actions().at(0)->property("tag").toInt(), 0);
    recent->actions().at(0)->trigger();
    EXPECT_EQ(commands, 0);
}

// Choosing a theme stores it in the settings before the command handler runs. Afterwards the
// window uses that theme's style book, exactly one theme entry is checked, and the name fade and
// all charts take the theme's colours. The choice survives a restart.
TEST_F(MainFormTest, ThemeChoiceIsStoredBeforeTheWindowHearsAndRecoloursEverything)
{
    TfrmTSRMain *w = Open();
    const struct {
        const char *item;
        TTSRThemeKind theme;
        const char *styleBook;
        QRgb title;
        QRgb text;
    } cases[] = {
        {"miThemeDark", TTSRThemeKind::Dark, "stylbkDark", 0xFF89DCC8, 0xFFFFFFFF},
        {"miThemeFest", TTSRThemeKind::Festive, "stylbkPuertoRico", 0xFF44BEB0, 0xFF000000},
        {"miThemeNone", TTSRThemeKind::None, "stylbkNone", 0xFF4682B4, 0xFF000000},
        {"miThemeBlue", TTSRThemeKind::Blue, "stylbkBlue", 0xFF60CAED, 0xFFFFFFFF},
        {"miThemeGray", TTSRThemeKind::Gray, "stylbkGray", 0xFF00A1A1, 0xFFFFFFFF},
    };
    // The window's own handler is kept and called from the test handler, so the window still
    // recolours while the test observes the call.
    const TTSRMenuCommandEvent original = w->MainMenu()->OnMenuCommand();
    for (const auto &c : cases) {
        // Starts at the first-start theme; the first case, Dark, differs from it, so a stale value
        // would be caught there.
        TTSRThemeKind heard = TTSRThemeKind::Gray;
        bool themeChange = false;
        w->MainMenu()->SetOnMenuCommand([&](QObject *ASender, TTSRMenuCommandType ACommand, const QString &AData) {
            themeChange = ACommand == TTSRMenuCommandType::ThemeChange;
            // Reading the settings inside the handler shows what was stored before the handler was
            // called.
            heard = App->Settings()->ThemeKind();
            original(ASender, ACommand, AData);
        });
        w->findChild<QAction *>(QString::fromLatin1(c.item))->trigger();
        EXPECT_TRUE(themeChange) << c.item;
        EXPECT_EQ(heard, c.theme) << c.item;
        EXPECT_EQ(w->property("styleBook").toString().toStdString(), c.styleBook);
        int checked = 0;
        // Counting the checked entries catches a theme entry that stays checked after another is
        // chosen.
        for (QAction *a : w->MainMenu()->mnuTheme->actions())
            checked += a->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(w->findChild<QAction *>(QString::fromLatin1(c.item))->isChecked());
        // The application name fades from the same blue to the theme's text colour.
        EXPECT_EQ(w->clraniAppName->StartValue(), 0xFF0059D6u);
        EXPECT_EQ(w->clraniAppName->StopValue(), c.text) << c.item;
        // TeeCharts take the title colour as their frame colour; TMS charts take it for the title
        // font and the text colour for both axis fonts.
        for (TChart *chart : w->ChartManager()->TeeCharts())
            EXPECT_EQ(chart->FrameColor(), c.title) << chart->objectName().toStdString();
        for (TTMSFMXChart *chart : w->ChartManager()->TMSCharts()) {
            EXPECT_EQ(chart->TitleFontColor(), c.title);
            EXPECT_EQ(chart->XMajorUnitFontColor(), c.text);
            EXPECT_EQ(chart->YTitleFontColor(), c.text);
        }
    }
    // With the window's own handler back, Festive is chosen through the normal path, and the
    // restart below shows that it was written at the close.
    w->MainMenu()->SetOnMenuCommand(original);
    w->findChild<QAction *>("miThemeFest")->trigger();
    w->close();
    window.reset();
    w = Open();
    EXPECT_EQ(w->property("styleBook").toString(), "stylbkPuertoRico");
    EXPECT_TRUE(w->findChild<QAction *>("miThemeFest")->isChecked());
}

// While the window is still starting, view changes take effect at once without a slide, and asking
// for the current view again does nothing.
TEST_F(MainFormTest, ViewSwitchesAtStartAreImmediateAndRepeatsDoNothing)
{
    // Not shown, so never activated: still starting.
    TfrmTSRMain *w = Open();
    // Open alone does not show or activate the window, so it still counts as starting.
    ASSERT_TRUE(w->FStarting);
    w->SetDisplayMode(TTSRDisplayMode::CatalogView);
    EXPECT_FALSE(w->layContentCatalog->isHidden());
    EXPECT_TRUE(w->layContentWelcome->isHidden());
    EXPECT_FALSE(w->fltAniCatalog->Running());
    // Asking for the current view again must not start a slide.
    w->SetDisplayMode(TTSRDisplayMode::CatalogView);
    EXPECT_FALSE(w->fltAniCatalog->Running());
    w->SetDisplayMode(TTSRDisplayMode::FilterView);
    EXPECT_FALSE(w->layContentFilter->isHidden());
    EXPECT_TRUE(w->layContentCatalog->isHidden());
    EXPECT_FALSE(w->fltAniFilter->Running());
}

// With animations off, switching views starts no slide, and the welcome view's name fade and icon
// rotation stay still.
TEST_F(MainFormTest, WithoutAnimationsTheWelcomeViewIsStill)
{
    PrepareSettings([](TTSRSettings *s) {
        s->SetShowAnimations(false);
        s->SetThemeKind(TTSRThemeKind::Festive);
    });
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    w->SetDisplayMode(TTSRDisplayMode::CatalogView);
    EXPECT_FALSE(w->fltAniCatalog->Running());
    w->SetDisplayMode(TTSRDisplayMode::WelcomeView);
    EXPECT_FALSE(w->fltAniWelcome->Running());
    EXPECT_TRUE(w->layContentWelcome->isVisible());
    EXPECT_FALSE(w->clraniAppName->Running());
    EXPECT_FALSE(w->aniLRiconRotation->Running());
    // The application name shows the same value the theme test expects as the end colour of the
    // Festive fade.
    EXPECT_EQ(w->lblAppName->palette().color(QPalette::WindowText).rgba(), 0xFF000000u);
}

// Stopping the name fade and then clicking the name must start the fade again; while animations
// are on, the welcome view's icon rotates too.
TEST_F(MainFormTest, AClickOnTheApplicationNameReplaysItsFade)
{
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->clraniAppName->Stop();
    EXPECT_FALSE(w->clraniAppName->Running());
    QTest::mouseClick(w->lblAppName, Qt::LeftButton);
    EXPECT_TRUE(w->clraniAppName->Running());
    EXPECT_TRUE(w->aniLRiconRotation->Running()) << "the welcome view rocks its icon while animations are on";
}

// The icon rotation runs only while the welcome view is on screen; it pauses when the window is
// minimised or hidden, or when another view is shown, and resumes when it returns.
TEST_F(MainFormTest, TheIconRocksOnlyWhileTheWelcomeViewIsOnScreen)
{
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    ASSERT_TRUE(App->Settings()->ShowAnimations());
    // Animating, not Running, is what this test follows, for minimising, hiding and view changes
    // alike.
    ASSERT_TRUE(w->aniLRiconRotation->Animating());

    w->showMinimized();
    EXPECT_FALSE(w->aniLRiconRotation->Animating()) << "minimised";
    w->showNormal();
    EXPECT_TRUE(w->aniLRiconRotation->Animating()) << "restored";

    w->hide();
    EXPECT_FALSE(w->aniLRiconRotation->Animating()) << "window hidden";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(w->aniLRiconRotation->Animating()) << "window shown again";

    w->SetDisplayMode(TTSRDisplayMode::CatalogView);
    // Both slides are stopped at once, so the views are in their final state before the icon is
    // checked.
    w->fltAniCatalog->Stop();
    w->fltAniWelcome->Stop();
    EXPECT_TRUE(w->layContentWelcome->isHidden());
    EXPECT_FALSE(w->aniLRiconRotation->Animating()) << "catalog view";
    w->SetDisplayMode(TTSRDisplayMode::WelcomeView);
    w->fltAniWelcome->Stop();
    w->fltAniCatalog->Stop();
    EXPECT_TRUE(w->layContentWelcome->isVisible());
    EXPECT_TRUE(w->aniLRiconRotation->Animating()) << "back on the welcome view";
}

// Forty random view changes, some allowed to run a while and some cut short, with a resize
// half-way, must end with only the current view visible, aligned and filling the content area.
TEST_F(MainFormTest, RandomSlidesEndWithTheCurrentViewAloneFillingTheWindow)
{
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    ASSERT_FALSE(w->FStarting);
    ASSERT_TRUE(App->Settings()->ShowAnimations());

    // A fixed seed makes the same sequence of views and waits repeat on every run.
    QRandomGenerator random(20261217);
    const TTSRDisplayMode modes[] = {TTSRDisplayMode::WelcomeView, TTSRDisplayMode::CatalogView,
                                     TTSRDisplayMode::FilterView};
    bool sawSlide = false;
    for (int round = 0; round < 40; ++round) {
        w->SetDisplayMode(modes[random.bounded(3)]);
        // At least one change must really have started a slide, or the test would only be checking
        // immediate switches.
        sawSlide = sawSlide || w->fltAniCatalog->Running() || w->fltAniWelcome->Running() || w->fltAniFilter->Running();
        // Sometimes let the slide run a little, sometimes cut into it at once.
        if (random.bounded(2))
            QTest::qWait(static_cast<int>(random.bounded(60)));
        if (round == 20)
            w->resize(1000, 700);
    }
    EXPECT_TRUE(sawSlide);
    // Up to ten seconds are allowed for every slide to come to rest before the final state is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w->fltAniCatalog->Running() && !w->fltAniWelcome->Running() && !w->fltAniFilter->Running(); },
        10000));

    QWidget *current = w->DisplayMode() == TTSRDisplayMode::WelcomeView ? w->layContentWelcome
                       : w->DisplayMode() == TTSRDisplayMode::CatalogView ? w->layContentCatalog
                                                                           : w->layContentFilter;
    // Each view is checked: only the current one is visible, but all must be aligned in the
    // content area and fill its full rectangle, hidden ones included.
    for (QWidget *view : {w->layContentWelcome, w->layContentCatalog, w->layContentFilter}) {
        EXPECT_EQ(view->isVisible(), view == current) << view->objectName().toStdString();
        EXPECT_TRUE(w->layContent->IsAligned(view)) << view->objectName().toStdString();
        EXPECT_EQ(view->geometry(), w->layContent->rect()) << view->objectName().toStdString();
    }
}

// With no catalog loaded the caption is always "Tessaro". With a catalog loaded, the caption kind
// adds nothing, the file name or the full path after " - ".
TEST_F(MainFormTest, CaptionFollowsTheCatalogAndTheCaptionKind)
{
    FixtureCatalog catalog(QStringLiteral("Main.lrcat"));
    TfrmTSRMain *w = Open();
    const struct {
        TTSRCaptionKind kind;
        bool open;
        QString caption;
    } cases[] = {
        {TTSRCaptionKind::CaptionNone, false, "Tessaro"},
        {TTSRCaptionKind::CaptionFilename, false, "Tessaro"},
        {TTSRCaptionKind::CaptionFilePath, false, "Tessaro"},
        {TTSRCaptionKind::CaptionNone, true, "Tessaro"},
        {TTSRCaptionKind::CaptionFilename, true, "Tessaro - Main.lrcat"},
        {TTSRCaptionKind::CaptionFilePath, true, "Tessaro - " + catalog.Path()},
    };
    for (const auto &c : cases) {
        // The cases are ordered with all closed states first, so the catalog is opened once, at
        // the first case that needs it, and stays open.
        if (c.open && !w->LrDatabase()->CatalogLoaded()) {
            ASSERT_EQ(w->LrDatabase()->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
        }
        App->Settings()->SetCaptionKind(c.kind);
        // Changing the caption kind in the settings does not retitle the window by itself;
        // UpdateCaption is called for that.
        w->UpdateCaption();
        EXPECT_EQ(w->windowTitle(), c.caption);
    }
}

// Closing the window stops deferred work and its delay timer before either can run, and nothing
// deferred afterwards runs.
TEST_F(MainFormTest, ClosingStopsDeferredWorkBeforeItCanRun)
{
    TfrmTSRMain *w = Open();
    bool ran = false;
    w->StartDeferred(1, [&] { ran = true; });
    w->timerDelayLoad->start();
    w->close();
    // Waiting 30 milliseconds gives a one-unit delay ample time to fire had the close not stopped
    // it.
    QTest::qWait(30);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(w->timerDelayLoad->isActive());
    // Work deferred after the shut-down must be refused, not merely delayed.
    w->StartDeferred(1, [&] { ran = true; });
    QTest::qWait(30);
    EXPECT_FALSE(ran) << "nothing new starts after the shut-down";
}

// Closing the window with a catalog loaded closes the catalog too, leaving the database and chart
// manager objects in place, and leaves no journal or write-ahead side file next to the catalog.
TEST_F(MainFormTest, ClosingWithACatalogOpenClosesIt)
{
    FixtureCatalog catalog(QStringLiteral("Main.lrcat"));
    TfrmTSRMain *w = Open();
    ASSERT_EQ(w->LrDatabase()->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
    w->close();
    ASSERT_NE(w->LrDatabase(), nullptr);
    EXPECT_FALSE(w->LrDatabase()->CatalogLoaded());
    EXPECT_NE(w->ChartManager(), nullptr);
    EXPECT_FALSE(QFile::exists(catalog.Path() + "-journal"));
    EXPECT_FALSE(QFile::exists(catalog.Path() + "-wal"));
}

// A chart on a tab that was never shown is saved at its full size, not at the size of a widget
// never laid out. The returned HTML names the image by file name only.
TEST_F(MainFormTest, SavedChartImageOfATabNeverShownHasItsFullSize)
{
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTemporaryDir dir;
    const QString html = w->ChartManager()->SaveChartFile(w->chtFocalLengthUsage, dir.filePath("focal.png"),
                                                          0xFFFFFFFF, 0xFF000000, false, false, 0);
    EXPECT_EQ(html, "<p><img src=\"focal.png\"></p>");
    const QImage image(dir.filePath("focal.png"));
    // Width over 700 and height over 300 show that the image was not taken from a small,
    // never-laid-out widget.
    EXPECT_GT(image.width(), 700);
    EXPECT_GT(image.height(), 300);
}

// The area below the menu bar is 900 by 600 at first start, and no resize can make it smaller.
TEST_F(MainFormTest, ClientAreaBelowTheMenuBarIsAtLeast900By600)
{
    TfrmTSRMain *w = Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QWidget *client = w->centralWidget();
    EXPECT_EQ(client->size(), QSize(900, 600)) << "at first start";
    EXPECT_GE(client->y(), w->menuBar()->geometry().bottom()) << "the menu bar lies above the client area";
    EXPECT_GT(w->menuBar()->height(), 0);
    // 400 by 300 is too small both ways, and 1200 by 590 only in height, so each of the two limits
    // is tested on its own.
    for (const QSize &asked : {QSize(400, 300), QSize(900, 600), QSize(1200, 590)}) {
        w->resize(asked);
        QCoreApplication::processEvents();
        EXPECT_GE(client->width(), 900) << asked.width() << "x" << asked.height();
        EXPECT_GE(client->height(), 600) << asked.width() << "x" << asked.height();
    }
}

// Each button's click goes to a handler that picks the action by the button's tag. A button
// without a tag shows a message naming it.
TEST_F(MainFormTest, ButtonsAreToldApartByTheirTag)
{
    TfrmTSRMain *w = Open();
    // Reset of the HTML options: only Yes resets.
    w->spinChartSize->setValue(2000);
    w->txtHTMLOutputFilename->setText("/tmp/out.html");
    App->Settings()->SetReportHTMLChartSize(3000);
    // The first answer leaves the spin box at 2000; the second resets both it and the setting to
    // 1000 and clears the output file name.
    fakes->Messages.Answers = {7};
    w->btnHTMLReportReset->click();
    EXPECT_EQ(w->spinChartSize->value(), 2000);
    ASSERT_EQ(fakes->Messages.Shown.size(), 1);
    EXPECT_EQ(fakes->Messages.Shown.at(0).Text, "Reset HTML report settings to defaults?");
    // The question is asked with No as the default button, so pressing Enter keeps the settings.
    EXPECT_EQ(fakes->Messages.Shown.at(0).DefaultButton, TMsgDlgBtn::mbNo);
    fakes->Messages.Answers = {6};
    w->btnHTMLReportReset->click();
    EXPECT_EQ(w->spinChartSize->value(), 1000);
    EXPECT_EQ(App->Settings()->ReportHTMLChartSize(), 1000);
    EXPECT_TRUE(w->txtHTMLOutputFilename->text().isEmpty());

    // The gear view and back.
    w->btnFilterGear->click();
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::FilterView);
    w->btnCancelFiltering->click();
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::CatalogView);

    // Check All / Check None on each list.
    for (const char *name : {"Canon", "Nikon"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(name), w->lstCameras);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const struct {
        QPushButton *button;
        QListWidget *list;
        Qt::CheckState state;
    } checks[] = {{w->btnCamerasSelectAll, w->lstCameras, Qt::Checked},
                  {w->btnCamerasSelectNone, w->lstCameras, Qt::Unchecked},
                  {w->btnLensesSelectAll, w->lstLenses, Qt::Checked}};
    for (const auto &c : checks) {
        c.button->click();
        for (int i = 0; i < c.list->count(); ++i)
            EXPECT_EQ(c.list->item(i)->checkState(), c.state) << c.button->objectName().toStdString();
    }
    // After these clicks the camera list's current row is its first item.
    EXPECT_EQ(w->lstCameras->currentRow(), 0);

    // A button without a tag says so.
    QPushButton stray;
    stray.setObjectName("btnStray");
    stray.setProperty("tag", 0);
    fakes->Messages.Shown.clear();
    w->UIButtonClick(&stray);
    ASSERT_EQ(fakes->Messages.Shown.size(), 1);
    EXPECT_EQ(fakes->Messages.Shown.at(0).Text, "btnStray Tag ID is not set.");
}

// Choosing About with Ctrl or Shift held resizes the window, to 1920 by 1080 with Ctrl and to 1200
// by 800 with Shift alone, keeps its position, and opens no dialog. When both are held, Ctrl wins.
TEST_F(MainFormTest, AboutWithCtrlOrShiftHeldResizesTheWindowAndOpensNothing)
{
    TfrmTSRMain *w = Open();
    const struct {
        Qt::KeyboardModifiers keys;
        QSize size;
    } cases[] = {{Qt::ControlModifier, {1920, 1080}},
                 {Qt::ShiftModifier, {1200, 800}},
                 {Qt::ControlModifier | Qt::ShiftModifier, {1920, 1080}}};
    for (const auto &c : cases) {
        w->resize(1000, 700);
        const QPoint place = w->pos();
        bool opened = false;
        // A watcher closes any modal dialog that opens and records that it did, so an unwanted
        // About dialog would be noticed rather than block the test.
        QPointer<QTimer> watch = TestSupport::WhenModal([&](QWidget *AModal) {
            opened = true;
            AModal->close();
        });
        // The held keys come from the fakes, so no real keyboard state is involved.
        fakes->Keys.HeldModifiers = c.keys;
        w->MainMenuCommand(nullptr, TTSRMenuCommandType::AboutDialog, QString());
        QCoreApplication::processEvents();
        // The watcher is deleted so it cannot catch a dialog from the next case; QPointer gives
        // null if it is already gone, and deleting null does nothing.
        delete watch.data();
        EXPECT_FALSE(opened);
        EXPECT_EQ(w->size(), c.size);
        EXPECT_EQ(w->pos(), place);
    }
}

// The Preferences, About and Diagnostics commands each open a modal window with the expected
// object name.
TEST_F(MainFormTest, MenuCommandsOpenTheirWindows)
{
    TfrmTSRMain *w = Open();
    const struct {
        TTSRMenuCommandType command;
        const char *window;
    } cases[] = {{TTSRMenuCommandType::Preferences, "frmTSRPreferences"},
                 {TTSRMenuCommandType::AboutDialog, "frmTSRAbout"},
                 {TTSRMenuCommandType::Diagnostics, "frmZebAppDiagnostics"}};
    for (const auto &c : cases) {
        QString shown;
        // The watcher closes the modal window as soon as it appears, so the command call below can
        // return.
        TestSupport::WhenModal([&](QWidget *AModal) {
            shown = AModal->objectName();
            AModal->close();
        });
        w->MainMenuCommand(nullptr, c.command, QString());
        EXPECT_EQ(shown, c.window);
    }
}

// Preferences confirmed with OK apply their changes and Cancel applies none. With no catalog
// loaded, the welcome screen's recent list and icon follow the new settings; with one loaded, only
// the caption follows.
TEST_F(MainFormTest, PreferencesClosedWithOkRefreshTheWelcomeScreenAndTheCaption)
{
    FixtureCatalog catalog(QStringLiteral("Main.lrcat"));
    TfrmTSRMain *w = Open();
    App->Settings()->SetShowAnimations(true);
    const auto changePreferences = [&](bool AOk) {
        // The dialog flips the Tessaro recent box, turns animations off and picks caption index 2
        // before pressing OK or Cancel.
        TestSupport::WhenModal([AOk](QWidget *AModal) {
            auto *form = qobject_cast<TfrmTSRPreferences *>(AModal);
            form->chkShowTSRRecent->setChecked(!form->chkShowTSRRecent->isChecked());
            form->chkShowAnimations->setChecked(false);
            form->cboAppCaption->setCurrentIndex(2);
            (AOk ? form->btnOk : form->btnCancel)->click();
        });
        w->MainMenuCommand(nullptr, TTSRMenuCommandType::Preferences, QString());
    };

    // Cancel: nothing moves.
    const bool recentShown = !w->layWelcomeRecent->isHidden();
    changePreferences(false);
    EXPECT_EQ(!w->layWelcomeRecent->isHidden(), recentShown);
    EXPECT_TRUE(App->Settings()->ShowAnimations());

    // OK without a catalog: the recent lists follow, the icon stands still.
    w->aniLRiconRotation->SetEnabled(true);
    w->aniLRiconRotation->Start();
    changePreferences(true);
    // The recent list has flipped, the icon rotation is disabled and stopped, and the title stays
    // "Tessaro" because no catalog is loaded.
    EXPECT_EQ(w->layWelcomeRecent->isHidden(), recentShown);
    EXPECT_FALSE(w->aniLRiconRotation->Enabled());
    EXPECT_FALSE(w->aniLRiconRotation->Running());
    EXPECT_EQ(w->windowTitle(), "Tessaro");

    // OK with a catalog open: only the caption follows.
    ASSERT_EQ(w->LrDatabase()->OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
    // The caption is set to none first, so a path in the title afterwards can only come from the
    // preferences.
    App->Settings()->SetCaptionKind(TTSRCaptionKind::CaptionNone);
    w->UpdateCaption();
    changePreferences(true);
    // The second OK flips the box back, but with a catalog loaded the welcome screen is not
    // refreshed, so the list keeps its state from the first OK.
    EXPECT_EQ(w->layWelcomeRecent->isHidden(), recentShown);
    EXPECT_EQ(w->windowTitle(), "Tessaro - " + catalog.Path());
}

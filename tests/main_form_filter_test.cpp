// The time filter bar and the gear filter of the main window.
#include "FixtureCatalog.h"
#include "PlatformFakes.h"
#include "QtPrinters.h"
#include "TSR.App.h"
#include "TSR.Controls.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Types.h"
#include "WriteLockHolder.h"
#include "XSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <functional>
#include <memory>

#include "CatalogWindowHarness.h"
#include "ZEB.ColorUtils.h"

namespace {

class MainFormFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle").removeRecursively();
        fakes = std::make_unique<TPlatformFakes>();
        window = std::make_unique<TfrmTSRMain>();
        window->SetCommandLine({"tessaro"});
    }

    void TearDown() override
    {
        window.reset();
        fakes.reset();
    }

    // A new window in |ALocale|, shown, with |ACatalog| open and the time
    // span at |ATimeSpan| (its index in the combo box), each refresh waited for.
    TfrmTSRMain *ShowCatalogIn(const QLocale &ALocale, const FixtureCatalog &ACatalog, int ATimeSpan)
    {
        QLocale::setDefault(ALocale);
        window.reset();
        window = std::make_unique<TfrmTSRMain>();
        TfrmTSRMain *w = window.get();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->OpenCatalogFile(ACatalog.Path());
        WaitForRefresh(*w);
        EXPECT_TRUE(w->LrDatabase()->CatalogLoaded());
        w->cboQueryTimeSpan->setCurrentIndex(ATimeSpan);
        WaitForRefresh(*w);
        return w;
    }

    std::unique_ptr<TPlatformFakes> fakes;
    std::unique_ptr<TfrmTSRMain> window;
};

} // namespace

TEST(FilterCountText, WordsAndPlurals)
{
    const struct {
        bool filtering;
        int count;
        const char *word;
        const char *suffix;
        int master;
        const char *text;
    } cases[] = {
        {true, 2, "Camera", "s", 5, "2 Cameras"}, {true, 1, "Camera", "s", 5, "1 Camera"},
        {false, 0, "Lens", "es", 3, "All Lenses"}, {false, 0, "Camera", "s", 1, "All Camera"},
        {false, 0, "Lens", "es", 0, "All Lens"},  {true, 12, "Lens", "es", 20, "12 Lenses"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmTSRMain::FilterCountText(c.filtering, c.count, c.word, c.suffix, c.master).toStdString(), c.text);
}

TEST_F(MainFormFilterTest, ControlsBecomeQueryParameters)
{
    TfrmTSRMain *w = window.get();
    TLrQueryParams &params = w->LrDatabase()->QueryParams();
    const QDate a(2024, 3, 1), b(2024, 2, 1);

    w->cboQueryTimeSpan->setCurrentIndex(1);
    WaitForRefresh(*w);
    w->cboFilterTimeSpanCount->setCurrentIndex(2);
    WaitForRefresh(*w);
    w->cboFilterTimeSpanType->setCurrentIndex(1);
    WaitForRefresh(*w);
    w->UpdateQueryParams();
    EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::Months);
    EXPECT_EQ(params.TimeValue(), 3);

    // All dates: no count, the dates stay.
    const QDateTime keptStart = params.StartDate();
    w->cboQueryTimeSpan->setCurrentIndex(0);
    WaitForRefresh(*w);
    w->UpdateQueryParams();
    EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::None);
    EXPECT_EQ(params.TimeValue(), 0);
    EXPECT_EQ(params.StartDate(), keptStart);

    // Between dates given the wrong way round: swapped in the parameters only.
    w->cboQueryTimeSpan->setCurrentIndex(2);
    WaitForRefresh(*w);
    w->calPickerStart->setDate(a);
    WaitForRefresh(*w);
    w->calPickerEnd->setDate(b);
    WaitForRefresh(*w);
    w->UpdateQueryParams();
    EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::BetweenDates);
    EXPECT_EQ(params.StartDate().date(), b);
    EXPECT_EQ(params.EndDate().date(), a);
    EXPECT_EQ(w->calPickerStart->date(), a);
    EXPECT_FALSE(w->calPickerEnd->isHidden());
    EXPECT_EQ(w->lblFilterBetween->text(), "Between");

    // One date: both ends on the first picker's day, the second picker hidden.
    w->cboQueryTimeSpan->setCurrentIndex(3);
    WaitForRefresh(*w);
    w->UpdateQueryParams();
    EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::SpecifiedDate);
    EXPECT_EQ(params.StartDate().date(), a);
    EXPECT_EQ(params.EndDate().date(), a);
    EXPECT_TRUE(w->calPickerEnd->isHidden());
    EXPECT_EQ(w->lblFilterBetween->text(), "On");

    // A date change follows into the parameters even without a catalog.
    w->calPickerStart->setDate(QDate(2020, 1, 2));
    WaitForRefresh(*w);
    EXPECT_EQ(params.StartDate().date(), QDate(2020, 1, 2));
    // ... but not while changes are deferred.
    w->FDeferQueryChange = true;
    w->calPickerStart->setDate(QDate(2021, 1, 2));
    WaitForRefresh(*w);
    EXPECT_EQ(params.StartDate().date(), QDate(2020, 1, 2));
}

TEST_F(MainFormFilterTest, GearFilterNarrowsTheCatalogAndSaysSo)
{
    FixtureCatalog catalog(QStringLiteral("Gear.lrcat"));
    const int cameras[] = {catalog.AddCamera("Alpha"), catalog.AddCamera("Beta"), catalog.AddCamera("Gamma")};
    const int lenses[] = {catalog.AddLens("Wide"), catalog.AddLens("Tele")};
    for (int i = 0; i < 6; ++i) {
        FixturePhoto photo;
        photo.captureTime = QStringLiteral("2021-06-0%1T08:00:00").arg(i + 1);
        photo.cameraModelRef = cameras[i % 3];
        photo.lensRef = lenses[i % 2];
        photo.isoSpeedRating = 100;
        catalog.AddPhoto(photo);
    }
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    EXPECT_EQ(w->lblFiltered->text(), "(All Cameras, All Lenses)");

    w->btnFilterGear->click();
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::FilterView);
    ASSERT_EQ(w->lstCameras->count(), 3);
    ASSERT_EQ(w->lstLenses->count(), 2);

    // Nothing checked anywhere: refused, the view stays.
    w->btnCamerasSelectNone->click();
    w->btnLensesSelectNone->click();
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    ASSERT_EQ(fakes->Messages.Shown.size(), 1);
    EXPECT_EQ(fakes->Messages.Shown.at(0).Text, "You must select at least one camera or one lens to use filtering.");
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::FilterView);

    // Two cameras, no lens.
    w->lstCameras->item(0)->setCheckState(Qt::Checked);
    w->lstCameras->item(2)->setCheckState(Qt::Checked);
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    EXPECT_EQ(w->DisplayMode(), TTSRDisplayMode::CatalogView);
    EXPECT_EQ(w->lblFiltered->text(), "(2 Cameras, All Lenses)");
    EXPECT_TRUE(w->LrDatabase()->MasterCameraList[0]->Selected());
    EXPECT_FALSE(w->LrDatabase()->MasterCameraList[1]->Selected());
    EXPECT_FALSE(w->LrDatabase()->MasterLensList[0]->Selected());
    EXPECT_EQ(w->lblCameraSummaryTotal->text(), "2");

    // The lists come back from the master lists; unapplied marks are dropped.
    w->btnFilterGear->click();
    w->lstCameras->item(1)->setCheckState(Qt::Checked);
    w->btnCancelFiltering->click();
    w->btnFilterGear->click();
    EXPECT_EQ(w->lstCameras->item(1)->checkState(), Qt::Unchecked);

    // The search box narrows the list; Escape empties it.
    w->srchbxCameras->setText("ALP");
    EXPECT_FALSE(w->lstCameras->item(0)->isHidden());
    EXPECT_TRUE(w->lstCameras->item(1)->isHidden());
    w->OnSearchBoxKeyUp(w->srchbxCameras, Qt::Key_Escape);
    EXPECT_TRUE(w->srchbxCameras->text().isEmpty());
    EXPECT_FALSE(w->lstCameras->item(1)->isHidden());

    // A change of the time span while a catalog is open re-queries at once.
    w->btnCancelFiltering->click();
    w->cboQueryTimeSpan->setCurrentIndex(2);
    WaitForRefresh(*w);
    w->calPickerStart->setDate(QDate(2021, 6, 1));
    WaitForRefresh(*w);
    w->calPickerEnd->setDate(QDate(2021, 6, 2));
    WaitForRefresh(*w);
    EXPECT_EQ(w->LrDatabase()->QueryParams().FilterKind(), TTSRQueryFilterTime::BetweenDates);
    EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), "1") << "of the two days only the first is a chosen camera's";
}

TEST_F(MainFormFilterTest, GearListsFollowTheMasterListsAndTheSearchBoxAfterEveryRefill)
{
    FixtureCatalog first(QStringLiteral("Gear.lrcat"));
    const int cameras[] = {first.AddCamera("Alpha"), first.AddCamera("Beta"), first.AddCamera("Gamma")};
    const int lens = first.AddLens("Wide");
    for (int i = 0; i < 6; ++i) {
        FixturePhoto photo;
        photo.captureTime = QStringLiteral("2021-06-0%1T08:00:00").arg(1 + i % 2);
        photo.cameraModelRef = cameras[i % 3];
        photo.lensRef = lens;
        photo.isoSpeedRating = 100;
        first.AddPhoto(photo);
    }
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(first.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());

    // Each row is its master item, checked exactly where the master item is selected.
    const auto expectListShowsMasters = [w](const char *AWhen) {
        const TLrListItemList &masters = w->LrDatabase()->MasterCameraList;
        ASSERT_EQ(w->lstCameras->count(), static_cast<int>(masters.size())) << AWhen;
        for (int i = 0; i < w->lstCameras->count(); ++i) {
            const QListWidgetItem *item = w->lstCameras->item(i);
            EXPECT_EQ(item->data(Qt::UserRole).toInt(), masters[i]->ID()) << AWhen << " row " << i;
            EXPECT_EQ(item->text(), masters[i]->DisplayName()) << AWhen << " row " << i;
            EXPECT_EQ(item->checkState(), masters[i]->Selected() ? Qt::Checked : Qt::Unchecked)
                << AWhen << " row " << i;
        }
        EXPECT_EQ(w->lstCameras->currentRow(), -1) << AWhen;
    };

    // Apply two cameras; then one of them only: a check taken away shows as taken away.
    w->btnFilterGear->click();
    w->lstCameras->item(0)->setCheckState(Qt::Checked);
    w->lstCameras->item(2)->setCheckState(Qt::Checked);
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    expectListShowsMasters("after the first filter");
    w->btnFilterGear->click();
    w->lstCameras->item(2)->setCheckState(Qt::Unchecked);
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    expectListShowsMasters("after the second filter");
    EXPECT_EQ(w->lstCameras->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->lstCameras->item(2)->checkState(), Qt::Unchecked);

    // The search box keeps narrowing the list through a refresh of the same catalog ...
    w->btnFilterGear->click();
    w->srchbxCameras->setText("ALP");
    w->btnCancelFiltering->click();
    w->cboQueryTimeSpan->setCurrentIndex(2);
    WaitForRefresh(*w);
    expectListShowsMasters("after a time-span refresh");
    EXPECT_FALSE(w->lstCameras->item(0)->isHidden());
    EXPECT_TRUE(w->lstCameras->item(1)->isHidden());
    EXPECT_TRUE(w->lstCameras->item(2)->isHidden());

    // ... and through the open of a catalog with other cameras, whose rows are new.
    FixtureCatalog second(QStringLiteral("Other Gear.lrcat"));
    const int others[] = {second.AddCamera("Bravo"), second.AddCamera("Alpine")};
    for (int i = 0; i < 2; ++i) {
        FixturePhoto photo;
        photo.captureTime = QStringLiteral("2021-06-01T08:00:00");
        photo.cameraModelRef = others[i];
        photo.isoSpeedRating = 100;
        second.AddPhoto(photo);
    }
    w->OpenCatalogFile(second.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    expectListShowsMasters("after another catalog");
    for (int i = 0; i < w->lstCameras->count(); ++i)
        EXPECT_EQ(w->lstCameras->item(i)->isHidden(), !w->lstCameras->item(i)->text().startsWith("Alp"))
            << w->lstCameras->item(i)->text().toStdString();
}

TEST_F(MainFormFilterTest, ManyCamerasAndLensesKeepTheirOrderAndChecksThroughApply)
{
    // Camera and lens i are named by i and taken by photo i; the cameras' IDs
    // run against their names' order.
    constexpr int kCount = 1200;
    FixtureCatalog catalog(QStringLiteral("Many.lrcat"));
    ASSERT_TRUE(catalog.AddModels(kCount, QStringLiteral("printf('Camera %04d', i)"),
                                  QStringLiteral("printf('Lens %04d', i)")));
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    const TLrListItemList &cameras = w->LrDatabase()->MasterCameraList;
    const TLrListItemList &lenses = w->LrDatabase()->MasterLensList;
    ASSERT_EQ(cameras.size(), size_t(kCount));
    ASSERT_EQ(lenses.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(cameras[size_t(i)]->ID(), FixtureCatalog::ModelCameraId(i));
        ASSERT_EQ(lenses[size_t(i)]->ID(), FixtureCatalog::ModelLensId(i));
    }

    // Row i of a list is master item i, checked exactly where it is selected;
    // no row is current or selected.
    const auto expectRowsShowMasters = [](const QListWidget *AList, const TLrListItemList &AMasters,
                                          const char *AWhen) {
        ASSERT_EQ(AList->count(), int(AMasters.size())) << AWhen;
        for (int i = 0; i < AList->count(); ++i) {
            const QListWidgetItem *item = AList->item(i);
            ASSERT_EQ(item->data(Qt::UserRole).toInt(), AMasters[size_t(i)]->ID()) << AWhen << " row " << i;
            ASSERT_EQ(item->text(), AMasters[size_t(i)]->DisplayName()) << AWhen << " row " << i;
            ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable) << AWhen << " row " << i;
            ASSERT_EQ(item->checkState(), AMasters[size_t(i)]->Selected() ? Qt::Checked : Qt::Unchecked)
                << AWhen << " row " << i;
            ASSERT_FALSE(item->isHidden()) << AWhen << " row " << i;
        }
        EXPECT_EQ(AList->currentRow(), -1) << AWhen;
        EXPECT_TRUE(AList->selectedItems().isEmpty()) << AWhen;
    };
    w->btnFilterGear->click();
    expectRowsShowMasters(w->lstCameras, cameras, "cameras after the open");
    expectRowsShowMasters(w->lstLenses, lenses, "lenses after the open");

    // Every third camera unchecked; of the lenses only every fourth checked.
    for (int i = 0; i < kCount; i += 3)
        w->lstCameras->item(i)->setCheckState(Qt::Unchecked);
    w->btnLensesSelectNone->click();
    for (int i = 1; i < kCount; i += 4)
        w->lstLenses->item(i)->setCheckState(Qt::Checked);
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    int photos = 0;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(cameras[size_t(i)]->Selected(), i % 3 != 0) << "camera " << i;
        ASSERT_EQ(lenses[size_t(i)]->Selected(), i % 4 == 1) << "lens " << i;
        photos += i % 3 != 0 && i % 4 == 1 ? 1 : 0;
    }
    EXPECT_EQ(w->lblFiltered->text(), "(800 Cameras, 300 Lenses)");
    EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), QString::number(photos));
    expectRowsShowMasters(w->lstCameras, cameras, "cameras after Apply");
    expectRowsShowMasters(w->lstLenses, lenses, "lenses after Apply");

    // A check given and one taken away on a filtered list.
    w->btnFilterGear->click();
    w->lstCameras->item(0)->setCheckState(Qt::Checked);
    w->lstCameras->item(1)->setCheckState(Qt::Unchecked);
    w->btnApplyFiltering->click();
    WaitForRefresh(*w);
    EXPECT_TRUE(cameras[0]->Selected());
    EXPECT_FALSE(cameras[1]->Selected());
    EXPECT_EQ(w->lblFiltered->text(), "(800 Cameras, 300 Lenses)");
    expectRowsShowMasters(w->lstCameras, cameras, "cameras after the second Apply");

    // The search box narrows the long list and Escape shows it whole again.
    w->btnFilterGear->click();
    w->srchbxCameras->setText(QStringLiteral("a 11"));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(w->lstCameras->item(i)->isHidden(), i < 1100) << "row " << i;
    w->OnSearchBoxKeyUp(w->srchbxCameras, Qt::Key_Escape);
    for (int i = 0; i < kCount; ++i)
        ASSERT_FALSE(w->lstCameras->item(i)->isHidden()) << "row " << i;
    w->btnCancelFiltering->click();

    // The catalog opened again selects everything, and the rows follow.
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    EXPECT_EQ(w->lblFiltered->text(), "(All Cameras, All Lenses)");
    expectRowsShowMasters(w->lstCameras, w->LrDatabase()->MasterCameraList, "cameras after the reopen");
    expectRowsShowMasters(w->lstLenses, w->LrDatabase()->MasterLensList, "lenses after the reopen");
}

namespace {

// Sets the process's time zone for the life of the object.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *AZone)
        : FOld(qgetenv("TZ"))
        , FHadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", AZone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FOld;
    bool FHadOld;
};

// A catalog with one photo on each of three days around Chile's clock change
// of 11 September 2022, when midnight did not exist.
void FillAroundTheClockChange(FixtureCatalog &ACatalog)
{
    const int camera = ACatalog.AddCamera(QStringLiteral("Camera"));
    for (const char *time : {"2022-09-10T12:00:00", "2022-09-11T12:00:00", "2022-09-12T12:00:00"}) {
        FixturePhoto photo;
        photo.captureTime = QString::fromLatin1(time);
        photo.cameraModelRef = camera;
        ACatalog.AddPhoto(photo);
    }
}

// Types |AText| into |AWidget| key by key, as a keyboard sends it: a capital
// after a Shift press of its own, letters beyond ASCII as an input method
// hands them over (a key event with the text and no key code).
void TypeText(QWidget *AWidget, const QString &AText)
{
    for (const QChar c : AText) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(AWidget, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(AWidget, &release);
    }
}

// Presses and releases |AKey| alone, with no text, as a keyboard sends a
// modifier or a dead key (QTest has no text-free key for some of them).
void PressAlone(QWidget *AWidget, Qt::Key AKey)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, AKey, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(AWidget, &event);
    }
}

} // namespace

TEST_F(MainFormFilterTest, ADayWhoseMidnightDoesNotExistStartsAtItsFirstInstant)
{
    ScopedTimeZone zone("America/Santiago");
    const QDate day(2022, 9, 11);
    ASSERT_FALSE(QDateTime(day, QTime(0, 0)).isValid() && QDateTime(day, QTime(0, 0)).time() == QTime(0, 0))
        << "the time zone data lacks the clock change";
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = window.get();
    w->OpenCatalogFile(catalog.Path());
    WaitForRefresh(*w);
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    const struct {
        int kind; // index of cboQueryTimeSpan
        QDate start, end;
        const char *files;
    } cases[] = {
        {3, day, day, "1"},
        {2, day, day, "1"},
        {2, day, day.addDays(1), "2"},
        {2, day.addDays(1), day, "2"},
        {2, day.addDays(-1), day, "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + c.end.toString(Qt::ISODate).toStdString());
        w->cboQueryTimeSpan->setCurrentIndex(c.kind);
        WaitForRefresh(*w);
        w->calPickerStart->setDate(c.start);
        WaitForRefresh(*w);
        w->calPickerEnd->setDate(c.end);
        WaitForRefresh(*w);
        const TLrQueryParams &params = w->LrDatabase()->QueryParams();
        ASSERT_TRUE(params.StartDate().isValid());
        ASSERT_TRUE(params.EndDate().isValid());
        EXPECT_EQ(params.StartDate().date(), std::min(c.start, c.kind == 3 ? c.start : c.end));
        EXPECT_EQ(params.StartDate(), params.StartDate().date().startOfDay());
        EXPECT_EQ(w->lblFileSummaryTotalFiles->text().toStdString(), c.files);
    }
}

TEST_F(MainFormFilterTest, DatePickersShowFourDigitYearsInTheLocalesOrder)
{
    const struct {
        QLocale locale;
        const char *text; // of 1 June 2021
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "6/1/2021"},
        {QLocale(QLocale::German, QLocale::Germany), "01.06.2021"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "01/06/2021"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2021/06/01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        window.reset();
        window = std::make_unique<TfrmTSRMain>();
        for (QDateEdit *picker : {window->calPickerStart, window->calPickerEnd}) {
            picker->setDate(QDate(2021, 6, 1));
            EXPECT_EQ(picker->text().toStdString(), c.text);
            EXPECT_TRUE(picker->calendarPopup());
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(MainFormFilterTest, AWholeDateTypedOverTheFieldIsTheDateAfterReturn)
{
    struct TTyped {
        const char *text;
        QDate expected; // invalid: the previous date stays
    };
    const struct {
        QLocale locale;
        std::vector<TTyped> typed;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {{"3/30/2019", QDate(2019, 3, 30)},
          {"12/31/2019", QDate(2019, 12, 31)},
          {"Mar 30, 2019", QDate(2019, 3, 30)},
          {"3/30/19", QDate(2019, 3, 30)}, // two-digit year
          {"3/30/219", QDate()},           // three-digit year
          {"30/3/2019", QDate()}, // not the locale's order
          {"2/30/2019", QDate()}, // no such day
          {"hello", QDate()}}},
        {QLocale(QLocale::German, QLocale::Germany),
         {{"30.03.2019", QDate(2019, 3, 30)},
          {"30.3.2019", QDate(2019, 3, 30)},
          {"30. März 2019", QDate(2019, 3, 30)},
          {"30.13.2019", QDate()}}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         {{"30/03/2019", QDate(2019, 3, 30)},
          {"30 Mar 2019", QDate(2019, 3, 30)},
          {"1/2/2020", QDate(2020, 2, 1)},
          {"30 Foo 2019", QDate()}}},
        {QLocale(QLocale::Japanese, QLocale::Japan),
         {{"2019/03/30", QDate(2019, 3, 30)},
          {"2019/3/30", QDate(2019, 3, 30)},
          {"2019年3月30日", QDate(2019, 3, 30)},
          {"30/3/2019", QDate()},
          {"   ", QDate()}}},
    };
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    const QDate previous(2021, 6, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        TfrmTSRMain *w = ShowCatalogIn(c.locale, catalog, 3); // "Specified Date"
        ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
        QDateEdit *picker = w->calPickerStart;
        ASSERT_TRUE(picker->isVisible());
        for (const TTyped &t : c.typed) {
            SCOPED_TRACE(std::string("\"") + t.text + "\"");
            picker->setDate(previous);
            WaitForRefresh(*w);
            const QString previousText = picker->text();
            QSignalSpy changes(picker, &QDateEdit::dateChanged);

            picker->setFocus();
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            TypeText(picker, QString::fromUtf8(t.text));
            EXPECT_EQ(picker->text(), QString::fromUtf8(t.text)) << "the field shows what was typed";
            EXPECT_EQ(picker->date(), previous) << "nothing read while typing";
            EXPECT_EQ(changes.count(), 0);
            QTest::keyClick(picker, Qt::Key_Return);
            WaitForRefresh(*w);
            const QDate expected = t.expected.isValid() ? t.expected : previous;
            EXPECT_EQ(picker->date(), expected);
            EXPECT_EQ(picker->text(), c.locale.toString(expected, FourDigitYearDateFormat(c.locale)));
            if (!t.expected.isValid()) {
                EXPECT_EQ(picker->text(), previousText);
            }
            EXPECT_EQ(static_cast<TTSRDatePicker *>(picker)->ShowsNotADate(), !t.expected.isValid());
            EXPECT_EQ(changes.count(), t.expected.isValid() ? 1 : 0)
                << "one change when Return commits another date, none when the text is no date";
            EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), expected);
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A two-digit year is read in the hundred years from 80 before this year to
// 19 after it; no other count of digits but four is a year.
TEST(TypedDates, TwoDigitYearsFallInTheHundredYearsAroundThisYear)
{
    const struct {
        int value, digits, thisYear, year;
    } cases[] = {
        {19, 2, 2026, 2019}, {45, 2, 2026, 2045}, {46, 2, 2026, 1946}, {0, 2, 2026, 2000}, {99, 2, 2026, 1999},
        {99, 2, 2080, 2099}, {0, 2, 2080, 2000},  {1, 2, 2081, 2001},   {0, 2, 2081, 2100},
        {2019, 4, 2026, 2019}, {5, 1, 2026, 0},   {219, 3, 2026, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedYear(c.value, c.digits, c.thisYear), c.year)
            << c.value << " in " << c.digits << " digits in " << c.thisYear;
}

// One part typed alone goes to the part the cursor stood in; a month's name
// is the month wherever it stood; a date that does not exist is none.
TEST(TypedDates, OnePartTypedAloneChangesThatPartOnly)
{
    const QLocale c = QLocale::c();
    const QDate date(2021, 3, 31);
    const struct {
        const char *text;
        QDateTimeEdit::Section section;
        QDate expected;
    } cases[] = {
        {"2020", QDateTimeEdit::YearSection, QDate(2020, 3, 31)},
        {"19", QDateTimeEdit::YearSection, QDate(2019, 3, 31)},
        {"5", QDateTimeEdit::DaySection, QDate(2021, 3, 5)},
        {"05.", QDateTimeEdit::DaySection, QDate(2021, 3, 5)},
        {"12", QDateTimeEdit::MonthSection, QDate(2021, 12, 31)},
        {"jan", QDateTimeEdit::YearSection, QDate(2021, 1, 31)},
        {"4", QDateTimeEdit::MonthSection, QDate()},  // 31 April
        {"13", QDateTimeEdit::MonthSection, QDate()},
        {"32", QDateTimeEdit::DaySection, QDate()},
        {"202", QDateTimeEdit::YearSection, QDate()},
        {"5 3", QDateTimeEdit::DaySection, QDate()},
        {"5", QDateTimeEdit::NoSection, QDate()},
        {"", QDateTimeEdit::DaySection, QDate()},
        {"x", QDateTimeEdit::DaySection, QDate()},
    };
    for (const auto &t : cases)
        EXPECT_EQ(ReadTypedPart(QString::fromUtf8(t.text), c, date, t.section, 2026), t.expected)
            << "\"" << t.text << "\" in section " << t.section;
    EXPECT_EQ(ReadTypedPart(QStringLiteral("29"), c, QDate(2021, 2, 1), QDateTimeEdit::DaySection, 2026), QDate());
    EXPECT_EQ(ReadTypedPart(QStringLiteral("29"), c, QDate(2020, 2, 1), QDateTimeEdit::DaySection, 2026),
              QDate(2020, 2, 29));
}

TEST_F(MainFormFilterTest, AKeyThatOnlyChangesModifiersLeavesTheTypedDateAsItIs)
{
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = ShowCatalogIn(QLocale(QLocale::English, QLocale::UnitedKingdom), catalog, 2); // "Between Dates"
    const QDate previous(2021, 6, 1);
    const Qt::Key keys[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta,
                            Qt::Key_Super_L, Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_Multi_key,
                            Qt::Key_Dead_Acute, Qt::Key_Dead_Diaeresis,
                            Qt::Key(0)}; // a modifier Qt has no name for
    for (QDateEdit *picker : {w->calPickerStart, w->calPickerEnd}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        for (const Qt::Key key : keys) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            picker->setDate(previous);
            WaitForRefresh(*w);
            picker->setFocus();
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            TypeText(picker, QStringLiteral("24 "));
            PressAlone(picker, key);
            TypeText(picker, QStringLiteral("may 2017"));
            EXPECT_EQ(picker->text(), "24 may 2017");
            QTest::keyClick(picker, Qt::Key_Return);
            WaitForRefresh(*w);
            EXPECT_EQ(picker->date(), QDate(2017, 5, 24));
            EXPECT_EQ(picker->text(), "24/05/2017");
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A dead key and the letter after it: the key comes alone, the letter the
// input method composes of both comes as its commit to the focused field.
TEST_F(MainFormFilterTest, ALetterComposedAfterADeadKeyIsPartOfTheTypedDate)
{
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = ShowCatalogIn(QLocale(QLocale::German, QLocale::Germany), catalog, 3); // "Specified Date"
    QDateEdit *picker = w->calPickerStart;
    picker->setDate(QDate(2021, 6, 1));
    WaitForRefresh(*w);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    TypeText(picker, QStringLiteral("30. M"));
    PressAlone(picker, Qt::Key_Dead_Diaeresis);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ä"));
    ASSERT_NE(QGuiApplication::focusObject(), nullptr);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composed);
    TypeText(picker, QStringLiteral("rz 2019"));
    EXPECT_EQ(picker->text(), "30. März 2019");
    QTest::keyClick(picker, Qt::Key_Return);
    WaitForRefresh(*w);
    EXPECT_EQ(picker->date(), QDate(2019, 3, 30));
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2019, 3, 30));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The keys of a real keyboard through a real X server: Shift arrives as a key
// event of its own before each capital; a dead key goes to the input method,
// which hands over the letter it composes of it and the next key.
TEST_F(MainFormFilterTest, ADateTypedOnARealKeyboardIsTheDateAfterReturn)
{
    if (!XSession::InChild()) {
        XSession::RunInChild(QSize(1280, 1024));
        return;
    }
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = ShowCatalogIn(QLocale(QLocale::German, QLocale::Germany), catalog, 2); // "Between Dates"
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TXInput input;
    ASSERT_TRUE(input.IsOpen()) << "no X test extension";
    struct TStep {
        QString keys; // typed, or the name of one key after "key:"
        QString shown; // the field's text after it
    };
    const struct {
        QDateEdit *picker;
        std::vector<TStep> steps;
        QDate expected;
        const char *shown;
    } cases[] = {
        {w->calPickerStart, {{"24. Mai 2017", "24. Mai 2017"}}, QDate(2017, 5, 24), "24.05.2017"},
        {w->calPickerEnd,
         {{"30. M", "30. M"}, {"key:dead_diaeresis", "30. M"}, {"arz 2018", "30. März 2018"}},
         QDate(2018, 3, 30),
         "30.03.2018"},
        {w->calPickerStart, {{"1. MAI 2017", "1. MAI 2017"}}, QDate(2017, 5, 1), "01.05.2017"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        QSignalSpy finished(c.picker, &QAbstractSpinBox::editingFinished);
        // Into the field's text, clear of the calendar button at its end.
        input.Click(c.picker->mapToGlobal(QPoint(c.picker->width() / 4, c.picker->height() / 2)), 1);
        input.Key(QStringLiteral("ctrl+a"));
        for (const TStep &step : c.steps) {
            if (step.keys.startsWith(QLatin1String("key:")))
                input.Key(step.keys.mid(4));
            else
                input.Type(step.keys);
            // Each step handled before the next, as a person's typing is: a
            // letter an input method composes would otherwise overtake the
            // keys still queued before it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.picker->text() == step.shown; }, 30000))
                << "after \"" << step.keys.toStdString() << "\" the field shows \""
                << c.picker->text().toStdString() << "\"";
        }
        input.Key(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000)) << "Return never arrived";
        WaitForRefresh(*w);
        EXPECT_EQ(c.picker->date(), c.expected);
        EXPECT_EQ(c.picker->text(), c.shown);
    }
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2017, 5, 1));
    EXPECT_EQ(w->LrDatabase()->QueryParams().EndDate().date(), QDate(2018, 3, 30));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(MainFormFilterTest, ATypedDateIsTakenWhenTheFieldIsLeftAndDroppedByEscape)
{
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = ShowCatalogIn(QLocale(QLocale::English, QLocale::UnitedKingdom), catalog, 2); // "Between Dates"
    QDateEdit *start = w->calPickerStart;
    QDateEdit *end = w->calPickerEnd;
    start->setDate(QDate(2021, 6, 1));
    end->setDate(QDate(2021, 7, 1));
    WaitForRefresh(*w);

    // Typed, corrected with the keys of a text field, then Tab to the next field.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(start, "30/03/2018");
    QTest::keyClick(start, Qt::Key_Backspace);
    QTest::keyClicks(start, "9");
    QTest::keyClick(start, Qt::Key_Home);
    QTest::keyClick(start, Qt::Key_Delete);
    QTest::keyClicks(start, "2");
    EXPECT_EQ(start->text(), "20/03/2019");
    QTest::keyClick(start, Qt::Key_Tab);
    WaitForRefresh(*w);
    EXPECT_EQ(start->date(), QDate(2019, 3, 20));
    EXPECT_EQ(start->text(), "20/03/2019");
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2019, 3, 20));

    // Escape gives the previous date back.
    end->setFocus();
    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(end, "1 Jan 2000");
    QTest::keyClick(end, Qt::Key_Escape);
    EXPECT_EQ(end->text(), "01/07/2021");
    QTest::keyClick(end, Qt::Key_Return);
    WaitForRefresh(*w);
    EXPECT_EQ(end->date(), QDate(2021, 7, 1));

    // Section by section, as before: the typed digits fill the selected section.
    end->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(end, "15");
    QTest::keyClick(end, Qt::Key_Return);
    WaitForRefresh(*w);
    EXPECT_EQ(end->date(), QDate(2021, 7, 15));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(MainFormFilterTest, TypingADateRefreshesOnceWhenTheDateIsCommitted)
{
    FixtureCatalog catalog;
    FillAroundTheClockChange(catalog);
    TfrmTSRMain *w = ShowCatalogIn(QLocale(QLocale::English, QLocale::UnitedStates), catalog, 3); // "Specified Date"
    ASSERT_TRUE(w->LrDatabase()->CatalogLoaded());
    w->calPickerStart->setDate(QDate(2022, 9, 10));
    WaitForRefresh(*w);
    // Every refresh rebuilds the text report once.
    QSignalSpy refreshes(w->memoLog, &QPlainTextEdit::textChanged);

    w->calPickerStart->setFocus();
    w->calPickerStart->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(w->calPickerStart, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->calPickerStart, "9/12/2022");
    EXPECT_EQ(refreshes.count(), 0) << "no refresh while typing";
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2022, 9, 10));
    QTest::keyClick(w->calPickerStart, Qt::Key_Return);
    WaitForRefresh(*w);
    EXPECT_EQ(refreshes.count(), 1) << "one refresh for the committed date";
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2022, 9, 12));

    // An arrow step is a committed date of its own.
    w->calPickerStart->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(w->calPickerStart, Qt::Key_Down);
    WaitForRefresh(*w);
    EXPECT_EQ(refreshes.count(), 2);
    EXPECT_EQ(w->LrDatabase()->QueryParams().StartDate().date(), QDate(2022, 9, 11));
    EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), "1");
}

namespace {

// Photos on a few days around the turn of 2019 and a few days back from
// today, in counts that are powers of two: a total tells which days it took.
void FillDaysToTellApart(FixtureCatalog &ACatalog)
{
    const int camera = ACatalog.AddCamera(QStringLiteral("Camera"));
    const QDate today = QDate::currentDate();
    const struct {
        QDate day;
        int count;
    } days[] = {
        {QDate(2019, 12, 30), 1}, {QDate(2019, 12, 31), 2}, {QDate(2020, 1, 10), 4},  {QDate(2020, 1, 15), 8},
        {QDate(2020, 1, 16), 16}, {today.addDays(-2), 32},  {today.addDays(-20), 64}, {today.addDays(-100), 128},
    };
    for (const auto &d : days)
        AddPhotos(ACatalog, PhotoBatch().Count(d.count).Camera(camera).Captured(
                                d.day.toString(Qt::ISODate) + QStringLiteral("T12:00:00")));
}

// The text of a field of the filter bar.
QString FieldText(const QWidget *AField)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(AField))
        return combo->currentText();
    if (const auto *date = qobject_cast<const QDateEdit *>(AField))
        return date->text();
    return {};
}

// The line of the text report that names its time span, without its label.
QString ReportScope(const QPlainTextEdit *AMemo)
{
    const QStringList lines = AMemo->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("Report Scope:")))
            return line.mid(int(qstrlen("Report Scope:"))).trimmed();
    return {};
}

} // namespace

// A person types the time filter on a real keyboard while the refresh that
// the first committed value started is still running (another program's
// write lock holds it): every key lands, the focus stays where the person
// types, Tab and Shift+Tab go from field to field, and once the refresh ends
// one more refresh shows the statistics of the values in the fields.
TEST_F(MainFormFilterTest, TheFilterTypedDuringARefreshIsTheFilterShownAfterIt)
{
    if (!XSession::InChild()) {
        XSession::RunInChild(QSize(1280, 1024));
        return;
    }
    FixtureCatalog catalog;
    FillDaysToTellApart(catalog);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    TfrmTSRMain *w = ShowCatalogIn(british, catalog, 2); // "Between Dates"
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TXInput input;
    ASSERT_TRUE(input.IsOpen()) << "no X test extension";
    QDateEdit *start = w->calPickerStart;
    QDateEdit *end = w->calPickerEnd;
    QComboBox *count = w->cboFilterTimeSpanCount;
    QComboBox *unit = w->cboFilterTimeSpanType;

    struct TStep {
        QString keys;   // typed, or "key:" and a key combination, or "click:" to click |focus|
        QWidget *focus; // the field that has the keyboard focus after it
        QString shown;  // that field's text after it
    };
    const struct {
        const char *name;
        int span; // the index of cboQueryTimeSpan
        QDate start, end;
        int count, unit; // indexes of their combo boxes
        QWidget *first;  // the field the person starts in
        std::vector<TStep> steps;
        QString scope;  // the report's time span afterwards
        QString photos; // the photos counted afterwards
    } cases[] = {
        {"Tab from the start date to the end date",
         2, QDate(2021, 6, 1), QDate(2021, 7, 1), 2, 0, start,
         {{"key:ctrl+a", start, "01/06/2021"},
          {"31 Dec 2019", start, "31 Dec 2019"},
          {"key:Tab", end, "01/07/2021"},
          {"key:ctrl+a", end, "01/07/2021"},
          {"15 Jan 2020", end, "15 Jan 2020"},
          {"key:Return", end, "15/01/2020"}},
         "Between 31/12/2019 and 15/01/2020", "14"},
        {"Return, then a new date typed at once",
         2, QDate(2021, 6, 1), QDate(2020, 1, 15), 2, 0, start,
         {{"key:ctrl+a", start, "01/06/2021"},
          {"10 Jan 2020", start, "10 Jan 2020"},
          {"key:Return", start, "10/01/2020"},
          {"key:ctrl+a", start, "10/01/2020"},
          {"30 Dec 2019", start, "30 Dec 2019"},
          {"key:Return", start, "30/12/2019"}},
         "Between 30/12/2019 and 15/01/2020", "15"},
        {"the end date typed while the start date's refresh runs",
         2, QDate(2021, 6, 1), QDate(2021, 7, 1), 2, 0, start,
         {{"key:ctrl+a", start, "01/06/2021"},
          {"31 Dec 2019", start, "31 Dec 2019"},
          {"key:Return", start, "31/12/2019"},
          {"click:", end, "01/07/2021"},
          {"key:ctrl+a", end, "01/07/2021"},
          {"16 Jan 2020", end, "16 Jan 2020"},
          {"key:Return", end, "16/01/2020"}},
         "Between 31/12/2019 and 16/01/2020", "30"},
        {"Shift+Tab back to the start date",
         2, QDate(2019, 1, 1), QDate(2021, 7, 1), 2, 0, end,
         {{"key:ctrl+a", end, "01/07/2021"},
          {"15 Jan 2020", end, "15 Jan 2020"},
          {"key:shift+Tab", start, "01/01/2019"},
          {"key:ctrl+a", start, "01/01/2019"},
          {"10 Jan 2020", start, "10 Jan 2020"},
          {"key:Return", start, "10/01/2020"}},
         "Between 10/01/2020 and 15/01/2020", "12"},
        {"one date: Shift+Tab to the span kind and Tab back",
         3, QDate(2021, 6, 1), QDate(2021, 7, 1), 2, 0, start,
         {{"key:ctrl+a", start, "01/06/2021"},
          {"15 Jan 2020", start, "15 Jan 2020"},
          {"key:shift+Tab", w->cboQueryTimeSpan, "Specified Date"},
          {"key:Tab", start, "15/01/2020"},
          {"key:ctrl+a", start, "15/01/2020"},
          {"16 Jan 2020", start, "16 Jan 2020"},
          {"key:Return", start, "16/01/2020"}},
         "Date: 16/01/2020", "16"},
        {"the last N units typed and changed",
         1, QDate(2019, 1, 1), QDate(2021, 7, 1), 2, 0, w->cboQueryTimeSpan,
         {{"key:Tab", count, "3"},
          {"7", count, "7"},
          {"key:Tab", unit, "Years"},
          {"d", unit, "Days"},
          {"key:shift+Tab", count, "7"},
          {"key:Up", count, "6"},
          {"key:Up", count, "5"}},
         "Last 5 Days", "32"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->cboQueryTimeSpan->setCurrentIndex(c.span);
        start->setDate(c.start);
        end->setDate(c.end);
        count->setCurrentIndex(c.count);
        unit->setCurrentIndex(c.unit);
        WaitForRefresh(*w);
        c.first->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.first->hasFocus(); }, 30000));
        QSignalSpy reports(w->memoLog, &QPlainTextEdit::textChanged);
        {
            // The first value committed starts a refresh that waits for the
            // lock until every key has been typed.
            w->LrDatabase()->SetBusyTimeout(kWaitForever);
            TWriteLockHolder lock(catalog.Path());
            ASSERT_TRUE(lock.Locked());
            for (const TStep &step : c.steps) {
                if (step.keys.startsWith(QLatin1String("key:")))
                    input.Key(step.keys.mid(4));
                else if (step.keys == QLatin1String("click:"))
                    // Into the field's text, clear of the calendar button at its end.
                    input.Click(step.focus->mapToGlobal(QPoint(step.focus->width() / 4, step.focus->height() / 2)), 1);
                else
                    input.Type(step.keys);
                // Each step handled before the next, as a person's typing is;
                // the keys after a lost one prove nothing more.
                if (!QTest::qWaitFor([&] { return step.focus->hasFocus() && FieldText(step.focus) == step.shown; },
                                     30000)) {
                    ADD_FAILURE() << "after \"" << step.keys.toStdString() << "\" "
                                  << step.focus->objectName().toStdString() << " shows \""
                                  << FieldText(step.focus).toStdString() << "\" and has "
                                  << (step.focus->hasFocus() ? "" : "not ") << "the focus";
                    break;
                }
            }
            EXPECT_TRUE(w->Busy()) << "every key came while the refresh ran";
            EXPECT_EQ(reports.count(), 0) << "nothing of the held refresh on show";
        }
        WaitForRefresh(*w);
        EXPECT_EQ(ReportScope(w->memoLog), c.scope);
        EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), c.photos);
        EXPECT_EQ(reports.count(), 1) << "one refresh more after the held one, with the last values";
        const TStep &last = c.steps.back();
        EXPECT_TRUE(last.focus->hasFocus()) << "the focus stays in the field";
        EXPECT_EQ(FieldText(last.focus), last.shown);
        if (c.span == 2) {
            EXPECT_EQ(start->date(), british.toDate(c.scope.section(QLatin1Char(' '), 1, 1), "dd/MM/yyyy"));
            EXPECT_EQ(end->date(), british.toDate(c.scope.section(QLatin1Char(' '), 3, 3), "dd/MM/yyyy"));
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The text report rebuilt while a refresh runs (one of its own options
// changed) lists the figures on show, so it names their span: not the span
// the running refresh reads, nor a value committed since.
TEST_F(MainFormFilterTest, AReportRebuiltDuringARefreshNamesTheSpanOfTheFiguresOnShow)
{
    FixtureCatalog catalog;
    FillDaysToTellApart(catalog);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    TfrmTSRMain *w = ShowCatalogIn(british, catalog, 2); // "Between Dates"
    QComboBox *count = w->cboFilterTimeSpanCount;
    QComboBox *unit = w->cboFilterTimeSpanType;

    const struct {
        const char *name;
        int span; // the index of cboQueryTimeSpan
        QDate start, end;
        int count, unit;                     // indexes of their combo boxes
        std::function<void()> commits;       // while the refresh is held; the first one starts it
        QString shownScope, shownPhotos;     // on show before
        QString scope, photos;               // on show after
    } cases[] = {
        {"a new end date", 2, QDate(2019, 12, 31), QDate(2020, 1, 10), 2, 0,
         [&] { w->calPickerEnd->setDate(QDate(2020, 1, 15)); },
         "Between 31/12/2019 and 10/01/2020", "6", "Between 31/12/2019 and 15/01/2020", "14"},
        {"a new end date, then a new start date", 2, QDate(2019, 12, 31), QDate(2020, 1, 10), 2, 0,
         [&] {
             w->calPickerEnd->setDate(QDate(2020, 1, 16));
             w->calPickerStart->setDate(QDate(2020, 1, 15));
         },
         "Between 31/12/2019 and 10/01/2020", "6", "Between 15/01/2020 and 16/01/2020", "24"},
        {"one date, then another", 3, QDate(2020, 1, 10), QDate(2020, 1, 10), 2, 0,
         [&] {
             w->calPickerStart->setDate(QDate(2020, 1, 15));
             w->calPickerStart->setDate(QDate(2020, 1, 16));
         },
         "Date: 10/01/2020", "4", "Date: 16/01/2020", "16"},
        {"a new count, then a new unit", 1, QDate(2019, 12, 31), QDate(2020, 1, 10), 2, 0,
         [&] {
             count->setCurrentIndex(4);
             unit->setCurrentIndex(2);
         },
         "Last 3 Years", "224", "Last 5 Days", "32"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->cboQueryTimeSpan->setCurrentIndex(c.span);
        w->calPickerStart->setDate(c.start);
        w->calPickerEnd->setDate(c.end);
        count->setCurrentIndex(c.count);
        unit->setCurrentIndex(c.unit);
        WaitForRefresh(*w);
        ASSERT_EQ(ReportScope(w->memoLog), c.shownScope);
        ASSERT_EQ(w->lblFileSummaryTotalFiles->text(), c.shownPhotos);
        {
            w->LrDatabase()->SetBusyTimeout(kWaitForever);
            TWriteLockHolder lock(catalog.Path());
            ASSERT_TRUE(lock.Locked());
            c.commits();
            ASSERT_TRUE(w->Busy());
            w->chkReportIncludePercent->toggle();
            EXPECT_EQ(ReportScope(w->memoLog), c.shownScope);
            EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), c.shownPhotos);
        }
        WaitForRefresh(*w);
        EXPECT_EQ(ReportScope(w->memoLog), c.scope);
        EXPECT_EQ(w->lblFileSummaryTotalFiles->text(), c.photos);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

namespace {

// A locale the date fields are typed in, with texts as a person of it types
// them.
struct TTypingLocale
{
    const char *name;
    const char *cLocale; // the child's LC_ALL and LANG, read by the C library and the keyboard's compose tables
    QLocale locale;
    const char *march5;  // 5 March 2019 in the field's own form
    const char *jan20;   // 20 January 2020 as typed besides (leading zeros left out or added)
    const char *march5Short; // 5 March 2019 with a two-digit year
    const char *april31;
    const char *feb29;   // of 2021, a common year
};

void PrintTo(const TTypingLocale &ALocale, std::ostream *AOut)
{
    *AOut << ALocale.name;
}

class DateTyping : public MainFormFilterTest, public ::testing::WithParamInterface<TTypingLocale>
{
};

enum class TAct { Tab, ShiftTab, ClickMiddle, ClickYear, Type, Return, Up };
enum class TField { SpanKind, Start, End, Gear };

struct TTypingStep
{
    TAct act;
    TField field;             // the field it lands in or acts on
    const char *text = "";    // typed: one of the locale's texts by its name after "@", or as it stands
};

// The x of |AChars| characters into the text of |APicker|'s field, from its left.
int TextX(QDateEdit *APicker, int AChars)
{
    const auto *edit = APicker->findChild<QLineEdit *>();
    const QString text = APicker->text();
    // QLineEdit keeps two pixels between its margins and the text.
    return edit->geometry().left() + edit->textMargins().left() + 2 +
           edit->fontMetrics().horizontalAdvance(text.left(AChars));
}

} // namespace

// Dates typed on a real keyboard, in the locales a person types them in,
// however the field got the focus: a whole date is the date taken, one part
// typed or stepped changes that part, a text that is no date is never
// another date and says so, and only a change refreshes the statistics.
TEST_P(DateTyping, WhatIsTypedIsTheDateTakenOrNone)
{
    const TTypingLocale &l = GetParam();
    if (!XSession::InChild()) {
        XSession::RunInChild(QSize(1280, 1024), {QStringLiteral("LC_ALL=%1").arg(QLatin1String(l.cLocale)),
                                                  QStringLiteral("LANG=%1").arg(QLatin1String(l.cLocale))});
        return;
    }
    ASSERT_STREQ(setlocale(LC_CTYPE, nullptr), l.cLocale) << "the locale is missing: run scripts/install-deps.sh";
    FixtureCatalog catalog;
    FillDaysToTellApart(catalog);
    TfrmTSRMain *w = ShowCatalogIn(l.locale, catalog, 2); // "Between Dates"
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TXInput input;
    ASSERT_TRUE(input.IsOpen()) << "no X test extension";
    auto *start = static_cast<TTSRDatePicker *>(w->calPickerStart);
    auto *end = static_cast<TTSRDatePicker *>(w->calPickerEnd);
    const QString form = FourDigitYearDateFormat(l.locale);
    const QDate june1(2021, 6, 1), july1(2021, 7, 1), march5(2019, 3, 5), jan20(2020, 1, 20);

    const struct {
        const char *name;
        TField first; // the field that has the focus before
        std::vector<TTypingStep> steps;
        QDate start, end;
        bool startNotADate, endNotADate;
        int refreshes;
    } cases[] = {
        {"Tab, a whole date, Tab, another, Return", TField::SpanKind,
         {{TAct::Tab, TField::Start}, {TAct::Type, TField::Start, "@march5"},
          {TAct::Tab, TField::End}, {TAct::Type, TField::End, "@jan20"}, {TAct::Return, TField::End}},
         march5, jan20, false, false, 2},
        {"Shift+Tab, a two-digit year, Shift+Tab, a whole date, Return", TField::Gear,
         {{TAct::ShiftTab, TField::End}, {TAct::Type, TField::End, "@march5Short"}, {TAct::ShiftTab, TField::Start},
          {TAct::Type, TField::Start, "@jan20"}, {TAct::Return, TField::Start}},
         jan20, march5, false, false, 2},
        {"a click into the field, a whole date, Return", TField::Gear,
         {{TAct::ClickMiddle, TField::End}, {TAct::Type, TField::End, "@jan20"}, {TAct::Return, TField::End}},
         june1, jan20, false, false, 1},
        {"a click on the year, 2020, Return: the year only", TField::Gear,
         {{TAct::ClickYear, TField::Start}, {TAct::Type, TField::Start, "2020"}, {TAct::Return, TField::Start}},
         QDate(2020, 6, 1), july1, false, false, 1},
        {"Shift+Tab, the up arrow steps the year, Return changes nothing more", TField::Gear,
         {{TAct::ShiftTab, TField::End}, {TAct::Up, TField::End}, {TAct::Return, TField::End}},
         june1, QDate(2022, 7, 1), false, false, 1},
        {"Tab, 31 April, Return", TField::SpanKind,
         {{TAct::Tab, TField::Start}, {TAct::Type, TField::Start, "@april31"},
          {TAct::Return, TField::Start}},
         june1, july1, true, false, 0},
        {"a click, 29 February of a common year, Tab", TField::Start,
         {{TAct::ClickMiddle, TField::End}, {TAct::Type, TField::End, "@feb29"}, {TAct::Tab, TField::Gear}},
         june1, july1, false, true, 0},
        {"Shift+Tab, letters, Return", TField::Gear,
         {{TAct::ShiftTab, TField::End}, {TAct::Type, TField::End, "soon"}, {TAct::Return, TField::End}},
         june1, july1, false, true, 0},
        {"no date, then a date: the sign goes", TField::Gear,
         {{TAct::ClickMiddle, TField::Start}, {TAct::Type, TField::Start, "@april31"}, {TAct::Return, TField::Start},
          {TAct::Type, TField::Start, "@march5"}, {TAct::Return, TField::Start}},
         march5, july1, false, false, 1},
        {"Tab, Return with nothing changed", TField::SpanKind,
         {{TAct::Tab, TField::Start}, {TAct::Return, TField::Start}},
         june1, july1, false, false, 0},
        {"a click, Return with nothing changed", TField::Gear,
         {{TAct::ClickMiddle, TField::End}, {TAct::Return, TField::End}}, june1, july1, false, false, 0},
    };
    const auto widget = [&](TField AField) -> QWidget * {
        switch (AField) {
        case TField::SpanKind:
            return w->cboQueryTimeSpan;
        case TField::Start:
            return start;
        case TField::End:
            return end;
        case TField::Gear:
            break;
        }
        return w->btnFilterGear;
    };
    const auto typed = [&](const char *AText) {
        const std::pair<const char *, const char *> named[] = {{"@march5", l.march5}, {"@jan20", l.jan20},
                                                               {"@march5Short", l.march5Short},
                                                               {"@april31", l.april31}, {"@feb29", l.feb29}};
        for (const auto &[name, text] : named)
            if (qstrcmp(AText, name) == 0)
                return QString::fromUtf8(text);
        return QString::fromUtf8(AText);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both dates as they were, and no sign left from the case before.
        for (const auto &[picker, date] : {std::pair{start, june1}, std::pair{end, july1}}) {
            picker->setDate(QDate(2000, 1, 1));
            picker->setDate(date);
        }
        WaitForRefresh(*w);
        ASSERT_FALSE(start->ShowsNotADate() || end->ShowsNotADate());
        widget(c.first)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget(c.first)->hasFocus(); }, 30000));
        QSignalSpy refreshes(w->memoLog, &QPlainTextEdit::textChanged);

        for (const TTypingStep &step : c.steps) {
            auto *picker = qobject_cast<TTSRDatePicker *>(widget(step.field));
            std::unique_ptr<QSignalSpy> finished;
            if (picker)
                finished = std::make_unique<QSignalSpy>(picker, &QAbstractSpinBox::editingFinished);
            const QDate before = picker ? picker->date() : QDate();
            const QString text = typed(step.text);
            std::function<bool()> done;
            switch (step.act) {
            case TAct::Tab:
            case TAct::ShiftTab:
                input.Key(step.act == TAct::Tab ? QStringLiteral("Tab") : QStringLiteral("shift+Tab"));
                done = [&] { return widget(step.field)->hasFocus(); };
                break;
            case TAct::ClickMiddle:
            case TAct::ClickYear: {
                // The year stands last in the form of every locale here.
                const int x = step.act == TAct::ClickYear ? TextX(picker, picker->text().size() - 2)
                                                          : TextX(picker, picker->text().size() / 2);
                input.Click(picker->mapToGlobal(QPoint(x, picker->height() / 2)), 1);
                done = [&] { return picker->hasFocus(); };
                break;
            }
            case TAct::Type:
                input.Type(text);
                done = [&] { return picker->text() == text; };
                break;
            case TAct::Return:
                input.Key(QStringLiteral("Return"));
                done = [&] { return !finished->isEmpty(); };
                break;
            case TAct::Up:
                input.Key(QStringLiteral("Up"));
                done = [&] { return picker->date() != before; };
                break;
            }
            // Each step handled before the next, as a person's typing is.
            if (!QTest::qWaitFor(done, 30000)) {
                ADD_FAILURE() << "step " << &step - c.steps.data() << " \"" << text.toStdString() << "\" not handled: "
                              << widget(step.field)->objectName().toStdString() << " shows \""
                              << FieldText(widget(step.field)).toStdString() << "\"";
                break;
            }
            if (step.act == TAct::ClickYear) {
                EXPECT_EQ(picker->currentSection(), QDateTimeEdit::YearSection) << "the click fell on the year";
            }
            // The statistics of a date taken are on show before the person
            // goes on: so each change shows in a refresh of its own.
            WaitForRefresh(*w);
        }
        WaitForRefresh(*w);

        EXPECT_EQ(start->date(), c.start);
        EXPECT_EQ(end->date(), c.end);
        EXPECT_EQ(start->text(), l.locale.toString(c.start, form));
        EXPECT_EQ(end->text(), l.locale.toString(c.end, form));
        const QDate first = std::min(c.start, c.end), last = std::max(c.start, c.end);
        EXPECT_EQ(ReportScope(w->memoLog), QStringLiteral("Between %1 and %2")
                                               .arg(l.locale.toString(first, QLocale::ShortFormat),
                                                    l.locale.toString(last, QLocale::ShortFormat)));
        EXPECT_EQ(refreshes.count(), c.refreshes);
        for (const auto &[picker, notADate] : {std::pair{start, c.startNotADate}, std::pair{end, c.endNotADate}}) {
            SCOPED_TRACE(picker->objectName().toStdString());
            EXPECT_EQ(picker->ShowsNotADate(), notADate);
            if (!notADate) {
                EXPECT_TRUE(picker->toolTip().isEmpty());
                continue;
            }
            // The sign names the form expected, and its frame stands out from the window.
            EXPECT_TRUE(picker->toolTip().contains(l.locale.toString(jan20, form))) << picker->toolTip().toStdString();
            const QImage image = picker->grab().toImage();
            const QRgb window = w->palette().color(QPalette::Window).rgb();
            EXPECT_GE(ContrastRatio(image.pixel(1, image.height() / 2), window), 3.0);
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DateTyping,
    ::testing::Values(TTypingLocale{"C", "C.UTF-8", QLocale::c(), "5 Mar 2019", "20 jan 2020", "5 Mar 19",
                                    "31 Apr 2021", "29 Feb 2021"},
                      TTypingLocale{"de_DE", "de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany), "05.03.2019",
                                    "20.1.2020", "5.3.19", "31.04.2021", "29.02.2021"},
                      TTypingLocale{"en_US", "en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates),
                                    "3/5/2019", "01/20/2020", "3/5/19", "4/31/2021", "2/29/2021"},
                      TTypingLocale{"en_GB", "en_GB.UTF-8", QLocale(QLocale::English, QLocale::UnitedKingdom),
                                    "05/03/2019", "20/1/2020", "5/3/19", "31/04/2021", "29/02/2021"}),
    [](const ::testing::TestParamInfo<TTypingLocale> &AInfo) { return std::string(AInfo.param.name); });

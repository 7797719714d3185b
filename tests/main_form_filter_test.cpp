// The time filter bar and the gear filter of the main window.
#include "FixtureCatalog.h"
#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Types.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"

#include <memory>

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

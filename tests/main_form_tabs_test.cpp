// The statistics tabs after a refresh, checked through their named labels and
// chart series, on small fixture catalogs.
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPieSeries>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.StatsFormat.h"
#include "ZEB.ColorUtils.h"
#include "ZEB.Files.h"

namespace {

// The labels of a pie's slices in slice order, so a whole legend can be compared with one
// QStringList.
QStringList SliceLabels(const TChart *AChart)
{
    QStringList labels;
    for (int i = 0; i < AChart->SliceCount(); ++i)
        labels << AChart->SliceLabel(i);
    return labels;
}

// The X text of each point of a bar or line chart, in point order.
QStringList PointTexts(const TTMSFMXChart *AChart)
{
    QStringList texts;
    for (int i = 0; i < AChart->PointCount(); ++i)
        texts << AChart->PointXText(i);
    return texts;
}

// The Y value of each point, in the same order as PointTexts.
QList<double> PointValues(const TTMSFMXChart *AChart)
{
    QList<double> values;
    for (int i = 0; i < AChart->PointCount(); ++i)
        values << AChart->PointY(i);
    return values;
}

// |ACount| cameras named "Camera 01" ... with 10, 9, 8 ... photos.
void AddCameras(FixtureCatalog &ACatalog, int ACount)
{
    const int lens = ACatalog.AddLens(QStringLiteral("Lens"));
    for (int i = 1; i <= ACount; ++i) {
        // The two-digit number keeps name order equal to number order, so "Camera 02" sorts before
        // "Camera 10".
        const int camera = ACatalog.AddCamera(QStringLiteral("Camera %1").arg(i, 2, 10, QLatin1Char('0')));
        // Camera i gets 11 - i photos: Camera 01 has 10 and Camera 10 has 1. Counts stay positive
        // only for up to ten cameras.
        AddPhotos(ACatalog, PhotoBatch().Count(11 - i).Camera(camera).Lens(lens));
    }
}

} // namespace

// Shares are photo counts out of ten: A has 6, which is 60%, and B has 4, which is 40%. There is
// no third camera, so rank 3 shows "N/A".
TEST(SummaryTabs, TopThreeWithSharesAndGaps)
{
    // Ten photos from two cameras, A with 6 and B with 4.
    FixtureCatalog catalog;
    const int a = catalog.AddCamera(QStringLiteral("A"));
    const int b = catalog.AddCamera(QStringLiteral("B"));
    const int lens = catalog.AddLens(QStringLiteral("Lens 35"));
    AddPhotos(catalog, PhotoBatch().Count(6).Camera(a).Lens(lens).Iso(200).Aperture(3.0).FocalLength(35.0).Format("RAW"));
    AddPhotos(catalog, PhotoBatch().Count(4).Camera(b).Lens(lens).Iso(800).Aperture(4.0).FocalLength(35.4).Format("JPG"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
    ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
    EXPECT_EQ(w.tbcMain->currentWidget(), w.tiOverview);

    EXPECT_EQ(w.lblCameraSummaryTotal->text(), "2");
    EXPECT_EQ(w.lblCameraDetailsTotal->text(), "2");
    // ISO 200 is the favourite because six photos use it and only four use ISO 800.
    EXPECT_EQ(w.lblCameraSummaryFavoriteISO->text(), "ISO 200");
    EXPECT_EQ(w.lblCameraDetailsFavoriteISO->text(), "ISO 200");
    EXPECT_EQ(w.lblCameraSummaryPopular1->text(), "1. A (60%)");
    EXPECT_EQ(w.lblCameraSummaryPopular2->text(), "2. B (40%)");
    EXPECT_EQ(w.lblCameraSummaryPopular3->text(), "3. N/A");
    // The details fact row drops the rank number that the summary rows carry.
    EXPECT_EQ(w.lblCameraDetailsPopular1->text(), "A (60%)");
    // The first rank's colour, in its shade that reads on the window (the pie keeps it as it is).
    const QString rankShade =
        QColor::fromRgb(ReadableColor(0xFF5DA5A1u, w.palette().color(QPalette::Window).rgb(), 4.5)).name();
    // The label's style sheet must hold the first pie colour after ReadableColor has adjusted it
    // against the window background with 4.5. The pie slice further down keeps the unadjusted
    // value.
    EXPECT_TRUE(w.lblCameraSummaryPopular1->styleSheet().contains(rankShade))
        << w.lblCameraSummaryPopular1->styleSheet().toStdString() << " lacks " << rankShade.toStdString();
    // With no style sheet, the details label takes its colour from the style.
    EXPECT_TRUE(w.lblCameraDetailsPopular1->styleSheet().isEmpty()) << "the style decides its colour";
    ASSERT_EQ(w.chtCameraSummary->SliceCount(), 2);
    EXPECT_EQ(SliceLabels(w.chtCameraSummary), (QStringList{"A (60%)", "B (40%)"}));
    EXPECT_EQ(w.chtCameraSummary->SliceValue(0), 6);
    // Slices take their colours by rank: the first palette colour goes to the largest slice.
    EXPECT_EQ(w.chtCameraSummary->SliceColor(0), 0xFF5DA5A1u);
    EXPECT_EQ(w.chtCameraSummary->SliceColor(1), 0xFFE79609u);
    EXPECT_FALSE(w.chtCameraSummary->isHidden());
    // The no-results label shows only when the chart is hidden; here the pie has two slices.
    EXPECT_TRUE(w.lblOverviewCamerasNoResults->isHidden());

    EXPECT_EQ(w.lblLensSummaryTotal->text(), "1");
    // Stored apertures behave as APEX values, f-number = 2^(value/2): 3.0 gives 2.83, shown as
    // f/2.8.
    EXPECT_EQ(w.lblLensSummaryFavoriteAperture->text(), "f/2.8");
    EXPECT_EQ(w.lblLensDetailsFavoriteAperture->text(), "f/2.8");
    // The favourite focal length reads "35mm" whether it comes from the six photos at 35.0 or the
    // four at 35.4.
    EXPECT_EQ(w.lblLensSummaryFavoriteFocalLength->text(), "35mm");
    EXPECT_EQ(w.lblLensSummaryPopular1->text(), "1. Lens 35 (100%)");
    EXPECT_EQ(w.lblLensSummaryPopular2->text(), "2. N/A");
    EXPECT_EQ(w.lblLensDetailsPopular1->text(), "Lens 35 (100%)");

    EXPECT_EQ(w.lblFileSummaryTotalFormats->text(), "2");
    EXPECT_EQ(w.lblFileDetailsTotalFormats->text(), "2");
    EXPECT_EQ(w.lblFileSummaryTotalFiles->text(), "10");
    EXPECT_EQ(w.lblFileDetailsTotalFiles->text(), "10");
    // Formats split six RAW to four JPG, the same 60/40 as the cameras.
    EXPECT_EQ(w.lblFileSummaryPopular1->text(), "1. RAW (60%)");
    EXPECT_EQ(w.lblFileSummaryPopular2->text(), "2. JPG (40%)");
    EXPECT_EQ(w.lblFileDetailsPopular1->text(), "RAW (60%)");
    EXPECT_FALSE(w.glpOverview->isHidden());
}

TEST(SummaryTabs, NoCamerasShowsNotAvailableAndTheNoResultsLabels)
{
    // Photos without any camera row: no camera, ISO, lens or aperture results.
    FixtureCatalog catalog;
    AddPhotos(catalog, PhotoBatch().Count(3));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
    EXPECT_EQ(w.lblCameraSummaryTotal->text(), "0");
    // With no camera rows there is no ISO data either, so every favourite and rank falls back to
    // "N/A".
    EXPECT_EQ(w.lblCameraSummaryFavoriteISO->text(), "N/A");
    EXPECT_EQ(w.lblCameraSummaryPopular1->text(), "1. N/A");
    EXPECT_EQ(w.lblCameraSummaryPopular2->text(), "2. N/A");
    EXPECT_EQ(w.lblCameraSummaryPopular3->text(), "3. N/A");
    EXPECT_EQ(w.lblCameraDetailsPopular1->text(), "N/A");
    EXPECT_EQ(w.lblLensSummaryFavoriteAperture->text(), "N/A");
    EXPECT_EQ(w.lblLensSummaryFavoriteFocalLength->text(), "N/A");
    // Each empty chart is hidden and its own no-results label is shown in its place.
    EXPECT_TRUE(w.chtCameraSummary->isHidden());
    EXPECT_FALSE(w.lblOverviewCamerasNoResults->isHidden());
    EXPECT_EQ(w.lblOverviewCamerasNoResults->text(), "No Camera Results to Display");
    EXPECT_TRUE(w.layCameraDetailsChart->isHidden());
    EXPECT_FALSE(w.lblCameraSummaryNoResults->isHidden());
    EXPECT_TRUE(w.layLensUsageChart->isHidden());
    EXPECT_FALSE(w.lblLensSummaryNoLensResults->isHidden());
    EXPECT_TRUE(w.layCameraDetailsISOChart->isHidden());
    EXPECT_FALSE(w.lblCameraDetailsISONoResults->isHidden());
    // With no points the ISO chart keeps a top value of 100 instead of 0.
    EXPECT_EQ(w.chtISOUsage->MaxY(), 100);
    EXPECT_TRUE(w.layLensDetailsAperture->isHidden());
    EXPECT_FALSE(w.lblLensSummaryNoApertureResults->isHidden());
    // The file formats still count the photos.
    EXPECT_EQ(w.lblFileSummaryTotalFiles->text(), "3");
    // The batch sets no format, yet every photo is counted as RAW.
    EXPECT_EQ(w.lblFileSummaryPopular1->text(), "1. RAW (100%)");
}

namespace {

// The label texts a pie's legend draws, other than the title, each with its
// box in the chart's scene.
QList<std::pair<QString, QRectF>> LegendLabels(TChart *APie)
{
    QList<std::pair<QString, QRectF>> labels;
    // Every item in the chart's scene is scanned. Only visible QGraphicsTextItem objects count,
    // and the one whose text equals the pie's title is skipped.
    for (QGraphicsItem *item : APie->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible() && text->toPlainText() != APie->Title())
            labels.append({text->toPlainText(), text->sceneBoundingRect()});
    }
    return labels;
}

} // namespace

// The pies must draw one legend entry per slice after the first open, after a filter that empties
// them and back, and after closing and reopening the catalog.
TEST(SummaryTabs, PieLegendsKeepTheirTextsAfterAnEmptyFilterAndAReopen)
{
    // Two cameras, lenses and formats, all taken on one day of 2020.
    FixtureCatalog catalog;
    const int a = catalog.AddCamera(QStringLiteral("Alpha"));
    const int b = catalog.AddCamera(QStringLiteral("Beta"));
    const int l1 = catalog.AddLens(QStringLiteral("Lens 35"));
    const int l2 = catalog.AddLens(QStringLiteral("Lens 85"));
    AddPhotos(catalog, PhotoBatch().Count(6).Camera(a).Lens(l1).Format("RAW"));
    AddPhotos(catalog, PhotoBatch().Count(4).Camera(b).Lens(l2).Format("JPG"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // The window is shown and exposed so that the legends are laid out with real geometry, not the
    // size of a hidden widget.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

    // One entry for each slice, its label drawn inside the chart, whole or
    // cut with an ellipsis.
    const auto expectLegend = [](TChart *APie) {
        SCOPED_TRACE(APie->objectName().toStdString());
        ASSERT_TRUE(APie->isVisible());
        // At least two slices, so that a legend with a single entry cannot pass by chance.
        ASSERT_GT(APie->SliceCount(), 1);
        QStringList slices;
        for (int i = 0; i < APie->SliceCount(); ++i)
            slices << APie->SliceLabel(i);
        // Entries are checked against the chart's own rectangle, so a label spilling past the
        // chart fails.
        const QRectF inside = APie->chart()->rect();
        const auto labels = LegendLabels(APie);
        // One drawn text per slice: an entry left over from before the empty filter or the reopen
        // would make the count too large.
        EXPECT_EQ(labels.size(), APie->SliceCount());
        for (const auto &[text, box] : labels) {
            // A cut label must be longer than one character, so a lone ellipsis is not taken for a
            // shortened slice label.
            EXPECT_TRUE(slices.contains(text) || (text.size() > 1 && text.endsWith(QChar(0x2026))))
                << "\"" << text.toStdString() << "\" of " << slices.join(" | ").toStdString();
            EXPECT_TRUE(inside.contains(box)) << text.toStdString();
        }
    };
    // The Overview as the refresh leaves it (no resize, no other tab visited
    // in between), then the other tabs as a user visits them.
    const auto expectLegends = [&](const char *AWhen) {
        SCOPED_TRACE(AWhen);
        // Every round must start on the Overview, where the refresh leaves the window.
        ASSERT_EQ(w.tbcMain->currentWidget(), w.tiOverview);
        // Three event rounds let deferred layout and legend updates run before the entries are
        // read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        for (TChart *pie : {w.chtCameraSummary, w.chtLensSummary, w.chtFileSummary})
            expectLegend(pie);
        for (TChart *pie : {w.chtCameraUsage, w.chtLensUsage, w.chtFileFormatUsage, w.chtCatalogSpace}) {
            // A chart on a hidden tab is not laid out, so its tab is shown before its legend is
            // checked.
            ShowTabOf(pie);
            expectLegend(pie);
        }
        // Back to the Overview, so the next round starts as the refresh would leave it.
        w.tbcMain->setCurrentWidget(w.tiOverview);
    };
    expectLegends("first open");

    // A day without photos, chosen while the Cameras tab shows, then all
    // dates again from there: the refresh returns to the Overview.
    w.calPickerStart->setDate(QDate(2001, 1, 1));
    // Switching to the Cameras tab before the refresh tests that the refresh still returns to the
    // Overview.
    w.tbcMain->setCurrentWidget(w.tiCameras);
    // The date picker is set before the span is chosen, so the query for the chosen date runs at
    // once with the day that has no photos.
    w.cboQueryTimeSpan->setCurrentIndex(3); // "Specified Date"
    WaitForRefresh(w);
    // No slices at all, so the legends checked afterwards must be rebuilt from an empty pie.
    ASSERT_EQ(w.chtCameraSummary->SliceCount(), 0);
    EXPECT_FALSE(w.lblOverviewCamerasNoResults->isHidden());
    // The refresh has returned to the Overview; the Cameras tab is chosen again so that the next
    // refresh starts from there too.
    w.tbcMain->setCurrentWidget(w.tiCameras);
    QCoreApplication::processEvents();
    w.cboQueryTimeSpan->setCurrentIndex(0); // "Show All Dates"
    WaitForRefresh(w);
    expectLegends("after an empty filter and all dates again");

    // File, Close Catalog, then the same catalog again, twice.
    for (const char *when : {"after a reopen", "after a second reopen"}) {
        // Closing returns the window to the welcome view before the same catalog is opened again.
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);
        QCoreApplication::processEvents();
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        expectLegends(when);
    }
}

// Combo index 0 is All, 1 is Top 3 and 4 is Top 20. A limit never adds slices: Top 20 of 10
// cameras gives 10, and Top 3 of 2 cameras gives 2.
TEST(SummaryTabs, ShowTopNLimitsTheUsagePie)
{
    struct Case {
        int cameras;
        int comboIndex; // 0 All, 1 Top 3, 4 Top 20
        int slices;
    } cases[] = {{10, 1, 3}, {10, 0, 10}, {10, 4, 10}, {2, 4, 2}, {2, 1, 2}};
    for (const Case &c : cases) {
        FixtureCatalog catalog;
        AddCameras(catalog, c.cameras);
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
        const QStringList summaryBefore = SliceLabels(w.chtCameraSummary);
        // The combo first moves to another index, so setting the wanted index always counts as a
        // change and the usage pie refills even when the index is the one the combo already had.
        w.cboCameraUsageItems->setCurrentIndex(c.comboIndex == 2 ? 1 : 2); // move off first
        w.cboCameraUsageItems->setCurrentIndex(c.comboIndex);
        EXPECT_EQ(w.chtCameraUsage->SliceCount(), c.slices) << c.cameras << " cameras, item " << c.comboIndex;
        // Camera 01 has the most photos (10). The usage pie labels carry only the name, unlike the
        // summary pie's "(60%)" form.
        EXPECT_EQ(w.chtCameraUsage->SliceLabel(0), "Camera 01") << "largest first, name only";
        EXPECT_EQ(w.chtCameraUsage->SliceValue(0), 10);
        // Changing the usage limit must leave the Overview's camera pie untouched.
        EXPECT_EQ(SliceLabels(w.chtCameraSummary), summaryBefore) << "only its own pie changes";
    }
}

TEST(BarCharts, IsoOrderUsageAndSelection)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    const int lens = catalog.AddLens(QStringLiteral("Lens"));
    // Photos per ISO: 100 has 40, 200 has 25, 400 has 60 and 800 has 5.
    for (const auto &[iso, count] : {std::pair{100, 40}, {200, 25}, {400, 60}, {800, 5}})
        AddPhotos(catalog, PhotoBatch().Count(count).Camera(camera).Lens(lens).Iso(iso));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // The combos are set before the catalog opens, so the first refresh already uses Top 3 in
    // value order.
    w.cboCameraDetailsISOUsageItems->setCurrentIndex(1); // "Show Top 3 ISO Values"
    w.cboCameraDetailsISOUsageOrder->setCurrentIndex(0);
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());

    // The top three by count are 400, 100 and 200; 800, with only 5 photos, is left out. Order 0
    // then sorts them by ISO value.
    EXPECT_EQ(PointTexts(w.chtISOUsage), (QStringList{"100", "200", "400"}));
    EXPECT_EQ(PointValues(w.chtISOUsage), (QList<double>{40, 25, 60}));
    // The Y range is fixed at the largest count, 60, instead of ranging automatically.
    EXPECT_EQ(w.chtISOUsage->MaxY(), 60);
    EXPECT_FALSE(w.chtISOUsage->AutoRangeY());
    EXPECT_TRUE(w.chtISOUsage->AutoRangeX());
    EXPECT_EQ(w.chtISOUsage->XAxisTitle(), "ISO Values");
    EXPECT_EQ(w.chtISOUsage->YAxisTitle(), "Photos");
    // Only the three ISO values shown in the chart are marked Selected in the database's list; 800
    // is not.
    for (const auto &item : w.LrDatabase()->ISOList)
        EXPECT_EQ(item->Selected(), item->IntValue() != 800) << item->IntValue();
    EXPECT_FALSE(w.layCameraDetailsISOChart->isHidden());
    EXPECT_TRUE(w.lblCameraDetailsISONoResults->isHidden());

    w.cboCameraDetailsISOUsageOrder->setCurrentIndex(1); // "Show by ISO Usage"
    // Usage order puts the counts in rising order: 200 (25), 100 (40), 400 (60).
    EXPECT_EQ(PointTexts(w.chtISOUsage), (QStringList{"200", "100", "400"}));

    w.cboCameraDetailsISOUsageItems->setCurrentIndex(0); // all
    // With all values shown, 800 (5) comes first. The top stays 60 because no count exceeds it.
    EXPECT_EQ(PointTexts(w.chtISOUsage), (QStringList{"800", "200", "100", "400"}));
    EXPECT_EQ(w.chtISOUsage->MaxY(), 60);
}

TEST(BarCharts, ApertureAndFocalLengthCombos)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    const int lens = catalog.AddLens(QStringLiteral("Lens"));
    const struct {
        double aperture, focal;
        int count;
    } rows[] = {{2.0, 24.0, 3}, {3.0, 50.0, 9}, {4.0, 85.0, 5}, {6.0, 200.0, 1}};
    // APEX apertures 2, 3, 4 and 6 give f/2, f/2.8, f/4 and f/8. Focal lengths 24, 50, 85 and 200
    // mm have 3, 9, 5 and 1 photos.
    for (const auto &r : rows)
        AddPhotos(catalog, PhotoBatch().Count(r.count).Camera(camera).Lens(lens).Aperture(r.aperture).FocalLength(r.focal));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // These two combos differ in meaning: index 0 of the aperture combo is All, while index 0 of
    // the focal-length combo is Top 3.
    w.cboLensDetailsApertureItems->setCurrentIndex(0);    // "Show All f-stops"
    w.cboLensDetailsFocalLengthItems->setCurrentIndex(0); // "Show Top 3 Focal Lengths"
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    EXPECT_EQ(PointTexts(w.chtApertureUsage), (QStringList{"f/2", "f/2.8", "f/4", "f/8"}));
    EXPECT_EQ(w.chtApertureUsage->XAxisTitle(), "f-stop");
    // The top three focal lengths leave out 200mm (1 photo) and sort the rest by value. The top
    // value is 9, the count at 50mm.
    EXPECT_EQ(PointTexts(w.chtFocalLengthUsage), (QStringList{"24mm", "50mm", "85mm"}));
    EXPECT_EQ(w.chtFocalLengthUsage->XAxisTitle(), "Focal Length");
    EXPECT_EQ(w.chtFocalLengthUsage->MaxY(), 9);
    w.cboLensDetailsFocalLengthOrder->setCurrentIndex(1);
    // Usage order is by rising count: 24mm (3), 85mm (5), 50mm (9).
    EXPECT_EQ(PointTexts(w.chtFocalLengthUsage), (QStringList{"24mm", "85mm", "50mm"}));
    w.cboLensDetailsApertureOrder->setCurrentIndex(1);
    w.cboLensDetailsApertureItems->setCurrentIndex(1); // top 3
    // Top 3 apertures in usage order: f/2 (3), f/4 (5), f/2.8 (9). f/8, with 1 photo, drops out.
    EXPECT_EQ(PointTexts(w.chtApertureUsage), (QStringList{"f/2", "f/4", "f/2.8"}));
}

TEST(BarCharts, EveryValueAxisIsTheSameAfterARoundTripThroughAnEmptyFilter)
{
    // Counts up to 700 over four ISO values, apertures, focal lengths and
    // months: the first open draws each bar chart's value axis as it will
    // after any other data.
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    const int lens = catalog.AddLens(QStringLiteral("Lens"));
    const struct {
        int iso;
        double aperture, focal;
        int count;
        const char *captured;
    } rows[] = {{100, 2.0, 24.0, 700, "2020-03-01T10:00:00"},
                {200, 4.0, 50.0, 130, "2020-05-01T10:00:00"},
                {400, 5.0, 85.0, 35, "2021-01-01T10:00:00"},
                {800, 6.0, 200.0, 3, "2021-07-01T10:00:00"}};
    for (const auto &r : rows)
        AddPhotos(catalog, PhotoBatch()
                               .Count(r.count)
                               .Camera(camera)
                               .Lens(lens)
                               .Iso(r.iso)
                               .Aperture(r.aperture)
                               .FocalLength(r.focal)
                               .Captured(QString::fromLatin1(r.captured)));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    // All three combos are set to index 0 before the open, so the first refresh draws every bar
    // chart with the same item limits as the later one.
    w.cboCameraDetailsISOUsageItems->setCurrentIndex(0);
    w.cboLensDetailsApertureItems->setCurrentIndex(0);
    w.cboLensDetailsFocalLengthItems->setCurrentIndex(0);
    // A shown and exposed window makes the axes take their real, laid-out tick counts.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

    struct Axis {
        double min, max;
        int ticks;
        QStringList categories;
        bool operator==(const Axis &) const = default;
    };
    const auto axisOf = [](const TTMSFMXChart *AChart) {
        // Every field starts at -1, so a chart without a value axis shows up as -1 instead of a
        // zero that could match a real range.
        Axis axis{-1, -1, -1, {}};
        for (QAbstractAxis *a : AChart->chart()->axes()) {
            // The categories are carried over when the value axis is found, so the order in which
            // the axes are listed does not matter.
            if (auto *value = qobject_cast<QValueAxis *>(a))
                axis = {value->min(), value->max(), value->tickCount(), axis.categories};
            else if (auto *category = qobject_cast<QBarCategoryAxis *>(a))
                axis.categories = category->categories();
        }
        return axis;
    };
    // The four bar and line charts whose axes are compared across the round trip.
    const TTMSFMXChart *charts[] = {w.chtISOUsage, w.chtApertureUsage, w.chtFocalLengthUsage, w.chtPhotoVolumes};
    std::vector<Axis> first;
    for (const TTMSFMXChart *chart : charts) {
        first.push_back(axisOf(chart));
        ASSERT_GT(chart->PointCount(), 1) << chart->objectName().toStdString();
        // At least two points and two ticks, so the comparison concerns a real axis and not an
        // empty one.
        ASSERT_GE(first.back().ticks, 2) << chart->objectName().toStdString();
    }

    // A day without photos, then all dates again.
    w.calPickerStart->setDate(QDate(2001, 1, 1));
    // The date is set before "Specified Date" is chosen, so that refresh finds no photos and
    // clears every chart; the ISO check below confirms it.
    w.cboQueryTimeSpan->setCurrentIndex(3); // "Specified Date"
    WaitForRefresh(w);
    ASSERT_EQ(w.chtISOUsage->PointCount(), 0);
    w.cboQueryTimeSpan->setCurrentIndex(0); // "Show All Dates"
    WaitForRefresh(w);
    for (size_t i = 0; i < std::size(charts); ++i) {
        SCOPED_TRACE(charts[i]->objectName().toStdString());
        const Axis again = axisOf(charts[i]);
        // The fields are compared one by one so that a failure names the field that changed.
        EXPECT_EQ(again.min, first[i].min);
        EXPECT_EQ(again.max, first[i].max);
        EXPECT_EQ(again.ticks, first[i].ticks);
        EXPECT_EQ(again.categories, first[i].categories);
    }
}

// Volumes are shown 24 points per page. A single row gets a zero "Reference" point in front of it,
// which gives 2 points. 25 rows need 2 pages with 1 point on the last; 49 rows need 3 pages (24 +
// 24 + 1).
TEST(PhotoVolumes, PagesOf24PointsAndTheReferencePoint)
{
    struct Case {
        int rows;
        bool pager;
        int pages;
        QStringList firstPage; // first and last point texts of page 1
        int lastPagePoints;
    } cases[] = {
        {0, false, 0, {}, 0},
        {1, false, 0, {"Reference", "01-2001"}, 2},
        {24, false, 0, {"01-2001", "12-2002"}, 24},
        {25, true, 2, {"01-2001", "12-2002"}, 1},
        {49, true, 3, {"01-2001", "12-2002"}, 1},
    };
    for (const Case &c : cases) {
        FixtureCatalog catalog;
        const int camera = catalog.AddCamera(QStringLiteral("Camera"));
        // Row i falls in month i % 12 + 1 of year 2001 + i / 12 and holds 1 + i % 3 photos, so
        // rows 0 to 23 cover 01-2001 to 12-2002.
        for (int i = 0; i < c.rows; ++i)
            AddPhotos(catalog, PhotoBatch().Count(1 + i % 3).Camera(camera).Captured(QStringLiteral("%1-%2-10T12:00:00")
                                                   .arg(2001 + i / 12)
                                                   .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))));
        if (c.rows == 0)
            catalog.AddCamera(QStringLiteral("Camera"));
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_TRUE(w.LrDatabase()->CatalogLoaded()) << c.rows;
        EXPECT_EQ(w.chtPhotoVolumes->Title(), "Monthly Photo Volumes");
        EXPECT_EQ(w.chtPhotoVolumes->XAxisTitle(), "Month/Year");
        EXPECT_EQ(w.chtPhotoVolumes->YAxisTitle(), "Photos");
        // The page chooser shows only when there are more than 24 points.
        EXPECT_EQ(!w.cboVolumePage->isHidden(), c.pager) << c.rows;
        if (c.rows == 0) {
            EXPECT_TRUE(w.chtPhotoVolumes->isHidden());
            EXPECT_FALSE(w.lblFileSummaryNoPhotoVolumeResults->isHidden());
            EXPECT_EQ(w.lblFileSummaryNoPhotoVolumeResults->text(), "No Photo Volume Results to Display");
            continue;
        }
        EXPECT_FALSE(w.chtPhotoVolumes->isHidden());
        EXPECT_TRUE(w.lblFileSummaryNoPhotoVolumeResults->isHidden());
        const QStringList points = PointTexts(w.chtPhotoVolumes);
        EXPECT_EQ(points.first(), c.firstPage.first()) << c.rows;
        EXPECT_EQ(points.last(), c.firstPage.last()) << c.rows;
        if (c.rows == 1) {
            // The reference point has the value 0, followed by the single row's 1 photo.
            EXPECT_EQ(PointValues(w.chtPhotoVolumes), (QList<double>{0, 1}));
        }
        if (!c.pager)
            continue;
        // The page count computed by the window must match the chooser's item count.
        EXPECT_EQ(w.FPhotoVolumeMaxPage, c.pages);
        ASSERT_EQ(w.cboVolumePage->count(), c.pages);
        EXPECT_EQ(w.cboVolumePage->itemText(0), "Page 1");
        EXPECT_EQ(w.cboVolumePage->currentIndex(), 0);
        EXPECT_EQ(points.size(), 24);
        w.cboVolumePage->setCurrentIndex(1);
        // Page 2 starts at row 25 (i = 24), which falls in year 2001 + 24 / 12 = 2003, month 1.
        EXPECT_EQ(PointTexts(w.chtPhotoVolumes).first(), "01-2003") << "rows 25 to 48";
        w.cboVolumePage->setCurrentIndex(c.pages - 1);
        // Choosing the last page leaves the chooser on that page and shows only the remaining
        // point.
        EXPECT_EQ(w.chtPhotoVolumes->PointCount(), c.lastPagePoints);
        EXPECT_EQ(w.cboVolumePage->currentIndex(), c.pages - 1);
    }
}

TEST(CatalogDetails, RatingsInEnglishAndGerman)
{
    // 1234 photos: 1 unrated, 617 with one star, none with two, 616 with five.
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    AddPhotos(catalog, PhotoBatch().Count(1).Camera(camera));
    // The ratings are given as an int and as a double; both must be stored as stars.
    AddPhotos(catalog, PhotoBatch().Count(617).Camera(camera).Rating(1));
    AddPhotos(catalog, PhotoBatch().Count(616).Camera(camera).Rating(5.0));
    struct Case {
        QLocale locale;
        QStringList texts;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"1 photo, 0.08%", "617 photos, 50%", "No Photos", "No Photos", "No Photos", "616 photos, 49.92%"}},
        {QLocale(QLocale::German, QLocale::Germany),
         {"1 photo, 0,08%", "617 photos, 50%", "No Photos", "No Photos", "No Photos", "616 photos, 49,92%"}},
    };
    for (const Case &c : cases) {
        WindowHarness h;
        // The locale is set before the catalog opens, so every label of that run is formatted in
        // it.
        QLocale::setDefault(c.locale);
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
        QLabel *labels[] = {w.lblRating0, w.lblRating1, w.lblRating2, w.lblRating3, w.lblRating4, w.lblRating5};
        for (int k = 0; k <= 5; ++k)
            EXPECT_EQ(labels[k]->text(), c.texts[k]) << c.locale.name().toStdString() << " " << k;
        // The shares out of 1234: 1 is 0.081% and shows as 0.08%, 617 is exactly 50%, and 616 is
        // 49.919% and shows as 49.92%. Decimal and thousands separators follow the locale: "0,08%"
        // and "1.234" in German.
        EXPECT_EQ(w.lblFileSummaryTotalFiles->text(), c.locale.language() == QLocale::German ? "1.234" : "1,234");
    }
}

TEST(CatalogDetails, CatalogFactsAndTheDriveSpacePie)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    AddPhotos(catalog, PhotoBatch().Count(2).Camera(camera));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    const qint64 size = w.LrDatabase()->FileSize();
    // The size reads as the display size followed by the exact byte count, grouped by the current
    // locale.
    EXPECT_EQ(w.lblCatSpecValue1->text(), TzebFiles::GetFileSizeForDisplay(size) + " (" +
                                              QLocale().toString(size) + " bytes)");
    EXPECT_EQ(w.lblCatSpecValue2->text(), "None");
    EXPECT_EQ(w.lblCatSpecValue3->text(), "None");
    EXPECT_TRUE(w.lblCatSpecValue4->text().contains(" of ")) << w.lblCatSpecValue4->text().toStdString();
    EXPECT_EQ(w.lblCatalogSpace->text(), "Catalog Drive: /");
    // Three slices in a fixed order: the catalog file, free space and other files, each with its
    // own colour.
    ASSERT_EQ(w.chtCatalogSpace->SliceCount(), 3);
    EXPECT_TRUE(w.chtCatalogSpace->SliceLabel(0).startsWith("Catalog File ("));
    EXPECT_TRUE(w.chtCatalogSpace->SliceLabel(1).startsWith("Free Space ("));
    EXPECT_TRUE(w.chtCatalogSpace->SliceLabel(2).startsWith("Other Files ("));
    EXPECT_EQ(w.chtCatalogSpace->SliceColor(0), 0xFFE79609u);
    EXPECT_EQ(w.chtCatalogSpace->SliceColor(1), 0xFF5DA5A1u);
    EXPECT_EQ(w.chtCatalogSpace->SliceColor(2), 0xFFC45331u);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(w.chtCatalogSpace->SliceValue(i), 0);
    // The catalog slice holds the catalog's file size in bytes, the same number as the size label.
    EXPECT_EQ(w.chtCatalogSpace->SliceValue(0), size);
}

// A chart built directly, with no window or catalog: one empty text and two equal "f/5.7" texts
// must still give four categories, and each point must keep its own text.
TEST(BarCharts, EveryPointKeepsItsOwnCategory)
{
    // A volume row without a period has no text; two stored apertures can
    // share one f-number. Neither may shift the later points off their labels.
    TTMSFMXChart chart;
    // The points are added between BeginUpdate and EndUpdate, so the axes are built once from all
    // four.
    chart.BeginUpdate();
    for (const char *text : {"", "f/5.7", "f/5.7", "f/8"})
        chart.AddPoint(1, QString::fromUtf8(text));
    chart.EndUpdate();
    const auto axes = chart.chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    const auto *categories = qobject_cast<QBarCategoryAxis *>(axes.first());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->count(), 4);
    EXPECT_EQ(PointTexts(&chart), (QStringList{"", "f/5.7", "f/5.7", "f/8"}));

    // Refilling keeps one pair of axes.
    chart.ClearPoints();
    chart.AddPoint(2, "100");
    // After ClearPoints and a new point there is one horizontal and one vertical axis, not a
    // second pair added to the first.
    EXPECT_EQ(chart.chart()->axes().size(), 2);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).first())->count(), 1);
}

// The photos date from 1999, so every span here is empty, yet the grouping still sets the titles.
// Two months or up to 60 days give daily volumes; three months, 61 days or a single date give
// monthly ones.
TEST(PhotoVolumes, TitlesFollowTheGroupingOfTheRows)
{
    // No photo falls in these spans: the no-results label shows, the titles
    // are set all the same.
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Camera"));
    AddPhotos(catalog, PhotoBatch().Count(2).Camera(camera).Captured("1999-05-01T10:00:00"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    struct Case {
        TTSRQueryFilterTime kind;
        int value;
        int rangeDays;
        const char *title, *axis;
    } cases[] = {
        {TTSRQueryFilterTime::Months, 2, 0, "Daily Photo Volumes", "Month/Day/Year"},
        {TTSRQueryFilterTime::Months, 3, 0, "Monthly Photo Volumes", "Month/Year"},
        {TTSRQueryFilterTime::SpecifiedDate, 0, 0, "Monthly Photo Volumes", "Month/Year"},
        {TTSRQueryFilterTime::BetweenDates, 0, 60, "Daily Photo Volumes", "Month/Day/Year"},
        {TTSRQueryFilterTime::BetweenDates, 0, 61, "Monthly Photo Volumes", "Month/Year"},
    };
    for (const Case &c : cases) {
        // The refresh takes its parameters from the filter bar.
        w.FDeferQueryChange = true;
        // The combo index follows the kind: 1 for Months, 2 for BetweenDates and 3 for
        // SpecifiedDate.
        w.cboQueryTimeSpan->setCurrentIndex(c.kind == TTSRQueryFilterTime::Months          ? 1
                                            : c.kind == TTSRQueryFilterTime::BetweenDates ? 2
                                                                                           : 3);
        w.cboFilterTimeSpanType->setCurrentIndex(1);
        WaitForRefresh(w);
        // The count index is value - 1, clamped at 0 for the cases whose value is 0.
        w.cboFilterTimeSpanCount->setCurrentIndex(std::max(0, c.value - 1));
        WaitForRefresh(w);
        w.calPickerStart->setDate(start.date());
        WaitForRefresh(w);
        w.calPickerEnd->setDate(start.addDays(c.rangeDays).date());
        WaitForRefresh(w);
        w.FDeferQueryChange = false;
        // Deferral is switched off and one refresh runs with every filter field already set, so
        // the titles come from the full set of parameters.
        w.RefreshCatalogData();
        WaitForRefresh(w);
        EXPECT_EQ(w.chtPhotoVolumes->Title(), c.title) << int(c.kind) << " " << c.value << " " << c.rangeDays;
        EXPECT_EQ(w.chtPhotoVolumes->XAxisTitle(), c.axis);
        EXPECT_TRUE(w.chtPhotoVolumes->isHidden());
        EXPECT_FALSE(w.lblFileSummaryNoPhotoVolumeResults->isHidden());
        EXPECT_TRUE(w.cboVolumePage->isHidden());
    }
    EXPECT_TRUE(h.Errors().isEmpty());
}

// No theme is triggered before the loop, so the checks run only after one of the five theme
// actions has been applied.
TEST(PhotoVolumes, PageChooserLooksLikeEveryOtherComboBoxInEveryTheme)
{
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    for (const char *item : {"miThemeNone", "miThemeBlue", "miThemeDark", "miThemeFest", "miThemeGray"}) {
        SCOPED_TRACE(item);
        w.findChild<QAction *>(QString::fromLatin1(item))->trigger();
        // Polishing applies the theme's style before the palettes are read.
        w.cboVolumePage->ensurePolished();
        w.cboFileUsageItems->ensurePolished();
        const QPalette page = w.cboVolumePage->palette();
        const QPalette other = w.cboFileUsageItems->palette();
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText, QPalette::Base, QPalette::Text,
                                         QPalette::Window, QPalette::WindowText, QPalette::Highlight}) {
            // The page chooser must match the other combo in all seven roles and be fully opaque
            // in each.
            EXPECT_EQ(page.color(role), other.color(role)) << role;
            EXPECT_EQ(page.color(role).alpha(), 255) << role;
        }
    }
}

namespace {

// The text items Qt Charts draws in |AView|'s scene: legend entries, axis
// labels, bar value labels.
QList<QGraphicsTextItem *> TextItems(QChartView *AView)
{
    // Only visible items with some text count, so hidden or blank label items do not add legend
    // entries.
    QList<QGraphicsTextItem *> items;
    for (QGraphicsItem *item : AView->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            if (text->isVisible() && !text->toPlainText().isEmpty())
                items << text;
    return items;
}

QString ToolTipOf(const QGraphicsItem *AItem)
{
    // Walks up the parents until one has a tool tip, since the tip may sit on a group and not on
    // the text item itself. Returns empty if no ancestor has one.
    for (; AItem; AItem = AItem->parentItem())
        if (!AItem->toolTip().isEmpty())
            return AItem->toolTip();
    return QString();
}

} // namespace

// The window at its smallest size, with names far too long for the legends and fact rows: each
// label must stay inside its chart or row, and a cut label must carry its whole text as a tool
// tip.
TEST(ChartLabels, ReadableAtTheSmallestWindowOrElidedWithTheirWholeText)
{
    FixtureCatalog catalog;
    // The most used lens has a name far too long for its fact row, with a
    // character a tool tip must not read as markup.
    const QString longestLens = QStringLiteral("Sigma 150-600mm F5-6.3 DG OS HSM | Sports Limited Edition "
                                               "with the 2x Teleconverter TC-2001 & Dock");
    const int lens0 = catalog.AddLens(longestLens);
    // Camera i has 40 - i photos, so the counts run from 40 down to 21. Its photos fall in month i
    // % 12 + 1 of 2015 + i / 12, giving 20 months from 01-2015 to 08-2016.
    for (int i = 0; i < 20; ++i) {
        const int camera = catalog.AddCamera(QStringLiteral("Camera with a rather long model name No. %1").arg(i));
        const int lens = catalog.AddLens(
            QStringLiteral("Sigma %1-600mm F5-6.3 DG OS HSM | Contemporary Edition with Teleconverter").arg(100 + i));
        // The first camera's 40 photos go to the longest lens, so that lens ranks first. The lens
        // made for i = 0 gets no photos.
        AddPhotos(catalog, PhotoBatch()
                               .Count(40 - i)
                               .Camera(camera)
                               .Lens(i ? lens : lens0)
                               .Iso(100 * (i % 7 + 1))
                               .Captured(QStringLiteral("20%1-%2-15T10:00:00").arg(15 + i / 12).arg(i % 12 + 1, 2, 10,
                                                                                                    QLatin1Char('0'))));
    }
    // Forty more lenses of one photo each, named with text that reads as
    // markup: sixty in all.
    for (int i = 0; i < 40; ++i) {
        const int lens =
            catalog.AddLens(QStringLiteral("<b>Bold</b> & Co. %1-300mm F4 with a name longer than any column").arg(i));
        // Each of these lenses has one photo, which adds forty lenses with photos to the twenty
        // from the loop above.
        AddPhotos(catalog, PhotoBatch().Camera(1).Lens(lens).Iso(100).Captured(QStringLiteral("2015-01-15T10:00:00")));
    }
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The central widget must open at 900x600, the size every layout check below is made at.
    ASSERT_EQ(w.centralWidget()->size(), QSize(900, 600));
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

    // Legends below a pie: every slice has an entry inside the chart, whole or
    // cut with its whole text as tool tip.
    for (TChart *pie : {w.chtCameraSummary, w.chtLensSummary, w.chtCatalogSpace}) {
        SCOPED_TRACE(pie->objectName().toStdString());
        ShowTabOf(pie);
        // Entries are checked against the chart's own rectangle.
        const QRectF inside = pie->chart()->rect();
        int entries = 0;
        for (QGraphicsTextItem *item : TextItems(pie)) {
            // The pie's title is a text item too, so it is skipped rather than counted as an
            // entry.
            if (item->toPlainText() == pie->Title())
                continue;
            ++entries;
            const QRectF box = item->sceneBoundingRect();
            EXPECT_TRUE(inside.contains(box)) << item->toPlainText().toStdString();
            const QString text = item->toPlainText();
            bool whole = false;
            for (int i = 0; i < pie->SliceCount(); ++i)
                whole = whole || pie->SliceLabel(i) == text;
            if (!whole) {
                const QString tip = ToolTipOf(item);
                // A cut label ends in "..." or in the ellipsis character. chopped(3) drops the
                // three dots, or for the single ellipsis character two more characters with it;
                // either way what remains must be a prefix of the tool tip.
                EXPECT_TRUE(text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)))
                    << text.toStdString();
                EXPECT_TRUE(tip.startsWith(text.chopped(3))) << text.toStdString() << " / " << tip.toStdString();
            }
        }
        // Exactly one entry per slice, whether whole or cut.
        EXPECT_EQ(entries, pie->SliceCount());
    }

    // Legends at the right of a pie: every slice has an entry of a readable
    // size, inside the chart, beside the pie and clear of the others, whole or
    // cut with its whole text as (plain) tool tip.
    const struct {
        TChart *pie;
        QComboBox *items;
        int index;
        int entries;
    } rightLegends[] = {
        {w.chtCameraUsage, w.cboCameraUsageItems, 4, 20}, // Top 20
        {w.chtLensUsage, w.cboLensUsageItems, 4, 20},     // Top 20
        {w.chtLensUsage, w.cboLensUsageItems, 0, 60},     // All
    };
    for (const auto &c : rightLegends) {
        SCOPED_TRACE(c.pie->objectName().toStdString() + " " + std::to_string(c.entries));
        // Index 4 is Top 20 and index 0 is All. After the refresh, the tab is shown so that the
        // legend gets laid out.
        c.items->setCurrentIndex(c.index);
        WaitForRefresh(w);
        ShowTabOf(c.pie);
        ASSERT_EQ(c.pie->SliceCount(), c.entries);
        QSet<QString> slices;
        for (int i = 0; i < c.pie->SliceCount(); ++i)
            slices << c.pie->SliceLabel(i);
        const QRectF inside = c.pie->chart()->rect();
        // The plot area holds the pie itself; every entry must start at or to the right of its
        // right edge.
        const QRectF plot = c.pie->chart()->plotArea();
        QSet<QString> shown;
        QList<QRectF> boxes;
        bool literal = false;
        for (QGraphicsTextItem *item : TextItems(c.pie)) {
            const QString text = item->toPlainText();
            const QRectF box = item->sceneBoundingRect();
            EXPECT_TRUE(inside.contains(box)) << text.toStdString();
            EXPECT_GE(box.left(), plot.right()) << text.toStdString();
            // However many entries there are, the font must not shrink below 7 points.
            EXPECT_GE(item->font().pointSizeF(), 7.0) << text.toStdString();
            // Each box is shrunk by half a pixel on every side, so entries that only touch do not
            // count as overlapping.
            for (const QRectF &other : boxes)
                EXPECT_FALSE(box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other)) << text.toStdString();
            boxes << box;
            // Set when a drawn entry shows "<b>" and "&" as plain characters, which shows the name
            // was not read as markup.
            literal = literal || (text.contains(QStringLiteral("<b>")) && text.contains(QLatin1Char('&')));
            if (slices.contains(text)) {
                shown << text;
                continue;
            }
            // The tool tip is read as HTML and turned into plain text, which must equal a slice
            // label. A name containing "&" or "<b>" only matches if the tip escaped it.
            const QString whole = QTextDocumentFragment::fromHtml(ToolTipOf(item)).toPlainText();
            EXPECT_TRUE(slices.contains(whole)) << text.toStdString() << " / " << ToolTipOf(item).toStdString();
            EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
            // A cut entry must be shorter than the whole label.
            EXPECT_LT(text.size(), whole.size()) << text.toStdString();
            shown << whole;
        }
        EXPECT_EQ(boxes.size(), c.entries);
        EXPECT_EQ(shown, slices);
        // Only the All case includes the lenses whose names read as markup.
        if (c.entries == 60) {
            EXPECT_TRUE(literal) << "markup in a name shows as it stands";
        }
    }

    // The catalog-space legend: each slice's value and, right-aligned at one
    // edge, its share of the drive, drawn inside the chart.
    {
        TChart *pie = w.chtCatalogSpace;
        ShowTabOf(pie);
        ASSERT_EQ(pie->SliceCount(), 3);
        // The sum of the slice values is the drive total that each share is computed against.
        double total = 0;
        for (int i = 0; i < pie->SliceCount(); ++i)
            total += pie->SliceValue(i);
        QHash<QString, QRectF> drawn;
        // These labels are QGraphicsSimpleTextItem objects, which TextItems does not collect, so
        // they are gathered here by text.
        for (QGraphicsItem *item : pie->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item); text && text->isVisible())
                drawn.insert(text->text(), text->sceneBoundingRect());
        QList<qreal> shareRights;
        for (int i = 0; i < pie->SliceCount(); ++i) {
            const auto value = static_cast<qint64>(pie->SliceValue(i));
            // The texts are built with the same FormatCount and PercentText helpers, so the lookup
            // matches the drawn texts exactly.
            const QString valueText = FormatCount(value);
            const QString shareText = PercentText(value, static_cast<qint64>(total));
            SCOPED_TRACE(pie->SliceLabel(i).toStdString());
            ASSERT_TRUE(drawn.contains(valueText)) << valueText.toStdString();
            ASSERT_TRUE(drawn.contains(shareText)) << shareText.toStdString();
            EXPECT_TRUE(pie->chart()->rect().contains(drawn[valueText]));
            EXPECT_TRUE(pie->chart()->rect().contains(drawn[shareText]));
            // Each value is drawn left of its share, with no overlap between them.
            EXPECT_LT(drawn[valueText].right(), drawn[shareText].left());
            shareRights << drawn[shareText].right();
        }
        // All share texts must end within one pixel of the first one's right edge.
        for (qreal right : shareRights)
            EXPECT_NEAR(right, shareRights.first(), 1.0) << "shares right-aligned";
    }

    // Fact rows: each value whole in its row, or cut with its whole text as
    // (plain) tool tip.
    for (QLabel *fact : {w.lblLensDetailsPopular1, w.lblCameraDetailsPopular1, w.lblFileDetailsPopular1,
                         w.lblCameraSummaryFavoriteISO, w.lblLensSummaryFavoriteAperture,
                         w.lblLensSummaryFavoriteFocalLength}) {
        SCOPED_TRACE(fact->objectName().toStdString());
        ShowTabOf(fact);
        // Grabbing the label forces layout and painting, so its geometry and text are final before
        // they are measured.
        fact->grab();
        EXPECT_TRUE(fact->parentWidget()->rect().contains(fact->geometry()));
        // A value fits when its full width in the label's font is no wider than the contents
        // rectangle.
        const bool fits = fact->fontMetrics().horizontalAdvance(fact->text()) <= fact->contentsRect().width();
        // The most used lens, with its very long name, must be too wide, so the cut case is always
        // tested.
        if (fact == w.lblLensDetailsPopular1) {
            EXPECT_FALSE(fits) << "the case of a cut value";
        }
        if (!fits) {
            // The tool tip holds the text HTML-escaped, so a "&" or "|" in the name shows as
            // written.
            EXPECT_TRUE(fact->toolTip().contains(fact->text().toHtmlEscaped())) << fact->toolTip().toStdString();
        }
    }

    // Bars and the volume line: every value label and every X label is drawn,
    // the tallest bar's value above its bar inside the chart.
    for (TTMSFMXChart *bars : {w.chtISOUsage, w.chtPhotoVolumes}) {
        SCOPED_TRACE(bars->objectName().toStdString());
        // The chart's tab is shown before its labels are read, since only a visible chart is laid
        // out.
        ShowTabOf(bars);
        QStringList texts;
        for (QGraphicsTextItem *item : TextItems(bars)) {
            texts << item->toPlainText();
            EXPECT_TRUE(bars->chart()->rect().contains(item->sceneBoundingRect())) << item->toPlainText().toStdString();
        }
        ASSERT_GT(bars->PointCount(), 0);
        // Every point's X text must appear among the drawn texts, so no category label was dropped
        // for lack of room.
        for (int i = 0; i < bars->PointCount(); ++i)
            EXPECT_TRUE(texts.contains(bars->PointXText(i))) << bars->PointXText(i).toStdString();
        if (bars == w.chtISOUsage) {
            // The tallest bar's value is drawn as its plain number.
            const QString tallest = QString::number(bars->MaxY());
            EXPECT_TRUE(texts.contains(tallest));
            const auto *axisY = qobject_cast<QValueAxis *>(bars->chart()->axes(Qt::Vertical).first());
            ASSERT_NE(axisY, nullptr);
            // A top more than 10% above the tallest bar leaves room for that bar's value label
            // inside the chart.
            EXPECT_GT(axisY->max(), bars->MaxY() * 1.1) << "room above the tallest bar for its value";
        }
    }
}

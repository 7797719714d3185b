// The ISO, aperture and focal-length bar charts and the paged photo-volume chart.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.LRDatabase.h"
#include "TSR.StatsFormat.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Ends a chart's update bracket also when the fill throws.
class TChartUpdate
{
public:
    // Opens the chart's update bracket for as long as this object lives.
    explicit TChartUpdate(TTMSFMXChart *AChart)
        : FChart(AChart)
    {
        FChart->BeginUpdate();
    }
    ~TChartUpdate() { FChart->EndUpdate(); }
    // Copying is deleted so each BeginUpdate is matched by exactly one EndUpdate.
    TChartUpdate(const TChartUpdate &) = delete;
    TChartUpdate &operator=(const TChartUpdate &) = delete;

private:
    TTMSFMXChart *FChart;
};

// Clears the bar chart and sets its ranges and axis titles; the Y range runs
// from 0 to |AMaxY|.
void PrepareBarChart(TTMSFMXChart *AChart, int AMaxY, const QString &AXTitle)
{
    // Points are cleared first, so a refill replaces the previous points instead of adding to
    // them.
    AChart->ClearPoints();
    AChart->SetAutoRangeX(true);
    // X stays automatic, but Y is fixed from 0 to AMaxY. The fill functions pass the value
    // MarkTopItems returned.
    AChart->SetAutoRangeY(false);
    AChart->SetMaxY(AMaxY);
    AChart->SetYAxisTitle(QStringLiteral("Photos"));
    AChart->SetXAxisTitle(AXTitle);
}

// Adds a point for every selected item, in list order; returns how many.
template <typename TText>
int AddSelectedPoints(TTMSFMXChart *AChart, const TLrListItemList &AList, TText AXText)
{
    int added = 0;
    for (const auto &item : AList) {
        // Only items whose Selected() is true become points. The fill functions run MarkTopItems
        // on the list just before this.
        if (!item->Selected())
            continue;
        AChart->AddPoint(item->DBCount(), AXText(*item));
        ++added;
    }
    return added;
}

} // namespace

void TfrmTSRMain::FillISOChart(int ATopCount, int AOrderIndex)
{
    // The list is first sorted with (false, false) so that MarkTopItems can pick the top
    // ATopCount. It is then sorted again in the order the user chose, with combo index 0 passing
    // true, so the points come out in display order.
    FLrDatabase->SortISOList(false, false);
    const int maxY = MarkTopItems(FLrDatabase->ISOList, ATopCount);
    FLrDatabase->SortISOList(AOrderIndex == 0, true);
    // Opened after the sorting and held until the function returns, so the chart is drawn once
    // with all its points.
    TChartUpdate update(chtISOUsage);
    PrepareBarChart(chtISOUsage, maxY, QStringLiteral("ISO Values"));
    AddSelectedPoints(chtISOUsage, FLrDatabase->ISOList,
                      [](const TLrListItem &AItem) { return QString::number(AItem.IntValue()); });
    // Here visibility follows whether the ISO list has any items at all, not how many points were
    // added.
    const bool items = !FLrDatabase->ISOList.empty();
    layCameraDetailsISOChart->setVisible(items);
    lblCameraDetailsISONoResults->setVisible(!items);
}

void TfrmTSRMain::FillApertureChart(int ATopCount, int AOrderIndex)
{
    FLrDatabase->SortApertureList(false, false);
    const int maxY = MarkTopItems(FLrDatabase->ApertureList, ATopCount);
    FLrDatabase->SortApertureList(AOrderIndex == 0, true);
    TChartUpdate update(chtApertureUsage);
    PrepareBarChart(chtApertureUsage, maxY, QStringLiteral("f-stop"));
    const int added = AddSelectedPoints(chtApertureUsage, FLrDatabase->ApertureList,
                                        [](const TLrListItem &AItem) { return AItem.DisplayName(); });
    // The aperture and focal-length layouts show only when at least one point was added; otherwise
    // the no-results label shows.
    layLensDetailsAperture->setVisible(added > 0);
    lblLensSummaryNoApertureResults->setVisible(added == 0);
}

void TfrmTSRMain::FillFocalLengthChart(int ATopCount, int AOrderIndex)
{
    FLrDatabase->SortFocalLengthList(false, false);
    const int maxY = MarkTopItems(FLrDatabase->FocalLengthList, ATopCount);
    FLrDatabase->SortFocalLengthList(AOrderIndex == 0, true);
    TChartUpdate update(chtFocalLengthUsage);
    PrepareBarChart(chtFocalLengthUsage, maxY, QStringLiteral("Focal Length"));
    const int added =
        AddSelectedPoints(chtFocalLengthUsage, FLrDatabase->FocalLengthList,
                          [](const TLrListItem &AItem) { return QString::number(AItem.IntValue()) + QStringLiteral("mm"); });
    layLensDetailsFocalLength->setVisible(added > 0);
    lblLensSummaryNoFocalLengthResults->setVisible(added == 0);
}

void TfrmTSRMain::cboCameraDetailsISOUsageOrderChange()
{
    // Before a catalog is loaded the lists are empty, so the change is ignored. Otherwise both
    // combos of the tab are read afresh.
    if (FLrDatabase->CatalogLoaded())
        FillISOChart(TopCountFromCombo(cboCameraDetailsISOUsageItems), cboCameraDetailsISOUsageOrder->currentIndex());
}

void TfrmTSRMain::cboLensDetailsApertureItemsChange()
{
    if (FLrDatabase->CatalogLoaded())
        FillApertureChart(TopCountFromCombo(cboLensDetailsApertureItems), cboLensDetailsApertureOrder->currentIndex());
}

void TfrmTSRMain::cboLensDetailsFocalLengthItemsChange()
{
    if (FLrDatabase->CatalogLoaded())
        FillFocalLengthChart(TopCountFromCombo(cboLensDetailsFocalLengthItems),
                             cboLensDetailsFocalLengthOrder->currentIndex());
}

void TfrmTSRMain::SetupPhotoVolumeChart()
{
    // Whether the volumes are daily picks both the chart title and the X-axis title.
    const bool daily = PhotoVolumeIsDaily(FLrDatabase->QueryParams());
    TChartUpdate update(chtPhotoVolumes);
    chtPhotoVolumes->ClearPoints();
    chtPhotoVolumes->SetAutoRangeX(true);
    chtPhotoVolumes->SetAutoRangeY(true);
    chtPhotoVolumes->SetYAxisTitle(QStringLiteral("Photos"));
    chtPhotoVolumes->SetTitle(PhotoVolumeChartTitle(daily));
    chtPhotoVolumes->SetXAxisTitle(PhotoVolumeAxisTitle(daily));

    const int rows = int(FLrDatabase->VolumeList.size());
    // With fewer than 25 rows there is one page and the page combo is hidden; 24 rows, for
    // example, never show it.
    if (rows < 25) {
        cboVolumePage->setVisible(false);
    } else {
        // Rebuilding the pages must not count as a page change.
        const QSignalBlocker detached(cboVolumePage);
        FPhotoVolumeMaxPage = VolumePageCount(rows);
        cboVolumePage->clear();
        for (int page = 1; page <= FPhotoVolumeMaxPage; ++page)
            cboVolumePage->addItem(QStringLiteral("Page ") + QString::number(page));
        cboVolumePage->setCurrentIndex(0);
        cboVolumePage->setVisible(true);
    }
    // Always starts on the first page, matching the combo's index set above.
    ShowPhotoVolumePage(chtPhotoVolumes, 0);
}

void TfrmTSRMain::ShowPhotoVolumePage(TTMSFMXChart *ASeries, int APage)
{
    // A page is drawn once, not once a point.
    TChartUpdate update(ASeries);
    ASeries->ClearPoints();
    const std::vector<TChartPoint> points = VolumePagePoints(FLrDatabase->VolumeList, APage);
    for (const TChartPoint &point : points)
        ASeries->AddPoint(point.Y, point.XText);
    // The combo is synced only while visible. Its signals are blocked so setting the index does
    // not call back into this method.
    if (!cboVolumePage->isHidden()) {
        const QSignalBlocker detached(cboVolumePage);
        cboVolumePage->setCurrentIndex(APage);
    }
    lblFileSummaryNoPhotoVolumeResults->setVisible(points.empty());
    // An empty page hides the chart and shows the no-results label in its place.
    chtPhotoVolumes->setVisible(!points.empty());
}

void TfrmTSRMain::cboVolumePageChange()
{
    // A hidden combo means there is only one page. An index of -1, which is what an empty combo
    // gives, is ignored.
    if (!cboVolumePage->isHidden() && cboVolumePage->currentIndex() >= 0)
        ShowPhotoVolumePage(chtPhotoVolumes, cboVolumePage->currentIndex());
}

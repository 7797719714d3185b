// The Lenses tab: lens totals above the lens-usage pie, the aperture bars and
// the focal-length bars.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.FormBuilders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

namespace {

// A bar-chart page: the two combo boxes, the chart in its layout, the
// no-results label.
void BarPage(QWidget *APage, QComboBox *&AOrder, const QString &AOrderName, const QStringList &AOrderItems,
             QComboBox *&AItems, const QString &AItemsName, const QStringList &AItemsItems, int AItemsIndex,
             QWidget *&ALayout, const QString &ALayoutName, TTMSFMXChart *&AChart, const QString &AChartName,
             const QString &AChartTitle, QLabel *&ANoResults, const QString &ANoResultsName,
             const QString &ANoResultsText)
{
    // The column gets three parts in this order: the combo row, the chart's holder widget and the
    // no-results label. The holder and the label both get stretch 1, so whichever of the two is
    // visible takes the page's spare height.
    auto *column = new QVBoxLayout(APage);
    auto *row = new QHBoxLayout;
    // The order combo always starts at its first entry. Only the top-N combo takes its starting
    // index from the caller.
    AOrder = B::Combo(APage, AOrderName, AOrderItems, 0);
    row->addWidget(AOrder);
    AItems = B::Combo(APage, AItemsName, AItemsItems, AItemsIndex);
    row->addWidget(AItems);
    // The stretch after the two combos keeps them packed at the left of the row instead of spread
    // across it.
    row->addStretch(1);
    column->addLayout(row);
    // The chart sits in its own holder widget with a zero-margin layout, so hiding or showing the
    // holder hides or shows the chart with it.
    ALayout = B::Make<QWidget>(APage, ALayoutName);
    auto *box = new QVBoxLayout(ALayout);
    box->setContentsMargins(0, 0, 0, 0);
    AChart = B::Make<TTMSFMXChart>(ALayout, AChartName);
    AChart->SetTitle(AChartTitle);
    // Every bar chart built here counts photos on its Y axis. Only the title changes from page to
    // page.
    AChart->SetYAxisTitle(QStringLiteral("Photos"));
    box->addWidget(AChart);
    column->addWidget(ALayout, 1);
    ANoResults = B::Label(APage, ANoResultsName, ANoResultsText);
    ANoResults->setAlignment(Qt::AlignCenter);
    // The label starts hidden, so a new page shows the chart area and not the no-results text.
    ANoResults->hide();
    column->addWidget(ANoResults, 1);
}

} // namespace

// The tab has four fact rows above a tab widget with three pages. The first page is a pie with its
// own top-N combo. The other two are bar pages laid out by BarPage.
void TfrmTSRMain::CreateLensesTab()
{
    auto *page = new QVBoxLayout(tiLenses);
    page->setContentsMargins(4, 4, 4, 4);
    auto *facts = new QWidget(tiLenses);
    facts->setObjectName(QStringLiteral("layLensDetailsFacts"));
    // Column 3 is given all the spare width, so the grid's lower-numbered columns keep their
    // natural width at the left.
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(4, 0, 4, 0);
    // Each fact takes the next grid row, 0 to 3, in the order it appears on the tab.
    lblLensDetailsTotal = B::Fact(facts, grid, 0, QStringLiteral("Total Lenses"), QStringLiteral("lblLensDetailsTotal"));
    lblLensDetailsFavoriteAperture = B::Fact(facts, grid, 1, QStringLiteral("Most Popular Aperture"),
                                             QStringLiteral("lblLensDetailsFavoriteAperture"));
    lblLensDetailsFavoriteFocalLength = B::Fact(facts, grid, 2, QStringLiteral("Most Popular Focal Length"),
                                                QStringLiteral("lblLensDetailsFavoriteFocalLength"));
    lblLensDetailsPopular1 =
        B::Fact(facts, grid, 3, QStringLiteral("Most Popular Lens"), QStringLiteral("lblLensDetailsPopular1"));
    grid->setColumnStretch(3, 1);
    page->addWidget(facts);

    tbcLensDetails = B::Make<QTabWidget>(tiLenses, QStringLiteral("tbcLensDetails"));
    // The tab widget gets stretch 1 and the facts widget gets none, so extra height goes to the
    // charts.
    page->addWidget(tbcLensDetails, 1);
    tiLensDetailsLens = B::Page(tbcLensDetails, QStringLiteral("tiLensDetailsLens"), QStringLiteral("Lens Usage"));
    tiLensDetailsAperture =
        B::Page(tbcLensDetails, QStringLiteral("tiLensDetailsAperture"), QStringLiteral("Aperture Usage"));
    tiLensDetailsFocalLength =
        B::Page(tbcLensDetails, QStringLiteral("tiLensDetailsFocalLength"), QStringLiteral("Focal Length Usage"));

    {
        auto *column = new QVBoxLayout(tiLensDetailsLens);
        // Index 2 preselects "Show Top 5 Lenses". The entries run All, 3, 5, 10, 20.
        cboLensUsageItems = B::Combo(tiLensDetailsLens, QStringLiteral("cboLensUsageItems"),
                                     {QStringLiteral("Show All Lenses"), QStringLiteral("Show Top 3 Lenses"),
                                      QStringLiteral("Show Top 5 Lenses"), QStringLiteral("Show Top 10 Lenses"),
                                      QStringLiteral("Show Top 20 Lenses")},
                                     2);
        column->addWidget(cboLensUsageItems, 0, Qt::AlignLeft);
        layLensUsageChart = B::Make<QWidget>(tiLensDetailsLens, QStringLiteral("layLensUsageChart"));
        auto *box = new QVBoxLayout(layLensUsageChart);
        box->setContentsMargins(0, 0, 0, 0);
        chtLensUsage = B::Make<TChart>(layLensUsageChart, QStringLiteral("chtLensUsage"));
        // The pie's legend sits to its right, beside the slices.
        chtLensUsage->SetLegendRight();
        box->addWidget(chtLensUsage);
        column->addWidget(layLensUsageChart, 1);
        // This page follows the same pattern as BarPage: the chart holder and this label each take
        // stretch 1, and the label starts hidden.
        lblLensSummaryNoLensResults = B::Label(tiLensDetailsLens, QStringLiteral("lblLensSummaryNoLensResults"),
                                               QStringLiteral("No Lens Results to Display"));
        lblLensSummaryNoLensResults->setAlignment(Qt::AlignCenter);
        lblLensSummaryNoLensResults->hide();
        column->addWidget(lblLensSummaryNoLensResults, 1);
    }

    // The aperture list starts with "Show All f-stops", so index 2 again preselects top 5.
    BarPage(tiLensDetailsAperture, cboLensDetailsApertureOrder, QStringLiteral("cboLensDetailsApertureOrder"),
            {QStringLiteral("Show by Aperture Order"), QStringLiteral("Show by Aperture Usage")},
            cboLensDetailsApertureItems, QStringLiteral("cboLensDetailsApertureItems"),
            {QStringLiteral("Show All f-stops"), QStringLiteral("Show Top 3 f-stops"),
             QStringLiteral("Show Top 5 f-stops"), QStringLiteral("Show Top 10 f-stops"),
             QStringLiteral("Show Top 20 f-stops")},
            2, layLensDetailsAperture, QStringLiteral("layLensDetailsAperture"), chtApertureUsage,
            QStringLiteral("chtApertureUsage"), QStringLiteral("Aperture Usage"), lblLensSummaryNoApertureResults,
            QStringLiteral("lblLensSummaryNoApertureResults"), QStringLiteral("No Aperture Results to Display"));
    // The focal-length list has no "Show All" entry, so index 0 already preselects top 3. The same
    // index means different choices on the two bar pages.
    BarPage(tiLensDetailsFocalLength, cboLensDetailsFocalLengthOrder, QStringLiteral("cboLensDetailsFocalLengthOrder"),
            {QStringLiteral("Show by Focal Length Order"), QStringLiteral("Show by Focal Length Usage")},
            cboLensDetailsFocalLengthItems, QStringLiteral("cboLensDetailsFocalLengthItems"),
            {QStringLiteral("Show Top 3 Focal Lengths"), QStringLiteral("Show Top 5 Focal Lengths"),
             QStringLiteral("Show Top 10 Focal Lengths"), QStringLiteral("Show Top 20 Focal Lengths")},
            0, layLensDetailsFocalLength, QStringLiteral("layLensDetailsFocalLength"), chtFocalLengthUsage,
            QStringLiteral("chtFocalLengthUsage"), QStringLiteral("Focal Length Usage"),
            lblLensSummaryNoFocalLengthResults, QStringLiteral("lblLensSummaryNoFocalLengthResults"),
            QStringLiteral("No Focal Length Results to Display"));
}

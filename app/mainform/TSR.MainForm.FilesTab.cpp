// The Files tab: file-format totals above the format pie, the photo volumes
// and the catalog details.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.FormBuilders.h"

#include <QGridLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

void TfrmTSRMain::CreateFilesTab()
{
    // Lays out the Files tab top to bottom. A three-row fact grid comes first, then a tab widget
    // with pages for format usage, photo volumes and catalog details. The details page is built by
    // CreateCatalogDetailsPage.
    auto *page = new QVBoxLayout(tiFiles);
    page->setContentsMargins(4, 4, 4, 4);
    auto *facts = new QWidget(tiFiles);
    facts->setObjectName(QStringLiteral("layFileDetailsFacts"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(4, 0, 4, 0);
    lblFileDetailsTotalFormats =
        B::Fact(facts, grid, 0, QStringLiteral("Total File Formats"), QStringLiteral("lblFileDetailsTotalFormats"));
    lblFileDetailsTotalFiles =
        B::Fact(facts, grid, 1, QStringLiteral("Total Files"), QStringLiteral("lblFileDetailsTotalFiles"));
    lblFileDetailsPopular1 =
        B::Fact(facts, grid, 2, QStringLiteral("Most Popular File Format"), QStringLiteral("lblFileDetailsPopular1"));
    // Column 2 takes all spare width, so the facts keep their natural width at the left.
    grid->setColumnStretch(2, 1);
    page->addWidget(facts);

    tbcFileDetails = B::Make<QTabWidget>(tiFiles, QStringLiteral("tbcFileDetails"));
    // Stretch 1 gives the tab widget all the height the facts row does not use.
    page->addWidget(tbcFileDetails, 1);
    tiFileDetailFormat =
        B::Page(tbcFileDetails, QStringLiteral("tiFileDetailFormat"), QStringLiteral("File Format Usage"));
    tiFileDetailVolume = B::Page(tbcFileDetails, QStringLiteral("tiFileDetailVolume"), QStringLiteral("Photo Volumes"));
    tiCatalogDetails = B::Page(tbcFileDetails, QStringLiteral("tiCatalogDetails"), QStringLiteral("Catalog Details"));

    {
        auto *column = new QVBoxLayout(tiFileDetailFormat);
        cboFileUsageItems = B::Combo(tiFileDetailFormat, QStringLiteral("cboFileUsageItems"),
                                     {QStringLiteral("Show All File Formats"), QStringLiteral("Show Top 3 File Formats"),
                                      QStringLiteral("Show Top 5 File Formats"),
                                      QStringLiteral("Show Top 10 File Formats"),
                                      QStringLiteral("Show Top 20 File Formats")},
                                     2);
        column->addWidget(cboFileUsageItems, 0, Qt::AlignLeft);
        // The chart sits in a wrapper with no margins, so it fills the wrapper. The no-results
        // label below also has stretch 1 and starts hidden.
        layFileUsageChart = B::Make<QWidget>(tiFileDetailFormat, QStringLiteral("layFileUsageChart"));
        auto *box = new QVBoxLayout(layFileUsageChart);
        box->setContentsMargins(0, 0, 0, 0);
        chtFileFormatUsage = B::Make<TChart>(layFileUsageChart, QStringLiteral("chtFileFormatUsage"));
        chtFileFormatUsage->SetLegendRight();
        box->addWidget(chtFileFormatUsage);
        column->addWidget(layFileUsageChart, 1);
        lblFileSummaryNoFileResults = B::Label(tiFileDetailFormat, QStringLiteral("lblFileSummaryNoFileResults"),
                                               QStringLiteral("No File Results to Display"));
        lblFileSummaryNoFileResults->setAlignment(Qt::AlignCenter);
        lblFileSummaryNoFileResults->hide();
        column->addWidget(lblFileSummaryNoFileResults, 1);
    }

    {
        auto *column = new QVBoxLayout(tiFileDetailVolume);
        chtPhotoVolumes = B::Make<TTMSFMXChart>(tiFileDetailVolume, QStringLiteral("chtPhotoVolumes"));
        chtPhotoVolumes->SetSeriesKind(TTMSChartSeriesKind::Line);
        chtPhotoVolumes->SetSeriesColor(0xFFDC143C);
        chtPhotoVolumes->SetYAxisTitle(QStringLiteral("Photos"));
        column->addWidget(chtPhotoVolumes, 1);
        // The page chooser sits in the chart's top right corner.
        cboVolumePage = B::Make<QComboBox>(chtPhotoVolumes, QStringLiteral("cboVolumePage"));
        cboVolumePage->hide();
        // The window's eventFilter receives the chart's events, and the chooser is positioned over
        // the chart from there.
        chtPhotoVolumes->installEventFilter(this);
        lblFileSummaryNoPhotoVolumeResults =
            B::Label(tiFileDetailVolume, QStringLiteral("lblFileSummaryNoPhotoVolumeResults"),
                     QStringLiteral("No Photo Volume Results to Display"));
        lblFileSummaryNoPhotoVolumeResults->setAlignment(Qt::AlignCenter);
        // Hidden at first, like the format page's label, so only the chart shows until results are
        // known.
        lblFileSummaryNoPhotoVolumeResults->hide();
        column->addWidget(lblFileSummaryNoPhotoVolumeResults, 1);
    }

    // The catalog details page is built last, on the third tab page made above.
    CreateCatalogDetailsPage();
}

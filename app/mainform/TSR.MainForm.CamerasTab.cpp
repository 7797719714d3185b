// The Cameras tab: camera totals above the camera-usage pie and the ISO bars.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.FormBuilders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

void TfrmTSRMain::CreateCamerasTab()
{
    // Lays out into tiCameras, which CreateCatalogView creates before it calls this method.
    auto *page = new QVBoxLayout(tiCameras);
    page->setContentsMargins(4, 4, 4, 4);
    auto *facts = new QWidget(tiCameras);
    facts->setObjectName(QStringLiteral("layCameraDetailsFacts"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(4, 0, 4, 0);
    // Each Fact call takes its own grid row: 0, 1 and 2.
    lblCameraDetailsTotal = B::Fact(facts, grid, 0, QStringLiteral("Total Cameras"), QStringLiteral("lblCameraDetailsTotal"));
    lblCameraDetailsFavoriteISO =
        B::Fact(facts, grid, 1, QStringLiteral("Most Popular ISO"), QStringLiteral("lblCameraDetailsFavoriteISO"));
    lblCameraDetailsPopular1 =
        B::Fact(facts, grid, 2, QStringLiteral("Most Popular Camera"), QStringLiteral("lblCameraDetailsPopular1"));
    // Column 2 takes the spare width, so the fact columns keep their natural size.
    grid->setColumnStretch(2, 1);
    page->addWidget(facts);

    tbcCameraDetails = B::Make<QTabWidget>(tiCameras, QStringLiteral("tbcCameraDetails"));
    // Stretch 1 gives the inner tabs all the height the facts row leaves.
    page->addWidget(tbcCameraDetails, 1);
    tiCameraDetailsCamera = B::Page(tbcCameraDetails, QStringLiteral("tiCameraDetailsCamera"),
                                    QStringLiteral("Camera Usage"));
    tiCameraDetailsISO = B::Page(tbcCameraDetails, QStringLiteral("tiCameraDetailsISO"), QStringLiteral("ISO Usage"));

    // Camera usage pie.
    {
        auto *column = new QVBoxLayout(tiCameraDetailsCamera);
        // The item order matters, because TopCountFromCombo turns the chosen index into a top
        // count.
        cboCameraUsageItems = B::Combo(tiCameraDetailsCamera, QStringLiteral("cboCameraUsageItems"),
                                       {QStringLiteral("Show All Cameras"), QStringLiteral("Show Top 3 Cameras"),
                                        QStringLiteral("Show Top 5 Cameras"), QStringLiteral("Show Top 10 Cameras"),
                                        QStringLiteral("Show Top 20 Cameras")},
                                       2);
        column->addWidget(cboCameraUsageItems, 0, Qt::AlignLeft);
        layCameraDetailsChart = B::Make<QWidget>(tiCameraDetailsCamera, QStringLiteral("layCameraDetailsChart"));
        auto *chartBox = new QVBoxLayout(layCameraDetailsChart);
        chartBox->setContentsMargins(0, 0, 0, 0);
        chtCameraUsage = B::Make<TChart>(layCameraDetailsChart, QStringLiteral("chtCameraUsage"));
        // Camera names can be many and long, so the legend goes at the right in columns instead of
        // rows below the pie.
        chtCameraUsage->SetLegendRight();
        chartBox->addWidget(chtCameraUsage);
        // The chart holder and the no-results label both stretch 1 and share the same space; the
        // label starts hidden.
        column->addWidget(layCameraDetailsChart, 1);
        lblCameraSummaryNoResults = B::Label(tiCameraDetailsCamera, QStringLiteral("lblCameraSummaryNoResults"),
                                             QStringLiteral("No Camera Results to Display"));
        lblCameraSummaryNoResults->setAlignment(Qt::AlignCenter);
        lblCameraSummaryNoResults->hide();
        column->addWidget(lblCameraSummaryNoResults, 1);
    }

    // ISO bars.
    {
        auto *column = new QVBoxLayout(tiCameraDetailsISO);
        auto *row = new QHBoxLayout;
        // Index 0 sorts by ISO value, because the fill passes AOrderIndex == 0 as true to the
        // sort.
        cboCameraDetailsISOUsageOrder =
            B::Combo(tiCameraDetailsISO, QStringLiteral("cboCameraDetailsISOUsageOrder"),
                     {QStringLiteral("Show by ISO Order"), QStringLiteral("Show by ISO Usage")}, 0);
        row->addWidget(cboCameraDetailsISOUsageOrder);
        cboCameraDetailsISOUsageItems = B::Combo(
            tiCameraDetailsISO, QStringLiteral("cboCameraDetailsISOUsageItems"),
            {QStringLiteral("Show All ISO Values"), QStringLiteral("Show Top 3 ISO Values"),
             QStringLiteral("Show Top 5 ISO Values"), QStringLiteral("Show Top 10 ISO Values"),
             QStringLiteral("Show Top 20 ISO Values")},
            2);
        row->addWidget(cboCameraDetailsISOUsageItems);
        row->addStretch(1);
        column->addLayout(row);
        layCameraDetailsISOChart = B::Make<QWidget>(tiCameraDetailsISO, QStringLiteral("layCameraDetailsISOChart"));
        auto *chartBox = new QVBoxLayout(layCameraDetailsISOChart);
        chartBox->setContentsMargins(0, 0, 0, 0);
        // The title and Y title set here stay. PrepareBarChart sets the Y title again and the X
        // title on every fill.
        chtISOUsage = B::Make<TTMSFMXChart>(layCameraDetailsISOChart, QStringLiteral("chtISOUsage"));
        chtISOUsage->SetTitle(QStringLiteral("ISO Usage"));
        chtISOUsage->SetYAxisTitle(QStringLiteral("Photos"));
        chartBox->addWidget(chtISOUsage);
        // This holder, not the chart itself, is what FillISOChart shows or hides.
        column->addWidget(layCameraDetailsISOChart, 1);
        lblCameraDetailsISONoResults = B::Label(tiCameraDetailsISO, QStringLiteral("lblCameraDetailsISONoResults"),
                                                QStringLiteral("No ISO Results to Display"));
        lblCameraDetailsISONoResults->setAlignment(Qt::AlignCenter);
        lblCameraDetailsISONoResults->hide();
        column->addWidget(lblCameraDetailsISONoResults, 1);
    }
}

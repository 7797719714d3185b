// The catalog view: the time-filter bar above the main tabs.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.Controls.h"
#include "TSR.FormBuilders.h"
#include "TSR.ViewContainer.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <iterator>

using B = TTSRFormBuilder;

void TfrmTSRMain::CreateCatalogView()
{
    // The catalog content is one view of the layContent container, added to it here.
    layContentCatalog = B::Make<QWidget>(layContent, QStringLiteral("layContentCatalog"));
    layContent->AddView(layContentCatalog);
    fltAniCatalog = new TFloatAnimation(layContentCatalog);
    fltAniCatalog->setObjectName(QStringLiteral("fltAniCatalog"));
    fltAniCatalog->SetDuration(0.5);
    fltAniCatalog->SetEasing(QEasingCurve::InOutCubic);
    // fltAniCatalogFinish runs when the animation ends.
    connect(fltAniCatalog, &TFloatAnimation::Finish, this, &TfrmTSRMain::fltAniCatalogFinish);

    auto *column = new QVBoxLayout(layContentCatalog);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(2);

    // Filter bar.
    layFilter = B::Make<QWidget>(layContentCatalog, QStringLiteral("layFilter"));
    // The fixed height keeps the bar the same whichever group of filter fields is showing.
    layFilter->setFixedHeight(38);
    column->addWidget(layFilter);
    auto *barLayout = new QHBoxLayout(layFilter);
    barLayout->setContentsMargins(0, 0, 0, 0);
    pnlFilter = B::Make<QWidget>(layFilter, QStringLiteral("pnlFilter"));
    barLayout->addWidget(pnlFilter);
    auto *bar = new QHBoxLayout(pnlFilter);
    bar->setContentsMargins(6, 4, 6, 4);
    lblFilterInstruction = B::Label(pnlFilter, QStringLiteral("lblFilterInstruction"), QStringLiteral("Time Range: "));
    bar->addWidget(lblFilterInstruction);
    cboQueryTimeSpan = B::Combo(pnlFilter, QStringLiteral("cboQueryTimeSpan"),
                                {QStringLiteral("Show All Dates"), QStringLiteral("Past Years/Months/Days"),
                                 QStringLiteral("Between Dates"), QStringLiteral("Specified Date")},
                                0);
    bar->addWidget(cboQueryTimeSpan);

    layTimeSpanYMD = B::Make<QWidget>(pnlFilter, QStringLiteral("layTimeSpanYMD"));
    // Only the "Past Years/Months/Days" fields start hidden here; the date group is not hidden in
    // this method.
    layTimeSpanYMD->hide();
    bar->addWidget(layTimeSpanYMD);
    auto *ymd = new QHBoxLayout(layTimeSpanYMD);
    ymd->setContentsMargins(0, 0, 0, 0);
    lblFitlerLast = B::Label(layTimeSpanYMD, QStringLiteral("lblFitlerLast"), QStringLiteral("Last"));
    ymd->addWidget(lblFitlerLast);
    // The counts run from 1 to 12.
    QStringList counts;
    for (int i = 1; i <= 12; ++i)
        counts << QString::number(i);
    cboFilterTimeSpanCount = B::Combo(layTimeSpanYMD, QStringLiteral("cboFilterTimeSpanCount"), counts, 2);
    ymd->addWidget(cboFilterTimeSpanCount);
    cboFilterTimeSpanType = B::Combo(layTimeSpanYMD, QStringLiteral("cboFilterTimeSpanType"),
                                     {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Days")}, 0);
    ymd->addWidget(cboFilterTimeSpanType);

    layFilterDates = B::Make<QWidget>(pnlFilter, QStringLiteral("layFilterDates"));
    bar->addWidget(layFilterDates);
    auto *dates = new QHBoxLayout(layFilterDates);
    dates->setContentsMargins(0, 0, 0, 0);
    lblFilterBetween = B::Label(layFilterDates, QStringLiteral("lblFilterBetween"), QStringLiteral("Between"));
    dates->addWidget(lblFilterBetween);
    calPickerStart = B::Make<TTSRDatePicker>(layFilterDates, QStringLiteral("calPickerStart"));
    // Both pickers use the default locale.
    SetupDatePicker(calPickerStart, QLocale());
    dates->addWidget(calPickerStart);
    calPickerEnd = B::Make<TTSRDatePicker>(layFilterDates, QStringLiteral("calPickerEnd"));
    SetupDatePicker(calPickerEnd, QLocale());
    dates->addWidget(calPickerEnd);

    bar->addStretch(1);
    // Moves while a refresh runs.
    prgRefreshBusy = B::Make<QProgressBar>(pnlFilter, QStringLiteral("prgRefreshBusy"));
    // A range of 0 to 0 makes Qt draw a busy indicator instead of a fill level.
    prgRefreshBusy->setRange(0, 0);
    prgRefreshBusy->setTextVisible(false);
    prgRefreshBusy->setFixedSize(60, 10);
    // Hidden until a refresh runs.
    prgRefreshBusy->hide();
    bar->addWidget(prgRefreshBusy);
    lblFiltered = B::Label(pnlFilter, QStringLiteral("lblFiltered"), QStringLiteral("(Not Filtered)"));
    lblFiltered->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = lblFiltered->font();
    // Shrinks the label's font to 85 % of its size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblFiltered->setFont(small);
    bar->addWidget(lblFiltered);
    btnFilterGear = B::Button(pnlFilter, QStringLiteral("btnFilterGear"), QStringLiteral("Filter By Gear"), 100);
    bar->addWidget(btnFilterGear);
    // Tab and Shift+Tab take the filter's fields in reading order; of the
    // dates and the count with its unit only one group shows at a time.
    QWidget *const tabOrder[] = {cboQueryTimeSpan,       calPickerStart,        calPickerEnd,
                                 cboFilterTimeSpanCount, cboFilterTimeSpanType, btnFilterGear};
    // Chains each widget to the next: six widgets give five setTabOrder calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Main tabs.
    tbcMain = B::Make<QTabWidget>(layContentCatalog, QStringLiteral("tbcMain"));
    // The selector only reaches tabs of the bar that belongs directly to tbcMain, so nested tab
    // widgets keep their own height.
    tbcMain->setStyleSheet(QStringLiteral("QTabWidget#tbcMain > QTabBar::tab { min-height: 24px; }"));
    column->addWidget(tbcMain, 1);
    // The pages must exist before the Create*Tab calls below, because each of those lays out into
    // its page.
    tiOverview = B::Page(tbcMain, QStringLiteral("tiOverview"), QStringLiteral("Overview"));
    tiCameras = B::Page(tbcMain, QStringLiteral("tiCameras"), QStringLiteral("Cameras"));
    tiLenses = B::Page(tbcMain, QStringLiteral("tiLenses"), QStringLiteral("Lenses"));
    tiFiles = B::Page(tbcMain, QStringLiteral("tiFiles"), QStringLiteral("Files"));
    tiReport = B::Page(tbcMain, QStringLiteral("tiReport"), QStringLiteral("Detail Reports"));
    CreateOverviewTab();
    CreateCamerasTab();
    CreateLensesTab();
    CreateFilesTab();

    // The report tab holds a second tab widget with the text and HTML report pages.
    auto *reportColumn = new QVBoxLayout(tiReport);
    reportColumn->setContentsMargins(4, 4, 4, 4);
    tbcReports = B::Make<QTabWidget>(tiReport, QStringLiteral("tbcReports"));
    reportColumn->addWidget(tbcReports);
    tiReportText = B::Page(tbcReports, QStringLiteral("tiReportText"), QStringLiteral("View Text Report"));
    tiReportHTML = B::Page(tbcReports, QStringLiteral("tiReportHTML"), QStringLiteral("Create HTML Report"));
    // These builders run after their pages exist, for the same reason as the tab builders above.
    CreateTextReportPage();
    CreateHTMLReportPage();
}

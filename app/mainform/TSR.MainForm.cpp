// The main window's life: creation, first show and activation, close.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.FileDialog.h"
#include "TSR.Guard.h"
#include "TSR.LRDatabase.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TSR.StyleBooks.h"
#include "TSR.ViewContainer.h"
#include "WidgetFormWindow.h"
#include "ZEB.FMXForms.h"
#include "ZEB.UIWidgets.h"
#include "ZEB.Update.h"
#include "TSR.DropTarget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Points to the first main window created. The destructor clears it only when it still points to
// that window.
TfrmTSRMain *frmTSRMain = nullptr;

namespace {

// Does nothing without App, as before CreateApp or after FormDestroy.
void LogInfo(const QString &ATitle, const QString &ADescription, const QString &AError = QString(),
             const QString &AInfo = QString())
{
    if (App)
        App->AddLogItem(TLogEntryType::letInfo, ATitle, ADescription, AError, AInfo);
}

} // namespace

// A null combo is ignored. With 4 items, a value of 2 selects index 2, while 7 or -1 selects index
// 0. Anything thrown is logged with the combo's name and the value.
void SetComboboxValueFromSetting(QComboBox *ACombo, int AValue)
{
    if (!ACombo)
        return;
    try {
        // A value that is not an item's index, negative ones too, selects the first item.
        ACombo->setCurrentIndex(AValue >= 0 && AValue < ACombo->count() ? AValue : 0);
    } catch (const std::exception &) {
        if (App)
            App->AddLogItem(TLogEntryType::letError, QStringLiteral("SetComboboxValueFromSetting"),
                            QStringLiteral("Error"), ACombo->objectName(), QString::number(AValue));
    }
}

TfrmTSRMain::TfrmTSRMain(QWidget *AParent)
    : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("frmTSRMain"));
    setWindowTitle(QStringLiteral("Tessaro"));
    // Closing does not delete the window; the destructor runs only when the owner frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!frmTSRMain)
        frmTSRMain = this;
    // The widgets are built first, because FormCreate's SetupUI fills them from the settings.
    CreateForm();
    FormCreate();
}

TfrmTSRMain::~TfrmTSRMain()
{
    // A window freed without being closed still shuts down in order.
    if (!FShutDown)
        ShutDownMain();
    // Runs after ShutDownMain, because the shut-down still writes through App and the catalog that
    // FormDestroy deletes.
    FormDestroy();
    if (frmTSRMain == this)
        frmTSRMain = nullptr;
}

void TfrmTSRMain::FormDestroy()
{
    // Freed only here, once no handler of the window can still be running:
    // a close comes while one waits in a message box, too.
    if (FMainMenu) {
        // The menu is detached first, so it holds no pointers to the database and chart manager
        // deleted just after.
        FMainMenu->SetLRDatabase(nullptr);
        FMainMenu->SetChartManager(nullptr);
    }
    delete FLrDatabase;
    FLrDatabase = nullptr;
    delete FChartMan;
    FChartMan = nullptr;
    // Setting App to null turns every App-guarded helper into a no-op for the rest of the
    // destruction.
    delete App;
    App = nullptr;
}

void TfrmTSRMain::CreateForm()
{
    // Two menu bars are built. Only mmMainMenuMac becomes the window's menu bar; mbMainMenuWin
    // stays a child of fixed height, and both are passed to CreateMenuItems.
    mbMainMenuWin = new QMenuBar(this);
    mbMainMenuWin->setObjectName(QStringLiteral("mbMainMenuWin"));
    mbMainMenuWin->setFixedHeight(24);
    mmMainMenuMac = new QMenuBar(this);
    mmMainMenuMac->setObjectName(QStringLiteral("mmMainMenuMac"));
    setMenuBar(mmMainMenuMac);

    layContent = new TTSRViewContainer(this);
    layContent->setObjectName(QStringLiteral("layContent"));
    setCentralWidget(layContent);

    // Keeps pointers to the objects the TTSRStyleBook accessors return, the same objects ThemeInfo
    // hands out.
    stylbkBlue = &TTSRStyleBook::Blue();
    stylbkNone = &TTSRStyleBook::None();
    stylbkDark = &TTSRStyleBook::Dark();
    stylbkPuertoRico = &TTSRStyleBook::PuertoRico();
    stylbkGray = &TTSRStyleBook::Gray();

    dlgOpen = new TTSRFileDialog(TTSRFileDialog::Kind::Open, this);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgSave = new TTSRFileDialog(TTSRFileDialog::Kind::Save, this);
    dlgSave->setObjectName(QStringLiteral("dlgSave"));

    timerDelayLoad = new QTimer(this);
    timerDelayLoad->setObjectName(QStringLiteral("timerDelayLoad"));
    // A repeating 250-interval timer; CancelDeferredWork stops it at shut-down.
    timerDelayLoad->setInterval(250);
    timerDelayLoad->setSingleShot(false);

    CreateContextMenus();
    CreateWelcomeView();
    CreateCatalogView();
    CreateFilterView();
    // Called after all three views are built, as the last of the builders.
    ConnectStatisticsHandlers();
    // The same 900 by 600 that SetupUI and FormResize enforce as the minimum.
    resize(900, 600);
}

// ---------------------------------------------------------------- events

void TfrmTSRMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Qt shows the window again after it was minimised: only the first show counts.
    if (!FShown) {
        FShown = true;
        // Runs under TTSRGuard with the handler's name.
        TTSRGuard::Run(this, QStringLiteral("FormShow"), [this] { FormShow(); });
    }
}

bool TfrmTSRMain::event(QEvent *AEvent)
{
    const bool result = QMainWindow::event(AEvent);
    if (AEvent->type() == QEvent::WindowActivate)
        TTSRGuard::Run(this, QStringLiteral("FormActivate"), [this] { FormActivate(); });
    return result;
}

// Always passes the event on to the base class, so the watched widgets still get it. Worked
// example: for a chart 600 wide and a combo hint of 120 by 24, the combo goes to (472, 8, 120,
// 24).
bool TfrmTSRMain::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == lblAppName && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
        lblAppNameClick();
    } else if (AWatched == chtPhotoVolumes && AEvent->type() == QEvent::Resize && cboVolumePage) {
        // Keep the page chooser in the chart's top right corner.
        const QSize hint = cboVolumePage->sizeHint();
        cboVolumePage->setGeometry(chtPhotoVolumes->width() - hint.width() - 8, 8, hint.width(), hint.height());
    } else if (AWatched == tiReportHTML && AEvent->type() == QEvent::Resize && layHTMLExporting) {
        CenterHTMLExportOverlay();
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

void TfrmTSRMain::resizeEvent(QResizeEvent *AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    FormResize();
}

void TfrmTSRMain::closeEvent(QCloseEvent *AEvent)
{
    // While the window is busy or an open is blocking, the close is turned into FCloseWhenIdle,
    // and CloseIfAsked issues it again once both have ended.
    if (FBusyCount > 0 || FOpenBlocking) {
        // Work that lets events through still holds the catalog and the
        // charts, or an open's first step is under way: close once it ends.
        // A refresh needs no waiting for: the shut-down stops its statements,
        // also one waiting for a lock.
        FCloseWhenIdle = true;
        AEvent->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        AEvent->ignore();
        return;
    }
    // ShutDownMain runs only on the first accepted close, so a later close event does not run it
    // again.
    const bool first = !FShutDown;
    if (first)
        FormClose();
    AEvent->accept();
    // Qt's own quit when the last window closes is a posted event that any
    // window shown next takes back: a menu opened by input queued behind the
    // close would keep a process without a window alive.
    if (first && FEndsEventLoop)
        QCoreApplication::exit(0);
}

// FEndsEventLoop is true only while exec runs, so closeEvent's explicit exit only ends a loop this
// method started.
int TfrmTSRMain::RunUntilClosed()
{
    show();
    FEndsEventLoop = true;
    const int result = QApplication::exec();
    FEndsEventLoop = false;
    return result;
}

// ---------------------------------------------------------- lifecycle

void TfrmTSRMain::FormCreate()
{
    FDeferQueryChange = false;
    // FStarting stays true until the first activation, so changes of view before that switch at
    // once instead of sliding.
    FStarting = true;
    FActivated = false;
    FUpdateCheck = nullptr;
    // NoneView makes sure SetupUI's SetDisplayMode(WelcomeView) is not skipped by that method's
    // equality check.
    FDisplayMode = TTSRDisplayMode::NoneView;
    FLrDatabase = new TLrDatabase(nullptr);
    // App->Settings() is used unchecked from here on, so CreateApp must have set App.
    CreateApp();
    TTSRSettings *settings = App->Settings();
    FLrDatabase->QueryParams().SetAll(settings->FilterKind(), settings->FilterValue(), settings->FilterStartDate(),
                                      settings->FilterEndDate());
    WidgetFormWindow form(this);
    // Uses the saved window position when one exists, and otherwise centres the window on the
    // primary screen.
    if (!TzebForms::PositionIfSaved(App->FormPosFile(), form, false))
        TzebForms::PositionForm(form, TzebFormPosition::mfpCenterPrimary);
    SetupUI();
}

void TfrmTSRMain::SetupUI()
{
    LogInfo(QStringLiteral("SetupUI"), QStringLiteral("Starting"));
    TTSRSettings *settings = App->Settings();
    lblDragDropOpen->setText(QStringLiteral("Drag && drop Lightroom catalog (*.lrcat) here,\n"
                                            "select a recent catalog on the right,\n"
                                            " or use Open from the File menu."));
    lblWelcomeTSRRecent->setText(App->TranslateAppDetails(lblWelcomeTSRRecent->text()));
    lblWelcomeNote->setText(App->TranslateAppDetails(lblWelcomeNote->text()));
    layHTMLExporting->hide();

    // Created before UpdateThemeKind so that the first theme also colours the charts, and before
    // CreateMainMenu, which receives it.
    FChartMan = new TTSRChartManager(nullptr);
    FChartMan->AddCharts({chtCameraSummary, chtLensSummary, chtFileSummary, chtCameraUsage, chtLensUsage,
                          chtFileFormatUsage, chtCatalogSpace, chtISOUsage, chtApertureUsage, chtFocalLengthUsage,
                          chtPhotoVolumes});
    UpdateThemeKind();
    CreateMainMenu();
    UpdateCaption();
    LoadRecentItemsUI();
    ResetActiveTabs();

    // The flag stays set while the filter controls are loaded, and cboQueryTimeSpanChange is then
    // called once explicitly before the flag is cleared.
    FDeferQueryChange = true;
    switch (settings->FilterKind()) {
    case TTSRQueryFilterTime::None:
        cboQueryTimeSpan->setCurrentIndex(0);
        break;
    // All three span kinds share item 1; which of them applies is kept in cboFilterTimeSpanType
    // through FilterSpanLast. StoreUISettings maps item 1 back using that combo's index 0, 1 or 2.
    case TTSRQueryFilterTime::Years:
    case TTSRQueryFilterTime::Months:
    case TTSRQueryFilterTime::Days:
        cboQueryTimeSpan->setCurrentIndex(1);
        break;
    case TTSRQueryFilterTime::BetweenDates:
        cboQueryTimeSpan->setCurrentIndex(2);
        break;
    case TTSRQueryFilterTime::SpecifiedDate:
        cboQueryTimeSpan->setCurrentIndex(3);
        break;
    }
    SetComboboxValueFromSetting(cboFilterTimeSpanCount, settings->FilterValue());
    SetComboboxValueFromSetting(cboFilterTimeSpanType, settings->FilterSpanLast());
    calPickerStart->setDate(settings->FilterStartDate().date());
    calPickerEnd->setDate(settings->FilterEndDate().date());
    cboQueryTimeSpanChange();
    FDeferQueryChange = false;

    // These combos are restored only when the matching "remember" option is on, although
    // StoreUISettings always writes them.
    if (settings->RememberUsageOrder()) {
        SetComboboxValueFromSetting(cboCameraDetailsISOUsageOrder, settings->CameraDetailsISOUsageOrder());
        SetComboboxValueFromSetting(cboLensDetailsApertureOrder, settings->LensDetailsApertureOrder());
        SetComboboxValueFromSetting(cboLensDetailsFocalLengthOrder, settings->LensDetailsFocalLengthOrder());
    }
    if (settings->RememberUsageItems()) {
        SetComboboxValueFromSetting(cboCameraUsageItems, settings->CameraUsageItems());
        SetComboboxValueFromSetting(cboCameraDetailsISOUsageItems, settings->CameraDetailsISOUsageItems());
        SetComboboxValueFromSetting(cboLensUsageItems, settings->LensUsageItems());
        SetComboboxValueFromSetting(cboLensDetailsApertureItems, settings->LensDetailsApertureItems());
        SetComboboxValueFromSetting(cboLensDetailsFocalLengthItems, settings->LensDetailsFocalLengthItems());
        SetComboboxValueFromSetting(cboFileUsageItems, settings->FileUsageItems());
    }
    SetComboboxValueFromSetting(cboTextReportSortOrder, settings->ReportItemSortType());
    SetComboboxValueFromSetting(cboTextReportSortDirection, settings->ReportItemSortDirection());
    chkReportIncludeCameraList->setChecked(settings->ReportIncludeCameraList());
    chkReportIncludeISOList->setChecked(settings->ReportIncludeISOList());
    chkReportIncludeLensList->setChecked(settings->ReportIncludeLensList());
    chkReportIncludeApertureList->setChecked(settings->ReportIncludeApertureList());
    chkReportIncludeFocalList->setChecked(settings->ReportIncludeFocalList());
    chkReportIncludeFormatList->setChecked(settings->ReportIncludeFormatList());
    chkReportIncludeListNumbers->setChecked(settings->ReportIncludeListNumbers());
    chkReportIncludePercent->setChecked(settings->ReportIncludePercent());
    LoadHTMLReportOptions();

    SetFormContentMinSize(this, 900, 600);

    miRecentTSROpenFolder->setText(QStringLiteral("Open Folder in file manager"));
    miRecentLROpenFolder->setText(QStringLiteral("Open Folder in file manager"));
    miRecentTSROpen->setText(QStringLiteral("Open in ") + App->AppNameShort());
    miRecentLROpen->setText(QStringLiteral("Open in ") + App->AppNameShort());

    UpdateFilterSummary();
    // The snapshot of every named label's text and style sheet is taken here, before any catalog
    // has been opened.
    for (QLabel *label : tbcMain->findChildren<QLabel *>())
        if (!label->objectName().isEmpty())
            FNoCatalogTexts.push_back({label, label->text(), label->styleSheet()});
    SetupChartPopups();
    ConnectButtons();
    // FStarting is still true, so this takes the instant path.
    SetDisplayMode(TTSRDisplayMode::WelcomeView);
    LogInfo(QStringLiteral("SetupUI"), QStringLiteral("Finish"));
}

void TfrmTSRMain::CreateMainMenu()
{
    FMainMenu = new TTSRMainMenu(this);
    FMainMenu->setObjectName(QStringLiteral("FMainMenu"));
    FMainMenu->SetLRDatabase(FLrDatabase);
    FMainMenu->SetChartManager(FChartMan);
    FMainMenu->CreateMenuItems(mbMainMenuWin, mmMainMenuMac);
    // Each menu command runs through TTSRGuard under the name "MainMenuCommand".
    FMainMenu->SetOnMenuCommand([this](QObject *ASender, TTSRMenuCommandType ACommand, const QString &AData) {
        TTSRGuard::Run(this, QStringLiteral("MainMenuCommand"),
                       [&] { MainMenuCommand(ASender, ACommand, AData); });
    });
    FMainMenu->SetMenuStatesAll();
}

void TfrmTSRMain::ResetActiveTabs()
{
    tbcMain->setCurrentWidget(tiOverview);
    tbcCameraDetails->setCurrentWidget(tiCameraDetailsCamera);
    tbcLensDetails->setCurrentWidget(tiLensDetailsLens);
    tbcFileDetails->setCurrentWidget(tiFileDetailFormat);
    tbcReports->setCurrentWidget(tiReportText);
}

void TfrmTSRMain::FormShow()
{
    // After the first paint: the window is on screen before a catalog named
    // on the command line is read.
    StartDeferred(0, [this] { DoStartupActions(); });
}

void TfrmTSRMain::DoStartupActions()
{
    // Only the first argument after the program is used; any further ones are ignored.
    const QStringList args = CommandLine();
    if (args.size() < 2)
        return;
    // A relative path is taken against the working folder of the start, once,
    // so that the recent list holds a path that still works later.
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    LogInfo(QStringLiteral("DoStartupActions"), QStringLiteral("Command Line File"), path);
    OpenCatalogFile(path);
}

QStringList TfrmTSRMain::CommandLine() const
{
    // Once SetCommandLine has been called, its list is used even if empty; an empty list opens no
    // catalog at start-up.
    return FCommandLineSet ? FCommandLine : QCoreApplication::arguments();
}

void TfrmTSRMain::SetCommandLine(const QStringList &AArguments)
{
    FCommandLine = AArguments;
    FCommandLineSet = true;
}

void TfrmTSRMain::FormActivate()
{
    // Acts only on the first activation. Clearing FStarting there is what lets later view changes
    // slide.
    if (FActivated || FShutDown)
        return;
    AnimateAppName();
    FActivated = true;
    FStarting = false;
    StartUpdateCheck(false);
}

void TfrmTSRMain::FormResize()
{
    CheckFormMinSize(this, 900, 600);
}

// Always allows the close.
bool TfrmTSRMain::FormCloseQuery()
{
    return true;
}

void TfrmTSRMain::FormClose()
{
    TTSRGuard::Run(this, QStringLiteral("ShutDownMain"), [this] { ShutDownMain(); });
}

void TfrmTSRMain::ShutDownMain()
{
    // Runs once, whether it is reached from closeEvent or from the destructor.
    if (FShutDown)
        return;
    FShutDown = true;
    FDeferQueryChange = true;
    // Input already on its way when the close came reaches no control: no
    // menu, popup or command opens for a window that has gone.
    setEnabled(false);
    // Nothing that is still pending may run once what it touches is gone.
    CancelDeferredWork();
    // A running refresh stops here and never hands over. The catalog stays
    // protected while the program's own files are written below.
    if (FLrDatabase)
        FLrDatabase->CloseCatalogForExit();
    SetRefreshing(false);
    if (App) {
        WidgetFormWindow form(this);
        QString error;
        // A failure to save the position is logged, and the shut-down goes on to store and save
        // the settings.
        if (!TzebForms::SavePosition(App->FormPosFile(), form, &error))
            App->LogSaveError(QStringLiteral("ShutDownMain"),
                              QStringLiteral("The window positions could not be written."), error,
                              App->FormPosFile());
        StoreUISettings();
        App->SaveForExit();
    }
}

void TfrmTSRMain::StoreUISettings()
{
    LogInfo(QStringLiteral("StoreUISettings"), QStringLiteral("Start"));
    TTSRSettings *s = App->Settings();
    s->SetCameraDetailsISOUsageOrder(cboCameraDetailsISOUsageOrder->currentIndex());
    s->SetLensDetailsApertureOrder(cboLensDetailsApertureOrder->currentIndex());
    s->SetLensDetailsFocalLengthOrder(cboLensDetailsFocalLengthOrder->currentIndex());
    s->SetCameraUsageItems(cboCameraUsageItems->currentIndex());
    s->SetCameraDetailsISOUsageItems(cboCameraDetailsISOUsageItems->currentIndex());
    s->SetLensUsageItems(cboLensUsageItems->currentIndex());
    s->SetLensDetailsApertureItems(cboLensDetailsApertureItems->currentIndex());
    s->SetLensDetailsFocalLengthItems(cboLensDetailsFocalLengthItems->currentIndex());
    s->SetFileUsageItems(cboFileUsageItems->currentIndex());
    s->SetReportItemSortType(cboTextReportSortOrder->currentIndex());
    s->SetReportItemSortDirection(cboTextReportSortDirection->currentIndex());
    s->SetReportIncludeCameraList(chkReportIncludeCameraList->isChecked());
    s->SetReportIncludeISOList(chkReportIncludeISOList->isChecked());
    s->SetReportIncludeLensList(chkReportIncludeLensList->isChecked());
    s->SetReportIncludeApertureList(chkReportIncludeApertureList->isChecked());
    s->SetReportIncludeFocalList(chkReportIncludeFocalList->isChecked());
    s->SetReportIncludeFormatList(chkReportIncludeFormatList->isChecked());
    s->SetReportIncludeListNumbers(chkReportIncludeListNumbers->isChecked());
    s->SetReportIncludePercent(chkReportIncludePercent->isChecked());
    s->SetReportHTMLItemSortType(cboHTMLReportSortOrder->currentIndex());
    s->SetReportHTMLItemSortDirection(cboHTMLReportSortDirection->currentIndex());
    s->SetReportHTMLIncludeCameraList(chkHTMLReportIncludeCameraList->isChecked());
    s->SetReportHTMLIncludeISOList(chkHTMLReportIncludeISOList->isChecked());
    s->SetReportHTMLIncludeLensList(chkHTMLReportIncludeLensList->isChecked());
    s->SetReportHTMLIncludeApertureList(chkHTMLReportIncludeApertureList->isChecked());
    s->SetReportHTMLIncludeFocalList(chkHTMLReportIncludeFocalList->isChecked());
    s->SetReportHTMLIncludeFormatList(chkHTMLReportIncludeFormatList->isChecked());
    s->SetReportHTMLIncludeListNumbers(chkHTMLListNumbering->isChecked());
    s->SetReportHTMLIncludePercent(chkHTMLReportIncludePercent->isChecked());
    s->SetReportHTMLChartInclude(chkHTMLChartInclude->isChecked());
    s->SetReportHTMLChartLink(chkHTMLChartLink->isChecked());
    s->SetReportHTMLChartLimitSize(chkHTMLChartLimitSize->isChecked());
    s->SetReportHTMLChartSize(spinChartSize->value());
    s->SetReportHTMLChartBkgColor(ccbHTMLChartBkgColor->Color());
    s->SetReportHTMLPageBackColor(ccbHTMLPageColor->Color());
    s->SetReportHTMLPageTextColor(ccbHTMLPageTextColor->Color());
    s->SetReportHTMLPageHeadColor(ccbHTMLPageHeaderColor->Color());
    s->SetReportHTMLOpenDefaultBrowser(chkHTMLOpenDefaultBrowser->isChecked());
    s->SetReportHTMLOutputFilename(txtHTMLOutputFilename->text());
    // The filter is stored only when it is to be remembered. With item 1 and a span type outside 0
    // to 2, the kind stays as it was, while the value and span are still written.
    if (s->RememberFilterSettings()) {
        switch (cboQueryTimeSpan->currentIndex()) {
        case 0:
            s->SetFilterKind(TTSRQueryFilterTime::None);
            break;
        case 1:
            switch (cboFilterTimeSpanType->currentIndex()) {
            case 0:
                s->SetFilterKind(TTSRQueryFilterTime::Years);
                break;
            case 1:
                s->SetFilterKind(TTSRQueryFilterTime::Months);
                break;
            case 2:
                s->SetFilterKind(TTSRQueryFilterTime::Days);
                break;
            default:
                break;
            }
            break;
        case 2:
            s->SetFilterKind(TTSRQueryFilterTime::BetweenDates);
            break;
        case 3:
            s->SetFilterKind(TTSRQueryFilterTime::SpecifiedDate);
            break;
        default:
            break;
        }
        s->SetFilterValue(cboFilterTimeSpanCount->currentIndex());
        s->SetFilterSpanLast(cboFilterTimeSpanType->currentIndex());
        // The pickers hold dates only.
        s->SetFilterStartDate(calPickerStart->date().startOfDay());
        s->SetFilterEndDate(calPickerEnd->date().startOfDay());
    }
    LogInfo(QStringLiteral("StoreUISettings"), QStringLiteral("Finish"));
}

// ------------------------------------------------------------- busy

TfrmTSRMain::TBusyScope::TBusyScope(TfrmTSRMain *AWindow)
    : FWindow(AWindow)
    , FFocus(QApplication::focusWidget())
{
    // The count nests: commands return only when every scope has ended. The widget that had focus
    // at the start gets it back on the way out if it is still enabled and visible.
    ++FWindow->FBusyCount;
    FWindow->UpdateListCommands();
}

TfrmTSRMain::TBusyScope::~TBusyScope()
{
    --FWindow->FBusyCount;
    FWindow->UpdateListCommands();
    if (FFocus && FFocus->isEnabled() && FFocus->isVisible() && QApplication::focusWidget() != FFocus)
        FFocus->setFocus(Qt::OtherFocusReason);
    // Last, so that a close asked for during the work runs only after the count has dropped.
    FWindow->CloseIfAsked();
}

void TfrmTSRMain::CloseIfAsked()
{
    // Issues the close only when nothing is busy, no open is blocking and a close was asked for;
    // clearing the flag first keeps it from being issued twice.
    if (FBusyCount > 0 || FOpenBlocking || !FCloseWhenIdle)
        return;
    FCloseWhenIdle = false;
    // Once the handler that held the window open has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmTSRMain::UpdateListCommands()
{
    const bool idle = !Busy();
    btnTextReportSave->setEnabled(idle);
    btnHTMLReport->setEnabled(idle);
    miChartSave->setEnabled(idle);
    miChartExportCSV->setEnabled(idle);
    if (FMainMenu)
        FMainMenu->SetBusy(!idle);
}

// Returns true when the operation must not run, and logs the refusal under the operation's name.
bool TfrmTSRMain::RefuseWhileBusy(const QString &AOperation)
{
    if (!Busy())
        return false;
    LogInfo(AOperation, QStringLiteral("Refused while busy"));
    return true;
}

// ------------------------------------------------------- deferred work

void TfrmTSRMain::StartDeferred(int AMilliseconds, std::function<void()> AWork)
{
    // After shut-down no new work is scheduled.
    if (FShutDown)
        return;
    // Each call gets its own single-shot timer parented to the window. An interval of 0 runs the
    // work on a later pass of the event loop, after the current handler has returned.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(AMilliseconds);
    connect(timer, &QTimer::timeout, this, [this, timer, work = std::move(AWork)] {
        // The timer deletes itself after firing; its QPointer in FDeferred then turns null and is
        // skipped by CancelDeferredWork.
        timer->deleteLater();
        if (!FShutDown)
            TTSRGuard::Run(this, QStringLiteral("Deferred"), work);
    });
    // Kept so that CancelDeferredWork can stop timers that have not fired yet.
    FDeferred.push_back(timer);
    timer->start();
}

void TfrmTSRMain::CancelDeferredWork()
{
    timerDelayLoad->stop();
    // A refresh under way is cancelled together with the pending timers.
    if (covRefreshing)
        covRefreshing->Cancel();
    for (const QPointer<QTimer> &timer : FDeferred)
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    FDeferred.clear();
    // Stopping a slide runs its finish handler; let it run while everything it
    // touches still exists, then keep the animations quiet.
    for (TFloatAnimation *animation :
         {fltAniWelcome, fltAniCatalog, fltAniFilter, fltAniHTMLExportFadeOut, fltaniHTMLExporting})
        if (animation) {
            animation->Stop();
            animation->disconnect(this);
        }
    if (clraniAppName)
        clraniAppName->Stop();
    StopIconRotation();
    // A check under way ends at once; its answer must not reach a closed window.
    delete FUpdateCheck;
    FUpdateCheck = nullptr;
}

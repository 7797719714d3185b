// The menu's commands, turned into the window's work.
#include "TSR.MainForm.h"

#include "TSR.AboutForm.h"
#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Guard.h"
#include "TSR.LRDatabase.h"
#include "TSR.Menus.h"
#include "TSR.PreferencesForm.h"
#include "TSR.Settings.h"
#include "TSR.Types.h"
#include "ZEB.AppDiagnosticsForm.h"
#include "ZEB.KeyState.h"
#include "ZEB.UIUtils.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

// Dispatches every menu command to the window's work. ASender is ignored. AData is the string
// handed to OpenCatalogFile for CatalogOpen, and the chart's object name for the two exports.
// Other commands ignore it.
void TfrmTSRMain::MainMenuCommand(QObject *ASender, TTSRMenuCommandType ACommand, const QString &AData)
{
    Q_UNUSED(ASender);
    using C = TTSRMenuCommandType;
    const bool viewTab = ACommand == C::ViewTabOverview || ACommand == C::ViewTabCameras ||
                         ACommand == C::ViewTablenses || ACommand == C::ViewTabFiles || ACommand == C::ViewTabReport;
    // A view-tab command issued while the gear filter is showing leaves filter view first.
    // Otherwise the chosen tab would change behind the filter panel.
    if (viewTab && FDisplayMode == TTSRDisplayMode::FilterView)
        SetDisplayMode(TTSRDisplayMode::CatalogView);
    // The commands that read the lists never write those of a filter that is
    // being replaced; their entries are disabled meanwhile (UpdateListCommands).
    const QString listCommand = ACommand == C::SaveReport       ? QStringLiteral("DoSaveReport")
                                : ACommand == C::ExportChartCSV ? QStringLiteral("DoExportChartCSV")
                                : ACommand == C::ExportChartIMG ? QStringLiteral("SaveChartImage")
                                                                : QString();
    // RefuseWhileBusy gets the command's own name. When it returns true the command is dropped
    // before the switch runs.
    if (!listCommand.isEmpty() && RefuseWhileBusy(listCommand))
        return;

    switch (ACommand) {
    case C::BrowseOpen:
        BrowseOpenCatalog();
        break;
    case C::CatalogOpen:
        OpenCatalogFile(AData);
        break;
    case C::CatalogClose:
        CloseCatalog();
        break;
    case C::SaveReport:
        DoSaveReport();
        break;
    case C::ThemeChange:
        UpdateThemeKind();
        break;
    case C::Preferences:
        // The refresh below runs only when Execute returns true.
        if (TfrmTSRPreferences::Execute(this)) {
            // With a catalog open the recent lists are refilled when it closes.
            if (!FLrDatabase || !FLrDatabase->CatalogLoaded()) {
                LoadRecentItemsUI();
                const bool animate = App->Settings()->ShowAnimations();
                // The animation setting takes effect at once: the rotation is started, or stopped
                // through StopIconRotation.
                aniLRiconRotation->SetEnabled(animate);
                if (animate)
                    aniLRiconRotation->Start();
                else
                    StopIconRotation();
            }
            UpdateCaption();
        }
        break;
    case C::AboutDialog:
        // With Ctrl or Shift held the window takes one of two set sizes in
        // place of the about window.
        if (TzebKeyState::IsControlKeyPressed())
            resize(1920, 1080);
        else if (TzebKeyState::IsShiftKeyPressed())
            resize(1200, 800);
        else
            TfrmTSRAbout::Execute(this);
        break;
    case C::Diagnostics:
        ShowAppDiagnostics(App, this);
        break;
    case C::UpdateCheck:
        StartUpdateCheck(true);
        break;
    case C::Screenshot:
        DoAppScreenshot();
        break;
    case C::ExportChartCSV:
        // Nothing happens when there is no chart manager or no chart carries that name.
        if (QWidget *chart = FChartMan ? FChartMan->ChartFromChartName(AData) : nullptr)
            DoExportChartCSV(chart);
        break;
    case C::ExportChartIMG:
        if (QWidget *chart = FChartMan ? FChartMan->ChartFromChartName(AData) : nullptr)
            SaveChartImage(chart);
        break;
    case C::ViewTabOverview:
        tbcMain->setCurrentWidget(tiOverview);
        break;
    case C::ViewTabCameras:
        tbcMain->setCurrentWidget(tiCameras);
        break;
    case C::ViewTablenses:
        tbcMain->setCurrentWidget(tiLenses);
        break;
    case C::ViewTabFiles:
        tbcMain->setCurrentWidget(tiFiles);
        break;
    case C::ViewTabReport:
        tbcMain->setCurrentWidget(tiReport);
        break;
    }
}

// Every listed button sends its click through TTSRGuard::Run to UIButtonClick, which picks the
// action from the button's "tag" property. Filter and report handlers are connected afterwards.
void TfrmTSRMain::ConnectButtons()
{
    const QList<QPushButton *> buttons = {btnBrowseForCatalog, btnFilterGear,        btnTextReportSave,
                                          btnHTMLReportReset,  btnCancelFiltering,   btnCamerasSelectAll,
                                          btnCamerasSelectNone, btnLensesSelectAll,  btnLensesSelectNone,
                                          btnApplyFiltering};
    for (QPushButton *button : buttons)
        connect(button, &QPushButton::clicked, this, [this, button] {
            TTSRGuard::Run(this, QStringLiteral("UIButtonClick"), [&] { UIButtonClick(button); });
        });
    ConnectFilterHandlers();
    ConnectReportHandlers();
}

void TfrmTSRMain::UIButtonClick(QObject *ASender)
{
    // A button without a "tag" property reads as 0 and gets the message below. Tags not listed are
    // ignored.
    switch (ASender->property("tag").toInt()) {
    case 0:
        TZEBDialog::ShowMessageInfo(ASender->objectName() + QStringLiteral(" Tag ID is not set."));
        break;
    case 10:
        // Goes through MainMenuCommand, like case 110, so the menu's handling applies to the
        // button too.
        MainMenuCommand(ASender, TTSRMenuCommandType::BrowseOpen, QString());
        break;
    case 100:
        // The lists are filled before the switch, so filter view opens showing the current
        // selections and search text.
        FillGearFilterLists();
        SetDisplayMode(TTSRDisplayMode::FilterView);
        break;
    case 110:
        MainMenuCommand(this, TTSRMenuCommandType::SaveReport, QString());
        break;
    case 120:
        if (TZEBDialog::ShowMessageConfirmYesNo(QStringLiteral("Reset HTML report settings to defaults?")) == 6) {
            App->Settings()->ResetHTMLReportSettings(true);
            // The reset settings are reloaded into the controls so they show the defaults.
            LoadHTMLReportOptions();
        }
        break;
    case 130:
        SetDisplayMode(TTSRDisplayMode::CatalogView);
        break;
    case 133:
        CheckAllListItems(lstCameras, TTSRListSelectionKind::FilterListAll);
        break;
    case 134:
        CheckAllListItems(lstCameras, TTSRListSelectionKind::FilterListNone);
        break;
    case 135:
        CheckAllListItems(lstLenses, TTSRListSelectionKind::FilterListAll);
        break;
    case 136:
        CheckAllListItems(lstLenses, TTSRListSelectionKind::FilterListNone);
        break;
    case 140:
        ApplyGearFilter();
        break;
    default:
        break;
    }
}

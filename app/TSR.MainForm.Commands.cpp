// The menu's commands, turned into the window's work.
#include "TSR.MainForm.h"

#include "TSR.ChartManager.h"
#include "TSR.Menus.h"

#include <QTabWidget>

// Carries out one menu command. AData holds the catalog path for CatalogOpen and the chart's
// object name for the two chart exports; other commands ignore it.
void TfrmTSRMain::MainMenuCommand(QObject *ASender, TTSRMenuCommandType ACommand, const QString &AData)
{
    Q_UNUSED(ASender);
    using C = TTSRMenuCommandType;
    // A tab command given while the filter view is shown first returns to the catalog view, then
    // selects the tab below.
    const bool viewTab = ACommand == C::ViewTabOverview || ACommand == C::ViewTabCameras ||
                         ACommand == C::ViewTablenses || ACommand == C::ViewTabFiles || ACommand == C::ViewTabReport;
    if (viewTab && FDisplayMode == TTSRDisplayMode::FilterView)
        SetDisplayMode(TTSRDisplayMode::CatalogView);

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
    // The menu has already stored the chosen theme in the settings before raising this command.
    case C::ThemeChange:
        UpdateThemeKind();
        break;
    case C::Preferences:
    case C::AboutDialog:
    case C::Diagnostics:
        // Their windows are not part of this program yet.
        break;
    case C::UpdateCheck:
        StartUpdateCheck(true);
        break;
    case C::Screenshot:
        DoAppScreenshot();
        break;
    case C::ExportChartCSV:
        // A chart name the chart manager does not know, or no chart manager at all, gives nullptr,
        // and then the command does nothing.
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

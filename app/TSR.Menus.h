#pragma once

// The program's menu bar: File, View, Theme, (hidden) Tools and Help. Every
// entry carries a numeric tag; a click becomes one menu command handed to the
// owner through OnMenuCommand. The menu does no work of its own beyond
// storing a chosen theme.

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>

#include "ZEB.UIUtils.h"

class QAction;
class QMenu;
class QMenuBar;
class TLrDatabase;
class TTSRChartManager;
enum class TTSRThemeKind;

enum class TTSRMenuCommandType {
    BrowseOpen,
    CatalogOpen,
    CatalogClose,
    SaveReport,
    ThemeChange,
    Preferences,
    AboutDialog,
    Diagnostics,
    UpdateCheck,
    Screenshot,
    ExportChartCSV,
    ExportChartIMG,
    ViewTabOverview,
    ViewTabCameras,
    ViewTablenses,
    ViewTabFiles,
    ViewTabReport,
};

// Sender (the menu object), the command, its data.
using TTSRMenuCommandEvent = std::function<void(QObject *, TTSRMenuCommandType, const QString &)>;
using TNotifyEvent = std::function<void(QObject *)>;


class TTSRMainMenu : public QObject
{
    Q_OBJECT
public:
    explicit TTSRMainMenu(QObject *AOwner);
    ~TTSRMainMenu() override;

    // Builds the menu into |AMainMenu| (the window's menu bar) and hides
    // |AMainMenuBar|, the spare in-window bar.
    void CreateMenuItems(QMenuBar *AMainMenuBar, QMenuBar *AMainMenu);

    void SetMenuStatesAll();
    // While the window is busy, the entries of the commands that read the
    // lists (Save Text Report, the chart exports) are disabled.
    bool Busy() const { return FBusy; }
    void SetBusy(bool AValue);
    void SetMenuStatesFile();
    void SetMenuStatesView();
    // Refills "Reopen Catalog" from the recent-files list.
    void LoadRecentMenuItems();

    // The click handler of every entry with a tag.
    void MenuItemClick(QAction *ASender);

    TLrDatabase *LRDatabase() const { return FLrDatabase; }
    void SetLRDatabase(TLrDatabase *AValue) { FLrDatabase = AValue; }
    TTSRChartManager *ChartManager() const { return FChartManager; }
    void SetChartManager(TTSRChartManager *AValue) { FChartManager = AValue; }
    const TTSRMenuCommandEvent &OnMenuCommand() const { return FOnMenuCommand; }
    void SetOnMenuCommand(const TTSRMenuCommandEvent &AValue) { FOnMenuCommand = AValue; }
    const TNotifyEvent &OnMenuStatesUpdated() const { return FOnMenuStatesUpdated; }
    void SetOnMenuStatesUpdated(const TNotifyEvent &AValue) { FOnMenuStatesUpdated = AValue; }

    QMenu *mnuFile = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuTheme = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuHelp = nullptr;

    // The entry of |AParent| (not of its submenus) with that tag, or nullptr.
    static QAction *FindMenuItemByTag(const QMenu *AParent, int ATag);

private:
    QAction *AddMenuItem(QMenu *AParent, const QString &AName, int ATag, const QString &ACaption,
                         const QKeySequence &AShortcut, TPVKMenuSeparatorType ASeparator, bool ARadio = false);
    QMenu *AddSubMenu(QMenu *AParent, const QString &AName, int ATag, const QString &ACaption,
                      TPVKMenuSeparatorType ASeparator);
    QMenu *AddTopMenu(const QString &ACaption, const QString &AName);
    void SetMenuItemState(const QMenu *AParent, int ATag, bool AEnabled, bool AVisible);
    void HandleFileCommand(QAction *AItem, int ATag);
    void HandleViewCommand(QAction *AItem, int ATag);
    void HandleAppCommand(int ATag);
    void HandleHelpCommand(int ATag);
    void SelectTheme(QAction *AItem, TTSRThemeKind ATheme);
    void Raise(TTSRMenuCommandType ACommand, const QString &AData = QString());

    QMenuBar *FmbMainMenuWin = nullptr;
    QMenuBar *FmmMainMenuMac = nullptr;
    TNotifyEvent FOnMenuStatesUpdated;
    TTSRMenuCommandEvent FOnMenuCommand;
    TLrDatabase *FLrDatabase = nullptr;
    TTSRChartManager *FChartManager = nullptr;
    class QActionGroup *FThemeGroup = nullptr;
    bool FBusy = false;
};

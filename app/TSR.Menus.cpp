/*
 * Builds the menu bar from tagged QActions and turns each click into one menu command for the
 * owner. Each entry's number is kept in its "tag" property, and entries with a nonzero tag call
 * MenuItemClick. MenuItemClick picks a handler by tag range (10000s File, 25000s View and Theme,
 * 50000s app, 60000s Help), which passes a TTSRMenuCommandType and its data to OnMenuCommand.
 * Chart-export entries keep the chart's object name in "tagString", and recent-catalog entries
 * keep their path in the action's data. Until CreateMenuItems has run, the state and recent-list
 * calls find no menus and do nothing.
 */
#include "TSR.Menus.h"

#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.LRDatabase.h"
#include "TSR.Settings.h"
#include "ZEB.UIWidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// These are property names set on each QAction. kTag holds the numeric command tag, and kTagString
// holds a chart's object name for the export entries.
const char *const kTag = "tag";
const char *const kTagString = "tagString";

// A null action, or one without a tag property, gives 0. That is the tag of entries that are never
// routed to MenuItemClick.
int TagOf(const QAction *AAction)
{
    return AAction ? AAction->property(kTag).toInt() : 0;
}

// A caption shows "&" as itself only when doubled.
QString LiteralCaption(QString AText)
{
    // For example, "R&D.lrcat" becomes "R&&D.lrcat", which is shown as R&D.lrcat with no shortcut
    // letter.
    return AText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Adds an info entry under "CreateMenuItems"; nothing is logged while App is null.
void Log(const QString &ADescription)
{
    if (App)
        App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("CreateMenuItems"), ADescription, QString(), QString());
}

} // namespace

TTSRMainMenu::TTSRMainMenu(QObject *AOwner)
    : QObject(AOwner)
{
}

TTSRMainMenu::~TTSRMainMenu() = default;

// Adds one action to AParent, with an optional separator before or after it. Only a nonzero tag
// connects the click to MenuItemClick. A tag of 0 (Exit, "(None)") leaves the action for the
// caller to connect, or leaves it with no click handler at all.
QAction *TTSRMainMenu::AddMenuItem(QMenu *AParent, const QString &AName, int ATag, const QString &ACaption,
                                   const QKeySequence &AShortcut, TPVKMenuSeparatorType ASeparator, bool ARadio)
{
    if (ASeparator == TPVKMenuSeparatorType::mstBefore)
        AddMenuSeparator(AParent);
    auto *item = new QAction(ACaption, AParent);
    item->setProperty(kTag, ATag);
    if (!AShortcut.isEmpty())
        item->setShortcut(AShortcut);
    item->setEnabled(true);
    // Radio entries join FThemeGroup, which CreateMenuItems creates just before the theme entries
    // are added.
    if (ARadio) {
        item->setCheckable(true);
        FThemeGroup->addAction(item);
    }
    if (!AName.isEmpty())
        item->setObjectName(AName);
    if (ATag != 0)
        connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
    AParent->addAction(item);
    if (ASeparator == TPVKMenuSeparatorType::mstAfter)
        AddMenuSeparator(AParent);
    return item;
}

// The submenu's object name is AName plus "Menu", while its menu action takes AName and the tag.
// LoadRecentMenuItems finds "miRecentMenu" by that name, and SetMenuStatesFile finds 10131 and
// 10133 by their action tags. Submenu actions get no click connection.
QMenu *TTSRMainMenu::AddSubMenu(QMenu *AParent, const QString &AName, int ATag, const QString &ACaption,
                                TPVKMenuSeparatorType ASeparator)
{
    if (ASeparator == TPVKMenuSeparatorType::mstBefore)
        AddMenuSeparator(AParent);
    auto *menu = new QMenu(ACaption, AParent);
    menu->setObjectName(AName + QStringLiteral("Menu"));
    QAction *item = menu->menuAction();
    item->setObjectName(AName);
    item->setProperty(kTag, ATag);
    item->setEnabled(true);
    AParent->addMenu(menu);
    if (ASeparator == TPVKMenuSeparatorType::mstAfter)
        AddMenuSeparator(AParent);
    return menu;
}

QMenu *TTSRMainMenu::AddTopMenu(const QString &ACaption, const QString &AName)
{
    // The "&" of the caption gives the menu its Alt+letter shortcut.
    QMenu *menu = CreateMenuItem(ACaption, AName, FmmMainMenuMac, FmmMainMenuMac);
    menu->menuAction()->setObjectName(AName);
    return menu;
}

// Fills AMainMenu and only hides AMainMenuBar. The chart manager must be set before this call for
// the export submenus to list charts. App's settings must exist for the current theme to start
// checked.
void TTSRMainMenu::CreateMenuItems(QMenuBar *AMainMenuBar, QMenuBar *AMainMenu)
{
    using S = TPVKMenuSeparatorType;
    FmbMainMenuWin = AMainMenuBar;
    FmmMainMenuMac = AMainMenu;
    Log(QStringLiteral("Start Create Menu Items"));

    mnuFile = AddTopMenu(QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuView = AddTopMenu(QStringLiteral("&View"), QStringLiteral("mnuView"));
    mnuTheme = AddTopMenu(QStringLiteral("The&me"), QStringLiteral("mnuTheme"));
    mnuTools = AddTopMenu(QStringLiteral("&Tools"), QStringLiteral("mnuTools"));
    mnuHelp = AddTopMenu(QStringLiteral("&Help"), QStringLiteral("mnuHelp"));
    if (FmbMainMenuWin)
        FmbMainMenuWin->hide();

    // File.
    AddMenuItem(mnuFile, QStringLiteral("miOpen"), 10110, QStringLiteral("Open Catalog..."), CmdShortCut(QStringLiteral("O")),
                S::mstNone);
    AddSubMenu(mnuFile, QStringLiteral("miRecent"), 10120, QStringLiteral("Reopen Catalog"), S::mstNone);
    AddMenuItem(mnuFile, QStringLiteral("miClose"), 10150, QStringLiteral("Close Catalog"), CmdShortCut(QStringLiteral("F4")),
                S::mstBefore);
    AddMenuItem(mnuFile, QStringLiteral("miSaveReport"), 10130, QStringLiteral("Save Text Report..."),
                CmdShortCut(QStringLiteral("S")), S::mstBefore);
    QMenu *exportCSV = AddSubMenu(mnuFile, QStringLiteral("miExportCSV"), 10131,
                                  QStringLiteral("Export Chart to CSV File"), S::mstBefore);
    QMenu *exportIMG = AddSubMenu(mnuFile, QStringLiteral("miExportIMG"), 10133,
                                  QStringLiteral("Save Chart Image to File"), S::mstBefore);
    // Each chart gets one entry in each export submenu: CSV entries take tag 10132 and image
    // entries 10134. Entries are named by prefix, chart kind and a counter per kind, e.g.
    // miExportCSVTeeChart0, miExportCSVTeeChart1, miExportCSVTMSChart0. Without a chart manager
    // both submenus stay empty.
    if (FChartManager) {
        const struct {
            QMenu *menu;
            const char *prefix;
            int tag;
        } exports[] = {{exportCSV, "miExportCSV", 10132}, {exportIMG, "miExportIMG", 10134}};
        for (const auto &e : exports) {
            int i = 0;
            for (TChart *chart : FChartManager->TeeCharts()) {
                QAction *item = AddMenuItem(e.menu, QString::fromLatin1(e.prefix) + "TeeChart" + QString::number(i++),
                                            e.tag, TTSRChartManager::GetReadableChartName(chart), QKeySequence(), S::mstNone);
                item->setProperty(kTagString, chart->objectName());
            }
            i = 0;
            for (TTMSFMXChart *chart : FChartManager->TMSCharts()) {
                QAction *item = AddMenuItem(e.menu, QString::fromLatin1(e.prefix) + "TMSChart" + QString::number(i++),
                                            e.tag, TTSRChartManager::GetReadableChartName(chart), QKeySequence(), S::mstNone);
                item->setProperty(kTagString, chart->objectName());
            }
        }
    }
    // No application menu on this desktop: Preferences and Exit end the File menu.
    AddMenuItem(mnuFile, QStringLiteral("miPreferences"), 59998, QStringLiteral("Preferences"),
                CmdShortCut(QStringLiteral(",")), S::mstBefore);
    // Tag 0 keeps Exit out of MenuItemClick. Its own handler closes the window that holds the menu
    // bar, when there is one.
    QAction *exit = AddMenuItem(mnuFile, QStringLiteral("miExit"), 0, QStringLiteral("Exit"),
                                CmdShortCut(QStringLiteral("Q")), S::mstBefore);
    connect(exit, &QAction::triggered, this, [this] {
        if (FmmMainMenuMac && FmmMainMenuMac->window())
            FmmMainMenuMac->window()->close();
    });

    // View.
    AddMenuItem(mnuView, QStringLiteral("miViewArea1"), 25100, QStringLiteral("Overview Tab"),
                CmdShiftShortCut(QStringLiteral("O")), S::mstBefore);
    AddMenuItem(mnuView, QStringLiteral("miViewArea2"), 25101, QStringLiteral("Cameras Tab"),
                CmdShiftShortCut(QStringLiteral("C")), S::mstNone);
    AddMenuItem(mnuView, QStringLiteral("miViewArea3"), 25102, QStringLiteral("Lenses Tab"),
                CmdShiftShortCut(QStringLiteral("L")), S::mstNone);
    AddMenuItem(mnuView, QStringLiteral("miViewArea4"), 25103, QStringLiteral("Files Tab"),
                CmdShiftShortCut(QStringLiteral("F")), S::mstNone);
    AddMenuItem(mnuView, QStringLiteral("miViewArea5"), 25104, QStringLiteral("Detail Reports Tab"),
                CmdShiftShortCut(QStringLiteral("R")), S::mstNone);

    // Theme: one radio group.
    FThemeGroup = new QActionGroup(mnuTheme);
    // Exclusive, so checking one theme entry unchecks the others.
    FThemeGroup->setExclusive(true);
    const struct {
        const char *name;
        int tag;
        const char *caption;
        TTSRThemeKind theme;
    } themes[] = {
        {"miThemeNone", 25011, "Color Theme None", TTSRThemeKind::None},
        {"miThemeFest", 25013, "Color Theme Festive", TTSRThemeKind::Festive},
        {"miThemeBlue", 25012, "Color Theme Blue", TTSRThemeKind::Blue},
        {"miThemeGray", 25015, "Color Theme Gray", TTSRThemeKind::Gray},
        {"miThemeDark", 25014, "Color Theme Dark", TTSRThemeKind::Dark},
    };
    // The tags, not the order of this list, pick the theme in HandleViewCommand. Only the theme
    // stored in the settings starts checked; with no App or no settings, none is checked.
    for (const auto &t : themes) {
        QAction *item = AddMenuItem(mnuTheme, QString::fromLatin1(t.name), t.tag, QString::fromLatin1(t.caption),
                                    QKeySequence(), S::mstNone, true);
        item->setChecked(App && App->Settings() && App->Settings()->ThemeKind() == t.theme);
    }

    // Tools: kept, hidden.
    mnuTools->menuAction()->setVisible(false);

    // Help, with About at its end.
    AddMenuItem(mnuHelp, QStringLiteral("miDiagnostics"), 60098, QStringLiteral("Diagnostics..."), QString(),
                S::mstNone);
    AddMenuItem(mnuHelp, QStringLiteral("miShootApp"), 60010, QStringLiteral("Screenshot App Window..."),
                CmdAltShortCut(QStringLiteral("C")), S::mstNone);
    AddMenuItem(mnuHelp, QStringLiteral("miUpdateCheck"), 60011, QStringLiteral("Check for Update..."), QString(),
                S::mstBefore);
    AddMenuItem(mnuHelp, QStringLiteral("miAbout"), 60001,
                QStringLiteral("About ") + (App ? App->AppNameShort() : QString()), QKeySequence(), S::mstBefore);

    // The "Reopen Catalog" submenu exists only from this point, so it is filled last.
    LoadRecentMenuItems();
    Log(QStringLiteral("End Create Menu Items"));
}

void TTSRMainMenu::LoadRecentMenuItems()
{
    if (!mnuFile)
        return;
    // Found by the object name AddSubMenu gave it ("miRecent" + "Menu").
    QMenu *recent = mnuFile->findChild<QMenu *>(QStringLiteral("miRecentMenu"));
    if (!recent)
        return;
    // Deletes the entries the submenu owns.
    recent->clear();
    if (App) {
        for (const QString &path : App->RecentFiles()) {
            // Paths whose file no longer exists are left out of the menu.
            if (!QFileInfo(path).isFile())
                continue;
            // The path travels in the entry's data; the caption only shows it.
            QAction *item = AddMenuItem(recent, QString(), 10121, LiteralCaption(path), QString(),
                                        TPVKMenuSeparatorType::mstNone);
            item->setData(path);
        }
    }
    // An empty list, or one whose files are all gone, gives a single "(None)" entry. Its tag is 0,
    // so clicking it does nothing.
    if (recent->actions().isEmpty())
        AddMenuItem(recent, QString(), 0, QStringLiteral("(None)"), QKeySequence(), TPVKMenuSeparatorType::mstNone);
}

// Routes by tag range: for example, 10121 goes to HandleFileCommand, 25013 to HandleViewCommand
// and 60011 to HandleHelpCommand. Help commands return before SetMenuStatesAll. Every other tag,
// even one that no handler knows, refreshes the menu states afterwards.
void TTSRMainMenu::MenuItemClick(QAction *ASender)
{
    const int tag = TagOf(ASender);
    if (tag >= 60000 && tag <= 69999) {
        HandleHelpCommand(tag);
        return;
    }
    if (tag >= 10000 && tag <= 19999)
        HandleFileCommand(ASender, tag);
    else if (tag >= 25000 && tag <= 29999)
        HandleViewCommand(ASender, tag);
    else if (tag >= 50000 && tag <= 59999)
        HandleAppCommand(tag);
    SetMenuStatesAll();
}

// With no OnMenuCommand set, the command is dropped.
void TTSRMainMenu::Raise(TTSRMenuCommandType ACommand, const QString &AData)
{
    if (FOnMenuCommand)
        FOnMenuCommand(this, ACommand, AData);
}

void TTSRMainMenu::HandleFileCommand(QAction *AItem, int ATag)
{
    switch (ATag) {
    case 10110:
        Raise(TTSRMenuCommandType::BrowseOpen);
        break;
    case 10121:
        // Uses the path stored in the entry's data by LoadRecentMenuItems, not the caption, whose
        // "&" signs are doubled.
        Raise(TTSRMenuCommandType::CatalogOpen, AItem->data().toString());
        break;
    case 10150:
        Raise(TTSRMenuCommandType::CatalogClose);
        break;
    case 10130:
        Raise(TTSRMenuCommandType::SaveReport);
        break;
    case 10132:
        // The chart's object name, set on the entry in CreateMenuItems.
        Raise(TTSRMenuCommandType::ExportChartCSV, AItem->property(kTagString).toString());
        break;
    case 10134:
        Raise(TTSRMenuCommandType::ExportChartIMG, AItem->property(kTagString).toString());
        break;
    default:
        break;
    }
}

void TTSRMainMenu::HandleViewCommand(QAction *AItem, int ATag)
{
    switch (ATag) {
    case 25100:
        Raise(TTSRMenuCommandType::ViewTabOverview);
        break;
    case 25101:
        Raise(TTSRMenuCommandType::ViewTabCameras);
        break;
    case 25102:
        Raise(TTSRMenuCommandType::ViewTablenses);
        break;
    case 25103:
        Raise(TTSRMenuCommandType::ViewTabFiles);
        break;
    case 25104:
        Raise(TTSRMenuCommandType::ViewTabReport);
        break;
    // The theme tags also land here because they lie in the 25000 range.
    case 25011:
        SelectTheme(AItem, TTSRThemeKind::None);
        break;
    case 25012:
        SelectTheme(AItem, TTSRThemeKind::Blue);
        break;
    case 25013:
        SelectTheme(AItem, TTSRThemeKind::Festive);
        break;
    case 25014:
        SelectTheme(AItem, TTSRThemeKind::Dark);
        break;
    case 25015:
        SelectTheme(AItem, TTSRThemeKind::Gray);
        break;
    default:
        break;
    }
}

void TTSRMainMenu::HandleAppCommand(int ATag)
{
    // Only Preferences (59998) has a command in this range.
    if (ATag == 59998)
        Raise(TTSRMenuCommandType::Preferences);
}

void TTSRMainMenu::HandleHelpCommand(int ATag)
{
    switch (ATag) {
    case 60001:
        Raise(TTSRMenuCommandType::AboutDialog);
        break;
    case 60098:
        Raise(TTSRMenuCommandType::Diagnostics);
        break;
    case 60011:
        Raise(TTSRMenuCommandType::UpdateCheck);
        break;
    case 60010:
        Raise(TTSRMenuCommandType::Screenshot);
        break;
    default:
        break;
    }
}

// Checks the entry, stores the theme in the settings when they exist, and raises ThemeChange even
// when there are no settings.
void TTSRMainMenu::SelectTheme(QAction *AItem, TTSRThemeKind ATheme)
{
    AItem->setChecked(true);
    if (App && App->Settings())
        App->Settings()->SetThemeKind(ATheme);
    Raise(TTSRMenuCommandType::ThemeChange);
}

void TTSRMainMenu::SetMenuStatesAll()
{
    SetMenuStatesFile();
    SetMenuStatesView();
    if (FOnMenuStatesUpdated)
        FOnMenuStatesUpdated(this);
}

void TTSRMainMenu::SetMenuStatesFile()
{
    // Close needs a loaded catalog. Save Text Report and the two export submenus also need the
    // window not to be busy. Every entry stays visible either way.
    const bool loaded = FLrDatabase && FLrDatabase->CatalogLoaded();
    SetMenuItemState(mnuFile, 10150, loaded, true);
    for (int tag : {10130, 10131, 10133})
        SetMenuItemState(mnuFile, tag, loaded && !FBusy, true);
}

// Refreshes only the File states; it does not call OnMenuStatesUpdated.
void TTSRMainMenu::SetBusy(bool AValue)
{
    FBusy = AValue;
    SetMenuStatesFile();
}

void TTSRMainMenu::SetMenuStatesView()
{
    const bool loaded = FLrDatabase && FLrDatabase->CatalogLoaded();
    // Tags 25100 to 25104 are the five tab entries.
    for (int tag = 25100; tag <= 25104; ++tag)
        SetMenuItemState(mnuView, tag, loaded, true);
}

void TTSRMainMenu::SetMenuItemState(const QMenu *AParent, int ATag, bool AEnabled, bool AVisible)
{
    if (!AParent)
        return;
    // A tag not found among AParent's own entries changes nothing.
    if (QAction *item = FindMenuItemByTag(AParent, ATag)) {
        item->setEnabled(AEnabled);
        item->setVisible(AVisible);
    }
}

// Separators and actions without a tag property are skipped, so only actions given a tag, even 0,
// can match. The first match in menu order wins.
QAction *TTSRMainMenu::FindMenuItemByTag(const QMenu *AParent, int ATag)
{
    const auto items = AParent->actions();
    for (QAction *item : items)
        if (!item->isSeparator() && item->property(kTag).isValid() && TagOf(item) == ATag)
            return item;
    return nullptr;
}

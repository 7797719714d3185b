// Opening and closing catalogs, and the welcome screen's recent lists.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.DropTarget.h"
#include "TSR.ElidedLabel.h"
#include "TSR.FileDialog.h"
#include "TSR.Guard.h"
#include "TSR.LRDatabase.h"
#include "TSR.LRUtils.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TSR.StatsFormat.h"
#include "ZEB.Files.h"
#include "ZEB.Log.h"
#include "ZEB.UIUtils.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

void LogInfo(const QString &ATitle, const QString &ADescription, const QString &AError = QString(),
             const QString &AInfo = QString())
{
    // Every entry from this helper is logged with the info type. The error and info fields stay
    // empty unless given.
    App->AddLogItem(TLogEntryType::letInfo, ATitle, ADescription, AError, AInfo);
}

// A regular file at the path, symbolic links followed.
bool FileExists(const QString &APath)
{
    const QFileInfo info(APath);
    // An empty path is refused outright. QFileInfo's exists and isFile follow symbolic links, so a
    // link to a regular file passes, while a folder or a dangling link does not.
    return !APath.isEmpty() && info.exists() && info.isFile();
}

// The menu property that names the label a context menu was opened on.
const char *const PopupComponent = "popupComponent";

} // namespace

QString FolderWithSeparator(const QString &APath)
{
    // Keeps the folder part of a file path with a trailing slash: "/a/b/c.lrcat" gives "/a/b/".
    // absolutePath resolves a relative path against the current directory.
    return WithSeparator(QFileInfo(APath).absolutePath());
}

QString WithSeparator(const QString &AFolder)
{
    // A slash is added only when missing, so "/a/b" and "/a/b/" both give "/a/b/".
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

void TfrmTSRMain::OpenCatalogFile(const QString &APath)
{
    // Work that lets events through (an HTML report being written) still
    // reads the lists; a refresh is only dropped.
    if (FBusyCount > 0 && RefuseWhileBusy(QStringLiteral("OpenCatalogFile")))
        return;
    LogInfo(QStringLiteral("OpenCatalogFile"), QStringLiteral("Start"), QString(), APath);
    DropRefresh(QStringLiteral("OpenCatalogFile"));
    // The open's statements run on worker threads while the window paints
    // and answers; until their outcome is here, the window is busy.
    SetRefreshing(true);
    // The first step (the checks, the connection, the catalog's facts) runs
    // on this thread and may wait up to 3 s for another program's lock; a
    // failure in it is answered before StartOpenCatalog returns.
    FOpenBlocking = true;
    try {
        // The callback may be called inside StartOpenCatalog, when the first step fails, or later
        // with the outcome. APath is copied into it for the later case. FOpenBlocking tells the
        // two apart.
        FLrDatabase->StartOpenCatalog(APath, [this, APath](TTSRDatabaseOpenResult AResult) {
            TTSRGuard::Run(this, QStringLiteral("OpenCatalogFile"), [this, &APath, AResult] {
                // The flag is still true only while StartOpenCatalog's first step is running. It
                // is cleared as soon as that call returns, so a later callback skips this block.
                if (FOpenBlocking) {
                    // No events came through during that step. Take them now,
                    // before the error box: a close request that waits in the
                    // queue would be dropped while the box blocks the window.
                    QCoreApplication::processEvents();
                    FOpenBlocking = false;
                }
                FinishOpenCatalogFile(APath, AResult);
            });
        });
    } catch (...) {
        FOpenBlocking = false;
        SetRefreshing(false);
        CloseIfAsked();
        throw;
    }
    // Reached once StartOpenCatalog has returned. CloseIfAsked then gets its turn after the
    // blocking step, when no events could come through.
    FOpenBlocking = false;
    CloseIfAsked();
}

void TfrmTSRMain::FinishOpenCatalogFile(const QString &APath, TTSRDatabaseOpenResult AResult)
{
    // The busy state is cleared first, whatever the outcome, so the rest of this method runs with
    // the window no longer refreshing.
    SetRefreshing(false);
    if (AResult == TTSRDatabaseOpenResult::OpenSuccess) {
        LogInfo(QStringLiteral("OpenCatalogFile"), QStringLiteral("Open Catalog"), QString(),
                QStringLiteral("Catalog Open Success"));
        // On success the path joins the recent list, and the list is saved and reloaded into the
        // menu before the catalog's data is refreshed.
        App->RecentFilesAdd(APath);
        App->RecentFilesSave();
        FMainMenu->LoadRecentMenuItems();
        RefreshCatalogData();
    } else {
        LogInfo(QStringLiteral("OpenCatalogFile"), QStringLiteral("Error Opening Catalog"), FLrDatabase->LastError(),
                APath);
        // The error box shows the database's last error, a blank line, then the path that failed.
        TZEBDialog::ShowMessageError(FLrDatabase->LastError() + QStringLiteral("\n\n") + APath);
        // The box blocks. If shutdown began while it was up, nothing more is touched.
        if (ShuttingDown())
            return;
        // The open closed the catalog that was open before it: with none
        // open, the window goes back to where a catalog can be chosen.
        if (!FLrDatabase->CatalogLoaded()) {
            EmptyCatalogView();
            ShowWelcomeView();
        }
    }
    // Both outcomes end here, including a failed open that left a catalog loaded, so caption and
    // menu states always match the current state.
    UpdateCaption();
    FMainMenu->SetMenuStatesAll();
    LogInfo(QStringLiteral("OpenCatalogFile"), QStringLiteral("Finish"));
}

void TfrmTSRMain::EmptyCatalogView()
{
    // Each registered label gets back its stored no-catalog text and style sheet. Entries with a
    // null label are skipped.
    for (const TNoCatalogLabel &entry : FNoCatalogTexts)
        if (entry.Label) {
            entry.Label->setText(entry.Text);
            entry.Label->setStyleSheet(entry.StyleSheet);
        }
    // Every chart the chart manager holds is emptied, pies by their slices and the others by their
    // points.
    for (TChart *chart : FChartMan->TeeCharts())
        chart->ClearSlices();
    for (TTMSFMXChart *chart : FChartMan->TMSCharts())
        chart->ClearPoints();
    cboVolumePage->hide();
    FillSummaryTabs();
    memoLog->clear();
    BuildTextReport();
    FillGearFilterLists();
    UpdateFilterSummary();
}

void TfrmTSRMain::BrowseOpenCatalog()
{
    if (FBusyCount > 0 && RefuseWhileBusy(QStringLiteral("BrowseOpenCatalog")))
        return;
    // An initial folder is set only while the dialog has none. It is the last browsed folder if
    // that still exists as a folder, otherwise the documents folder.
    if (dlgOpen->InitialDir().isEmpty()) {
        const QString last = App->Settings()->FolderLastBrowseOpen();
        const QFileInfo folder(last);
        if (!last.isEmpty() && folder.exists() && folder.isDir())
            dlgOpen->SetInitialDir(last);
        else
            dlgOpen->SetInitialDir(App->DocumentsFolderPath());
    }
    dlgOpen->SetDefaultExt(QStringLiteral("lrcat"));
    dlgOpen->SetFilter(QStringLiteral("Tessaro files (*.lrcat)|*.lrcat"));
    // Cancelling, or a shutdown that began while the dialog was open, ends here without saving a
    // folder or opening anything.
    if (!dlgOpen->Execute() || ShuttingDown())
        return;
    const QString chosen = dlgOpen->FileName();
    // The chosen file's folder, with a trailing slash, is saved for the next time the dialog needs
    // an initial folder.
    App->Settings()->SetFolderLastBrowseOpen(FolderWithSeparator(chosen));
    OpenCatalogFile(chosen);
}

void TfrmTSRMain::CloseCatalog()
{
    if (FBusyCount > 0 && RefuseWhileBusy(QStringLiteral("CloseCatalog")))
        return;
    LogInfo(QStringLiteral("CloseCatalog"), QStringLiteral("Start"));
    DropRefresh(QStringLiteral("CloseCatalog"));
    // The refresh is dropped before the catalog closes, and the busy state is cleared after it,
    // before the welcome view is shown.
    FLrDatabase->CloseCatalog();
    SetRefreshing(false);
    ShowWelcomeView();
    LogInfo(QStringLiteral("CloseCatalog"), QStringLiteral("Finish"));
}

void TfrmTSRMain::ShowWelcomeView()
{
    // Both recent lists, the menu's and the welcome screen's, are reloaded before the mode switch,
    // so the welcome view comes up with current entries.
    FMainMenu->LoadRecentMenuItems();
    LoadRecentItemsUI();
    SetDisplayMode(TTSRDisplayMode::WelcomeView);
    UpdateCaption();
    UpdateFilterSummary();
}

void TfrmTSRMain::SetRecentLabel(QLabel *ALabel, const QString &AText, bool AOwnList)
{
    ALabel->setText(AText);
    // An empty text disables the label. LoadRecentItemsUI also disables the placeholder after this
    // call, and the click filter and context menu both ignore disabled labels.
    ALabel->setEnabled(!AText.isEmpty());
    // A path cut to the row's width shows whole above the hint.
    const auto setHint = [ALabel](const QString &AHint) {
        if (auto *elided = qobject_cast<TElidedLabel *>(ALabel))
            elided->SetHint(AHint);
        else
            ALabel->setToolTip(AHint);
    };
    // Own-list labels offer Ctrl+Click removal and hide their whole parent row when empty.
    // Lightroom labels stay in place and only collapse.
    if (AOwnList) {
        setHint(QStringLiteral("Click to Open - %1+Click to Remove").arg(QStringLiteral("Ctrl")));
        if (QWidget *row = ALabel->parentWidget())
            row->setVisible(!AText.isEmpty());
    } else {
        setHint(QStringLiteral("Click to Open"));
        // The label stays in its place; an empty one takes no room, so that
        // the list's height (one row per entry) never squeezes its heading.
        ALabel->setFixedHeight(AText.isEmpty() ? 0 : 25);
    }
}

void TfrmTSRMain::SetRecentLayoutHeight(QWidget *ALayout, int ACount)
{
    // ACount is the number of filled entries, 0 to 5, as returned by the fill step in
    // LoadRecentItemsUI.
    ALayout->setFixedHeight(RecentLayoutHeight(ACount));
}

void TfrmTSRMain::LoadRecentItemsUI()
{
    TTSRSettings *settings = App->Settings();
    dropOpen->setVisible(settings->ShowDropTarget());
    LogInfo(QStringLiteral("LoadRecentItemsUI"), QStringLiteral("Start"));

    const QString none = QStringLiteral("(No Recent Catalogs)");
    // The helper always fills five labels. With an empty list, the first shows the placeholder and
    // the other four are emptied. Otherwise the first min(n, 5) get paths and the rest are
    // emptied. It returns the count shown: 7 entries give 5, and an empty list gives 0 even with
    // the placeholder visible.
    const auto fill = [&](QLabel *const *ALabels, const QStringList &AList, bool AOwn) {
        const int n = int(AList.size());
        for (int i = 0; i < 5; ++i) {
            QLabel *label = ALabels[i];
            if (i == 0 && n == 0) {
                SetRecentLabel(label, none, AOwn);
                // SetRecentLabel enabled the label because its text is not empty. Disabling it
                // afterwards keeps the placeholder from being clicked or given a menu.
                label->setEnabled(false);
            } else if (i < n) {
                SetRecentLabel(label, AList.at(i), AOwn);
            } else {
                SetRecentLabel(label, QString(), AOwn);
            }
        }
        return qMin(n, 5);
    };

    // Visibility follows the setting on every call, so turning the setting off hides a list filled
    // earlier.
    layWelcomeRecent->setVisible(settings->ShowTessaroRecent());
    if (settings->ShowTessaroRecent()) {
        QLabel *const labels[5] = {lblWelcomeRecent1, lblWelcomeRecent2, lblWelcomeRecent3, lblWelcomeRecent4,
                                   lblWelcomeRecent5};
        const int shown = fill(labels, App->RecentFiles(), true);
        // The browse button shows only when the own list is empty, which is detected by the first
        // label holding the placeholder text.
        btnBrowseForCatalog->setVisible(lblWelcomeRecent1->text() == none);
        SetRecentLayoutHeight(layWelcomeRecent, shown);
    }

    layWelcomeLRCatalogs->setVisible(settings->ShowLightroomRecent());
    if (settings->ShowLightroomRecent()) {
        QStringList catalogs;
        QStringList skipped;
        try {
            // skipped collects preference paths that are not regular files. They are logged one by
            // one below, even when the read threw.
            TLRUtils::GetRecentLightroomCatalogs(catalogs, &skipped);
        } catch (const std::exception &e) {
            // An unreadable preference file shows as no Lightroom catalogs;
            // the welcome screen must come up all the same.
            catalogs.clear();
            App->AddLogItem(TLogEntryType::letWarning, QStringLiteral("LoadRecentItemsUI"),
                            QStringLiteral("Lightroom Recent Catalogs"), QString::fromUtf8(e.what()), QString());
        }
        for (const QString &path : skipped)
            App->AddLogItem(TLogEntryType::letWarning, QStringLiteral("LoadRecentItemsUI"),
                            QStringLiteral("Lightroom Recent Catalogs"),
                            QStringLiteral("A preference file that is not a regular file was skipped."), path);
        QLabel *const labels[5] = {lblWelcomeRecentLR1, lblWelcomeRecentLR2, lblWelcomeRecentLR3,
                                   lblWelcomeRecentLR4, lblWelcomeRecentLR5};
        const int shown = fill(labels, catalogs, false);
        SetRecentLayoutHeight(layWelcomeLRCatalogs, shown);
    }
    LogInfo(QStringLiteral("LoadRecentItemsUI"), QStringLiteral("End"));
}

void TfrmTSRMain::dropOpenDragDrop(const QStringList &AFiles, const QPoint &)
{
    // Only the first dropped file is used. A path that is not an existing regular file is logged
    // and then ignored.
    if (AFiles.isEmpty())
        return;
    const QString path = AFiles.first();
    LogInfo(QStringLiteral("DropOpenDragDrop"), QStringLiteral("Start"), QString(), path);
    if (!FileExists(path))
        return;
    // The open runs later from the timer, not inside the drop event. A second drop before it fires
    // replaces the path and restarts the timer.
    FDelayLoadFile = path;
    timerDelayLoad->start();
}

void TfrmTSRMain::timerDelayLoadTimer()
{
    // Stopping the timer first makes it fire once per drop.
    timerDelayLoad->stop();
    OpenCatalogFile(FDelayLoadFile);
}

void TfrmTSRMain::lblWelcomeRecentClick(QLabel *ALabel)
{
    // Lightroom labels are recognized by their object-name prefix. Removal applies only to the own
    // list, so Ctrl is ignored on Lightroom labels.
    const bool lightroom = ALabel->objectName().startsWith(QStringLiteral("lblWelcomeRecentLR"));
    // The key is read at the click, as it is held now.
    const bool ctrl = TPlatform::Keys().Modifiers().testFlag(Qt::ControlModifier);
    if (!ctrl || lightroom) {
        OpenCatalogFile(ALabel->text());
        return;
    }
    const int answer = TZEBDialog::ShowMessageConfirmYesNo(
        QStringLiteral("Remove the following from your recent list?\n\n") + ALabel->text());
    // The confirmation box is modal, so shutdown is checked again before the list changes.
    if (answer == mrYes && !ShuttingDown()) {
        App->RecentFilesDelete(ALabel->text());
        LoadRecentItemsUI();
    }
}

QLabel *TfrmTSRMain::RecentPopupLabel(const QMenu *AMenu) const
{
    // The label is the one stored on the menu just before it popped up, in
    // ConnectStatisticsHandlers. A missing or non-label object gives null.
    return qobject_cast<QLabel *>(AMenu->property(PopupComponent).value<QObject *>());
}

void TfrmTSRMain::RecentTSRContextMenuClick(QAction *AItem)
{
    const QLabel *label = RecentPopupLabel(pumRecentTSR);
    // If no label is found, the path is empty.
    const QString path = label ? label->text() : QString();
    // Actions are told apart by their integer "tag" property: 111 opens the catalog, 112 opens its
    // folder and 113 removes it from the list. Any other tag does nothing.
    switch (AItem->property("tag").toInt()) {
    case 111:
        OpenCatalogFile(path);
        break;
    case 112:
        TzebFiles::Open(FolderWithSeparator(path));
        break;
    case 113:
        // Half a second later, once the context menu has closed; closing the
        // window first cancels it.
        StartDeferred(500, [this, path] {
            App->RecentFilesDelete(path);
            LoadRecentItemsUI();
        });
        break;
    default:
        break;
    }
}

void TfrmTSRMain::RecentLRContextMenuClick(QAction *AItem)
{
    const QLabel *label = RecentPopupLabel(pumRecentLR);
    const QString path = label ? label->text() : QString();
    // The Lightroom menu handles only tags 111 and 112. Its list is read from Lightroom's
    // preferences, so it has no remove action.
    switch (AItem->property("tag").toInt()) {
    case 111:
        OpenCatalogFile(path);
        break;
    case 112:
        TzebFiles::Open(FolderWithSeparator(path));
        break;
    default:
        break;
    }
}

namespace {

// Turns a left click on a recent-list label into the window's click handler.
class TRecentLabelClicks : public QObject
{
public:
    // Parenting to the window ties the filter's lifetime to it. One instance serves all ten recent
    // labels.
    TRecentLabelClicks(TfrmTSRMain *AWindow)
        : QObject(AWindow)
        , FWindow(AWindow)
    {
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // The filter acts on a left-button release, not a press. The release must fall inside the
        // label's rect, so pressing on a label and dragging off it opens nothing.
        if (AEvent->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
            auto *label = qobject_cast<QLabel *>(AWatched);
            if (label && label->isEnabled() && label->rect().contains(static_cast<QMouseEvent *>(AEvent)->position().toPoint())) {
                TfrmTSRMain *window = FWindow;
                TTSRGuard::Run(window, QStringLiteral("lblWelcomeRecentClick"),
                               [window, label] { window->lblWelcomeRecentClick(label); });
                // Returning true consumes the release. Every other event goes on to the base
                // filter.
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    TfrmTSRMain *FWindow;
};

} // namespace

void TfrmTSRMain::ConnectStatisticsHandlers()
{
    // The helper wraps a handler so it runs inside TTSRGuard::Run under the given title. The title
    // and the work are moved into the returned lambda.
    const auto guarded = [this](const QString &ATitle, std::function<void()> AWork) {
        return [this, ATitle, AWork = std::move(AWork)] { TTSRGuard::Run(this, ATitle, AWork); };
    };

    // Welcome screen.
    connect(static_cast<TDropTarget *>(dropOpen), &TDropTarget::DragDrop, this,
            [this](const QStringList &AFiles, const QPoint &APoint) {
                TTSRGuard::Run(this, QStringLiteral("dropOpenDragDrop"),
                               [&] { dropOpenDragDrop(AFiles, APoint); });
            });
    connect(timerDelayLoad, &QTimer::timeout, this,
            guarded(QStringLiteral("timerDelayLoadTimer"), [this] { timerDelayLoadTimer(); }));
    auto *clicks = new TRecentLabelClicks(this);
    const auto popupOn = [this](QLabel *ALabel, QMenu *AMenu) {
        // A menu pops up only for a filled, enabled label, so empty rows and the placeholder get
        // none. The label is stored on the menu for RecentPopupLabel to read once an item is
        // picked.
        connect(ALabel, &QWidget::customContextMenuRequested, this, [ALabel, AMenu](const QPoint &APos) {
            if (ALabel->text().isEmpty() || !ALabel->isEnabled())
                return;
            AMenu->setProperty(PopupComponent, QVariant::fromValue<QObject *>(ALabel));
            AMenu->popup(ALabel->mapToGlobal(APos));
        });
    };
    // Both lists share the one click filter. Each list has its own context menu, and so its own
    // menu handler.
    for (QLabel *label : {lblWelcomeRecent1, lblWelcomeRecent2, lblWelcomeRecent3, lblWelcomeRecent4,
                          lblWelcomeRecent5}) {
        label->installEventFilter(clicks);
        popupOn(label, pumRecentTSR);
    }
    for (QLabel *label : {lblWelcomeRecentLR1, lblWelcomeRecentLR2, lblWelcomeRecentLR3, lblWelcomeRecentLR4,
                          lblWelcomeRecentLR5}) {
        label->installEventFilter(clicks);
        popupOn(label, pumRecentLR);
    }
    connect(pumRecentTSR, &QMenu::triggered, this, [this](QAction *AItem) {
        TTSRGuard::Run(this, QStringLiteral("RecentTSRContextMenuClick"), [&] { RecentTSRContextMenuClick(AItem); });
    });
    connect(pumRecentLR, &QMenu::triggered, this, [this](QAction *AItem) {
        TTSRGuard::Run(this, QStringLiteral("RecentLRContextMenuClick"), [&] { RecentLRContextMenuClick(AItem); });
    });

    // Statistics tabs: each pair of order and top-N combo boxes shares a handler.
    const auto onChange = [this](QComboBox *ACombo, const QString &ATitle, void (TfrmTSRMain::*AHandler)()) {
        connect(ACombo, &QComboBox::currentIndexChanged, this,
                [this, ATitle, AHandler](int) { TTSRGuard::Run(this, ATitle, [&] { (this->*AHandler)(); }); });
    };
    onChange(cboCameraUsageItems, QStringLiteral("cboCameraUsageItemsChange"), &TfrmTSRMain::cboCameraUsageItemsChange);
    onChange(cboLensUsageItems, QStringLiteral("cboLensUsageItemsChange"), &TfrmTSRMain::cboLensUsageItemsChange);
    onChange(cboFileUsageItems, QStringLiteral("cboFileUsageItemsChange"), &TfrmTSRMain::cboFileUsageItemsChange);
    // The order and top-N combos of a pair share one handler and one title, so changing either one
    // runs the same code.
    for (QComboBox *combo : {cboCameraDetailsISOUsageOrder, cboCameraDetailsISOUsageItems})
        onChange(combo, QStringLiteral("cboCameraDetailsISOUsageOrderChange"),
                 &TfrmTSRMain::cboCameraDetailsISOUsageOrderChange);
    for (QComboBox *combo : {cboLensDetailsApertureOrder, cboLensDetailsApertureItems})
        onChange(combo, QStringLiteral("cboLensDetailsApertureItemsChange"),
                 &TfrmTSRMain::cboLensDetailsApertureItemsChange);
    for (QComboBox *combo : {cboLensDetailsFocalLengthOrder, cboLensDetailsFocalLengthItems})
        onChange(combo, QStringLiteral("cboLensDetailsFocalLengthItemsChange"),
                 &TfrmTSRMain::cboLensDetailsFocalLengthItemsChange);
    onChange(cboVolumePage, QStringLiteral("cboVolumePageChange"), &TfrmTSRMain::cboVolumePageChange);
}

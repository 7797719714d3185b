#pragma once

// The main window: the welcome, catalog and gear-filter views with their
// slides, the statistics tabs and their charts, the menu, the themes and the
// caption, start-up and shut-down.
//
// The window is built in code, one source file per view and per tab page
// (TSR.MainForm.<Area>.cpp); the work behind each area lives beside it.

#include <QMainWindow>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QAction;
class QFrame;
class QProgressBar;

class TChart;
class TTMSFMXChart;
class TTSRChartManager;
class TTSRMainMenu;
class TTSRStyleBook;
class TTSRViewContainer;
class TFloatAnimation;
class TColorAnimation;
class TRotationAnimation;
class TRotatingImage;
class TTSRColorComboBox;
class TTSRBusyCover;
class TTSRFileDialog;
class TLrDatabase;
class TLrQueryParams;
class TDropTarget;
class TDropTarget;
class TzebUpdate;
enum class TTSRMenuCommandType;
enum class TTSRListSelectionKind;
enum class TTSRDatabaseOpenResult;
enum class TTSRThemeKind;

enum class TTSRDisplayMode { NoneView, WelcomeView, CatalogView, FilterView };

// Sets |ACombo|'s item index to |AValue|, or to the first item when the value
// is not an index of an item.
void SetComboboxValueFromSetting(QComboBox *ACombo, int AValue);

// The folder of |APath|, ending with the separator.
QString FolderWithSeparator(const QString &APath);
// |AFolder| with a separator at its end.
QString WithSeparator(const QString &AFolder);

class TfrmTSRMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmTSRMain(QWidget *AParent = nullptr);
    ~TfrmTSRMain() override;

    // ------------------------------------------------------------------
    // Components, in form order.

    QMenuBar *mbMainMenuWin = nullptr;  // spare in-window bar, hidden by the menu
    QMenuBar *mmMainMenuMac = nullptr;  // the window's menu bar, where the menu is built
    TTSRViewContainer *layContent = nullptr; // holds the three views

    // Welcome view.
    QWidget *layContentWelcome = nullptr;
    TFloatAnimation *fltAniWelcome = nullptr;
    TDropTarget *dropOpen = nullptr;
    QLabel *lblDragDropOpen = nullptr;
    TRotatingImage *imgLRicon = nullptr;
    TRotationAnimation *aniLRiconRotation = nullptr;
    QWidget *layWelcomeRecent = nullptr;
    QLabel *lblWelcomeTSRRecent = nullptr;
    QWidget *layTSRRecent1 = nullptr, *layTSRRecent2 = nullptr, *layTSRRecent3 = nullptr,
            *layTSRRecent4 = nullptr, *layTSRRecent5 = nullptr;
    QLabel *lblWelcomeRecent1 = nullptr, *lblWelcomeRecent2 = nullptr, *lblWelcomeRecent3 = nullptr,
           *lblWelcomeRecent4 = nullptr, *lblWelcomeRecent5 = nullptr;
    QPushButton *btnBrowseForCatalog = nullptr;
    QWidget *layWelcomeLRCatalogs = nullptr;
    QLabel *lblWelcomeLRRecent = nullptr;
    QLabel *lblWelcomeRecentLR1 = nullptr, *lblWelcomeRecentLR2 = nullptr, *lblWelcomeRecentLR3 = nullptr,
           *lblWelcomeRecentLR4 = nullptr, *lblWelcomeRecentLR5 = nullptr;
    QWidget *layWelcomeNotes = nullptr;
    QLabel *lblWelcomeNote = nullptr;
    QLabel *lblAppName = nullptr;
    TColorAnimation *clraniAppName = nullptr;

    // Dialogs, styles, timers.
    TTSRFileDialog *dlgOpen = nullptr;
    TTSRFileDialog *dlgSave = nullptr;
    const TTSRStyleBook *stylbkBlue = nullptr;
    const TTSRStyleBook *stylbkNone = nullptr;
    const TTSRStyleBook *stylbkDark = nullptr;
    const TTSRStyleBook *stylbkPuertoRico = nullptr;
    const TTSRStyleBook *stylbkGray = nullptr;
    QTimer *timerDelayLoad = nullptr;

    // Catalog view: filter bar and main tabs.
    QWidget *layContentCatalog = nullptr;
    TFloatAnimation *fltAniCatalog = nullptr;
    QWidget *layFilter = nullptr;
    QWidget *pnlFilter = nullptr;
    QLabel *lblFilterInstruction = nullptr;
    QComboBox *cboQueryTimeSpan = nullptr;
    QWidget *layTimeSpanYMD = nullptr;
    QLabel *lblFitlerLast = nullptr;
    QComboBox *cboFilterTimeSpanCount = nullptr;
    QComboBox *cboFilterTimeSpanType = nullptr;
    QWidget *layFilterDates = nullptr;
    QLabel *lblFilterBetween = nullptr;
    QDateEdit *calPickerStart = nullptr;
    QDateEdit *calPickerEnd = nullptr;
    QLabel *lblFiltered = nullptr;
    QPushButton *btnFilterGear = nullptr;
    QProgressBar *prgRefreshBusy = nullptr;
    // Over the statistics (or the view an open starts from) while a refresh
    // that has run for a moment is under way; made with the first refresh.
    TTSRBusyCover *covRefreshing = nullptr;
    QTabWidget *tbcMain = nullptr;
    QWidget *tiOverview = nullptr, *tiCameras = nullptr, *tiLenses = nullptr, *tiFiles = nullptr,
            *tiReport = nullptr;

    // Overview tab.
    QWidget *glpOverview = nullptr;
    TChart *chtCameraSummary = nullptr;
    TChart *chtLensSummary = nullptr;
    TChart *chtFileSummary = nullptr;
    QLabel *lblCameraSummaryTotal = nullptr, *lblCameraSummaryFavoriteISO = nullptr;
    QLabel *lblCameraSummaryPopular1 = nullptr, *lblCameraSummaryPopular2 = nullptr,
           *lblCameraSummaryPopular3 = nullptr;
    QLabel *lblOverviewCamerasNoResults = nullptr;
    QLabel *lblLensSummaryTotal = nullptr, *lblLensSummaryFavoriteAperture = nullptr,
           *lblLensSummaryFavoriteFocalLength = nullptr;
    QLabel *lblLensSummaryPopular1 = nullptr, *lblLensSummaryPopular2 = nullptr, *lblLensSummaryPopular3 = nullptr;
    QLabel *lblOverviewLensNoResults = nullptr;
    QLabel *lblFileSummaryTotalFormats = nullptr, *lblFileSummaryTotalFiles = nullptr;
    QLabel *lblFileSummaryPopular1 = nullptr, *lblFileSummaryPopular2 = nullptr, *lblFileSummaryPopular3 = nullptr;
    QLabel *lblOverviewFilesNoResults = nullptr;

    // Cameras tab.
    QTabWidget *tbcCameraDetails = nullptr;
    QWidget *tiCameraDetailsCamera = nullptr, *tiCameraDetailsISO = nullptr;
    QLabel *lblCameraDetailsTotal = nullptr, *lblCameraDetailsFavoriteISO = nullptr,
           *lblCameraDetailsPopular1 = nullptr;
    TChart *chtCameraUsage = nullptr;
    QComboBox *cboCameraUsageItems = nullptr;
    QWidget *layCameraDetailsChart = nullptr;
    QLabel *lblCameraSummaryNoResults = nullptr;
    TTMSFMXChart *chtISOUsage = nullptr;
    QComboBox *cboCameraDetailsISOUsageOrder = nullptr;
    QComboBox *cboCameraDetailsISOUsageItems = nullptr;
    QWidget *layCameraDetailsISOChart = nullptr;
    QLabel *lblCameraDetailsISONoResults = nullptr;

    // Lenses tab.
    QTabWidget *tbcLensDetails = nullptr;
    QWidget *tiLensDetailsLens = nullptr, *tiLensDetailsAperture = nullptr, *tiLensDetailsFocalLength = nullptr;
    QLabel *lblLensDetailsTotal = nullptr, *lblLensDetailsFavoriteAperture = nullptr,
           *lblLensDetailsFavoriteFocalLength = nullptr, *lblLensDetailsPopular1 = nullptr;
    TChart *chtLensUsage = nullptr;
    QComboBox *cboLensUsageItems = nullptr;
    QWidget *layLensUsageChart = nullptr;
    QLabel *lblLensSummaryNoLensResults = nullptr;
    TTMSFMXChart *chtApertureUsage = nullptr;
    QComboBox *cboLensDetailsApertureOrder = nullptr;
    QComboBox *cboLensDetailsApertureItems = nullptr;
    QWidget *layLensDetailsAperture = nullptr;
    QLabel *lblLensSummaryNoApertureResults = nullptr;
    TTMSFMXChart *chtFocalLengthUsage = nullptr;
    QComboBox *cboLensDetailsFocalLengthOrder = nullptr;
    QComboBox *cboLensDetailsFocalLengthItems = nullptr;
    QWidget *layLensDetailsFocalLength = nullptr;
    QLabel *lblLensSummaryNoFocalLengthResults = nullptr;

    // Files tab.
    QTabWidget *tbcFileDetails = nullptr;
    QWidget *tiFileDetailFormat = nullptr, *tiFileDetailVolume = nullptr, *tiCatalogDetails = nullptr;
    QLabel *lblFileDetailsTotalFormats = nullptr, *lblFileDetailsTotalFiles = nullptr,
           *lblFileDetailsPopular1 = nullptr;
    TChart *chtFileFormatUsage = nullptr;
    QComboBox *cboFileUsageItems = nullptr;
    QWidget *layFileUsageChart = nullptr;
    QLabel *lblFileSummaryNoFileResults = nullptr;
    TTMSFMXChart *chtPhotoVolumes = nullptr;
    QComboBox *cboVolumePage = nullptr;
    QLabel *lblFileSummaryNoPhotoVolumeResults = nullptr;
    // Catalog details page.
    QLabel *lblRating0 = nullptr, *lblRating1 = nullptr, *lblRating2 = nullptr, *lblRating3 = nullptr,
           *lblRating4 = nullptr, *lblRating5 = nullptr;
    QWidget *rating0 = nullptr, *rating1 = nullptr, *rating2 = nullptr, *rating3 = nullptr, *rating4 = nullptr,
            *rating5 = nullptr;
    QLabel *lblCatSpecValue1 = nullptr, *lblCatSpecValue2 = nullptr, *lblCatSpecValue3 = nullptr,
           *lblCatSpecValue4 = nullptr;
    TChart *chtCatalogSpace = nullptr;
    QLabel *lblCatalogSpace = nullptr;

    // Detail reports tab: text report.
    QTabWidget *tbcReports = nullptr;
    QWidget *tiReportText = nullptr, *tiReportHTML = nullptr;
    QCheckBox *chkReportIncludeCameraList = nullptr, *chkReportIncludeISOList = nullptr,
              *chkReportIncludeLensList = nullptr, *chkReportIncludeApertureList = nullptr,
              *chkReportIncludeFocalList = nullptr, *chkReportIncludeFormatList = nullptr;
    QComboBox *cboTextReportSortOrder = nullptr, *cboTextReportSortDirection = nullptr;
    QCheckBox *chkReportIncludeListNumbers = nullptr, *chkReportIncludePercent = nullptr;
    QPushButton *btnTextReportSave = nullptr;
    QPlainTextEdit *memoLog = nullptr;

    // Detail reports tab: HTML report.
    QCheckBox *chkHTMLReportIncludeCameraList = nullptr, *chkHTMLReportIncludeLensList = nullptr,
              *chkHTMLReportIncludeISOList = nullptr, *chkHTMLReportIncludeFocalList = nullptr,
              *chkHTMLReportIncludeFormatList = nullptr, *chkHTMLReportIncludeApertureList = nullptr;
    QComboBox *cboHTMLReportSortOrder = nullptr, *cboHTMLReportSortDirection = nullptr;
    QCheckBox *chkHTMLListNumbering = nullptr, *chkHTMLReportIncludePercent = nullptr;
    QLabel *lblHTMLChartInst = nullptr;
    QCheckBox *chkHTMLChartInclude = nullptr, *chkHTMLChartLink = nullptr, *chkHTMLChartLimitSize = nullptr;
    QWidget *layHTMLChartSizeFormat = nullptr; // the width limit and the image format, enabled together
    QSpinBox *spinChartSize = nullptr;
    QComboBox *cboChartFormat = nullptr;
    TTSRColorComboBox *ccbHTMLPageColor = nullptr, *ccbHTMLPageTextColor = nullptr,
                      *ccbHTMLPageHeaderColor = nullptr, *ccbHTMLChartBkgColor = nullptr;
    QLineEdit *txtHTMLOutputFilename = nullptr;
    QPushButton *btnHTMLOutputFileBrowse = nullptr;
    QPushButton *btnHTMLReportReset = nullptr;
    QCheckBox *chkHTMLOpenDefaultBrowser = nullptr;
    QPushButton *btnHTMLReport = nullptr;
    QWidget *layHTMLReportContent = nullptr; // every control of the page
    QWidget *layHTMLExporting = nullptr; // covers the page while the report is written
    QFrame *recHtmlExporting = nullptr;
    QLabel *lblHtmlExporting = nullptr;
    QProgressBar *pbHTMLExporting = nullptr;
    TFloatAnimation *fltAniHTMLExportFadeOut = nullptr; // opacity 1 to 0
    TFloatAnimation *fltaniHTMLExporting = nullptr;     // width down to 125

    // Gear-filter view.
    QWidget *layContentFilter = nullptr;
    TFloatAnimation *fltAniFilter = nullptr;
    QLabel *lblFilteringInstruction = nullptr;
    QPushButton *btnCancelFiltering = nullptr, *btnApplyFiltering = nullptr;
    QListWidget *lstCameras = nullptr, *lstLenses = nullptr;
    QLineEdit *srchbxCameras = nullptr, *srchbxLenses = nullptr;
    QPushButton *btnCamerasSelectAll = nullptr, *btnCamerasSelectNone = nullptr, *btnLensesSelectAll = nullptr,
                *btnLensesSelectNone = nullptr;
    QSplitter *spitCamerasLenses = nullptr;

    // Context menus.
    QMenu *pumRecentTSR = nullptr, *pumRecentLR = nullptr, *pumChart = nullptr;
    QAction *miRecentTSROpen = nullptr, *miRecentTSROpenFolder = nullptr, *miRecentTSRn1 = nullptr,
            *miRecentTSRRemove = nullptr;
    QAction *miRecentLROpen = nullptr, *miRecentLROpenFolder = nullptr;
    QAction *miChartSave = nullptr, *miChartSep1 = nullptr, *miChartExportCSV = nullptr;

    // ------------------------------------------------------------------
    // Lifecycle (TSR.MainForm.cpp).

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();
    void FormClose();
    bool FormCloseQuery();
    void FormDestroy();
    void SetupUI();
    void DoStartupActions();
    void CreateMainMenu();
    void ResetActiveTabs();
    // Saves what the program keeps and stops all work of the window, once.
    // The application object, the database and the chart manager stay alive
    // until the window is freed: a handler that showed a box when a quit
    // closed the window still holds them when the box returns.
    void ShutDownMain();
    void StoreUISettings();
    // True once the window has closed. A handler that ran a nested loop (a
    // message box, a file dialog) asks this before it goes on: after a close
    // nothing is saved, opened or shown any more.
    bool ShuttingDown() const { return FShutDown; }

    // Runs |AWork| once after |AMilliseconds| on the main thread, unless the
    // window shuts down first: every delayed piece of work goes through here.
    void StartDeferred(int AMilliseconds, std::function<void()> AWork);
    // Stops every timer and animation of the window that could still run.
    void CancelDeferredWork();

    // Views, themes and caption (TSR.MainForm.Views.cpp).
    void SetDisplayMode(TTSRDisplayMode AMode);
    void fltAniWelcomeFinish();
    void fltAniCatalogFinish();
    void fltAniFilterFinish();
    void AnimateAppName();
    void lblAppNameClick();
    void UpdateThemeKind();
    void ApplyStyleBook(const TTSRStyleBook &AStyleBook, QRgb ATextColor, QRgb ATitleColor);
    void UpdateCaption();
    void StartIconRotation();
    void StopIconRotation();

    // Command dispatch (TSR.MainForm.Commands.cpp).
    void MainMenuCommand(QObject *ASender, TTSRMenuCommandType ACommand, const QString &AData);
    // The one click handler of the plain buttons, told apart by their tag.
    void UIButtonClick(QObject *ASender);
    void ConnectButtons();

    // Opening catalogs and the welcome screen (TSR.MainForm.Opening.cpp).
    void OpenCatalogFile(const QString &APath);
    void FinishOpenCatalogFile(const QString &APath, TTSRDatabaseOpenResult AResult);
    void BrowseOpenCatalog();
    void CloseCatalog();
    // The welcome view with the recent lists read anew, as after a close.
    void ShowWelcomeView();
    // Sets the statistics back to what they show without a catalog, so that
    // nothing of a catalog that is no longer open can be exported.
    void EmptyCatalogView();
    void LoadRecentItemsUI();
    void SetRecentLabel(QLabel *ALabel, const QString &AText, bool AOwnList);
    void SetRecentLayoutHeight(QWidget *ALayout, int ACount);
    void dropOpenDragDrop(const QStringList &AFiles, const QPoint &APoint);
    void timerDelayLoadTimer();
    void lblWelcomeRecentClick(QLabel *ALabel);
    // The item's menu remembers the label it was opened on (RecentPopupLabel).
    void RecentTSRContextMenuClick(QAction *AItem);
    void RecentLRContextMenuClick(QAction *AItem);
    QLabel *RecentPopupLabel(const QMenu *AMenu) const;

    // Refresh and the summary tabs (TSR.MainForm.Refresh.cpp).
    // Starts the statements of a refresh on worker threads and returns; the
    // views are filled when their rows are in. Asked for while one runs, it
    // is done once that one has ended, under the values the fields hold then.
    void RefreshCatalogData();
    void FillSummaryTabs();
    void SetTopItem(QLabel *ALabel, int ARank, bool ANumbered, QRgb AColor, const QString &AName, int ACount,
                    int AItemCount, TChart *ASeries);
    // Draws a top-three label in its rank colour as the current theme reads it.
    void ShowRankColor(QLabel *ALabel);
    // Again for every top-three label that shows its rank colour, after a theme change.
    void UpdateRankColors();
    void cboCameraUsageItemsChange();
    void cboLensUsageItemsChange();
    void cboFileUsageItemsChange();

    // Bar charts and photo volumes (TSR.MainForm.BarCharts.cpp).
    void FillISOChart(int ATopCount, int AOrderIndex);
    void FillApertureChart(int ATopCount, int AOrderIndex);
    void FillFocalLengthChart(int ATopCount, int AOrderIndex);
    void cboCameraDetailsISOUsageOrderChange();
    void cboLensDetailsApertureItemsChange();
    void cboLensDetailsFocalLengthItemsChange();
    void SetupPhotoVolumeChart();
    void ShowPhotoVolumePage(TTMSFMXChart *ASeries, int APage);
    void cboVolumePageChange();

    // Catalog details page (TSR.MainForm.CatalogDetails.cpp).
    void FillCatalogDetails();
    void FillRatings();
    QString RatingCountText(int ACount, bool AWithPercentage) const;

    // Time and gear filter (TSR.MainForm.Filter.cpp).
    void cboQueryTimeSpanChange();
    void FilterTimeQueryChange();
    void StartDateChange();
    void EndDateChange();
    void UpdateQueryParams();
    // The count and the unit of a "Last N" span of the figures on show, as
    // the reports name it; the fields may hold a value not fetched yet.
    void ShownSpanTexts(QString &ACount, QString &AUnit) const;
    void FillGearFilterLists();
    void CheckAllListItems(QListWidget *AList, TTSRListSelectionKind AKind);
    void ApplyGearFilter();
    void OnSearchBoxKeyUp(QLineEdit *ASearchBox, int AKey);
    void UpdateFilterSummary();
    void ConnectFilterHandlers();
    // "2 Cameras", "All Lenses": one part of the gear summary.
    static QString FilterCountText(bool AFiltering, int ACount, const QString &AWord, const QString &ASuffix,
                                   int AMasterCount);

    // Chart export (TSR.MainForm.ChartExport.cpp).
    void SetupChartPopups();
    void miChartSaveClick();
    void miChartExportCSVClick();
    void DoExportChartCSV(QWidget *AChart);
    void SaveChartImage(QWidget *AChart);
    bool WriteTeeChartCSV(TChart *AChart, const QString &AFileName, QString *AError = nullptr);
    bool WriteTMSChartCSV(TTMSFMXChart *AChart, const QString &AFileName, QString *AError = nullptr);
    // The chart the chart popup menu was opened on.
    QPointer<QWidget> FChartPopupComponent;

    // Text report (TSR.MainForm.TextReport.cpp).
    void BuildTextReport();
    // Puts |ALines| into the memo: a long report's first lines at once, the
    // rest a part per turn of the event loop.
    void ShowReportLines(const QStringList &ALines);
    void AppendReportPart();
    // Appends what is still to come at once (before the memo is read).
    void FinishReportLines();
    QStringList FReportPending;
    qsizetype FReportPendingAt = 0;
    QTimer *FReportTimer = nullptr;
    void ReportFilterOptionChange();
    void ConnectReportHandlers();
    void DoSaveReport();

    // HTML report options (TSR.MainForm.HTMLReport.cpp).
    void LoadHTMLReportOptions();
    void chkHTMLChartIncludeChange();
    void btnHTMLOutputFileBrowseClick();

    // HTML report writer (TSR.MainForm.HTMLReportWriter.cpp). True when the
    // page was written whole, images included.
    bool btnHTMLReportClick();
    void fltAniHTMLExportFadeOutFinish();
    // Keeps the overlay's width and height, centred over the page.
    void CenterHTMLExportOverlay();

    // Work that lets events through while it runs (the HTML report) holds
    // the window busy: opening, closing, refreshing and filtering the catalog
    // are refused until it ends, and a close of the window waits for it.
    // The controls disabled meanwhile pass the keyboard focus on; it comes
    // back to the control that had it (the button that started the work)
    // once the work ends.
    class TBusyScope
    {
    public:
        explicit TBusyScope(TfrmTSRMain *AWindow);
        ~TBusyScope();
        TBusyScope(const TBusyScope &) = delete;
        TBusyScope &operator=(const TBusyScope &) = delete;

    private:
        TfrmTSRMain *FWindow;
        QPointer<QWidget> FFocus;
    };
    // Also true while a refresh runs: commands that open, close or filter wait for it.
    bool Busy() const { return FBusyCount > 0 || FRefreshing; }
    // The commands that read the lists (text report, HTML report, chart CSV
    // and image, in the menus and on the buttons) are enabled exactly while
    // the window is not busy, so that none writes the lists of a filter that
    // is being replaced. Follows every change of Busy().
    void UpdateListCommands();
    // True, with a log entry, when the window is busy and |AOperation| must not run.
    bool RefuseWhileBusy(const QString &AOperation);

    // Screenshot.
    // Returns at once; half a second later the desktop is captured and offered
    // for saving.
    void DoAppScreenshot();
    // The capture, the save dialog and the file, at once.
    void SaveAppScreenshot();

    // Update check (TSR.MainForm.UpdateCheck.cpp): at the first activation
    // when the period is due, and whenever the user asks (AForced).
    void StartUpdateCheck(bool AForced);
    void UpdateCheckFinished(QObject *ASender, bool ASuccess, const QString &AStatus, const QString &AForceMessage,
                             int AVersionMajor, int AVersionMinor, int AVersionBuild, int AForceMajor,
                             int AForceMinor, int AForceBuild);

    // ------------------------------------------------------------------
    // Fields.

    TLrDatabase *FLrDatabase = nullptr;
    TTSRMainMenu *FMainMenu = nullptr;
    bool FActivated = false;
    bool FStarting = true;
    QString FDelayLoadFile;
    TTSRDisplayMode FDisplayMode = TTSRDisplayMode::NoneView;
    bool FDeferQueryChange = false;
    int FPhotoVolumeMaxPage = 0;
    TTSRChartManager *FChartMan = nullptr;
    // Owned by the window; created at the first check, freed at shut-down.
    TzebUpdate *FUpdateCheck = nullptr;

    // Shows the window and runs the application's event loop until the
    // window's close is accepted; returns the loop's result. The loop ends
    // with that close whatever input is still queued behind it: a menu or
    // another window shown afterwards does not keep the program alive.
    int RunUntilClosed();

    // The process's arguments, program first; tests put their own in place.
    QStringList CommandLine() const;
    void SetCommandLine(const QStringList &AArguments);

    TTSRChartManager *ChartManager() const { return FChartMan; }
    TTSRMainMenu *MainMenu() const { return FMainMenu; }
    TLrDatabase *LrDatabase() const { return FLrDatabase; }
    TTSRDisplayMode DisplayMode() const { return FDisplayMode; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool event(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // Builders of the form, one per view and tab page.
    void CreateForm();
    void CreateWelcomeView();
    void CreateCatalogView();
    void CreateOverviewTab();
    void CreateCamerasTab();
    void CreateLensesTab();
    void CreateFilesTab();
    void CreateCatalogDetailsPage();
    void CreateTextReportPage();
    void CreateHTMLReportPage();
    void CreateFilterView();
    void CreateContextMenus();
    // Connects the handlers of the welcome screen and the statistics tabs.
    void ConnectStatisticsHandlers();

    bool FShown = false;
    bool FCommandLineSet = false;
    QStringList FCommandLine;
    bool FShutDown = false;
    // Set while RunUntilClosed runs the application's event loop.
    bool FEndsEventLoop = false;
    // The texts and styles of the statistics tabs' named labels before any catalog.
    struct TNoCatalogLabel {
        QPointer<QLabel> Label;
        QString Text;
        QString StyleSheet;
    };
    std::vector<TNoCatalogLabel> FNoCatalogTexts;
    bool FRefreshing = false;
    // A value of the time filter was committed while a refresh ran: that
    // refresh is followed by one more instead of handing over.
    bool FRefreshPending = false;
    // The time filter the running refresh reads. The catalog's parameters
    // stay those of the figures on show, which the reports and the charts
    // name, until that refresh's rows are taken.
    std::unique_ptr<TLrQueryParams> FRefreshParams;
    void SetRefreshing(bool AValue);
    // A catalog command given while a refresh runs: the refresh stops at once
    // and its rows are never shown; logged under AOperation.
    void DropRefresh(const QString &AOperation);
    // Starts the statements under the fields' values; the window is already
    // refreshing.
    void StartRefresh();
    void FinishRefresh();
    std::vector<QPointer<QTimer>> FDeferred;
    int FBusyCount = 0;
    bool FCloseWhenIdle = false;
    // Closes the window now that nothing holds it open any more, when a close
    // was asked for meanwhile.
    void CloseIfAsked();
    // While an open runs its first step on this thread (it may wait up to 3 s
    // for another program's lock), a close request is kept for its end.
    bool FOpenBlocking = false;
};

// The one main window of the process, or nullptr.
extern TfrmTSRMain *frmTSRMain;

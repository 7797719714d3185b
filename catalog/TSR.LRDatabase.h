#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

#include "LiteAccess.h"
#include "TSR.Types.h"
#include "ZEB.ProtectedFiles.h"

class TLrStatementPool;

// The catalog database object: opens one Lightroom catalog strictly read-only,
// reads its facts and master camera and lens lists, and holds the statistics
// lists. Called from its own thread only; the statements of a refresh run at
// once on worker threads, each on a read-only connection of its own.
class TLrDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TLrDatabase(QObject *AOwner = nullptr);
    ~TLrDatabase() override;
    TLrDatabase(const TLrDatabase &) = delete;
    TLrDatabase &operator=(const TLrDatabase &) = delete;

    // Closes what is open, checks the file and connects. Never raises; the
    // message of a refusal is kept in LastError().
    TTSRDatabaseOpenResult OpenCatalog(const QString &AFileName);
    // The same without waiting for the statements of the master lists: the
    // checks and the connection happen now, the statements run on worker
    // threads, and ADone gets the outcome on this object's thread, unless a
    // close or a newer open came first. A refusal of the checks reaches
    // ADone before this returns. The rows of the open also serve the first
    // refresh while nothing narrows it.
    void StartOpenCatalog(const QString &AFileName, std::function<void(TTSRDatabaseOpenResult)> ADone);
    // True from StartOpenCatalog until its outcome is known.
    bool OpenRunning() const;
    // Leaves every file of the catalog untouched. Always True.
    bool CloseCatalog();
    // The same at the program's exit: the catalog stays protected until the
    // program ends, through the writes of its own files that follow.
    bool CloseCatalogForExit();
    // Empties the result lists, and the master lists unless ARetainMasterLists.
    void ClearLists(bool ARetainMasterLists);
    void GetMasterGearLists();

    // Loads the eight statistics lists under QueryParams() and the Selected
    // flags of the master lists. Errors of the statements reach the caller.
    // Runs the statements at once and waits for them.
    void GetPrimaryLists();
    // The same without waiting: starts the statements on worker threads and
    // returns. ADone runs later on this object's thread once every statement
    // has finished, unless a newer start, a cancel or a close came first; it
    // calls TakePrimaryLists to build the lists. Values of QueryParams() and
    // the master lists are taken at the start.
    void StartPrimaryLists(std::function<void()> ADone);
    // Statements run, or a start waits for a stale batch to wind down.
    bool PrimaryListsRunning() const;
    // Stops the running statements and drops their rows; ADone never runs.
    void CancelPrimaryLists();
    // In ADone: a statement of the batch failed, so TakePrimaryLists will
    // raise its error.
    bool PrimaryListsFailed() const;
    // Builds the eight lists from the rows of the finished statements; the
    // error of the first failed statement, in list order, reaches the caller
    // (a wait for another program's write lock that ran out as WritingError).
    void TakePrimaryLists();
    // What a statement that another program's write lock kept from reading tells the user.
    static const QString &WritingError();
    // The label of the period of the photos that have no date.
    static const QString &NoDatePeriod();
    // The files Lightroom and SQLite keep beside a catalog, as suffixes of its
    // name: SQLite's "-wal", "-shm" and "-journal", Lightroom's lock file ".lock".
    static const QStringList &SideFileSuffixes();
    // Why a write that would reach the open catalog or a file beside it was refused.
    static QString ProtectedCatalogText(const TzebProtectedFiles::TRefusal &ARefusal);
    // Read-only connections kept open beside the main one (for tests).
    int WorkerConnectionCount() const;
    // False: the statements of a refresh run one after another on the calling
    // thread (to compare both ways' lists). Default true.
    void SetRunAtOnce(bool AValue);
    // How long a statement waits for another program's lock before it fails
    // (TLiteConnection::BusyTimeoutMs unless set). A close or a cancel ends
    // the wait at once.
    void SetBusyTimeout(int AMilliseconds);
    // Photos with that star rating under the current filters; 0 when none.
    int GetRatingCount(int AStarRating) const;

    void SortCameraList(bool AByName, bool AAscending);
    void SortISOList(bool AByName, bool AAscending);
    void SortApertureList(bool AByName, bool AAscending);
    void SortLensList(bool AByName, bool AAscending);
    void SortFocalLengthList(bool AByName, bool AAscending);
    void SortFileFormatList(bool AByName, bool AAscending);

    int CameraFilteringCount() const;
    int LensFilteringCount() const;
    bool HasCameraFiltering() const;
    bool HasLensFiltering() const;
    bool HasAnyFiltering() const;

    const QString &CatalogFileName() const { return FCatalogFileName; }
    bool CatalogLoaded() const { return FCatalogLoaded; }
    const QString &CatalogLastBackup() const { return FCatalogLastBackup; }
    const QString &CatalogLastOptimize() const { return FCatalogLastOptimize; }
    const QDateTime &CatalogLastBackupDate() const { return FCatalogLastBackupDate; }
    const QDateTime &CatalogLastOptimizeDate() const { return FCatalogLastOptimizeDate; }
    qint64 FileSize() const { return FFileSize; }
    const QString &LastError() const { return FLastError; }
    void SetLastError(const QString &AValue) { FLastError = AValue; }
    TLrQueryParams &QueryParams() { return *FQueryParams; }
    const TLrQueryParams &QueryParams() const { return *FQueryParams; }
    void SetQueryParams(const TLrQueryParams &AValue) { *FQueryParams = AValue; }

    // The URI parameters that open AFileName without writing anything beside
    // it; see the definition for the cases.
    static QString ReadOnlyUriParameters(const QString &AFileName);

    // Turns SQLite's "YYYY-MM-DD HH:MM:SS" into a date-time; ADefault when
    // the text has no blank or no valid date. Exposed for tests.
    static QDateTime SQLDateTimeToDateTime(const QString &S, const QDateTime &ADefault);

    // Master lists: every camera and lens of the catalog; their Selected
    // flags are the camera/lens filter that the main window sets.
    TLrListItemList MasterCameraList;
    TLrListItemList MasterLensList;
    TLrListItemList CameraList;
    TLrListItem *CameraMostPopular = nullptr;
    TLrListItemList ISOList;
    TLrListItem *ISOMostPopular = nullptr;
    TLrListItemList LensList;
    TLrListItem *LensMostPopular = nullptr;
    TLrListItemList ApertureList;
    TLrListItem *ApertureMostPopular = nullptr;
    TLrListItemList FocalLengthList;
    TLrListItem *FocalLengthMostPopular = nullptr;
    TLrListItemList FileFormatList;
    TLrListItem *FileFormatMostPopular = nullptr;
    int FileFormatTotal = 0;
    TLrListItemList VolumeList;
    TLrListItemList RatingList;

private:
    using TCompare = std::function<int(const TLrListItem &, const TLrListItem &)>;

    void ResetCatalogState();
    void ReadCatalogInfo();
    static QString NextDatePart(QString &S);

    TTSRDatabaseOpenResult BeginOpen(const QString &AFileName);
    void StartOpenStatements(std::function<void(quint64)> ADone);
    TTSRDatabaseOpenResult FinishOpen();
    // Keeps why an open failed in LastError() and closes what it opened.
    TTSRDatabaseOpenResult OpenFailed(const std::exception_ptr &AError, const QString &APath);
    void StartStatements(std::function<void(quint64)> ADone);
    // What the last worker of a batch runs: posts the batch's end to this
    // object's thread, where AWork runs unless a newer start, a cancel or a
    // close came first.
    std::function<void(quint64)> HandOver(std::function<void()> AWork);
    // The batch of AGeneration has finished (on this object's thread).
    Q_INVOKABLE void BatchFinished(qulonglong AGeneration);
    // The master lists from the rows of the camera and lens slots.
    void TakeMasterGearLists();
    void FillMasterList(TLrListItemList &AList, TLiteQuery &AQuery);
    void FillCameraList(TLiteQuery &AQuery);
    // Name, count and ID rows of a camera or lens statement.
    static void FillGearList(TLrListItemList &AList, TLrListItem *&AMostPopular, TLiteQuery &AQuery);
    void FillISOList(TLiteQuery &AQuery);
    void FillLensList(TLiteQuery &AQuery);
    void FillApertureList(TLiteQuery &AQuery);
    void FillFocalLengthList(TLiteQuery &AQuery);
    void FillFileFormatList(TLiteQuery &AQuery);
    void FillVolumeList(TLiteQuery &AQuery);
    void FillRatingList(TLiteQuery &AQuery);

    void SortCameraListDisplayName(bool AAscending);
    void SortCameraListCount(bool AAscending);
    void SortISOListISORating(bool AAscending);
    void SortISOListCount(bool AAscending);
    void SortLensListDisplayName(bool AAscending);
    void SortLensListCount(bool AAscending);
    void SortApertureListDisplayName(bool AAscending);
    void SortApertureListCount(bool AAscending);
    void SortFocalLengthListDisplayName(bool AAscending);
    void SortFocalLengthListCount(bool AAscending);
    void SortFileFormatListFormat(bool AAscending);
    void SortFileFormatListCount(bool AAscending);
    static void SortList(TLrListItemList &AList, bool AAscending, const TCompare &ACompare);

    QString FCatalogFileName;
    bool FCatalogLoaded = false;
    std::unique_ptr<TLiteConnection> FLiteConnection;
    std::unique_ptr<TLiteQuery> FLiteQuery;
    QString FLastError;
    qint64 FFileSize = 0;
    QString FCatalogLastBackup;
    QString FCatalogLastOptimize;
    QDateTime FCatalogLastBackupDate;
    QDateTime FCatalogLastOptimizeDate;
    std::unique_ptr<TLrQueryParams> FQueryParams;
    std::unique_ptr<TLrStatementPool> FPool;
    // Counts starts, cancels and closes: a hand-over of an older start is dropped.
    quint64 FGeneration = 0;
    // Every slot still holds the rows of the open, which are the first
    // refresh's rows as long as nothing narrows it.
    bool FOpenRowsFresh = false;
    bool FOpening = false;
    // The real path of the catalog being opened, for the open's error text.
    QString FOpenPath;
    // A start that waits for the stale batch before it to wind down.
    std::function<void()> FPendingStart;
    // What the newest batch hands over to; an older batch never does.
    std::function<void()> FHandOverWork;
    // The catalog registered with the application library's protected
    // files from the start of an open until the close (or, at exit, until
    // the program ends): no write of the program may replace it or the
    // files beside it.
    TzebProtectedFile FProtectedCatalog;
};

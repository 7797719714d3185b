#include "TSR.LRDatabase.h"

#include "TSR.ExifUtils.h"
#include "TSR.LRUtils.h"
#include "TSR.Queries.h"
#include "TSR.StatementPool.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.ProtectedFiles.h"

#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kNone = QStringLiteral("None");
const QString kUnknownOpenError = QStringLiteral("Unknown error while opening the Lightroom Catalog file!");

// A stored number truncated toward zero; values beyond the 32-bit range (a
// damaged catalog) are held at its ends rather than overflowing.
int TruncToInt(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    const double t = std::trunc(AValue);
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

QString ErrorText(const std::exception &AError)
{
    if (const auto *lite = dynamic_cast<const ELiteError *>(&AError))
        return lite->Message();
    return QString::fromUtf8(AError.what());
}

// Another program's lock kept a statement from reading.
bool IsLockError(int ACode)
{
    const int primary = ACode & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Why SQLite refused to read the catalog at |APath|, in the user's words where
// SQLite's own words mislead; SQLite's message otherwise.
QString OpenErrorText(const std::exception &AError, const QString &APath)
{
    const auto *lite = dynamic_cast<const ELiteError *>(&AError);
    if (lite == nullptr)
        return ErrorText(AError);
    const int primary = lite->Code() & 0xFF;
    if (IsLockError(lite->Code()))
        return QStringLiteral("The catalog is in use by another program. Close that program and try again.");
    if (lite->Code() == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral("The catalog has an unfinished write that Lightroom must finish. Open the catalog in "
                              "Lightroom once, close Lightroom and try again.");
    // Reading a write-ahead log needs its shared-memory file beside it, which
    // SQLite must be able to create.
    const QFileInfo folder(QFileInfo(APath).absolutePath());
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) &&
        QFileInfo::exists(APath + QStringLiteral("-wal")) && !folder.isWritable())
        return QStringLiteral("The catalog has a write-ahead log beside it, so its folder must be writable to read "
                              "it. Make the folder writable, or copy the catalog with its \"-wal\" file to a writable "
                              "folder, and try again.");
    return lite->Message();
}

// The program's date-and-time text; on the stroke of midnight the date alone.
QString DateTimeDisplayText(const QDateTime &AValue)
{
    if (AValue.time() == QTime(0, 0))
        return QLocale().toString(AValue.date(), QLocale::ShortFormat);
    return DateTimeToLocaleText(AValue);
}

// Text orders over UTF-16 code units. The case-folded one takes a-z as A-Z
// and changes nothing else (so "_" sorts after every ASCII letter).
int CompareTextCaseFolded(const QString &ALeft, const QString &ARight)
{
    const qsizetype n = std::min(ALeft.size(), ARight.size());
    const char16_t *l = reinterpret_cast<const char16_t *>(ALeft.utf16());
    const char16_t *r = reinterpret_cast<const char16_t *>(ARight.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = l[i];
        char16_t b = r[i];
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - 32);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return ALeft.size() < ARight.size() ? -1 : (ALeft.size() > ARight.size() ? 1 : 0);
}

int CompareTextOrdinal(const QString &ALeft, const QString &ARight)
{
    const qsizetype n = std::min(ALeft.size(), ARight.size());
    const char16_t *l = reinterpret_cast<const char16_t *>(ALeft.utf16());
    const char16_t *r = reinterpret_cast<const char16_t *>(ARight.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        if (l[i] != r[i])
            return l[i] < r[i] ? -1 : 1;
    }
    return ALeft.size() < ARight.size() ? -1 : (ALeft.size() > ARight.size() ? 1 : 0);
}

template <typename T>
int CompareValues(T ALeft, T ARight)
{
    return ALeft < ARight ? -1 : (ARight < ALeft ? 1 : 0);
}

int CompareCountThenCaseFolded(const TLrListItem &ALeft, const TLrListItem &ARight)
{
    if (ALeft.DBCount() == ARight.DBCount())
        return CompareTextCaseFolded(ALeft.DisplayName(), ARight.DisplayName());
    return CompareValues(ALeft.DBCount(), ARight.DBCount());
}

// The first item in list order with the largest count above 0.
TLrListItem *MostPopularOf(const TLrListItemList &AList)
{
    TLrListItem *best = nullptr;
    int max = 0;
    for (const auto &item : AList) {
        if (item->DBCount() > max) {
            max = item->DBCount();
            best = item.get();
        }
    }
    return best;
}

int SelectedCount(const TLrListItemList &AList)
{
    return static_cast<int>(std::count_if(AList.begin(), AList.end(), [](const auto &i) { return i->Selected(); }));
}

// The slots of the statement pool, in the order the lists are built.
enum TStatementSlot : int {
    slotCamera,
    slotISO,
    slotLens,
    slotAperture,
    slotFocalLength,
    slotFileFormat,
    slotVolume,
    slotRating,
    slotCount
};

TLrListItemList CopyList(const TLrListItemList &AList)
{
    TLrListItemList copy;
    copy.reserve(AList.size());
    for (const auto &item : AList)
        copy.push_back(std::make_unique<TLrListItem>(*item));
    return copy;
}

// A statement's error; SQLite's "database is locked" in the user's words,
// with SQLite's code kept.
void RethrowIfFailed(const std::exception_ptr &AError)
{
    if (!AError)
        return;
    try {
        std::rethrow_exception(AError);
    } catch (const ELiteError &e) {
        if (IsLockError(e.Code()))
            throw ELiteError(TLrDatabase::WritingError(), e.Code());
        throw;
    }
}

} // namespace

TLrDatabase::TLrDatabase(QObject *AOwner)
    : QObject(AOwner),
      FLiteConnection(std::make_unique<TLiteConnection>()),
      FLiteQuery(std::make_unique<TLiteQuery>()),
      FQueryParams(std::make_unique<TLrQueryParams>()),
      FPool(std::make_unique<TLrStatementPool>())
{
    ResetCatalogState();
}

TLrDatabase::~TLrDatabase()
{
    // No worker may still run, nor hand over, once this object goes.
    FPool->Close();
    FLiteQuery->Close();
    FLiteConnection->Close();
    ClearLists(false);
}

QString TLrDatabase::ReadOnlyUriParameters(const QString &AFileName)
{
    // SQLite reads a file in WAL mode when byte 19 of its header (the read
    // format version) is 2, whatever byte 18 (the write version) holds; the
    // same test here, or a file with only byte 19 at 2 would be opened as a
    // rollback journal one and SQLite would make a -wal and -shm beside it.
    QByteArray header;
    TzebFiles::ReadRegularFileHead(AFileName, 20, header);
    const bool wal = header.size() >= 20 && header.at(19) == 2;
    if (!wal)
        return QStringLiteral("mode=ro"); // rollback journal: read-only needs no side file
    if (!QFileInfo::exists(AFileName + QStringLiteral("-wal"))) {
        // No -wal: every committed page is in the file itself. immutable=1
        // reads it without locking and without making -wal or -shm beside it;
        // a catalog that Lightroom holds was already refused by its lock file.
        return QStringLiteral("mode=ro&immutable=1");
    }
    // Lightroom closed without checkpointing: committed pages are in the -wal
    // and must be read. This is the one case where SQLite may add a -shm
    // beside the catalog (it leaves the catalog and the -wal as they are).
    return QStringLiteral("mode=ro");
}

TTSRDatabaseOpenResult TLrDatabase::OpenCatalog(const QString &AFileName)
{
    const TTSRDatabaseOpenResult result = BeginOpen(AFileName);
    if (result != TTSRDatabaseOpenResult::OpenSuccess)
        return result;
    StartOpenStatements({});
    return FinishOpen();
}

void TLrDatabase::StartOpenCatalog(const QString &AFileName, std::function<void(TTSRDatabaseOpenResult)> ADone)
{
    const TTSRDatabaseOpenResult result = BeginOpen(AFileName);
    if (result != TTSRDatabaseOpenResult::OpenSuccess) {
        ADone(result);
        return;
    }
    StartOpenStatements(HandOver([this, ADone = std::move(ADone)] { ADone(FinishOpen()); }));
}

bool TLrDatabase::OpenRunning() const
{
    return FOpening;
}

TTSRDatabaseOpenResult TLrDatabase::BeginOpen(const QString &AFileName)
{
    CloseCatalog();
    // From the moment the open starts until the close, no write of the
    // program may touch the catalog or the files beside it.
    FProtectedCatalog.Protect(AFileName, SideFileSuffixes(), &TLrDatabase::ProtectedCatalogText);
    const auto refuse = [this](TTSRDatabaseOpenResult AResult, const QString &AError) {
        FLastError = AError;
        FProtectedCatalog.Release();
        return AResult;
    };
    QString realPath;
    try {
        if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile())
            return refuse(TTSRDatabaseOpenResult::FileNotFound, QStringLiteral("Could not find file."));
        // Lightroom's lock file and SQLite's side files lie beside the real
        // file, not beside a symbolic link to it: every check looks there.
        realPath = QFileInfo(AFileName).canonicalFilePath();
        const QFileInfo lock(realPath + QStringLiteral(".lock"));
        if (lock.exists() || lock.isSymLink()) {
            return refuse(TTSRDatabaseOpenResult::LockFilePresent,
                          QStringLiteral("The catalog file is currently locked by Lightroom, please close Lightroom "
                                         "and try again."));
        }
        if (!TzebFiles::CheckIfFileIsOpenable(AFileName)) {
            return refuse(TTSRDatabaseOpenResult::FileNotOpenable,
                          QStringLiteral("There was a problem when opening the file, it is probably in use by "
                                         "another program."));
        }
        if (!TLRUtils::CheckIfFileIsLightroomCatalog(AFileName)) {
            return refuse(TTSRDatabaseOpenResult::NotACatalog,
                          QStringLiteral("The file does not appear to be a Lightroom Catalog database file."));
        }

        FFileSize = TzebFiles::GetFileSize(AFileName);
        FCatalogFileName = AFileName;
        FLiteConnection->SetDatabase(realPath);
        FLiteConnection->SetUriParameters(ReadOnlyUriParameters(realPath));
        FLiteConnection->Connect();

        if (FLiteConnection->Connected()) {
            FQueryParams->SetFilterKind(TTSRQueryFilterTime::None);
            // The worker connections read the file exactly as the main one does.
            FPool->Open(AFileName, FLiteConnection->UriParameters());
            ReadCatalogInfo();
            FOpenPath = realPath;
            return TTSRDatabaseOpenResult::OpenSuccess;
        }
        FLastError = kUnknownOpenError;
        CloseCatalog();
        return TTSRDatabaseOpenResult::UnknownError;
    } catch (...) {
        return OpenFailed(std::current_exception(), realPath);
    }
}

void TLrDatabase::StartOpenStatements(std::function<void(quint64)> ADone)
{
    // The master lists are the unnarrowed camera and lens statements, and
    // nothing narrows the first refresh yet: all eight statements of that
    // refresh run at once now, and their rows serve it.
    StartStatements(std::move(ADone));
    FOpening = true;
}

TTSRDatabaseOpenResult TLrDatabase::FinishOpen()
{
    FOpening = false;
    try {
        FPool->Wait();
        TakeMasterGearLists();
        FOpenRowsFresh = true;
        FLastError.clear();
        FCatalogLoaded = true;
        return TTSRDatabaseOpenResult::OpenSuccess;
    } catch (...) {
        return OpenFailed(std::current_exception(), FOpenPath);
    }
}

TTSRDatabaseOpenResult TLrDatabase::OpenFailed(const std::exception_ptr &AError, const QString &APath)
{
    try {
        std::rethrow_exception(AError);
    } catch (const std::exception &e) {
        FLastError = OpenErrorText(e, APath);
    } catch (...) {
        FLastError = kUnknownOpenError;
    }
    CloseCatalog();
    return TTSRDatabaseOpenResult::UnknownError;
}

bool TLrDatabase::CloseCatalog()
{
    ++FGeneration;
    FOpenRowsFresh = false;
    FOpening = false;
    FOpenPath.clear();
    FPendingStart = nullptr;
    FHandOverWork = nullptr;
    FPool->Close();
    FLiteQuery->Close();
    FLiteConnection->Close();
    ResetCatalogState();
    FProtectedCatalog.Release();
    return true;
}

bool TLrDatabase::CloseCatalogForExit()
{
    // The settings, the recent list and the window positions are written
    // after this close; any of them may be a link to the catalog.
    FProtectedCatalog.KeepUntilExit();
    return CloseCatalog();
}

const QStringList &TLrDatabase::SideFileSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                         QStringLiteral(".lock")};
    return suffixes;
}

QString TLrDatabase::ProtectedCatalogText(const TzebProtectedFiles::TRefusal &ARefusal)
{
    QString what;
    if (ARefusal.SideFile.isEmpty() && ARefusal.ByName)
        what = QStringLiteral("The file \"%1\" has the name of the open catalog \"%2\" in the same folder.")
                   .arg(ARefusal.FileName, ARefusal.File);
    else if (ARefusal.SideFile.isEmpty() && ARefusal.FileName == ARefusal.File)
        what = QStringLiteral("The file \"%1\" is the open catalog.").arg(ARefusal.FileName);
    else if (ARefusal.SideFile.isEmpty())
        what = QStringLiteral("The file \"%1\" is the same file as the open catalog \"%2\".")
                   .arg(ARefusal.FileName, ARefusal.File);
    else if (ARefusal.FileName == ARefusal.SideFile)
        what = QStringLiteral("The file \"%1\" is kept by Lightroom or SQLite beside the open catalog \"%2\".")
                   .arg(ARefusal.FileName, ARefusal.File);
    else
        what = QStringLiteral("The file \"%1\" leads to \"%2\", which Lightroom or SQLite keeps beside the open "
                              "catalog \"%3\".")
                   .arg(ARefusal.FileName, ARefusal.SideFile, ARefusal.File);
    return what + QStringLiteral("\n\nNothing was saved: the open catalog is never written, nor are the files "
                                 "beside it.");
}

void TLrDatabase::ResetCatalogState()
{
    FCatalogFileName.clear();
    FCatalogLoaded = false;
    FileFormatTotal = 0;
    ClearLists(false);
    CameraMostPopular = nullptr;
    ISOMostPopular = nullptr;
    LensMostPopular = nullptr;
    ApertureMostPopular = nullptr;
    FocalLengthMostPopular = nullptr;
    FileFormatMostPopular = nullptr;
}

void TLrDatabase::ClearLists(bool ARetainMasterLists)
{
    CameraList.clear();
    CameraMostPopular = nullptr;
    ISOList.clear();
    ISOMostPopular = nullptr;
    LensList.clear();
    LensMostPopular = nullptr;
    ApertureList.clear();
    ApertureMostPopular = nullptr;
    FocalLengthList.clear();
    FocalLengthMostPopular = nullptr;
    FileFormatList.clear();
    FileFormatMostPopular = nullptr;
    VolumeList.clear();
    RatingList.clear();
    if (!ARetainMasterLists) {
        MasterCameraList.clear();
        MasterLensList.clear();
    }
}

QString TLrDatabase::NextDatePart(QString &S)
{
    const qsizetype p = S.indexOf(u'-');
    if (p < 0)
        return S;
    const QString part = S.left(p);
    S.remove(0, p + 1);
    return part;
}

QDateTime TLrDatabase::SQLDateTimeToDateTime(const QString &S, const QDateTime &ADefault)
{
    try {
        const qsizetype p = S.indexOf(u' ');
        if (p < 0)
            return ADefault;
        QString datePart = S.left(p);
        const QString timePart = S.mid(p + 1);
        int parts[3];
        for (int &part : parts) {
            bool ok = false;
            part = NextDatePart(datePart).toInt(&ok);
            if (!ok)
                part = 1;
        }
        const QDate date(parts[0], parts[1], parts[2]);
        if (!date.isValid())
            return ADefault;
        // The engine writes hours, minutes and seconds joined by ":"; reading
        // with that fixed form keeps locales whose time separator differs.
        QTime time = QTime::fromString(timePart.trimmed(), QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(timePart.trimmed(), QStringLiteral("H:m"));
        if (!time.isValid())
            time = ADefault.time();
        return QDateTime(date, time, ADefault.timeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime);
    } catch (...) {
        return ADefault;
    }
}

void TLrDatabase::ReadCatalogInfo()
{
    FCatalogLastBackup = kNone;
    FCatalogLastOptimize = kNone;
    if (!TTSRQuery::GetCatalogInfo(*FLiteConnection, *FLiteQuery))
        return;
    FLiteQuery->First();
    while (!FLiteQuery->Eof()) {
        try {
            const QString name = FLiteQuery->FieldByName(QStringLiteral("name")).AsString();
            const bool backup = name == QLatin1String("Adobe_lastBackup");
            const bool optimize = name == QLatin1String("Adobe_lastOptimization");
            if (backup || optimize) {
                const TLiteField &value = FLiteQuery->FieldByName(QStringLiteral("value"));
                // A value that is no number reads as NULL: the fact stays unset
                // rather than showing the current moment as its date.
                if (!value.IsNull() && !value.AsString().isEmpty()) {
                    // The statement gives the true moment in UTC; show it in
                    // local time with the daylight-saving rule of that moment.
                    const QDateTime now = QDateTime::currentDateTime();
                    QDateTime utc = SQLDateTimeToDateTime(value.AsString(), now);
                    utc = QDateTime(utc.date(), utc.time(), Qt::UTC);
                    const QDateTime d = utc.toLocalTime();
                    const QString text = DateTimeDisplayText(d);
                    if (backup) {
                        FCatalogLastBackupDate = d;
                        FCatalogLastBackup = text;
                    }
                    if (optimize) {
                        FCatalogLastOptimizeDate = d;
                        FCatalogLastOptimize = text;
                    }
                }
            }
        } catch (...) {
            // One unreadable row leaves its fact as it was.
        }
        FLiteQuery->Next();
    }
    FLiteQuery->Close();
    if (FCatalogLastBackup.isEmpty())
        FCatalogLastBackup = kNone;
    if (FCatalogLastOptimize.isEmpty())
        FCatalogLastOptimize = kNone;
}

void TLrDatabase::GetMasterGearLists()
{
    // Both statements at once, beside whatever the caller does meanwhile.
    const TLrQueryParams params = *FQueryParams;
    std::vector<TLrStatementPool::TStatement> statements(slotLens + 1);
    statements[slotCamera] = [params](TLiteConnection &AConnection, TLiteQuery &AQuery) {
        const TLrListItemList none;
        TTSRQuery::GetCameraSummary(AConnection, AQuery, TTSRQuerySortType::QuerySortItem, true, params, none, none);
    };
    statements[slotLens] = [params](TLiteConnection &AConnection, TLiteQuery &AQuery) {
        const TLrListItemList none;
        TTSRQuery::GetLensSummary(AConnection, AQuery, TTSRQuerySortType::QuerySortItem, true, params, none, none);
    };
    CancelPrimaryLists();
    FOpenRowsFresh = false;
    FPool->Start(std::move(statements));
    FPool->Wait();
    TakeMasterGearLists();
}

void TLrDatabase::TakeMasterGearLists()
{
    MasterCameraList.clear();
    MasterLensList.clear();
    RethrowIfFailed(FPool->Error(slotCamera));
    RethrowIfFailed(FPool->Error(slotLens));
    FillMasterList(MasterCameraList, FPool->Query(slotCamera));
    FillMasterList(MasterLensList, FPool->Query(slotLens));
}

void TLrDatabase::FillMasterList(TLrListItemList &AList, TLiteQuery &AQuery)
{
    TLrListItem *mostPopular = nullptr; // the master lists keep none
    FillGearList(AList, mostPopular, AQuery);
}

void TLrDatabase::GetPrimaryLists()
{
    StartStatements({});
    FPool->Wait();
    TakePrimaryLists();
}

void TLrDatabase::StartPrimaryLists(std::function<void()> ADone)
{
    StartStatements(HandOver(std::move(ADone)));
}

std::function<void(quint64)> TLrDatabase::HandOver(std::function<void()> AWork)
{
    FHandOverWork = std::move(AWork);
    // The destructor and CloseCatalog join the workers before this object
    // goes. The call is queued by name, so that Qt builds it and carries the
    // generation: nothing the worker writes is read on this thread but
    // through Qt's queue or after the join, which a thread checker can follow.
    return [this](quint64 AGeneration) {
        QMetaObject::invokeMethod(this, "BatchFinished", Qt::QueuedConnection, Q_ARG(qulonglong, AGeneration));
    };
}

void TLrDatabase::BatchFinished(qulonglong AGeneration)
{
    // A batch made stale by a newer start ends here, and the newer one, which
    // waited for its connections, starts. A hand-over that comes after a
    // newer batch began must not wait for that batch.
    if (FPendingStart && !FPool->Running()) {
        FPool->Wait();
        const auto start = std::move(FPendingStart);
        FPendingStart = nullptr;
        start();
        return;
    }
    if (AGeneration != FGeneration || !FHandOverWork)
        return;
    FPool->Wait();
    // The work may start the next batch, which sets its own.
    const auto work = std::move(FHandOverWork);
    FHandOverWork = nullptr;
    work();
}

void TLrDatabase::StartStatements(std::function<void(quint64)> ADone)
{
    // A running batch is stale now. One started without a hand-over is
    // waited for; otherwise this start waits for the stale batch's hand-over,
    // so that this thread never blocks on statements that are winding down.
    const quint64 generation = ++FGeneration;
    FPendingStart = nullptr;
    if (FPool->Running())
        FPool->Interrupt();
    if (!ADone) {
        FHandOverWork = nullptr;
        FPool->Wait();
    }
    // Values as they are now: the workers never read this object.
    const TLrQueryParams p = *FQueryParams;
    const auto cams = std::make_shared<const TLrListItemList>(CopyList(MasterCameraList));
    const auto lenses = std::make_shared<const TLrListItemList>(CopyList(MasterLensList));
    using TStatement = TLrStatementPool::TStatement;
    std::vector<TStatement> statements(slotCount);
    // Whether the span is read in a scan or through the indexes is counted
    // once, by the first statement that gets to it.
    const auto span = std::make_shared<TTSRSpanChoice>();
    const auto make = [&](auto ARun) -> TStatement {
        return [p, cams, lenses, span, ARun](TLiteConnection &C, TLiteQuery &Q) {
            ARun(C, Q, p, *cams, *lenses, span.get());
        };
    };
    // Right after the open every slot holds the rows of the unnarrowed
    // statements: while nothing narrows this refresh, they are its rows, and
    // the slots get no statement.
    const bool reuseOpenRows = FOpenRowsFresh && p.FilterKind() == TTSRQueryFilterTime::None && !HasAnyFiltering();
    FOpenRowsFresh = false;
    if (!reuseOpenRows) {
        statements[slotCamera] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetCameraSummary(C, Q, TTSRQuerySortType::QuerySortItem, true, P, MC, ML, S);
        });
        statements[slotLens] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetLensSummary(C, Q, TTSRQuerySortType::QuerySortItem, true, P, MC, ML, S);
        });
        statements[slotISO] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetCameraSummaryForISO(C, Q, P, MC, ML, S);
        });
        statements[slotAperture] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetLensSummaryForAperture(C, Q, false, P, MC, ML, S);
        });
        statements[slotFocalLength] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetLensSummaryForFocalLength(C, Q, false, P, MC, ML, S);
        });
        statements[slotFileFormat] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetFileFormatSummary(C, Q, false, P, MC, ML, S);
        });
        statements[slotVolume] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetFileVolumeSummary(C, Q, P, MC, ML, S);
        });
        statements[slotRating] = make([](auto &C, auto &Q, auto &P, auto &MC, auto &ML, auto *S) {
            TTSRQuery::GetRatingsInfo(C, Q, P, MC, ML, S);
        });
    }
    std::function<void()> done;
    if (ADone)
        done = [ADone = std::move(ADone), generation] { ADone(generation); };
    if (FPool->Running()) {
        FPendingStart = [this, statements = std::move(statements), done = std::move(done)]() mutable {
            FPool->Start(std::move(statements), std::move(done));
        };
        return;
    }
    FPool->Start(std::move(statements), std::move(done));
}

bool TLrDatabase::PrimaryListsRunning() const
{
    return FPool->Running() || FPendingStart != nullptr;
}

void TLrDatabase::CancelPrimaryLists()
{
    ++FGeneration;
    FPendingStart = nullptr;
    FHandOverWork = nullptr;
    if (FPool->Running())
        FPool->Interrupt();
    FPool->Wait();
}

bool TLrDatabase::PrimaryListsFailed() const
{
    for (int slot = 0; slot < std::min<int>(slotCount, FPool->SlotCount()); ++slot)
        if (FPool->Error(slot))
            return true;
    return false;
}

void TLrDatabase::SetRunAtOnce(bool AValue)
{
    FPool->SetAtOnce(AValue);
}

void TLrDatabase::SetBusyTimeout(int AMilliseconds)
{
    FLiteConnection->SetBusyTimeout(AMilliseconds);
    FPool->SetBusyTimeout(AMilliseconds);
}

const QString &TLrDatabase::NoDatePeriod()
{
    static const QString text = QStringLiteral("No Date");
    return text;
}

const QString &TLrDatabase::WritingError()
{
    static const QString text =
        QStringLiteral("Another program is writing to the catalog, so it could not be read now. Wait until that "
                       "program has finished, or close it, and open the catalog again.");
    return text;
}

int TLrDatabase::WorkerConnectionCount() const
{
    return FPool->ConnectionCount();
}

void TLrDatabase::TakePrimaryLists()
{
    FPool->Wait();
    ClearLists(true);
    for (int slot = 0; slot < slotCount; ++slot)
        RethrowIfFailed(FPool->Error(slot));
    FillCameraList(FPool->Query(slotCamera));
    FillISOList(FPool->Query(slotISO));
    FillLensList(FPool->Query(slotLens));
    FillApertureList(FPool->Query(slotAperture));
    FillFocalLengthList(FPool->Query(slotFocalLength));
    FillFileFormatList(FPool->Query(slotFileFormat));
    FillVolumeList(FPool->Query(slotVolume));
    FillRatingList(FPool->Query(slotRating));
    for (int slot = 0; slot < slotCount; ++slot)
        FPool->Query(slot).Close();
}

void TLrDatabase::FillCameraList(TLiteQuery &AQuery)
{
    FillGearList(CameraList, CameraMostPopular, AQuery);
}

void TLrDatabase::FillGearList(TLrListItemList &AList, TLrListItem *&AMostPopular, TLiteQuery &AQuery)
{
    AMostPopular = nullptr;
    AList.clear();
    int max = 0;
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(AQuery.Fields(0).AsString());
        item->SetDBCount(AQuery.Fields(1).AsInteger());
        item->SetID(AQuery.Fields(2).AsInteger());
        item->SetSelected(true);
        if (item->DBCount() > max) {
            max = item->DBCount();
            AMostPopular = item.get();
        }
        AList.push_back(std::move(item));
    }
}

void TLrDatabase::FillISOList(TLiteQuery &AQuery)
{
    ISOMostPopular = nullptr;
    ISOList.clear();
    int max = 0;
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        auto item = std::make_unique<TLrListItem>();
        const TLiteField &iso = AQuery.Fields(0);
        item->SetIntValue(iso.IsNull() ? 0 : TruncToInt(iso.AsFloat()));
        item->SetDBCount(AQuery.Fields(1).AsInteger());
        item->SetSelected(true);
        if (item->DBCount() > max) {
            max = item->DBCount();
            ISOMostPopular = item.get();
        }
        // The group of photos without an ISO value counts 0 and is dropped.
        if (item->DBCount() >= 1)
            ISOList.push_back(std::move(item));
    }
}

void TLrDatabase::FillLensList(TLiteQuery &AQuery)
{
    FillGearList(LensList, LensMostPopular, AQuery);
}

void TLrDatabase::FillApertureList(TLiteQuery &AQuery)
{
    ApertureMostPopular = nullptr;
    ApertureList.clear();
    int max = 0;
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        const int photos = AQuery.Fields(1).AsInteger();
        if (photos <= 0)
            continue;
        double av = 0.0;
        try {
            av = AQuery.Fields(0).AsFloat();
        } catch (const ELiteError &) {
            av = 0.0; // no number: counts as 0
        }
        auto item = std::make_unique<TLrListItem>();
        item->SetDblValue(av);
        item->SetDisplayName(ApertureToFNumber(av));
        item->SetDBCount(photos);
        item->SetSelected(true);
        if (item->DBCount() > max) {
            max = item->DBCount();
            ApertureMostPopular = item.get();
        }
        ApertureList.push_back(std::move(item));
    }
}

void TLrDatabase::FillFocalLengthList(TLiteQuery &AQuery)
{
    FocalLengthMostPopular = nullptr;
    FocalLengthList.clear();
    // Rows come in ascending stored focal length, so the rows of one whole
    // millimetre are adjacent and merge into the last item.
    TLrListItem *last = nullptr;
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        const TLiteField &value = AQuery.Fields(0);
        const int fl = value.IsNull() ? 0 : TruncToInt(value.AsFloat());
        const int photos = AQuery.Fields(1).AsInteger();
        if (last != nullptr && last->IntValue() == fl) {
            last->SetDBCount(last->DBCount() + photos);
        } else {
            auto item = std::make_unique<TLrListItem>();
            item->SetIntValue(fl);
            item->SetDisplayName(QString::number(fl) + QStringLiteral("mm"));
            item->SetDBCount(photos);
            item->SetSelected(true);
            last = item.get();
            FocalLengthList.push_back(std::move(item));
        }
    }
    if (!FocalLengthList.empty())
        FocalLengthMostPopular = MostPopularOf(FocalLengthList);
}

void TLrDatabase::FillFileFormatList(TLiteQuery &AQuery)
{
    FileFormatMostPopular = nullptr;
    FileFormatList.clear();
    FileFormatTotal = 0;
    int max = 0;
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(AQuery.Fields(0).AsString());
        item->SetDBCount(AQuery.Fields(1).AsInteger());
        item->SetSelected(true);
        FileFormatTotal += item->DBCount();
        if (item->DBCount() > max) {
            max = item->DBCount();
            FileFormatMostPopular = item.get();
        }
        FileFormatList.push_back(std::move(item));
    }
}

void TLrDatabase::FillVolumeList(TLiteQuery &AQuery)
{
    VolumeList.clear();
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDBCount(AQuery.Fields(1).AsInteger());
        const TLiteField &period = AQuery.Fields(3);
        item->SetDisplayName(period.IsNull() ? NoDatePeriod() : period.AsString());
        item->SetSelected(true);
        VolumeList.push_back(std::move(item));
    }
}

void TLrDatabase::FillRatingList(TLiteQuery &AQuery)
{
    RatingList.clear();
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(AQuery.Fields(0).AsString());
        item->SetDBCount(AQuery.Fields(1).AsInteger());
        item->SetSelected(true);
        RatingList.push_back(std::move(item));
    }
}

int TLrDatabase::GetRatingCount(int AStarRating) const
{
    const QString wanted = QString::number(AStarRating);
    for (const auto &item : RatingList) {
        if (item->DisplayName() == wanted)
            return item->DBCount();
    }
    return 0;
}

int TLrDatabase::CameraFilteringCount() const
{
    return SelectedCount(MasterCameraList);
}

int TLrDatabase::LensFilteringCount() const
{
    return SelectedCount(MasterLensList);
}

bool TLrDatabase::HasCameraFiltering() const
{
    const int n = CameraFilteringCount();
    return n != 0 && n < static_cast<int>(MasterCameraList.size());
}

bool TLrDatabase::HasLensFiltering() const
{
    const int n = LensFilteringCount();
    return n != 0 && n < static_cast<int>(MasterLensList.size());
}

bool TLrDatabase::HasAnyFiltering() const
{
    return HasCameraFiltering() || HasLensFiltering();
}

void TLrDatabase::SortList(TLrListItemList &AList, bool AAscending, const TCompare &ACompare)
{
    // Descending applies the comparison to (Right, Left): the exact reverse.
    std::sort(AList.begin(), AList.end(), [&](const auto &ALeft, const auto &ARight) {
        return AAscending ? ACompare(*ALeft, *ARight) < 0 : ACompare(*ARight, *ALeft) < 0;
    });
}

void TLrDatabase::SortCameraList(bool AByName, bool AAscending)
{
    if (AByName)
        SortCameraListDisplayName(AAscending);
    else
        SortCameraListCount(AAscending);
}

void TLrDatabase::SortISOList(bool AByName, bool AAscending)
{
    if (AByName)
        SortISOListISORating(AAscending);
    else
        SortISOListCount(AAscending);
}

void TLrDatabase::SortApertureList(bool AByName, bool AAscending)
{
    if (AByName)
        SortApertureListDisplayName(AAscending);
    else
        SortApertureListCount(AAscending);
}

void TLrDatabase::SortLensList(bool AByName, bool AAscending)
{
    if (AByName)
        SortLensListDisplayName(AAscending);
    else
        SortLensListCount(AAscending);
}

void TLrDatabase::SortFocalLengthList(bool AByName, bool AAscending)
{
    if (AByName)
        SortFocalLengthListDisplayName(AAscending);
    else
        SortFocalLengthListCount(AAscending);
}

void TLrDatabase::SortFileFormatList(bool AByName, bool AAscending)
{
    if (AByName)
        SortFileFormatListFormat(AAscending);
    else
        SortFileFormatListCount(AAscending);
}

void TLrDatabase::SortCameraListDisplayName(bool AAscending)
{
    SortList(CameraList, AAscending, [](const TLrListItem &L, const TLrListItem &R) {
        return CompareTextCaseFolded(L.DisplayName(), R.DisplayName());
    });
}

void TLrDatabase::SortCameraListCount(bool AAscending)
{
    SortList(CameraList, AAscending, CompareCountThenCaseFolded);
}

void TLrDatabase::SortISOListISORating(bool AAscending)
{
    SortList(ISOList, AAscending,
             [](const TLrListItem &L, const TLrListItem &R) { return CompareValues(L.IntValue(), R.IntValue()); });
}

void TLrDatabase::SortISOListCount(bool AAscending)
{
    SortList(ISOList, AAscending, CompareCountThenCaseFolded);
}

void TLrDatabase::SortLensListDisplayName(bool AAscending)
{
    SortList(LensList, AAscending, [](const TLrListItem &L, const TLrListItem &R) {
        return CompareTextOrdinal(L.DisplayName(), R.DisplayName());
    });
}

void TLrDatabase::SortLensListCount(bool AAscending)
{
    SortList(LensList, AAscending, CompareCountThenCaseFolded);
}

void TLrDatabase::SortApertureListDisplayName(bool AAscending)
{
    SortList(ApertureList, AAscending,
             [](const TLrListItem &L, const TLrListItem &R) { return CompareValues(L.DblValue(), R.DblValue()); });
}

void TLrDatabase::SortApertureListCount(bool AAscending)
{
    SortList(ApertureList, AAscending, CompareCountThenCaseFolded);
}

void TLrDatabase::SortFocalLengthListDisplayName(bool AAscending)
{
    SortList(FocalLengthList, AAscending,
             [](const TLrListItem &L, const TLrListItem &R) { return CompareValues(L.IntValue(), R.IntValue()); });
}

void TLrDatabase::SortFocalLengthListCount(bool AAscending)
{
    SortList(FocalLengthList, AAscending, CompareCountThenCaseFolded);
}

void TLrDatabase::SortFileFormatListFormat(bool AAscending)
{
    SortList(FileFormatList, AAscending, [](const TLrListItem &L, const TLrListItem &R) {
        return CompareTextOrdinal(L.DisplayName(), R.DisplayName());
    });
}

void TLrDatabase::SortFileFormatListCount(bool AAscending)
{
    SortList(FileFormatList, AAscending,
             [](const TLrListItem &L, const TLrListItem &R) { return CompareValues(L.DBCount(), R.DBCount()); });
}

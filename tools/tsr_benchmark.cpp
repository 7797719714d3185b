// Measures opening and refreshing a catalog through TLrDatabase against the very
// same statement texts run straight through the SQLite C API, one after another
// on one connection and all at once on a connection each, and the peak memory
// that takes; then a refresh narrowed by a time filter the same way (the year 2020
// unless one is given), and beside it, taking turns with it, a refresh without
// any filter, with the ratio of the two.
//
//   tsr_benchmark [--runs N] [FILTER] CATALOG   medians, ratios, peak memory
//   tsr_benchmark --detail CATALOG        also each statement alone, ours/raw
//   tsr_benchmark --dump [FILTER] CATALOG   every list after one refresh
//
// FILTER is one of --year YYYY, --from YYYY-MM-DD --to YYYY-MM-DD (the same date
// twice is that one day) or --last N days|months|years.
// A malformed command line ends the run with its problem and exit code 2; a catalog
// that cannot be opened or read, with its error and exit code 1.
// The catalog is only read, exactly as the program reads it.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <sqlite3.h>

#include "LiteAccess.h"
#include "TSR.LRDatabase.h"
#include "TSR.Queries.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace {

QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unknown.
qint64 StatusKiB(const char *AField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(AField) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts a new peak-memory measurement (Linux: 5 resets VmHWM to VmRSS).
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Statements started on any connection of this process. Every connection gets
// a trace that counts them as it opens, so a timing can prove that its
// statements ran and were not served from rows read before.
std::atomic<qint64> GStatementsStarted{0};

int CountStatement(unsigned, void *, void *, void *)
{
    GStatementsStarted.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int TraceConnection(sqlite3 *ADb, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(ADb, SQLITE_TRACE_STMT, CountStatement, nullptr);
    return SQLITE_OK;
}

// The statements call the program's own SQL functions, which a connection
// opened here must know too. tools/compare_builds.sh builds this file against
// older revisions of the catalog library as well, which have none.
template <typename AQuery = TTSRQuery>
void RegisterSqlFunctions(sqlite3 *ADb)
{
    if constexpr (requires { AQuery::RegisterFunctions(ADb); })
        AQuery::RegisterFunctions(ADb);
}

// What the program's first connection does before SQLite starts; an older
// library does the same inside its first Connect, which here comes too late.
template <typename AConnection = TLiteConnection>
void ConfigureSqlite()
{
    if constexpr (requires { AConnection::ConfigureSqlite(); })
        AConnection::ConfigureSqlite();
    else
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Wall time of AWork in ms; its CPU time (this thread) goes to ACpuMs when given.
// On a busy machine the CPU time is the steadier of the two.
double TimeMs(const std::function<void()> &AWork, std::vector<double> *ACpuMs = nullptr)
{
    QElapsedTimer timer;
    const double cpu = ThreadCpuMs();
    timer.start();
    AWork();
    const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (ACpuMs != nullptr)
        ACpuMs->push_back(ThreadCpuMs() - cpu);
    return wall;
}

// The statement texts of one refresh, in the order GetPrimaryLists builds the
// lists, as TTSRQuery builds them for the database's current filters.
QStringList RefreshStatements(TLrDatabase &ADb)
{
    TLiteConnection connection;
    connection.SetDatabase(ADb.CatalogFileName());
    connection.SetUriParameters(TLrDatabase::ReadOnlyUriParameters(ADb.CatalogFileName()));
    connection.Connect();
    TLiteQuery query;
    const TLrQueryParams &p = ADb.QueryParams();
    const TLrListItemList &cams = ADb.MasterCameraList;
    const TLrListItemList &lenses = ADb.MasterLensList;
    QStringList texts;
    auto take = [&](const std::function<void()> &ARun) {
        ARun();
        texts << query.SQL();
        query.Close();
    };
    take([&] { TTSRQuery::GetCameraSummary(connection, query, TTSRQuerySortType::QuerySortItem, true, p, cams, lenses); });
    take([&] { TTSRQuery::GetCameraSummaryForISO(connection, query, p, cams, lenses); });
    take([&] { TTSRQuery::GetLensSummary(connection, query, TTSRQuerySortType::QuerySortItem, true, p, cams, lenses); });
    take([&] { TTSRQuery::GetLensSummaryForAperture(connection, query, false, p, cams, lenses); });
    take([&] { TTSRQuery::GetLensSummaryForFocalLength(connection, query, false, p, cams, lenses); });
    take([&] { TTSRQuery::GetFileFormatSummary(connection, query, false, p, cams, lenses); });
    take([&] { TTSRQuery::GetFileVolumeSummary(connection, query, p, cams, lenses); });
    take([&] { TTSRQuery::GetRatingsInfo(connection, query, p, cams, lenses); });
    connection.Close();
    return texts;
}

// The statements that opening the catalog runs before a refresh: its facts,
// then the master camera and lens lists (the unnarrowed camera and lens statements).
QStringList OpenStatements(TLrDatabase &ADb, const QStringList &AUnfilteredRefresh)
{
    TLiteConnection connection;
    connection.SetDatabase(ADb.CatalogFileName());
    connection.SetUriParameters(TLrDatabase::ReadOnlyUriParameters(ADb.CatalogFileName()));
    connection.Connect();
    TLiteQuery query;
    TTSRQuery::GetCatalogInfo(connection, query);
    return {query.SQL(), AUnfilteredRefresh.at(0), AUnfilteredRefresh.at(2)};
}

// Prepare, step every row, finalize: the least any program can do.
bool RunRaw(sqlite3 *ADb, const QStringList &ATexts, qint64 &ARows)
{
    for (const QString &text : ATexts) {
        const QByteArray sql = text.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(ADb, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw prepare failed: %s\n", sqlite3_errmsg(ADb));
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            ++ARows;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "raw step failed: %s\n", sqlite3_errmsg(ADb));
            return false;
        }
    }
    return true;
}

// Read-only raw connections opened as the program opens its own.
class TRawConnections
{
public:
    TRawConnections(const QString &APath, int ACount)
    {
        const QByteArray uri = TLiteConnection::FileUri(APath, TLrDatabase::ReadOnlyUriParameters(APath));
        for (int i = 0; i < ACount; ++i) {
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "raw open failed: %s\n", sqlite3_errmsg(db));
                sqlite3_close(db);
                FOk = false;
                return;
            }
            sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
            RegisterSqlFunctions(db);
            FHandles.push_back(db);
        }
    }
    ~TRawConnections()
    {
        for (sqlite3 *db : FHandles)
            sqlite3_close(db);
    }
    bool Ok() const { return FOk; }
    sqlite3 *At(int AIndex) const { return FHandles.at(static_cast<size_t>(AIndex)); }

private:
    std::vector<sqlite3 *> FHandles;
    bool FOk = true;
};

// Every statement at once, each on its own connection and thread.
bool RunRawAtOnce(const TRawConnections &AConnections, const QStringList &ATexts)
{
    std::vector<std::thread> threads;
    std::vector<char> ok(static_cast<size_t>(ATexts.size()), 1);
    for (int i = 0; i < ATexts.size(); ++i) {
        threads.emplace_back([&, i] {
            qint64 rows = 0;
            ok[static_cast<size_t>(i)] = RunRaw(AConnections.At(i), {ATexts.at(i)}, rows) ? 1 : 0;
        });
    }
    for (auto &thread : threads)
        thread.join();
    return std::all_of(ok.begin(), ok.end(), [](char AOk) { return AOk != 0; });
}

QString Number(double AValue)
{
    return QString::number(AValue, 'g', QLocale::FloatingPointShortest);
}

void DumpList(const char *AName, const TLrListItemList &AList, const TLrListItem *AMostPopular)
{
    Out() << "[" << AName << "] " << AList.size() << " items\n";
    for (const auto &item : AList) {
        Out() << item->DisplayName() << '|' << item->DBCount() << '|' << item->ID() << '|' << item->IntValue() << '|'
              << Number(item->DblValue());
        if (item.get() == AMostPopular && AMostPopular != nullptr)
            Out() << " [MostPopular]";
        Out() << '\n';
    }
}

void Dump(TLrDatabase &ADb)
{
    Out() << "[Catalog]\n"
          << "CatalogFileName|" << ADb.CatalogFileName() << '\n'
          << "FileSize|" << ADb.FileSize() << '\n'
          << "CatalogLastBackup|" << ADb.CatalogLastBackup() << '\n'
          << "CatalogLastOptimize|" << ADb.CatalogLastOptimize() << '\n'
          << "FileFormatTotal|" << ADb.FileFormatTotal << '\n';
    for (int stars = 0; stars <= 5; ++stars)
        Out() << "GetRatingCount(" << stars << ")|" << ADb.GetRatingCount(stars) << '\n';
    DumpList("MasterCameraList", ADb.MasterCameraList, nullptr);
    DumpList("MasterLensList", ADb.MasterLensList, nullptr);
    DumpList("CameraList", ADb.CameraList, ADb.CameraMostPopular);
    DumpList("ISOList", ADb.ISOList, ADb.ISOMostPopular);
    DumpList("LensList", ADb.LensList, ADb.LensMostPopular);
    DumpList("ApertureList", ADb.ApertureList, ADb.ApertureMostPopular);
    DumpList("FocalLengthList", ADb.FocalLengthList, ADb.FocalLengthMostPopular);
    DumpList("FileFormatList", ADb.FileFormatList, ADb.FileFormatMostPopular);
    DumpList("VolumeList", ADb.VolumeList, nullptr);
    DumpList("RatingList", ADb.RatingList, nullptr);
}

// One line of the table: the program's path against the same statements
// one after another and all at once, through the raw C API.
void PrintRow(const QString &AName, int AWidth, const std::vector<double> &AOurs,
              const std::vector<double> &ASequential, const std::vector<double> &AAtOnce)
{
    const double ours = Median(AOurs), sequential = Median(ASequential), atOnce = Median(AAtOnce);
    Out() << QStringLiteral("%1 %2 ms   raw one after another %3 ms   raw at once %4 ms   ratio %5 / %6\n")
                 .arg(AName, -AWidth)
                 .arg(ours, 8, 'f', 1)
                 .arg(sequential, 8, 'f', 1)
                 .arg(atOnce, 8, 'f', 1)
                 .arg(sequential > 0 ? ours / sequential : 0, 0, 'f', 3)
                 .arg(atOnce > 0 ? ours / atOnce : 0, 0, 'f', 3);
}

// The time filter of the narrowed refresh, and the words the timing line names it by.
struct TTimeFilter {
    TLrQueryParams Params;
    QString Label;
};

TTimeFilter YearFilter(int AYear)
{
    TTimeFilter filter;
    filter.Params.SetAll(TTSRQueryFilterTime::BetweenDates, 0, QDate(AYear, 1, 1).startOfDay(),
                         QDate(AYear, 12, 31).startOfDay());
    filter.Label = QStringLiteral("year %1").arg(AYear);
    return filter;
}

// From AFrom to ATo, both included, as the filter bar's "Between Dates"; the same
// date twice is that one day, its "Specified Date".
TTimeFilter DatesFilter(const QDate &AFrom, const QDate &ATo)
{
    TTimeFilter filter;
    const QString from = AFrom.toString(Qt::ISODate);
    if (AFrom == ATo) {
        filter.Params.SetAll(TTSRQueryFilterTime::SpecifiedDate, 0, AFrom.startOfDay(), AFrom.startOfDay());
        filter.Label = from;
    } else {
        filter.Params.SetAll(TTSRQueryFilterTime::BetweenDates, 0, AFrom.startOfDay(), ATo.startOfDay());
        filter.Label = from + QStringLiteral("..") + ATo.toString(Qt::ISODate);
    }
    return filter;
}

// The last ACount days, months or years up to today, as the filter bar's
// "Past Years/Months/Days".
TTimeFilter LastFilter(int ACount, TTSRQueryFilterTime AKind, const char *AUnit)
{
    TTimeFilter filter;
    filter.Params.SetFilterKind(AKind);
    filter.Params.SetTimeValue(ACount);
    const QString unit = QLatin1String(AUnit) + QLatin1String(ACount == 1 ? "" : "s");
    filter.Label = QStringLiteral("last %1 %2").arg(ACount).arg(unit);
    return filter;
}

int Run(const QString &APath, int ARuns, bool ADump, bool ADetail, const std::optional<TTimeFilter> &AFilter)
{
    const qint64 emptyKiB = StatusKiB("VmRSS");
    ResetPeak();

    TLrDatabase db;
    const auto open = [&] {
        if (db.OpenCatalog(APath) != TTSRDatabaseOpenResult::OpenSuccess) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(db.LastError()));
            return false;
        }
        return true;
    };
    const TTimeFilter filter = AFilter.value_or(YearFilter(2020)); // inside the sample catalogs' years
    const auto setFilter = [&](bool AFiltered) { db.SetQueryParams(AFiltered ? filter.Params : TLrQueryParams()); };
    if (ADump) {
        if (!open())
            return 1;
        setFilter(AFilter.has_value());
        db.GetPrimaryLists();
        Dump(db);
        return 0;
    }
    if (!open())
        return 1;
    const QStringList refresh = RefreshStatements(db);
    const QStringList opening = OpenStatements(db, refresh);
    // What the program runs for open + refresh: the open's three statements,
    // then the refresh's without the camera and lens statements it shares.
    QStringList openAndRefresh = opening;
    for (int i = 0; i < refresh.size(); ++i)
        if (i != 0 && i != 2)
            openAndRefresh << refresh.at(i);
    db.GetPrimaryLists();
    const int photos = db.FileFormatTotal;
    // The program alone, before any raw connection exists.
    const qint64 programPeakKiB = StatusKiB("VmHWM");
    setFilter(true);
    const QStringList filtered = RefreshStatements(db);
    setFilter(false);

    TRawConnections raw(APath,
                        static_cast<int>(std::max({openAndRefresh.size(), filtered.size(), refresh.size()})));
    if (!raw.Ok())
        return 1;

    // One round of each first, so all start with the file in the OS cache;
    // then alternate them so that none profits from running later.
    qint64 rows = 0;
    if (!RunRaw(raw.At(0), openAndRefresh, rows) || !RunRawAtOnce(raw, openAndRefresh))
        return 1;
    std::vector<double> ours, sequential, atOnce, oursFiltered, sequentialFiltered, atOnceFiltered;
    std::vector<double> oursUnfiltered, sequentialUnfiltered, atOnceUnfiltered;
    for (int i = 0; i < ARuns; ++i) {
        bool ok = true;
        ours.push_back(TimeMs([&] {
            ok = open();
            if (ok)
                db.GetPrimaryLists();
        }));
        sequential.push_back(TimeMs([&] { ok = ok && RunRaw(raw.At(0), openAndRefresh, rows); }));
        atOnce.push_back(TimeMs([&] { ok = ok && RunRawAtOnce(raw, openAndRefresh); }));
        // The refresh without a filter comes after the open's own refresh, so it
        // runs its statements rather than taking the rows the open read; the two
        // refreshes take turns at going first.
        const auto filteredRound = [&] {
            setFilter(true);
            oursFiltered.push_back(TimeMs([&] { db.GetPrimaryLists(); }));
            setFilter(false);
            sequentialFiltered.push_back(TimeMs([&] { ok = ok && RunRaw(raw.At(0), filtered, rows); }));
            atOnceFiltered.push_back(TimeMs([&] { ok = ok && RunRawAtOnce(raw, filtered); }));
        };
        const auto unfilteredRound = [&] {
            const qint64 started = GStatementsStarted.load();
            oursUnfiltered.push_back(TimeMs([&] { db.GetPrimaryLists(); }));
            if (GStatementsStarted.load() - started < refresh.size()) {
                std::fprintf(stderr, "the refresh without a filter ran %lld statements, not %lld\n",
                             static_cast<long long>(GStatementsStarted.load() - started),
                             static_cast<long long>(refresh.size()));
                ok = false;
            }
            sequentialUnfiltered.push_back(TimeMs([&] { ok = ok && RunRaw(raw.At(0), refresh, rows); }));
            atOnceUnfiltered.push_back(TimeMs([&] { ok = ok && RunRawAtOnce(raw, refresh); }));
        };
        if (i % 2 == 0) {
            filteredRound();
            unfilteredRound();
        } else {
            unfilteredRound();
            filteredRound();
        }
        if (!ok)
            return 1;
    }
    if (ADetail) {
        // Each statement alone: through our query layer and straight through SQLite.
        TLiteConnection connection;
        connection.SetDatabase(APath);
        connection.SetUriParameters(TLrDatabase::ReadOnlyUriParameters(APath));
        connection.Connect();
        RegisterSqlFunctions(connection.Handle());
        TLiteQuery query;
        query.SetConnection(&connection);
        for (const QString &text : openAndRefresh + filtered) {
            std::vector<double> layer, plain;
            for (int i = 0; i < ARuns; ++i) {
                layer.push_back(TimeMs([&] {
                    query.SetSQL(text);
                    query.Open();
                    query.Close();
                }));
                plain.push_back(TimeMs([&] { RunRaw(raw.At(0), {text}, rows); }));
            }
            Out() << QString::number(Median(layer), 'f', 1) << " ms / " << QString::number(Median(plain), 'f', 1)
                  << " ms: " << text.left(90) << "\n";
        }
    }
    const qint64 peakKiB = StatusKiB("VmHWM");

    Out() << "catalog: " << APath << " (" << db.FileSize() << " bytes, " << photos
          << " photos counted by the file-format list)\n"
          << "runs: " << ARuns << " (medians), " << std::thread::hardware_concurrency() << " hardware threads\n"
          << "ratio: the program / raw one after another, the program / raw at once\n";
    const QString openName = QStringLiteral("open + refresh (%1 st.)").arg(openAndRefresh.size());
    const QString filteredName = QStringLiteral("refresh, %1 (%2 st.)").arg(filter.Label).arg(filtered.size());
    const QString unfilteredName = QStringLiteral("refresh, no filter (%1 st.)").arg(refresh.size());
    const int width = static_cast<int>(
        std::max<qsizetype>({26, openName.size(), filteredName.size(), unfilteredName.size()}));
    PrintRow(openName, width, ours, sequential, atOnce);
    PrintRow(filteredName, width, oursFiltered, sequentialFiltered, atOnceFiltered);
    PrintRow(unfilteredName, width, oursUnfiltered, sequentialUnfiltered, atOnceUnfiltered);
    // Each run's two refreshes ran side by side: the median of their ratios
    // leaves out what changed between runs.
    const auto ratio = [](const std::vector<double> &AFiltered, const std::vector<double> &AUnfiltered) {
        std::vector<double> ratios;
        for (size_t i = 0; i < AFiltered.size(); ++i)
            ratios.push_back(AUnfiltered[i] > 0 ? AFiltered[i] / AUnfiltered[i] : 0);
        return QString::number(Median(ratios), 'f', 3);
    };
    Out() << "refresh, " << filter.Label << " / no filter: the program " << ratio(oursFiltered, oursUnfiltered)
          << ", raw one after another " << ratio(sequentialFiltered, sequentialUnfiltered) << ", raw at once "
          << ratio(atOnceFiltered, atOnceUnfiltered) << " (medians of the runs' ratios)\n";
    const auto mib = [](qint64 AKiB) { return QString::number(static_cast<double>(AKiB) / 1024.0, 'f', 1); };
    Out() << "peak RSS above the empty process: the program's open + refresh " << mib(programPeakKiB - emptyKiB)
          << " MiB, the whole run with the raw connections " << mib(peakKiB - emptyKiB) << " MiB (empty process "
          << mib(emptyKiB) << " MiB)\n";
    Out().flush();
    db.CloseCatalog();
    return 0;
}

// A malformed command line: its problem in one line, then how the tool is called.
int Usage(const QString &AProblem)
{
    if (!AProblem.isEmpty())
        std::fprintf(stderr, "tsr_benchmark: %s\n", qPrintable(AProblem));
    std::fprintf(stderr, "usage: tsr_benchmark [--runs N] [--year YYYY | --from YYYY-MM-DD --to YYYY-MM-DD | "
                         "--last N days|months|years] [--detail] [--dump] CATALOG.lrcat\n");
    return 2;
}

struct TOptions {
    int Runs = 7;
    bool Dump = false;
    bool Detail = false;
    QString Path;
    std::optional<TTimeFilter> Filter;
};

// A whole number of 1 or more in plain digits, or 0.
int PositiveNumber(const QString &AText)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(AText).hasMatch() ? AText.toInt() : 0;
}

// A calendar date written YYYY-MM-DD, or an invalid date.
QDate IsoDate(const QString &AText)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return shape.match(AText).hasMatch() ? QDate::fromString(AText, QStringLiteral("yyyy-MM-dd")) : QDate();
}

// Reads the command line into AOptions; the problem of a malformed one in one
// line, or an empty text.
QString ParseArguments(const QStringList &AArgs, TOptions &AOptions)
{
    // The time filter options as given; --from and --to make one filter together.
    QStringList filterOptions;
    const auto filterOf = [](const QString &AOption) {
        return AOption == QLatin1String("--to") ? QStringLiteral("--from") : AOption;
    };
    QDate from, to;
    for (int i = 1; i < AArgs.size(); ++i) {
        const QString &arg = AArgs[i];
        if (arg == QLatin1String("--year") || arg == QLatin1String("--from") || arg == QLatin1String("--to") ||
            arg == QLatin1String("--last")) {
            if (filterOptions.contains(arg))
                return arg + QStringLiteral(" is given twice");
            for (const QString &other : filterOptions) {
                if (filterOf(other) != filterOf(arg))
                    return QStringLiteral("only one time filter at a time, not %1 and %2").arg(other, arg);
            }
            filterOptions << arg;
        }
        const bool hasValue = i + 1 < AArgs.size();
        const QString value = hasValue ? AArgs[i + 1] : QString();
        const auto quoted = [](const QString &AText) { return QLatin1Char('"') + AText + QLatin1Char('"'); };
        if (arg == QLatin1String("--dump")) {
            AOptions.Dump = true;
        } else if (arg == QLatin1String("--detail")) {
            AOptions.Detail = true;
        } else if (arg == QLatin1String("--runs")) {
            AOptions.Runs = PositiveNumber(value);
            if (AOptions.Runs < 1)
                return hasValue ? QStringLiteral("--runs needs a whole number of 1 or more, not ") + quoted(value)
                                : QStringLiteral("--runs needs a number");
            ++i;
        } else if (arg == QLatin1String("--year")) {
            static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
            if (!year.match(value).hasMatch() || value.toInt() < 1)
                return hasValue ? QStringLiteral("--year needs a year YYYY, not ") + quoted(value)
                                : QStringLiteral("--year needs a year YYYY");
            AOptions.Filter = YearFilter(value.toInt());
            ++i;
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            const QDate date = IsoDate(value);
            if (!date.isValid())
                return hasValue ? arg + QStringLiteral(" needs a date YYYY-MM-DD, not ") + quoted(value)
                                : arg + QStringLiteral(" needs a date YYYY-MM-DD");
            (arg == QLatin1String("--from") ? from : to) = date;
            ++i;
        } else if (arg == QLatin1String("--last")) {
            const int count = PositiveNumber(value);
            if (count < 1)
                return hasValue ? QStringLiteral("--last needs a whole number of 1 or more, not ") + quoted(value)
                                : QStringLiteral("--last needs a number and days, months or years");
            const QString unit = i + 2 < AArgs.size() ? AArgs[i + 2] : QString();
            static const struct {
                const char *singular;
                TTSRQueryFilterTime kind;
            } units[] = {{"day", TTSRQueryFilterTime::Days},
                         {"month", TTSRQueryFilterTime::Months},
                         {"year", TTSRQueryFilterTime::Years}};
            const auto known = std::find_if(std::begin(units), std::end(units), [&](const auto &AUnit) {
                const QLatin1String singular(AUnit.singular);
                return unit == singular || unit == singular + QLatin1Char('s');
            });
            if (known == std::end(units))
                return i + 2 < AArgs.size()
                           ? QStringLiteral("--last %1 needs days, months or years, not %2").arg(value, quoted(unit))
                           : QStringLiteral("--last %1 needs days, months or years").arg(value);
            AOptions.Filter = LastFilter(count, known->kind, known->singular);
            i += 2;
        } else if (arg.startsWith(u'-')) {
            return QStringLiteral("unknown option ") + arg;
        } else if (!AOptions.Path.isEmpty()) {
            return QStringLiteral("only one catalog can be given");
        } else {
            AOptions.Path = arg;
        }
    }
    if (from.isValid() != to.isValid())
        return from.isValid() ? QStringLiteral("--from needs --to") : QStringLiteral("--to needs --from");
    if (from.isValid()) {
        if (from > to)
            return QStringLiteral("--from %1 is after --to %2")
                .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        AOptions.Filter = DatesFilter(from, to);
    }
    if (AOptions.Path.isEmpty())
        return QStringLiteral("no catalog given");
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SQLite set up as the program sets it, before the trace starts SQLite.
    ConfigureSqlite();
    // Before the first connection opens, so that every one is traced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TraceConnection));
    // Fixed texts, so two runs can be compared line by line.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TOptions options;
    const QString problem = ParseArguments(app.arguments(), options);
    if (!problem.isEmpty())
        return Usage(problem);

    try {
        return Run(options.Path, options.Runs, options.Dump, options.Detail, options.Filter);
    } catch (const std::exception &e) {
        // A damaged catalog fails in a statement: say so and fail the run.
        const auto *lite = dynamic_cast<const ELiteError *>(&e);
        std::fprintf(stderr, "failed: %s\n", qPrintable(lite ? lite->Message() : QString::fromUtf8(e.what())));
        return 1;
    }
}

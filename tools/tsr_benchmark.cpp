// Measures opening and refreshing a catalog through TLrDatabase against the very
// same statement texts run straight through the SQLite C API, and the peak
// memory that takes.
//
//   tsr_benchmark [--runs N] CATALOG      medians, ratio ours/raw, peak memory
//   tsr_benchmark --detail CATALOG        also each statement alone, ours/raw
//   tsr_benchmark --dump CATALOG          every list after one refresh
//
// The catalog is only read, exactly as the program reads it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <sqlite3.h>

#include "LiteAccess.h"
#include "TSR.LRDatabase.h"
#include "TSR.Queries.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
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

// The statement texts of one refresh, in the order GetPrimaryLists runs them,
// as TTSRQuery builds them for the database's current filters.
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

int Usage()
{
    std::fprintf(stderr, "usage: tsr_benchmark [--runs N] [--detail] [--dump] CATALOG.lrcat\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Fixed texts, so two runs can be compared line by line.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    int runs = 7;
    bool dump = false;
    bool detail = false;
    QString path;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dump")) {
            dump = true;
        } else if (args[i] == QLatin1String("--detail")) {
            detail = true;
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            bool ok = false;
            runs = args[++i].toInt(&ok);
            if (!ok || runs < 1)
                return Usage();
        } else if (args[i].startsWith(u'-') || !path.isEmpty()) {
            return Usage();
        } else {
            path = args[i];
        }
    }
    if (path.isEmpty())
        return Usage();

    const qint64 emptyKiB = StatusKiB("VmRSS");
    ResetPeak();

    TLrDatabase db;
    if (dump) {
        if (db.OpenCatalog(path) != TTSRDatabaseOpenResult::OpenSuccess) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(db.LastError()));
            return 1;
        }
        db.GetPrimaryLists();
        Dump(db);
        return 0;
    }

    std::vector<double> openMs;
    for (int i = 0; i < runs; ++i) {
        TTSRDatabaseOpenResult result = TTSRDatabaseOpenResult::Undfined;
        openMs.push_back(TimeMs([&] { result = db.OpenCatalog(path); }));
        if (result != TTSRDatabaseOpenResult::OpenSuccess) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(db.LastError()));
            return 1;
        }
    }

    const QStringList texts = RefreshStatements(db);
    sqlite3 *raw = nullptr;
    const QByteArray uri = TLiteConnection::FileUri(path, TLrDatabase::ReadOnlyUriParameters(path));
    if (sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw open failed: %s\n", sqlite3_errmsg(raw));
        return 1;
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);

    // One round of each first, so both start with the file in the OS cache;
    // then alternate them so that neither profits from running second.
    {
        qint64 rows = 0;
        db.ClearLists(true);
        db.GetPrimaryLists();
        if (!RunRaw(raw, texts, rows))
            return 1;
    }
    std::vector<double> oursMs, rawMs, oursCpuMs, rawCpuMs;
    qint64 rawRows = 0;
    for (int i = 0; i < runs; ++i) {
        oursMs.push_back(TimeMs(
            [&] {
                db.ClearLists(true);
                db.GetPrimaryLists();
            },
            &oursCpuMs));
        bool ok = true;
        rawMs.push_back(TimeMs([&] { ok = RunRaw(raw, texts, rawRows); }, &rawCpuMs));
        if (!ok)
            return 1;
    }
    if (detail) {
        // Each statement alone: through our query layer and straight through SQLite.
        TLiteConnection connection;
        connection.SetDatabase(path);
        connection.SetUriParameters(TLrDatabase::ReadOnlyUriParameters(path));
        connection.Connect();
        TLiteQuery query;
        query.SetConnection(&connection);
        for (const QString &text : texts) {
            std::vector<double> layer, plain;
            for (int i = 0; i < runs; ++i) {
                layer.push_back(TimeMs([&] {
                    query.SetSQL(text);
                    query.Open();
                    query.Close();
                }));
                plain.push_back(TimeMs([&] { RunRaw(raw, {text}, rawRows); }));
            }
            Out() << QString::number(Median(layer), 'f', 1) << " ms / " << QString::number(Median(plain), 'f', 1)
                  << " ms: " << text.left(90) << "\n";
        }
    }
    sqlite3_close(raw);
    const qint64 peakKiB = StatusKiB("VmHWM");

    const double open = Median(openMs), ours = Median(oursMs), rawMedian = Median(rawMs);
    const double oursCpu = Median(oursCpuMs), rawCpu = Median(rawCpuMs);
    Out() << "catalog: " << path << " (" << db.FileSize() << " bytes, "
          << db.FileFormatTotal << " photos counted by the file-format list)\n"
          << "runs: " << runs << "\n"
          << "open median: " << QString::number(open, 'f', 1) << " ms\n"
          << "refresh median, TLrDatabase::GetPrimaryLists: " << QString::number(ours, 'f', 1) << " ms\n"
          << "refresh median, raw SQLite (same " << texts.size()
          << " statements): " << QString::number(rawMedian, 'f', 1) << " ms\n"
          << "ratio ours/raw: " << QString::number(rawMedian > 0 ? ours / rawMedian : 0, 'f', 3) << "\n"
          << "refresh CPU-time medians: ours " << QString::number(oursCpu, 'f', 1) << " ms, raw "
          << QString::number(rawCpu, 'f', 1) << " ms, ratio " << QString::number(rawCpu > 0 ? oursCpu / rawCpu : 0, 'f', 3)
          << "\n"
          << "peak RSS above the empty process: "
          << QString::number(static_cast<double>(peakKiB - emptyKiB) / 1024.0, 'f', 1) << " MiB (empty process "
          << QString::number(static_cast<double>(emptyKiB) / 1024.0, 'f', 1) << " MiB)\n";
    Out().flush();
    db.CloseCatalog();
    return 0;
}

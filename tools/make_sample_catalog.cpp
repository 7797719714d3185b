// Writes a sample Lightroom catalog with Lightroom's own declarations of the tables
// Tessaro reads, filled from a seed with a realistic spread of cameras, lenses,
// exposure values, capture times, file formats and ratings. Capture times come in
// the forms Lightroom writes: the camera's clock time, with or without a fraction
// and a zone; many zoned ones around midnight, so that their day in UTC is another.
//
//   make_sample_catalog --photos N --seed S [--models M] [--undated PERCENT] [--shuffle]
//                       [--journal wal|delete] OUT.lrcat
//
// --models M adds M camera models and M lenses of their own, each taken by one
// photo more, for the lists and charts that show every model.
// --undated PERCENT (0 to 10) sets the share of photos without a readable capture
// time, as catalogs after a careless import or a merge hold them; without it
// about 0.4 % have none.
// --shuffle deals the photos' dates out anew, so that they bear no relation to
// the photo ids, as in an older archive imported after newer photos.
// The same seed and options always give the same catalog. OUT must not exist.
// A malformed command line ends the run with its problem and exit status 2; a
// catalog that cannot be written, with its error and exit status 1.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char *const kSchema =
    "CREATE TABLE Adobe_variablesTable (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL, name, type, value "
    "NOT NULL DEFAULT '');\n"
    "CREATE TABLE AgHarvestedExifMetadata (id_local INTEGER PRIMARY KEY, image INTEGER, aperture, cameraModelRef "
    "INTEGER, cameraSNRef INTEGER, dateDay, dateMonth, dateYear, flashFired INTEGER, focalLength, gpsLatitude, "
    "gpsLongitude, gpsSequence NOT NULL DEFAULT 0, hasGPS INTEGER, isoSpeedRating, lensRef INTEGER, shutterSpeed);\n"
    "CREATE TABLE AgInternedExifCameraModel (id_local INTEGER PRIMARY KEY, searchIndex, value);\n"
    "CREATE TABLE AgInternedExifLens (id_local INTEGER PRIMARY KEY, searchIndex, value);\n"
    "CREATE TABLE Adobe_images (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL, aspectRatioCache NOT NULL "
    "DEFAULT -1, bitDepth NOT NULL DEFAULT 0, captureTime, colorChannels NOT NULL DEFAULT 0, colorLabels NOT NULL "
    "DEFAULT '', colorMode NOT NULL DEFAULT -1, copyCreationTime NOT NULL DEFAULT -63113817600, copyName, "
    "copyReason, developSettingsIDCache, editLock INTEGER NOT NULL DEFAULT 0, fileFormat NOT NULL DEFAULT 'unset', "
    "fileHeight, fileWidth, hasMissingSidecars INTEGER, masterImage INTEGER, orientation, originalCaptureTime, "
    "originalRootEntity INTEGER, panningDistanceH, panningDistanceV, pick NOT NULL DEFAULT 0, positionInFolder NOT "
    "NULL DEFAULT 'z', propertiesCache, pyramidIDCache, rating, rootFile INTEGER NOT NULL DEFAULT 0, sidecarStatus, "
    "touchCount NOT NULL DEFAULT 0, touchTime NOT NULL DEFAULT 0);\n";

// Built after the rows are in, which is much faster than keeping them up to date.
const char *const kIndexes =
    "CREATE INDEX index_AgHarvestedExifMetadata_image ON AgHarvestedExifMetadata( image );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_dateYearMonthDay ON AgHarvestedExifMetadata( dateYear, dateMonth, "
    "dateDay, image );\n"
    "CREATE INDEX index_Adobe_images_ratingAndCaptureTime ON Adobe_images( rating, captureTime );\n"
    "CREATE INDEX index_Adobe_images_captureTime ON Adobe_images( captureTime );\n"
    "CREATE INDEX index_AgInternedExifCameraModel_value ON AgInternedExifCameraModel( value );\n"
    "CREATE INDEX index_AgInternedExifLens_value ON AgInternedExifLens( value );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_cameraModelRef ON AgHarvestedExifMetadata( cameraModelRef );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_lensRef ON AgHarvestedExifMetadata( lensRef );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_isoSpeedRating ON AgHarvestedExifMetadata( isoSpeedRating );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_aperture ON AgHarvestedExifMetadata( aperture );\n"
    "CREATE INDEX index_AgHarvestedExifMetadata_focalLength ON AgHarvestedExifMetadata( focalLength );\n";

// A small generator of our own (splitmix64), so that a seed gives the same catalog with
// every compiler and standard library.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n (n > 0).
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // 0 <= result < 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    bool Chance(double p) { return Unit() < p; }
    // Index picked by relative weights.
    int Weighted(const std::vector<double> &weights)
    {
        double total = 0;
        for (double w : weights)
            total += w;
        double r = Unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return static_cast<int>(i);
            r -= weights[i];
        }
        return static_cast<int>(weights.size()) - 1;
    }

private:
    std::uint64_t m_state;
};

struct Lens {
    const char *name;
    double minFocal;
    double maxFocal;
    double widestFNumber;
};

const Lens kLenses[] = {
    {"EF24-70mm f/2.8L II USM", 24, 70, 2.8},                       // 0
    {"RF24-105mm F4 L IS USM", 24, 105, 4},                         // 1
    {"RF70-200mm F2.8 L IS USM", 70, 200, 2.8},                     // 2
    {"EF50mm f/1.8 STM", 50, 50, 1.8},                              // 3
    {"NIKKOR Z 24-70mm f/4 S", 24, 70, 4},                          // 4
    {"AF-S NIKKOR 50mm f/1.8G", 50, 50, 1.8},                       // 5
    {"AF-S VR Zoom-Nikkor 70-300mm f/4.5-5.6G IF-ED", 70, 300, 4.5}, // 6
    {"FE 24-70mm F2.8 GM", 24, 70, 2.8},                            // 7
    {"FE 85mm F1.8", 85, 85, 1.8},                                  // 8
    {"XF35mmF1.4 R", 35, 35, 1.4},                                  // 9
    {"XF16-55mmF2.8 R LM WR", 16, 55, 2.8},                         // 10
    {"iPhone 13 Pro back triple camera 5.7mm f/1.5", 5.7, 5.7, 1.5}, // 11
    {"iPhone 13 Pro back triple camera 1.57mm f/1.8", 1.57, 1.57, 1.8}, // 12
    {"Summilux 1:1.7/28 ASPH.", 28, 28, 1.7},                       // 13
    {"Sigma 35mm F1.4 DG HSM | Art 012", 35, 35, 1.4},              // 14
    {"Tamron 28-75mm F/2.8 Di III RXD (A036)", 28, 75, 2.8},        // 15
    {"OLYMPUS M.12-40mm F2.8", 12, 40, 2.8},                        // 16
    {"Гелиос-44-2 58mm f/2", 58, 58, 2},                            // 17
    {"Dad's \"Lucky\" 135mm f/2.8", 135, 135, 2.8},                 // 18
    {"ef24-70mm f/2.8l ii usm", 24, 70, 2.8},                       // 19: equal to 0 but for case
};

struct Camera {
    const char *name;
    double weight;
    std::vector<int> lenses;
    bool phone;
};

const std::vector<Camera> kCameras = {
    {"Canon EOS 5D Mark IV", 10, {0, 3, 18, 19}, false},
    {"Canon EOS R5", 14, {1, 2, 0, 3}, false},
    {"CANON EOS R5", 2, {1, 2}, false}, // equal to the one above but for case
    {"NIKON D850", 8, {5, 6, 15}, false},
    {"NIKON Z 6_2", 9, {4, 5, 17}, false},
    {"ILCE-7RM4", 9, {7, 8, 14, 15}, false},
    {"X-T4", 6, {9, 10, 17}, false},
    {"iPhone 13 Pro", 12, {11, 12}, true},
    {"LEICA Q2", 3, {13}, false},
    {"E-M1MarkIII", 4, {16}, false},
    {"DC-GH5", 2, {16}, false},
    {"PENTAX K-1 Mark II", 2, {15}, false},
    {"GFX100S", 1, {}, false},
    {"Zenit-E (Зенит)", 1, {17}, false},
    {"Dad's \"Old\" Nikon D70", 1, {5, 18}, false},
    {"Hasselblad X1D II 50C", 1, {}, false},
};

const char *const kFormats[] = {"RAW", "JPG", "DNG", "TIFF", "VIDEO", "PSD", "HEIC"};
const int kIsoValues[] = {50,   64,   100,  125,  160,  200,  250,  320,   400,   500,   640,  800,
                          1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 12800, 25600};
const double kFNumbers[] = {1.4, 1.5, 1.7, 1.8, 2, 2.2, 2.8, 3.2, 3.5, 4, 4.5, 5, 5.6, 6.3, 7.1, 8, 9, 10, 11, 13, 16, 22};
const double kFocalStops[] = {12, 16, 18, 24, 28, 35, 40, 50, 55, 70, 85, 100, 105, 135, 200, 300};
// Zones a camera records beside its clock time, as Lightroom writes them after the
// time: "Z" and "+00:00" both say UTC.
const char *const kZones[] = {"+00:00", "Z",      "+01:00", "+02:00", "+05:30", "+09:00",
                              "+10:00", "-03:00", "-05:00", "-07:00", "-08:00"};

// Seconds east of UTC of one of kZones.
int ZoneSeconds(const char *zone)
{
    if (zone[0] == 'Z')
        return 0;
    const auto digits = [zone](int at) { return (zone[at] - '0') * 10 + (zone[at + 1] - '0'); };
    const int seconds = digits(1) * 3600 + digits(4) * 60;
    return zone[0] == '-' ? -seconds : seconds;
}

// Seconds between 1970-01-01 and 2001-01-01, both UTC: Lightroom counts from the latter.
constexpr qint64 kLightroomEpoch = 978307200;

struct Options {
    long photos = 5000;
    long models = 0;
    std::uint64_t seed = 1;
    // Share of the ordinary photos without a readable capture time, and the part
    // of those that have none at all; the others have a text that is no date.
    double undatedShare = 0.004;
    double nullShareOfUndated = 1.0;
    bool shuffle = false;
};

// Capture times that are no date, as a camera without its clock set or another
// program leaves them: the clock in EXIF's own form, the unset clock's zeros,
// nothing. APosition (0 <= APosition < 1) picks one.
std::string NoDateText(const QDateTime &AClock, double APosition)
{
    if (APosition < 0.5)
        return AClock.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
    if (APosition < 0.8)
        return "0000:00:00 00:00:00";
    return std::string();
}

class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Catalog
{
public:
    explicit Catalog(const std::string &path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Error("cannot open " + path + ": " + message);
        }
    }
    ~Catalog() { sqlite3_close_v2(m_db); }

    void Exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(m_db);
            sqlite3_free(error);
            throw Error(message);
        }
    }
    sqlite3_stmt *Prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errmsg(m_db));
        return stmt;
    }
    void Step(sqlite3_stmt *stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw Error(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    void Close()
    {
        // The last connection to close checkpoints the write-ahead log and removes it.
        if (m_db != nullptr && sqlite3_close(m_db) != SQLITE_OK)
            throw Error(sqlite3_errmsg(m_db));
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
};

struct Statement {
    sqlite3_stmt *stmt;
    explicit Statement(sqlite3_stmt *s) : stmt(s) {}
    ~Statement() { sqlite3_finalize(stmt); }
    void Text(int i, const std::string &v) { sqlite3_bind_text(stmt, i, v.c_str(), -1, SQLITE_TRANSIENT); }
    void Int(int i, qint64 v) { sqlite3_bind_int64(stmt, i, v); }
    void Real(int i, double v) { sqlite3_bind_double(stmt, i, v); }
    void Null(int i) { sqlite3_bind_null(stmt, i); }
};

std::string Lower(const char *text)
{
    std::string s(text);
    for (char &c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string Guid(Rng &rng)
{
    char buf[40];
    const std::uint64_t a = rng.Next(), b = rng.Next();
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

double Round6(double v)
{
    return std::round(v * 1e6) / 1e6;
}

// |count| further camera models and lenses, named by number, each taken by one
// photo of its own on a day of 2015 to 2024. Written after the ordinary photos,
// so that a catalog without them stays byte for byte what it was.
void AddDistinctModels(Catalog &db, Rng &rng, qint64 &nextId, long count)
{
    Statement camera(
        db.Prepare("INSERT INTO AgInternedExifCameraModel (id_local, searchIndex, value) VALUES (?, ?, ?)"));
    Statement lens(db.Prepare("INSERT INTO AgInternedExifLens (id_local, searchIndex, value) VALUES (?, ?, ?)"));
    Statement image(db.Prepare(
        "INSERT INTO Adobe_images (id_local, id_global, aspectRatioCache, bitDepth, captureTime, colorChannels, "
        "fileFormat, fileHeight, fileWidth, orientation, positionInFolder, rating, rootFile, touchTime) "
        "VALUES (?1, ?2, 1.5, 16, ?3, 3, 'RAW', 4000, 6000, 'AB', 'z', NULL, 99, ?4)"));
    Statement exif(db.Prepare(
        "INSERT INTO AgHarvestedExifMetadata (id_local, image, aperture, cameraModelRef, dateDay, dateMonth, "
        "dateYear, flashFired, focalLength, hasGPS, isoSpeedRating, lensRef, shutterSpeed) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, 0, ?9, ?10, ?11)"));
    for (long i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Model %06ld Mark II", i);
        const qint64 cameraId = ++nextId;
        camera.Int(1, cameraId);
        camera.Text(2, "/t" + Lower(name) + "/t");
        camera.Text(3, name);
        db.Step(camera.stmt);

        const int focal = 10 + rng.Below(290);
        std::snprintf(name, sizeof name, "Lens %06ld %dmm f/2.8", i, focal);
        const qint64 lensId = ++nextId;
        lens.Int(1, lensId);
        lens.Text(2, "/t" + Lower(name) + "/t");
        lens.Text(3, name);
        db.Step(lens.stmt);

        const int year = 2015 + rng.Below(10);
        const QDate day = QDate(year, 1, 1).addDays(rng.Below(QDate(year, 1, 1).daysInYear()));
        const QDateTime clock(day, QTime(6, 0).addSecs(rng.Below(15 * 3600)), Qt::UTC);
        const qint64 imageId = ++nextId;
        image.Int(1, imageId);
        image.Text(2, Guid(rng));
        image.Text(3, clock.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString());
        image.Real(4, static_cast<double>(clock.toSecsSinceEpoch() - kLightroomEpoch));
        db.Step(image.stmt);

        exif.Int(1, ++nextId);
        exif.Int(2, imageId);
        exif.Real(3, Round6(2 * std::log2(kFNumbers[rng.Below(static_cast<int>(std::size(kFNumbers)))])));
        exif.Int(4, cameraId);
        exif.Real(5, day.day());
        exif.Real(6, day.month());
        exif.Real(7, day.year());
        exif.Real(8, focal);
        exif.Int(9, kIsoValues[rng.Below(static_cast<int>(std::size(kIsoValues)))]);
        exif.Int(10, lensId);
        exif.Real(11, Round6(-std::log2(1.0 / (30 + rng.Below(4000)))));
        db.Step(exif.stmt);
    }
}

// The capture times and EXIF date columns of the photos with an EXIF row change
// places in a permutation drawn from the seed, each pair staying together and
// every value keeping its storage class. A generator of its own draws it, so
// every other column is what it is without the shuffle. The few photos without
// an EXIF row keep their capture times.
void ShuffleDates(Catalog &db, std::uint64_t seed)
{
    std::vector<qint64> targets;
    {
        Statement ids(db.Prepare("SELECT image FROM AgHarvestedExifMetadata ORDER BY image"));
        while (sqlite3_step(ids.stmt) == SQLITE_ROW)
            targets.push_back(sqlite3_column_int64(ids.stmt, 0));
    }
    Rng rng(seed ^ 0x53485546464C45ull);
    for (std::size_t i = targets.size(); i > 1; --i)
        std::swap(targets[i - 1], targets[static_cast<std::size_t>(rng.Below(static_cast<int>(i)))]);

    // A temporary table lives outside the catalog file.
    db.Exec("CREATE TEMP TABLE ShuffledDates (image INTEGER PRIMARY KEY, captureTime, dateDay, dateMonth, dateYear)");
    {
        Statement dates(db.Prepare(
            "SELECT i.captureTime, e.dateDay, e.dateMonth, e.dateYear FROM AgHarvestedExifMetadata e "
            "JOIN Adobe_images i ON i.id_local = e.image ORDER BY e.image"));
        Statement ins(db.Prepare("INSERT INTO temp.ShuffledDates VALUES (?1, ?2, ?3, ?4, ?5)"));
        for (const qint64 target : targets) {
            if (sqlite3_step(dates.stmt) != SQLITE_ROW)
                throw Error("the EXIF rows changed while their dates were shuffled");
            ins.Int(1, target);
            for (int column = 0; column < 4; ++column)
                sqlite3_bind_value(ins.stmt, column + 2, sqlite3_column_value(dates.stmt, column));
            db.Step(ins.stmt);
        }
    }
    db.Exec("UPDATE Adobe_images SET captureTime = s.captureTime FROM temp.ShuffledDates s "
            "WHERE s.image = Adobe_images.id_local");
    db.Exec("UPDATE AgHarvestedExifMetadata SET dateDay = s.dateDay, dateMonth = s.dateMonth, dateYear = s.dateYear "
            "FROM temp.ShuffledDates s WHERE s.image = AgHarvestedExifMetadata.image");
    db.Exec("DROP TABLE temp.ShuffledDates");
}

void Generate(Catalog &db, const Options &options)
{
    const long photos = options.photos;
    Rng rng(options.seed);
    db.Exec("PRAGMA synchronous=OFF");
    db.Exec("BEGIN");
    db.Exec(kSchema);

    // Lightroom shares one id_local sequence between its tables.
    qint64 nextId = 1000;

    std::vector<qint64> lensIds;
    {
        Statement ins(db.Prepare("INSERT INTO AgInternedExifLens (id_local, searchIndex, value) VALUES (?, ?, ?)"));
        for (const Lens &lens : kLenses) {
            lensIds.push_back(++nextId);
            ins.Int(1, nextId);
            ins.Text(2, "/t" + Lower(lens.name) + "/t");
            ins.Text(3, lens.name);
            db.Step(ins.stmt);
        }
    }
    std::vector<qint64> cameraIds;
    std::vector<double> cameraWeights;
    {
        Statement ins(
            db.Prepare("INSERT INTO AgInternedExifCameraModel (id_local, searchIndex, value) VALUES (?, ?, ?)"));
        for (const Camera &camera : kCameras) {
            cameraIds.push_back(++nextId);
            cameraWeights.push_back(camera.weight);
            ins.Int(1, nextId);
            ins.Text(2, "/t" + Lower(camera.name) + "/t");
            ins.Text(3, camera.name);
            db.Step(ins.stmt);
        }
    }
    {
        // Last backup and last optimization, in seconds since 2001 with a fraction as
        // Lightroom writes them, and a few of Lightroom's other variables.
        Statement ins(db.Prepare(
            "INSERT INTO Adobe_variablesTable (id_local, id_global, name, type, value) VALUES (?, ?, ?, ?, ?)"));
        const QDateTime backup(QDate(2024, 12, 1).addDays(rng.Below(28)), QTime(18, 42, 7), Qt::UTC);
        const QDateTime optimized = backup.addDays(-rng.Below(90) - 1).addSecs(rng.Below(86400));
        const struct {
            const char *name;
            bool real;
            double number;
            const char *text;
        } variables[] = {
            {"Adobe_DBVersion", false, 0, "1300025"},
            {"Adobe_lastBackup", true, backup.toSecsSinceEpoch() - kLightroomEpoch + rng.Below(1000) / 1000.0, nullptr},
            {"Adobe_lastOptimization", true, optimized.toSecsSinceEpoch() - kLightroomEpoch + 0.5, nullptr},
            {"AgLibraryKeyword_rootTagID", false, 0, "1031"},
        };
        for (const auto &v : variables) {
            ins.Int(1, ++nextId);
            ins.Text(2, Guid(rng));
            ins.Text(3, v.name);
            ins.Null(4);
            if (v.real)
                ins.Real(5, v.number);
            else
                ins.Text(5, v.text);
            db.Step(ins.stmt);
        }
    }

    Statement image(db.Prepare(
        "INSERT INTO Adobe_images (id_local, id_global, aspectRatioCache, bitDepth, captureTime, colorChannels, "
        "fileFormat, fileHeight, fileWidth, orientation, positionInFolder, rating, rootFile, touchTime) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 3, ?6, ?7, ?8, 'AB', ?9, ?10, ?11, ?12)"));
    Statement exif(db.Prepare(
        "INSERT INTO AgHarvestedExifMetadata (id_local, image, aperture, cameraModelRef, dateDay, dateMonth, "
        "dateYear, flashFired, focalLength, hasGPS, isoSpeedRating, lensRef, shutterSpeed) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));

    const std::vector<double> yearWeights = {3, 4, 5, 6, 7, 6, 8, 10, 12, 14}; // 2015 to 2024
    const std::vector<double> formatWeights = {55, 20, 8, 4, 4, 3, 0};        // HEIC only from phones
    const std::vector<double> phoneFormatWeights = {0, 30, 5, 0, 10, 0, 55};
    const std::vector<double> ratingWeights = {48, 8, 6, 8, 12, 10, 5, 3};     // NULL, 0.0, 0, 1 .. 5

    long written = 0;
    while (written < photos) {
        // One shoot: a day, a camera, a run of photos minutes apart.
        const long size = std::min<long>(photos - written, 1 + rng.Below(rng.Chance(0.1) ? 400 : 60));
        const int year = 2015 + rng.Weighted(yearWeights);
        QDate day = QDate(year, 1, 1).addDays(rng.Below(QDate(year, 1, 1).daysInYear()));
        int start = 6 * 3600 + rng.Below(15 * 3600);
        // The camera's clock time, with the zone it was set to where the camera records one.
        const char *zone = rng.Chance(0.4) ? kZones[rng.Below(static_cast<int>(std::size(kZones)))] : nullptr;
        const int zoneSeconds = zone != nullptr ? ZoneSeconds(zone) : 0;
        if (zoneSeconds != 0 && rng.Chance(0.5)) {
            // Around midnight, so that the day in UTC is another than the clock's: in the
            // evening west of Greenwich, in the small hours east of it; some of these on
            // the last or first day of a month, or of the year.
            const int edge = rng.Below(10);
            if (edge < 2) {
                day = zoneSeconds < 0 ? QDate(year, 12, 31) : QDate(year, 1, 1);
            } else if (edge < 5) {
                const QDate first(year, 1 + rng.Below(12), 1);
                day = zoneSeconds < 0 ? first.addDays(first.daysInMonth() - 1) : first;
            }
            start = zoneSeconds < 0 ? 86400 + zoneSeconds + rng.Below(-zoneSeconds) : rng.Below(zoneSeconds);
        }
        QDateTime clock(day, QTime(0, 0).addSecs(start), Qt::UTC);
        const int cameraIndex = rng.Weighted(cameraWeights);
        const Camera &camera = kCameras[static_cast<std::size_t>(cameraIndex)];
        const bool flashShoot = rng.Chance(0.15);
        const int baseIso = rng.Below(static_cast<int>(std::size(kIsoValues)));

        for (long i = 0; i < size; ++i, ++written) {
            clock = clock.addSecs(1 + rng.Below(rng.Chance(0.2) ? 900 : 40));
            const qint64 imageId = ++nextId;

            std::string captureTime = clock.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
            if (rng.Chance(0.15)) {
                // Mostly hundredths of a second; some cameras write tenths or thousandths.
                const int digits = rng.Chance(0.8) ? 2 : 1 + 2 * rng.Below(2);
                const int scale = digits == 1 ? 10 : digits == 2 ? 100 : 1000;
                char fraction[8];
                std::snprintf(fraction, sizeof fraction, ".%0*d", digits, rng.Below(scale));
                captureTime += fraction;
            }
            if (zone != nullptr)
                captureTime += zone;
            // A scan or an edited copy now and then carries its day only.
            if (rng.Chance(0.002))
                captureTime = clock.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            // A few photos have no readable capture time: none at all or a text that is no
            // date. The EXIF date of half of them is gone too. One draw decides whether and
            // in which form, as a single draw did before --undated, so that a catalog made
            // without it stays byte for byte what it was.
            const double undatedDraw = rng.Unit();
            const double nullShare = options.undatedShare * options.nullShareOfUndated;
            const bool undated = undatedDraw < options.undatedShare;
            if (undated && undatedDraw >= nullShare)
                captureTime = NoDateText(clock, (undatedDraw - nullShare) / (options.undatedShare - nullShare));
            const bool noExifDate = rng.Chance(undated ? 0.5 : 0.005);

            // Adobe_images
            image.Int(1, imageId);
            image.Text(2, Guid(rng));
            const bool portrait = rng.Chance(0.25);
            image.Real(3, portrait ? 0.666667 : 1.5);
            image.Int(4, camera.phone ? 8 : 16);
            if (undated && undatedDraw < nullShare)
                image.Null(5);
            else
                image.Text(5, captureTime);
            const int format =
                rng.Weighted(camera.phone ? phoneFormatWeights : formatWeights);
            image.Text(6, kFormats[format]);
            image.Real(7, portrait ? 6000 : 4000);
            image.Real(8, portrait ? 4000 : 6000);
            image.Text(9, "z");
            switch (const int r = rng.Weighted(ratingWeights)) {
            case 0:
                image.Null(10);
                break;
            case 1:
                image.Real(10, 0.0);
                break;
            default:
                // Most ratings as REAL, some as INTEGER, as catalogs of different ages hold them.
                if (rng.Chance(0.7))
                    image.Real(10, r - 2);
                else
                    image.Int(10, r - 2);
                break;
            }
            image.Int(11, 100 + cameraIndex);
            image.Real(12, static_cast<double>(clock.toSecsSinceEpoch() - kLightroomEpoch + 86400 * rng.Below(400)));
            db.Step(image.stmt);

            // A few imports never had their metadata read.
            if (rng.Chance(0.003))
                continue;

            exif.Int(1, ++nextId);
            exif.Int(2, imageId);

            // Lens: the camera's own, sometimes unknown (manual or adapted glass).
            const Lens *lens = nullptr;
            if (!camera.lenses.empty() && !rng.Chance(0.03))
                lens = &kLenses[camera.lenses[static_cast<std::size_t>(rng.Below(static_cast<int>(camera.lenses.size())))]];

            // Aperture as an APEX value (2 * log2 of the f-number), six decimals.
            if (rng.Chance(0.05)) {
                exif.Null(3);
            } else {
                const double widest = lens ? lens->widestFNumber : 2.8;
                double f = kFNumbers[rng.Below(static_cast<int>(std::size(kFNumbers)))];
                if (f < widest)
                    f = widest;
                exif.Real(3, Round6(2 * std::log2(f)));
            }

            if (rng.Chance(0.01))
                exif.Null(4);
            else
                exif.Int(4, cameraIds[static_cast<std::size_t>(cameraIndex)]);

            // Date parts of the camera clock's date, the one the capture time starts with:
            // mostly REAL, some INTEGER, as catalogs hold them; now and then incomplete.
            if (noExifDate) {
                for (int column = 5; column <= 7; ++column)
                    exif.Null(column);
            } else {
                const bool integer = rng.Chance(0.2);
                const auto number = [&](int column, int value) {
                    if (integer)
                        exif.Int(column, value);
                    else
                        exif.Real(column, value);
                };
                if (rng.Chance(0.01)) {
                    exif.Null(5);
                    exif.Null(6);
                } else {
                    number(5, clock.date().day());
                    number(6, clock.date().month());
                }
                number(7, clock.date().year());
            }
            exif.Int(8, flashShoot && rng.Chance(0.7) ? 1 : 0);

            if (rng.Chance(0.04)) {
                exif.Null(9);
            } else if (lens == nullptr) {
                exif.Real(9, 35.0);
            } else if (lens->minFocal == lens->maxFocal) {
                exif.Real(9, lens->minFocal);
            } else if (rng.Chance(0.7)) {
                double stop = lens->minFocal;
                for (double s : kFocalStops) {
                    if (s >= lens->minFocal && s <= lens->maxFocal && rng.Chance(0.4))
                        stop = s;
                }
                exif.Real(9, stop);
            } else {
                const double range = lens->maxFocal - lens->minFocal;
                exif.Real(9, std::round((lens->minFocal + rng.Unit() * range) * 10) / 10);
            }
            exif.Int(10, 0);

            // ISO: mostly INTEGER, some REAL, some missing.
            const int isoIndex = std::clamp(baseIso + rng.Below(5) - 2, 0, static_cast<int>(std::size(kIsoValues)) - 1);
            if (rng.Chance(0.04))
                exif.Null(11);
            else if (rng.Chance(0.15))
                exif.Real(11, kIsoValues[isoIndex]);
            else
                exif.Int(11, kIsoValues[isoIndex]);

            if (lens == nullptr)
                exif.Null(12);
            else
                exif.Int(12, lensIds[static_cast<std::size_t>(lens - kLenses)]);
            exif.Real(13, Round6(-std::log2(1.0 / (30 + rng.Below(4000)))));
            db.Step(exif.stmt);
        }
    }

    AddDistinctModels(db, rng, nextId, options.models);
    if (options.shuffle)
        ShuffleDates(db, options.seed);

    db.Exec(kIndexes);
    db.Exec("COMMIT");
}

void Usage(FILE *to)
{
    std::fprintf(to, "usage: make_sample_catalog --photos N --seed S [--models M] [--undated PERCENT] [--shuffle]\n"
                     "                           [--journal wal|delete] OUT.lrcat\n"
                     "Writes a sample Lightroom catalog with N photos (default 5000) made from the seed S\n"
                     "(default 1). OUT must not exist yet. The catalog uses a write-ahead log as\n"
                     "Lightroom's do, or a rollback journal with --journal delete.\n"
                     "--models M adds M camera models and M lenses of their own (default 0), each\n"
                     "taken by one photo more.\n"
                     "--undated PERCENT (0 to 10, decimals allowed) gives that share of the photos no\n"
                     "readable capture time: three in ten of them none at all, the others a text\n"
                     "that is no date; half of them keep their EXIF date. Without it about 0.4 %%\n"
                     "have no capture time at all.\n"
                     "--shuffle deals the capture times and EXIF dates out among the photos anew,\n"
                     "in no relation to their ids; every other column stays as without it.\n");
}

// A malformed command line: its problem in one line, then how the tool is called.
int BadCommandLine(const std::string &problem)
{
    std::fprintf(stderr, "make_sample_catalog: %s\n", problem.c_str());
    Usage(stderr);
    return 2;
}

bool ParseNumber(const char *text, long long min, long long max, long long &value)
{
    if (text == nullptr || *text == '\0')
        return false;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    value = v;
    return true;
}

// A percentage from 0 to maxPercent in plain digits with at most two decimals,
// as a share (0.03 for 3).
bool ParsePercent(const char *text, double maxPercent, double &share)
{
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    const char *c = text;
    while (std::isdigit(static_cast<unsigned char>(*c)))
        ++c;
    if (*c == '.') {
        const char *decimals = ++c;
        while (std::isdigit(static_cast<unsigned char>(*c)))
            ++c;
        if (c == decimals || c - decimals > 2)
            return false;
    }
    if (*c != '\0')
        return false;
    const double percent = std::strtod(text, nullptr);
    if (percent > maxPercent)
        return false;
    share = percent / 100;
    return true;
}

int Fail(const std::string &message)
{
    std::fprintf(stderr, "make_sample_catalog: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    long long photos = 5000;
    long long seed = 1;
    long long models = 0;
    Options options;
    bool wal = true;
    std::string out;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--photos") {
            if (!ParseNumber(value, 0, 50000000, photos))
                return BadCommandLine("--photos needs a whole number from 0 to 50000000");
            ++i;
        } else if (arg == "--models") {
            if (!ParseNumber(value, 0, 10000000, models))
                return BadCommandLine("--models needs a whole number from 0 to 10000000");
            ++i;
        } else if (arg == "--seed") {
            if (!ParseNumber(value, 0, INT64_MAX, seed))
                return BadCommandLine("--seed needs a whole number of 0 or more");
            ++i;
        } else if (arg == "--undated") {
            if (!ParsePercent(value, 10, options.undatedShare))
                return BadCommandLine("--undated needs a percentage from 0 to 10, at most two decimals");
            options.nullShareOfUndated = 0.3;
            ++i;
        } else if (arg == "--shuffle") {
            options.shuffle = true;
        } else if (arg == "--journal") {
            if (value == nullptr || (std::strcmp(value, "wal") != 0 && std::strcmp(value, "delete") != 0))
                return BadCommandLine("--journal needs \"wal\" or \"delete\"");
            wal = std::strcmp(value, "wal") == 0;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return BadCommandLine("unknown option " + arg);
        } else {
            if (arg == "--") {
                if (i + 1 >= argc)
                    break;
                ++i;
            }
            if (!out.empty())
                return BadCommandLine("only one output file can be given");
            out = argv[i];
        }
    }
    if (out.empty())
        return BadCommandLine("no output file given");

    // Created exclusively, so an existing file (or a link) is never touched.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return Fail(out + " already exists; it is not overwritten");
        return Fail("cannot create " + out + ": " + std::strerror(errno));
    }
    ::close(fd);

    try {
        Catalog db(out);
        options.photos = static_cast<long>(photos);
        options.models = static_cast<long>(models);
        options.seed = static_cast<std::uint64_t>(seed);
        Generate(db, options);
        if (wal)
            db.Exec("PRAGMA journal_mode=WAL");
        db.Close();
    } catch (const std::exception &e) {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            ::unlink((out + suffix).c_str());
        return Fail(e.what());
    }
    if (models > 0)
        std::printf("Wrote %s with %lld photos and %lld models of their own (seed %lld, %s journal)\n", out.c_str(),
                    photos + models, models, seed, wal ? "WAL" : "rollback");
    else
        std::printf("Wrote %s with %lld photos (seed %lld, %s journal)\n", out.c_str(), photos, seed,
                    wal ? "WAL" : "rollback");
    return 0;
}

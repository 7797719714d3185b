/*
 * Creates SQLite catalog files for tests and writes rows into them. Every write opens its own
 * short-lived connection through Db and closes it when the call returns, so no connection stays
 * open between calls. Exec runs whole scripts and Insert runs one statement with bound values; the
 * Add and Set helpers build on these two. LeavePendingWalFrames is the one helper that opens a
 * connection with WAL settings. Errors are recorded as non-fatal test failures and reported as
 * false or -1, never thrown.
 */
#include "FixtureCatalog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Owns one connection for the span of one call; a failed open leaves handle null.
struct Db {
    sqlite3 *handle = nullptr;
    explicit Db(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << "cannot open fixture catalog: " << sqlite3_errmsg(handle);
            // SQLite can hand back a handle even when opening fails, so the handle is closed
            // before it is cleared.
            sqlite3_close(handle);
            handle = nullptr;
        }
    }
    // sqlite3_close on a null handle does nothing, so a failed open needs no special case here.
    ~Db() { sqlite3_close(handle); }
};

// Binds one value to a 1-based parameter by its Qt type. Integer types and bool go in as INTEGER,
// double and float as REAL, and QByteArray as BLOB. Anything else goes in as its string form in
// TEXT, and null or invalid gives NULL.
void Bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // destroyed when this case ends.
        sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace

FixtureCatalog::FixtureCatalog(const QString &fileName)
    : m_dir(QDir::tempPath() + QStringLiteral("/tessaro-fixture-XXXXXX"))
{
    // Without a folder there is no path, so the schema is not applied; the failure is already
    // recorded.
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "cannot create a temporary folder for a fixture catalog";
        return;
    }
    m_path = m_dir.filePath(fileName);
    Exec(Schema());
}

FixtureCatalog::~FixtureCatalog() = default;

QString FixtureCatalog::Schema()
{
    // Most columns have no declared type, so SQLite keeps each value in the storage class it was
    // written with: a day written as 15.0 stays REAL and a rating written as 3 stays INTEGER.
    return QStringLiteral(
        "CREATE TABLE Adobe_variablesTable (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL, name, type, "
        "value NOT NULL DEFAULT '');\n"
        "CREATE TABLE AgHarvestedExifMetadata (id_local INTEGER PRIMARY KEY, image INTEGER, aperture, "
        "cameraModelRef INTEGER, cameraSNRef INTEGER, dateDay, dateMonth, dateYear, flashFired INTEGER, "
        "focalLength, gpsLatitude, gpsLongitude, gpsSequence NOT NULL DEFAULT 0, hasGPS INTEGER, isoSpeedRating, "
        "lensRef INTEGER, shutterSpeed);\n"
        "CREATE TABLE AgInternedExifCameraModel (id_local INTEGER PRIMARY KEY, searchIndex, value);\n"
        "CREATE TABLE AgInternedExifLens (id_local INTEGER PRIMARY KEY, searchIndex, value);\n"
        "CREATE TABLE Adobe_images (id_local INTEGER PRIMARY KEY, id_global UNIQUE NOT NULL, aspectRatioCache NOT "
        "NULL DEFAULT -1, bitDepth NOT NULL DEFAULT 0, captureTime, colorChannels NOT NULL DEFAULT 0, colorLabels "
        "NOT NULL DEFAULT '', colorMode NOT NULL DEFAULT -1, copyCreationTime NOT NULL DEFAULT -63113817600, "
        "copyName, copyReason, developSettingsIDCache, editLock INTEGER NOT NULL DEFAULT 0, fileFormat NOT NULL "
        "DEFAULT 'unset', fileHeight, fileWidth, hasMissingSidecars INTEGER, masterImage INTEGER, orientation, "
        "originalCaptureTime, originalRootEntity INTEGER, panningDistanceH, panningDistanceV, pick NOT NULL DEFAULT "
        "0, positionInFolder NOT NULL DEFAULT 'z', propertiesCache, pyramidIDCache, rating, rootFile INTEGER NOT "
        "NULL DEFAULT 0, sidecarStatus, touchCount NOT NULL DEFAULT 0, touchTime NOT NULL DEFAULT 0);\n"
        "CREATE INDEX index_AgHarvestedExifMetadata_image ON AgHarvestedExifMetadata( image );\n"
        "CREATE INDEX index_AgHarvestedExifMetadata_dateYearMonthDay ON AgHarvestedExifMetadata( dateYear, "
        "dateMonth, dateDay, image );\n"
        "CREATE INDEX index_Adobe_images_ratingAndCaptureTime ON Adobe_images( rating, captureTime );\n"
        "CREATE INDEX index_Adobe_images_captureTime ON Adobe_images( captureTime );\n");
}

bool FixtureCatalog::Exec(const QString &sql)
{
    Db db(m_path);
    if (db.handle == nullptr)
        return false;
    char *error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error; statements before it
    // stay applied, because no transaction wraps them.
    if (sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "fixture SQL failed: " << (error ? error : "?") << "\n" << sql.toStdString();
        sqlite3_free(error);
        return false;
    }
    return true;
}

qint64 FixtureCatalog::Insert(const QString &sql, const QVariantList &values)
{
    Db db(m_path);
    if (db.handle == nullptr)
        return -1;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; on failure stmt is null, so there is
    // nothing to finalize.
    if (sqlite3_prepare_v2(db.handle, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "fixture SQL failed: " << sqlite3_errmsg(db.handle) << "\n" << sql.toStdString();
        return -1;
    }
    // values[0] goes to ?1, values[1] to ?2, and so on.
    for (int i = 0; i < values.size(); ++i)
        Bind(stmt, i + 1, values.at(i));
    qint64 id = -1;
    // An insert ends with SQLITE_DONE; any other result, such as a UNIQUE violation, leaves id at
    // -1.
    if (sqlite3_step(stmt) == SQLITE_DONE)
        id = sqlite3_last_insert_rowid(db.handle);
    else
        ADD_FAILURE() << "fixture insert failed: " << sqlite3_errmsg(db.handle) << "\n" << sql.toStdString();
    sqlite3_finalize(stmt);
    return id;
}

int FixtureCatalog::AddCamera(const QVariant &name)
{
    // searchIndex holds the lower-cased name, so "EOS R5" gives "eos r5"; a null name leaves both
    // columns NULL, and a failed insert returns -1.
    return static_cast<int>(Insert(QStringLiteral("INSERT INTO AgInternedExifCameraModel (searchIndex, value) "
                                                  "VALUES (?, ?)"),
                                   {name.isNull() ? QVariant() : QVariant(name.toString().toLower()), name}));
}

int FixtureCatalog::AddLens(const QVariant &name)
{
    return static_cast<int>(Insert(QStringLiteral("INSERT INTO AgInternedExifLens (searchIndex, value) VALUES (?, ?)"),
                                   {name.isNull() ? QVariant() : QVariant(name.toString().toLower()), name}));
}

int FixtureCatalog::AddPhoto(const FixturePhoto &photo)
{
    // The counter is shared with AddModels and gives each photo its own id_global:
    // FIXTURE-IMAGE-1, FIXTURE-IMAGE-2 and so on.
    const int global = m_nextGlobal++;
    const qint64 image = Insert(QStringLiteral("INSERT INTO Adobe_images (id_global, captureTime, fileFormat, "
                                               "rating) VALUES (?, ?, ?, ?)"),
                                {QStringLiteral("FIXTURE-IMAGE-%1").arg(global), photo.captureTime,
                                 photo.fileFormat, photo.rating});
    // A failed image insert returns -1; a photo without EXIF stops here and returns its id.
    if (image < 0 || !photo.hasExif)
        return static_cast<int>(image);

    QVariant year = photo.dateYear, month = photo.dateMonth, day = photo.dateDay;
    // Dates are taken from captureTime only when all three are null, the option is on and
    // captureTime is a QString. For example, "2021-03-07T08:00:00" gives 2021.0, 3.0 and 7.0. Text
    // that does not start with YYYY-MM-DD leaves them NULL.
    if (photo.exifDateFromCaptureTime && year.isNull() && month.isNull() && day.isNull() &&
        photo.captureTime.metaType().id() == QMetaType::QString) {
        static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
        const auto m = date.match(photo.captureTime.toString());
        if (m.hasMatch()) {
            year = m.captured(1).toDouble();
            month = m.captured(2).toDouble();
            day = m.captured(3).toDouble();
        }
    }
    // The EXIF row points at the new image through its id_local; this insert's result is not
    // returned, but Insert records any failure.
    Insert(QStringLiteral("INSERT INTO AgHarvestedExifMetadata (image, aperture, cameraModelRef, dateDay, dateMonth, "
                          "dateYear, focalLength, isoSpeedRating, lensRef) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {image, photo.aperture, photo.cameraModelRef, day, month, year, photo.focalLength, photo.isoSpeedRating,
            photo.lensRef});
    return static_cast<int>(image);
}

bool FixtureCatalog::AddModels(int count, const QString &cameraName, const QString &lensName)
{
    // A WITH clause belongs only to the statement right after it, so this numbers prefix is
    // repeated before each INSERT; it yields i from 0 to count - 1.
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count - 1);
    const QString tag = QStringLiteral("MODEL%1-").arg(m_nextGlobal++);
    // Recovers i from an image's id_global by casting the text after the tag. substr is 1-based,
    // so with the 7-character tag MODEL5-, "MODEL5-2" gives substr(id_global, 8) = 2.
    const QString i = QStringLiteral("CAST(substr(id_global, %1) AS INTEGER)").arg(tag.size() + 1);
    // cameraName and lensName are pasted in as SQL expressions of i. For i = 2 the EXIF row refers
    // to camera 1000000 - 2 = 999998 and lens 2000000 + 3 * 2 = 2000006, the same ids the first
    // two INSERTs gave model 2.
    return Exec(numbers +
                QStringLiteral("INSERT INTO AgInternedExifCameraModel (id_local, searchIndex, value) "
                               "SELECT %1 - i, '', %2 FROM n;\n")
                    .arg(ModelCameraId(0))
                    .arg(cameraName) +
                numbers +
                QStringLiteral("INSERT INTO AgInternedExifLens (id_local, searchIndex, value) "
                               "SELECT %1 + 3 * i, '', %2 FROM n;\n")
                    .arg(ModelLensId(0))
                    .arg(lensName) +
                numbers +
                QStringLiteral("INSERT INTO Adobe_images (id_global, captureTime, fileFormat) "
                               "SELECT '%1' || i, '2020-06-15T10:00:00', 'RAW' FROM n;\n"
                               "INSERT INTO AgHarvestedExifMetadata (image, cameraModelRef, lensRef, dateDay, "
                               "dateMonth, dateYear, isoSpeedRating) "
                               "SELECT id_local, %2 - %3, %4 + 3 * %3, 15.0, 6.0, 2020.0, 100 FROM Adobe_images "
                               "WHERE id_global LIKE '%1%';")
                    .arg(tag)
                    .arg(ModelCameraId(0))
                    .arg(i)
                    .arg(ModelLensId(0)));
}

void FixtureCatalog::SetVariable(const QString &name, const QVariant &value)
{
    // When the name already exists, the subquery returns its id_local and REPLACE overwrites that
    // row; otherwise it is NULL and the new row gets a fresh id. ?1 is bound once and used twice.
    Insert(QStringLiteral("INSERT OR REPLACE INTO Adobe_variablesTable (id_local, id_global, name, value) VALUES "
                          "((SELECT id_local FROM Adobe_variablesTable WHERE name = ?1), ?2, ?1, ?3)"),
           {name, QStringLiteral("FIXTURE-VARIABLE-%1").arg(name), value});
}

void FixtureCatalog::LeavePendingWalFrames(const QString &captured)
{
    // The stored date parts come from this parse, so "2019-12-31T23:59:00" gives 2019.0, 12.0 and
    // 31.0; a text that is not an ISO date stops the helper.
    const QDateTime when = QDateTime::fromString(captured, Qt::ISODate);
    ASSERT_TRUE(when.isValid()) << captured.toStdString();
    sqlite3 *db = nullptr;
    // Opened without CREATE, because the constructor has already made the file.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    int on = 1;
    // PERSIST_WAL keeps the -wal file when the connection closes, and NO_CKPT_ON_CLOSE stops the
    // close from copying its frames into the main file, so the new photo exists only in the -wal.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray sql = QStringLiteral("PRAGMA journal_mode=WAL;"
                                          "INSERT INTO Adobe_images (id_global, captureTime, fileFormat) "
                                          "VALUES ('wal-1', '%1', 'HEIC');"
                                          "INSERT INTO AgHarvestedExifMetadata (image, dateYear, dateMonth, dateDay) "
                                          "VALUES (last_insert_rowid(), %2.0, %3.0, %4.0);")
                               .arg(captured)
                               .arg(when.date().year())
                               .arg(when.date().month())
                               .arg(when.date().day())
                               .toUtf8();
    // In autocommit mode each INSERT commits on its own, so both rows end up as committed frames.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    // The connection is closed before rc is checked, so a failed script does not leave it open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    // With the shared-memory index gone, the next reader has to rebuild it from the -wal.
    QFile::remove(m_path + "-shm");
    // A non-empty -wal shows that the frames were left behind.
    ASSERT_GT(QFileInfo(m_path + "-wal").size(), 0);
}

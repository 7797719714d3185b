#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// One photo for FixtureCatalog::AddPhoto. A null QVariant is stored as NULL; an int or
// qlonglong as INTEGER, a double as REAL and a QString as TEXT, so a test can store
// values the way a real catalog does (ratings and ISO values as REAL or INTEGER, ...).
struct FixturePhoto {
    QVariant captureTime{};                      // Adobe_images.captureTime
    QVariant fileFormat = QStringLiteral("RAW"); // Adobe_images.fileFormat
    QVariant rating{};                           // Adobe_images.rating
    bool hasExif = true;                         // false: no AgHarvestedExifMetadata row
    QVariant cameraModelRef{};                   // AgInternedExifCameraModel.id_local
    QVariant lensRef{};                          // AgInternedExifLens.id_local
    QVariant isoSpeedRating{};
    QVariant aperture{};                         // APEX value
    QVariant focalLength{};
    // When all three are null and captureTime is a text beginning with a date, they are
    // taken from it as REAL values, as Lightroom stores them.
    QVariant dateYear{};
    QVariant dateMonth{};
    QVariant dateDay{};
    // false: the three stay NULL whatever captureTime holds.
    bool exifDateFromCaptureTime = true;
};

// A catalog file with Lightroom's declarations of the tables Tessaro reads, in a
// temporary folder that is removed with the object. Tests write it through their own
// read-write connection; product code only ever reads it.
class FixtureCatalog
{
public:
    // |fileName| is the catalog's file name inside the temporary folder; any name works,
    // also one with '%', '?', '#' or non-ASCII letters.
    explicit FixtureCatalog(const QString &fileName = QStringLiteral("Fixture Catalog.lrcat"));
    ~FixtureCatalog();
    FixtureCatalog(const FixtureCatalog &) = delete;
    FixtureCatalog &operator=(const FixtureCatalog &) = delete;

    // Full path of the catalog file and of the folder that holds it (no trailing '/').
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

    // Lightroom's declarations of the five tables and their indexes.
    static QString Schema();

    // Runs one or more SQL statements on the file (read-write). On an error it records a
    // test failure with SQLite's message and returns false.
    bool Exec(const QString &sql);

    // Inserts a camera model or lens name (a null QVariant gives a NULL value) and
    // returns its id_local.
    int AddCamera(const QVariant &name);
    int AddLens(const QVariant &name);
    // Inserts a photo (Adobe_images, and its EXIF row unless hasExif is false) and
    // returns the photo's id_local.
    int AddPhoto(const FixturePhoto &photo);
    // |count| cameras and |count| lenses, named by the SQL expressions |cameraName| and
    // |lensName| of i (0 to count - 1), and for each i one photo taken with camera i and
    // lens i. Camera i has the id_local ModelCameraId(i), which falls as i grows, and
    // lens i ModelLensId(i).
    bool AddModels(int count, const QString &cameraName, const QString &lensName);
    static int ModelCameraId(int i) { return 1000000 - i; }
    static int ModelLensId(int i) { return 2000000 + 3 * i; }
    // Inserts or replaces a row of Adobe_variablesTable.
    void SetVariable(const QString &name, const QVariant &value);

    // Puts the file in WAL mode and leaves committed pages of one more photo (a HEIC
    // taken at |captured|, an ISO date and time) in its -wal, as Lightroom does when it
    // ends without a checkpoint; no -shm is left beside it.
    void LeavePendingWalFrames(const QString &captured);

private:
    qint64 Insert(const QString &sql, const QVariantList &values);

    QTemporaryDir m_dir;
    QString m_path;
    int m_nextGlobal = 1;
};

/*
 * Tests TLrDatabase, a read-only reader of catalog files kept in SQLite, against catalogs that
 * FixtureCatalog builds fresh for each test. It checks which files OpenCatalog refuses and with
 * which message, and that opening, refreshing and closing add or change no file beside the
 * catalog. It also covers how stored times become local dates, how GetPrimaryLists counts photos
 * into eight result lists under gear and time filters, and how the Sort methods order those lists.
 * The order of calls is always the same: OpenCatalog loads the master lists, and only a later
 * GetPrimaryLists fills the result lists. Helpers flatten lists to "name|count" text, snapshot
 * folders down to nanosecond times and hashes, set TZ for a scope, and fork a child that leaves an
 * unfinished SQLite journal.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "FixtureCatalog.h"
#include "LiteAccess.h"
#include "QtPrinters.h"
#include "TSR.LRDatabase.h"
#include "Unprivileged.h"

#include <climits>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Creates or truncates APath and writes ABytes. ASSERT macros in a void helper only return from
// the helper, so a failure marks the test failed but the caller goes on.
void WriteBytes(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
    ASSERT_EQ(file.write(ABytes), ABytes.size());
}

// "DisplayName|DBCount" of every item, in list order.
QStringList Items(const TLrListItemList &AList)
{
    QStringList out;
    for (const auto &item : AList)
        out << QStringLiteral("%1|%2").arg(item->DisplayName()).arg(item->DBCount());
    return out;
}

// Collects IntValue of each item in list order. It serves lists such as ISO, whose items have an
// empty DisplayName and are told apart by their number.
QList<int> IntValues(const TLrListItemList &AList)
{
    QList<int> out;
    for (const auto &item : AList)
        out << item->IntValue();
    return out;
}

QString NameOf(const TLrListItem *AItem)
{
    return AItem == nullptr ? QStringLiteral("<none>") : AItem->DisplayName();
}

// Compares the raw pointer with what each unique_ptr holds. The tests use it to prove that a
// most-popular pointer still points into its own list after a refresh or a sort, not at an item
// that was freed.
bool Owns(const TLrListItemList &AList, const TLrListItem *AItem)
{
    for (const auto &item : AList) {
        if (item.get() == AItem)
            return true;
    }
    return false;
}

// Cameras, lenses and photos with ties, NULL groups, REAL and INTEGER values,
// focal lengths that merge and names equal but for case.
void BuildMixedCatalog(FixtureCatalog &ACatalog)
{
    // Each Add call returns the row id, which the photos below use as a reference; c1 gets id 1
    // and c2 id 2, as the ID assertions later rely on.
    const int c1 = ACatalog.AddCamera("Canon EOS R5");
    // Same text as c1 but for case; the lists must keep it as a separate camera with its own
    // count.
    const int c2 = ACatalog.AddCamera("canon eos r5");
    const int c3 = ACatalog.AddCamera("Nikon Z 6");
    const int c4 = ACatalog.AddCamera(QVariant()); // a camera row without a name
    const int l1 = ACatalog.AddLens("RF24-105mm F4 L IS USM");
    const int l2 = ACatalog.AddLens("rf24-105mm f4 l is usm");
    const int l3 = ACatalog.AddLens("NIKKOR Z 50mm f/1.8 S");
    // Fields in the order of the brace initializers below. exif defaults to true, so only the last
    // row has to say false.
    struct P {
        QVariant camera, lens, iso, aperture, focal, format, rating, time;
        bool exif = true;
    };
    // A default QVariant, used for every value the header comment calls NULL.
    const QVariant null;
    // Eleven rows. The tests find ten photos counted (FileFormatTotal 10, and no PSD in the format
    // list), so the last row, without EXIF, is left out of every list. A worked trace for ratings:
    // NULL in rows 3 and 9 plus 0 in row 4 give the single rating row "0|3".
    const P photos[] = {
        {c1, l1, 100, 4.970854, 17.0, "RAW", 3.0, "2020-01-05T10:00:00"},
        {c1, l1, 100.0, 4.970854, 17.9, "RAW", 3.0, "2020-01-06T10:00:00.27"},
        {c1, l3, 400, 2.0, 18.0, "JPG", null, "2020-02-01T10:00:00"},
        {c2, l2, 400, 2.0, 18.0, "JPG", 0, "2020-02-02T10:00:00"},
        {c2, l2, null, null, null, "DNG", 5, "2020-03-01T10:00:00"},
        {c2, l1, 1600, 3.0, 50.0, "RAW", 5, "2020-03-02T10:00:00"},
        {c3, l3, 1600.0, 3.0, 105.0, "RAW", 1, "2020-03-03T10:00:00+02:00"},
        {c3, null, 200, 6.0, 35.0, "TIFF", 2, "2020-03-04T10:00:00"},
        {c4, l3, 800, 4.0, 17.5, "RAW", null, "2020-04-01T10:00:00"},
        {null, l1, 100, 4.970854, 17.2, "RAW", 4, "2020-04-02T10:00:00"},
        {c1, l1, 100, 4.0, 17.0, "PSD", 5, "2020-04-03T10:00:00", false},
    };
    // Copies each row field by field into a FixturePhoto, which AddPhoto then writes into the
    // catalog.
    for (const P &p : photos) {
        FixturePhoto photo;
        photo.cameraModelRef = p.camera;
        photo.lensRef = p.lens;
        photo.isoSpeedRating = p.iso;
        photo.aperture = p.aperture;
        photo.focalLength = p.focal;
        photo.fileFormat = p.format;
        photo.rating = p.rating;
        photo.captureTime = p.time;
        photo.hasExif = p.exif;
        ACatalog.AddPhoto(photo);
    }
}

// Reads the first 20 bytes of the SQLite header and requires bytes 18 and 19, the write and read
// format versions, both to be 2, the SQLite mark of a WAL-mode file. A short or unreadable file
// counts as not WAL.
bool IsWalFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

// Names, sizes, modification times and content hashes of every entry of a folder.
QMap<QString, QString> Snapshot(const QString &AFolder)
{
    QMap<QString, QString> out;
    const QFileInfoList entries =
        QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // lstat describes a symbolic link itself rather than its target, and it gives nanosecond
        // modification times, so even a touch that changes no byte alters the snapshot.
        struct stat st;
        ::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st);
        QFile file(entry.absoluteFilePath());
        QByteArray hash;
        // Entries that cannot be read, such as folders, get an empty hash but still record size,
        // time and mode.
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        // The mode is printed in octal, so a permission change shows too. Comparing two such maps
        // with == then catches any entry that was added, removed or altered.
        out.insert(entry.fileName(), QStringLiteral("%1 bytes, mtime %2.%3, mode %4, sha256 %5")
                                         .arg(st.st_size)
                                         .arg(st.st_mtim.tv_sec)
                                         .arg(st.st_mtim.tv_nsec)
                                         .arg(st.st_mode, 0, 8)
                                         .arg(QString::fromLatin1(hash)));
    }
    return out;
}

// Builds one "name: facts" line per entry, in key order, for failure messages, so a differing
// snapshot can be read entry by entry.
std::string Describe(const QMap<QString, QString> &ASnapshot)
{
    std::string out;
    for (auto it = ASnapshot.begin(); it != ASnapshot.end(); ++it)
        out += it.key().toStdString() + ": " + it.value().toStdString() + "\n";
    return out;
}

// Sets TZ for its own lifetime and calls tzset, so local-time conversions in the process pick up
// the zone at once. The destructor restores the earlier value, or unsets TZ if none was set, so
// one test's zone does not carry into the next.
class TimeZoneGuard
{
public:
    // The old value and whether TZ existed at all are both read before qputenv overwrites them,
    // because tzset does not treat an empty TZ and an unset one the same way.
    explicit TimeZoneGuard(const char *ATz) : FOld(qgetenv("TZ")), FHadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", ATz);
        ::tzset();
    }
    ~TimeZoneGuard()
    {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray FOld;
    bool FHadOld;
};

} // namespace

// ---------------------------------------------------------------- opening

TEST(OpenCatalog, RefusalsInOrderWithTheirMessages)
{
    QTemporaryDir dir;
    FixtureCatalog good;
    BuildMixedCatalog(good);
    // bare has the fixture's schema minus the camera table, so it is a real SQLite database that
    // the open still cannot use.
    FixtureCatalog bare;
    ASSERT_TRUE(bare.Exec("DROP TABLE AgInternedExifCameraModel;"));

    // A lock file with no catalog: the missing catalog must be reported, not the lock, so the
    // existence check has to run before the lock check.
    const QString missing = dir.filePath("Missing.lrcat");
    WriteBytes(missing + ".lock", "");
    // A copy of the good catalog with a lock beside it, so only the lock can cause this refusal.
    const QString locked = dir.filePath("Locked.lrcat");
    QFile::copy(good.Path(), locked);
    WriteBytes(locked + ".lock", "");
    WriteBytes(dir.filePath("Empty.lrcat"), "");
    // The header text in lower case must be refused as not a catalog, so the header comparison is
    // case-sensitive.
    WriteBytes(dir.filePath("Lower.lrcat"), "sqlite format 3\nmore");
    // The right header followed by filler gets past the header check. SQLite itself then refuses
    // it, and that is reported as UnknownError with SQLite's own message.
    WriteBytes(dir.filePath("Fake.lrcat"), QByteArray("SQLite format 3") + QByteArray(4096, '\x07'));
    // A folder with a catalog's name must be reported as not found, like the pipe, the link to a
    // pipe and the link to a device below, none of which is a regular file.
    QDir().mkpath(dir.filePath("Folder.lrcat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("Pipe.lrcat")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("Pipe.lrcat"), dir.filePath("PipeLink.lrcat")));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("Zero.lrcat")));

    const QString notCatalog = QStringLiteral("The file does not appear to be a Lightroom Catalog database file.");
    const struct {
        const char *label;
        QString path;
        TTSRDatabaseOpenResult result;
        QString message; // empty: SQLite's own message, not checked word for word
    } cases[] = {
        {"missing, lock beside it", missing, TTSRDatabaseOpenResult::FileNotFound, "Could not find file."},
        {"empty path", QString(), TTSRDatabaseOpenResult::FileNotFound, "Could not find file."},
        {"a folder", dir.filePath("Folder.lrcat"), TTSRDatabaseOpenResult::FileNotFound, "Could not find file."},
        // Never opened, so never waited on.
        {"a pipe", dir.filePath("Pipe.lrcat"), TTSRDatabaseOpenResult::FileNotFound, "Could not find file."},
        {"a link to a pipe", dir.filePath("PipeLink.lrcat"), TTSRDatabaseOpenResult::FileNotFound,
         "Could not find file."},
        {"a link to a device", dir.filePath("Zero.lrcat"), TTSRDatabaseOpenResult::FileNotFound,
         "Could not find file."},
        {"lock file", locked, TTSRDatabaseOpenResult::LockFilePresent,
         "The catalog file is currently locked by Lightroom, please close Lightroom and try again."},
        {"empty file", dir.filePath("Empty.lrcat"), TTSRDatabaseOpenResult::NotACatalog, notCatalog},
        {"lower-case header", dir.filePath("Lower.lrcat"), TTSRDatabaseOpenResult::NotACatalog, notCatalog},
        {"header on no database", dir.filePath("Fake.lrcat"), TTSRDatabaseOpenResult::UnknownError, {}},
        {"database without the tables", bare.Path(), TTSRDatabaseOpenResult::UnknownError, {}},
    };
    // Each case first opens the good catalog, so the assertions after the failing open prove that
    // a failed open also drops the earlier catalog, its file name and both master lists.
    for (const auto &c : cases) {
        TLrDatabase db;
        // Whatever was open before is closed by every attempt.
        ASSERT_EQ(db.OpenCatalog(good.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
        // The label and LastError are added to the failure text, so a wrong result names both the
        // case and what the code said.
        EXPECT_EQ(db.OpenCatalog(c.path), c.result) << c.label << ": " << db.LastError().toStdString();
        // An empty expected message marks the two cases that SQLite refuses; for those the text
        // only has to be present.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(db.LastError(), c.message) << c.label;
        } else {
            EXPECT_FALSE(db.LastError().isEmpty()) << c.label;
        }
        EXPECT_FALSE(db.CatalogLoaded()) << c.label;
        EXPECT_TRUE(db.CatalogFileName().isEmpty()) << c.label;
        EXPECT_TRUE(db.MasterCameraList.empty()) << c.label;
        EXPECT_TRUE(db.MasterLensList.empty()) << c.label;
    }
    // The SQLite messages say what is wrong.
    TLrDatabase db;
    // Opened again outside the loop, so that the SQLite message for the missing table can be
    // checked: it must name that table.
    db.OpenCatalog(bare.Path());
    EXPECT_TRUE(db.LastError().contains("AgInternedExifCameraModel")) << db.LastError().toStdString();
}

TEST(OpenCatalog, SuccessLoadsFactsAndMasterLists)
{
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    TLrDatabase db;
    // These query parameters are set before the open so that the assertions after it can tell
    // which of them OpenCatalog resets.
    db.QueryParams().SetAll(TTSRQueryFilterTime::Years, 3, QDateTime(QDate(2001, 1, 1), QTime(9, 0)),
                            QDateTime(QDate(2002, 2, 2), QTime(9, 0)));
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    EXPECT_TRUE(db.CatalogLoaded());
    EXPECT_EQ(db.CatalogFileName(), catalog.Path());
    EXPECT_EQ(db.FileSize(), QFileInfo(catalog.Path()).size());
    EXPECT_TRUE(db.LastError().isEmpty());
    // Only the kind is reset; the other values stay.
    EXPECT_EQ(db.QueryParams().FilterKind(), TTSRQueryFilterTime::None);
    EXPECT_EQ(db.QueryParams().TimeValue(), 3);
    // A fresh fixture stores no backup or optimize time, so both read as the word None.
    EXPECT_EQ(db.CatalogLastBackup(), "None");
    EXPECT_EQ(db.CatalogLastOptimize(), "None");

    // The master lists carry counts already at open. Tracing "Canon EOS R5": rows 1 to 3 give 3,
    // and the EXIF-less row 11 is not counted. The nameless camera shows as "Unknown camera" with
    // 0 and heads the list.
    EXPECT_EQ(Items(db.MasterCameraList),
              (QStringList{"Unknown camera|0", "Canon EOS R5|3", "Nikon Z 6|2", "canon eos r5|3"}));
    EXPECT_EQ(Items(db.MasterLensList),
              (QStringList{"NIKKOR Z 50mm f/1.8 S|3", "RF24-105mm F4 L IS USM|3", "rf24-105mm f4 l is usm|2"}));
    for (const auto &item : db.MasterCameraList) {
        EXPECT_TRUE(item->Selected());
    }
    // IDs are the fixture row ids: c1 is 1 and c2 is 2, even though c2 ends up last in the list.
    EXPECT_EQ(db.MasterCameraList[1]->ID(), 1);
    EXPECT_EQ(db.MasterCameraList[3]->ID(), 2);
    // The result lists wait for GetPrimaryLists.
    EXPECT_TRUE(db.CameraList.empty());

    // Opening the same path again reloads; closing empties everything.
    db.MasterCameraList[0]->SetSelected(false);
    // Reopening rebuilds the master items, so the selection cleared just before is true again.
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess);
    EXPECT_TRUE(db.MasterCameraList[0]->Selected());
    EXPECT_TRUE(db.CloseCatalog());
    EXPECT_FALSE(db.CatalogLoaded());
    EXPECT_TRUE(db.MasterCameraList.empty());
    EXPECT_EQ(db.FileSize(), QFileInfo(catalog.Path()).size()); // kept until the next open
    EXPECT_TRUE(db.CloseCatalog());                               // nothing open: fine
}

// The user may read the catalog but write neither it nor its folder.
TEST(OpenCatalog, ReadOnlyCatalogsInReadOnlyFoldersOpen)
{
    TESSARO_RUN_UNPRIVILEGED();
    // Runs once with a rollback-journal catalog and once with a WAL catalog. SQLite would normally
    // need a -shm file beside a WAL catalog, and this folder cannot take one.
    for (const bool wal : {false, true}) {
        FixtureCatalog catalog;
        BuildMixedCatalog(catalog);
        if (wal) {
            ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
        }
        ASSERT_EQ(IsWalFile(catalog.Path()), wal);
        const QString folder = catalog.Folder();
        WriteBytes(folder + "/Unreadable.lrcat", "SQLite format 3");
        // Write-only for the owner: the header is right but the file cannot be read, which must
        // give FileNotOpenable rather than NotACatalog.
        QFile::setPermissions(folder + "/Unreadable.lrcat", QFileDevice::WriteOwner);
        // The catalog becomes read-only and the folder loses its write bit, so no journal, -wal or
        // -shm file could be made beside it.
        QFile::setPermissions(catalog.Path(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root ignores permission bits. If this write succeeds, the read-only setup proves
        // nothing, so the test stops.
        QFile probe(folder + "/probe");
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "running with privileges: proves nothing";

        TLrDatabase db;
        EXPECT_EQ(db.OpenCatalog(folder + "/Unreadable.lrcat"), TTSRDatabaseOpenResult::FileNotOpenable);
        EXPECT_EQ(db.LastError(),
                  "There was a problem when opening the file, it is probably in use by another program.");
        ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess)
            << (wal ? "WAL: " : "rollback: ") << db.LastError().toStdString();
        db.GetPrimaryLists();
        // Ten of the eleven fixture photos count, as in every test on the mixed catalog.
        EXPECT_EQ(db.FileFormatTotal, 10) << wal;
        // Rows 5 and 6 are rated 5; row 11 is rated 5 as well but has no EXIF and is not counted.
        EXPECT_EQ(db.GetRatingCount(5), 2) << wal;
        db.CloseCatalog();

        // The write bits come back so that the fixture's folder and files can be removed at the
        // end of each pass.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(folder + "/Unreadable.lrcat", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(OpenCatalog, OpenModeFollowsTheJournalMode)
{
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    // A rollback-journal catalog is opened with mode=ro alone.
    EXPECT_EQ(TLrDatabase::ReadOnlyUriParameters(catalog.Path()), "mode=ro");
    ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
    // A WAL catalog with no -wal file beside it adds immutable=1, which lets SQLite read it
    // without making a -shm or taking locks.
    EXPECT_EQ(TLrDatabase::ReadOnlyUriParameters(catalog.Path()), "mode=ro&immutable=1");
    // Once a -wal file exists, even an empty one, immutable is dropped, so that SQLite reads
    // whatever frames it holds.
    WriteBytes(catalog.Path() + "-wal", "");
    EXPECT_EQ(TLrDatabase::ReadOnlyUriParameters(catalog.Path()), "mode=ro");
    QFile::remove(catalog.Path() + "-wal");
    // A path that does not exist gets the plain mode=ro.
    EXPECT_EQ(TLrDatabase::ReadOnlyUriParameters(catalog.Folder() + "/missing.lrcat"), "mode=ro");
}

namespace {

// What SQLite itself makes of a file: "wal" or "delete", from a copy opened
// read-only in a folder of its own (where it may make what it likes).
QString SqliteJournalMode(const QString &APath)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath("copy.lrcat");
    if (!QFile::copy(APath, copy))
        return QStringLiteral("<no copy>");
    sqlite3 *db = nullptr;
    QString mode = QStringLiteral("<not opened>");
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // sqlite3_finalize accepts a null statement, so it can run even when the prepare failed.
        sqlite3_finalize(statement);
    }
    // sqlite3_close runs even when the open failed, because sqlite3_open_v2 can hand back a handle
    // that still has to be closed; a null handle is accepted too.
    sqlite3_close(db);
    return mode;
}

// Seeks to offset 18 and overwrites two bytes in place. The rest of the file keeps its content, so
// only the version pair differs from a freshly built catalog.
void SetHeaderVersions(const QString &APath, char AWrite, char ARead)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));
    const char bytes[2] = {AWrite, ARead};
    ASSERT_EQ(file.write(bytes, 2), 2);
}

} // namespace

// Bytes 18 and 19 of the header (write and read format version) decide
// whether SQLite reads a file in WAL mode; whichever of the four mixes of 1
// and 2 a catalog holds, the open follows SQLite's own answer and adds no file
// beside the catalog.
TEST(OpenCatalog, HeaderVersionsAreJudgedAsSqliteJudgesThem)
{
    const struct {
        char write;
        char read;
    } cases[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes 18/19 = " << int(c.write) << "/" << int(c.read));
        FixtureCatalog catalog;
        BuildMixedCatalog(catalog);
        SetHeaderVersions(catalog.Path(), c.write, c.read);
        // SQLite's own verdict on the altered file is the reference, so the test assumes nothing
        // about which of the four mixes SQLite reads as WAL.
        const QString sqlite = SqliteJournalMode(catalog.Path());
        ASSERT_TRUE(sqlite == "wal" || sqlite == "delete") << sqlite.toStdString();
        // The URI parameters must agree with that verdict: immutable=1 only where SQLite would
        // read the file as WAL.
        EXPECT_EQ(TLrDatabase::ReadOnlyUriParameters(catalog.Path()),
                  sqlite == "wal" ? "mode=ro&immutable=1" : "mode=ro");

        // Snapshots taken before the open and after open, refresh and close must match down to
        // nanosecond times and hashes, so no file may be added beside the catalog or changed.
        const auto before = Snapshot(catalog.Folder());
        TLrDatabase db;
        ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
        db.GetPrimaryLists();
        EXPECT_EQ(db.FileFormatTotal, 10);
        db.CloseCatalog();
        const auto after = Snapshot(catalog.Folder());
        EXPECT_EQ(after, before) << Describe(after);
    }
}

// Opening, refreshing and closing leave every byte and date of the folder as it was.
TEST(OpenCatalog, FolderIsUntouched)
{
    for (const bool wal : {false, true}) {
        FixtureCatalog catalog;
        BuildMixedCatalog(catalog);
        catalog.SetVariable("Adobe_lastBackup", 579434400.0);
        if (wal) {
            ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
        }
        ASSERT_EQ(IsWalFile(catalog.Path()), wal);
        const auto before = Snapshot(catalog.Folder());
        // The folder must start with the catalog alone, so any -wal, -shm or -journal made during
        // the run shows up as an extra entry.
        ASSERT_EQ(before.size(), 1) << Describe(before);

        TLrDatabase db;
        ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
        db.GetPrimaryLists();
        EXPECT_EQ(db.FileFormatTotal, 10);
        // Compared while the catalog is still open, because a file that SQLite keeps only during a
        // connection would be gone again after the close.
        const auto refreshed = Snapshot(catalog.Folder());
        EXPECT_EQ(refreshed, before) << (wal ? "WAL" : "rollback") << " after refresh:\n" << Describe(refreshed);
        db.CloseCatalog();
        const auto closed = Snapshot(catalog.Folder());
        EXPECT_EQ(closed, before) << (wal ? "WAL" : "rollback") << " after close:\n" << Describe(closed);
    }
}

namespace {

// Leaves a hot journal beside a rollback-mode catalog: a child process changes
// more pages than its cache holds, so that SQLite has written the journal and
// part of the catalog, and dies before it commits.
void LeaveHotJournal(const QString &APath)
{
    // A forked child does the writing so that it can die in the middle of the transaction while
    // the test process goes on.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(APath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // cache_size=1 makes SQLite spill changed pages into the catalog before commit. The 2000
        // inserted rows need far more pages than that, so the journal ends up hot: written, but
        // never committed or deleted.
        sqlite3_exec(db,
                     "PRAGMA cache_size=1; BEGIN;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO Adobe_images (id_global, fileFormat) SELECT 'hot-' || i, 'RAW' FROM n;",
                     nullptr, nullptr, nullptr);
        // _exit rather than exit or a return, so that no destructor, atexit handler or
        // sqlite3_close gets to roll the transaction back.
        _exit(0);
    }
    int status = 0;
    // Waiting makes sure the child is gone before the test opens the catalog, so no other
    // connection still holds it.
    waitpid(child, &status, 0);
    ASSERT_GT(QFileInfo(APath + "-journal").size(), 0);
}

} // namespace

// Lightroom closed without checkpointing: the committed pages in the -wal are
// read, and the catalog and its -wal stay as they are (SQLite may add a -shm).
TEST(OpenCatalog, WalFileIsReadAndLeftAlone)
{
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
    // Commits one more photo into the -wal without checkpointing it. The counts below, 11 photos
    // including one HEIC, show that the open read those frames.
    catalog.LeavePendingWalFrames(QStringLiteral("2020-05-01T10:00:00"));
    auto before = Snapshot(catalog.Folder());

    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    db.GetPrimaryLists();
    EXPECT_EQ(db.FileFormatTotal, 11);
    EXPECT_EQ(Items(db.FileFormatList), (QStringList{"DNG|1", "HEIC|1", "JPG|2", "RAW|6", "TIFF|1"}));
    db.CloseCatalog();
    auto after = Snapshot(catalog.Folder());
    after.remove(QFileInfo(catalog.Path()).fileName() + "-shm");
    EXPECT_EQ(after, before) << Describe(after);
}

// A catalog opened through a symbolic link is checked beside the file the link
// points to: its pending -wal is read and Lightroom's lock file is seen.
TEST(OpenCatalog, SymbolicLinkIsCheckedBesideTheRealFile)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "pending -wal");
        // The real catalog gets a different name from the link, so files beside the link and files
        // beside the target cannot be mistaken for each other.
        FixtureCatalog catalog(QStringLiteral("y.lrcat"));
        BuildMixedCatalog(catalog);
        ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
        catalog.LeavePendingWalFrames(QStringLiteral("2020-05-01T10:00:00"));
        if (locked)
            WriteBytes(catalog.Path() + ".lock", "");
        QTemporaryDir linkDir;
        const QString link = linkDir.filePath("c.lrcat");
        ASSERT_TRUE(QFile::link(catalog.Path(), link));

        TLrDatabase db;
        if (locked) {
            EXPECT_EQ(db.OpenCatalog(link), TTSRDatabaseOpenResult::LockFilePresent);
            // A locked target ends this pass at the refusal. The lock file lies beside the target
            // and not beside the link, so the link has to be resolved before the lock check.
            continue;
        }
        ASSERT_EQ(db.OpenCatalog(link), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
        EXPECT_EQ(db.CatalogFileName(), link) << "the catalog keeps the name the user gave";
        db.GetPrimaryLists();
        EXPECT_EQ(db.FileFormatTotal, 11) << "the photo in the -wal counts";
        db.CloseCatalog();
        // No -shm or -wal may appear beside the link; if one did, SQLite would have taken the
        // link's folder for the catalog's.
        EXPECT_FALSE(QFileInfo::exists(link + "-shm"));
        EXPECT_FALSE(QFileInfo::exists(link + "-wal"));
    }
}

TEST(OpenCatalog, SQLiteRefusalsAreToldInTheUsersWords)
{
    // A catalog whose last write never finished.
    {
        FixtureCatalog catalog;
        BuildMixedCatalog(catalog);
        LeaveHotJournal(catalog.Path());
        // Keeps the journal's full snapshot line, with hash and time, so it can be shown unchanged
        // after the refused open.
        const QString journal = Snapshot(catalog.Folder()).value(QStringLiteral("Fixture Catalog.lrcat-journal"));
        TLrDatabase db;
        // Reading would first need the hot journal rolled back, which is a write, so the open has
        // to refuse and name the cause instead.
        EXPECT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::UnknownError);
        EXPECT_EQ(db.LastError(), "The catalog has an unfinished write that Lightroom must finish. Open the catalog "
                                  "in Lightroom once, close Lightroom and try again.");
        EXPECT_EQ(Snapshot(catalog.Folder()).value(QStringLiteral("Fixture Catalog.lrcat-journal")), journal)
            << "the journal is left for Lightroom";
    }
    // A catalog that another program holds locked: waited for, then refused.
    {
        FixtureCatalog catalog;
        BuildMixedCatalog(catalog);
        sqlite3 *holder = nullptr;
        // BEGIN EXCLUSIVE in rollback mode takes the exclusive lock at once, so every reader gets
        // a busy result until the holder ends the transaction.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(catalog.Path()).constData(), &holder, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
        TLrDatabase db;
        EXPECT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::UnknownError);
        EXPECT_EQ(db.LastError(), "The catalog is in use by another program. Close that program and try again.");
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // After the ROLLBACK and close, the same TLrDatabase object opens the catalog, so the
        // refusal left no state behind.
        EXPECT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << "once the lock is gone";
    }
}

TEST(OpenCatalog, WalCatalogInAFolderWithoutWritePermissionSaysSo)
{
    TESSARO_RUN_UNPRIVILEGED();
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    ASSERT_TRUE(catalog.Exec("PRAGMA journal_mode=WAL;"));
    catalog.LeavePendingWalFrames(QStringLiteral("2020-05-01T10:00:00"));
    // With frames pending and no write bit on the folder, SQLite cannot make the -shm it needs to
    // read them, and immutable is not used while a -wal exists.
    QFile::setPermissions(catalog.Folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(catalog.Folder() + "/probe");
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "running with privileges: proves nothing";

    TLrDatabase db;
    EXPECT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::UnknownError);
    EXPECT_EQ(db.LastError(), "The catalog has a write-ahead log beside it, so its folder must be writable to read "
                              "it. Make the folder writable, or copy the catalog with its \"-wal\" file to a "
                              "writable folder, and try again.");
    // The write bit comes back so that the fixture can delete its folder.
    QFile::setPermissions(catalog.Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// ---------------------------------------------------------------- catalog facts

TEST(CatalogFacts, StoredSecondsShowAsLocalTime)
{
    // The US English locale fixes the short format to month/day/two-digit year with 12-hour time,
    // which the strings below expect.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TimeZoneGuard tz("<+02>-2"); // two hours east of UTC, no daylight saving
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    catalog.SetVariable("Adobe_lastBackup", 579434400.0);       // 2019-05-13 10:00:00 UTC
    catalog.SetVariable("Adobe_lastOptimization", 579391200);   // 2019-05-12 22:00:00 UTC
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    // 10:00 UTC plus two hours gives 12:00 local time on the same day, shown as "12:00:00 PM".
    EXPECT_EQ(db.CatalogLastBackupDate().date(), QDate(2019, 5, 13));
    EXPECT_EQ(db.CatalogLastBackupDate().time(), QTime(12, 0));
    EXPECT_EQ(db.CatalogLastBackup(), "5/13/19 12:00:00 PM");
    // On the stroke of local midnight the time is left out.
    EXPECT_EQ(db.CatalogLastOptimizeDate(), QDateTime(QDate(2019, 5, 13), QTime(0, 0)));
    // At local midnight only the date part is shown.
    EXPECT_EQ(db.CatalogLastOptimize(), "5/13/19");
}

TEST(CatalogFacts, MissingOrUnreadableValuesStayNone)
{
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    catalog.SetVariable("Adobe_lastBackup", "");          // Lightroom's empty default
    catalog.SetVariable("Adobe_lastOptimization", "soon"); // no number
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    EXPECT_EQ(db.CatalogLastBackup(), "None");
    EXPECT_EQ(db.CatalogLastOptimize(), "None");
}

TEST(CatalogFacts, SQLDateTimeToDateTime)
{
    // def comes back whole when the date part is missing or invalid (month 13, 30 February, no
    // time). When only the time part fails, as in "noon", def's time 07:08:09 fills in. A year
    // that is not a number becomes year 1, with the month and day kept.
    const QDateTime def(QDate(2024, 2, 29), QTime(7, 8, 9));
    const struct {
        const char *text;
        QDateTime result;
    } cases[] = {
        {"2019-05-12 10:00:00", QDateTime(QDate(2019, 5, 12), QTime(10, 0))},
        {"2019-5-2 1:02:03", QDateTime(QDate(2019, 5, 2), QTime(1, 2, 3))},
        {"", def},
        {"2019-05-12", def},
        {"2019-13-12 10:00:00", def},
        {"2019-02-30 10:00:00", def},
        {"2019-05-12 noon", QDateTime(QDate(2019, 5, 12), QTime(7, 8, 9))},
        {"x-05-12 10:00:00", QDateTime(QDate(1, 5, 12), QTime(10, 0))},
    };
    // Each case is a static call, so no catalog is needed; the text goes into the failure message.
    for (const auto &c : cases)
        EXPECT_EQ(TLrDatabase::SQLDateTimeToDateTime(c.text, def), c.result) << c.text;
}

// ---------------------------------------------------------------- result lists

TEST(PrimaryLists, EachListOnTheMixedCatalog)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    // The refresh fills the eight result lists and their most-popular pointers from the catalog
    // opened above.
    db.GetPrimaryLists();

    // A camera row without a name counts nothing; equal counts: first by name wins.
    EXPECT_EQ(Items(db.CameraList),
              (QStringList{"Unknown camera|0", "Canon EOS R5|3", "Nikon Z 6|2", "canon eos r5|3"}));
    EXPECT_EQ(NameOf(db.CameraMostPopular), "Canon EOS R5");
    // The item's ID is the camera row id, so the first named item is c1 with id 1.
    EXPECT_EQ(db.CameraList[1]->ID(), 1);

    // 100 stored as INTEGER and as REAL is one value; the group without ISO is dropped.
    EXPECT_EQ(IntValues(db.ISOList), (QList<int>{100, 400, 800, 1600}));
    // ISO items have an empty display name, hence the leading "|". The counts 2, 2, 1 and 2 belong
    // to 100, 400, 800 and 1600.
    EXPECT_EQ(Items(db.ISOList), (QStringList{"|2", "|2", "|1", "|2"}));
    ASSERT_NE(db.ISOMostPopular, nullptr);
    // 100, 400 and 1600 tie at 2. Here, as for cameras, lenses and apertures, the first tied item
    // in list order is the one picked.
    EXPECT_EQ(db.ISOMostPopular->IntValue(), 100);

    EXPECT_EQ(Items(db.LensList),
              (QStringList{"NIKKOR Z 50mm f/1.8 S|3", "RF24-105mm F4 L IS USM|3", "rf24-105mm f4 l is usm|2"}));
    EXPECT_EQ(NameOf(db.LensMostPopular), "NIKKOR Z 50mm f/1.8 S");
    // The NIKKOR item is lens row 3 (l3), yet it comes first in the list.
    EXPECT_EQ(db.LensList[0]->ID(), 3);

    EXPECT_EQ(Items(db.ApertureList), (QStringList{"f/2|2", "f/2.8|2", "f/4|1", "f/5.6|2"}));
    EXPECT_EQ(NameOf(db.ApertureMostPopular), "f/2");
    // DblValue keeps the stored value, 4.970854 for the item labelled f/5.6, while the label shows
    // the f-number.
    EXPECT_DOUBLE_EQ(db.ApertureList[3]->DblValue(), 4.970854);

    // 17.0, 17.2 (no lens row... not counted), 17.5 and 17.9 merge into 17mm,
    // which is then the most used although no single stored value leads.
    EXPECT_EQ(Items(db.FocalLengthList), (QStringList{"0mm|0", "17mm|3", "18mm|2", "50mm|1", "105mm|1"}));
    // IntValue holds the whole millimetres that the label shows, 0 included.
    EXPECT_EQ(IntValues(db.FocalLengthList), (QList<int>{0, 17, 18, 50, 105}));
    EXPECT_EQ(NameOf(db.FocalLengthMostPopular), "17mm");

    EXPECT_EQ(Items(db.FileFormatList), (QStringList{"DNG|1", "JPG|2", "RAW|6", "TIFF|1"}));
    EXPECT_EQ(NameOf(db.FileFormatMostPopular), "RAW");
    EXPECT_EQ(db.FileFormatTotal, 10);

    // Periods are month-year labels in time order. March counts rows 5 to 8, and April counts rows
    // 9 and 10 but not the EXIF-less row 11.
    EXPECT_EQ(Items(db.VolumeList), (QStringList{"01-2020|2", "02-2020|2", "03-2020|4", "04-2020|2"}));

    // Unrated and rated 0 make one row; 3.0 stored as REAL reads "3".
    EXPECT_EQ(Items(db.RatingList), (QStringList{"0|3", "1|1", "2|1", "3|2", "4|1", "5|2"}));
    // GetRatingCount gives 0 for a rating that has no row, such as 6.
    EXPECT_EQ(db.GetRatingCount(3), 2);
    EXPECT_EQ(db.GetRatingCount(0), 3);
    EXPECT_EQ(db.GetRatingCount(6), 0);

    // Every item of a fresh refresh starts selected.
    for (const TLrListItemList *list : {&db.CameraList, &db.ISOList, &db.LensList, &db.ApertureList,
                                        &db.FocalLengthList, &db.FileFormatList, &db.VolumeList, &db.RatingList}) {
        for (const auto &item : *list)
            EXPECT_TRUE(item->Selected());
    }

    // A second refresh gives the same lists.
    const QStringList cameras = Items(db.CameraList), focal = Items(db.FocalLengthList);
    db.GetPrimaryLists();
    EXPECT_EQ(Items(db.CameraList), cameras);
    EXPECT_EQ(Items(db.FocalLengthList), focal);
    EXPECT_EQ(db.FileFormatTotal, 10);
    // The most-popular pointers must point at items of the new lists, not at items freed by the
    // refresh.
    EXPECT_TRUE(Owns(db.CameraList, db.CameraMostPopular));
    EXPECT_TRUE(Owns(db.FocalLengthList, db.FocalLengthMostPopular));
}

TEST(PrimaryLists, GearFilterAndEmptyResults)
{
    FixtureCatalog catalog;
    BuildMixedCatalog(catalog);
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();

    // selected holds one flag per master camera in list order; filtering is whether a camera
    // filter should be reported. Both none selected and all selected count as no filtering.
    const struct {
        QList<bool> selected;
        bool filtering;
    } filterCases[] = {
        {{false, false, false, false}, false},
        {{true, false, false, false}, true},
        {{true, true, true, true}, false},
    };
    for (const auto &c : filterCases) {
        for (int i = 0; i < 4; ++i)
            db.MasterCameraList[i]->SetSelected(c.selected[i]);
        EXPECT_EQ(db.HasCameraFiltering(), c.filtering);
        EXPECT_EQ(db.HasAnyFiltering(), c.filtering);
        // The count is the number of selected cameras, even in the cases reported as no filtering.
        EXPECT_EQ(db.CameraFilteringCount(), static_cast<int>(c.selected.count(true)));
    }
    EXPECT_FALSE(db.HasLensFiltering());

    // Only the two Canon bodies ("Nikon Z 6" deselected).
    db.MasterCameraList[2]->SetSelected(false);
    // ClearLists(true) empties the result lists before the refresh, and GetPrimaryLists then
    // filters by the selection left on the master lists.
    db.ClearLists(true);
    db.GetPrimaryLists();
    // Only the two cameras whose names differ just by case remain, each with its full count of 3.
    EXPECT_EQ(Items(db.CameraList), (QStringList{"Canon EOS R5|3", "canon eos r5|3"}));
    EXPECT_EQ(Items(db.FileFormatList), (QStringList{"DNG|1", "JPG|2", "RAW|3"}));
    // Six photos, rows 1 to 6: RAW in rows 1, 2 and 6, JPG in rows 3 and 4, DNG in row 5.
    EXPECT_EQ(db.FileFormatTotal, 6);

    // A span without photos empties all eight lists.
    db.QueryParams().SetAll(TTSRQueryFilterTime::BetweenDates, 0, QDateTime(QDate(1990, 1, 1), QTime()),
                            QDateTime(QDate(1990, 1, 2), QTime()));
    // The span lies in 1990, before every fixture photo, so the refresh must leave every list
    // empty and every pointer null.
    db.GetPrimaryLists();
    for (const TLrListItemList *list : {&db.CameraList, &db.ISOList, &db.LensList, &db.ApertureList,
                                        &db.FocalLengthList, &db.FileFormatList, &db.VolumeList, &db.RatingList}) {
        EXPECT_TRUE(list->empty());
    }
    EXPECT_EQ(db.CameraMostPopular, nullptr);
    EXPECT_EQ(db.ISOMostPopular, nullptr);
    EXPECT_EQ(db.LensMostPopular, nullptr);
    EXPECT_EQ(db.ApertureMostPopular, nullptr);
    EXPECT_EQ(db.FocalLengthMostPopular, nullptr);
    EXPECT_EQ(db.FileFormatMostPopular, nullptr);
    EXPECT_EQ(db.FileFormatTotal, 0);
    EXPECT_EQ(db.MasterCameraList.size(), 4u); // kept by ClearLists(true)

    // A database that was never opened has no master lists, so it reports no filtering at all.
    TLrDatabase empty;
    EXPECT_FALSE(empty.HasCameraFiltering());
    EXPECT_FALSE(empty.HasAnyFiltering());
}

// ------------------------------------------------------- one date per photo

namespace {

// A photo in one of the forms Lightroom writes, and the date every list must judge it by.
struct DatedPhoto {
    const char *form;
    QVariant captureTime;
    QString exifDate; // stored as three REAL columns; empty: left NULL
    QString date;     // empty: the photo has no date
};

// Under |AParams|, every one of the eight lists takes exactly the photos of
// |AExpected| (dates year-month-day, empty for no date), and the periods are
// the months (or days) of those dates in time order, the undated ones first.
void ExpectListsTakeExactly(TLrDatabase &ADb, const QStringList &AExpected, bool AByDay)
{
    // Sums DBCount over one list. Every list must add up to the photo total, so no photo is
    // dropped from a list or counted in it twice.
    const auto sum = [](const TLrListItemList &AList) {
        qint64 total = 0;
        for (const auto &item : AList)
            total += item->DBCount();
        return total;
    };
    const qint64 photos = AExpected.size();
    EXPECT_EQ(ADb.FileFormatTotal, photos);
    const struct {
        const char *name;
        const TLrListItemList &list;
    } lists[] = {{"cameras", ADb.CameraList},         {"ISO", ADb.ISOList},
                 {"lenses", ADb.LensList},            {"apertures", ADb.ApertureList},
                 {"focal lengths", ADb.FocalLengthList}, {"formats", ADb.FileFormatList},
                 {"periods", ADb.VolumeList},         {"ratings", ADb.RatingList}};
    for (const auto &l : lists) {
        EXPECT_EQ(sum(l.list), photos) << l.name;
        for (const auto &item : l.list)
            EXPECT_LE(item->DBCount(), ADb.FileFormatTotal) << l.name << ": a share over 100 %";
    }

    QMap<QString, int> periods; // by year-month(-day) text, which orders as time does
    int undated = 0;
    for (const QString &date : AExpected) {
        if (date.isEmpty())
            ++undated;
        else
            ++periods[AByDay ? date : date.left(7)];
    }
    QStringList expected;
    // The "No Date" row comes first whenever any expected photo lacks a date.
    if (undated > 0)
        expected << QStringLiteral("No Date|%1").arg(undated);
    for (auto it = periods.begin(); it != periods.end(); ++it) {
        const QString &key = it.key();
        // Labels are cut from the ISO key: 2019-12-17 gives "12-2019" by month or "12-17-2019" by
        // day.
        const QString label = AByDay ? key.mid(5, 2) + '-' + key.mid(8, 2) + '-' + key.left(4)
                                     : key.mid(5, 2) + '-' + key.left(4);
        expected << QStringLiteral("%1|%2").arg(label).arg(it.value());
    }
    EXPECT_EQ(Items(ADb.VolumeList), expected);
}

} // namespace

// Lightroom stores the camera's clock time with the zone it was in; the date a
// person sees is the clock date, whatever the zone, the fraction or the UTC day.
// Every list judges a photo by that one date, under every kind of filter, and on
// the person's own calendar (two zones on either side of the date line, so that
// one of them is on another day than UTC at any hour).
TEST(OneDatePerPhoto, EveryListTakesTheSamePhotosUnderEveryFilter)
{
    // In POSIX TZ strings the sign is reversed, so "UTC-14" is fourteen hours ahead of UTC and
    // "UTC+12" twelve hours behind.
    for (const char *zone : {"UTC-14", "UTC+12"}) {
        SCOPED_TRACE(zone);
        const TimeZoneGuard guard(zone);
        // Up to three attempts. The photos are built from today's date, so a run that crosses
        // local midnight has to be built and checked again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QDate today = QDate::currentDate();
            // first is the earliest day the last-5-days filter must take; before is the day just
            // outside it.
            const QString t = today.toString(Qt::ISODate), first = today.addDays(-5).toString(Qt::ISODate),
                          before = today.addDays(-6).toString(Qt::ISODate);
            const DatedPhoto photos[] = {
                {"late evening west, across a new year", "2019-12-31T20:00:00-05:00", "2019-12-31", "2019-12-31"},
                {"early morning east", "2020-01-01T02:00:00+09:00", "2020-01-01", "2020-01-01"},
                {"Z", "2020-01-15T12:00:00Z", "2020-01-15", "2020-01-15"},
                {"fraction and zone, across a month end", "2020-01-31T22:00:00.46-05:00", "2020-01-31", "2020-01-31"},
                {"no zone", "2019-12-17T08:15:00", "2019-12-17", "2019-12-17"},
                {"fraction, no zone", "2019-12-16T23:59:59.99", "2019-12-16", "2019-12-16"},
                {"date only", "2019-07-04", "2019-07-04", "2019-07-04"},
                {"no capture time, an EXIF date", QVariant(), "2019-12-24", "2019-12-24"},
                {"text that is no date, an EXIF date", "not a date", "2020-01-02", "2020-01-02"},
                {"a month 13, an EXIF date", "2019-13-45T10:00:00", "2019-12-31", "2019-12-31"},
                {"a readable time, no EXIF date", "2020-01-03T10:00:00", "", "2020-01-03"},
                {"the capture time wins over the EXIF date", "2019-12-20T10:00:00", "2019-01-01", "2019-12-20"},
                {"no capture time, no EXIF date", QVariant(), "", ""},
                {"text that is no date, no EXIF date", "garbage", "", ""},
                {"today, late evening west", t + "T23:30:00-05:00", t, t},
                {"today, early morning east", t + "T00:30:00+09:00", t, t},
                {"the first day of the last 5 days", first + "T00:00:00.5+14:00", first, first},
                {"the day before it", before + "T23:59:59-12:00", before, before},
                // Days that no calendar has are no dates, in a capture time or in the EXIF columns.
                {"29 February of a common year, an EXIF date", "2019-02-29T10:00:00", "2019-12-18", "2019-12-18"},
                {"30 February, no EXIF date", "2020-02-30T10:00:00", "", ""},
                {"31 April, 31 April in the EXIF columns", "2019-04-31T10:00:00", "2019-04-31", ""},
                {"year 0000, an EXIF date", "0000-01-01T10:00:00", "2020-01-01", "2020-01-01"},
                {"no capture time, 29 February of a common year in the EXIF columns", QVariant(), "2019-02-29", ""},
                {"29 February of a leap year", "2020-02-29T23:00:00-05:00", "2020-02-29", "2020-02-29"},
            };

            FixtureCatalog catalog;
            const int camera = catalog.AddCamera("Camera");
            const int lens = catalog.AddLens("Lens");
            int n = 0;
            for (const DatedPhoto &p : photos) {
                FixturePhoto photo;
                photo.captureTime = p.captureTime;
                // Format, rating, ISO, aperture and focal length cycle with n, so every list holds
                // several items. Rating is NULL on every fourth photo. All photos share one camera
                // and one lens, so each list must sum to the total.
                photo.fileFormat = n % 2 ? "RAW" : "HEIC";
                photo.rating = n % 4 == 0 ? QVariant() : QVariant(double(n % 6));
                photo.cameraModelRef = camera;
                photo.lensRef = lens;
                photo.isoSpeedRating = 100.0 * (1 + n % 3);
                photo.aperture = 2.0 + n % 3;
                photo.focalLength = 24.0 + n % 2;
                // The EXIF columns are written only when given, never derived from the capture
                // time, so the two sources can disagree.
                photo.exifDateFromCaptureTime = false;
                if (!p.exifDate.isEmpty()) {
                    // Split by hand: the columns may name a day that QDate refuses.
                    const QStringList parts = p.exifDate.split(QLatin1Char('-'));
                    photo.dateYear = parts.at(0).toDouble();
                    photo.dateMonth = parts.at(1).toDouble();
                    photo.dateDay = parts.at(2).toDouble();
                }
                catalog.AddPhoto(photo);
                ++n;
            }

            TLrDatabase db;
            ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess)
                << db.LastError().toStdString();
            const auto day = [](const char *ADate) { return QDate::fromString(ADate, Qt::ISODate); };
            // The span each filter must take, both ends included: the last N
            // units run from the same date N units back through today.
            const struct {
                const char *name;
                TTSRQueryFilterTime kind;
                int value;
                QDate from, to;
                bool byDay;
            } filters[] = {
                {"none", TTSRQueryFilterTime::None, -1, {}, {}, false},
                {"year 2019", TTSRQueryFilterTime::BetweenDates, -1, day("2019-01-01"), day("2019-12-31"), false},
                {"17 to 31 December", TTSRQueryFilterTime::BetweenDates, -1, day("2019-12-17"), day("2019-12-31"),
                 true},
                {"one day", TTSRQueryFilterTime::SpecifiedDate, -1, day("2020-01-01"), day("2020-01-01"), false},
                {"last 5 days", TTSRQueryFilterTime::Days, 5, today.addDays(-5), today, true},
                {"last 1 month", TTSRQueryFilterTime::Months, 1, today.addMonths(-1), today, true},
                {"last 1 year", TTSRQueryFilterTime::Years, 1, today.addYears(-1), today, false},
            };
            for (const auto &f : filters) {
                SCOPED_TRACE(f.name);
                // Only the two date kinds read the from and to dates. The relative kinds count
                // back from today, so they get today at both ends.
                const bool dated = f.kind == TTSRQueryFilterTime::BetweenDates ||
                                   f.kind == TTSRQueryFilterTime::SpecifiedDate;
                // Both ends carry the time 10:30, yet photos late on the last day are expected
                // too, so the filter has to compare whole dates and not times.
                db.QueryParams().SetAll(f.kind, f.value, QDateTime(dated ? f.from : today, QTime(10, 30)),
                                        QDateTime(dated ? f.to : today, QTime(10, 30)));
                QStringList expected;
                // The expected set comes from each photo's single date: every photo for None,
                // otherwise those whose date is valid and lies within from to to, both ends
                // included.
                for (const DatedPhoto &p : photos) {
                    const QDate d = QDate::fromString(p.date, Qt::ISODate);
                    if (f.kind == TTSRQueryFilterTime::None || (d.isValid() && d >= f.from && d <= f.to))
                        expected << p.date;
                }
                db.ClearLists(true);
                db.GetPrimaryLists();
                ExpectListsTakeExactly(db, expected, f.byDay);
            }
            // The last 5 days take today and its first day, not the day before it.
            db.QueryParams().SetAll(TTSRQueryFilterTime::Days, 5, QDateTime(), QDateTime());
            // The Days filter gets empty date-times here, so its span has to come from today
            // alone.
            db.GetPrimaryLists();
            if (QDate::currentDate() != today)
                continue; // midnight passed during the run: the fixture is made again
            // Three photos: the two taken today and the one on the first of the five days back;
            // the photo a day earlier is out.
            EXPECT_EQ(db.FileFormatTotal, 3);
            break;
        }
    }
}

TEST(PrimaryLists, AllCountsZeroHaveNoMostPopular)
{
    FixtureCatalog catalog;
    // A camera row without a name leaves the only item with a count of 0, and a most-popular pick
    // needs a count above 0.
    const int nameless = catalog.AddCamera(QVariant());
    FixturePhoto photo;
    photo.cameraModelRef = nameless;
    photo.captureTime = "2021-06-01T08:00:00";
    catalog.AddPhoto(photo);
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    db.GetPrimaryLists();
    EXPECT_EQ(Items(db.CameraList), QStringList{"Unknown camera|0"});
    EXPECT_EQ(db.CameraMostPopular, nullptr);
}

// A damaged catalog may hold values far beyond any camera's; they are held at
// the ends of the 32-bit range instead of overflowing.
TEST(PrimaryLists, OutOfRangeValuesAreHeld)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera("X100V");
    const int lens = catalog.AddLens("23mm");
    // ISO and focal length of plus and minus 1e12 are far beyond the range of a 32-bit int.
    for (const double value : {1e12, -1e12}) {
        FixturePhoto photo;
        photo.cameraModelRef = camera;
        photo.lensRef = lens;
        photo.captureTime = "2021-06-01T08:00:00";
        photo.isoSpeedRating = value;
        photo.focalLength = value;
        catalog.AddPhoto(photo);
    }
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    db.GetPrimaryLists();
    // Both values are held at INT_MIN and INT_MAX and listed in ascending order.
    EXPECT_EQ(IntValues(db.ISOList), (QList<int>{INT_MIN, INT_MAX}));
    EXPECT_EQ(IntValues(db.FocalLengthList), (QList<int>{INT_MIN, INT_MAX}));
}

TEST(PrimaryLists, AnUnreadableValueStopsTheRefresh)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera("X100V");
    const int lens = catalog.AddLens("23mm");
    FixturePhoto photo;
    photo.cameraModelRef = camera;
    photo.lensRef = lens;
    photo.captureTime = "2021-06-01T08:00:00";
    // Text stored where the ISO number belongs.
    photo.isoSpeedRating = QStringLiteral("ISO two hundred");
    catalog.AddPhoto(photo);
    TLrDatabase db;
    ASSERT_EQ(db.OpenCatalog(catalog.Path()), TTSRDatabaseOpenResult::OpenSuccess) << db.LastError().toStdString();
    // The refresh throws ELiteError when it reaches that value; lists filled before it keep their
    // items and later ones stay empty.
    EXPECT_THROW(db.GetPrimaryLists(), ELiteError);
    EXPECT_EQ(Items(db.CameraList), QStringList{"X100V|1"}); // loaded before
    EXPECT_TRUE(db.LensList.empty());                        // never reached
    // The next statement closes the query first and runs.
    db.SortCameraList(true, true);
    // A second refresh throws again on the same value, and the database can still be closed
    // afterwards.
    EXPECT_THROW(db.GetPrimaryLists(), ELiteError);
    EXPECT_TRUE(db.CloseCatalog());
}

// ---------------------------------------------------------------- sorting

namespace {

// One item for Fill. intValue is -1 and dblValue 0 unless given, which suits lists sorted by name
// or by count.
struct Row {
    const char *name;
    int count;
    int intValue = -1;
    double dblValue = 0;
};

// Replaces the list's items with new ones built from the rows, in the order given; earlier items
// are freed by clear.
void Fill(TLrListItemList &AList, std::initializer_list<Row> ARows)
{
    AList.clear();
    for (const Row &r : ARows) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(QString::fromUtf8(r.name));
        item->SetDBCount(r.count);
        item->SetIntValue(r.intValue);
        item->SetDblValue(r.dblValue);
        AList.push_back(std::move(item));
    }
}

QStringList Names(const TLrListItemList &AList)
{
    QStringList out;
    for (const auto &item : AList)
        out << item->DisplayName();
    return out;
}

} // namespace

TEST(Sorting, TextOrdersOfCamerasAndLenses)
{
    TLrDatabase db;
    const std::initializer_list<Row> rows = {
        {"Nikon_Z", 1}, {"Nikona", 2}, {"NikonA", 3}, {"\u00c9cole", 4}, {"Zeiss", 5}, {"Nik", 6}};
    // Case-folded for cameras: "_" after every letter, non-ASCII by its code.
    Fill(db.CameraList, rows);
    // The first argument chooses by name (true) or by count (false); the second chooses ascending
    // (true) or descending.
    db.SortCameraList(true, true);
    const QStringList cameras = Names(db.CameraList);
    EXPECT_EQ(cameras.mid(0, 1), QStringList{"Nik"});
    EXPECT_EQ(cameras.indexOf("Nikon_Z"), 3);
    EXPECT_EQ(cameras.mid(4), (QStringList{"Zeiss", "\u00c9cole"}));
    // Descending by name reverses the order, so the non-ASCII name comes first and the shortest
    // prefix last.
    db.SortCameraList(true, false);
    EXPECT_EQ(Names(db.CameraList).first(), "\u00c9cole");
    EXPECT_EQ(Names(db.CameraList).last(), "Nik");

    // Ordinal for lenses: capitals before small letters.
    Fill(db.LensList, rows);
    // Ordinal comparison uses the code values 'A' 0x41, '_' 0x5F and 'a' 0x61, so "A" sorts before
    // "_" and "_" before "a".
    db.SortLensList(true, true);
    EXPECT_EQ(Names(db.LensList), (QStringList{"Nik", "NikonA", "Nikon_Z", "Nikona", "Zeiss", "\u00c9cole"}));
    db.SortLensList(true, false);
    EXPECT_EQ(Names(db.LensList), (QStringList{"\u00c9cole", "Zeiss", "Nikona", "Nikon_Z", "NikonA", "Nik"}));

    // Equal but for case: ordinal order puts the capital first.
    Fill(db.LensList, {{"canon x", 1}, {"Canon X", 1}});
    db.SortLensList(true, true);
    EXPECT_EQ(Names(db.LensList), (QStringList{"Canon X", "canon x"}));
}

TEST(Sorting, ByCountWithTheCaseFoldedTieBreak)
{
    TLrDatabase db;
    // Counts 5, 5, 9 and 1. "b" and "A" tie at 5 and are separated by case-folded name, which puts
    // "A" before "b".
    Fill(db.CameraList, {{"b", 5}, {"A", 5}, {"c", 9}, {"D", 1}});
    db.SortCameraList(false, true);
    EXPECT_EQ(Names(db.CameraList), (QStringList{"D", "A", "b", "c"}));
    db.SortCameraList(false, false);
    EXPECT_EQ(Names(db.CameraList), (QStringList{"c", "b", "A", "D"}));

    // Lenses break ties case-folded too, unlike their by-name order.
    Fill(db.LensList, {{"b", 2}, {"B_", 2}, {"Ba", 2}});
    // Folded, the tied names compare as b, ba and b_. The prefix comes first, and "a" sorts before
    // "_" once folded, so "Ba" precedes "B_".
    db.SortLensList(false, true);
    EXPECT_EQ(Names(db.LensList), (QStringList{"b", "Ba", "B_"}));

    // 105 mm before 50 mm on equal counts: the digit 1 sorts first.
    Fill(db.FocalLengthList, {{"50mm", 4, 50}, {"105mm", 4, 105}, {"24mm", 7, 24}});
    // A count tie between 50mm and 105mm is broken by the label text, not by IntValue.
    db.SortFocalLengthList(false, true);
    EXPECT_EQ(Names(db.FocalLengthList), (QStringList{"105mm", "50mm", "24mm"}));
    // By name here means by IntValue, so 24, 50 and 105 come in numeric order.
    db.SortFocalLengthList(true, true);
    EXPECT_EQ(Names(db.FocalLengthList), (QStringList{"24mm", "50mm", "105mm"}));

    Fill(db.ApertureList, {{"f/2.8", 3, -1, 3.0}, {"f/2", 3, -1, 2.0}, {"f/11.3", 1, -1, 7.0}});
    // By count descending: the tie at 3 is broken by text in reverse, so "f/2.8" comes before
    // "f/2".
    db.SortApertureList(false, false);
    EXPECT_EQ(Names(db.ApertureList), (QStringList{"f/2.8", "f/2", "f/11.3"}));
    // The by-value sorts use DblValue, so "f/11.3" with 7.0 lands on the high side although its
    // text would sort first.
    db.SortApertureList(true, false);
    EXPECT_EQ(Names(db.ApertureList), (QStringList{"f/11.3", "f/2.8", "f/2"}));
    db.SortApertureList(true, true);
    EXPECT_EQ(Names(db.ApertureList), (QStringList{"f/2", "f/2.8", "f/11.3"}));
}

TEST(Sorting, ValuesFormatsAndReversal)
{
    TLrDatabase db;
    // Counts 3, 9, 1 and 5 belong to ISO 1600, 100, 25600 and 400.
    Fill(db.ISOList, {{"", 3, 1600}, {"", 9, 100}, {"", 1, 25600}, {"", 5, 400}});
    db.SortISOList(true, true);
    EXPECT_EQ(IntValues(db.ISOList), (QList<int>{100, 400, 1600, 25600}));
    // Descending by count gives 9, 5, 3, 1, which here is also ascending ISO; ascending by count,
    // in the next call, reverses it.
    db.SortISOList(false, false);
    EXPECT_EQ(IntValues(db.ISOList), (QList<int>{100, 400, 1600, 25600}));
    db.SortISOList(false, true);
    EXPECT_EQ(IntValues(db.ISOList), (QList<int>{25600, 1600, 400, 100}));

    // "RAW" and "raw" stay separate items, and the name order puts the capital first.
    Fill(db.FileFormatList, {{"RAW", 2}, {"JPG", 8}, {"DNG", 5}, {"raw", 1}});
    db.SortFileFormatList(true, true);
    EXPECT_EQ(Names(db.FileFormatList), (QStringList{"DNG", "JPG", "RAW", "raw"}));
    // By count descending: JPG 8, DNG 5, RAW 2, raw 1.
    db.SortFileFormatList(false, false);
    EXPECT_EQ(Names(db.FileFormatList), (QStringList{"JPG", "DNG", "RAW", "raw"}));

    // Sorting moves items, never changes them: most-popular pointers stay valid.
    db.FileFormatMostPopular = db.FileFormatList[0].get();
    // FileFormatMostPopular was set by hand to JPG, the first item after the count sort; the name
    // sort only moves the unique_ptrs, so it still points at JPG.
    db.SortFileFormatList(true, false);
    EXPECT_EQ(NameOf(db.FileFormatMostPopular), "JPG");
    EXPECT_TRUE(Owns(db.FileFormatList, db.FileFormatMostPopular));

    // Empty and one-item lists stay as they are.
    db.CameraList.clear();
    // Sorting an empty list must simply return, and a one-item list keeps its item.
    db.SortCameraList(false, true);
    Fill(db.LensList, {{"only", 1}});
    db.SortLensList(false, false);
    EXPECT_EQ(Names(db.LensList), QStringList{"only"});
}

// The guard of the open catalog in the application library: which targets it
// refuses, through which links, and that the atomic writer then makes nothing.
#include "TSR.LRDatabase.h"
#include "ZEB.Files.h"
#include "ZEB.ProtectedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Creates or truncates the file with the given bytes; a failed ASSERT here ends only this helper,
// not the calling test.
void Touch(const QString &APath, const QByteArray &ABytes = "x")
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
    file.write(ABytes);
}

// True when the guard lets a write go to APath; a refusal also reaches the installed refusal log.
bool Allowed(const QString &APath)
{
    return TzebProtectedFiles::CheckWriteTarget(APath);
}

// Returns "<missing>" for a file that cannot be opened, so content checks fail visibly.
QByteArray Read(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A chain of ACount symbolic links in AFolder ("c1" -> "c2" -> ... -> ATarget);
// returns its first link.
QString Chain(const QString &AFolder, const QString &APrefix, int ACount, const QString &ATarget)
{
    // Built from the last link back to the first. With ACount 3 and prefix "c", c3 points to
    // ATarget, c2 to c3 and c1 to c2, and c1 is returned.
    for (int i = ACount; i >= 1; --i) {
        const QString next = i == ACount ? ATarget : AFolder + '/' + APrefix + QString::number(i + 1);
        // EXPECT rather than ASSERT, so one failed link is reported and the chain is still
        // returned.
        EXPECT_TRUE(QFile::link(next, AFolder + '/' + APrefix + QString::number(i)));
    }
    return AFolder + '/' + APrefix + "1";
}

QStringList Listing(const QString &AFolder)
{
    // Hidden and system entries are included and the list is sorted, so before-and-after listings
    // reveal any temporary file.
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A catalog "Cat.lrcat" in "data/", registered while the test runs, and a
// log of the refusals.
class ProtectedFilesTest : public ::testing::Test
{
protected:
    // Each test starts with data/ and other/ in a fresh temporary root, and the catalog registered
    // through held.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(Data()));
        ASSERT_TRUE(QDir().mkpath(Other()));
        catalog = Data() + "/Cat.lrcat";
        // The catalog file holds these bytes, so later reads show whether any write reached it.
        Touch(catalog, "SQLite format 3");
        // The fixture owns this log; each refusal is recorded as file name, a bar, then the
        // refusal text.
        TzebProtectedFiles::SetRefusalLog(this, [this](const QString &AFileName, const QString &AText) {
            refusals << AFileName + '|' + AText;
        });
        // Registers the catalog with the database's side-file suffixes and its refusal text; the
        // tests below treat files with those suffixes beside the catalog as protected.
        held.Protect(catalog, TLrDatabase::SideFileSuffixes(), &TLrDatabase::ProtectedCatalogText);
    }

    void TearDown() override
    {
        // Release comes first, so the registration is gone before the log is cleared and the next
        // test starts with nothing registered.
        held.Release();
        TzebProtectedFiles::ClearRefusalLog(this);
    }

    QString Data() const { return root.filePath("data"); }
    QString Other() const { return root.filePath("other"); }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir root;
    QString catalog;
    TzebProtectedFile held;
    // Cleared by tests that count refusals per case.
    QStringList refusals;
};

} // namespace

TEST(ProtectedFiles, NothingRegisteredRefusesNothing)
{
    QTemporaryDir dir;
    // Runs without the fixture, so nothing is registered and even side-file names and an empty
    // path pass.
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
    EXPECT_TRUE(Allowed(dir.filePath("a.lrcat")));
    EXPECT_TRUE(Allowed(dir.filePath("a.lrcat-wal")));
    EXPECT_TRUE(Allowed(QString()));
}

TEST_F(ProtectedFilesTest, TheCatalogAndTheFilesBesideItWhetherTheyExistOrNot)
{
    // Files lists the registered catalog once, under the path it was registered by.
    EXPECT_EQ(TzebProtectedFiles::Files(), QStringList{catalog});
    EXPECT_FALSE(Allowed(catalog));
    for (const char *suffix : {"-wal", "-shm", "-journal", ".lock"})
        EXPECT_FALSE(Allowed(catalog + suffix)) << suffix << " (missing)";
    Touch(catalog + "-wal");
    Touch(catalog + ".lock");
    EXPECT_FALSE(Allowed(catalog + "-wal")) << "existing";
    EXPECT_FALSE(Allowed(catalog + ".lock")) << "existing";
    // The same folder seen another way.
    EXPECT_FALSE(Allowed(Other() + "/../data/Cat.lrcat"));
    EXPECT_FALSE(Allowed(Data() + "/./Cat.lrcat-shm"));

    // Names beside it compared without case: on a case-blind volume (a FAT
    // card) they are the catalog and its files.
    const struct {
        const char *name;
        bool refused;
    } names[] = {
        {"cat.lrcat", true},        {"CAT.LRCAT", true},          {"Cat.lrcat-WAL", true},
        {"Cat.lrcat.LOCK", true},   {"Cat.LRCAT-journal", true},  {"cAT.lRCAT-Shm", true},
        {"Cat.lrcat.html", false},  {"Cat.lrcat-walx", false},    {"Cat.lrcat.bak", false},
        {"Cat.lrca", false},        {"CAT.LRCAT.HTML", false},    {"Cat.lrcat-Report.txt", false},
        {"Cat.lrcat.lock.txt", false}, {"other.txt", false},
    };
    for (const auto &c : names) {
        refusals.clear();
        // Only the catalog's name, alone or with exactly one registered suffix, matches without
        // case; any extra text or another extension is a free name.
        EXPECT_EQ(Allowed(Data() + '/' + c.name), !c.refused) << c.name;
        // Each refusal is logged exactly once and an allowed path logs nothing.
        EXPECT_EQ(refusals.size(), c.refused ? 1 : 0) << c.name << ": a refusal is logged";
    }
    // The same names in another folder pass, so the folder counts as well as the name.
    EXPECT_TRUE(Allowed(Other() + "/Cat.lrcat")) << "the same name in another folder";
    EXPECT_TRUE(Allowed(Other() + "/CAT.LRCAT-wal")) << "the same name in another folder";
}

TEST_F(ProtectedFilesTest, LinksToTheCatalogOrItsFilesWhereverTheyLie)
{
    // A symbolic link, absolute or relative, and a chain of them.
    ASSERT_TRUE(QFile::link(catalog, Other() + "/abs.jpg"));
    // A relative link resolves against its own folder, other/, and so reaches data/Cat.lrcat.
    ASSERT_EQ(::symlink("../data/Cat.lrcat", QFile::encodeName(Other() + "/rel.txt").constData()), 0);
    ASSERT_TRUE(QFile::link(Other() + "/abs.jpg", Other() + "/chain.png"));
    EXPECT_FALSE(Allowed(Other() + "/abs.jpg"));
    EXPECT_FALSE(Allowed(Other() + "/rel.txt"));
    // The chain is two links long and still leads to the catalog.
    EXPECT_FALSE(Allowed(Other() + "/chain.png"));

    // A hard link: another name, the same file.
    ASSERT_EQ(::link(QFile::encodeName(catalog).constData(), QFile::encodeName(Other() + "/hard.csv").constData()), 0);
    EXPECT_FALSE(Allowed(Other() + "/hard.csv"));
    // A hard link to an existing side file.
    Touch(catalog + "-wal");
    ASSERT_EQ(
        ::link(QFile::encodeName(catalog + "-wal").constData(), QFile::encodeName(Other() + "/w.txt").constData()), 0);
    EXPECT_FALSE(Allowed(Other() + "/w.txt"));

    // A dangling link: the write would make the side file it names.
    ASSERT_TRUE(QFile::link(catalog + "-shm", Other() + "/dangling.jpg"));
    ASSERT_FALSE(QFileInfo::exists(catalog + "-shm"));
    EXPECT_FALSE(Allowed(Other() + "/dangling.jpg"));
    ASSERT_TRUE(QFile::link(catalog + ".lock", Other() + "/lock.txt"));
    EXPECT_FALSE(Allowed(Other() + "/lock.txt"));
    // A dangling link to a name that is not protected passes, since the write would create an
    // ordinary file.
    ASSERT_TRUE(QFile::link(Data() + "/new.txt", Other() + "/free.txt"));
    EXPECT_TRUE(Allowed(Other() + "/free.txt")) << "a dangling link to a free name";

    // A linked folder, to the catalog's folder or to a folder above it.
    ASSERT_TRUE(QFile::link(Data(), Other() + "/folder"));
    ASSERT_TRUE(QFile::link(root.path(), Other() + "/top"));
    EXPECT_FALSE(Allowed(Other() + "/folder/Cat.lrcat"));
    EXPECT_FALSE(Allowed(Other() + "/folder/Cat.lrcat-journal"));
    EXPECT_FALSE(Allowed(Other() + "/top/data/Cat.lrcat.lock"));
    EXPECT_TRUE(Allowed(Other() + "/folder/report.html"));
    // A missing folder below a linked one names no protected file.
    EXPECT_TRUE(Allowed(Other() + "/folder/missing/Cat.lrcat"));

    // A link loop leads nowhere, so nothing is written there.
    ASSERT_TRUE(QFile::link(Other() + "/loop2", Other() + "/loop1"));
    ASSERT_TRUE(QFile::link(Other() + "/loop1", Other() + "/loop2"));
    EXPECT_FALSE(Allowed(Other() + "/loop1"));
}

// A chain longer than the kernel follows is refused, not cut short: the
// write would otherwise follow it on its own to the catalog.
TEST_F(ProtectedFilesTest, ALinkChainIsFollowedToItsEndOrRefused)
{
    // The side file gets its own bytes, so the final reads show that no write reached it.
    Touch(catalog + "-wal", "wal");
    const QString free = Other() + "/free.txt";
    const struct {
        const char *prefix;
        int links;
        QString target;
        bool allowed;
    } cases[] = {
        {"toCatalog", 45, catalog, false},
        {"toWal", 45, catalog + "-wal", false},
        {"shortToCatalog", 3, catalog, false},
        {"free", 40, free, true}, // as many as the kernel follows
        {"tooLong", 41, free, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        // Each case builds its own chain under a distinct prefix in other/.
        const QString first = Chain(Other(), c.prefix, c.links, c.target);
        QString error;
        // The guard and the atomic writer must agree on every case, and the error text explains
        // any mismatch.
        EXPECT_EQ(TzebProtectedFiles::CheckWriteTarget(first, &error), c.allowed) << error.toStdString();
        EXPECT_EQ(TzebFiles::WriteFileAtomic(first, "written", &error), c.allowed) << error.toStdString();
        // Only chains longer than 40 get this text; the 3-link chain is refused for leading to the
        // catalog.
        if (!c.allowed && c.links > 40) {
            EXPECT_EQ(error, "The file \"" + first + "\" is a symbolic link that cannot be followed to its end: a "
                                                        "loop, or more than 40 links in a row.\n\nNothing was "
                                                        "saved: a file is written only where its links end.");
        }
        // Whatever the outcome, the first link itself is never replaced by a regular file.
        EXPECT_TRUE(QFileInfo(first).isSymLink()) << "the link stays";
    }
    EXPECT_EQ(Read(catalog), "SQLite format 3");
    EXPECT_EQ(Read(catalog + "-wal"), "wal");
    // Only the 40-link chain was allowed, so "written" in free.txt came through it.
    EXPECT_EQ(Read(free), "written");
    // data/ holds only its two files: no temporary file was left beside the catalog.
    EXPECT_EQ(Listing(Data()), (QStringList{"Cat.lrcat", "Cat.lrcat-wal"}));
}

// The catalog's folder renamed, or the catalog itself, while it is open: the
// files beside it are found where they are now.
TEST_F(ProtectedFilesTest, RenamesFreeNoFileBesideTheCatalog)
{
    Touch(catalog + "-wal", "wal");
    const QString moved = root.filePath("data-renamed");
    // Renamed while registered; the guard must follow the catalog to its new folder.
    ASSERT_TRUE(QDir().rename(Data(), moved));
    // The old folder name now holds an empty folder, which must not stay protected.
    ASSERT_TRUE(QDir().mkpath(Data())); // a new folder under the old name
    // The moved folder is also reached through a link in other/.
    ASSERT_TRUE(QFile::link(moved, Other() + "/bound")); // the folder reached another way

    const struct {
        QString target;
        bool allowed;
    } cases[] = {
        {moved + "/Cat.lrcat", false},
        {moved + "/Cat.lrcat-wal", false},
        {moved + "/Cat.lrcat.lock", false},
        {moved + "/Cat.lrcat-shm", false},
        {moved + "/cat.lrcat-WAL", false},
        {Other() + "/bound/Cat.lrcat.lock", false},
        {moved + "/report.txt", true},
        {Data() + "/Cat.lrcat-wal", true}, // another folder now, whatever its name
    };
    for (const auto &c : cases)
        EXPECT_EQ(Allowed(c.target), c.allowed) << c.target.toStdString();

    // The text names the catalog as it is now.
    QString error;
    // Passing an error string asks for the refusal text, which should name the moved paths, not
    // the registered ones.
    EXPECT_FALSE(TzebProtectedFiles::CheckWriteTarget(moved + "/Cat.lrcat.lock", &error));
    EXPECT_TRUE(error.startsWith("The file \"" + moved + "/Cat.lrcat.lock\" is kept by Lightroom or SQLite beside "
                                 "the open catalog \"" + moved + "/Cat.lrcat\"."))
        << error.toStdString();

    // The catalog renamed in its folder: its new name's files are its files.
    ASSERT_TRUE(QFile::rename(moved + "/Cat.lrcat", moved + "/Renamed.lrcat"));
    for (const char *name : {"Renamed.lrcat", "Renamed.lrcat-wal", "Renamed.lrcat.lock", "RENAMED.LRCAT-shm",
                             "Cat.lrcat-wal", "Cat.lrcat.lock"})
        EXPECT_FALSE(Allowed(moved + '/' + name)) << name;
    EXPECT_TRUE(Allowed(moved + "/Renamed.lrcat.txt"));
    // The writer refuses the lock name of the renamed catalog and creates nothing there.
    EXPECT_FALSE(TzebFiles::WriteFileAtomic(moved + "/Renamed.lrcat.lock", "x"));
    EXPECT_FALSE(QFileInfo::exists(moved + "/Renamed.lrcat.lock"));
    EXPECT_EQ(Read(moved + "/Renamed.lrcat"), "SQLite format 3");
    EXPECT_EQ(Read(moved + "/Cat.lrcat-wal"), "wal");
}

// A target that is no regular file is never replaced by one, whether a
// catalog is open or not; nor is a name under /proc or /dev/fd.
TEST(ProtectedFiles, OnlyRegularFilesAreReplaced)
{
    QTemporaryDir dir;
    // A named pipe with a name that looks like an ordinary file.
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath("s.txt");
    // A bound Unix socket leaves a socket file at socketPath.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // address is zeroed, so a path shorter than sun_path keeps a terminating zero after the copy.
    ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof(address.sun_path));
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    // A folder whose name ends like a web page.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.html")));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-pipe.txt")));
    const QString held = dir.filePath("held.txt");
    Touch(held, "held");
    QFile open(held);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    // The descriptor of an open file, so that /proc/self/fd and /dev/fd have a live entry to name.
    const QString fd = QString::number(open.handle());

    const auto text = [](const QString &AName, const char *AWhat) {
        return "The file \"" + AName + "\" is " + AWhat +
               ", not a regular file.\n\nNothing was saved: only a regular file is ever replaced.";
    };
    const auto descriptor = [](const QString &AName) {
        return "The file \"" + AName + "\" lies under /proc or /dev/fd, where a name stands for a file that a program "
                                       "holds open or for a setting of the system.\n\nNothing was saved: nothing "
                                       "there is ever written.";
    };
    const struct {
        QString target;
        QString error;
    } cases[] = {
        {fifo, text(fifo, "a named pipe")},
        {dir.filePath("to-pipe.txt"), text(dir.filePath("to-pipe.txt"), "a named pipe")},
        {socketPath, text(socketPath, "a socket")},
        {dir.filePath("folder.html"), text(dir.filePath("folder.html"), "a folder")},
        {dir.filePath("folder.html/"), text(dir.filePath("folder.html/"), "a folder")},
        {"/dev/null", text("/dev/null", "a device")},
        {"/proc/self/fd/" + fd, descriptor("/proc/self/fd/" + fd)},
        {"/dev/fd/" + fd, descriptor("/dev/fd/" + fd)},
        {"/dev/stdout", descriptor("/dev/stdout")},
        {"/proc/self/comm", descriptor("/proc/self/comm")},
    };
    for (const auto &c : cases) {
        // path starts non-empty to show that a refusal clears the write path it returns.
        QString error, path = "unset";
        EXPECT_FALSE(TzebProtectedFiles::CheckWriteTarget(c.target, &error, &path)) << c.target.toStdString();
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(path.isEmpty()) << "no path to write to";
    }
    // Written through the atomic writer: nothing is replaced (/dev/null is
    // only asked, not written, should the guard ever let it through).
    for (const QString &target : {fifo, socketPath, dir.filePath("folder.html"), "/proc/self/fd/" + fd, "/dev/fd/" + fd}) {
        QString error;
        EXPECT_FALSE(TzebFiles::WriteFileAtomic(target, "replaced", &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    struct stat st;
    // lstat, not stat, so the pipe and socket are checked themselves, not what a link might point
    // to.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.html")).isDir());
    EXPECT_EQ(Read(held), "held");
    // The listing is unchanged: no temporary file was created and no target was replaced.
    EXPECT_EQ(Listing(dir.path()), (QStringList{"folder.html", "held.txt", "pipe.csv", "s.txt", "to-pipe.txt"}));
    ::close(sock);
}

// Kept until exit, a registration outlives its holder; a released one does
// not. Run in a child process: a kept registration lasts as long as its process.
TEST_F(ProtectedFilesTest, AKeptRegistrationLastsUntilTheProgramEnds)
{
    // Released first, so any protection inside the child comes from the child's own registration.
    held.Release();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child counts each failed expectation; the parent reads the count as the exit status.
    if (child == 0) {
        int failures = 0;
        {
            TzebProtectedFile atExit;
            atExit.Protect(catalog, TLrDatabase::SideFileSuffixes(), &TLrDatabase::ProtectedCatalogText);
            // After KeepUntilExit the holder reports no protection, and Release no longer removes
            // it.
            atExit.KeepUntilExit();
            failures += atExit.Protecting() ? 1 : 0;
            atExit.Release();
        }
        // The kept registration outlives its holder: the catalog and its side files stay refused.
        failures += Allowed(catalog) ? 1 : 0;
        failures += Allowed(catalog + "-wal") ? 1 : 0;
        failures += TzebFiles::WriteFileAtomic(catalog, "replaced") ? 1 : 0;
        {
            TzebProtectedFile released;
            // Registered, then released when the holder is destroyed, so the name is free
            // afterwards.
            released.Protect(Other() + "/Other.lrcat", TLrDatabase::SideFileSuffixes());
        }
        // Passes only when the released registration is gone.
        failures += Allowed(Other() + "/Other.lrcat") ? 0 : 1;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's refused write left the catalog unchanged.
    EXPECT_EQ(Read(catalog), "SQLite format 3");
    // The child's kept registration does not reach the parent.
    EXPECT_TRUE(Allowed(catalog)) << "this process kept nothing";
}

TEST_F(ProtectedFilesTest, ACatalogOpenedThroughALinkProtectsBothPlaces)
{
    held.Release();
    const QString link = Other() + "/Linked.lrcat";
    ASSERT_TRUE(QFile::link(catalog, link));
    // Registered under the link's path, not the real file's.
    held.Protect(link, TLrDatabase::SideFileSuffixes(), &TLrDatabase::ProtectedCatalogText);
    EXPECT_FALSE(Allowed(catalog));
    EXPECT_FALSE(Allowed(catalog + "-wal")) << "beside the real file, where SQLite keeps it";
    EXPECT_FALSE(Allowed(link + ".lock")) << "beside the name it was opened by";
    // Names in other/ taken from the real catalog's name are not protected; only the name it was
    // opened by counts there.
    EXPECT_TRUE(Allowed(Other() + "/Cat.lrcat-wal"));
}

TEST_F(ProtectedFilesTest, RegistrationsComeAndGo)
{
    {
        TzebProtectedFile second;
        second.Protect(catalog, TLrDatabase::SideFileSuffixes());
        // Each holder is its own entry, even for the same catalog.
        EXPECT_EQ(TzebProtectedFiles::Files().size(), 2);
        held.Release();
        EXPECT_FALSE(held.Protecting());
        // Releasing one holder leaves the catalog protected by the other.
        EXPECT_FALSE(Allowed(catalog)) << "still held by the second";
    }
    // Destroying the second holder removes the last registration.
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
    EXPECT_TRUE(Allowed(catalog));
    EXPECT_TRUE(Allowed(catalog + ".lock"));

    // A file that does not exist yet is guarded by its name.
    const QString future = Other() + "/Future.lrcat";
    // A name that does not exist yet is protected by its path.
    held.Protect(future, TLrDatabase::SideFileSuffixes());
    EXPECT_FALSE(Allowed(future));
    EXPECT_FALSE(Allowed(future + "-journal"));
    EXPECT_TRUE(Allowed(catalog));
    // Protecting an empty path leaves held with nothing registered.
    held.Protect(QString(), TLrDatabase::SideFileSuffixes());
    EXPECT_FALSE(held.Protecting());
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
}

TEST_F(ProtectedFilesTest, TheAtomicWriterRefusesBeforeItMakesAnything)
{
    Touch(catalog + "-wal", "wal");
    ASSERT_TRUE(QFile::link(catalog, Other() + "/link.txt"));
    // Listings taken before the writes, to show afterwards that nothing appeared.
    const QStringList data = Listing(Data());
    const QStringList other = Listing(Other());
    const QStringList targets = {catalog, catalog + "-wal", catalog + "-shm", catalog + ".lock", Other() + "/link.txt"};
    for (const QString &target : targets) {
        refusals.clear();
        QString error;
        // Each protected target, the link included, is refused.
        EXPECT_FALSE(TzebFiles::WriteFileAtomic(target, "replaced", &error)) << target.toStdString();
        EXPECT_TRUE(error.startsWith("The file \"" + target + "\" is ")) << error.toStdString();
        EXPECT_TRUE(error.contains("the open catalog is never written")) << error.toStdString();
        // The writer refuses through the guard, which logs the refusal once with the same text the
        // writer returns.
        ASSERT_EQ(refusals.size(), 1) << "logged once";
        EXPECT_EQ(refusals[0], target + '|' + error);
        // The text-saving call is refused as well; it runs after the log count was checked.
        EXPECT_FALSE(TzebFiles::SaveTextToFile("replaced", target));
    }
    // Comparing the listings shows that no temporary file was made before the refusal.
    EXPECT_EQ(Listing(Data()), data) << "no temporary file beside the catalog";
    EXPECT_EQ(Listing(Other()), other);
    QFile file(catalog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "SQLite format 3");

    // Beside it, other names are written as ever; through a link, the file
    // it leads to is replaced and the link stays.
    EXPECT_TRUE(TzebFiles::WriteFileAtomic(Data() + "/report.txt", "ok"));
    ASSERT_TRUE(QFile::link(Data() + "/report.txt", Other() + "/report-link.txt"));
    // Writing through a link replaces the file it ends at; the link itself stays a link.
    EXPECT_TRUE(TzebFiles::WriteFileAtomic(Other() + "/report-link.txt", "again"));
    EXPECT_TRUE(QFileInfo(Other() + "/report-link.txt").isSymLink());
    QFile report(Data() + "/report.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), "again");
}

TEST_F(ProtectedFilesTest, TheTextNamesTheFileAndWhatItIs)
{
    // Every refusal text ends with this sentence; the cases below give only the part before it.
    const QString why = "\n\nNothing was saved: the open catalog is never written, nor are the files beside it.";
    ASSERT_TRUE(QFile::link(catalog, Other() + "/link.txt"));
    ASSERT_TRUE(QFile::link(catalog + "-wal", Other() + "/wal.txt"));
    const struct {
        QString target;
        QString text;
    } cases[] = {
        {catalog, "The file \"" + catalog + "\" is the open catalog."},
        {Other() + "/link.txt", "The file \"" + Other() + "/link.txt\" is the same file as the open catalog \"" +
                                    catalog + "\"."},
        {catalog + ".lock",
         "The file \"" + catalog + ".lock\" is kept by Lightroom or SQLite beside the open catalog \"" + catalog +
             "\"."},
        {Other() + "/wal.txt", "The file \"" + Other() + "/wal.txt\" leads to \"" + catalog +
                                   "-wal\", which Lightroom or SQLite keeps beside the open catalog \"" + catalog +
                                   "\"."},
        {catalog + "-WAL", "The file \"" + catalog + "-WAL\" leads to \"" + catalog +
                               "-wal\", which Lightroom or SQLite keeps beside the open catalog \"" + catalog +
                               "\"."},
        {Data() + "/CAT.LRCAT", "The file \"" + Data() + "/CAT.LRCAT\" has the name of the open catalog \"" +
                                    catalog + "\" in the same folder."},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(TzebProtectedFiles::CheckWriteTarget(c.target, &error));
        EXPECT_EQ(error, c.text + why);
    }
}

TEST_F(ProtectedFilesTest, TheNewestLogIsUsedAndEachOwnerClearsItsOwn)
{
    QStringList second;
    int owner = 0;
    // A second log, installed with another owner, replaces the fixture's log.
    TzebProtectedFiles::SetRefusalLog(&owner, [&](const QString &AFileName, const QString &) { second << AFileName; });
    EXPECT_FALSE(Allowed(catalog));
    // Only the newest log gets the refusal.
    EXPECT_EQ(second.size(), 1);
    EXPECT_TRUE(refusals.isEmpty());
    // Clearing by its owner puts the fixture's log back in use.
    TzebProtectedFiles::ClearRefusalLog(&owner);
    EXPECT_FALSE(Allowed(catalog));
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(refusals.size(), 1);
}

TEST(ProtectedFiles, WritePathFollowsLinksAsAWriteWould)
{
    QTemporaryDir dir;
    // The temporary folder may itself lie behind a link, so expected paths are built from its real
    // path.
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a")));
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("b")));
    // A relative dangling link resolves against its own folder, a/.
    ASSERT_EQ(::symlink("missing/x.txt", QFile::encodeName(dir.filePath("a/dangling")).constData()), 0);
    // Paths through the linked folder b resolve to a.
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/file.txt")), real + "/a/file.txt");
    // The path a write would create: the dangling target in a/, even though missing/ does not
    // exist.
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/dangling")), real + "/a/missing/x.txt");
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/../a/y")), real + "/a/y");
    EXPECT_EQ(TzebProtectedFiles::WritePath(QString()), QString());
    // No end to follow: no path at all, rather than a link the write would
    // follow on its own.
    ASSERT_TRUE(QFile::link(dir.filePath("loop"), dir.filePath("loop")));
    // A self-loop has no end, so an empty path is returned instead of the loop.
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("loop")), QString());
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("loop/x.txt")), QString()) << "a looping folder";
}

// A tripwire for future writers: outside the atomic writer (and the archive
// extraction beside it, which asks the guard itself), no program source
// opens a file for writing; in-memory buffers are the one exception.
TEST(ProtectedFiles, NoSourceWritesAFileButTheAtomicWriter)
{
    // Names of file-writing APIs and open modes; any line that matches counts as a direct write.
    const QRegularExpression direct(
        QStringLiteral("QSaveFile|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|O_(WRONLY|RDWR|CREAT)|"
                       "std::o?fstream|EGifOpenFile|\\.save\\(|\\bfopen\\(|QFile::copy"));
    QStringList found;
    int files = 0;
    for (const char *folder : {"app", "zeb", "catalog", "platform"}) {
        // Searches every .cpp and .h file below the four folders of the source tree, subfolders
        // included.
        QDirIterator it(QStringLiteral(TESSARO_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            // ZEB.Files.cpp is the only file not scanned.
            if (path.endsWith(QLatin1String("/zeb/ZEB.Files.cpp")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            int number = 0;
            for (const QByteArray &raw : file.readAll().split('\n')) {
                ++number;
                QString line = QString::fromUtf8(raw);
                // Text after "//" is dropped, so a comment that names a write API does not count.
                const qsizetype comment = line.indexOf(QLatin1String("//"));
                if (comment >= 0)
                    line.truncate(comment);
                if (!line.contains(direct))
                    continue;
                if (line.contains(QLatin1String("buffer.open(")) || line.contains(QLatin1String("save(&buffer")))
                    continue; // QBuffer: bytes in memory, written by the atomic writer afterwards
                found << path + ':' + QString::number(number) + ": " + line.trimmed();
            }
        }
    }
    // More than 50 files scanned shows that the search found the sources and did not pass on an
    // empty tree.
    EXPECT_GT(files, 50);
    EXPECT_TRUE(found.isEmpty()) << "write through TzebFiles::WriteFileAtomic instead:\n"
                                 << found.join('\n').toStdString();
}

/*
 * Tests the application object through TTestApp, a subclass whose only change is the installation
 * folder. Each AppTest points HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary tree in
 * SetUp and restores them in TearDown, so every folder the app works out lands inside that tree. A
 * typical test builds the app, calls InitializeAppFolders to fix the data and documents folders
 * and load the recent-files list, then checks paths, the dependency list and the log. The log is
 * read through the small helpers Titles and Descriptions. Recent-files tests rely on the app's
 * destructor or RecentFilesSave to write the list back.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "Unprivileged.h"
#include "ZEB.App.h"

#include <algorithm>

namespace {

// An installation whose executable lies in a folder of the test's choosing.
class TTestApp : public TzebCustomApp
{
public:
    // The trailing slash is added when missing, so "/tmp/x/install" becomes "/tmp/x/install/".
    // This lets expectations build paths by plain concatenation, such as appDir + "portable.ini".
    explicit TTestApp(const QString &AAppFolder)
        : FAppFolder(AAppFolder.endsWith('/') ? AAppFolder : AAppFolder + '/')
    {
    }
    // The app looks for portable.ini in this folder, and uses it as both data and documents folder
    // when portable.ini has no usable Folders entries.
    QString AppFolder() const override { return FAppFolder; }

private:
    QString FAppFolder;
};

QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    // An absent or unopenable file reads as "<missing>", so it never equals any expected content,
    // the empty one included.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile f(APath);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size();
}

QStringList Titles(const TLog *ALog)
{
    QStringList titles;
    for (int i = 0; i < ALog->Count(); ++i)
        titles << ALog->GetItem(i)->Title();
    return titles;
}

// AFrom lets a test look only at the entries logged after a count it noted earlier.
QStringList Descriptions(const TLog *ALog, int AFrom = 0)
{
    QStringList d;
    for (int i = AFrom; i < ALog->Count(); ++i)
        d << ALog->GetItem(i)->Description();
    return d;
}

// Every test gets its own HOME and XDG folders and its own installation folder.
class AppTest : public ::testing::Test
{
protected:
    // The environment must be changed before any TTestApp is built, since the folders are worked
    // out from it. The old values are kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        oldHome = qgetenv("HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        home = root.filePath("home");
        appDir = root.filePath("install") + "/";
        QDir().mkpath(home);
        QDir().mkpath(appDir);
        // HOME also drives "~" in portable.ini and the documents fallback. XDG_DATA_HOME puts the
        // standard data folder at home/.local/share/<names>/.
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    }
    // Puts back the values saved in SetUp, so one test's HOME never leaks into the next.
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Creates the parent folders and writes a single byte. Recent-files loading drops paths that
    // do not exist, so the files made here are the entries that survive a load.
    QString MakeFile(const QString &AName)
    {
        const QString path = root.filePath(AName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(path, "x");
        return path;
    }

    TPlatformFakes fakes;
    QTemporaryDir root;
    QByteArray oldHome, oldData, oldConfig;
    QString home;
    QString appDir;
};

} // namespace

// Without InitializeAppFolders the app already holds one dependency, the executable, and one log
// entry, the startup entry.
TEST_F(AppTest, CreationDefaults)
{
    TTestApp app(appDir);
    EXPECT_FALSE(app.Portable());
    EXPECT_FALSE(app.DeveloperMode());
    EXPECT_EQ(app.FilePrefixRecentFiles(), "mrulist.dat");
    EXPECT_EQ(app.VersionString(), "0.0.0");
    ASSERT_EQ(app.Dependencies()->Count(), 1);
    const TzebDependency *exe = app.Dependencies()->GetItem(0);
    EXPECT_EQ(exe->FileName(), TzebCustomApp::ExecutablePath());
    EXPECT_EQ(exe->FileType(), TzebDependencyFileType::CoreFile);
    EXPECT_EQ(exe->Importance(), TzebDependencyImportance::Required);
    EXPECT_EQ(exe->Description(), "Main Program Executable.");
    EXPECT_FALSE(exe->Missing());
    ASSERT_EQ(app.Log()->Count(), 1);
    const TLogItem *first = app.Log()->GetItem(0);
    EXPECT_EQ(first->Title(), "Application Startup");
    EXPECT_EQ(first->Description(), "The Application is starting.");
    EXPECT_EQ(first->Information(), TzebCustomApp::ExecutablePath());
}

// The plain form joins all three numbers with dots, and the display form drops the build's dot: 2,
// 10, 0 gives "2.10.0" and "2.10 Build 0".
TEST_F(AppTest, VersionStrings)
{
    const struct {
        int major, minor, build;
        const char *plain, *display;
    } cases[] = {{1, 0, 5, "1.0.5", "1.0 Build 5"}, {2, 10, 0, "2.10.0", "2.10 Build 0"}};
    for (const auto &c : cases) {
        TTestApp app(appDir);
        app.SetVersionMajor(c.major);
        app.SetVersionMinor(c.minor);
        app.SetVersionBuild(c.build);
        EXPECT_EQ(app.VersionString(), c.plain);
        EXPECT_EQ(app.VersionDisplayString(), c.display);
    }
}

TEST_F(AppTest, StandardFoldersAndStartUpLog)
{
    // With home/Documents present, the documents folder goes under it. The next test leaves it out
    // and gets home itself instead.
    QDir().mkpath(home + "/Documents");
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    EXPECT_EQ(app.DataFolderPath(), home + "/.local/share/Quendle/Tessaro/");
    EXPECT_EQ(app.DocumentsFolderPath(), home + "/Documents/Quendle/Tessaro/");
    EXPECT_TRUE(QFileInfo(app.DataFolderPath()).isDir());
    EXPECT_TRUE(QFileInfo(app.DocumentsFolderPath()).isDir());
    EXPECT_EQ(app.RecentFilesFilename(), app.DataFolderPath() + "mrulist.dat");
    // The recent-files entry is logged at index 2, before either folder entry. The indexes used
    // below rely on this order.
    EXPECT_EQ(Titles(app.Log()), QStringList({"Application Startup", "InitializeAppFolders Start", "Recent Items",
                                              "Data Folder", "Docs Folder", "InitializeAppFolders End"}));
    EXPECT_EQ(app.Log()->GetItem(2)->Description(), "Loaded RecentFiles List");
    EXPECT_EQ(app.Log()->GetItem(2)->Information(), "File Exists: " + app.RecentFilesFilename());
    EXPECT_EQ(app.Log()->GetItem(3)->Description(), app.DataFolderPath());
    EXPECT_EQ(app.Log()->GetItem(3)->Information(), "True");
    EXPECT_EQ(app.Log()->GetItem(4)->Description(), app.DocumentsFolderPath());
    // InitializeAppFolders adds the recent-files file as the second dependency, after the
    // executable.
    ASSERT_EQ(app.Dependencies()->Count(), 2);
    EXPECT_EQ(app.Dependencies()->GetItem(1)->FileName(), app.RecentFilesFilename());
    EXPECT_EQ(app.Dependencies()->GetItem(1)->Description(), "Recent files data file.");
    EXPECT_EQ(app.Dependencies()->GetItem(1)->FileType(), TzebDependencyFileType::DataFile);
}

// No home/Documents exists here, so the two names are placed directly under home.
TEST_F(AppTest, DocumentsFallBackToHomeWhenThereIsNoDocumentsFolder)
{
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    EXPECT_EQ(app.DocumentsFolderPath(), home + "/Quendle/Tessaro/");
}

// The computed data path is kept even though creating it fails. The failure shows as a "Data
// Folder Missing!" title and as "False" in the Data Folder entry, while the documents folder is
// unaffected.
TEST_F(AppTest, FoldersThatCannotBeCreatedAreLoggedAndKept)
{
    // A file where the data folder's parent should be.
    WriteFile(home + "/.local", "not a folder");
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    EXPECT_EQ(app.DataFolderPath(), home + "/.local/share/Quendle/Tessaro/");
    const QStringList titles = Titles(app.Log());
    EXPECT_TRUE(titles.contains("Data Folder Missing!"));
    EXPECT_FALSE(titles.contains("Docs Folder Missing!"));
    EXPECT_EQ(app.Log()->GetItem(titles.indexOf("Data Folder"))->Information(), "False");
}

// The cases show the portable.ini rules. A missing Folders section or empty values give appDir for
// both folders. Absolute paths are used with a slash appended, and section and key names match
// regardless of case. A data folder that cannot be created falls back to appDir, and documents
// that cannot be created fall back to the data folder. Relative paths are resolved against appDir,
// so "../docs" gives root/docs/, and "~" stands for home.
TEST_F(AppTest, PortableFolders)
{
    const QString blocker = root.filePath("blocker");
    WriteFile(blocker, "a file, so nothing can be created below it");
    const QString elsewhere = root.filePath("elsewhere");
    const struct {
        const char *name;
        QByteArray ini;
        QString data;
        QString docs;
    } cases[] = {
        {"no Folders section", "[Info]\nAppInfo=x\n", appDir, appDir},
        {"absolute folders", ("[Folders]\nData=" + elsewhere + "/d\nDocuments=" + elsewhere + "/e\n").toUtf8(),
         elsewhere + "/d/", elsewhere + "/e/"},
        {"data cannot be created, no documents key", ("[folders]\ndata=" + blocker + "/d\n").toUtf8(), appDir, appDir},
        {"documents cannot be created", ("[Folders]\nData=" + elsewhere + "/d\nDocuments=" + blocker + "/e\n").toUtf8(),
         elsewhere + "/d/", elsewhere + "/d/"},
        {"empty values count as absent", "[Folders]\nData=\nDocuments=\n", appDir, appDir},
        {"relative to the folder of portable.ini", "[Folders]\nData=data\nDocuments=../docs\n", appDir + "data/",
         root.filePath("docs") + "/"},
        {"home folder", "[Folders]\nData=~/pdata\nDocuments=~\n", home + "/pdata/", home + "/"},
    };
    // Each case overwrites portable.ini and builds a new app, so no case inherits the previous
    // one's file or state.
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFile(appDir + "portable.ini", c.ini));
        TTestApp app(appDir);
        app.InitializeAppFolders("Quendle", "Tessaro", true);
        EXPECT_EQ(app.DataFolderPath(), c.data) << c.name;
        EXPECT_EQ(app.DocumentsFolderPath(), c.docs) << c.name;
        EXPECT_FALSE(Titles(app.Log()).contains("Data Folder Missing!")) << c.name;
        // In portable mode the second dependency is portable.ini, not the recent-files file.
        EXPECT_EQ(app.Dependencies()->GetItem(1)->Description(), "Portability settings file.") << c.name;
        // The standard data folder must never be created while portable.ini is in force.
        EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/Quendle")) << c.name;
    }
}

TEST_F(AppTest, UnreadablePortableIniFallsBackToTheStandardFolders)
{
    TESSARO_RUN_UNPRIVILEGED();
    ASSERT_TRUE(WriteFile(appDir + "portable.ini", "[Folders]\nData=/nowhere\n"));
    // Owner write only: the file exists but cannot be read. The app then keeps the standard
    // folders and logs a "Portable Mode" error carrying the file's path.
    QFile::setPermissions(appDir + "portable.ini", QFileDevice::WriteOwner);
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    EXPECT_EQ(app.DataFolderPath(), home + "/.local/share/Quendle/Tessaro/");
    const QStringList titles = Titles(app.Log());
    const int at = titles.indexOf("Portable Mode");
    ASSERT_GE(at, 0);
    EXPECT_EQ(app.Log()->GetItem(at)->EntryType(), TLogEntryType::letError);
    EXPECT_FALSE(app.Log()->GetItem(at)->ErrorMessage().isEmpty());
    EXPECT_EQ(app.Log()->GetItem(at)->Information(), appDir + "portable.ini");
}

// Portable() looks for the file on every call, and each call that finds it registers another
// dependency. The first call finds nothing, so the executable plus two registrations gives 3.
TEST_F(AppTest, ReadingPortableRegistersTheFileEachTime)
{
    TTestApp app(appDir);
    EXPECT_FALSE(app.Portable());
    WriteFile(appDir + "portable.ini", "");
    EXPECT_TRUE(app.Portable());
    EXPECT_TRUE(app.Portable());
    EXPECT_EQ(app.Dependencies()->Count(), 3);
}

// SetPortable(true) writes a portable.ini with only an Info section, which counts as "no Folders
// section", so the data folder becomes appDir. SetPortable(false) deletes the file and returns to
// the standard path. The folder names survive both switches.
TEST_F(AppTest, SwitchingPortableModeWritesAndDeletesPortableIni)
{
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    app.SetPortable(true);
    EXPECT_EQ(ReadFile(appDir + "portable.ini"),
              QByteArray("[Info]\nAppInfo=Portable Installation, folders are specified here."));
    EXPECT_EQ(app.DataFolderPath(), appDir);
    EXPECT_EQ(app.DataFolderName(), "Tessaro") << "the names are kept";
    app.SetPortable(false);
    EXPECT_FALSE(QFile::exists(appDir + "portable.ini"));
    EXPECT_EQ(app.DataFolderPath(), home + "/.local/share/Quendle/Tessaro/");
    EXPECT_TRUE(Descriptions(app.Log()).contains("Changing portable mode to True"));
    EXPECT_TRUE(Descriptions(app.Log()).contains("Changing portable mode to False"));
}

// DeveloperMode is not rechecked on each read. The override file written into the data folder only
// takes effect once UpdateDeveloperMode runs.
TEST_F(AppTest, OverrideFileSetsDeveloperMode)
{
    TTestApp app(appDir);
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    EXPECT_FALSE(app.DeveloperMode());
    WriteFile(app.DataFolderPath() + "override.txt", "");
    EXPECT_FALSE(app.DeveloperMode());
    app.UpdateDeveloperMode();
    EXPECT_TRUE(app.DeveloperMode());
}

// The callback runs after the item is appended, since it equals the log's last item, and it
// receives the app as sender.
TEST_F(AppTest, LogEventSeesEveryNewEntry)
{
    TTestApp app(appDir);
    QStringList seen;
    app.SetLogEvent([&seen, &app](TzebCustomApp *Sender, TLogItem *AItem) {
        EXPECT_EQ(Sender, &app);
        EXPECT_EQ(AItem, app.Log()->GetItem(app.Log()->Count() - 1));
        seen << AItem->Title();
    });
    app.AddLogItem(TLogEntryType::letWarning, "T", "D", "E", "I");
    EXPECT_EQ(seen, QStringList({"T"}));
    // seen is destroyed before app, so the callback, which holds both by reference, is cleared
    // while both still exist.
    app.SetLogEvent(nullptr);
}

// ---- recent files ----

TEST_F(AppTest, RecentAddAndDelete)
{
    // RecentFilesAdd returns true only when the path was already listed. Re-adding such a path
    // moves it to the front, logged as a removal followed by an addition.
    TTestApp app(appDir);
    const int before = app.Log()->Count();
    EXPECT_FALSE(app.RecentFilesAdd("/a/One.lrcat"));
    EXPECT_FALSE(app.RecentFilesAdd("/a/Two.lrcat"));
    EXPECT_EQ(Descriptions(app.Log(), before),
              QStringList({"Adding RecentFiles Item: /a/One.lrcat", "Adding RecentFiles Item: /a/Two.lrcat"}));
    EXPECT_TRUE(app.RecentFilesAdd("/a/One.lrcat"));
    EXPECT_EQ(app.RecentFiles(), QStringList({"/a/One.lrcat", "/a/Two.lrcat"}));
    EXPECT_EQ(Descriptions(app.Log(), before + 2),
              QStringList({"Removing RecentFiles Item: /a/One.lrcat", "Adding RecentFiles Item: /a/One.lrcat"}));
    // Paths differ by case on this file system.
    EXPECT_FALSE(app.RecentFilesAdd("/a/one.lrcat"));
    // "/a/one.lrcat" and "/a/One.lrcat" are separate entries, giving three in all.
    EXPECT_EQ(app.RecentFiles().size(), 3);
    const int count = app.Log()->Count();
    // Deleting a path that is not listed returns false and logs nothing.
    EXPECT_FALSE(app.RecentFilesDelete("/a/Three.lrcat"));
    EXPECT_EQ(app.Log()->Count(), count);
    EXPECT_TRUE(app.RecentFilesDelete("/a/Two.lrcat"));
    // The list is newest first, and "/a/one.lrcat" was added last.
    EXPECT_EQ(app.RecentFiles(), QStringList({"/a/one.lrcat", "/a/One.lrcat"}));
}

// Each case writes a list file, loads it through InitializeAppFolders, and lets the app's
// destructor save it. Lines are split on LF, CR or CRLF, and empty lines, missing files and lines
// that do not decode are dropped. A UTF-16 file is saved back in its own byte order with its mark.
// Everything else is saved as UTF-8 with a mark, each path followed by "\n".
TEST_F(AppTest, RecentListBytesToList)
{
    const QString a = MakeFile("cat/A.lrcat");
    const QString b = MakeFile("cat/Bé.lrcat");
    const QString c = MakeFile("cat/C c.lrcat");
    // Each QChar is written as its two bytes after the order's mark, so 'A' (0x0041) becomes 41 00
    // when little-endian and 00 41 when big-endian.
    auto utf16 = [](const QString &AText, bool ALittle) {
        QByteArray out = ALittle ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar ch : AText) {
            const char lo = static_cast<char>(ch.unicode() & 0xFF), hi = static_cast<char>(ch.unicode() >> 8);
            if (ALittle)
                out.append(lo).append(hi);
            else
                out.append(hi).append(lo);
        }
        return out;
    };
    const QString lf = a + "\n" + b + "\n" + c + "\n";
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList expected;
        QByteArray savedPrefix; // the file written back starts with this mark
    } cases[] = {
        {"utf-8 with mark", bom + lf.toUtf8(), {a, b, c}, bom},
        {"utf-8 without mark", lf.toUtf8(), {a, b, c}, bom},
        {"no final line end", (a + "\n" + b).toUtf8(), {a, b}, bom},
        {"CR", (a + "\r" + b + "\r").toUtf8(), {a, b}, bom},
        {"CRLF", bom + (a + "\r\n" + b + "\r\n").toUtf8(), {a, b}, bom},
        {"empty middle line", (a + "\n\n" + c + "\n").toUtf8(), {a, c}, bom},
        {"missing file in the middle", (a + "\n" + root.filePath("gone.lrcat") + "\n" + c + "\n").toUtf8(), {a, c}, bom},
        {"utf-16 little-endian", utf16(lf, true), {a, b, c}, QByteArray("\xFF\xFE")},
        {"utf-16 big-endian", utf16(lf, false), {a, b, c}, QByteArray("\xFE\xFF")},
        {"unreadable line among readable ones", bom + (a + "\n/x\xFF.lrcat\n" + c + "\n").toUtf8(), {a, c}, bom},
        {"cut character at the end", bom + (a + "\n").toUtf8() + "/x\xC3", {a}, bom},
        {"utf-16 with a lone last byte", utf16(a + "\n", true) + QByteArray("x"), {a}, QByteArray("\xFF\xFE")},
        {"empty list", bom, {}, bom},
        {"empty file", QByteArray(), {}, bom},
    };
    for (const auto &tc : cases) {
        // Removes the previous case's folder so no earlier save is read back.
        QDir(home + "/.local/share/Q").removeRecursively();
        const QString listFile = home + "/.local/share/Q/T/TSRRecent.dat";
        QDir().mkpath(QFileInfo(listFile).absolutePath());
        ASSERT_TRUE(WriteFile(listFile, tc.bytes));
        {
            TTestApp app(appDir);
            // The name must be set before InitializeAppFolders, which is where the list is loaded.
            app.SetFilePrefixRecentFiles("TSRRecent.dat");
            app.InitializeAppFolders("Q", "T", true);
            EXPECT_EQ(app.RecentFiles(), tc.expected) << tc.name;
        } // destruction saves
        const QByteArray saved = ReadFile(listFile);
        EXPECT_TRUE(saved.startsWith(tc.savedPrefix)) << tc.name;
        // For UTF-8 saves, the whole expected file is rebuilt as the mark followed by each kept
        // path and "\n".
        if (tc.savedPrefix == bom) {
            QByteArray expected = bom;
            for (const QString &p : tc.expected)
                expected += p.toUtf8() + "\n";
            EXPECT_EQ(saved, expected) << tc.name;
        } else {
            EXPECT_EQ(saved, utf16(tc.expected.join('\n') + "\n", tc.savedPrefix == QByteArray("\xFF\xFE"))) << tc.name;
        }
    }
}

// The list is filled before the folders exist. With no list file on disk, InitializeAppFolders
// keeps that list, drops the path that does not exist, and still logs a successful load.
TEST_F(AppTest, RecentLoadWithoutFileKeepsThePrunedList)
{
    TTestApp app(appDir);
    const QString a = MakeFile("A.lrcat");
    app.RecentFilesAdd(a);
    app.RecentFilesAdd(root.filePath("gone.lrcat"));
    app.InitializeAppFolders("Q", "T", true);
    EXPECT_EQ(app.RecentFiles(), QStringList({a}));
    EXPECT_TRUE(Descriptions(app.Log()).contains("Loaded RecentFiles List"));
}

// Unlike the next test, no line here can be read. The load is then an error, and the list already
// in memory stays untouched.
TEST_F(AppTest, RecentListThatIsNotTextIsAnErrorAndKeepsTheList)
{
    const QString a = MakeFile("A.lrcat");
    const QString listFile = home + "/.local/share/Q/T/mrulist.dat";
    QDir().mkpath(QFileInfo(listFile).absolutePath());
    WriteFile(listFile, "\xEF\xBB\xBF/x\xFF\xFE\xC3\x28\n");
    TTestApp app(appDir);
    app.RecentFilesAdd(a);
    app.InitializeAppFolders("Q", "T", true);
    EXPECT_EQ(app.RecentFiles(), QStringList({a}));
    const int at = Descriptions(app.Log()).indexOf("Error Loading RecentFiles List");
    ASSERT_GE(at, 0);
    EXPECT_EQ(app.Log()->GetItem(at)->EntryType(), TLogEntryType::letError);
    EXPECT_EQ(app.Log()->GetItem(at)->Information(), listFile);
    EXPECT_FALSE(app.Log()->GetItem(at)->ErrorMessage().isEmpty());
    EXPECT_FALSE(Descriptions(app.Log()).contains("Loaded RecentFiles List"));
}

TEST_F(AppTest, RecentListThatLosesUnreadableLinesSaysSo)
{
    const QString a = MakeFile("A.lrcat");
    const QString listFile = home + "/.local/share/Q/T/mrulist.dat";
    QDir().mkpath(QFileInfo(listFile).absolutePath());
    // Two bad lines beside one good one: the good path is kept, and the count "2 line(s)" is
    // reported in the error message.
    WriteFile(listFile, "\xEF\xBB\xBF" + a.toUtf8() + "\n/x\xFF\n/y\xC3\x28\n");
    TTestApp app(appDir);
    app.InitializeAppFolders("Q", "T", true);
    EXPECT_EQ(app.RecentFiles(), QStringList({a}));
    const int at = Descriptions(app.Log()).indexOf("Unreadable RecentFiles Entries Dropped");
    ASSERT_GE(at, 0);
    EXPECT_EQ(app.Log()->GetItem(at)->EntryType(), TLogEntryType::letError);
    EXPECT_TRUE(app.Log()->GetItem(at)->ErrorMessage().startsWith("2 line(s)"));
    EXPECT_EQ(app.Log()->GetItem(at)->Information(), listFile);
}

// The list is never written larger than RecentFilesLoad accepts: the oldest
// entries go, with a log entry, as few as need to, and the rest reads back.
TEST_F(AppTest, RecentListIsNeverWrittenLargerThanItsReaderAccepts)
{
    // Paths of some 3,500 bytes: a few hundred make a list of over 1 MiB.
    QString deep = root.filePath("long");
    // Segment i is made of the letter 'a' + i, so the 14 levels differ. The paths must exist on
    // disk, or the reload at the end would drop them.
    for (int i = 0; i < 14; ++i)
        deep += "/" + QString(250, QChar(u'a' + i));
    ASSERT_TRUE(QDir().mkpath(deep));
    QStringList paths; // oldest first
    for (int i = 0; i < 320; ++i) {
        // A zero-padded width of 3 turns 7 into "007.lrcat".
        paths << deep + QStringLiteral("/%1.lrcat").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(WriteFile(paths.last(), "x"));
    }
    const struct {
        const char *name;
        QByteArray mark; // of the list file the program found, kept when it saves
        int bytesPerChar;
    } cases[] = {{"utf-8", "\xEF\xBB\xBF", 1}, {"utf-16", "\xFF\xFE", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString listFile = home + "/.local/share/Q/T/TSRRecent.dat";
        QDir().mkpath(QFileInfo(listFile).absolutePath());
        // A file holding only a mark fixes the encoding that the save keeps.
        ASSERT_TRUE(WriteFile(listFile, c.mark));
        QStringList kept;
        {
            TTestApp app(appDir);
            app.SetFilePrefixRecentFiles("TSRRecent.dat");
            app.InitializeAppFolders("Q", "T", true);
            for (const QString &path : paths)
                app.RecentFilesAdd(path);
            app.RecentFilesSave();
            kept = app.RecentFiles();
            const int at = Descriptions(app.Log()).indexOf("Oldest RecentFiles Entries Dropped");
            ASSERT_GE(at, 0);
            EXPECT_EQ(app.Log()->GetItem(at)->EntryType(), TLogEntryType::letWarning);
            EXPECT_EQ(app.Log()->GetItem(at)->Information(), listFile);
        }
        // The newest, as many as fit: one more would not have.
        const qint64 saved = QFileInfo(listFile).size();
        EXPECT_LE(saved, TzebCustomApp::MaxDataFileSize);
        ASSERT_GT(kept.size(), 0);
        ASSERT_LT(kept.size(), paths.size());
        // The kept list is newest first, so it must equal the last kept.size() paths reversed.
        QStringList newest = paths.mid(paths.size() - kept.size());
        std::reverse(newest.begin(), newest.end());
        EXPECT_EQ(kept, newest);
        const QString next = paths.at(paths.size() - kept.size() - 1);
        // The next-oldest path plus its "\n", in bytes of this encoding, would have pushed the
        // file past the cap. This proves that no more entries were dropped than needed.
        EXPECT_GT(saved + (next.size() + 1) * c.bytesPerChar, TzebCustomApp::MaxDataFileSize);
        EXPECT_TRUE(ReadFile(listFile).startsWith(c.mark));

        TTestApp again(appDir);
        again.SetFilePrefixRecentFiles("TSRRecent.dat");
        again.InitializeAppFolders("Q", "T", true);
        EXPECT_EQ(again.RecentFiles(), kept);
    }
}

// A "\n" or "\r" would split one path into two lines in the saved file. Such a path is refused
// with a single error entry, and the list is left empty.
TEST_F(AppTest, RecentPathWithALineBreakIsRefused)
{
    TTestApp app(appDir);
    for (const QString &path : {QStringLiteral("/a/One\n/b.lrcat"), QStringLiteral("/a/Two\r.lrcat")}) {
        const int before = app.Log()->Count();
        EXPECT_FALSE(app.RecentFilesAdd(path));
        EXPECT_TRUE(app.RecentFiles().isEmpty());
        ASSERT_EQ(app.Log()->Count(), before + 1);
        EXPECT_EQ(app.Log()->GetItem(before)->EntryType(), TLogEntryType::letError);
        EXPECT_EQ(app.Log()->GetItem(before)->Description(), "RecentFiles Item Refused");
        EXPECT_EQ(app.Log()->GetItem(before)->Information(), path);
    }
}

TEST_F(AppTest, RecentListWithoutPermissions)
{
    TESSARO_RUN_UNPRIVILEGED();
    const QString a = MakeFile("A.lrcat");
    const QString b = MakeFile("B.lrcat");
    const QString folder = home + "/.local/share/Q/T/";
    QDir().mkpath(folder);
    const QByteArray old = "\xEF\xBB\xBF" + b.toUtf8() + "\n";
    WriteFile(folder + "mrulist.dat", old);
    QFile::setPermissions(folder + "mrulist.dat", QFileDevice::WriteOwner);
    {
        TTestApp app(appDir);
        app.RecentFilesAdd(a);
        app.InitializeAppFolders("Q", "T", true);
        // The file is owner-write only at this point, so the load fails and the in-memory list
        // stays.
        EXPECT_EQ(app.RecentFiles(), QStringList({a})) << "an unreadable list leaves the list as it was";
        EXPECT_TRUE(Descriptions(app.Log()).contains("Error Loading RecentFiles List"));

        // A folder that may not be written: saving fails, is logged, and the old file stays whole.
        QFile::setPermissions(folder + "mrulist.dat", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The file itself is writable again, so only the folder's missing write permission makes
        // the save fail. The old bytes still being there afterwards shows the save did not
        // overwrite the file in place.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The save error must also reach stderr, not only the log.
        testing::internal::CaptureStderr();
        app.RecentFilesSave();
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_NE(terminal.find("Error Saving RecentFiles List"), std::string::npos) << terminal;
        const int at = Descriptions(app.Log()).indexOf("Error Saving RecentFiles List");
        ASSERT_GE(at, 0);
        EXPECT_EQ(app.Log()->GetItem(at)->Information(), folder + "mrulist.dat");
        EXPECT_FALSE(app.Log()->GetItem(at)->ErrorMessage().isEmpty());
    }
    EXPECT_EQ(ReadFile(folder + "mrulist.dat"), old);
    // Restores write permission so QTemporaryDir can remove the tree.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Before InitializeAppFolders the recent-files name has no folder. After the data folder is set to
// a path that does not exist, saving fails and ends the log with a save error.
TEST_F(AppTest, SavingWithoutADataFolderIsLogged)
{
    TTestApp app(appDir);
    app.SetFilePrefixRecentFiles("TSRRecent.dat");
    EXPECT_EQ(app.RecentFilesFilename(), "TSRRecent.dat") << "the bare name until the folders are set up";
    app.SetDataFolderPath(root.filePath("no/such/folder") + "/");
    app.SetFilePrefixRecentFiles("TSRRecent.dat");
    app.RecentFilesSave();
    EXPECT_EQ(Descriptions(app.Log()).last(), "Error Saving RecentFiles List");
}

// ---- dependencies ----

TEST(Dependencies, EntriesAndWords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.dat");
    WriteFile(file, "x");
    TzebDependencies list;
    // Add() without arguments gives an empty name and description, Unspecified type and Unknown
    // importance, and counts as missing.
    TzebDependency *blank = list.Add();
    EXPECT_TRUE(blank->FileName().isEmpty());
    EXPECT_TRUE(blank->Description().isEmpty());
    EXPECT_EQ(blank->FileType(), TzebDependencyFileType::Unspecified);
    EXPECT_EQ(blank->Importance(), TzebDependencyImportance::Unknown);
    EXPECT_TRUE(blank->Missing());

    const struct {
        QString path;
        bool missing;
    } cases[] = {{file, false}, {dir.filePath("nope"), true}, {QString(), true}, {dir.path(), true}};
    for (const auto &c : cases)
        EXPECT_EQ(list.Add(c.path, TzebDependencyFileType::DataFile, TzebDependencyImportance::Optional, "d")->Missing(),
                  c.missing)
            << c.path.toStdString();

    const struct {
        TzebDependencyFileType type;
        const char *word;
    } types[] = {{TzebDependencyFileType::Unspecified, "Unspecified"}, {TzebDependencyFileType::CoreFile, "Core File"},
                 {TzebDependencyFileType::DataFile, "Data File"},      {TzebDependencyFileType::Log, "Log File"},
                 {TzebDependencyFileType::OverrideFile, "Override File"}, {TzebDependencyFileType::Other, "Other"}};
    for (const auto &t : types) {
        blank->SetFileType(t.type);
        EXPECT_EQ(blank->FileTypeAsString(), t.word);
    }
    const struct {
        TzebDependencyImportance value;
        const char *word;
    } importances[] = {{TzebDependencyImportance::Unknown, "Unknown"},
                       {TzebDependencyImportance::Required, "Required"},
                       {TzebDependencyImportance::Optional, "Optional"}};
    for (const auto &i : importances) {
        blank->SetImportance(i.value);
        EXPECT_EQ(blank->ImportanceAsString(), i.word);
    }
}

// SetItem copies only the file name, and Missing follows the new name. The target's type,
// importance and description stay as they were, and adding the same file twice yields two entries.
TEST(Dependencies, AssignCopiesTheFileNameOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.dat");
    WriteFile(file, "x");
    TzebDependencies list;
    TzebDependency *target = list.Add(dir.filePath("none"), TzebDependencyFileType::Log,
                                      TzebDependencyImportance::Required, "target");
    TzebDependency *source = list.Add(file, TzebDependencyFileType::DataFile, TzebDependencyImportance::Optional, "src");
    list.Add(file, TzebDependencyFileType::DataFile, TzebDependencyImportance::Optional, "src");
    EXPECT_EQ(list.Count(), 3) << "the same file twice gives two entries";
    list.SetItem(0, *source);
    EXPECT_EQ(target->FileName(), file);
    EXPECT_FALSE(target->Missing());
    EXPECT_EQ(target->Description(), "target");
    EXPECT_EQ(target->FileType(), TzebDependencyFileType::Log);
    EXPECT_EQ(target->Importance(), TzebDependencyImportance::Required);
}

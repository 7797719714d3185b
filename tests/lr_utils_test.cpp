/*
 * Tests the Lightroom helpers: the check that a file starts with the SQLite header, the
 * preferences folder built from HOME, the recent-catalog list cut from the newest .agprefs file,
 * and the text of an APEX aperture value as an f-number. HomeGuard points HOME at a temporary
 * folder with an empty Library/Preferences, so each test writes its own preference files and
 * catalog files and never reads the real ones. PreferenceText builds the escaped layout the reader
 * expects, and SetModified orders those files by modification time. A HomeGuard must exist before
 * any preference file is written, and its destructor puts HOME back.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TSR.ExifUtils.h"
#include "TSR.LRUtils.h"
#include "Unprivileged.h"
#include "ZEB.Files.h"

#include <functional>
#include <sys/stat.h>
#include <utime.h>

namespace {

// The ASSERTs here return from this helper only, not from the calling test, yet their failures are
// still recorded against that test.
void WriteBytes(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
    ASSERT_EQ(file.write(ABytes), ABytes.size());
}

void SetModified(const QString &APath, qint64 ASecondsSinceEpoch)
{
    // Access and modification time are both set to the same second; only the modification time
    // orders the preference files.
    utimbuf times{ASecondsSinceEpoch, ASecondsSinceEpoch};
    ASSERT_EQ(::utime(QFile::encodeName(APath).constData(), &times), 0);
}

// A preference file as Lightroom writes it: the key line indented with a TAB,
// each entry "\t\"path\",\" on a line of its own, "}\" closing the list.
QByteArray PreferenceText(const QStringList &APaths, const QByteArray &ALineEnd)
{
    QByteArray text = "prefs = {" + ALineEnd;
    text += "\tsomeOtherKey = \"x\"," + ALineEnd;
    text += "\trecentLibraries20 = \"recentLibraries = {\\" + ALineEnd;
    for (const QString &path : APaths) {
        QByteArray stored = path.toUtf8();
        // A path passes two levels of quoting, an entry string inside the value string, so each
        // backslash becomes four: "Back\slash" is stored as "Back\\\\slash".
        stored.replace("\\", "\\\\\\\\");
        // An entry line is TAB, backslash-quote, the path, backslash-quote, comma, backslash, then
        // the line end.
        text += "\t\\\"" + stored + "\\\",\\" + ALineEnd;
    }
    // "}\" closes the list, the line with a quote and comma closes the key's value, and a later
    // key follows so that text after the list must not be read as entries.
    text += "}\\" + ALineEnd + "\"," + ALineEnd + "\tzzz = 1," + ALineEnd + "}" + ALineEnd;
    return text;
}

// Points HOME at a folder of its own for the duration of a test.
class HomeGuard
{
public:
    // FDir is declared before FOld, so the temporary folder already exists when the old HOME is
    // saved and the new one is set in the body.
    HomeGuard() : FOld(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(FDir.path()));
        // The folder is created so that an empty list means "no file"; one test removes it to
        // reach the missing-folder case.
        QDir().mkpath(Preferences());
    }
    ~HomeGuard() { qputenv("HOME", FOld); }
    QString Home() const { return FDir.path(); }
    QString Preferences() const { return FDir.path() + "/Library/Preferences/"; }
    QString Catalog(const QString &AName)
    {
        // Names may hold subfolders, quotes or backslashes; mkpath creates every parent first.
        const QString path = FDir.filePath("Catalogs/" + AName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The header alone is enough for a catalog, as the first test's "header alone" case shows.
        WriteBytes(path, "SQLite format 3");
        return path;
    }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

} // namespace

TEST(LightroomCatalogHeader, FirstLineMustBeginWithTheHeader)
{
    QTemporaryDir dir;
    // The cases fix the rule: the bytes must start with "SQLite format" exactly, so case,
    // truncation ("SQLite form") and an inner line break all fail.
    const struct {
        const char *label;
        QByteArray bytes;
        bool catalog;
    } cases[] = {
        {"sqlite header", QByteArray("SQLite format 3\0\x10\x00\x02\x02", 20), true},
        {"header alone", "SQLite format", true},
        {"empty", "", false},
        {"lower case", "sqlite format 3", false},
        {"short", "SQLite form", false},
        {"line break inside", "SQLite\nformat 3", false},
        {"text", "Hello, world\n", false},
    };
    for (const auto &c : cases) {
        const QString file = dir.filePath("c.lrcat");
        WriteBytes(file, c.bytes);
        EXPECT_EQ(TLRUtils::CheckIfFileIsLightroomCatalog(file), c.catalog) << c.label;
    }
    // A missing file and a folder both give false rather than an error.
    EXPECT_FALSE(TLRUtils::CheckIfFileIsLightroomCatalog(dir.filePath("missing.lrcat")));
    EXPECT_FALSE(TLRUtils::CheckIfFileIsLightroomCatalog(dir.path()));
}

TEST(LightroomPreferences, FolderFollowsHome)
{
    // EXPECT failures do not abort the test, so HOME is always restored at the end.
    const QByteArray old = qgetenv("HOME");
    qputenv("HOME", "/home/ann");
    EXPECT_EQ(TLRUtils::GetLightroomPreferencesFolder(), QStringLiteral("/home/ann/Library/Preferences/"));
    // A trailing slash on HOME must not give a doubled slash.
    qputenv("HOME", "/home/ann/");
    EXPECT_EQ(TLRUtils::GetLightroomPreferencesFolder(), QStringLiteral("/home/ann/Library/Preferences/"));
    qputenv("HOME", "");
    // Falls back to the user database: some absolute folder.
    EXPECT_TRUE(TLRUtils::GetLightroomPreferencesFolder().endsWith("/Library/Preferences/"));
    EXPECT_TRUE(TLRUtils::GetLightroomPreferencesFolder().startsWith("/"));
    qputenv("HOME", old);
}

TEST(LightroomRecentCatalogs, MissingFolderAndNoPreferenceFile)
{
    // With the folder present but no preference file, the call succeeds and still clears the stale
    // entry.
    HomeGuard home;
    QStringList list{"stale"};
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_TRUE(list.isEmpty());

    QDir(home.Preferences()).removeRecursively();
    list = QStringList{"stale"};
    // A missing folder is reported as false, and the list is emptied all the same.
    EXPECT_FALSE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(LightroomRecentCatalogs, CutsTheListFromCrlfAndLfFiles)
{
    // Each line end gets its own HomeGuard, so no file from the CRLF round reaches the LF round.
    for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        HomeGuard home;
        const QString a = home.Catalog("Lightroom Catalog.lrcat");
        const QString b = home.Catalog("Travel \"2019\"/Travel.lrcat");
        const QString c = home.Catalog("Back\\slash/Cat.lrcat");
        // Never created, so the reader must drop it because no file exists at that path.
        const QString gone = home.Home() + "/Catalogs/Gone.lrcat";
        WriteBytes(home.Preferences() + "Lightroom Classic CC 7 Preferences.agprefs",
                   PreferenceText({a, gone, b, c, a}, lineEnd));
        QStringList list;
        EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
        // The missing one is dropped; a path named twice is listed twice.
        EXPECT_EQ(list, (QStringList{a, b, c, a})) << lineEnd.size();
    }
}

TEST(LightroomRecentCatalogs, OnlyTheNewestPreferenceFileIsRead)
{
    HomeGuard home;
    const QString a = home.Catalog("A.lrcat");
    const QString b = home.Catalog("B.lrcat");
    const QString c = home.Catalog("C.lrcat");
    const QString older = home.Preferences() + "Lightroom 6 Preferences.agprefs";
    const QString newer = home.Preferences() + "Lightroom Classic Preferences.agprefs";
    WriteBytes(older, PreferenceText({a, b, c}, "\n"));
    WriteBytes(newer, PreferenceText({b}, "\n"));
    WriteBytes(home.Preferences() + "ignored.txt", PreferenceText({c}, "\n"));
    // ignored.txt is the newest file but is not .agprefs, so it is never a candidate.
    SetModified(older, 1500000000);
    SetModified(newer, 1600000000);
    SetModified(home.Preferences() + "ignored.txt", 1700000000);
    QStringList list;
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_EQ(list, QStringList{b});

    // 1650000000 is later than 1600000000, so the older-named file is now the newest and its three
    // entries are read.
    SetModified(older, 1650000000);
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_EQ(list, (QStringList{a, b, c}));
}

TEST(LightroomRecentCatalogs, TextWithoutTheExpectedShape)
{
    HomeGuard home;
    const QString a = home.Catalog("A.lrcat");
    const QString prefs = home.Preferences() + "Lightroom Preferences.agprefs";
    QStringList list;

    // The key without a closing "}\": nothing.
    WriteBytes(prefs, "\trecentLibraries20 = \"recentLibraries = {\\\n\t\\\"" + a.toUtf8() + "\\\",\\\n");
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_TRUE(list.isEmpty());

    // No key at all: only lines naming existing files survive the cutting.
    WriteBytes(prefs, QByteArray(41, 'x') + "\n" + a.toUtf8() + "\n}\\\n");
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_EQ(list, QStringList{a});

    // Binary junk raises nothing.
    WriteBytes(prefs, QByteArray("\x00\xff\xfe}\\\x01", 6));
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_TRUE(list.isEmpty());
}

// Lightroom's preference files are read at start-up: one that is no regular
// file (a pipe, a link to one or to a device, a folder) must neither hold the
// window up nor be taken as the newest; it is skipped and named for the log,
// and the newest regular file gives the list.
TEST(LightroomRecentCatalogs, EntriesThatAreNoRegularFileAreSkippedAndNamed)
{
    const struct {
        const char *label;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"pipe", [](const QString &APath) { ASSERT_EQ(::mkfifo(QFile::encodeName(APath).constData(), 0600), 0); }},
        {"link to a pipe",
         [](const QString &APath) {
             // The pipe sits one folder above Preferences, so only the link to it is listed there.
             const QString pipe = QFileInfo(APath).absolutePath() + "/../pipe";
             ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(pipe, APath));
         }},
        {"link to /dev/zero", [](const QString &APath) { ASSERT_TRUE(QFile::link("/dev/zero", APath)); }},
        {"link that leads nowhere", [](const QString &APath) { ASSERT_TRUE(QFile::link(APath + ".gone", APath)); }},
        {"folder", [](const QString &APath) { ASSERT_TRUE(QDir().mkpath(APath)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        HomeGuard home;
        const QString a = home.Catalog("A.lrcat");
        const QString regular = home.Preferences() + "Lightroom 6 Preferences.agprefs";
        WriteBytes(regular, PreferenceText({a}, "\n"));
        SetModified(regular, 1500000000);
        // Newer than the regular file, were its time taken.
        const QString odd = home.Preferences() + "Lightroom Classic Preferences.agprefs";
        // No time is set on it, so it would be the newest file if its time were read.
        c.make(odd);
        QStringList list;
        QStringList skipped;
        EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list, &skipped));
        EXPECT_EQ(list, QStringList{a});
        EXPECT_EQ(skipped, QStringList{odd});
        // Opening a FIFO for reading blocks until a writer appears, so any read of the pipe cases
        // here would hang the test.
        EXPECT_FALSE(TLRUtils::CheckIfFileIsLightroomCatalog(odd));

        // Alone, it gives an empty list, as no preference file does.
        QFile::remove(regular);
        skipped.clear();
        EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list, &skipped));
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(skipped, QStringList{odd});
    }
}

// Larger than any preference file: refused unread, as an unreadable one is.
TEST(LightroomRecentCatalogs, AnOversizedNewestFileRaises)
{
    HomeGuard home;
    const QString a = home.Catalog("A.lrcat");
    const QString prefs = home.Preferences() + "Lightroom Preferences.agprefs";
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write(PreferenceText({a}, "\n")) > 0);
    // One byte over the limit; the limit itself is accepted at the resize further down.
    ASSERT_TRUE(file.resize(TLRUtils::MaxPreferenceFileSize + 1)); // a sparse tail of NULs
    file.close();
    QStringList list{"stale"};
    // The list is emptied even though the call throws.
    EXPECT_THROW(TLRUtils::GetRecentLightroomCatalogs(list), EzebFileError);
    EXPECT_TRUE(list.isEmpty());

    ASSERT_TRUE(QFile::resize(prefs, TLRUtils::MaxPreferenceFileSize));
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    // The NUL tail after the text does not hide the entry.
    EXPECT_EQ(list, QStringList{a});
}

TEST(LightroomRecentCatalogs, FoldersAreNoPreferenceFiles)
{
    HomeGuard home;
    // A folder with the preference extension is not read as a file.
    ASSERT_TRUE(QDir().mkpath(home.Preferences() + "folder.agprefs"));
    QStringList list{"stale"};
    EXPECT_TRUE(TLRUtils::GetRecentLightroomCatalogs(list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(LightroomRecentCatalogs, UnreadableNewestFileRaises)
{
    // Owner permission bits do not stop a privileged process from reading a file, so the open can
    // fail only in an unprivileged run.
    TESSARO_RUN_UNPRIVILEGED();
    HomeGuard home;
    const QString a = home.Catalog("A.lrcat");
    const QString prefs = home.Preferences() + "Lightroom Preferences.agprefs";
    WriteBytes(prefs, PreferenceText({a}, "\n"));
    // Write-only for the owner, so the open for reading fails.
    ASSERT_TRUE(QFile::setPermissions(prefs, QFileDevice::WriteOwner));
    QStringList list{"stale"};
    try {
        TLRUtils::GetRecentLightroomCatalogs(list);
        ADD_FAILURE() << "no error raised";
    } catch (const EzebFileError &e) {
        // The message names the file that could not be opened.
        EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to Open File: " + prefs);
    }
    EXPECT_TRUE(list.isEmpty());
    // Read permission is given back to the owner once the test is done.
    QFile::setPermissions(prefs, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

TEST(ApertureText, FNumbersWithThePointAndTheComma)
{
    // The default locale picks the decimal separator of the text.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        double av;
        const char *text;
    } cases[] = {
        {0, "f/1"},   {1, "f/1.4"},   {2, "f/2"},         {3, "f/2.8"},  {4, "f/4"},    {4.970854, "f/5.6"},
        {5, "f/5.7"}, {6, "f/8"},     {7, "f/11.3"},      {8, "f/16"},   {9, "f/22.6"}, {-1, "f/0.7"},
    };
    // The f-number is the square root of 2 raised to av, shown with one decimal and no ".0" in
    // English: 3 gives 2^1.5 = 2.828, so "f/2.8"; 7 gives 2^3.5 = 11.31, so "f/11.3"; -1 gives
    // 0.707, so "f/0.7".
    for (const auto &c : cases)
        EXPECT_EQ(ApertureToFNumber(c.av).toStdString(), c.text) << c.av;

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In German a whole f-number keeps its decimal, with a comma: "f/2,0".
    EXPECT_EQ(ApertureToFNumber(2).toStdString(), "f/2,0");
    EXPECT_EQ(ApertureToFNumber(3).toStdString(), "f/2,8");
    // The default locale is process-wide, so it is reset for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

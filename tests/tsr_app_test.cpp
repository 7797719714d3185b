// The program's application object: what CreateApp sets up, the settings file
// it reads at start-up and writes at shut-down, and TranslateAppDetails.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.SettingsStream.h"
#include "ZEB.FMXForms.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include <vector>

namespace {

struct TLoggedEntry
{
    TLogEntryType Type;
    QString Title;
    QString Description;
    QString ErrorMessage;
};

class TTSRAppTest : public ::testing::Test
{
protected:
    QString DataFolder;

    // Each test begins with no data folder and no application object, so every start behaves like
    // the program's first run.
    void SetUp() override
    {
        // Every test starts as the very first run: no data folder at all.
        DataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle/Tessaro/";
        QDir(DataFolder).removeRecursively();
        // Tests that delete App themselves must also reset it to nullptr. Otherwise this check
        // fails in the next test, and TearDown would delete the object a second time.
        ASSERT_EQ(App, nullptr);
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that already shut the app down pass
        // through here unharmed.
        delete App;
        App = nullptr;
    }

    // A missing or unopenable file reads as an empty array. A comparison with expected bytes then
    // fails, but a missing file cannot be told apart from an empty one.
    static QByteArray ReadFile(const QString &AFileName)
    {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Parent folders are created first because SetUp removed the data folder. The ASSERT_TRUE only
    // leaves this helper on failure; the calling test keeps running.
    static void WriteFile(const QString &AFileName, const QByteArray &AData)
    {
        QDir().mkpath(QFileInfo(AFileName).path());
        QFile file(AFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
    }
};

TEST_F(TTSRAppTest, FirstStartWritesAFileThatReadsBackEqual)
{
    CreateApp();
    ASSERT_NE(App, nullptr);
    ASSERT_NE(App->Settings(), nullptr);
    EXPECT_EQ(App->DataFolderPath(), DataFolder);
    const QString fileName = DataFolder + "TSROptions.dat";
    EXPECT_EQ(App->Settings()->SettingsFileName(), fileName);
    // Start-up does not create the settings file; it first appears when the app shuts down.
    EXPECT_FALSE(QFile::exists(fileName));

    // The defaults of a new object, but for the file name.
    TTSRSettings defaults;
    defaults.SetSettingsFileName(fileName);
    // The filter dates are copied from the app rather than compared, so the byte comparison below
    // ignores whatever values start-up gave them.
    defaults.SetFilterStartDate(App->Settings()->FilterStartDate());
    defaults.SetFilterEndDate(App->Settings()->FilterEndDate());
    // Comparing serialized bytes checks every stored property at once rather than one getter at a
    // time.
    const QByteArray expected = TTSRSettingsStream::Write(defaults);
    EXPECT_EQ(TTSRSettingsStream::Write(*App->Settings()), expected);

    // Deleting App is the shut-down, and that is what writes the settings file.
    delete App;
    App = nullptr;
    EXPECT_EQ(ReadFile(fileName), expected);

    // The next start reads the same values.
    CreateApp();
    EXPECT_EQ(TTSRSettingsStream::Write(*App->Settings()), expected);
}

TEST_F(TTSRAppTest, CreateAppGivesTheProductsDetails)
{
    CreateApp();
    EXPECT_EQ(App->CompanyNameLong(), "Quendle");
    EXPECT_EQ(App->CompanyNameShort(), "Quendle");
    EXPECT_EQ(App->AppNameLong(), "Quendle Tessaro");
    EXPECT_EQ(App->AppNameShort(), "Tessaro");
    EXPECT_EQ(App->VersionString(), "1.0.5");
    EXPECT_EQ(App->VersionDisplayString(), "1.0 Build 5");
    EXPECT_EQ(App->FilePrefixRecentFiles(), "TSRRecent.dat");
    EXPECT_EQ(App->DataFolderParent(), "Quendle");
    EXPECT_EQ(App->DataFolderName(), "Tessaro");
    EXPECT_EQ(App->FormPosFile(), DataFolder + "TSRPosition.dat");
    EXPECT_EQ(App->Log()->FileName(), DataFolder + "TSRLog.txt");
    EXPECT_FALSE(App->Log()->AutoSaveLog());

    // The expected URLs are built from the WebsiteHost constant, so the host is written in one
    // place only.
    const QString host = QString::fromLatin1(TTSRApp::WebsiteHost);
    EXPECT_EQ(App->AppWebsite(), "https://" + host + "/");
    EXPECT_EQ(App->AppWebsiteSupport(), "https://" + host + "/contact-page/");
    EXPECT_EQ(App->AppWebsiteAppVersions(), "https://" + host + "/history.html");
    EXPECT_EQ(App->UpdateCheckURL(), "http://" + host + "/update-check/tsr-updatecheck.ini");
    App->SetAppWebsite("https://127.0.0.1:8443/any/page.html");
    EXPECT_EQ(App->UpdateCheckURL(), "http://127.0.0.1:8443/update-check/tsr-updatecheck.ini")
        << "the site's host and port, over plain HTTP";

    // The product's three files come last among the dependencies.
    struct TDependency
    {
        QString FileName;
        TzebDependencyFileType FileType;
        const char *Description;
    };
    const TDependency expected[] = {
        {DataFolder + "TSROptions.dat", TzebDependencyFileType::DataFile, "Application settings file."},
        {DataFolder + "TSRPosition.dat", TzebDependencyFileType::DataFile,
         "Application window position settings file."},
        {DataFolder + "TSRLog.txt", TzebDependencyFileType::Log, "Application log file."},
    };
    TzebDependencies *dependencies = App->Dependencies();
    // At least five entries are needed so that the recent-files entry at index first - 1 is not
    // the first item in the list.
    ASSERT_GE(dependencies->Count(), 5);
    // For example, with 7 dependencies first is 4: items 4 to 6 are the product's three files and
    // item 3 is the recent-files entry.
    const int first = dependencies->Count() - 3;
    EXPECT_EQ(dependencies->GetItem(first - 1)->Description(), "Recent files data file.");
    for (int i = 0; i < 3; ++i) {
        const TzebDependency *d = dependencies->GetItem(first + i);
        EXPECT_EQ(d->FileName(), expected[i].FileName);
        EXPECT_EQ(d->FileType(), expected[i].FileType);
        EXPECT_EQ(d->Importance(), TzebDependencyImportance::Optional);
        EXPECT_EQ(d->Description(), expected[i].Description);
    }
}

TEST_F(TTSRAppTest, StartUpReadsTheSettingsFile)
{
    TTSRSettings saved;
    saved.SetThemeKind(TTSRThemeKind::Dark);
    saved.SetReportHTMLChartSize(640);
    // A folder name with a non-ASCII letter checks that such text survives being written to the
    // stream and read back.
    saved.SetFolderLastBrowseOpen(QString::fromUtf8("/srv/Photos été/"));
    // A stored file name different from the real path shows that start-up overrides it.
    saved.SetSettingsFileName("/somewhere/else/TSROptions.dat");
    WriteFile(DataFolder + "TSROptions.dat", TTSRSettingsStream::Write(saved));

    CreateApp();
    EXPECT_EQ(App->Settings()->ThemeKind(), TTSRThemeKind::Dark);
    EXPECT_EQ(App->Settings()->ReportHTMLChartSize(), 640);
    EXPECT_EQ(App->Settings()->FolderLastBrowseOpen(), QString::fromUtf8("/srv/Photos été/"));
    // The name is the file it was read from, not the one stored in it.
    EXPECT_EQ(App->Settings()->SettingsFileName(), DataFolder + "TSROptions.dat");
}

TEST_F(TTSRAppTest, DamagedSettingsFileKeepsWhatCameBeforeTheFault)
{
    TTSRSettings saved;
    saved.SetThemeKind(TTSRThemeKind::Festive);         // before the fault
    saved.SetReportHTMLChartSize(640);                  // after it
    QByteArray data = TTSRSettingsStream::Write(saved);
    // The fault is inserted where the CameraUsageItems property begins in the written stream. The
    // assertion also fails when indexOf returns -1.
    const qsizetype at = data.indexOf("\x10" "CameraUsageItems");
    ASSERT_GT(at, 0);
    // An unknown property name plus one more byte is spliced in ahead of that property, so reading
    // breaks exactly at that point.
    data.insert(at, QByteArray("\x0b" "ShowWelcome" "\x09"));   // a property this version lacks
    WriteFile(DataFolder + "TSROptions.dat", data);

    CreateApp();
    EXPECT_EQ(App->Settings()->ThemeKind(), TTSRThemeKind::Festive);
    // The value is 1000, not the saved 640: reading stopped before this property, so it keeps the
    // value it had without the file.
    EXPECT_EQ(App->Settings()->ReportHTMLChartSize(), 1000);
    EXPECT_EQ(App->Settings()->SettingsFileName(), DataFolder + "TSROptions.dat");

    // Shut-down writes a whole file again.
    delete App;
    App = nullptr;
    TTSRSettings reread;
    // The Complete flag shows that the file written at exit parses from end to end.
    EXPECT_TRUE(TTSRSettingsStream::Read(ReadFile(DataFolder + "TSROptions.dat"), reread).Complete);
    EXPECT_EQ(reread.ThemeKind(), TTSRThemeKind::Festive);
}

TEST_F(TTSRAppTest, UnreadableOrForeignSettingsFilesLeaveTheDefaults)
{
    // Each is logged, kept beside as ".damaged" and replaced by a whole file at exit.
    QByteArray huge = TTSRSettingsStream::Write(TTSRSettings());
    // A whole, valid stream is followed by 2 MiB of zero bytes, so the valid content is not read
    // as the settings.
    huge.append(QByteArray(2 * 1024 * 1024, '\0'));
    // The cases are an empty file, four bytes of text with nothing after them, 5000 bytes of 0xff,
    // settings in INI form, and the oversized stream above.
    const std::vector<QByteArray> files = {QByteArray(), QByteArray("TPF0"), QByteArray(5000, '\xff'),
                                           QByteArray("[Settings]\nThemeKind=Dark\n"), huge};
    for (const QByteArray &content : files) {
        // The first 20 bytes of the content label any failure, so it is clear which case broke.
        SCOPED_TRACE(content.left(20).toStdString());
        // Clearing the folder each time stops the previous case's ".damaged" copy and rewritten
        // file from affecting this case.
        QDir(DataFolder).removeRecursively();
        WriteFile(DataFolder + "TSROptions.dat", content);
        CreateApp();
        EXPECT_EQ(App->Settings()->ThemeKind(), TTSRThemeKind::Gray);
        EXPECT_EQ(App->Settings()->SettingsFileName(), DataFolder + "TSROptions.dat");
        QStringList logged;
        for (int i = 0; i < App->Log()->Count(); ++i)
            logged << App->Log()->GetItem(i)->Description();
        EXPECT_TRUE(logged.contains("The settings file could not be read whole.")) << logged.join('\n').toStdString();
        EXPECT_EQ(ReadFile(DataFolder + "TSROptions.dat.damaged"), content);
        delete App;
        App = nullptr;
        TTSRSettings reread;
        // After shut-down a complete file has replaced the rejected one.
        EXPECT_TRUE(TTSRSettingsStream::Read(ReadFile(DataFolder + "TSROptions.dat"), reread).Complete);
    }
    // A folder where the file should be.
    QDir(DataFolder).removeRecursively();
    // mkpath makes a directory under the settings file's name. Start-up must still come up with
    // the default theme.
    QDir().mkpath(DataFolder + "TSROptions.dat");
    CreateApp();
    EXPECT_EQ(App->Settings()->ThemeKind(), TTSRThemeKind::Gray);
}

// The window-position file and the recent list are read whole: one far larger
// than any the program writes would hold up the start and take its memory.
TEST_F(TTSRAppTest, OversizedOwnFilesAreKeptAsideAndStartUpUsesTheDefaults)
{
    // The catalog file exists so the recent-list file names a real file. An empty recent list
    // afterwards then shows the file was not read, not that its entry was dropped.
    const QString catalog = DataFolder + "Catalog.lrcat";
    const struct {
        const char *file;
        QByteArray start; // what a real file holds, before the padding
        QString description;
    } cases[] = {
        {"TSRPosition.dat", "[frmTSRMainPosition]\nWindowState=0\nTop=10\nLeft=10\nRight=910\nBottom=710\n",
         "The window-position file could not be read."},
        {"TSRRecent.dat", "\xEF\xBB\xBF" + catalog.toUtf8() + "\n", "Error Loading RecentFiles List"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QDir(DataFolder).removeRecursively();
        WriteFile(catalog, "SQLite format 3");
        const QString fileName = DataFolder + c.file;
        // Appending MaxDataFileSize newlines puts each file over the limit by exactly the length
        // of its real start, whatever the limit is.
        const QByteArray content = c.start + QByteArray(TzebCustomApp::MaxDataFileSize, '\n');
        WriteFile(fileName, content);

        CreateApp();
        EXPECT_TRUE(App->RecentFiles().isEmpty());
        TRect bounds;
        TWindowState state = TWindowState::wsNormal;
        // False means no saved position is found for the main form. In the recent-list case no
        // position file existed at all.
        EXPECT_FALSE(TzebForms::ReadFormValuesFromSaved(App->FormPosFile(), nullptr, "frmTSRMain", bounds, state));
        QStringList errors;
        for (int i = 0; i < App->Log()->Count(); ++i) {
            const TLogItem *item = App->Log()->GetItem(i);
            if (item->EntryType() == TLogEntryType::letError)
                errors << item->Description() + "|" + item->Information();
        }
        // Exactly one error is expected. Its description and its Information, which holds the file
        // name, are joined with "|" so one comparison checks both.
        EXPECT_EQ(errors, QStringList{c.description + "|" + fileName});
        EXPECT_FALSE(QFile::exists(fileName));
        // The file is moved aside, not deleted: its original bytes sit under ".damaged" and
        // nothing remains at its own name.
        EXPECT_EQ(ReadFile(fileName + ".damaged"), content);
        delete App;
        App = nullptr;
        EXPECT_LT(QFileInfo(fileName).size(), 1000) << "a small file of its own takes its place at exit";
    }
}

// What one run writes, the next reads: a position file that was just within
// the limit, or settings with a text too long for it, are written back within
// it (what makes them too large left out, with a warning), so that the next
// start sets nothing aside as damaged.
TEST_F(TTSRAppTest, OwnFilesAreWrittenBackWithinWhatTheNextStartReads)
{
    // The section for another form is padded with 'c' to exactly MaxDataFileSize bytes. Start-up
    // still reads it, but adding the main window's section at exit would take it over the limit.
    const QByteArray about = "[frmAboutPosition]\nWindowState=0\nTop=20\nLeft=10\nRight=310\nBottom=220\n;";
    const struct {
        const char *label;
        QByteArray position; // the position file at the start
        QString folder;      // FolderLastBrowseOpen set during the run
        QString warning;     // the title of the warning at exit
    } cases[] = {
        {"position file at the limit", about + QByteArray(TzebCustomApp::MaxDataFileSize - about.size(), 'c'),
         QStringLiteral("/photos/"), QStringLiteral("Window Positions")},
        {"a text longer than the settings file may be", QByteArray(),
         QString(TzebCustomApp::MaxDataFileSize, QChar(u'f')), QStringLiteral("SaveAppSettings")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(DataFolder).removeRecursively();
        if (!c.position.isEmpty())
            WriteFile(DataFolder + "TSRPosition.dat", c.position);
        CreateApp();
        App->Settings()->SetThemeKind(TTSRThemeKind::Dark);
        App->Settings()->SetFolderLastBrowseOpen(c.folder);
        std::vector<TLoggedEntry> logged;
        // The handler is installed after CreateApp, so only entries from the run and the shut-down
        // are captured. The vector outlives App, which is deleted within the same iteration.
        App->SetLogEvent([&](TzebCustomApp *, TLogItem *AItem) {
            logged.push_back({AItem->EntryType(), AItem->Title(), AItem->Description(), AItem->ErrorMessage()});
        });
        // What the main window does at exit.
        FakeFormWindow window("frmTSRMain");
        // The bounds are x, y, width, height. They are read back below as left, top, right,
        // bottom: 100 + 800 = 900 and 120 + 600 = 720.
        window.NormalBounds = QRect(100, 120, 800, 600);
        QString error;
        ASSERT_TRUE(TzebForms::SavePosition(App->FormPosFile(), window, &error)) << error.toStdString();
        delete App;
        App = nullptr;
        // Exactly one warning with the expected title means the limit was reported once, by the
        // writer that hit it.
        const auto warned = std::count_if(logged.begin(), logged.end(), [&](const TLoggedEntry &AEntry) {
            return AEntry.Type == TLogEntryType::letWarning && AEntry.Title == c.warning;
        });
        EXPECT_EQ(warned, 1);
        for (const char *file : {"TSRPosition.dat", "TSROptions.dat"})
            EXPECT_LE(QFileInfo(DataFolder + file).size(), TzebCustomApp::MaxDataFileSize) << file;

        CreateApp();
        EXPECT_FALSE(QFile::exists(DataFolder + "TSRPosition.dat.damaged"));
        EXPECT_FALSE(QFile::exists(DataFolder + "TSROptions.dat.damaged"));
        EXPECT_EQ(App->Settings()->ThemeKind(), TTSRThemeKind::Dark);
        // A folder under 1000 characters comes back as set, as "/photos/" does. The overlong one
        // was left out of the file, so the next start reads an empty string.
        EXPECT_EQ(App->Settings()->FolderLastBrowseOpen(), c.folder.size() < 1000 ? c.folder : QString());
        TRect bounds;
        TWindowState state = TWindowState::wsMaximized;
        EXPECT_TRUE(TzebForms::ReadFormValuesFromSaved(App->FormPosFile(), nullptr, "frmTSRMain", bounds, state));
        EXPECT_EQ(bounds, (TRect{100, 120, 900, 720}));
        delete App;
        App = nullptr;
    }
}

TEST_F(TTSRAppTest, SaveWithoutLoadedSettingsWritesTheDefaultsToTheDataFolder)
{
    // This app is never started through CreateApp, so it has folders but no settings object until
    // SaveAppSettings makes one.
    TTSRApp app;
    app.InitializeAppFolders("Quendle", "Tessaro", true);
    ASSERT_EQ(app.Settings(), nullptr);
    EXPECT_TRUE(app.SaveAppSettings());
    ASSERT_NE(app.Settings(), nullptr);
    EXPECT_EQ(app.Settings()->SettingsFileName(), DataFolder + "TSROptions.dat");
    EXPECT_EQ(ReadFile(DataFolder + "TSROptions.dat"), TTSRSettingsStream::Write(*app.Settings()));
}

// InitializeAppFolders is never called here, so there is no data folder to save into.
TEST_F(TTSRAppTest, SaveWithoutDataFolderWritesNothing)
{
    const QString stray = QDir::currentPath() + "/TSROptions.dat";
    // The file is checked beforehand, so a file left in the current directory by something else
    // cannot make the later check pass or fail wrongly.
    ASSERT_FALSE(QFile::exists(stray));
    std::vector<TLoggedEntry> logged;
    {
        TTSRApp app;
        app.SetLogEvent([&](TzebCustomApp *, TLogItem *AItem) {
            logged.push_back({AItem->EntryType(), AItem->Title(), AItem->Description(), AItem->ErrorMessage()});
        });
        // The app lives in an inner scope, so any saving its destructor does is also over before
        // the file and the log are checked.
        EXPECT_FALSE(app.SaveAppSettings());
    }
    EXPECT_FALSE(QFile::exists(stray));
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front().Type, TLogEntryType::letError);
    EXPECT_EQ(logged.front().Title, "SaveAppSettings");
}

// A write that fails part-way (here: the file-size limit, as a full disk
// would) leaves the old file whole, logs the error, and shut-down goes on to
// save the recent list.
TEST_F(TTSRAppTest, FailedSaveKeepsTheOldFileAndShutDownGoesOn)
{
    CreateApp();
    App->Settings()->SetThemeKind(TTSRThemeKind::Blue);
    ASSERT_TRUE(App->SaveAppSettings());
    const QByteArray old = ReadFile(DataFolder + "TSROptions.dat");
    // The first save uses normal limits. More than 1000 bytes guarantees the next save of the
    // settings cannot fit under the 200-byte limit set below.
    ASSERT_GT(old.size(), 1000);

    App->Settings()->SetThemeKind(TTSRThemeKind::Dark);
    // The recent list keeps only files that exist.
    const QString catalog = DataFolder + "Catalog.lrcat";
    WriteFile(catalog, "SQLite format 3");
    App->RecentFilesAdd(catalog);
    std::vector<TLoggedEntry> logged;
    App->SetLogEvent([&](TzebCustomApp *, TLogItem *AItem) {
        logged.push_back({AItem->EntryType(), AItem->Title(), AItem->Description(), AItem->ErrorMessage()});
    });

    // Room for the recent list, not for the settings.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Standard error is captured during the shut-down because the failure is also reported there,
    // outside the app's log.
    testing::internal::CaptureStderr();
    delete App;
    App = nullptr;
    const std::string terminal = testing::internal::GetCapturedStderr();
    // The limit and the signal handler are restored straight after shut-down, so the rest of the
    // test and later tests write files normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // The log ends with the process: the terminal or the journal is told too.
    EXPECT_NE(terminal.find("Tessaro: The settings file could not be written."), std::string::npos) << terminal;
    EXPECT_NE(terminal.find((DataFolder + "TSROptions.dat").toStdString()), std::string::npos) << terminal;

    // The settings file still holds the bytes of the first successful save, not a partial
    // Dark-theme version.
    EXPECT_EQ(ReadFile(DataFolder + "TSROptions.dat"), old);
    const auto error = std::find_if(logged.begin(), logged.end(), [](const TLoggedEntry &e) {
        return e.Type == TLogEntryType::letError && e.Title == "SaveAppSettings";
    });
    ASSERT_NE(error, logged.end());
    EXPECT_EQ(error->Description, "The settings file could not be written.");
    EXPECT_FALSE(error->ErrorMessage.isEmpty());
    EXPECT_TRUE(ReadFile(DataFolder + "TSRRecent.dat").contains(catalog.toUtf8()));
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(DataFolder).entryList({"TSROptions.dat*"}, QDir::Files), QStringList{"TSROptions.dat"});
}

TEST_F(TTSRAppTest, TranslateAppDetails)
{
    CreateApp();
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // The placeholders match case-sensitively, an unclosed brace is left as it is, and empty text
    // stays empty.
    const TCase cases[] = {
        {"Show {AppNameShort} Recent Catalogs", "Show Tessaro Recent Catalogs"},
        {"{AppNameLong} and {AppNameLong}", "Quendle Tessaro and Quendle Tessaro"},
        {"{AppNameShort} is part of {AppNameLong}", "Tessaro is part of Quendle Tessaro"},
        {"{appnameshort} {APPNAMELONG}", "{appnameshort} {APPNAMELONG}"},
        {"{AppNameShort", "{AppNameShort"},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(App->TranslateAppDetails(c.Text), c.Expected) << c.Text;

    // The short name is replaced first, so a short name holding the long
    // placeholder has it replaced as well.
    App->SetAppNameShort("{AppNameLong}");
    // "{AppNameShort}" becomes "{AppNameLong}", which is then replaced in turn, giving "Quendle
    // Tessaro".
    EXPECT_EQ(App->TranslateAppDetails("{AppNameShort}"), "Quendle Tessaro");
}

} // namespace

TEST_F(TTSRAppTest, StartUpRemovesTheTemporaryFilesOfAKilledSave)
{
    // Each of the three data files gets a leftover with a six-character suffix. One suffix is
    // upper case, so the clean-up is not limited to lower-case names.
    const QStringList stale = {DataFolder + "TSROptions.dat.q1w2e3", DataFolder + "TSRRecent.dat.Q1W2E3",
                               DataFolder + "TSRPosition.dat.r4t5y6"};
    for (const QString &path : stale) {
        WriteFile(path, "partial");
        QFile file(path);
        // setFileTime works on an open file, so each leftover is reopened. Its time is then set a
        // day back, as a file from an earlier run would be.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    CreateApp();
    for (const QString &path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

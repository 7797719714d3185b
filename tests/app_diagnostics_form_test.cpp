// The diagnostics window: the Files and Log pages, the report file and its
// name, a folder that cannot be written, and closing.
#include "PlatformFakes.h"
#include "Unprivileged.h"
#include "ZEB.App.h"
#include "ZEB.AppDiagnosticsForm.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "/tmp/x/Data Folder" becomes "/tmp/x/Data Folder/", so the paths given to the application and
// the expected lines agree.
QString WithSlash(const QString &APath)
{
    return APath.endsWith(QLatin1Char('/')) ? APath : APath + QLatin1Char('/');
}

// An application object with one dependency present and one gone, a data
// folder removed after start-up and a documents folder in place.
class DiagnosticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed locale and a fixed clock make the report date and the proposed file name the
        // same on every run.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fakes.SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
        ASSERT_TRUE(root.isValid());
        app = std::make_unique<TzebCustomApp>();
        app->SetupAppDetails("Quendle", "Quendle", "Quendle Tessaro", "Tessaro");
        app->SetVersionMajor(1);
        app->SetVersionBuild(5);
        // The present file is created empty so it exists; the gone file is never created, so it
        // reads as MISSING.
        present = root.filePath("present.dat");
        QFile file(present);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        gone = root.filePath("gone.dat");
        app->Dependencies()->Add(present, TzebDependencyFileType::DataFile, TzebDependencyImportance::Optional, "");
        app->Dependencies()->Add(gone, TzebDependencyFileType::Log, TzebDependencyImportance::Unknown, "");
        dataFolder = WithSlash(root.filePath("Data Folder"));
        documentsFolder = WithSlash(root.filePath("Documents"));
        // Only the documents folder is created; the data folder stays missing so both folder
        // states appear in the text.
        ASSERT_TRUE(QDir().mkpath(documentsFolder));
        app->SetDataFolderPath(dataFolder);
        app->SetDocumentsFolderPath(documentsFolder);
    }

    QStringList SystemLines() const
    {
        // Built with the form's own static helpers, so the test checks the layout of the lines
        // rather than how the kernel and CPU strings are read.
        return {QSysInfo::prettyProductName(),
                "Architecture: " + TfrmZebAppDiagnostics::ArchitectureText(QSysInfo::currentCpuArchitecture()),
                "Platform:     Linux",
                "Version:      " + TfrmZebAppDiagnostics::OSVersion(QSysInfo::kernelVersion())};
    }

    QStringList DependencyLines() const
    {
        // Item 0 is a dependency the application already holds, listed as a required core file,
        // ahead of the two added in SetUp.
        return {app->Dependencies()->GetItem(0)->FileName() + " [Core File, Required] (Exists)",
                present + " [Data File, Optional] (Exists)", gone + " [Log File, Unknown] (MISSING!)"};
    }

    TPlatformFakes fakes;
    QTemporaryDir root;
    std::unique_ptr<TzebCustomApp> app;
    QString present, gone, dataFolder, documentsFolder;
};

} // namespace

TEST_F(DiagnosticsTest, FilesPageListsTheSystemTheFilesAndTheFolders)
{
    TfrmZebAppDiagnostics form(app.get());
    QStringList expected;
    // Each rule of dashes matches its heading's length: 25 for "Operating System Details:", 30 for
    // "Application File Dependencies:", 20 for "Application Folders:".
    expected << "Tessaro 1.0 Build 5" << "" << "Operating System Details:" << QString(25, '-') << SystemLines() << ""
             << "Application File Dependencies:" << QString(30, '-') << DependencyLines() << ""
             << "Application Folders:" << QString(20, '-') << "Data Folder: " + dataFolder + " (Folder is MISSING!)"
             << "Documents Folder: " + documentsFolder + " (Exists)";
    EXPECT_EQ(form.memoFiles->toPlainText().split('\n'), expected);
    EXPECT_EQ(form.tbcMain->currentWidget(), form.tiFiles);
    EXPECT_EQ(form.windowTitle(), "Diagnostics");
}

TEST(DiagnosticsTexts, SystemTexts)
{
    const struct {
        const char *kernel;
        const char *version;
    } versions[] = {{"6.1.0-18-amd64", "6.1.0"}, {"5.10", "5.10.0"}, {"4.19.260", "4.19.260"}, {"unknown", "0.0.0"}};
    for (const auto &v : versions)
        EXPECT_EQ(TfrmZebAppDiagnostics::OSVersion(v.kernel), v.version) << v.kernel;

    const struct {
        const char *cpu;
        const char *text;
    } architectures[] = {
        {"x86_64", "IntelX64"}, {"i386", "UNKNOWN OS architecture"}, {"arm64", "UNKNOWN OS architecture"}};
    for (const auto &a : architectures)
        EXPECT_EQ(TfrmZebAppDiagnostics::ArchitectureText(a.cpu), a.text) << a.cpu;
}

// Leaving and reentering the Log page must rebuild its text rather than append to it, so each
// entry appears once after the second visit.
TEST_F(DiagnosticsTest, EveryLogVisitShowsEachEntryOnce)
{
    TfrmZebAppDiagnostics form(app.get());
    form.tbcMain->setCurrentWidget(form.tiLog);
    const QString first = form.memoLog->toPlainText();
    EXPECT_EQ(first.count("Application Startup"), 1);
    form.tbcMain->setCurrentWidget(form.tiFiles);
    app->AddLogItem(TLogEntryType::letWarning, "Second Entry", "Later", "", "");
    form.tbcMain->setCurrentWidget(form.tiLog);
    const QString second = form.memoLog->toPlainText();
    EXPECT_EQ(second.count("Application Startup"), 1);
    EXPECT_EQ(second.count("Warning Second Entry"), 1);
    EXPECT_EQ(second, app->Log()->GetItem(0)->GetFormattedEntry() + "\n" + app->Log()->GetItem(1)->GetFormattedEntry());
}

TEST_F(DiagnosticsTest, SavedReportHoldsItsLinesUnderACleanName)
{
    app->AddLogItem(TLogEntryType::letError, "Second Entry", "Failed", "Disk full", "/tmp/x");
    const QString target = root.filePath("report.txt");
    fakes.Files.SaveAnswers = {target};
    TfrmZebAppDiagnostics form(app.get());
    form.btnBuildReport->click();

    ASSERT_EQ(fakes.Files.Requests.size(), 1);
    const QString proposed = fakes.Files.Requests.at(0).FileName;
    // In the proposed name every colon of the time text becomes a dot, e.g. "3:13:23 PM" becomes
    // "3.13.23 PM", and none of the characters checked below survive.
    EXPECT_EQ(proposed, "Tessaro 12.15.26 3.13.23 PM.txt");
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        EXPECT_FALSE(proposed.contains(bad)) << QString(bad).toStdString();
    // A name built from a date that holds every forbidden character.
    EXPECT_EQ(TfrmZebAppDiagnostics::ReportFileName(*app, "a/b\\c:d*e?f\"g<h>i|j"), "Tessaro a.b.c.d.e.f.g.h.i.j.txt");

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList expected;
    expected << "Tessaro Diagnostics Report" << "Report Date: 12/15/26 3:13:23 PM" << QString(57, '-')
             << "Tessaro 1.0 Build 5" << SystemLines() << "" << ""
             << "Application Folders:" << QString(20, '-') << "Data Folder: " + dataFolder + " (Folder is MISSING!)"
             << "Documents Folder: " + documentsFolder + " (Exists)" << "File Dependencies:" << QString(18, '-')
             << DependencyLines() << "" << "Log Report:" << QString(11, '-');
    QString text = expected.join('\n') + '\n';
    // The report ends with every log entry's formatted text, each followed by a newline, then one
    // blank line.
    for (int i = 0; i < app->Log()->Count(); ++i)
        text += app->Log()->GetItem(i)->GetFormattedEntry() + '\n';
    text += '\n';
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    EXPECT_TRUE(text.contains("Error Second Entry\nDescription: Failed\nError Message: Disk full\n"
                              "Additional Information: /tmp/x\n\n"));
    EXPECT_TRUE(fakes.Messages.Shown.isEmpty());
}

TEST_F(DiagnosticsTest, CancelledSaveWritesNothing)
{
    TfrmZebAppDiagnostics form(app.get());
    form.btnBuildReport->click();
    // With no save answer queued the request comes back empty, and the root folder still holds
    // only the file SetUp created.
    EXPECT_EQ(fakes.Files.Requests.size(), 1);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"present.dat"});
    EXPECT_TRUE(fakes.Messages.Shown.isEmpty());
}

TEST_F(DiagnosticsTest, AFolderThatCannotBeWrittenIsReportedAndLeftEmpty)
{
    TESSARO_RUN_UNPRIVILEGED();
    const QString locked = root.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and execute only for the owner, so no file can be created inside the folder.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    fakes.Files.SaveAnswers = {locked + "/report.txt"};
    TfrmZebAppDiagnostics form(app.get());
    form.btnBuildReport->click();
    ASSERT_EQ(fakes.Messages.Shown.size(), 1);
    EXPECT_EQ(fakes.Messages.Shown.at(0).DialogType, TMsgDlgType::mtError);
    EXPECT_TRUE(fakes.Messages.Shown.at(0).Text.startsWith("The diagnostics report could not be saved.\n\n" + locked +
                                                           "/report.txt"));
    // No partial or temporary file may be left behind after the failed save.
    EXPECT_TRUE(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The failed save is also written to the application log as an error entry.
    EXPECT_EQ(app->Log()->GetItem(app->Log()->Count() - 1)->EntryType(), TLogEntryType::letError);
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DiagnosticsTest, FolderButtonsOpenTheFolders)
{
    TfrmZebAppDiagnostics form(app.get());
    form.btnDataFolder->click();
    form.btnOpenDocuments->click();
    // Both folders are opened as local-file URLs, in the order the buttons were clicked.
    EXPECT_EQ(fakes.Opener.Opened, (QList<QUrl>{QUrl::fromLocalFile(dataFolder), QUrl::fromLocalFile(documentsFolder)}));
}

TEST_F(DiagnosticsTest, ButtonsSitInPlaceAndEscapeCloses)
{
    TfrmZebAppDiagnostics form(app.get());
    form.show();
    // "Save Report" ends the row, "Close" stands to its left.
    EXPECT_GT(form.btnBuildReport->x(), form.btnClose->x());
    // The Save Report button's right edge sits 10 pixels inside the right edge of the button row.
    EXPECT_EQ(form.btnBuildReport->geometry().right() + 1 + 10, form.layButtons->width());
    EXPECT_GE(form.minimumWidth(), 700);
    EXPECT_GE(form.minimumHeight(), 300);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// No save command of the window replaces the open catalog: every writer,
// aimed through its own save dialog at the catalog, a link to it or a file
// beside it, refuses with a message box and an error entry and writes nothing.
#include "CatalogWindowHarness.h"
#include "FixtureCatalog.h"
#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TestSupport.h"
#include "ZEB.Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace {

enum class TWriter { HtmlPage, TextReport, Csv, ChartImage, Screenshot, Diagnostics };
enum class TTarget { Catalog, SymbolicLink, HardLink, Wal, LockFile };

const char *WriterName(TWriter AWriter)
{
    switch (AWriter) {
    case TWriter::HtmlPage:
        return "HtmlPage";
    case TWriter::TextReport:
        return "TextReport";
    case TWriter::Csv:
        return "Csv";
    case TWriter::ChartImage:
        return "ChartImage";
    case TWriter::Screenshot:
        return "Screenshot";
    case TWriter::Diagnostics:
        return "Diagnostics";
    }
    return "?";
}

const char *TargetName(TTarget ATarget)
{
    switch (ATarget) {
    case TTarget::Catalog:
        return "Catalog";
    case TTarget::SymbolicLink:
        return "SymbolicLink";
    case TTarget::HardLink:
        return "HardLink";
    case TTarget::Wal:
        return "Wal";
    case TTarget::LockFile:
        return "LockFile";
    }
    return "?";
}

// The extension the writer's dialog proposes, so that a link looks like a
// file the writer would write (an image type for the image writers).
QString Extension(TWriter AWriter)
{
    switch (AWriter) {
    case TWriter::HtmlPage:
        return QStringLiteral(".html");
    case TWriter::Csv:
        return QStringLiteral(".csv");
    case TWriter::ChartImage:
        return QStringLiteral(".jpg");
    case TWriter::Screenshot:
        return QStringLiteral(".png");
    case TWriter::TextReport:
    case TWriter::Diagnostics:
        break;
    }
    return QStringLiteral(".txt");
}

QByteArray Read(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry of a folder, hidden ones too, with its size: a new file, a
// temporary one left behind or a replaced one all show.
QStringList Listing(const QString &AFolder)
{
    QStringList entries;
    const QFileInfoList infos = QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                QDir::NoDotAndDotDot,
                                                            QDir::Name);
    for (const QFileInfo &info : infos)
        entries << info.fileName() + QLatin1Char(' ') + QString::number(info.size()) +
                       (info.isSymLink() ? QStringLiteral(" -> ") + info.symLinkTarget() : QString());
    return entries;
}

ino_t Inode(const QString &APath)
{
    struct stat st;
    return ::stat(QFile::encodeName(APath).constData(), &st) == 0 ? st.st_ino : 0;
}

void FillCatalog(FixtureCatalog &ACatalog)
{
    const int alpha = ACatalog.AddCamera(QStringLiteral("Alpha"));
    const int beta = ACatalog.AddCamera(QStringLiteral("Beta"));
    const int lens = ACatalog.AddLens(QStringLiteral("Zoom (II)"));
    AddPhotos(ACatalog, PhotoBatch().Count(3).Camera(alpha).Lens(lens).Iso(200).Aperture(4.0).FocalLength(35.0)
                            .Rating(2).Captured(QStringLiteral("2021-06-01T08:00:00")));
    AddPhotos(ACatalog, PhotoBatch().Count(2).Camera(beta).Iso(100).Aperture(5.0).FocalLength(50.0)
                            .Format(QStringLiteral("JPG")).Captured(QStringLiteral("2021-09-03T08:00:00")));
}

class SaveGuardTest : public ::testing::TestWithParam<std::tuple<TWriter, TTarget>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(links.isValid());
        FillCatalog(catalog);
        h = std::make_unique<WindowHarness>();
        h->Fakes.SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
        Window().SetCommandLine({QStringLiteral("tessaro")});
        App->Settings()->SetShowAnimations(false);
        Window().OpenCatalogFile(catalog.Path());
        WaitForRefresh(Window());
        ASSERT_TRUE(Window().LrDatabase()->CatalogLoaded());
    }

    void TearDown() override { h.reset(); }

    TfrmTSRMain &Window() { return h->Window(); }

    // The path the user picks in the save dialog.
    QString MakeTarget(TWriter AWriter, TTarget ATarget)
    {
        switch (ATarget) {
        case TTarget::Catalog:
            return catalog.Path();
        case TTarget::SymbolicLink: {
            const QString link = links.filePath(QStringLiteral("link") + Extension(AWriter));
            EXPECT_TRUE(QFile::link(catalog.Path(), link));
            return link;
        }
        case TTarget::HardLink: {
            const QString link = links.filePath(QStringLiteral("hard") + Extension(AWriter));
            EXPECT_EQ(::link(QFile::encodeName(catalog.Path()).constData(), QFile::encodeName(link).constData()), 0);
            return link;
        }
        case TTarget::Wal:
            return catalog.Path() + QStringLiteral("-wal");
        case TTarget::LockFile:
            // Lightroom's lock file: the catalog's file name + ".lock".
            return catalog.Path() + QStringLiteral(".lock");
        }
        return QString();
    }

    // Runs the writer as the user does: its command, the save dialog
    // answered with |ATarget|.
    void Run(TWriter AWriter, const QString &ATarget)
    {
        TfrmTSRMain &w = Window();
        h->Fakes.Files.SaveAnswers = {ATarget};
        switch (AWriter) {
        case TWriter::HtmlPage:
            ShowTabOf(w.btnHTMLReport);
            w.btnHTMLOutputFileBrowse->click();
            ASSERT_EQ(w.txtHTMLOutputFilename->text(), ATarget);
            w.btnHTMLReport->click();
            break;
        case TWriter::TextReport:
            ShowTabOf(w.btnTextReportSave);
            w.btnTextReportSave->click();
            break;
        case TWriter::Csv:
            w.MainMenuCommand(nullptr, TTSRMenuCommandType::ExportChartCSV, QStringLiteral("chtCameraSummary"));
            break;
        case TWriter::ChartImage:
            w.MainMenuCommand(nullptr, TTSRMenuCommandType::ExportChartIMG, QStringLiteral("chtCameraSummary"));
            break;
        case TWriter::Screenshot: {
            // Help -> Screenshot App Window...: the capture waits for the menu to close.
            w.MainMenuCommand(nullptr, TTSRMenuCommandType::Screenshot, QString());
            QDeadlineTimer deadline(30000);
            while (h->Fakes.Messages.Shown.isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            break;
        }
        case TWriter::Diagnostics:
            // Help -> Diagnostics, then its Save Report button.
            TestSupport::WhenModal([](QWidget *AModal) {
                AModal->findChild<QPushButton *>(QStringLiteral("btnBuildReport"))->click();
                AModal->close();
            });
            w.MainMenuCommand(nullptr, TTSRMenuCommandType::Diagnostics, QString());
            break;
        }
        QCoreApplication::processEvents();
    }

    FixtureCatalog catalog{QStringLiteral("Main Catalog.lrcat")};
    QTemporaryDir links;
    std::unique_ptr<WindowHarness> h;
};

} // namespace

TEST_P(SaveGuardTest, TheWriterRefusesAndWritesNothing)
{
    const auto [writer, kind] = GetParam();
    const QString target = MakeTarget(writer, kind);
    ASSERT_FALSE(target.isEmpty());
    const QByteArray bytes = Read(catalog.Path());
    const QStringList beside = Listing(catalog.Folder());
    const QStringList linked = Listing(links.path());
    const int logCount = App->Log()->Count();

    Run(writer, target);

    EXPECT_EQ(h->Fakes.Files.Requests.size(), 1) << "the save dialog was asked";
    EXPECT_EQ(Read(catalog.Path()), bytes) << "the catalog's bytes";
    EXPECT_EQ(Listing(catalog.Folder()), beside) << "no new file beside the catalog";
    EXPECT_EQ(Listing(links.path()), linked) << "the links stay as they were, no file beside them";
    if (kind == TTarget::SymbolicLink) {
        EXPECT_EQ(QFileInfo(target).symLinkTarget(), catalog.Path());
    }
    if (kind == TTarget::HardLink) {
        EXPECT_EQ(Inode(target), Inode(catalog.Path()));
    }

    // One message box that names the file and says why: an error box, but
    // the text report's failure box, which is an information box.
    ASSERT_EQ(h->Fakes.Messages.Shown.size(), 1);
    const TMessageDialogRequest &shown = h->Fakes.Messages.Shown.at(0);
    EXPECT_EQ(shown.DialogType, writer == TWriter::TextReport ? TMsgDlgType::mtInformation : TMsgDlgType::mtError);
    EXPECT_TRUE(shown.Text.contains(QLatin1Char('"') + target + QLatin1Char('"'))) << shown.Text.toStdString();
    EXPECT_TRUE(shown.Text.contains("the open catalog is never written")) << shown.Text.toStdString();

    // The guard's error entry, and the writer's own with the same reason.
    int guardEntries = 0, writerEntries = 0;
    for (int i = logCount; i < App->Log()->Count(); ++i) {
        const TLogItem *item = App->Log()->GetItem(i);
        if (item->Title() == QLatin1String("Protected Files") && item->Information() == target &&
            item->EntryType() == TLogEntryType::letError &&
            item->ErrorMessage().contains("the open catalog is never written"))
            ++guardEntries;
        else if (item->ErrorMessage().contains("the open catalog is never written"))
            ++writerEntries;
    }
    EXPECT_EQ(guardEntries, 1);
    EXPECT_EQ(writerEntries, 1);

    EXPECT_TRUE(h->Fakes.Opener.Opened.isEmpty()) << "no page opened";
    EXPECT_TRUE(Window().LrDatabase()->CatalogLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriterEveryTarget, SaveGuardTest,
    ::testing::Combine(::testing::Values(TWriter::HtmlPage, TWriter::TextReport, TWriter::Csv, TWriter::ChartImage,
                                         TWriter::Screenshot, TWriter::Diagnostics),
                       ::testing::Values(TTarget::Catalog, TTarget::SymbolicLink, TTarget::HardLink, TTarget::Wal,
                                         TTarget::LockFile)),
    [](const ::testing::TestParamInfo<SaveGuardTest::ParamType> &AInfo) {
        return std::string(WriterName(std::get<0>(AInfo.param))) + "_" + TargetName(std::get<1>(AInfo.param));
    });

// Once the catalog is closed, the same file names may be written again: the
// guard protects the open catalog, not every catalog ever opened.
TEST(SaveGuard, AClosedCatalogIsNoLongerGuarded)
{
    QTemporaryDir out;
    FixtureCatalog catalog{QStringLiteral("Main Catalog.lrcat")};
    FillCatalog(catalog);
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.SetCommandLine({QStringLiteral("tessaro")});
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    const QString lock = catalog.Path() + QStringLiteral(".lock");
    h.Fakes.Files.SaveAnswers = {lock};
    w.MainMenuCommand(nullptr, TTSRMenuCommandType::ExportChartCSV, QStringLiteral("chtCameraSummary"));
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_EQ(h.Errors().size(), 1);

    w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
    ASSERT_FALSE(w.LrDatabase()->CatalogLoaded());
    h.Fakes.Files.SaveAnswers = {out.filePath("chart.csv")};
    w.MainMenuCommand(nullptr, TTSRMenuCommandType::ExportChartCSV, QStringLiteral("chtCameraSummary"));
    EXPECT_TRUE(QFileInfo::exists(out.filePath("chart.csv")));
    EXPECT_EQ(h.Errors().size(), 1) << h.Errors().join("\n").toStdString();
}

// The command line: the report tool aimed at the catalog it opened
// fails and leaves the catalog whole.
TEST(SaveGuard, TheReportToolRefusesToWriteOverItsCatalog)
{
    FixtureCatalog catalog{QStringLiteral("X.lrcat")};
    FillCatalog(catalog);
    const QByteArray bytes = Read(catalog.Path());
    const QStringList beside = Listing(catalog.Folder());
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("../tools/html_report_timing"),
                  {catalog.Path(), catalog.Path()});
    ASSERT_TRUE(process.waitForFinished(300000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_NE(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains("the open catalog is never written")) << errors.toStdString();
    EXPECT_EQ(Read(catalog.Path()), bytes);
    EXPECT_EQ(Listing(catalog.Folder()), beside);
}

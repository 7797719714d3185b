// No save command of the window replaces the open catalog: every writer,
// aimed through its own save dialog at the catalog, a link to it or a file
// beside it, refuses with a message box and an error entry and writes nothing;
// nor does it replace what is not a regular file. The program's own files
// written at exit never reach the catalog either.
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

#include <QCheckBox>
#include <QComboBox>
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

#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include <tuple>

namespace {

enum class TWriter { HtmlPage, TextReport, Csv, ChartImage, Screenshot, Diagnostics };
enum class TTarget {
    Catalog,
    SymbolicLink,
    HardLink,
    Wal,
    LockFile,
    ChainToCatalog,     // 45 links, more than the kernel follows
    ChainToWal,
    RenamedFolderWal,   // the catalog's folder renamed after the open
    RenamedFolderLock,
    CaseChangedWal,     // what a case-blind volume takes for the -wal
    CaseChangedCatalog,
    RenamedCatalogLock, // the catalog renamed after the open: its new lock file name
    Fifo,
    Socket,
};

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
    case TTarget::ChainToCatalog:
        return "ChainToCatalog";
    case TTarget::ChainToWal:
        return "ChainToWal";
    case TTarget::RenamedFolderWal:
        return "RenamedFolderWal";
    case TTarget::RenamedFolderLock:
        return "RenamedFolderLock";
    case TTarget::CaseChangedWal:
        return "CaseChangedWal";
    case TTarget::CaseChangedCatalog:
        return "CaseChangedCatalog";
    case TTarget::RenamedCatalogLock:
        return "RenamedCatalogLock";
    case TTarget::Fifo:
        return "Fifo";
    case TTarget::Socket:
        return "Socket";
    }
    return "?";
}

// What the refusal says for a target: the open catalog's words for the
// catalog and the files beside it, the guard's own for the rest.
QString Reason(TTarget ATarget)
{
    switch (ATarget) {
    case TTarget::ChainToCatalog:
    case TTarget::ChainToWal:
        return QStringLiteral("is a symbolic link that cannot be followed to its end");
    case TTarget::Fifo:
        return QStringLiteral("is a named pipe, not a regular file");
    case TTarget::Socket:
        return QStringLiteral("is a socket, not a regular file");
    default:
        return QStringLiteral("the open catalog is never written");
    }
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

// The side files of a catalog, as suffixes of its name.
const char *const kSideSuffixes[] = {"-wal", "-shm", "-journal", ".lock"};

// The catalog's bytes and those of every file beside it, named by suffix.
QStringList Contents(const QString &ACatalog)
{
    QStringList contents{QString::fromLatin1(Read(ACatalog).toBase64())};
    for (const char *suffix : kSideSuffixes) {
        // SQLite's shared-memory index changes as any reader reads; its
        // presence and size show in the folder listing.
        if (QLatin1String(suffix) != QLatin1String("-shm"))
            contents << suffix + QLatin1Char('=') + QString::fromLatin1(Read(ACatalog + suffix).toBase64());
    }
    return contents;
}

// A chain of ACount symbolic links named AName, AName.2, ... in AFolder, the
// last one to ATarget; returns the first.
QString Chain(const QString &AFolder, const QString &AName, int ACount, const QString &ATarget)
{
    QString next = ATarget;
    for (int i = ACount; i >= 1; --i) {
        const QString link = AFolder + QLatin1Char('/') + AName + (i == 1 ? QString() : '.' + QString::number(i));
        EXPECT_TRUE(QFile::link(next, link));
        next = link;
    }
    return next;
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
        catalog.LeavePendingWalFrames(QStringLiteral("2021-10-01T10:00:00"));
        catalogNow = catalog.Path();
        folderNow = catalog.Folder();
        h = std::make_unique<WindowHarness>();
        h->Fakes.SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
        Window().SetCommandLine({QStringLiteral("tessaro")});
        App->Settings()->SetShowAnimations(false);
        Window().OpenCatalogFile(catalog.Path());
        WaitForRefresh(Window());
        ASSERT_TRUE(Window().LrDatabase()->CatalogLoaded());
    }

    void TearDown() override
    {
        h.reset();
        // The folder goes back where its owner removes it.
        if (folderNow != catalog.Folder()) {
            EXPECT_TRUE(QDir().rename(folderNow, catalog.Folder()));
        }
    }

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
        case TTarget::ChainToCatalog:
            return Chain(links.path(), QStringLiteral("chain") + Extension(AWriter), 45, catalog.Path());
        case TTarget::ChainToWal:
            return Chain(links.path(), QStringLiteral("chain") + Extension(AWriter), 45,
                         catalog.Path() + QStringLiteral("-wal"));
        case TTarget::RenamedFolderWal:
        case TTarget::RenamedFolderLock:
            folderNow = catalog.Folder() + QStringLiteral("-renamed");
            EXPECT_TRUE(QDir().rename(catalog.Folder(), folderNow));
            catalogNow = folderNow + QLatin1Char('/') + QFileInfo(catalog.Path()).fileName();
            return catalogNow + (ATarget == TTarget::RenamedFolderWal ? QStringLiteral("-wal") : QStringLiteral(".lock"));
        case TTarget::CaseChangedWal:
            return catalog.Path() + QStringLiteral("-WAL");
        case TTarget::CaseChangedCatalog:
            return catalog.Folder() + QLatin1Char('/') + QFileInfo(catalog.Path()).fileName().toUpper();
        case TTarget::RenamedCatalogLock:
            catalogNow = catalog.Folder() + QStringLiteral("/Renamed.lrcat");
            EXPECT_TRUE(QFile::rename(catalog.Path(), catalogNow));
            return catalogNow + QStringLiteral(".lock");
        case TTarget::Fifo: {
            const QString fifo = links.filePath(QStringLiteral("pipe") + Extension(AWriter));
            EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            return fifo;
        }
        case TTarget::Socket: {
            // A device stand-in any user can make: a socket's name in the folder.
            const QString path = links.filePath(QStringLiteral("socket") + Extension(AWriter));
            const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray encoded = QFile::encodeName(path);
            EXPECT_LT(static_cast<size_t>(encoded.size()), sizeof(address.sun_path));
            std::copy_n(encoded.constData(), std::min<size_t>(encoded.size(), sizeof(address.sun_path) - 1),
                        address.sun_path);
            EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
            ::close(sock);
            return path;
        }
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
    // Where the catalog and its folder are now, after a rename by the row.
    QString catalogNow;
    QString folderNow;
};

} // namespace

TEST_P(SaveGuardTest, TheWriterRefusesAndWritesNothing)
{
    const auto [writer, kind] = GetParam();
    const QString target = MakeTarget(writer, kind);
    ASSERT_FALSE(target.isEmpty());
    const QStringList contents = Contents(catalogNow);
    const QStringList beside = Listing(folderNow);
    const QStringList linked = Listing(links.path());
    const int logCount = App->Log()->Count();
    const QString reason = Reason(kind);
    struct stat before;
    // Lock files and case-changed names do not exist: the save would make them.
    const bool missing = kind == TTarget::LockFile || kind == TTarget::RenamedFolderLock ||
                         kind == TTarget::RenamedCatalogLock || kind == TTarget::CaseChangedWal ||
                         kind == TTarget::CaseChangedCatalog;
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &before) == 0, !missing)
        << "the row's target is there, or not, as the row means";

    Run(writer, target);

    EXPECT_EQ(h->Fakes.Files.Requests.size(), 1) << "the save dialog was asked";
    EXPECT_EQ(Contents(catalogNow), contents) << "the bytes of the catalog and of the files beside it";
    EXPECT_EQ(Listing(folderNow), beside) << "no new file beside the catalog";
    EXPECT_EQ(Listing(links.path()), linked) << "the links stay as they were, no file beside them";
    struct stat after;
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &after) == 0, !missing) << "nothing made, nothing removed";
    if (!missing) {
        EXPECT_EQ(after.st_mode, before.st_mode) << "the target is what it was";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the target is what it was";
    }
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
    EXPECT_TRUE(shown.Text.contains(reason)) << shown.Text.toStdString();

    // The guard's error entry for the catalog's files, and the writer's own
    // with the same reason.
    const bool catalogFile = reason.contains("the open catalog");
    int guardEntries = 0, writerEntries = 0;
    for (int i = logCount; i < App->Log()->Count(); ++i) {
        const TLogItem *item = App->Log()->GetItem(i);
        if (item->Title() == QLatin1String("Protected Files") && item->Information() == target &&
            item->EntryType() == TLogEntryType::letError && item->ErrorMessage().contains(reason))
            ++guardEntries;
        else if (item->ErrorMessage().contains(reason))
            ++writerEntries;
    }
    EXPECT_EQ(guardEntries, catalogFile ? 1 : 0);
    EXPECT_EQ(writerEntries, 1);

    EXPECT_TRUE(h->Fakes.Opener.Opened.isEmpty()) << "no page opened";
    EXPECT_TRUE(Window().LrDatabase()->CatalogLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriterEveryTarget, SaveGuardTest,
    ::testing::Combine(::testing::Values(TWriter::HtmlPage, TWriter::TextReport, TWriter::Csv, TWriter::ChartImage,
                                         TWriter::Screenshot, TWriter::Diagnostics),
                       ::testing::Values(TTarget::Catalog, TTarget::SymbolicLink, TTarget::HardLink, TTarget::Wal,
                                         TTarget::LockFile, TTarget::ChainToCatalog, TTarget::ChainToWal,
                                         TTarget::RenamedFolderWal, TTarget::RenamedFolderLock,
                                         TTarget::CaseChangedWal, TTarget::CaseChangedCatalog,
                                         TTarget::RenamedCatalogLock, TTarget::Fifo, TTarget::Socket)),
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

// A catalog named like one of the report's chart images: the page is written,
// the image is not, and the box says why, as every other writer does.
TEST(SaveGuard, TheHtmlReportSaysWhyAChartImageWasNotWritten)
{
    FixtureCatalog catalog{QStringLiteral("camera-details.png")};
    FillCatalog(catalog);
    const QByteArray bytes = Read(catalog.Path());
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.SetCommandLine({QStringLiteral("tessaro")});
    App->Settings()->SetShowAnimations(false);
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    ShowTabOf(w.btnHTMLReport);
    w.chkHTMLChartInclude->setChecked(true);
    w.cboChartFormat->setCurrentIndex(1);
    ASSERT_EQ(w.cboChartFormat->currentText(), "PNG");
    const QString page = catalog.Folder() + QStringLiteral("/report.html");
    h.Fakes.Files.SaveAnswers = {page};
    w.btnHTMLOutputFileBrowse->click();
    w.btnHTMLReport->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(Read(catalog.Path()), bytes);
    EXPECT_TRUE(QFileInfo(page).isFile()) << "the page itself is written";
    ASSERT_EQ(h.Errors().size(), 1);
    const QString text = h.Errors().at(0);
    EXPECT_TRUE(text.startsWith("The report was written, but these chart images could not be written:\n\n" +
                                catalog.Path() + "\nThe file \"" + catalog.Path() + "\" is the open catalog."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("the open catalog is never written")) << text.toStdString();
}

// The program's own files written at exit (window positions, settings,
// recent list) are links to the open catalog or its -wal, made before the
// catalog is opened or while it is open: the window closes, the catalog and
// its files keep every byte, and the links stay links.
TEST(SaveGuard, OwnFilesLinkedToTheCatalogAreNotWrittenAtExit)
{
    const struct {
        const char *file;
        const char *linkedTo; // suffix of the catalog's name
        bool beforeOpen;
    } cases[] = {
        {"TSRRecent.dat", "", false},    {"TSRPosition.dat", "", false}, {"TSROptions.dat", "", false},
        {"TSRRecent.dat", "-wal", true}, {"TSRPosition.dat", "", true},  {"TSROptions.dat", "-wal", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> catalog" + c.linkedTo + (c.beforeOpen ? " before the open" : ""));
        FixtureCatalog catalog{QStringLiteral("Main Catalog.lrcat")};
        FillCatalog(catalog);
        catalog.LeavePendingWalFrames(QStringLiteral("2021-10-01T10:00:00"));
        const QStringList contents = Contents(catalog.Path());
        auto h = std::make_unique<WindowHarness>();
        // Where the program keeps its own files.
        ASSERT_EQ(QFileInfo(App->FormPosFile()).fileName(), "TSRPosition.dat");
        ASSERT_EQ(QFileInfo(App->RecentFilesFilename()).fileName(), "TSRRecent.dat");
        const QString own = QDir(App->DataFolderPath()).filePath(QString::fromLatin1(c.file));
        const QString linkedTo = catalog.Path() + QString::fromLatin1(c.linkedTo);
        const auto makeLink = [&] {
            QFile::remove(own);
            ASSERT_TRUE(QFile::link(linkedTo, own));
        };
        if (c.beforeOpen)
            makeLink();
        h->Window().SetCommandLine({QStringLiteral("tessaro")});
        h->Window().OpenCatalogFile(catalog.Path());
        WaitForRefresh(h->Window());
        ASSERT_TRUE(h->Window().LrDatabase()->CatalogLoaded());
        if (!c.beforeOpen)
            makeLink();
        const QStringList beside = Listing(catalog.Folder());
        h->CloseWindow();
        h.reset();

        EXPECT_EQ(Contents(catalog.Path()), contents) << "the bytes of the catalog and of the files beside it";
        EXPECT_EQ(Listing(catalog.Folder()), beside) << "no new file beside the catalog";
        EXPECT_EQ(QFileInfo(own).symLinkTarget(), linkedTo) << "the link stays a link";
        QFile::remove(own);
    }
}

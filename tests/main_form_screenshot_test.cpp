// The screenshot command of the main window, with the desktop capture, the
// save dialog and the clock faked.
#include "CatalogWindowHarness.h"
#include "TSR.App.h"
#include "TSR.MainForm.h"
#include "Unprivileged.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A desktop of one known colour, as the capture service hands it over.
QByteArray DesktopPng(const QSize &ASize, QColor AColor)
{
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(AColor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Returns empty bytes when the file cannot be opened, so a missing file fails both the signature
// check and the decode: QImage::fromData then gives a null image whose size 0x0 never matches
// 64x48.
QByteArray Read(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts from a fresh harness whose fake capture service hands over the same 64x48 red
// desktop, so every written image can be checked for that size and colour.
class MainFormScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Paths inside this folder are handed to the fake save dialog, so the folder must exist
        // before any test runs.
        ASSERT_TRUE(dir.isValid());
        harness = std::make_unique<WindowHarness>();
        harness->Fakes.Capture.Png = DesktopPng(QSize(64, 48), Qt::red);
    }

    // The fake save dialog: SaveAnswers queues the paths it returns, and Requests records each
    // time it was asked and with what name, folder, suffix and filter.
    FakeFileDialog &Files() { return harness->Fakes.Files; }

    QTemporaryDir dir;
    std::unique_ptr<WindowHarness> harness;
};

} // namespace

// No SaveAnswers are queued, so every dialog here is cancelled and only the proposed request is
// checked.
TEST_F(MainFormScreenshotTest, ProposedNameHoldsTheLocaleDateTimeWithoutBadCharacters)
{
    const struct {
        QLocale locale;
        const char *expected;
    } cases[] = {
        // Short date with "/", time with ":": both become "-".
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "screenshot-15-12-2026 15-13-23.jpg"},
        // Dots may stay in a file name.
        {QLocale(QLocale::German, QLocale::Germany), "screenshot-15.12.26 15-13-23.jpg"},
    };
    // The locale is switched between runs and each run adds one request, so the last request
    // always belongs to the current locale. Both names hold 15 December 2026, 15:13:23: the UK
    // short date 15/12/2026 turns "/" into "-", and the German short date 15.12.26 keeps its dots.
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        harness->Window().SaveAppScreenshot();
        ASSERT_FALSE(Files().Requests.isEmpty());
        EXPECT_EQ(Files().Requests.last().FileName.toStdString(), std::string(c.expected));
    }
    // The first request is enough for the folder, suffix and filter checks: nothing was saved yet,
    // so no earlier save has moved the start folder.
    const TFileDialogRequest &request = Files().Requests.first();
    EXPECT_EQ(request.Folder, App->DocumentsFolderPath());
    EXPECT_EQ(request.DefaultSuffix, "jpg");
    EXPECT_TRUE(request.Filter.startsWith("Jpeg images (*.jpg *.jpeg)")) << request.Filter.toStdString();
    EXPECT_TRUE(request.Filter.contains("All image files (*.gif *.bmp *.jpg *.jpeg *.png)"))
        << request.Filter.toStdString();
    // A cancelled dialog must leave no screenshot file in the documents folder.
    EXPECT_TRUE(QDir(App->DocumentsFolderPath()).entryList({"screenshot*"}, QDir::Files).isEmpty())
        << "cancelled: nothing written";
    EXPECT_TRUE(harness->Errors().isEmpty());
}

// Each save starts in the folder of the save before it, and the first starts in the documents
// folder. The extension alone picks the format: each file must begin with the signature of its
// type and decode back to the 64x48 red desktop.
TEST_F(MainFormScreenshotTest, TheExtensionPicksTheFormatAndTheNextSaveStartsInTheLastFolder)
{
    const struct {
        const char *name;
        QByteArray magic;
    } cases[] = {
        {"shot.png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"sub/shot.jpg", QByteArray("\xFF\xD8\xFF", 3)},
        {"shot.jpeg", QByteArray("\xFF\xD8\xFF", 3)},
        {"shot.bmp", QByteArray("BM")},
        {"shot.gif", QByteArray("GIF8")},
    };
    // "sub/shot.jpg" can only be written if its folder already exists.
    QDir().mkpath(dir.filePath("sub"));
    QString lastFolder = App->DocumentsFolderPath();
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        Files().SaveAnswers = {path};
        harness->Window().SaveAppScreenshot();
        EXPECT_EQ(Files().Requests.last().Folder, lastFolder) << c.name;
        // The expected folder ends in "/", so the request's Folder must carry the trailing slash
        // too.
        lastFolder = QFileInfo(path).absolutePath() + "/";

        const QByteArray bytes = Read(path);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        const QImage written = QImage::fromData(bytes);
        ASSERT_EQ(written.size(), QSize(64, 48)) << c.name;
        // The centre pixel of the 64x48 image. The bounds are loose (red above 200, green plus
        // blue under 60) so that JPEG's lossy colours still pass.
        const QColor middle = written.pixelColor(32, 24);
        EXPECT_GT(middle.red(), 200) << c.name;
        EXPECT_LT(middle.green() + middle.blue(), 60) << c.name;
    }
    // One desktop capture per save, five in all.
    EXPECT_EQ(harness->Fakes.Capture.Calls, int(std::size(cases)));
    EXPECT_TRUE(harness->Errors().isEmpty()) << harness->Errors().join("\n").toStdString();
}

TEST_F(MainFormScreenshotTest, WithoutADesktopImageTheWindowItselfIsSaved)
{
    // An empty answer and bytes that are no image both fail to decode. The window is then grabbed
    // instead, so the saved size is the window's size in device pixels: its logical size times
    // devicePixelRatio.
    for (const QByteArray &answer : {QByteArray(), QByteArray("not an image")}) {
        harness->Fakes.Capture.Png = answer;
        const QString path = dir.filePath("window.png");
        Files().SaveAnswers = {path};
        harness->Window().SaveAppScreenshot();
        EXPECT_EQ(QImage(path).size(), harness->Window().size() * harness->Window().devicePixelRatio());
        EXPECT_TRUE(harness->Errors().isEmpty());
        // Removed so that the next round's size check reads a file written in that round.
        QFile::remove(path);
    }
}

TEST_F(MainFormScreenshotTest, CommandWaitsHalfASecondAndClosingTheWindowCancelsIt)
{
    const QString path = dir.filePath("later.png");
    Files().SaveAnswers = {path};
    // DoAppScreenshot only schedules the capture, which is why no capture has happened yet. The
    // check waits up to 30 s for the file to appear.
    harness->Window().DoAppScreenshot();
    EXPECT_EQ(harness->Fakes.Capture.Calls, 0) << "the menu closes first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 30000));
    EXPECT_EQ(harness->Fakes.Capture.Calls, 1);

    // A second command, then the window closes. 700 ms is longer than the half-second delay, yet
    // the capture count stays at 1 and the dialog was asked only once, so closing the window
    // cancels the pending capture.
    harness->Window().DoAppScreenshot();
    harness->CloseWindow();
    QTest::qWait(700);
    EXPECT_EQ(harness->Fakes.Capture.Calls, 1);
    EXPECT_EQ(Files().Requests.size(), 1);
}

TEST_F(MainFormScreenshotTest, AFolderThatCannotBeWrittenGivesAnErrorAndLeavesNothing)
{
    TESSARO_RUN_UNPRIVILEGED();
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Mode 0555 leaves the folder readable and enterable but not writable, so creating shot.jpg
    // inside it fails.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QString path = folder + "/shot.jpg";
    Files().SaveAnswers = {path};
    harness->Window().SaveAppScreenshot();
    const QStringList errors = harness->Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("The screenshot could not be saved to the following file:\n\n" + path))
        << errors.first().toStdString();
    // Not even a hidden or temporary entry may remain in the folder after the failed save.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The log line joins the source, the entry type and the same message text as the box,
    // separated by "|" and ending in "|".
    EXPECT_TRUE(harness->LogLines().contains("DoAppScreenshot|Error|" + errors.first() + "|"))
        << harness->LogLines().join("\n").toStdString();
}

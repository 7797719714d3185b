// Saving a chart of the main window as an image or as CSV.
#include "CatalogWindowHarness.h"
#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "ZEB.Log.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Each test gets a new window and new platform fakes after the application's folder under the
// generic data location is removed, so nothing stored there by an earlier test is read back.
class ChartExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle").removeRecursively();
        // The fakes are created before the window, and TearDown destroys them in the reverse
        // order, so the window is gone before the fakes it may call.
        fakes = std::make_unique<TPlatformFakes>();
        window = std::make_unique<TfrmTSRMain>();
        window->SetCommandLine({"tessaro"});
        // A failed ASSERT inside SetUp skips the test body, so no test runs without a usable
        // temporary folder.
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        window.reset();
        fakes.reset();
    }

    // Sends a command through the main menu handler as a menu choice would; for the export
    // commands AData is the object name of the chart.
    void Command(TTSRMenuCommandType ACommand, const QString &AData)
    {
        window->MainMenuCommand(window->MainMenu(), ACommand, AData);
    }

    // A file that cannot be opened reads as the text <missing>, so a comparison fails with a
    // readable value instead of an empty one.
    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    std::unique_ptr<TPlatformFakes> fakes;
    std::unique_ptr<TfrmTSRMain> window;
};

} // namespace

// The fake dialog answers each request with the next path from SaveAnswers. The first request
// proposes the chart name without its cht prefix, with a jpg suffix, in the documents folder. The
// written format follows the extension the user chose, here png and then jpeg, not the proposed
// jpg.
TEST_F(ChartExportTest, ImageGoesWhereTheUserSaysInTheReportColours)
{
    window->chtPhotoVolumes->AddPoint(12, "Jan 2026");
    const QString first = dir.filePath("volumes.png");
    QDir().mkpath(dir.filePath("other"));
    const QString second = dir.filePath("other/camera.jpeg");
    fakes->Files.SaveAnswers = {first, second};

    Command(TTSRMenuCommandType::ExportChartIMG, "chtPhotoVolumes");
    Command(TTSRMenuCommandType::ExportChartIMG, "chtCameraSummary");
    ASSERT_EQ(fakes->Files.Requests.size(), 2);
    const TFileDialogRequest &request = fakes->Files.Requests.at(0);
    EXPECT_EQ(request.FileName, "PhotoVolumes.jpg");
    EXPECT_EQ(request.Folder, App->DocumentsFolderPath());
    EXPECT_EQ(request.DefaultSuffix, "jpg");
    EXPECT_TRUE(request.Filter.startsWith("Jpeg images (*.jpg *.jpeg)")) << request.Filter.toStdString();
    EXPECT_TRUE(request.Filter.contains("All image files (*.gif *.bmp *.jpg *.jpeg *.png)"))
        << request.Filter.toStdString();
    EXPECT_EQ(fakes->Files.Requests.at(1).FileName, "CameraSummary.jpg");
    // The second dialog opens in the folder of the first save, given with a trailing separator,
    // not in the documents folder.
    EXPECT_EQ(fakes->Files.Requests.at(1).Folder, dir.path() + "/") << "the next save starts where the last one went";
    EXPECT_EQ(QImageReader(first).format(), "png");
    EXPECT_EQ(QImageReader(second).format(), "jpeg");
    EXPECT_TRUE(fakes->Messages.Shown.isEmpty());
}

TEST_F(ChartExportTest, CancelledOrUnknownWritesNothingAndAFailedWriteIsTold)
{
    // No answer is queued, so the request is counted but nothing is written.
    Command(TTSRMenuCommandType::ExportChartIMG, "chtISOUsage");
    EXPECT_EQ(fakes->Files.Requests.size(), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // An unknown chart name opens no dialog and shows no message, for both the image and the CSV
    // command.
    Command(TTSRMenuCommandType::ExportChartIMG, "chtNoSuchChart");
    Command(TTSRMenuCommandType::ExportChartCSV, "chtNoSuchChart");
    EXPECT_EQ(fakes->Files.Requests.size(), 1) << "no chart of that name: no dialog";
    EXPECT_TRUE(fakes->Messages.Shown.isEmpty());

    // Both paths lie in a folder that does not exist, so both writers fail; each failure must show
    // exactly one error message.
    fakes->Files.SaveAnswers = {"/nonexistent-folder/chart.png", "/nonexistent-folder/chart.csv"};
    Command(TTSRMenuCommandType::ExportChartIMG, "chtISOUsage");
    Command(TTSRMenuCommandType::ExportChartCSV, "chtISOUsage");
    ASSERT_EQ(fakes->Messages.Shown.size(), 2);
    // The file, then the writer's reason.
    EXPECT_TRUE(fakes->Messages.Shown.at(0).Text.startsWith(
        "There was an error saving the following file:\n\n/nonexistent-folder/chart.png\n\n"))
        << fakes->Messages.Shown.at(0).Text.toStdString();
    EXPECT_EQ(fakes->Messages.Shown.at(0).DialogType, TMsgDlgType::mtError);
    EXPECT_TRUE(fakes->Messages.Shown.at(1).Text.startsWith(
        "There was an error saving the following file:\n\n/nonexistent-folder/chart.csv\n\n"))
        << fakes->Messages.Shown.at(1).Text.toStdString();
    EXPECT_EQ(fakes->Messages.Shown.at(1).DialogType, TMsgDlgType::mtError);
    // Each failure is an error entry of the log with the text shown.
    const TLog *log = App->Log();
    // The two newest log entries are read from the end, so anything the window logged earlier is
    // irrelevant; this relies on nothing being logged after the CSV failure.
    const TLogItem *image = log->GetItem(log->Count() - 2);
    const TLogItem *csv = log->GetItem(log->Count() - 1);
    EXPECT_EQ(image->EntryType(), TLogEntryType::letError);
    EXPECT_EQ(image->Title(), "SaveChartImage");
    EXPECT_EQ(image->ErrorMessage(), fakes->Messages.Shown.at(0).Text);
    EXPECT_EQ(csv->EntryType(), TLogEntryType::letError);
    EXPECT_EQ(csv->Title(), "DoExportChartCSV");
    EXPECT_EQ(csv->ErrorMessage(), fakes->Messages.Shown.at(1).Text);
}

// Pie labels are cut before their first opening parenthesis and trimmed, so "  Lens (Mk II) 24-70
// " becomes Lens. Quotes inside a label are doubled, numbers are written unquoted and without
// grouping, rows end with a bare newline and no newline follows the last row. A chart with no data
// still gets its header row.
TEST_F(ChartExportTest, CsvOfEveryKindOfChart)
{
    window->chtCameraSummary->AddSlice(6, "Canon EOS R5 (60%)");
    window->chtCameraSummary->AddSlice(4, "Nikon Z 8 (40%)");
    window->chtLensUsage->AddSlice(1234, "  Lens (Mk II) 24-70 ");
    window->chtLensUsage->AddSlice(7, "Quote \"A\"");
    window->chtCatalogSpace->AddSlice(1500000, "Catalog File (1.4 MB)");
    window->chtCatalogSpace->AddSlice(2000000000, "Free Space (1.9 GB)");
    window->chtFocalLengthUsage->AddPoint(40, "50mm");
    window->chtFocalLengthUsage->AddPoint(3, "85mm");
    const struct {
        const char *chart;
        const char *expected;
    } cases[] = {
        {"chtCameraSummary", "\"Camera\",\"Count\"\n\"Canon EOS R5\",6\n\"Nikon Z 8\",4"},
        {"chtLensUsage", "\"Lens\",\"Count\"\n\"Lens\",1234\n\"Quote \"\"A\"\"\",7"},
        {"chtCatalogSpace", "\"Area\",\"Bytes\"\n\"Catalog File\",1500000\n\"Free Space\",2000000000"},
        {"chtFocalLengthUsage", "\"Focal Length\",\"Count\"\n\"50mm\",40\n\"85mm\",3"},
        {"chtFileSummary", "\"File Format\",\"Count\"\n"},
        {"chtPhotoVolumes", "\"Date\",\"Count\"\n"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.chart) + ".csv");
        fakes->Files.SaveAnswers = {path};
        Command(TTSRMenuCommandType::ExportChartCSV, QString::fromLatin1(c.chart));
        EXPECT_EQ(Read(path).toStdString(), std::string(c.expected)) << c.chart;
        // The proposed name is the object name minus its first three characters plus .csv, for
        // example chtLensUsage gives LensUsage.csv.
        EXPECT_EQ(fakes->Files.Requests.last().FileName.toStdString(),
                  QString::fromLatin1(c.chart).mid(3).toStdString() + ".csv");
    }
}

// The same six labels and values are written under three locales, and each file is read back by
// Python's csv module in strict mode. The labels hold an apostrophe, quotes, a comma, a line
// break, a label of quotes only, Cyrillic and Japanese text. Arabic and Persian have their own
// digits and German writes a decimal comma, so numbers must not be formatted in the default
// locale.
TEST_F(ChartExportTest, ACsvReaderGetsEveryLabelAndValueBack)
{
    // Read back by Python's csv module, as a spreadsheet would read the file.
    const QString python = QStringLiteral("/usr/bin/python3");
    // The test needs python3 at this fixed path and fails where it is missing.
    ASSERT_TRUE(QFile::exists(python));
    const QStringList labels = {
        QStringLiteral("Dad's \"Old\" Nikon D70"), QStringLiteral("Canon, EOS R5"),
        QStringLiteral("two\nlines"),              QStringLiteral("\"\""),
        QString::fromUtf8("Гелиос-44-2 58mm f/2"),   QString::fromUtf8("ニコン Z 8 ✓"),
    };
    const double values[] = {1234567, 7, 0, 42, 1500000000000, 3};
    for (const QLocale &locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        // setDefault changes the default locale for the whole process; the last line restores US
        // English, but a failed ASSERT returns before it.
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        window->chtCameraUsage->ClearSlices();
        window->chtISOUsage->ClearPoints();
        for (int i = 0; i < labels.size(); ++i) {
            window->chtCameraUsage->AddSlice(values[i], labels.at(i));
            window->chtISOUsage->AddPoint(values[i], labels.at(i));
        }
        for (const char *chart : {"chtCameraUsage", "chtISOUsage"}) {
            const QString path = dir.filePath(QString::fromLatin1(chart) + ".csv");
            fakes->Files.SaveAnswers = {path};
            Command(TTSRMenuCommandType::ExportChartCSV, QString::fromLatin1(chart));
            QProcess reader;
            reader.start(python, {QStringLiteral("-c"),
                                  QStringLiteral("import csv, json, sys\n"
                                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                 "    print(json.dumps(list(csv.reader(f, strict=True))))"),
                                  path});
            // Waits up to 60000 ms for the reader; a non-zero exit code fails with Python's error
            // output.
            ASSERT_TRUE(reader.waitForFinished(60000));
            ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
            const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
            // One header row plus one row per label; a label whose line break was not quoted would
            // add a row here.
            ASSERT_EQ(rows.size(), labels.size() + 1) << chart;
            for (int i = 0; i < labels.size(); ++i) {
                const QJsonArray row = rows.at(i + 1).toArray();
                ASSERT_EQ(row.size(), 2) << chart << " row " << i;
                EXPECT_EQ(row.at(0).toString().toStdString(), labels.at(i).toStdString()) << chart;
                bool number = false;
                EXPECT_EQ(row.at(1).toString().toDouble(&number), values[i]) << chart << " " << row.at(1).toString().toStdString();
                EXPECT_TRUE(number) << chart << " " << row.at(1).toString().toStdString();
            }
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The popup's chart is set directly instead of opening the menu; the popup's CSV and image items
// must then export that chart, with the label cut before its parenthesis.
TEST_F(ChartExportTest, PopupMenuActsOnTheChartItWasOpenedOn)
{
    const QString path = dir.filePath("lens.csv");
    fakes->Files.SaveAnswers = {path};
    window->chtLensSummary->AddSlice(3, "RF 50mm (100%)");
    window->FChartPopupComponent = window->chtLensSummary;
    window->miChartExportCSV->trigger();
    EXPECT_EQ(Read(path), "\"Lens\",\"Count\"\n\"RF 50mm\",3");
    const QString image = dir.filePath("lens.bmp");
    fakes->Files.SaveAnswers = {image};
    window->miChartSave->trigger();
    EXPECT_EQ(QImageReader(image).format(), "bmp");
    // The chart must request a custom context menu, which is how its popup is offered.
    EXPECT_EQ(window->chtLensSummary->contextMenuPolicy(), Qt::CustomContextMenu);
}

namespace {

// Compares red, green and blue channel by channel and ignores alpha; the callers use a tolerance
// of 12 for colour shares and 40 for differences.
bool NearColor(QRgb A, QRgb B, int ATolerance)
{
    return std::abs(qRed(A) - qRed(B)) <= ATolerance && std::abs(qGreen(A) - qGreen(B)) <= ATolerance &&
           std::abs(qBlue(A) - qBlue(B)) <= ATolerance;
}

// Share of the pixels of |AImage| near one of |AColors|.
double ColorShare(const QImage &AImage, const QList<QRgb> &AColors)
{
    // The break counts a pixel once even when it is near several of the colours, so the result
    // stays between 0 and 1.
    qint64 hits = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QRgb pixel = AImage.pixel(x, y);
            for (QRgb color : AColors)
                if (NearColor(pixel, color, 12)) {
                    ++hits;
                    break;
                }
        }
    return double(hits) / (double(AImage.width()) * AImage.height());
}

// Share of the pixels in which two images of one size differ visibly.
double DifferentShare(const QImage &AFirst, const QImage &ASecond)
{
    // Reads ASecond at AFirst's coordinates, so the caller must check that the sizes are equal
    // first, as the test does.
    qint64 different = 0;
    for (int y = 0; y < AFirst.height(); ++y)
        for (int x = 0; x < AFirst.width(); ++x)
            if (!NearColor(AFirst.pixel(x, y), ASecond.pixel(x, y), 40))
                ++different;
    return double(different) / (double(AFirst.width()) * AFirst.height());
}

// Three cameras, lenses, ISO values, apertures, focal lengths and formats over
// several months, so that every chart has something to draw.
void FillEveryChart(FixtureCatalog &ACatalog)
{
    // Each of the 3 cameras gets one batch per month from January to June: 18 batches of 3 + 2i +
    // month photos, 153 photos in all. Lens and focal length cycle with (i + month) % 3 over 24,
    // 50 and 76 mm, ISO runs through 100, 200, 400 and 800, and the format is fixed per camera.
    const int cameras[] = {ACatalog.AddCamera(QStringLiteral("Canon EOS R5")),
                           ACatalog.AddCamera(QStringLiteral("Nikon Z 8")),
                           ACatalog.AddCamera(QStringLiteral("Sony A7 IV"))};
    const int lenses[] = {ACatalog.AddLens(QStringLiteral("RF 24-70mm F2.8")),
                          ACatalog.AddLens(QStringLiteral("Z 50mm f/1.8 S")),
                          ACatalog.AddLens(QStringLiteral("FE 85mm F1.8"))};
    const char *formats[] = {"RAW", "JPG", "TIFF"};
    for (int i = 0; i < 3; ++i)
        for (int month = 1; month <= 6; ++month)
            AddPhotos(ACatalog, PhotoBatch()
                                    .Count(3 + 2 * i + month)
                                    .Camera(cameras[i])
                                    .Lens(lenses[(i + month) % 3])
                                    .Iso(100 << ((i + month) % 4))
                                    .Aperture(3.0 + i)
                                    .FocalLength(24.0 + 26 * ((i + month) % 3))
                                    .Rating(month % 6)
                                    .Format(QString::fromLatin1(formats[i]))
                                    .Captured(QStringLiteral("2024-%1-10T10:00:00").arg(month, 2, 10, QLatin1Char('0'))));
}

} // namespace

// Each chart is exported from a new window with the catalog open, once while its tab has never
// been shown and once after showing it. Both images must have the same size, and they may differ
// in at most 1% of their pixels. A minimum share of the first image must lie near the chart's own
// colours, so an export drawn before any layout, still blank, fails.
TEST(ChartImages, ATabNeverShownSavesTheChartAsItsTabShowsIt)
{
    FixtureCatalog catalog;
    FillEveryChart(catalog);
    const struct {
        const char *chart;
        double minShare; // of the image in the chart's own colours
    } cases[] = {
        {"chtCameraSummary", 0.05},  {"chtLensSummary", 0.05},   {"chtFileSummary", 0.05},
        {"chtCameraUsage", 0.05},    {"chtLensUsage", 0.05},     {"chtFileFormatUsage", 0.05},
        {"chtCatalogSpace", 0.05},   {"chtISOUsage", 0.03},      {"chtApertureUsage", 0.03},
        {"chtFocalLengthUsage", 0.03}, {"chtPhotoVolumes", 0.001},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chart);
        const QString name = QString::fromLatin1(c.chart);
        // A new harness for each chart, so the first export always happens before that chart's tab
        // has been shown.
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
        QWidget *chart = w.ChartManager()->ChartFromChartName(name);
        ASSERT_NE(chart, nullptr);

        const QString unseen = dir.filePath(name + "-unseen.png");
        const QString seen = dir.filePath(name + "-seen.png");
        h.Fakes.Files.SaveAnswers = {unseen};
        w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartIMG, name);
        ShowTabOf(chart);
        ASSERT_TRUE(chart->isVisible());
        h.Fakes.Files.SaveAnswers = {seen};
        w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartIMG, name);
        EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

        const QImage before(unseen);
        const QImage after(seen);
        ASSERT_FALSE(after.isNull());
        ASSERT_EQ(before.size(), after.size());
        // A bar chart's image is one pixel narrower than its widget; a pie chart's image has
        // exactly the widget's size.
        EXPECT_EQ(after.size(), chart->size() - (qobject_cast<TTMSFMXChart *>(chart) ? QSize(1, 0) : QSize(0, 0)));
        EXPECT_LT(DifferentShare(before, after), 0.01);

        QList<QRgb> colors;
        // For a pie, every slice colour counts; a bar chart has the single colour of its series.
        if (auto *pie = qobject_cast<TChart *>(chart)) {
            for (int i = 0; i < pie->SliceCount(); ++i)
                colors << pie->SliceColor(i);
        } else {
            colors << static_cast<TTMSFMXChart *>(chart)->SeriesColor();
        }
        const double share = ColorShare(before, colors);
        EXPECT_GT(share, c.minShare) << "share " << share;
    }
}

// Saving a chart of the main window as an image or as CSV.
#include "PlatformFakes.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChartExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendle").removeRecursively();
        fakes = std::make_unique<TPlatformFakes>();
        window = std::make_unique<TfrmTSRMain>();
        window->SetCommandLine({"tessaro"});
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        window.reset();
        fakes.reset();
    }

    void Command(TTSRMenuCommandType ACommand, const QString &AData)
    {
        window->MainMenuCommand(window->MainMenu(), ACommand, AData);
    }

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
    EXPECT_EQ(fakes->Files.Requests.at(1).Folder, dir.path() + "/") << "the next save starts where the last one went";
    EXPECT_EQ(QImageReader(first).format(), "png");
    EXPECT_EQ(QImageReader(second).format(), "jpeg");
    EXPECT_TRUE(fakes->Messages.Shown.isEmpty());
}

TEST_F(ChartExportTest, CancelledOrUnknownWritesNothingAndAFailedWriteIsTold)
{
    Command(TTSRMenuCommandType::ExportChartIMG, "chtISOUsage");
    EXPECT_EQ(fakes->Files.Requests.size(), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    Command(TTSRMenuCommandType::ExportChartIMG, "chtNoSuchChart");
    Command(TTSRMenuCommandType::ExportChartCSV, "chtNoSuchChart");
    EXPECT_EQ(fakes->Files.Requests.size(), 1) << "no chart of that name: no dialog";
    EXPECT_TRUE(fakes->Messages.Shown.isEmpty());

    fakes->Files.SaveAnswers = {"/nonexistent-folder/chart.png", "/nonexistent-folder/chart.csv"};
    Command(TTSRMenuCommandType::ExportChartIMG, "chtISOUsage");
    Command(TTSRMenuCommandType::ExportChartCSV, "chtISOUsage");
    ASSERT_EQ(fakes->Messages.Shown.size(), 2);
    EXPECT_EQ(fakes->Messages.Shown.at(0).Text,
              "There was an error saving the following file:\n\n/nonexistent-folder/chart.png");
    EXPECT_EQ(fakes->Messages.Shown.at(0).DialogType, TMsgDlgType::mtError);
    EXPECT_EQ(fakes->Messages.Shown.at(1).Text,
              "There was an error saving the following file:\n\n/nonexistent-folder/chart.csv");
}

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
        EXPECT_EQ(fakes->Files.Requests.last().FileName.toStdString(),
                  QString::fromLatin1(c.chart).mid(3).toStdString() + ".csv");
    }
}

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
    EXPECT_EQ(window->chtLensSummary->contextMenuPolicy(), Qt::CustomContextMenu);
}

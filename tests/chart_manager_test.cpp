// Chart manager: registration, names, colours and image files.
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A chart derived from the pie class: not a chart for the manager.
class TDerivedChart : public TChart
{
};

// A 640 by 480 window, not shown, holding a tab widget with two pages: the pie chart fills the
// first page and the bar chart the second, each through a layout. Only the first tab is current,
// so the bar chart's page is never shown.
struct TChartSet
{
    QWidget window;
    TChart *pie = nullptr;
    TTMSFMXChart *bars = nullptr;

    TChartSet()
    {
        window.resize(640, 480);
        auto *tabs = new QTabWidget(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tabs);
        auto *page1 = new QWidget;
        auto *page2 = new QWidget;
        tabs->addTab(page1, "one");
        tabs->addTab(page2, "two");
        pie = new TChart(page1);
        pie->setObjectName("chtCameraSummary");
        (new QVBoxLayout(page1))->addWidget(pie);
        bars = new TTMSFMXChart(page2);
        bars->setObjectName("chtISOUsage");
        (new QVBoxLayout(page2))->addWidget(bars);
        pie->AddSlice(6, "A (60%)");
        pie->AddSlice(4, "B (40%)");
        bars->AddPoint(40, "100");
        bars->AddPoint(25, "200");
    }
};

} // namespace

// Only objects whose class is exactly TChart or TTMSFMXChart are registered; the subclass, the
// plain widget and the null pointer are skipped. Each list keeps the order of the argument, so
// pie2 comes before pie1.
TEST(ChartManager, RegistersOnlyTheExactChartClassesInOrder)
{
    TChart pie1, pie2;
    pie1.setObjectName("chtA");
    pie2.setObjectName("chtB");
    TTMSFMXChart bar1;
    bar1.setObjectName("chtC");
    TDerivedChart derived;
    derived.setObjectName("chtD");
    QWidget plain;
    plain.setObjectName("chtE");

    TTSRChartManager manager;
    manager.AddCharts({&bar1, &pie2, &derived, &plain, &pie1, nullptr});
    ASSERT_EQ(manager.TeeCharts().size(), 2u);
    EXPECT_EQ(manager.TeeCharts()[0], &pie2);
    EXPECT_EQ(manager.TeeCharts()[1], &pie1);
    ASSERT_EQ(manager.TMSCharts().size(), 1u);
    EXPECT_EQ(manager.ChartFromChartName("chtA"), &pie1);
    EXPECT_EQ(manager.ChartFromChartName("chtC"), &bar1);
    EXPECT_EQ(manager.ChartFromChartName("chtD"), nullptr);
    EXPECT_EQ(manager.ChartFromChartName("chtE"), nullptr);
    EXPECT_EQ(manager.ChartFromChartName("chta"), nullptr) << "names compare with case";
}

// When a pie chart and a bar chart share a name, the lookup returns the pie chart, whatever order
// they were added in.
TEST(ChartManager, FindsPieChartBeforeBarChartOfTheSameName)
{
    TChart pie;
    TTMSFMXChart bar;
    pie.setObjectName("chtSame");
    bar.setObjectName("chtSame");
    TTSRChartManager manager;
    manager.AddCharts({&bar, &pie});
    EXPECT_EQ(manager.ChartFromChartName("chtSame"), &pie);
}

// The cht prefix is dropped and a blank starts each word, and a run of capitals stays together:
// chtISOUsage gives ISO Usage. A bare prefix gives an empty caption.
TEST(ChartManager, ReadableNames)
{
    const struct {
        const char *name;
        const char *caption;
    } cases[] = {
        {"chtCameraSummary", "Camera Summary"},
        {"chtLensSummary", "Lens Summary"},
        {"chtFileSummary", "File Summary"},
        {"chtCameraUsage", "Camera Usage"},
        {"chtLensUsage", "Lens Usage"},
        {"chtFileFormatUsage", "File Format Usage"},
        {"chtCatalogSpace", "Catalog Space"},
        {"chtISOUsage", "ISO Usage"},
        {"chtApertureUsage", "Aperture Usage"},
        {"chtFocalLengthUsage", "Focal Length Usage"},
        {"chtPhotoVolumes", "Photo Volumes"},
        // Digits and punctuation equal their upper-case form and get a blank too.
        {"chtTop3", "Top 3"},
        {"chtA_b", "A _b"},
        {"cht", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTSRChartManager::GetReadableChartName(QString::fromLatin1(c.name)), QString::fromLatin1(c.caption))
            << c.name;
}

// The first colour goes to the pie frame and the bar title, the second to the bar axis texts; the
// update also turns zooming off on the pie.
TEST(ChartManager, ThemeColoursReachEveryChart)
{
    TChartSet set;
    TTSRChartManager manager;
    manager.AddCharts({set.pie, set.bars});
    set.pie->SetZoomAllow(true);
    manager.UpdateChartColors(0xFF89DCC8, 0xFFFFFFFF);
    EXPECT_EQ(set.pie->FrameColor(), 0xFF89DCC8u);
    EXPECT_FALSE(set.pie->ZoomAllow());
    EXPECT_EQ(set.bars->TitleFontColor(), 0xFF89DCC8u);
    EXPECT_EQ(set.bars->XMajorUnitFontColor(), 0xFFFFFFFFu);
    EXPECT_EQ(set.bars->YTitleFontColor(), 0xFFFFFFFFu);
    EXPECT_EQ(set.bars->YMinorUnitFontColor(), 0xFFFFFFFFu);
}

// Each file is saved from both charts. The format follows the extension regardless of case, so
// c.JPEG is written as jpeg. The fragment refers to the file name only and is wrapped in a link
// when asked. With these sizes only 100 adds a width attribute; 638, just under the chart width,
// and 5000 add none, and the image is always written at the chart's full size.
TEST(ChartManager, SaveChartFileFormatsLinksAndSizes)
{
    TChartSet set;
    TTSRChartManager manager;
    manager.AddCharts({set.pie, set.bars});
    manager.UpdateChartColors(0xFF89DCC8, 0xFFFFFFFF);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const struct {
        const char *file;
        const char *format;
        bool link;
        bool resize;
        int size;
        bool widthAttr;
    } cases[] = {
        {"a.png", "png", false, false, 10, false},
        {"b.jpg", "jpeg", true, false, 10, false},
        {"c.JPEG", "jpeg", false, true, 100, true},
        {"d.bmp", "bmp", true, true, 100, true},
        {"e.gif", "gif", false, true, 5000, false},
        {"f.png", "png", false, true, 638, false},
    };
    for (QWidget *chart : {static_cast<QWidget *>(set.pie), static_cast<QWidget *>(set.bars)}) {
        for (const auto &c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.file));
            // The old file is removed first, so the format check reads what this call wrote.
            QFile::remove(path);
            const QString html = manager.SaveChartFile(chart, path, 0xFFFFFFFF, 0xFF000000, c.link, c.resize, c.size);
            const QString img = QStringLiteral("<img src=\"%1\"%2>")
                                    .arg(QString::fromLatin1(c.file),
                                         c.widthAttr ? QStringLiteral(" width=\"%1\"").arg(c.size) : QString());
            const QString expected = c.link ? QStringLiteral("<p><a href=\"%1\">%2</a></p>").arg(c.file, img)
                                            : QStringLiteral("<p>%1</p>").arg(img);
            EXPECT_EQ(html, expected) << chart->objectName().toStdString() << " " << c.file;
            QImageReader reader(path);
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.file;
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << c.file;
            // Saved at the size the chart has in its tab, though its page was never shown.
            const int expectedWidth = chart == set.pie ? chart->width() : chart->width() - 1;
            EXPECT_EQ(image.width(), expectedWidth) << c.file;
            EXPECT_GT(image.width(), 600) << c.file;
            EXPECT_EQ(image.height(), chart->height()) << c.file;
            // The background asked for, not the theme's.
            EXPECT_EQ(image.pixelColor(1, 1).rgb() & 0xFFFFFF, 0xFFFFFFu) << c.file;
        }
        // Colours of the theme are back.
        if (chart == set.pie) {
            // After the saves the pie frame is back in the theme colour, and its fill and title
            // colours are back to ChartColorNone.
            EXPECT_EQ(set.pie->FrameColor(), 0xFF89DCC8u);
            EXPECT_EQ(set.pie->Color(), ChartColorNone);
            EXPECT_EQ(set.pie->TitleFontColor(), ChartColorNone);
        } else {
            EXPECT_EQ(set.bars->FillColor(), ChartColorNone);
            EXPECT_EQ(set.bars->StrokeColor(), ChartColorNone);
            EXPECT_EQ(set.bars->TitleFontColor(), 0xFF89DCC8u);
            EXPECT_EQ(set.bars->XMajorUnitFontColor(), 0xFFFFFFFFu);
        }
    }
}

// Three failures: a missing folder, /proc, which cannot be written even by root, and an extension
// with no offered image type. Each returns an HTML comment holding a non-empty reason and creates
// no file, and the theme colours are restored afterwards as after a successful save.
TEST(ChartManager, SaveChartFileIntoUnwritableFolderGivesErrorCommentAndRestoresColours)
{
    TChartSet set;
    TTSRChartManager manager;
    manager.AddCharts({set.pie, set.bars});
    manager.UpdateChartColors(0xFF89DCC8, 0xFFFFFFFF);
    const struct {
        QString file;
        const char *why;
    } cases[] = {
        {"/nonexistent-folder/x/chart.png", "missing folder"},
        {"/proc/chart.png", "folder that cannot be written, even by root"},
        {QDir::tempPath() + "/chart.tiff", "extension that names no image type offered"},
    };
    for (QWidget *chart : {static_cast<QWidget *>(set.pie), static_cast<QWidget *>(set.bars)}) {
        for (const auto &c : cases) {
            const QString html = manager.SaveChartFile(chart, c.file, 0xFFFFFFFF, 0xFF000000, true, true, 10);
            EXPECT_TRUE(html.startsWith("<!-- Error: ")) << c.why << ": " << html.toStdString();
            EXPECT_TRUE(html.endsWith(" -->")) << c.why;
            EXPECT_GT(html.size(), QString("<!-- Error:  -->").size()) << c.why;
            EXPECT_FALSE(QFile::exists(c.file)) << c.why;
        }
    }
    EXPECT_EQ(set.pie->FrameColor(), 0xFF89DCC8u);
    EXPECT_EQ(set.pie->Color(), ChartColorNone);
    EXPECT_EQ(set.bars->FillColor(), ChartColorNone);
    EXPECT_EQ(set.bars->TitleFontColor(), 0xFF89DCC8u);
    EXPECT_EQ(set.bars->YMajorUnitFontColor(), 0xFFFFFFFFu);
}

TEST(ChartManager, FileNameIsEscapedForHtmlAndKeepsNoFolder)
{
    TChartSet set;
    TTSRChartManager manager;
    QTemporaryDir dir;
    const QString path = dir.filePath("Tom & \"Jerry\".png");
    const QString html = manager.SaveChartFile(set.pie, path, 0xFFFFFFFF, 0xFF000000, false, false, 0);
    // The ampersand and the quotes are escaped for HTML, and the folder part of the path is left
    // out.
    EXPECT_EQ(html, "<p><img src=\"Tom &amp; &quot;Jerry&quot;.png\"></p>");
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ChartManager, BarChartImageNeverExceedsTheLargestBitmap)
{
    TTMSFMXChart chart;
    chart.resize(40000, 300);
    chart.AddPoint(5, "x");
    TTSRChartManager manager;
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.bmp");
    const QString html = manager.SaveChartFile(&chart, path, 0xFFFFFFFF, 0xFF000000, false, true, 1000);
    // The width attribute still carries the requested 1000, although the image is limited by the
    // largest bitmap.
    EXPECT_EQ(html, "<p><img src=\"wide.bmp\" width=\"1000\"></p>");
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), MaxBitmapRect().width());
    // 39999 x 300 shrunk by 16384 / 39999, rounded half to even.
    EXPECT_EQ(image.height(), 123);
}

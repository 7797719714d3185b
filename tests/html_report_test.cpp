// The HTML report: the page written for a catalog, its chart images, the
// overlay around the run, the output-file choice and the busy window.
#include "CatalogWindowHarness.h"
#include "FixtureCatalog.h"
#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.HTMLReport.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.Settings.h"
#include "TSR.StatsFormat.h"
#include "Unprivileged.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fake clock is set to this value in SetUp, so the Report Date row is the same on every run
// and can be compared byte for byte.
const QDateTime kNow(QDate(2026, 12, 15), QTime(15, 13, 23));

// Returns an empty string when the file cannot be opened, so a missing page fails the later
// comparisons instead of throwing.
QString ReadText(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of the table that follows the heading |AHeading| up to "</table>".
QStringList TableAfter(const QString &APage, const QString &AHeading)
{
    // The heading must match a whole line exactly, as the page writes it. Only lines starting with
    // four spaces and "<td" are kept, trimmed, until the first "</table>". If the heading is
    // absent, the result is empty.
    const QStringList lines = APage.split(QLatin1Char('\n'));
    QStringList table;
    int i = lines.indexOf(AHeading);
    if (i < 0)
        return table;
    while (++i < lines.size() && lines[i] != QLatin1String("</table>"))
        if (lines[i].startsWith(QLatin1String("    <td")))
            table << lines[i].trimmed();
    return table;
}

// A small catalog: two cameras, one lens, ISO, aperture, focal length,
// ratings and two file formats over four months.
void FillSmallCatalog(FixtureCatalog &ACatalog, const QString &ACameraName = QStringLiteral("Alpha"))
{
    // The first batch holds three photos rated 2 at ISO 200, f/4 and 35mm. The second holds one
    // JPG rated 0 at ISO 100 and 50mm. The Beta photo has no lens. The golden page's counts come
    // from these: Alpha has 4 of 5 photos (80%), and Beta has 1 (20%).
    const int alpha = ACatalog.AddCamera(ACameraName);
    const int beta = ACatalog.AddCamera(QStringLiteral("Beta"));
    const int lens = ACatalog.AddLens(QStringLiteral("Zoom (II)"));
    AddPhotos(ACatalog, PhotoBatch().Count(3).Camera(alpha).Lens(lens).Iso(200).Aperture(4.0).FocalLength(35.0)
                            .Rating(2).Captured(QStringLiteral("2021-06-01T08:00:00")));
    AddPhotos(ACatalog, PhotoBatch().Count(1).Camera(alpha).Lens(lens).Iso(100).Aperture(4.0).FocalLength(50.0)
                            .Rating(0).Format(QStringLiteral("JPG")).Captured(QStringLiteral("2021-07-02T08:00:00")));
    AddPhotos(ACatalog, PhotoBatch().Count(1).Camera(beta).Iso(200).Aperture(5.0).FocalLength(35.0)
                            .Captured(QStringLiteral("2021-09-03T08:00:00")));
}

// One photo a month from January 2015 on: sixty months make three pages of
// photo volumes.
void AddOnePhotoAMonth(FixtureCatalog &ACatalog, int ACamera, int AMonths)
{
    // Each photo falls on the same day and hour of a successive month, so every month gets exactly
    // one point.
    for (int m = 0; m < AMonths; ++m)
        AddPhotos(ACatalog, PhotoBatch().Count(1).Camera(ACamera).Captured(
                                QDate(2015, 1, 15).addMonths(m).toString(Qt::ISODate) + QStringLiteral("T10:00:00")));
}

// Each test gets its own window harness and its own temporary output folder, and both are removed
// after the test.
class HtmlReportTest : public ::testing::Test
{
protected:
    // The clock is fixed so that dates in the page are predictable. Animations are turned off so
    // the overlay hides as soon as a run ends; the overlay test turns them on itself.
    void SetUp() override
    {
        h.Fakes.SystemClock.Current = kNow;
        Window().SetCommandLine({QStringLiteral("tessaro")});
        App->Settings()->SetShowAnimations(false);
    }

    TfrmTSRMain &Window() { return h.Window(); }

    // Waits for the window's refresh to finish, so the lists the report reads are already filled.
    void Open(const FixtureCatalog &ACatalog)
    {
        Window().OpenCatalogFile(ACatalog.Path());
        WaitForRefresh(Window());
        ASSERT_TRUE(Window().LrDatabase()->CatalogLoaded());
    }

    // Writes the report into the output folder through the page's button.
    bool Run(const QString &AFileName = QStringLiteral("report.html"))
    {
        Window().txtHTMLOutputFilename->setText(out.filePath(AFileName));
        return Window().btnHTMLReportClick();
    }

    QString Page(const QString &AFileName = QStringLiteral("report.html")) { return ReadText(out.filePath(AFileName)); }

    // Lists files only, sorted by name. Subfolders, such as the numbered ones made in the
    // user-files test, are left out.
    QStringList OutputFiles() { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }

    WindowHarness h;
    QTemporaryDir out;
};

} // namespace

// The whole page for a small catalog with the default options, byte for byte.
const char *const kGolden = R"golden(<!doctype html>
<html>
<head>
  <meta charset="utf-8">
  <meta http-equiv="x-ua-compatible" content="ie=edge">
  <title>Tessaro Report</title>
  <meta name="description" content="">
  <meta name="generator" content="Tessaro Version @VERSION@" />
  <style>
    body {
      background-color: #FFFFFF;
      color: #000000;
      font-family: "Noto Sans","Helvetica Neue",Helvetica,Arial,sans-serif;
    }
    h1, h2 {
      color: #2F4F4F;
    }
  </style>
</head>
<body>
<!-- Report for Main Catalog.lrcat -->
<h1>Report for Main Catalog.lrcat</h1>
<!-- Report Details -->
<h2>Report Details</h2>
<table>
  <tr>
    <td width="250">Report Date:</td><td>12/15/26 3:13:23 PM</td>
  </tr>
  <tr>
    <td width="250">Report Scope:</td><td>Entire Catalog, All Dates</td>
  </tr>
  <tr>
    <td>Filtering:</td><td>None</td>
  </tr>
</table>
<!-- Catalog Overview -->
<h2>Catalog Overview</h2>
<table>
  <tr>
    <td width="250">Lightroom Catalog File:</td><td>@PATH@</td>
  </tr>
  <tr>
    <td>Lightroom Catalog Size:</td><td>@SIZE@</td>
  </tr>
  <tr>
    <td>Last Catalog Backup:</td><td>None</td>
  </tr>
  <tr>
    <td>Last Catalog Optimization:</td><td>None</td>
  </tr>
  <tr>
    <td>Total Photos:</td><td>5</td>
  </tr>
  <tr>
    <td>Total Cameras:</td><td>2</td>
  </tr>
  <tr>
    <td>Total Lenses:</td><td>1</td>
  </tr>
  <tr>
    <td>Most Popular Camera:</td><td>Alpha (4 photos, 80%)</td>
  </tr>
  <tr>
    <td>Most Popular ISO:</td><td>ISO 200 (3 photos, 60%)</td>
  </tr>
  <tr>
    <td>Most Popular Lens:</td><td>Zoom (II) (4 photos, 80%)</td>
  </tr>
  <tr>
    <td>Most Popular Aperture:</td><td>f/4 (4 photos, 80%)</td>
  </tr>
  <tr>
    <td>Most Popular FocalLength:</td><td>35mm (3 photos, 60%)</td>
  </tr>
  <tr>
    <td>Most Popular File Format:</td><td>RAW (4 photos, 80%)</td>
  </tr>
  <tr>
    <td>Rating 0 Star:</td><td> (2 photos, 40%)</td>
  </tr>
  <tr>
    <td>Rating 2 Star:</td><td> (3 photos, 60%)</td>
  </tr>
</table>
<!-- Camera List -->
<h2>Camera List</h2>
<p><a href="camera-details.jpg"><img src="camera-details.jpg"></a></p>
<table>
  <tr>
    <td width="250">1. Alpha</td><td> (4 photos, 80%)</td>
  </tr>
  <tr>
    <td>2. Beta</td><td> (1 photo, 20%)</td>
  </tr>
</table>
<!-- ISO List -->
<h2>ISO List</h2>
<p><a href="camera-iso.jpg"><img src="camera-iso.jpg"></a></p>
<table>
  <tr>
    <td width="250">1. ISO 100</td><td> (1 photo, 20%)</td>
  </tr>
  <tr>
    <td>2. ISO 200</td><td> (3 photos, 60%)</td>
  </tr>
</table>
<!-- Lens List -->
<h2>Lens List</h2>
<p><a href="lens-details.jpg"><img src="lens-details.jpg"></a></p>
<table>
  <tr>
    <td>1. Zoom (II)</td><td> (4 photos, 80%)</td>
  </tr>
</table>
<!-- Aperture List -->
<h2>Aperture List</h2>
<p><a href="lens-aperture.jpg"><img src="lens-aperture.jpg"></a></p>
<table>
  <tr>
    <td width="150">1. f/4</td><td> (4 photos, 80%)</td>
  </tr>
</table>
<!-- Focal Length List -->
<h2>Focal Length List</h2>
<p><a href="lens-focallength.jpg"><img src="lens-focallength.jpg"></a></p>
<table>
  <tr>
    <td width="150">1. 35mm</td><td> (3 photos, 60%)</td>
  </tr>
  <tr>
    <td>2. 50mm</td><td> (1 photo, 20%)</td>
  </tr>
</table>
<!-- File Format List -->
<h2>File Format List</h2>
<p><a href="file-usage.jpg"><img src="file-usage.jpg"></a></p>
<table>
  <tr>
    <td width="150">1. JPG</td><td> (1 photo, 20%)</td>
  </tr>
  <tr>
    <td>2. RAW</td><td> (4 photos, 80%)</td>
  </tr>
</table>
<!-- Photo Volumes -->
<h2>Photo Volumes</h2>
<p><a href="file-volume.jpg"><img src="file-volume.jpg"></a></p>
</body>
</html>
)golden";

TEST_F(HtmlReportTest, WholePageForASmallCatalog)
{
    FixtureCatalog catalog(QStringLiteral("Main Catalog.lrcat"));
    FillSmallCatalog(catalog);
    Open(catalog);
    ASSERT_TRUE(Run());
    const TLrDatabase *db = Window().LrDatabase();
    // The placeholders stand for values that depend on the machine: the catalog's path, its size
    // as the window formats it, and the application's version.
    const QString expected =
        QString::fromUtf8(kGolden)
            .replace(QStringLiteral("@PATH@"), catalog.Path())
            .replace(QStringLiteral("@SIZE@"), TzebFiles::GetFileSizeForDisplay(db->FileSize()) + QStringLiteral(" (") +
                                                   FormatCount(db->FileSize()) + QStringLiteral(" bytes)"))
            .replace(QStringLiteral("@VERSION@"), App->VersionString());
    // The raw bytes are read so that a byte-order mark or a different line ending would show up in
    // the final comparison.
    const QByteArray written = [&] {
        QFile file(out.filePath(QStringLiteral("report.html")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Line by line first, so that a difference names its line.
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList got = QString::fromUtf8(written).split(QLatin1Char('\n'));
    // Iterating to the longer of the two lists means extra or missing lines fail as well; value()
    // returns an empty string past the end.
    for (int i = 0; i < std::max(want.size(), got.size()); ++i)
        EXPECT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(written, expected.toUtf8()) << "no byte-order mark, a line feed after every line";
    // Seven chart images and the page, in name order.
    EXPECT_EQ(OutputFiles(), QStringList({"camera-details.jpg", "camera-iso.jpg", "file-usage.jpg", "file-volume.jpg",
                                          "lens-aperture.jpg", "lens-details.jpg", "lens-focallength.jpg",
                                          "report.html"}));
    for (const QString &name : OutputFiles()) {
        if (name.endsWith(QLatin1String(".jpg"))) {
            EXPECT_FALSE(QImage(out.filePath(name)).isNull()) << name.toStdString();
        }
    }
    // The open-in-browser option is on by default, so the page is handed to the opener exactly
    // once, as a file URL.
    EXPECT_EQ(h.Fakes.Opener.Opened, QList<QUrl>({QUrl::fromLocalFile(out.filePath(QStringLiteral("report.html")))}));
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join('|').toStdString();
}

TEST_F(HtmlReportTest, CatalogTextIsEscapedWhereverItGoes)
{
    FixtureCatalog catalog(QStringLiteral("A&B.lrcat"));
    // Both the catalog's file name and a camera name carry characters that HTML treats as markup.
    FillSmallCatalog(catalog, QStringLiteral("<Cam \"X\">"));
    Open(catalog);
    ASSERT_TRUE(Run());
    const QString page = Page();
    const QStringList lines = page.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains("<!-- Report for A&amp;B.lrcat -->"));
    EXPECT_TRUE(lines.contains("<h1>Report for A&amp;B.lrcat</h1>"));
    // The path contains the catalog name, so its ampersand must be escaped in the file row too.
    EXPECT_TRUE(lines.contains("    <td width=\"250\">Lightroom Catalog File:</td><td>" +
                               catalog.Path().replace("&", "&amp;") + "</td>"));
    EXPECT_TRUE(TableAfter(page, "<h2>Catalog Overview</h2>")
                    .contains("<td>Most Popular Camera:</td><td>&lt;Cam &quot;X&quot;&gt; (4 photos, 80%)</td>"));
    const QStringList cameras = TableAfter(page, "<h2>Camera List</h2>");
    EXPECT_TRUE(cameras.filter("&lt;Cam &quot;X&quot;&gt;</td><td> (4 photos, 80%)</td>").size() == 1)
        << cameras.join('\n').toStdString();
    // These two negative checks cover the whole page, including comments and the path.
    EXPECT_FALSE(page.contains("<Cam")) << "no catalog text as markup";
    EXPECT_FALSE(page.contains("A&B")) << "no bare ampersand";
}

TEST_F(HtmlReportTest, ScopeAndFilteringRows)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    // Three more cameras with one photo each, dated outside the small catalog's months, make five
    // cameras in the master list.
    for (const char *name : {"Gamma", "Delta", "Epsilon"})
        AddPhotos(catalog, PhotoBatch().Camera(catalog.AddCamera(QString::fromLatin1(name)))
                               .Captured(QStringLiteral("2019-03-03T08:00:00")));
    Open(catalog);
    TfrmTSRMain &w = Window();
    ASSERT_EQ(w.LrDatabase()->MasterCameraList.size(), 5u);

    // A time span of the filter bar: its own combo texts, no singular form.
    w.cboQueryTimeSpan->setCurrentIndex(1);
    WaitForRefresh(w);
    w.cboFilterTimeSpanType->setCurrentIndex(1);
    WaitForRefresh(w);
    ASSERT_TRUE(Run());
    // Row 1 is the Scope row. Its month count is whatever the count combo shows, so the test reads
    // it from there instead of fixing a number.
    EXPECT_EQ(TableAfter(Page(), "<h2>Report Details</h2>").value(1),
              "<td width=\"250\">Report Scope:</td><td>Last " + w.cboFilterTimeSpanCount->currentText() + " Months</td>");

    // One date, and two of five cameras with every lens.
    w.calPickerStart->setDate(QDate(2021, 6, 1));
    WaitForRefresh(w);
    w.cboQueryTimeSpan->setCurrentIndex(3);
    WaitForRefresh(w);
    ASSERT_EQ(w.LrDatabase()->QueryParams().FilterKind(), TTSRQueryFilterTime::SpecifiedDate);
    // Two of the five cameras are selected and the lenses are left alone. The Filtering row then
    // splits into separate Camera and Lens rows.
    for (const auto &camera : w.LrDatabase()->MasterCameraList)
        camera->SetSelected(camera->DisplayName() == "Alpha" || camera->DisplayName() == "Gamma");
    // Selection changes on the list items take effect only after a refresh.
    w.RefreshCatalogData();
    WaitForRefresh(w);
    ASSERT_TRUE(Run());
    EXPECT_EQ(TableAfter(Page(), "<h2>Report Details</h2>"),
              QStringList({"<td width=\"250\">Report Date:</td><td>" + DateTimeToLocaleText(kNow) + "</td>",
                           "<td width=\"250\">Report Scope:</td><td>Date: 6/1/21</td>",
                           "<td>Camera Filtering:</td><td>2 of 5 Cameras Selected</td>",
                           "<td>Lens Filtering:</td><td>All Lenses Selected</td>"}));
}

TEST_F(HtmlReportTest, ListOptionsShapeTheRows)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // Only the first row of each table carries the width attribute, whatever the order. The third
    // case sorts by count ascending, so Beta (1 photo) comes before Alpha (4). The fourth case
    // sorts by name descending.
    const struct {
        bool numbers;
        bool htmlPercent;
        bool textPercent;
        int order;     // 0 by name, 1 by count
        int direction; // 0 ascending, 1 descending
        QStringList cameraRows;
    } cases[] = {
        {true, true, false, 0, 0,
         {"<td width=\"250\">1. Alpha</td><td> (4 photos, 80%)</td>", "<td>2. Beta</td><td> (1 photo, 20%)</td>"}},
        {false, false, true, 0, 0, {"<td width=\"250\">Alpha</td><td> (4 photos)</td>", "<td>Beta</td><td> (1 photo)</td>"}},
        {true, false, false, 1, 0,
         {"<td width=\"250\">1. Beta</td><td> (1 photo)</td>", "<td>2. Alpha</td><td> (4 photos)</td>"}},
        {false, true, true, 0, 1,
         {"<td width=\"250\">Beta</td><td> (1 photo, 20%)</td>", "<td>Alpha</td><td> (4 photos, 80%)</td>"}},
    };
    for (const auto &c : cases) {
        w.chkHTMLListNumbering->setChecked(c.numbers);
        w.chkHTMLReportIncludePercent->setChecked(c.htmlPercent);
        // The text report's own option plays no part in the page.
        w.chkReportIncludePercent->setChecked(c.textPercent);
        w.cboHTMLReportSortOrder->setCurrentIndex(c.order);
        w.cboHTMLReportSortDirection->setCurrentIndex(c.direction);
        ASSERT_TRUE(Run());
        const QString page = Page();
        EXPECT_EQ(TableAfter(page, "<h2>Camera List</h2>"), c.cameraRows) << c.numbers << c.htmlPercent << c.order;
        // The percent sign appears anywhere in the page only with the HTML option on. The second
        // case turns the text option on and still expects none.
        EXPECT_EQ(page.contains('%'), c.htmlPercent);
    }
}

TEST_F(HtmlReportTest, AFilterThatLeavesNoPhotos)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // A start date long before any photo, combined with the single-date span (index 3), leaves the
    // query with no photos, as the zero total confirms.
    w.calPickerStart->setDate(QDate(2001, 1, 1));
    WaitForRefresh(w);
    w.cboQueryTimeSpan->setCurrentIndex(3);
    WaitForRefresh(w);
    ASSERT_EQ(w.LrDatabase()->FileFormatTotal, 0);
    ASSERT_TRUE(Run());
    const QString page = Page();
    const QStringList overview = TableAfter(page, "<h2>Catalog Overview</h2>");
    // With no photos, the overview ends at Total Lenses: seven rows and none of the Most Popular
    // or rating rows.
    ASSERT_EQ(overview.size(), 7);
    EXPECT_EQ(overview.last(), "<td>Total Lenses:</td><td>0</td>");
    for (const char *title : {"Camera List", "ISO List", "Lens List", "Aperture List", "Focal Length List",
                              "File Format List"})
        EXPECT_TRUE(page.contains(QStringLiteral("<h2>%1</h2>\nNo Results\n").arg(QString::fromLatin1(title))))
            << title;
    // The photo volumes have no points: their line without a heading.
    EXPECT_TRUE(page.endsWith("<h2>File Format List</h2>\nNo Results\nNo Results\n</body>\n</html>\n"));
    // No chart has points, so no image is written and the page is the only file.
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_EQ(OutputFiles(), QStringList({"report.html"}));
}

TEST_F(HtmlReportTest, ImagesFollowTheChartAndSectionOptions)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // With the format section off, the File Format and Photo Volumes sections go together, along
    // with file-usage and file-volume. The other five images stay.
    const struct {
        bool images;
        bool formatSection;
        int format; // 0 JPG, 1 PNG, 2 GIF
        QStringList files;
        bool volumes;
    } cases[] = {
        {false, true, 0, {"report.html"}, false},
        {true, false, 1,
         {"camera-details.png", "camera-iso.png", "lens-aperture.png", "lens-details.png", "lens-focallength.png",
          "report.html"},
         false},
        {true, true, 2,
         {"camera-details.gif", "camera-iso.gif", "file-usage.gif", "file-volume.gif", "lens-aperture.gif",
          "lens-details.gif", "lens-focallength.gif", "report.html"},
         true},
    };
    for (const auto &c : cases) {
        // The folder is emptied before each case, so the file list shows only what that case
        // wrote.
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        w.chkHTMLChartInclude->setChecked(c.images);
        w.chkHTMLReportIncludeFormatList->setChecked(c.formatSection);
        w.cboChartFormat->setCurrentIndex(c.format);
        ASSERT_TRUE(Run());
        const QString page = Page();
        EXPECT_EQ(OutputFiles(), c.files) << c.images << c.formatSection;
        EXPECT_EQ(page.contains("<img"), c.images);
        EXPECT_EQ(page.contains("Photo Volumes"), c.volumes);
        for (const QString &file : c.files) {
            if (file == "report.html")
                continue;
            EXPECT_TRUE(page.contains("<p><a href=\"" + file + "\"><img src=\"" + file + "\"></a></p>\n"))
                << file.toStdString();
            EXPECT_FALSE(QImage(out.filePath(file)).isNull()) << file.toStdString();
        }
    }
    // Without the link, the image alone.
    w.chkHTMLChartLink->setChecked(false);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Page().contains("<p><img src=\"camera-details.gif\"></p>\n"));
}

TEST_F(HtmlReportTest, PhotoVolumesInPagesComeBackToTheShownPage)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Alpha"));
    // Sixty months with photos: three pages of up to 24 points.
    for (int m = 0; m < 60; ++m)
        AddPhotos(catalog, PhotoBatch().Count(1 + m % 3).Camera(camera).Captured(
                               QDate(2015, 1, 15).addMonths(m).toString(Qt::ISODate) + QStringLiteral("T10:00:00")));
    Open(catalog);
    TfrmTSRMain &w = Window();
    ASSERT_EQ(w.cboVolumePage->count(), 3);
    // The second page is shown, so the test can check that the run returns to this page and not to
    // the first.
    w.cboVolumePage->setCurrentIndex(1);
    const QString firstShown = w.chtPhotoVolumes->PointXText(0);
    const int shownPoints = w.chtPhotoVolumes->PointCount();
    // PNG format, so the page files are named file-volume-1.png to file-volume-3.png.
    w.cboChartFormat->setCurrentIndex(1);
    ASSERT_TRUE(Run());
    const QString page = Page();
    for (int p = 1; p <= 3; ++p) {
        const QString file = QStringLiteral("file-volume-%1.png").arg(p);
        EXPECT_TRUE(QFileInfo(out.filePath(file)).isFile()) << p;
        EXPECT_TRUE(page.contains("<img src=\"" + file + "\">")) << p;
    }
    // When the volumes span pages, only numbered files are written and the page links the first
    // one after the heading.
    EXPECT_FALSE(QFileInfo(out.filePath("file-volume.png")).exists());
    EXPECT_TRUE(page.contains("<h2>Photo Volumes</h2>\n<p><a href=\"file-volume-1.png\">"));
    // The page shown before the report is shown again.
    EXPECT_FALSE(w.cboVolumePage->isHidden());
    EXPECT_EQ(w.cboVolumePage->currentIndex(), 1);
    EXPECT_EQ(w.chtPhotoVolumes->PointXText(0), firstShown);
    EXPECT_EQ(w.chtPhotoVolumes->PointCount(), shownPoints);
}

TEST_F(HtmlReportTest, BetweenThePhotoVolumePagesTheWindowAnswersButKeepsTheCatalog)
{
    FixtureCatalog catalog;
    const int camera = catalog.AddCamera(QStringLiteral("Alpha"));
    AddOnePhotoAMonth(catalog, camera, 60);
    Open(catalog);
    TfrmTSRMain &w = Window();
    ASSERT_EQ(w.cboVolumePage->count(), 3);
    // A timer that fires once the window answers inside the page loop (the
    // page chooser is hidden only there): the user closes the window and
    // the catalog and asks for the text report meanwhile.
    int pagesSeen = 0;
    // With a zero interval the timer fires on every pass of the event loop. It acts only once the
    // page chooser is hidden, then stops itself, so the closing steps run exactly once.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (!w.cboVolumePage->isHidden())
            return;
        poll.stop();
        // The number of page images already on disk at that moment. The assertions below require
        // at least one and fewer than three, which shows the events came between the pages.
        pagesSeen = int(QDir(out.path()).entryList({"file-volume-*"}).size());
        EXPECT_FALSE(w.btnTextReportSave->isEnabled());
        EXPECT_FALSE(w.findChild<QAction *>("miSaveReport")->isEnabled());
        // A save answer is queued, so a save that was not refused would leave report.txt behind;
        // the test asserts it does not exist.
        h.Fakes.Files.SaveAnswers = {out.filePath("report.txt")};
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::SaveReport, QString());
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        w.close();
    });
    poll.start();
    ASSERT_TRUE(Run());
    EXPECT_GE(pagesSeen, 1) << "the window answered between the page images";
    EXPECT_LT(pagesSeen, 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("file-volume-%1.jpg").arg(p))).isFile()) << p;
    // The catalog close was refused, so the catalog stays open, and the text save was refused with
    // it.
    EXPECT_EQ(w.LrDatabase()->CatalogFileName(), catalog.Path());
    EXPECT_FALSE(QFileInfo(out.filePath("report.txt")).exists());
    EXPECT_TRUE(h.LogLines().contains("DoSaveReport|Refused while busy||"));
    EXPECT_TRUE(h.LogLines().contains("CloseCatalog|Refused while busy||"));
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
    // The close asked for meanwhile happens once the run is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.ShuttingDown());
}

// Rewriting a report whose page already exists asks nothing. Run() therefore succeeds without a
// queued answer, although an unanswered question ends in No, as the tests below show.
TEST_F(HtmlReportTest, ASecondRunReplacesThePageAndTheImages)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    ASSERT_TRUE(Run());
    // Spoil what the first run wrote; the second writes it all again.
    for (const QString &name : OutputFiles()) {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("old");
    }
    Window().chkHTMLListNumbering->setChecked(false);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Page().contains("<td width=\"250\">Alpha</td>"));
    for (const QString &name : OutputFiles()) {
        if (name != "report.html") {
            EXPECT_FALSE(QImage(out.filePath(name)).isNull()) << name.toStdString();
        }
    }
}

namespace {

// The bytes of every file of |AFolder| by name.
QMap<QString, QByteArray> FolderBytes(const QString &AFolder)
{
    // Only files are read. One that cannot be opened maps to an empty byte array, which still
    // differs from any real content.
    QMap<QString, QByteArray> bytes;
    for (const QString &name : QDir(AFolder).entryList(QDir::Files)) {
        QFile file(AFolder + QLatin1Char('/') + name);
        bytes[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return bytes;
}

QString ReplaceQuestion(const QString &ANames, bool AOne, const QString &AFolder)
{
    // The expected question text: AOne picks the singular ending, and the folder is followed by a
    // slash.
    return "The report's chart images are written into its folder, which already holds " + ANames +
           (AOne ? ". Replace it?" : ". Replace them?") + "\n\n" + AFolder + "/";
}

} // namespace

// A report for 2023 and then one for 2024 saved in the same folder: the
// second asks before it replaces 2023's chart images; No writes nothing,
// Yes replaces them. Going back to 2023.html (a file that exists, its
// overwrite confirmed in the save dialog) asks nothing more.
TEST_F(HtmlReportTest, ASecondReportInTheSameFolderAsksBeforeReplacingTheImages)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // The opener stays out of the way, so only the save dialog and the messages are faked.
    w.chkHTMLOpenDefaultBrowser->setChecked(false);
    // Answers the faked save dialog with AName, lets the browse button fill the field, checks it
    // was filled, then clicks the report button.
    const auto report = [&](const QString &AName) {
        h.Fakes.Files.SaveAnswers = {out.filePath(AName)};
        w.btnHTMLOutputFileBrowse->click();
        ASSERT_EQ(w.txtHTMLOutputFilename->text(), out.filePath(AName));
        w.btnHTMLReport->click();
    };
    report("2023.html");
    ASSERT_TRUE(h.Fakes.Messages.Shown.isEmpty()) << "an empty folder: nothing to ask";
    QMap<QString, QByteArray> of2023 = FolderBytes(out.path());
    of2023.remove("2023.html");
    // Seven chart images beside the 2023 page.
    ASSERT_EQ(of2023.size(), 7);

    // Another chart background, so that 2024's images differ from 2023's.
    w.ccbHTMLChartBkgColor->SetColor(0xFFFFFFE0);
    // The log count before the run, so that only entries added afterwards are read.
    const int logCount = App->Log()->Count();
    // No to the replace question. The second message, an information, follows it.
    h.Fakes.Messages.Answers = {mrNo};
    report("2024.html");
    ASSERT_EQ(h.Fakes.Messages.Shown.size(), 2);
    EXPECT_EQ(h.Fakes.Messages.Shown[0].DialogType, TMsgDlgType::mtConfirmation);
    // Seven images already in the folder: the first in page order is named and the other six are
    // counted.
    EXPECT_EQ(h.Fakes.Messages.Shown[0].Text, ReplaceQuestion("camera-details.jpg and 6 more chart images", false,
                                                               out.path()));
    EXPECT_EQ(h.Fakes.Messages.Shown[1].DialogType, TMsgDlgType::mtInformation);
    EXPECT_EQ(h.Fakes.Messages.Shown[1].Text,
              "The report was not written, and the files already in its folder were kept.\n\n" +
                  out.filePath("2024.html"));
    EXPECT_FALSE(QFileInfo::exists(out.filePath("2024.html")));
    QMap<QString, QByteArray> now = FolderBytes(out.path());
    now.remove("2023.html");
    EXPECT_TRUE(now == of2023) << "2023's images byte for byte, and no other file";
    QStringList log;
    for (int i = logCount; i < App->Log()->Count(); ++i)
        log << App->Log()->GetItem(i)->Title() + "|" + App->Log()->GetItem(i)->Description();
    EXPECT_TRUE(log.contains("btnHTMLReportClick|Not written: the files already in its folder were kept"))
        << log.join("\n").toStdString();
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_TRUE(w.layHTMLReportContent->isEnabled());

    // Yes, with the field still on 2024.html: the same question is asked, and no further message
    // follows.
    h.Fakes.Messages.Answers = {mrYes};
    w.btnHTMLReport->click();
    ASSERT_EQ(h.Fakes.Messages.Shown.size(), 3) << "the same question, and nothing after Yes";
    EXPECT_EQ(h.Fakes.Messages.Shown[2].Text, h.Fakes.Messages.Shown[0].Text);
    EXPECT_TRUE(Page("2024.html").contains("<img src=\"camera-details.jpg\">"));
    QMap<QString, QByteArray> of2024 = FolderBytes(out.path());
    of2024.remove("2023.html");
    of2024.remove("2024.html");
    // The same seven names, with every file's bytes now from the 2024 background.
    ASSERT_EQ(of2024.keys(), of2023.keys());
    for (const QString &name : of2024.keys()) {
        EXPECT_NE(of2024[name], of2023[name]) << name.toStdString() << " is 2024's";
        EXPECT_FALSE(QImage(out.filePath(name)).isNull()) << name.toStdString();
    }

    // Each report written again: its page is there, nothing is asked.
    report("2024.html");
    // The background that reproduces 2023's images exactly, as the byte comparison below confirms.
    w.ccbHTMLChartBkgColor->SetColor(0xFFFFFFFF);
    report("2023.html");
    EXPECT_EQ(h.Fakes.Messages.Shown.size(), 3);
    now = FolderBytes(out.path());
    now.remove("2023.html");
    now.remove("2024.html");
    EXPECT_TRUE(now == of2023) << "2023's images again";
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
}

// Files of the user's own that carry the name of a chart image the report is
// about to write: one question that names the first in the page's order and
// counts the rest; files of names the report does not write are not asked about.
TEST_F(HtmlReportTest, TheUsersOwnFilesWithImageNamesAreAskedAbout)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    // Sixty months more: the photo volumes in three pages, file-volume-1 to 3.
    const int camera = catalog.AddCamera(QStringLiteral("Gamma"));
    AddOnePhotoAMonth(catalog, camera, 60);
    Open(catalog);
    TfrmTSRMain &w = Window();
    ASSERT_EQ(w.cboVolumePage->count(), 3);
    // The first case has one file, so the question uses the singular. In the second case
    // camera-iso comes before file-volume-3 in page order, so it is named and the other one is
    // counted as "1 more chart image".
    const struct {
        QStringList own;
        QString names; // empty: no question
        bool one;
    } cases[] = {
        {{"camera-details.jpg"}, "camera-details.jpg", true},
        {{"file-volume-3.jpg", "camera-iso.jpg"}, "camera-iso.jpg and 1 more chart image", false},
        // Not written by this report: the volumes are in pages, the format is JPG.
        {{"file-volume.jpg", "camera-details.png", "report.htm"}, QString(), false},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case writes into its own numbered subfolder, so the user's files from one case
        // cannot affect another.
        const QString folder = out.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &name : c.own) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own " + name.toUtf8());
        }
        const QMap<QString, QByteArray> own = FolderBytes(folder);
        const QString page = QString::number(n) + "/report.html";
        // Clearing the record means the size and index checks below see only this case's messages.
        h.Fakes.Messages.Shown.clear();
        // The question's default button: No.
        const bool written = Run(page);
        if (c.names.isEmpty()) {
            EXPECT_TRUE(written) << n;
            EXPECT_TRUE(h.Fakes.Messages.Shown.isEmpty()) << n;
            for (const QString &name : c.own)
                EXPECT_EQ(FolderBytes(folder)[name], own[name]) << name.toStdString();
            continue;
        }
        EXPECT_FALSE(written) << n;
        ASSERT_EQ(h.Fakes.Messages.Shown.size(), 2) << n;
        EXPECT_EQ(h.Fakes.Messages.Shown[0].Text, ReplaceQuestion(c.names, c.one, folder)) << n;
        EXPECT_EQ(h.Fakes.Messages.Shown[0].DefaultButton, TMsgDlgBtn::mbNo);
        // FolderBytes lists files only, so this also shows that No wrote neither the page nor any
        // image.
        EXPECT_TRUE(FolderBytes(folder) == own) << n << ": the user's files alone, as they were";

        // After Yes the user's files are replaced by decodable chart images, and the page images
        // of the paged volumes are written as well.
        h.Fakes.Messages.Answers = {mrYes};
        EXPECT_TRUE(Run(page)) << n;
        for (const QString &name : c.own)
            EXPECT_FALSE(QImage(folder + "/" + name).isNull()) << name.toStdString() << " is the chart image now";
        EXPECT_TRUE(QFileInfo::exists(folder + "/file-volume-1.jpg"));
    }
}

TEST_F(HtmlReportTest, ProgressRunsToTheEndOrStopsAfterTheFocalLengths)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    QList<int> values;
    // valueChanged fires only when the value changes, so the list is the exact sequence of steps
    // the run took.
    QObject::connect(w.pbHTMLExporting, &QProgressBar::valueChanged, &w, [&](int v) { values << v; });
    ASSERT_TRUE(Run());
    EXPECT_EQ(values, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(w.pbHTMLExporting->maximum(), 8);
    values.clear();
    w.chkHTMLReportIncludeFormatList->setChecked(false);
    w.chkHTMLReportIncludeCameraList->setChecked(false);
    ASSERT_TRUE(Run());
    // With the camera and file format lists off, the bar ends at 6 instead of 8.
    EXPECT_EQ(values, QList<int>({0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(HtmlReportTest, NoOutputFileIsAskedForFirst)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // With an empty output field, the click shows one information message and never starts a run,
    // so no overlay appears and nothing is opened.
    w.txtHTMLOutputFilename->clear();
    w.btnHTMLReport->click();
    ASSERT_EQ(h.Fakes.Messages.Shown.size(), 1);
    EXPECT_EQ(h.Fakes.Messages.Shown[0].Text, "Please select an HTML Output file first.");
    EXPECT_EQ(h.Fakes.Messages.Shown[0].DialogType, TMsgDlgType::mtInformation);
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_TRUE(h.Fakes.Opener.Opened.isEmpty());
}

TEST_F(HtmlReportTest, TheButtonWritesAndOpensThePageWhenAsked)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    const QString path = out.filePath("clicked.html");
    w.txtHTMLOutputFilename->setText(path);
    // The option is read on each click. Off, the page is written but not opened; on, it is opened
    // once.
    w.chkHTMLOpenDefaultBrowser->setChecked(false);
    w.btnHTMLReport->click();
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(h.Fakes.Opener.Opened.isEmpty());
    w.chkHTMLOpenDefaultBrowser->setChecked(true);
    w.btnHTMLReport->click();
    EXPECT_EQ(h.Fakes.Opener.Opened, QList<QUrl>({QUrl::fromLocalFile(path)}));
}

TEST_F(HtmlReportTest, OverlayComesAndGoesWithThePageUsableAfterwards)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    bool seenDuringRun = false;
    // Step 3 falls in the middle of a run. At that point the overlay must be shown at 350 pixels
    // wide and full opacity, with the page's content disabled.
    QObject::connect(w.pbHTMLExporting, &QProgressBar::valueChanged, &w, [&](int v) {
        if (v == 3)
            seenDuringRun = !w.layHTMLExporting->isHidden() && !w.layHTMLReportContent->isEnabled() &&
                            w.layHTMLExporting->width() == 350 && TFloatAnimation::Opacity(w.layHTMLExporting) == 1;
    });
    // Without animations the overlay goes at once.
    ASSERT_TRUE(Run());
    EXPECT_TRUE(seenDuringRun);
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_TRUE(w.layHTMLReportContent->isEnabled());
    EXPECT_TRUE(w.layFilter->isEnabled());

    // With them it fades and shrinks; its end hides it at full opacity for the next run.
    App->Settings()->SetShowAnimations(true);
    seenDuringRun = false;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(seenDuringRun) << "a new run stops the fade and starts at full size";
    EXPECT_TRUE(w.fltAniHTMLExportFadeOut->Running());
    EXPECT_TRUE(w.fltaniHTMLExporting->Running());
    EXPECT_TRUE(w.layHTMLReportContent->isEnabled());
    seenDuringRun = false;
    // This run starts while the previous fade is still going; seenDuringRun shows the overlay back
    // at full size and opacity by step 3.
    ASSERT_TRUE(Run());
    EXPECT_TRUE(seenDuringRun);
    // Stopping both animations reaches their end state: the overlay hidden, at full opacity and
    // 125 pixels wide.
    w.fltAniHTMLExportFadeOut->Stop();
    w.fltaniHTMLExporting->Stop();
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_EQ(TFloatAnimation::Opacity(w.layHTMLExporting), 1);
    EXPECT_EQ(w.layHTMLExporting->width(), 125);
}

// The page and the filter bar are disabled while the report is written,
// which moves the keyboard focus on; it comes back to the control that had it.
TEST_F(HtmlReportTest, TheKeyboardFocusComesBackToTheControlThatHadIt)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    // The window must be shown and active for keyboard focus to exist at all.
    ASSERT_TRUE(h.ShowWithoutAnimations());
    Open(catalog);
    TfrmTSRMain &w = Window();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ShowTabOf(w.btnHTMLReport);
    w.chkHTMLOpenDefaultBrowser->setChecked(false);
    const QString path = out.filePath("keys.html");
    w.txtHTMLOutputFilename->setText(path);
    // Tab focus on the button, then a space key press clicks it the way a keyboard user would.
    w.btnHTMLReport->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.btnHTMLReport->hasFocus());
    QTest::keyClick(w.btnHTMLReport, Qt::Key_Space);
    ASSERT_TRUE(QFileInfo(path).isFile());
    const QWidget *focus = QApplication::focusWidget();
    EXPECT_EQ(focus, w.btnHTMLReport) << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
}

TEST_F(HtmlReportTest, AnImageThatCannotBeWrittenIsToldAndThePageStillWritten)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    // A folder where the camera chart's image should go.
    ASSERT_TRUE(QDir(out.path()).mkdir("camera-details.jpg"));
    EXPECT_FALSE(Run());
    const QString page = Page();
    // The camera section holds an HTML comment with the error instead of the image, and the
    // following sections still get theirs.
    EXPECT_TRUE(page.contains("<h2>Camera List</h2>\n<!-- Error: ")) << page.left(4000).toStdString();
    EXPECT_TRUE(page.contains("<img src=\"camera-iso.jpg\">")) << "the report goes on";
    // Exactly one error, which names the blocked path, and the page is not opened because the run
    // returned false.
    ASSERT_EQ(h.Errors().size(), 1);
    EXPECT_TRUE(h.Errors()[0].contains(out.filePath("camera-details.jpg"))) << h.Errors()[0].toStdString();
    EXPECT_TRUE(h.Fakes.Opener.Opened.isEmpty());
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_TRUE(w.layHTMLReportContent->isEnabled());
}

TEST_F(HtmlReportTest, AnUnwritableFolderGivesTheErrorAndOpensNothing)
{
    TESSARO_RUN_UNPRIVILEGED();
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    const QString folder = out.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Read and execute only, so no file can be created inside the folder. Root would ignore these
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(Run("locked/report.html"));
    EXPECT_FALSE(QFileInfo(folder + "/report.html").exists());
    ASSERT_EQ(h.Errors().size(), 1);
    EXPECT_TRUE(h.Errors()[0].startsWith("There was an error saving the following file:\n\n" + folder +
                                         "/report.html"))
        << h.Errors()[0].toStdString();
    EXPECT_TRUE(h.Fakes.Opener.Opened.isEmpty());
    EXPECT_TRUE(w.layHTMLExporting->isHidden());
    EXPECT_TRUE(w.layHTMLReportContent->isEnabled());
    EXPECT_TRUE(h.LogLines().filter("btnHTMLReportClick|Error|").size() == 1);
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(HtmlReportTest, WhileTheReportRunsTheCatalogStaysAsItIs)
{
    FixtureCatalog catalog;
    FillSmallCatalog(catalog);
    FixtureCatalog other(QStringLiteral("Other.lrcat"));
    FillSmallCatalog(other);
    Open(catalog);
    TfrmTSRMain &w = Window();
    const int index = w.cboQueryTimeSpan->currentIndex();
    // At step 3 of the run, the test tries to close the catalog, open another, refresh, filter and
    // close the window. Each attempt must be refused, leaving at least four refusal entries in the
    // log.
    QObject::connect(w.pbHTMLExporting, &QProgressBar::valueChanged, &w, [&](int v) {
        if (v != 3)
            return;
        EXPECT_FALSE(w.layFilter->isEnabled()) << "the filter bar waits";
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogClose, QString());
        w.MainMenuCommand(nullptr, TTSRMenuCommandType::CatalogOpen, other.Path());
        w.RefreshCatalogData();
        w.ApplyGearFilter();
        w.close();
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(w.LrDatabase()->CatalogFileName(), catalog.Path());
    EXPECT_EQ(w.cboQueryTimeSpan->currentIndex(), index);
    // The camera list still has its second row, so no refresh emptied the lists in the middle of
    // the run.
    EXPECT_TRUE(Page().contains("<td>2. Beta</td>")) << "the lists stayed whole";
    EXPECT_GE(h.LogLines().filter("|Refused while busy|").size(), 4);
    // The close asked for meanwhile happens once the run is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.ShuttingDown()) << "the window shut down after the run";
}

TEST_F(HtmlReportTest, BrowseProposesAFreeNameAndRemembersTheChoice)
{
    FixtureCatalog catalog(QStringLiteral("Main Catalog.lrcat"));
    FillSmallCatalog(catalog);
    Open(catalog);
    TfrmTSRMain &w = Window();
    const QString documents = App->DocumentsFolderPath();
    QDir().mkpath(documents);
    // Two names the proposal would otherwise take, so the first free name carries the suffix 2.
    for (const char *name : {"Main Catalog-Report.html", "Main Catalog-Report1.html"}) {
        QFile file(documents + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString chosen = out.filePath("chosen.html");
    h.Fakes.Files.SaveAnswers = {chosen};
    w.btnHTMLOutputFileBrowse->click();
    ASSERT_EQ(h.Fakes.Files.Requests.size(), 1);
    EXPECT_EQ(h.Fakes.Files.Requests[0].Folder, documents);
    EXPECT_EQ(h.Fakes.Files.Requests[0].FileName, "Main Catalog-Report2.html");
    EXPECT_EQ(h.Fakes.Files.Requests[0].DefaultSuffix, "html");
    EXPECT_TRUE(h.Fakes.Files.Requests[0].Filter.startsWith("HTML Files (*.html *.htm)"));
    EXPECT_EQ(w.txtHTMLOutputFilename->text(), chosen);

    // The next browse starts from the chosen file; a cancel changes nothing.
    w.btnHTMLOutputFileBrowse->click();
    ASSERT_EQ(h.Fakes.Files.Requests.size(), 2);
    EXPECT_EQ(h.Fakes.Files.Requests[1].Folder, out.path() + "/");
    EXPECT_EQ(h.Fakes.Files.Requests[1].FileName, "chosen.html");
    EXPECT_EQ(w.txtHTMLOutputFilename->text(), chosen);
}

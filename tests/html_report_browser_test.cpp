// The written HTML report in a real browser: headless Chromium opens it from
// disk, renders it, and loads and decodes every chart image it refers to.
#include "CatalogWindowHarness.h"
#include "FixtureCatalog.h"
#include "TSR.App.h"
#include "TSR.Controls.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs before the page's own end: lists every image with its natural size
// once the page and all its images have loaded.
const char *const kProbe = R"(<script>
window.addEventListener('load', function () {
  var lines = Array.from(document.images).map(function (i) {
    return 'image ' + i.getAttribute('src') + ' ' + i.complete + ' ' + i.naturalWidth + 'x' + i.naturalHeight +
           ' ' + i.width + 'x' + i.height;
  });
  lines.push('headings ' + document.querySelectorAll('h1, h2').length);
  lines.push('title ' + document.querySelector('h1').textContent);
  var pre = document.createElement('pre');
  pre.id = 'probe';
  pre.textContent = lines.join('\n');
  document.body.appendChild(pre);
});
</script>
)";

// Outcome of one browser run. When the process never starts, Started stays false, ExitCode stays
// -1 and both texts stay empty. ExitCode is also -1 when the process crashed or had to be killed.
struct TBrowserRun {
    bool Started = false;
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// Starts the browser headless with AProfile as its profile folder and appends the caller's
// arguments after the fixed ones. It gives the browser thirty seconds to start and three minutes
// to finish. A run still going after that is killed, and the further wait lets the kill complete
// before the exit status and both output streams are read.
TBrowserRun RunChromium(const QString &AExecutable, const QString &AProfile, const QStringList &AArguments)
{
    QStringList arguments = {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + AProfile,
                             // Lets the page's load finish before the output is taken.
                             QStringLiteral("--virtual-time-budget=10000")};
    // Chromium's sandbox refuses to run as root; anyone else keeps it.
    if (geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    // The caller's arguments come last, so the page URL given by the caller is the final argument.
    arguments << AArguments;
    QProcess browser;
    browser.start(AExecutable, arguments);
    TBrowserRun run;
    run.Started = browser.waitForStarted(30000);
    if (!run.Started)
        return run;
    if (!browser.waitForFinished(180000))
        browser.kill();
    browser.waitForFinished(10000);
    // A crash or a kill reports -1 here, so a nonzero exit code alone cannot tell a crash from a
    // failing exit.
    run.ExitCode = browser.exitStatus() == QProcess::NormalExit ? browser.exitCode() : -1;
    run.Output = QString::fromUtf8(browser.readAllStandardOutput());
    run.Errors = QString::fromUtf8(browser.readAllStandardError());
    return run;
}

} // namespace

TEST(HtmlReportBrowser, ThePageRendersWithEveryChartImageDecoded)
{
    // The browser is looked up on the PATH; with none found the test is skipped, not failed.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs Debian's chromium)";

    WindowHarness h;
    h.Window().SetCommandLine({QStringLiteral("tessaro")});
    App->Settings()->SetShowAnimations(false);
    // The ampersand and the angle brackets in the catalog name are checked below, where the
    // rendered title must show them as text.
    FixtureCatalog catalog(QStringLiteral("Browser & <Check>.lrcat"));
    const int alpha = catalog.AddCamera(QStringLiteral("Alpha"));
    const int beta = catalog.AddCamera(QStringLiteral("Beta \"B\""));
    const int lens = catalog.AddLens(QStringLiteral("Zoom"));
    // Six photos on two cameras, in two formats and two months, so that each chart section of the
    // report gets an image: seven in all.
    AddPhotos(catalog, PhotoBatch().Count(4).Camera(alpha).Lens(lens).Iso(200).Aperture(4.0).FocalLength(35.0)
                           .Captured(QStringLiteral("2021-06-01T08:00:00")));
    AddPhotos(catalog, PhotoBatch().Count(2).Camera(beta).Lens(lens).Iso(800).Aperture(5.0).FocalLength(85.0)
                           .Format(QStringLiteral("JPG")).Captured(QStringLiteral("2021-08-01T08:00:00")));
    TfrmTSRMain &w = h.Window();
    w.resize(1200, 800);
    w.show();
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());

    QTemporaryDir out;
    const QString page = out.filePath(QStringLiteral("report.html"));
    const QRgb background = 0xFFFFF0C8; // a page colour no default has
    w.ccbHTMLPageColor->SetColor(background);
    // Index 0 selects JPG for the chart images.
    w.cboChartFormat->setCurrentIndex(0);
    w.txtHTMLOutputFilename->setText(page);
    ASSERT_TRUE(w.btnHTMLReportClick());

    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(file.readAll());
    file.close();
    QSet<QString> referenced;
    // Collects the distinct image sources in the written page. Seven are expected: the camera,
    // ISO, lens, aperture, focal length, file format and photo volume charts.
    const QRegularExpression imageTag(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto it = imageTag.globalMatch(html); it.hasNext();)
        referenced.insert(it.next().captured(1));
    ASSERT_EQ(referenced.size(), 7) << html.toStdString();

    // A copy of the page beside it, with the probe, so the images resolve alike.
    const QString probePage = out.filePath(QStringLiteral("probe.html"));
    // The probe goes just before the closing body tag, so its load listener is registered while
    // the page is parsed, before the load event fires.
    html.replace(QStringLiteral("</body>"), QString::fromUtf8(kProbe) + QStringLiteral("</body>"));
    QFile probeFile(probePage);
    ASSERT_TRUE(probeFile.open(QIODevice::WriteOnly));
    probeFile.write(html.toUtf8());
    probeFile.close();

    // --dump-dom prints the DOM once the load has run, so the probe's pre element appears in the
    // output. The page is passed as a file URL.
    const TBrowserRun dom = RunChromium(chromium, out.filePath(QStringLiteral("profile")),
                                        {QStringLiteral("--dump-dom"), QUrl::fromLocalFile(probePage).toString()});
    // A browser that starts but exits nonzero without printing anything cannot render in this
    // environment, so the test is skipped rather than failed.
    if (!dom.Started || (dom.ExitCode != 0 && dom.Output.isEmpty()))
        GTEST_SKIP() << "Chromium cannot start here: " << dom.Errors.right(2000).toStdString();
    // The DOM dump escapes '<' inside text, so the probe's content holds no '<' and the pattern
    // captures all of it.
    const QRegularExpression probe(QStringLiteral("<pre id=\"probe\">([^<]*)</pre>"));
    const QRegularExpressionMatch found = probe.match(dom.Output);
    ASSERT_TRUE(found.hasMatch()) << "the page's load never finished:\n" << dom.Output.right(3000).toStdString();
    const QStringList lines = found.captured(1).split(QLatin1Char('\n'));
    // Ten headings: the h1 plus nine h2 sections, namely Report Details, Catalog Overview, the six
    // lists and Photo Volumes.
    EXPECT_TRUE(lines.contains(QStringLiteral("headings 10"))) << lines.join('\n').toStdString();
    // The catalog's name is text in the page, not markup.
    EXPECT_TRUE(lines.contains(QStringLiteral("title Report for Browser &amp; &lt;Check&gt;.lrcat")))
        << lines.join('\n').toStdString();
    QSet<QString> decoded;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("image ")))
            continue;
        // The five fields are the word image, the src, complete, the natural size and the laid-out
        // size. Chart file names have no spaces, so splitting on spaces keeps each name whole.
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5) << line.toStdString();
        // The src is relative, so it is resolved against the output folder to load the very file
        // the browser decoded.
        const QImage onDisk(out.filePath(parts[1]));
        ASSERT_FALSE(onDisk.isNull()) << parts[1].toStdString();
        EXPECT_EQ(parts[2], QStringLiteral("true")) << line.toStdString();
        EXPECT_EQ(parts[3], QStringLiteral("%1x%2").arg(onDisk.width()).arg(onDisk.height()))
            << "decoded at the size of its file: " << line.toStdString();
        EXPECT_NE(parts[4], QStringLiteral("0x0")) << "laid out on the page: " << line.toStdString();
        decoded.insert(parts[1]);
    }
    // Every image the page refers to reached the probe, and no other image did.
    EXPECT_EQ(decoded, referenced);

    // The page itself, drawn: its background colour comes from its style.
    const QString shot = out.filePath(QStringLiteral("shot.png"));
    // This run loads the unmodified page, reuses the profile folder and takes the screenshot at a
    // fixed window size.
    const TBrowserRun drawn = RunChromium(chromium, out.filePath(QStringLiteral("profile")),
                                          {QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=1000,1400"),
                                           QStringLiteral("--screenshot=") + shot, QUrl::fromLocalFile(page).toString()});
    ASSERT_TRUE(drawn.Started);
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << drawn.Errors.right(2000).toStdString();
    // Masking with 0xFFFFFF compares only the colour channels and ignores alpha. The pixel near
    // the corner lies on the page background.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, background & 0xFFFFFF);
    QSet<QRgb> colours;
    // Sampling every third pixel in both directions keeps the set small. More than 50 distinct
    // colours shows that text and charts were drawn.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << "text and charts drawn, not a blank page";
}

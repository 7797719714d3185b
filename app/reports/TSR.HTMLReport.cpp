/*
 * Builds the HTML report page as one string: a fixed head that takes the option colours, a details
 * table, a catalog overview table, one section per included list and, last, the photo-volume
 * images. TPage collects the lines, and Table turns label and value pairs into its rows. Images
 * decides every chart file name from the options and the catalog's lists before anything is
 * written. Build then only refers to those names and calls the hooks to write each chart and
 * return its paragraph. Build also sorts the catalog's lists in place and reports progress from 1
 * up to HTMLProgressMax through the Progress hook.
 */
#include "TSR.HTMLReport.h"

#include "TSR.LRDatabase.h"
#include "TSR.ReportSections.h"
#include "TSR.StatsFormat.h"
#include "ZEB.ColorUtils.h"
#include "ZEB.Files.h"

#include <QFileInfo>

namespace {

// The page as it grows: every line ends with one line feed, and every table
// row is three lines (start, one cell line, end).
class TPage
{
public:
    // Every piece of the page passes through here, so each ends with exactly one line feed and the
    // finished page ends with "</html>" and a line feed.
    void Line(const QString &AText) { FText += AText + QLatin1Char('\n'); }
    void Comment(const QString &AText) { Line(QStringLiteral("<!-- ") + AText + QStringLiteral(" -->")); }
    void Heading(const QString &AText, int ALevel)
    {
        // Each heading is preceded by an HTML comment that repeats its text, for example "<!--
        // Report Details -->" and then "<h2>Report Details</h2>".
        Comment(AText);
        const QString level = QString::number(ALevel);
        Line(QStringLiteral("<h") + level + QLatin1Char('>') + AText + QStringLiteral("</h") + level +
             QLatin1Char('>'));
    }
    // A table opens with its first row started; its close ends the last row.
    void OpenTable()
    {
        Line(QStringLiteral("<table>"));
        // The first row is started here, so a caller writes cells at once and calls NextRow only
        // between rows; a table opened and closed with no cells still holds one empty row.
        StartRow();
    }
    void CloseTable()
    {
        EndRow();
        Line(QStringLiteral("</table>"));
    }
    void Cell(const QString &ALabel, const QString &AValue, int AWidth = 0)
    {
        // Only a positive width writes the attribute; the default of 0 gives a plain "<td>".
        const QString width = AWidth > 0 ? QStringLiteral(" width=\"%1\"").arg(AWidth) : QString();
        // The label and value cells share one line and are inserted as given, so callers pass
        // literal text or text already passed through Escape.
        Line(QStringLiteral("    <td") + width + QLatin1Char('>') + ALabel + QStringLiteral("</td><td>") + AValue +
             QStringLiteral("</td>"));
    }
    void NextRow()
    {
        EndRow();
        StartRow();
    }
    QString Text() const { return FText; }

private:
    void StartRow() { Line(QStringLiteral("  <tr>")); }
    void EndRow() { Line(QStringLiteral("  </tr>")); }

    QString FText;
};

// One table of label and value rows; only the first row's first cell has a width.
void Table(TPage &APage, const QList<QPair<QString, QString>> &ARows, int AFirstWidth)
{
    APage.OpenTable();
    // NextRow runs only before the second and later rows, so two rows give "<table>", "<tr>",
    // cell, "</tr>", "<tr>", cell, "</tr>", "</table>".
    for (int i = 0; i < ARows.size(); ++i) {
        if (i > 0)
            APage.NextRow();
        APage.Cell(ARows[i].first, ARows[i].second, i == 0 ? AFirstWidth : 0);
    }
    APage.CloseTable();
}

// The widths of the first cells of the six list tables, in report order.
const int kSectionWidths[HTMLSectionCount] = {250, 250, 0, 150, 150, 150};
// Each stem ends with a dot so that Images appends the extension directly: "camera-iso." and "png"
// give "camera-iso.png".
const char *const kImageStems[HTMLSectionCount] = {"camera-details.", "camera-iso.",        "lens-details.",
                                                   "lens-aperture.",  "lens-focallength.", "file-usage."};

} // namespace

QString TTSRHTMLReport::Escape(const QString &AText)
{
    return AText.toHtmlEscaped();
}

QStringList TTSRHTMLReportImages::All() const
{
    QStringList names;
    // Sections without an image hold an empty name and are skipped; the volume names come after
    // all section names, matching their place at the end of the page.
    for (const QString &name : Section)
        if (!name.isEmpty())
            names << name;
    return names + Volumes;
}

TTSRHTMLReportImages TTSRHTMLReport::Images(const TLrDatabase &ADatabase, const TTSRHTMLReportOptions &AOptions,
                                            const QString &AExtension, int AVolumePages)
{
    TTSRHTMLReportImages images;
    // With charts off, every section name stays empty and Volumes stays empty.
    if (!AOptions.ChartInclude)
        return images;
    for (int k = 0; k < HTMLSectionCount; ++k)
        if (AOptions.IncludeSection[k] && !(ADatabase.*ReportListSections[static_cast<size_t>(k)].List).empty())
            images.Section[k] = QString::fromLatin1(kImageStems[k]) + AExtension;
    // The volume names depend only on the file-format section being included, not on its list.
    // AVolumePages 0 runs the loop from 1 to 0 and adds nothing; 3 adds "file-volume-1.",
    // "file-volume-2." and "file-volume-3." with the extension.
    if (AOptions.IncludeSection[static_cast<int>(TTSRHTMLSection::FileFormatList)]) {
        if (AVolumePages == 1)
            images.Volumes << QStringLiteral("file-volume.") + AExtension;
        else
            for (int p = 1; p <= AVolumePages; ++p)
                images.Volumes << QStringLiteral("file-volume-%1.").arg(p) + AExtension;
    }
    return images;
}

QString TTSRHTMLReport::Build(TLrDatabase &ADatabase, const TTSRHTMLReportOptions &AOptions,
                              const TTSRHTMLReportImages &AImages, const QString &ANowText, const QLocale &ALocale,
                              const TTSRHTMLReportHooks &AHooks)
{
    // Every share in the report is taken of this total, so all percentages have the same
    // denominator.
    const qint64 total = ADatabase.FileFormatTotal;
    // Calls the Progress hook only when it is set, so Build runs without any hooks.
    const auto progress = [&](int AValue) {
        if (AHooks.Progress)
            AHooks.Progress(AValue);
    };
    const auto photoCountText = [&](qint64 ACount) { return ReportPhotoCountText(ACount, AOptions.Percent, total); };
    // With numbering on, the third row of a list starts with "3. ".
    const auto listNumber = [&](int AN) {
        return AOptions.ListNumbers ? QString::number(AN) + QStringLiteral(". ") : QString();
    };

    TPage page;
    const QString head[] = {
        QStringLiteral("<!doctype html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("  <meta charset=\"utf-8\">"),
        QStringLiteral("  <meta http-equiv=\"x-ua-compatible\" content=\"ie=edge\">"),
        QStringLiteral("  <title>") + AOptions.AppNameShort + QStringLiteral(" Report</title>"),
        QStringLiteral("  <meta name=\"description\" content=\"\">"),
        QStringLiteral("  <meta name=\"generator\" content=\"") + AOptions.AppNameShort + QStringLiteral(" Version ") +
            AOptions.VersionString + QStringLiteral("\" />"),
        QStringLiteral("  <style>"),
        QStringLiteral("    body {"),
        QStringLiteral("      background-color: ") + AlphaColorToHex(AOptions.PageColor, true) + QLatin1Char(';'),
        QStringLiteral("      color: ") + AlphaColorToHex(AOptions.PageTextColor, true) + QLatin1Char(';'),
        QStringLiteral("      font-family: \"Noto Sans\",\"Helvetica Neue\",Helvetica,Arial,sans-serif;"),
        QStringLiteral("    }"),
        QStringLiteral("    h1, h2 {"),
        QStringLiteral("      color: ") + AlphaColorToHex(AOptions.PageHeaderColor, true) + QLatin1Char(';'),
        QStringLiteral("    }"),
        QStringLiteral("  </style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
    };
    // The head lines are written before any heading; the colours come from the options through
    // AlphaColorToHex.
    for (const QString &line : head)
        page.Line(line);

    // QFileInfo::fileName keeps only the name after the last folder separator; the overview below
    // shows the full path.
    page.Heading(QStringLiteral("Report for ") + Escape(QFileInfo(ADatabase.CatalogFileName()).fileName()), 1);
    page.Heading(QStringLiteral("Report Details"), 2);
    // The details table is built cell by cell rather than through Table because its rows depend on
    // the filtering state and both fixed rows carry the 250 width.
    page.OpenTable();
    page.Cell(QStringLiteral("Report Date:"), ANowText, 250);
    page.NextRow();
    page.Cell(QStringLiteral("Report Scope:"),
              ReportScopeText(ADatabase.QueryParams(), AOptions.SpanCountText, AOptions.SpanUnitText, ALocale), 250);
    page.NextRow();
    // With filtering, one row for cameras and one for lenses, each either "N of M" or "All";
    // without it, a single "Filtering: None" row.
    if (ADatabase.HasAnyFiltering()) {
        page.Cell(QStringLiteral("Camera Filtering:"),
                  ADatabase.HasCameraFiltering()
                      ? QStringLiteral("%1 of %2 Cameras Selected")
                            .arg(ADatabase.CameraFilteringCount())
                            .arg(ADatabase.MasterCameraList.size())
                      : QStringLiteral("All Cameras Selected"));
        page.NextRow();
        page.Cell(QStringLiteral("Lens Filtering:"), ADatabase.HasLensFiltering()
                                                         ? QStringLiteral("%1 of %2 Lenses Selected")
                                                               .arg(ADatabase.LensFilteringCount())
                                                               .arg(ADatabase.MasterLensList.size())
                                                         : QStringLiteral("All Lenses Selected"));
    } else {
        page.Cell(QStringLiteral("Filtering:"), QStringLiteral("None"));
    }
    page.CloseTable();

    page.Heading(QStringLiteral("Catalog Overview"), 2);
    // The catalog size appears twice, as the short display size and as the exact byte count.
    QList<QPair<QString, QString>> overview = {
        {QStringLiteral("Lightroom Catalog File:"), Escape(ADatabase.CatalogFileName())},
        {QStringLiteral("Lightroom Catalog Size:"), TzebFiles::GetFileSizeForDisplay(ADatabase.FileSize()) +
                                                        QStringLiteral(" (") + FormatCount(ADatabase.FileSize()) +
                                                        QStringLiteral(" bytes)")},
        {QStringLiteral("Last Catalog Backup:"), Escape(ADatabase.CatalogLastBackup())},
        {QStringLiteral("Last Catalog Optimization:"), Escape(ADatabase.CatalogLastOptimize())},
        {QStringLiteral("Total Photos:"), FormatCount(total)},
        {QStringLiteral("Total Cameras:"), FormatCount(static_cast<qint64>(ADatabase.CameraList.size()))},
        {QStringLiteral("Total Lenses:"), FormatCount(static_cast<qint64>(ADatabase.LensList.size()))},
    };
    // A most-popular fact is a pointer member; a null item leaves its row out of the overview.
    for (const TTSRReportMostPopular &fact : ReportMostPopularFacts)
        if (const TLrListItem *item = ADatabase.*fact.Item)
            overview.append({QString::fromLatin1(fact.Label),
                             Escape(ReportItemName(*item, fact.ISO)) + photoCountText(item->DBCount())});
    // One row per rating item in the list's own order.
    for (const auto &item : ADatabase.RatingList)
        overview.append({QStringLiteral("Rating ") + Escape(item->DisplayName()) + QStringLiteral(" Star:"),
                         photoCountText(item->DBCount())});
    Table(page, overview, 250);
    // Step 1 follows the details and overview tables.
    progress(1);

    const bool formatIncluded = AOptions.IncludeSection[static_cast<int>(TTSRHTMLSection::FileFormatList)];
    for (int k = 0; k < HTMLSectionCount; ++k) {
        const TTSRReportListSection &section = ReportListSections[static_cast<size_t>(k)];
        // An excluded section writes nothing but still advances the progress below.
        if (AOptions.IncludeSection[k]) {
            page.Heading(QString::fromLatin1(section.Title), 2);
            (ADatabase.*section.Sort)(AOptions.ByName, AOptions.Ascending);
            const TLrListItemList &list = ADatabase.*section.List;
            if (list.empty()) {
                page.Line(QStringLiteral("No Results"));
            } else {
                // A section image is written only when Images named one and the ChartImage hook is
                // set.
                if (!AImages.Section[k].isEmpty() && AHooks.ChartImage)
                    page.Line(AHooks.ChartImage(static_cast<TTSRHTMLSection>(k), AImages.Section[k]));
                QList<QPair<QString, QString>> rows;
                // n starts at 0 and is pre-incremented, so rows are numbered from 1.
                int n = 0;
                for (const auto &item : list)
                    rows.append({listNumber(++n) + Escape(ReportItemName(*item, section.ISO)),
                                 photoCountText(item->DBCount())});
                // Section widths are looked up by index; the lens list's 0 gives its first cell no
                // width.
                Table(page, rows, kSectionWidths[k]);
            }
        }
        // Without the file-format section the bar stays where the focal lengths left it.
        if (k < HTMLSectionCount - 1 || formatIncluded)
            progress(k + 2);
    }

    // The photo volumes belong to the file-format section and exist only as images.
    if (formatIncluded) {
        // With charts off, the volume part writes nothing at all, not even "No Results".
        if (AOptions.ChartInclude) {
            // The hook is not called when there are no volume names or no hook, and both cases
            // count as no images.
            const QStringList images = AImages.Volumes.isEmpty() || !AHooks.VolumeImages
                                           ? QStringList()
                                           : AHooks.VolumeImages(AImages.Volumes);
            // The "Photo Volumes" heading is written only when at least one image paragraph came
            // back.
            if (images.isEmpty()) {
                page.Line(QStringLiteral("No Results"));
            } else {
                page.Heading(QStringLiteral("Photo Volumes"), 2);
                for (const QString &image : images)
                    page.Line(image);
            }
        }
        // HTMLProgressMax is reached only with the file-format section; otherwise the last report
        // was step 6.
        progress(HTMLProgressMax);
    }

    page.Line(QStringLiteral("</body>"));
    page.Line(QStringLiteral("</html>"));
    // The closing tags are the last two lines, so the returned text ends with "</html>" and a line
    // feed.
    return page.Text();
}

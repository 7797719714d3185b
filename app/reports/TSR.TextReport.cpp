/*
 * Builds the plain-text catalog report as a list of lines, one line per entry in the list. Each
 * section opens with a dashed rule, its title and another rule, and each label is padded to one
 * column so the values line up. The first part gives the report details, the catalog overview and
 * the most popular items. After that comes one optional section for each catalog list the options
 * include. Every photo count goes through ReportPhotoCountText, with the catalog's file-format
 * total as the base for percentages.
 */
#include "TSR.TextReport.h"

#include "TSR.LRDatabase.h"
#include "TSR.ReportSections.h"
#include "TSR.StatsFormat.h"
#include "ZEB.Files.h"

namespace {

// The width of the label column, and also the length of the dashed rule.
const int kLabelWidth = 26;

QString Label(const char *AText)
{
    // leftJustified pads but does not cut, so a label longer than 26 characters pushes its value
    // to the right.
    return QString::fromLatin1(AText).leftJustified(kLabelWidth);
}

} // namespace

QStringList TTSRTextReport::Build(TLrDatabase &ADatabase, const TTSRTextReportOptions &AOptions,
                                  const QString &ANowText, const QLocale &ALocale)
{
    QStringList lines;
    const QString rule(kLabelWidth, QLatin1Char('-'));
    const qint64 total = ADatabase.FileFormatTotal;
    auto addSection = [&](const QString &ATitle) {
        // The first section has nothing above it, so no blank line goes before it; every later
        // section is set off from the one before by an empty line.
        if (lines.size() >= 2)
            lines << QString();
        lines << rule << ATitle << rule;
    };
    // The percentage base is FileFormatTotal, the same total that the "Total Photos" line shows.
    auto photoCountText = [&](qint64 ACount) { return ReportPhotoCountText(ACount, AOptions.Percent, total); };
    // Numbering starts again at 1 in each list section, because n is reset for every section.
    auto listNumber = [&](int AN) {
        return AOptions.ListNumbers ? QString::number(AN) + QStringLiteral(". ") : QString();
    };

    addSection(QStringLiteral("Report Details"));
    lines << Label("Report Date:") + ANowText;
    lines << Label("Report Scope:") +
                 ReportScopeText(ADatabase.QueryParams(), AOptions.SpanCountText, AOptions.SpanUnitText, ALocale);

    addSection(QStringLiteral("Catalog Overview"));
    lines << Label("Lightroom Catalog File:") + ADatabase.CatalogFileName();
    lines << Label("Lightroom Catalog Size:") + TzebFiles::GetFileSizeForDisplay(ADatabase.FileSize()) +
                 QStringLiteral(" (") + FormatCount(ADatabase.FileSize()) + QStringLiteral(" bytes)");
    lines << Label("Last Backup:") + ADatabase.CatalogLastBackup();
    lines << Label("Last Optimization:") + ADatabase.CatalogLastOptimize();
    lines << Label("Total Photos:") + FormatCount(total);
    lines << Label("Total Cameras:") + FormatCount(static_cast<qint64>(ADatabase.CameraList.size()));
    lines << Label("Total Lenses:") + FormatCount(static_cast<qint64>(ADatabase.LensList.size()));
    // Each fact reads a TLrListItem pointer through a pointer to a member; when that pointer is
    // null, for example when the catalog has no photos to rank, the fact's line is left out.
    for (const TTSRReportMostPopular &fact : ReportMostPopularFacts)
        if (const TLrListItem *item = ADatabase.*fact.Item)
            lines << Label(fact.Label) + ReportItemName(*item, fact.ISO) + photoCountText(item->DBCount());
    for (const auto &item : ADatabase.RatingList)
        lines << QStringLiteral("Rating ") + item->DisplayName() + QStringLiteral(" Star:           ") +
                     photoCountText(item->DBCount());

    // The flags pair with ReportListSections by index, so their order and their count must match
    // that table.
    const bool include[] = {AOptions.IncludeCameraList,   AOptions.IncludeISOList,
                            AOptions.IncludeLensList,     AOptions.IncludeApertureList,
                            AOptions.IncludeFocalList,    AOptions.IncludeFormatList};
    for (size_t k = 0; k < ReportListSections.size(); ++k) {
        const TTSRReportListSection &s = ReportListSections[k];
        if (!include[k])
            continue;
        addSection(QString::fromLatin1(s.Title));
        (ADatabase.*s.Sort)(AOptions.ByName, AOptions.Ascending);
        const TLrListItemList &list = ADatabase.*s.List;
        int n = 0;
        for (const auto &item : list)
            lines << listNumber(++n) + ReportItemName(*item, s.ISO) + photoCountText(item->DBCount());
        // A section that is included but has no items still shows one line, so its heading never
        // stands alone.
        if (list.empty())
            lines << QStringLiteral("No Results");
    }
    return lines;
}

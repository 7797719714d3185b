#include "TSR.TextReport.h"

#include "TSR.LRDatabase.h"
#include "TSR.StatsFormat.h"
#include "ZEB.Files.h"

namespace {

const int kLabelWidth = 26;

QString Label(const char *AText)
{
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
        if (lines.size() >= 2)
            lines << QString();
        lines << rule << ATitle << rule;
    };
    auto photoCountText = [&](qint64 ACount) {
        if (ACount == 0)
            return QStringLiteral(" (None)");
        const QString percent = AOptions.Percent ? QStringLiteral(", ") + PercentText(ACount, total) : QString();
        if (ACount == 1)
            return QStringLiteral(" (1 photo") + percent + QStringLiteral(")");
        return QStringLiteral(" (") + FormatCount(ACount) + QStringLiteral(" photos") + percent + QStringLiteral(")");
    };
    auto listNumber = [&](int AN) {
        return AOptions.ListNumbers ? QString::number(AN) + QStringLiteral(". ") : QString();
    };

    addSection(QStringLiteral("Report Details"));
    lines << Label("Report Date:") + ANowText;
    const TLrQueryParams &params = ADatabase.QueryParams();
    const QString scope = Label("Report Scope:");
    switch (params.FilterKind()) {
    case TTSRQueryFilterTime::None:
        lines << scope + QStringLiteral("Entire Catalog, All Dates");
        break;
    case TTSRQueryFilterTime::Years:
    case TTSRQueryFilterTime::Months:
    case TTSRQueryFilterTime::Days:
        lines << scope + QStringLiteral("Last ") + AOptions.SpanCountText + QLatin1Char(' ') + AOptions.SpanUnitText;
        break;
    case TTSRQueryFilterTime::BetweenDates:
        lines << scope + QStringLiteral("Between ") + ALocale.toString(params.StartDate().date(), QLocale::ShortFormat) +
                     QStringLiteral(" and ") + ALocale.toString(params.EndDate().date(), QLocale::ShortFormat);
        break;
    case TTSRQueryFilterTime::SpecifiedDate:
        lines << scope + QStringLiteral("Date: ") + ALocale.toString(params.StartDate().date(), QLocale::ShortFormat);
        break;
    }

    addSection(QStringLiteral("Catalog Overview"));
    lines << Label("Lightroom Catalog File:") + ADatabase.CatalogFileName();
    lines << Label("Lightroom Catalog Size:") + TzebFiles::GetFileSizeForDisplay(ADatabase.FileSize()) +
                 QStringLiteral(" (") + FormatCount(ADatabase.FileSize()) + QStringLiteral(" bytes)");
    lines << Label("Last Backup:") + ADatabase.CatalogLastBackup();
    lines << Label("Last Optimization:") + ADatabase.CatalogLastOptimize();
    lines << Label("Total Photos:") + FormatCount(total);
    lines << Label("Total Cameras:") + FormatCount(static_cast<qint64>(ADatabase.CameraList.size()));
    lines << Label("Total Lenses:") + FormatCount(static_cast<qint64>(ADatabase.LensList.size()));
    if (const TLrListItem *item = ADatabase.CameraMostPopular)
        lines << Label("Most Popular Camera:") + item->DisplayName() + photoCountText(item->DBCount());
    if (const TLrListItem *item = ADatabase.ISOMostPopular)
        lines << Label("Most Popular ISO:") + QStringLiteral("ISO ") + QString::number(item->IntValue()) +
                     photoCountText(item->DBCount());
    if (const TLrListItem *item = ADatabase.LensMostPopular)
        lines << Label("Most Popular Lens:") + item->DisplayName() + photoCountText(item->DBCount());
    if (const TLrListItem *item = ADatabase.ApertureMostPopular)
        lines << Label("Most Popular Aperture:") + item->DisplayName() + photoCountText(item->DBCount());
    if (const TLrListItem *item = ADatabase.FocalLengthMostPopular)
        lines << Label("Most Popular FocalLength:") + item->DisplayName() + photoCountText(item->DBCount());
    if (const TLrListItem *item = ADatabase.FileFormatMostPopular)
        lines << Label("Most Popular File Format:") + item->DisplayName() + photoCountText(item->DBCount());
    for (const auto &item : ADatabase.RatingList)
        lines << QStringLiteral("Rating ") + item->DisplayName() + QStringLiteral(" Star:           ") +
                     photoCountText(item->DBCount());

    const struct {
        bool include;
        const char *title;
        void (TLrDatabase::*sort)(bool, bool);
        TLrListItemList *list;
        bool iso;
    } sections[] = {
        {AOptions.IncludeCameraList, "Camera List", &TLrDatabase::SortCameraList, &ADatabase.CameraList, false},
        {AOptions.IncludeISOList, "ISO List", &TLrDatabase::SortISOList, &ADatabase.ISOList, true},
        {AOptions.IncludeLensList, "Lens List", &TLrDatabase::SortLensList, &ADatabase.LensList, false},
        {AOptions.IncludeApertureList, "Aperture List", &TLrDatabase::SortApertureList, &ADatabase.ApertureList,
         false},
        {AOptions.IncludeFocalList, "Focal Length List", &TLrDatabase::SortFocalLengthList,
         &ADatabase.FocalLengthList, false},
        {AOptions.IncludeFormatList, "File Format List", &TLrDatabase::SortFileFormatList, &ADatabase.FileFormatList,
         false},
    };
    for (const auto &s : sections) {
        if (!s.include)
            continue;
        addSection(QString::fromLatin1(s.title));
        (ADatabase.*s.sort)(AOptions.ByName, AOptions.Ascending);
        int n = 0;
        for (const auto &item : *s.list) {
            const QString name = s.iso ? QStringLiteral("ISO ") + QString::number(item->IntValue()) : item->DisplayName();
            lines << listNumber(++n) + name + photoCountText(item->DBCount());
        }
        if (s.list->empty())
            lines << QStringLiteral("No Results");
    }
    return lines;
}

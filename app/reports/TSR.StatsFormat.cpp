/*
 * Holds the window-free text and number rules of the statistics tabs and reports. PercentText and
 * FormatCount feed RatingCountText and ReportPhotoCountText. VolumePageCount, VolumePageRange and
 * VolumePagePoints share VolumePointsPerPage to page the photo-volume chart. PhotoVolumeDayCount
 * decides the daily grouping that picks both volume titles. Separators come from the default
 * QLocale, while dates use the locale passed in.
 */
#include "TSR.StatsFormat.h"

#include <QComboBox>
#include <QLocale>

#include <cstdlib>

namespace {

// |value| with the locale's group separator every three digits.
QString GroupDigits(quint64 value, const QString &separator)
{
    const QString digits = QString::number(value);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    // lead is the count of digits before the first separator. For 1234567 it is 1, so separators
    // go before index 1 and index 4, giving "1,234,567"; for 123456 it is 0, and the i > 0 test
    // leaves a single separator before index 3.
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

quint64 Magnitude(qint64 v)
{
    // The negation is done in unsigned arithmetic, which also gives the magnitude of the smallest
    // qint64, whose signed negation would overflow.
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

} // namespace

QString PercentText(qint64 count, qint64 total)
{
    if (total == 0)
        return QStringLiteral("0%");
    // A count of 0 is never marked negative, whatever the sign of the total.
    const bool negative = (count < 0) != (total < 0) && count != 0;
    // Hundredths of a per cent, rounded half to even on the exact quotient.
    // Split first so that count * 10000 cannot overflow; exact for any total
    // below 1.8e15, far beyond a catalog's photo count.
    const quint64 c = Magnitude(count);
    const quint64 t = Magnitude(total);
    const quint64 whole = c / t;
    const quint64 restScaled = (c % t) * 10000u;
    quint64 q = whole * 10000u + restScaled / t;
    const quint64 r = restScaled % t;
    // Two examples. For 1 of 3, q is 3333 and r is 1, which stays below half, giving "33.33". For
    // 3 of 20000, q is 1 and r is 10000, exactly half with q odd, so q rises to 2 ("0.02"); 1 of
    // 20000 stays at 0.
    if (2 * r > t || (2 * r == t && (q & 1u)))
        ++q;
    const quint64 hundredths = q;
    QString text = QString::number(hundredths / 100);
    const quint64 frac = hundredths % 100;
    // At most two decimals, with a trailing zero dropped: 1250 hundredths give "12.5", and 1200
    // give "12".
    if (frac != 0) {
        text += QLocale().decimalPoint();
        text += QLatin1Char(char('0' + frac / 10));
        if (frac % 10 != 0)
            text += QLatin1Char(char('0' + frac % 10));
    }
    // The minus sign is added only when the rounded value is not zero, so "-0%" never appears.
    if (negative && hundredths != 0)
        text.prepend(QLatin1Char('-'));
    return text + QLatin1Char('%');
}

QString FormatCount(qint64 count)
{
    // Digits are grouped from the magnitude and the sign is added afterwards, so -1234 becomes
    // "-1,234".
    QString text = GroupDigits(Magnitude(count), QLocale().groupSeparator());
    if (count < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString DigitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

int TopCountFromText(const QString &itemText)
{
    bool ok = false;
    // An item text with no digits, such as a "Show All" entry, gives an empty string, and toInt
    // fails there; so does a number beyond int. Both return 0.
    const int n = DigitsOnly(itemText).toInt(&ok);
    return ok ? n : 0;
}

int TopCountFromCombo(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return TopCountFromText(combo->currentText());
}

QString RatingCountText(qint64 count, bool withPercentage, qint64 total)
{
    // A zero count returns before any share is added.
    if (count == 0)
        return QStringLiteral("No Photos");
    const QString suffix = withPercentage ? QStringLiteral(", ") + PercentText(count, total) : QString();
    if (count == 1)
        return QStringLiteral("1 photo") + suffix;
    return FormatCount(count) + QStringLiteral(" photos") + suffix;
}

QString ReportPhotoCountText(qint64 count, bool withPercentage, qint64 total)
{
    // Zero is handled here first, so a report line never shows "No Photos".
    if (count == 0)
        return QStringLiteral(" (None)");
    return QStringLiteral(" (") + RatingCountText(count, withPercentage, total) + QStringLiteral(")");
}

QString ReportScopeText(const TLrQueryParams &params, const QString &spanCountText, const QString &spanUnitText,
                        const QLocale &locale)
{
    switch (params.FilterKind()) {
    case TTSRQueryFilterTime::Years:
    case TTSRQueryFilterTime::Months:
    case TTSRQueryFilterTime::Days:
        // The relative spans use the texts the caller supplies, not the time value in params.
        return QStringLiteral("Last ") + spanCountText + QLatin1Char(' ') + spanUnitText;
    case TTSRQueryFilterTime::BetweenDates:
        return QStringLiteral("Between ") + locale.toString(params.StartDate().date(), QLocale::ShortFormat) +
               QStringLiteral(" and ") + locale.toString(params.EndDate().date(), QLocale::ShortFormat);
    case TTSRQueryFilterTime::SpecifiedDate:
        return QStringLiteral("Date: ") + locale.toString(params.StartDate().date(), QLocale::ShortFormat);
    case TTSRQueryFilterTime::None:
        break;
    }
    return QStringLiteral("Entire Catalog, All Dates");
}

int RecentLayoutHeight(int count)
{
    // Three entries give 25 * 3 + 24 = 99.
    return count == 0 ? 66 : 25 * count + 24;
}

int VolumePageCount(int rowCount)
{
    // 24 rows give 0, meaning no page chooser; 25 rows give 2 pages, and 49 rows give 3.
    if (rowCount <= VolumePointsPerPage)
        return 0;
    return (rowCount + VolumePointsPerPage - 1) / VolumePointsPerPage;
}

TVolumePageRange VolumePageRange(int rowCount, int page)
{
    TVolumePageRange range;
    if (page < 0 || rowCount <= 0)
        return range;
    // The page start is computed in 64 bits so that a large page number cannot overflow; a start
    // at or past the last row gives an empty range.
    const qint64 first = qint64(page) * VolumePointsPerPage;
    if (first >= rowCount)
        return range;
    range.First = int(first);
    // The last page may be partial: 30 rows on page 1 give First 24 and Count 6.
    range.Count = int(qMin<qint64>(VolumePointsPerPage, rowCount - first));
    return range;
}

TDriveSpaceFacts DriveSpaceFacts(qint64 fileSize, qint64 driveSize, qint64 driveFree,
                                 QString (*sizeText)(qint64))
{
    const QString unknown = QStringLiteral("Unknown");
    const bool sizeKnown = driveSize >= 0;
    const bool freeKnown = driveFree >= 0;
    TDriveSpaceFacts f;
    // Only with both figures unknown is the text a single "Unknown"; otherwise each unknown half
    // reads "Unknown", as in "<free> of Unknown".
    if (!sizeKnown && !freeKnown)
        f.FreeSpaceText = unknown;
    else
        f.FreeSpaceText = (freeKnown ? sizeText(driveFree) : unknown) + QStringLiteral(" of ")
                          + (sizeKnown ? sizeText(driveSize) : unknown);

    // The slice is clamped to 0, but the catalog label below still formats fileSize as given.
    f.CatalogValue = qMax<qint64>(0, fileSize);
    f.FreeValue = freeKnown ? driveFree : 0;
    // The rest of the drive is only known when both drive figures are; a file
    // system that reports more free space than its size minus the catalog
    // still gets no negative slice.
    const bool otherKnown = sizeKnown && freeKnown;
    f.OtherValue = otherKnown ? qMax<qint64>(0, driveSize - fileSize - driveFree) : 0;

    f.CatalogLabel = QStringLiteral("Catalog File (") + sizeText(fileSize) + QLatin1Char(')');
    f.FreeLabel = QStringLiteral("Free Space (") + (freeKnown ? sizeText(driveFree) : unknown) + QLatin1Char(')');
    f.OtherLabel = QStringLiteral("Other Files (") + (otherKnown ? sizeText(f.OtherValue) : unknown)
                   + QLatin1Char(')');
    return f;
}

QString TopItemSliceText(const QString &name, qint64 count, qint64 total)
{
    return name + QStringLiteral(" (") + PercentText(count, total) + QLatin1Char(')');
}

QString TopItemLabelText(int rank, bool numbered, const QString &name, qint64 count, int itemCount,
                         qint64 total)
{
    const QString prefix = numbered ? QString::number(rank + 1) + QStringLiteral(". ") : QString();
    // A rank at or past the item count gives "N/A", with the name and count unused.
    if (rank < itemCount)
        return prefix + TopItemSliceText(name, count, total);
    return prefix + QStringLiteral("N/A");
}

int MarkTopItems(TLrListItemList &list, int topCount)
{
    // The Y maximum is read from the front item, so the list must already be sorted largest first.
    const int yMax = list.empty() ? 100 : list.front()->DBCount();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetSelected(topCount == 0 || i < size_t(qMax(0, topCount)));
    return yMax;
}

std::vector<TChartPoint> VolumePagePoints(const TLrListItemList &volumes, int page)
{
    std::vector<TChartPoint> points;
    // With one row the reference point comes first, giving two points on page 0.
    if (volumes.size() == 1)
        points.push_back({0, QStringLiteral("Reference")});
    const TVolumePageRange range = VolumePageRange(int(volumes.size()), page);
    for (int i = range.First; i < range.First + range.Count; ++i)
        points.push_back({double(volumes[size_t(i)]->DBCount()), volumes[size_t(i)]->DisplayName()});
    return points;
}

qint64 PhotoVolumeDayCount(const TLrQueryParams &params)
{
    switch (params.FilterKind()) {
    case TTSRQueryFilterTime::Months:
        // Each month counts as 30 days; a year span is not counted, so it never groups daily.
        return qint64(params.TimeValue()) * 30;
    case TTSRQueryFilterTime::Days:
        return params.TimeValue();
    case TTSRQueryFilterTime::BetweenDates:
    case TTSRQueryFilterTime::SpecifiedDate:
    {
        // Whole days between the two wall-clock moments, as the volume
        // statement counts them, so that the titles name its grouping.
        const QDateTime &a = params.StartDate();
        const QDateTime &b = params.EndDate();
        if (!a.isValid() || !b.isValid())
            return 0;
        constexpr qint64 msPerDay = 86400000;
        const auto wall = [](const QDateTime &d) {
            // Wall time is built from the Julian day and the milliseconds since midnight, so the
            // time zone or UTC offset of each moment is left out.
            return d.date().toJulianDay() * msPerDay + d.time().msecsSinceStartOfDay();
        };
        // The order of the two dates does not matter, and partial days are dropped: from 10:00 on
        // one day to 09:00 two days later is 1 day.
        return qAbs(wall(a) - wall(b)) / msPerDay;
    }
    case TTSRQueryFilterTime::None:
    case TTSRQueryFilterTime::Years:
        break;
    }
    return 0;
}

bool PhotoVolumeIsDaily(const TLrQueryParams &params)
{
    const qint64 days = PhotoVolumeDayCount(params);
    // A day count of 0, from no range or dates less than a day apart, groups by month.
    return days >= 1 && days <= 60;
}

QString PhotoVolumeChartTitle(bool daily)
{
    return daily ? QStringLiteral("Daily Photo Volumes") : QStringLiteral("Monthly Photo Volumes");
}

QString PhotoVolumeAxisTitle(bool daily)
{
    return daily ? QStringLiteral("Month/Day/Year") : QStringLiteral("Month/Year");
}

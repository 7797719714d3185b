#include "TSR.Queries.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kExifJoinFrom = QStringLiteral(
    "FROM AgHarvestedExifMetadata, AgInternedExifCameraModel, AgInternedExifLens ");

// The same without the value indexes of the EXIF table: for a statement that
// groups on such a value over the whole table, walking the index and looking
// each photo up at random is slower than one scan.
const QString kExifScanJoinFrom = QStringLiteral(
    "FROM AgHarvestedExifMetadata NOT INDEXED, AgInternedExifCameraModel, AgInternedExifLens ");

const QString kCameraCondition = QStringLiteral("WHERE (cameraModelRef = AgInternedExifCameraModel.id_local) ");

const QString kCameraAndLensCondition = QStringLiteral(
    "WHERE ((cameraModelRef = AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) ");

const QString kImagesJoin = QStringLiteral(
    "FROM Adobe_images INNER JOIN AgHarvestedExifMetadata ON Adobe_images.id_local = AgHarvestedExifMetadata.image ");

// The camera and lens rows, which only the gear filter reads: a left join on
// their ids takes no row away and adds none, so it is left out without it.
const QString kCameraJoin = QStringLiteral(
    "LEFT JOIN AgInternedExifCameraModel ON AgHarvestedExifMetadata.cameraModelRef = "
    "AgInternedExifCameraModel.id_local ");
const QString kLensJoin = QStringLiteral(
    "LEFT JOIN AgInternedExifLens ON AgHarvestedExifMetadata.lensRef = AgInternedExifLens.id_local ");

// Whether a capture time carries a date a person can read: its first ten
// characters are a real calendar date (date() gives them back; it would move
// 30 February to March). NULL when the capture time is NULL or no date at all,
// which a WHERE or CASE takes as false.
QString ReadableCaptureTime(const QString &ACaptureTime)
{
    const QString head = QStringLiteral("substr(") + ACaptureTime + QStringLiteral(",1,10)");
    return QStringLiteral("(") + head + QStringLiteral(" = date(") + head + QStringLiteral("))");
}

// The EXIF columns as year-month-day text; printf rounds stored fractions and
// writes NULL as 0.
QString ExifDateText()
{
    return QStringLiteral(
        R"SQL(printf("%04.f-%02.f-%02.f", AgHarvestedExifMetadata.dateYear, AgHarvestedExifMetadata.dateMonth, AgHarvestedExifMetadata.dateDay))SQL");
}

// Whether that text is a real date: date() must give it back (it would move 30
// February to March), and the year must be a stored number of 1 or more, so
// that a range on the bare year column finds every such photo.
QString ExifDateIsReal(const QString &AText)
{
    return QStringLiteral("typeof(AgHarvestedExifMetadata.dateYear) IN ('integer','real') AND date(") + AText +
           QStringLiteral(") = ") + AText + QStringLiteral(" AND ") + AText + QStringLiteral(" >= '0001'");
}

// The date of the EXIF columns as year-month-day text, NULL unless they make a real date.
QString ExifDate()
{
    const QString text = ExifDateText();
    return QStringLiteral("(CASE WHEN ") + ExifDateIsReal(text) + QStringLiteral(" THEN ") + text +
           QStringLiteral(" END)");
}

// A date as year-month-day text with a four-digit year, so that texts order
// as the dates do; years outside 1 to 9999 are held at the ends.
QString SpanDateText(QDate ADate)
{
    if (ADate.year() < 1)
        ADate = QDate(1, 1, 1);
    else if (ADate.year() > 9999)
        ADate = QDate(9999, 12, 31);
    return TTSRQuery::DateToSQLDate(ADate).rightJustified(10, QLatin1Char('0'));
}

// The bound below every capture time that begins with ALast or an earlier day,
// as an SQL literal: the day after it; after 9999-12-31 ':', which follows
// every digit a date can begin with.
QString SpanEnd(const QDate &ALast)
{
    return ALast < QDate(9999, 12, 31) ? QLatin1Char('\'') + SpanDateText(ALast.addDays(1)) + QLatin1Char('\'')
                                       : QStringLiteral("':'");
}

// The ids of the photos whose date lies from AFirst to ALast, both included.
// A readable capture time begins with its date, so a range on the text, which
// the capture-time index serves, is exact for it. The photos without one are
// found by the year index of their EXIF columns (printf rounds a stored year,
// hence the half year on each side); a photo already taken by its capture time
// is passed over first, before its EXIF date is written out or its row read.
QString PhotosOfSpan(const QDate &AFirst, const QDate &ALast)
{
    const QString first = QLatin1Char('\'') + SpanDateText(AFirst) + QLatin1Char('\'');
    const QString last = QLatin1Char('\'') + SpanDateText(ALast) + QLatin1Char('\'');
    const QString end = SpanEnd(ALast);
    const QString exifText = ExifDateText();
    return QStringLiteral("(WITH ByCaptureTime AS (SELECT id_local FROM Adobe_images WHERE captureTime >= ") + first +
           QStringLiteral(" AND captureTime < ") + end + QStringLiteral(" AND ") +
           ReadableCaptureTime(QStringLiteral("captureTime")) +
           QStringLiteral(") SELECT id_local FROM ByCaptureTime UNION ALL SELECT Adobe_images.id_local FROM "
                          "AgHarvestedExifMetadata INNER JOIN Adobe_images ON Adobe_images.id_local = "
                          "AgHarvestedExifMetadata.image WHERE AgHarvestedExifMetadata.dateYear BETWEEN ") +
           QString::number(AFirst.year() - 0.5, 'f', 1) + QStringLiteral(" AND ") +
           QString::number(ALast.year() + 0.5, 'f', 1) +
           QStringLiteral(" AND AgHarvestedExifMetadata.image NOT IN (SELECT id_local FROM ByCaptureTime) AND ") +
           exifText + QStringLiteral(" BETWEEN ") + first + QStringLiteral(" AND ") + last + QStringLiteral(" AND ") +
           ExifDateIsReal(exifText) + QStringLiteral(" AND ") +
           ReadableCaptureTime(QStringLiteral("Adobe_images.captureTime")) + QStringLiteral(" IS NOT 1)");
}

// Without a time condition the statements over the EXIF table still take only
// the photos that the statements over the photo table take.
const QString kExifOfAPhoto = QStringLiteral(
    " AND (EXISTS (SELECT 1 FROM Adobe_images WHERE Adobe_images.id_local = AgHarvestedExifMetadata.image)) ");

// The FROM clause of a statement grouped on an EXIF value: a narrow time
// condition can use the date indexes; without one, or with one that takes most
// photos, a scan is fastest.
const QString &ExifValueJoinFrom(const TLrQueryParams &AQueryParams, bool AScan)
{
    return AQueryParams.FilterKind() == TTSRQueryFilterTime::None || AScan ? kExifScanJoinFrom : kExifJoinFrom;
}

bool IsRelativeKind(TTSRQueryFilterTime AKind)
{
    return AKind == TTSRQueryFilterTime::Years || AKind == TTSRQueryFilterTime::Months ||
           AKind == TTSRQueryFilterTime::Days;
}

bool IsDateKind(TTSRQueryFilterTime AKind)
{
    return AKind == TTSRQueryFilterTime::BetweenDates || AKind == TTSRQueryFilterTime::SpecifiedDate;
}

bool ListFilters(const TLrListItemList &AList)
{
    const auto deselected = std::count_if(AList.begin(), AList.end(), [](const auto &item) {
        return !item->Selected();
    });
    return deselected > 0 && deselected < static_cast<std::ptrdiff_t>(AList.size());
}

// True when the name read from the catalog may not be the value stored there:
// a NUL ends the statement text early, and bytes that are not UTF-8 were read
// as U+FFFD, so a literal of either would name a different value.
bool LiteralCannotCarry(const QString &AName)
{
    return AName.contains(QChar(0)) || AName.contains(QChar(QChar::ReplacementCharacter));
}

// The selected names of |AList| as the elements of an IN list. An ordinary name
// is a single-quoted literal; a name that a literal cannot carry is read back
// from |ATable| by the item's ID, so that the stored value takes part byte for byte.
QString SelectedNamesLiterals(const TLrListItemList &AList, const QString &ASeparator, const QString &ATable)
{
    QStringList literals;
    for (const auto &item : AList) {
        if (!item->Selected())
            continue;
        QString name = item->DisplayName();
        if (LiteralCannotCarry(name)) {
            literals << QStringLiteral("(SELECT value FROM ") + ATable + QStringLiteral(" WHERE id_local = ") +
                            QString::number(item->ID()) + QLatin1Char(')');
            continue;
        }
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        literals << QLatin1Char('\'') + name + QLatin1Char('\'');
    }
    return literals.join(ASeparator);
}

// Whole days between two local date-times, counted on the wall clock; a part of a day
// does not count.
qint64 WholeDaysBetween(const QDateTime &AFirst, const QDateTime &ASecond)
{
    if (!AFirst.isValid() || !ASecond.isValid())
        return 0;
    constexpr qint64 msPerDay = 86400000;
    const auto wall = [](const QDateTime &d) {
        return d.date().toJulianDay() * msPerDay + d.time().msecsSinceStartOfDay();
    };
    return std::llabs(wall(AFirst) - wall(ASecond)) / msPerDay;
}

} // namespace

// ---------------------------------------------------------------------------
// Building blocks

void TTSRQuery::PrepareQuery(TLiteConnection &AConnection, TLiteQuery &AQuery)
{
    AQuery.Close();
    AQuery.SetConnection(&AConnection);
}

int TTSRQuery::RunStatement(TLiteQuery &AQuery, const QString &ASQL)
{
    AQuery.SetSQL(ASQL);
    AQuery.Open();
    return AQuery.RecordCount();
}

QString TTSRQuery::GetOrderByClause(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                                    const QString &AItemColumn, const QString &ACountColumn, bool AAscending)
{
    PrepareQuery(AConnection, AQuery);
    const QString &column = ASortType == TTSRQuerySortType::QuerySortCount ? ACountColumn : AItemColumn;
    return QStringLiteral("ORDER BY ") + column + QStringLiteral(" ") +
           (AAscending ? QStringLiteral("ASC") : QStringLiteral("DESC")) + QStringLiteral(";");
}

bool TTSRQuery::HasCameraListFiltering(const TLrListItemList &AMasterCameraList)
{
    return ListFilters(AMasterCameraList);
}

bool TTSRQuery::HasLensListFiltering(const TLrListItemList &AMasterLensList)
{
    return ListFilters(AMasterLensList);
}

bool TTSRQuery::HasGearFiltering(const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    return HasCameraListFiltering(AMasterCameraList) || HasLensListFiltering(AMasterLensList);
}

QString TTSRQuery::GetGearFilterClause(const TLrListItemList &AMasterCameraList,
                                       const TLrListItemList &AMasterLensList)
{
    if (!HasGearFiltering(AMasterCameraList, AMasterLensList))
        return QString();

    QString cameras;
    if (HasCameraListFiltering(AMasterCameraList)) {
        const QString literals = SelectedNamesLiterals(AMasterCameraList, QStringLiteral(", "),
                                                       QStringLiteral("AgInternedExifCameraModel"));
        if (!literals.isEmpty())
            cameras = QStringLiteral(" AND (AgInternedExifCameraModel.value IN (") + literals + QStringLiteral(")) ");
    }
    QString lenses;
    if (HasLensListFiltering(AMasterLensList)) {
        const QString literals = SelectedNamesLiterals(AMasterLensList, QStringLiteral(","), QStringLiteral("AgInternedExifLens"));
        if (!literals.isEmpty())
            lenses = QStringLiteral(" AND (AgInternedExifLens.value IN (") + literals + QStringLiteral(")) ");
    }
    return cameras + lenses;
}

QString TTSRQuery::DateToSQLDate(const QDate &ADate)
{
    const auto twoDigits = [](int AValue) {
        return AValue < 10 ? QStringLiteral("0") + QString::number(AValue) : QString::number(AValue);
    };
    return QString::number(ADate.year()) + QStringLiteral("-") + twoDigits(ADate.month()) + QStringLiteral("-") +
           twoDigits(ADate.day());
}

QString TTSRQuery::PhotoDate(int ALength)
{
    const QString length = QString::number(ALength);
    const QString exif = ALength == 10 ? ExifDate() : QStringLiteral("substr(") + ExifDate() + QLatin1Char(',') +
                                                          QStringLiteral("1,") + length + QLatin1Char(')');
    return QStringLiteral("(CASE WHEN ") + ReadableCaptureTime(QStringLiteral("Adobe_images.captureTime")) +
           QStringLiteral(" THEN substr(Adobe_images.captureTime,1,") + length + QStringLiteral(") ELSE ") + exif +
           QStringLiteral(" END)");
}

bool TTSRQuery::DateSpan(const TLrQueryParams &AQueryParams, QDate &AFirst, QDate &ALast)
{
    const TTSRQueryFilterTime kind = AQueryParams.FilterKind();
    if (IsRelativeKind(kind)) {
        // From the same day N units back through today, on the person's own calendar.
        ALast = QDate::currentDate();
        const int n = AQueryParams.TimeValue();
        AFirst = kind == TTSRQueryFilterTime::Years    ? ALast.addYears(-n)
                 : kind == TTSRQueryFilterTime::Months ? ALast.addMonths(-n)
                                                       : ALast.addDays(-n);
        return true;
    }
    if (IsDateKind(kind)) {
        AFirst = AQueryParams.StartDate().date();
        ALast = AQueryParams.EndDate().date();
        return true;
    }
    return false;
}

bool TTSRQuery::ScanSpan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams)
{
    QDate first, last;
    if (!DateSpan(AQueryParams, first, last) || first > last)
        return false;
    // Counted on the capture-time index alone, which is quick even for a wide span.
    TLiteQuery count;
    count.SetConnection(&AConnection);
    count.SetSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM Adobe_images WHERE captureTime >= '") +
                 SpanDateText(first) + QStringLiteral("' AND captureTime < ") + SpanEnd(last) +
                 QStringLiteral(") * 4 > (SELECT COUNT(*) FROM Adobe_images)"));
    count.Open();
    const bool wide = count.Fields(0).AsInteger() != 0;
    count.Close();
    return wide;
}

QString TTSRQuery::GetQueryDateParts(const TLrQueryParams &AQueryParams, bool AIncludeAND, bool AIncludeWhere,
                                     bool AScan)
{
    QString result;
    QDate first, last;
    if (DateSpan(AQueryParams, first, last)) {
        // Over a quarter of the photos, reading each photo's date in a scan is
        // quicker than gathering their ids through the indexes.
        result = AScan ? QStringLiteral("((SELECT ") + PhotoDate() +
                             QStringLiteral(" FROM Adobe_images WHERE Adobe_images.id_local = "
                                            "AgHarvestedExifMetadata.image) BETWEEN '") +
                             SpanDateText(first) + QStringLiteral("' AND '") + SpanDateText(last) +
                             QStringLiteral("') ")
                       : QStringLiteral("(AgHarvestedExifMetadata.image IN ") + PhotosOfSpan(first, last) +
                             QStringLiteral(") ");
        if (AIncludeAND)
            result = QStringLiteral(" AND ") + result;
    }
    if (AIncludeWhere)
        result = QStringLiteral("WHERE ") + result;
    return result;
}

QString TTSRQuery::ExifWhereClause(const QString &AFixedCondition, const TLrQueryParams &AQueryParams,
                                   const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                                   bool AScan)
{
    const QString time = GetQueryDateParts(AQueryParams, true, false, AScan);
    return AFixedCondition + (time.isEmpty() ? kExifOfAPhoto : time) +
           GetGearFilterClause(AMasterCameraList, AMasterLensList);
}

QString TTSRQuery::ImagesJoin(const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    return HasGearFiltering(AMasterCameraList, AMasterLensList) ? kImagesJoin + kCameraJoin + kLensJoin : kImagesJoin;
}

QString TTSRQuery::CaptureTimeWhereClause(const TLrQueryParams &AQueryParams,
                                          const TLrListItemList &AMasterCameraList,
                                          const TLrListItemList &AMasterLensList, bool AScan)
{
    const QString time = GetQueryDateParts(AQueryParams, false, false, AScan);
    QString gear = GetGearFilterClause(AMasterCameraList, AMasterLensList);
    if (time.isEmpty())
        gear = gear.mid(5); // its leading " AND "
    const QString clause = time + gear;
    return clause.isEmpty() ? clause : QStringLiteral("WHERE ") + clause;
}

bool TTSRQuery::VolumeByDay(const TLrQueryParams &AQueryParams)
{
    qint64 days = 0;
    switch (AQueryParams.FilterKind()) {
    case TTSRQueryFilterTime::Months:
        days = 30 * static_cast<qint64>(AQueryParams.TimeValue());
        break;
    case TTSRQueryFilterTime::Days:
        days = AQueryParams.TimeValue();
        break;
    case TTSRQueryFilterTime::BetweenDates:
    case TTSRQueryFilterTime::SpecifiedDate:
        days = WholeDaysBetween(AQueryParams.StartDate(), AQueryParams.EndDate());
        break;
    default:
        break;
    }
    return days >= 1 && days <= 60;
}

// ---------------------------------------------------------------------------
// Statements

bool TTSRQuery::GetCatalogInfo(TLiteConnection &AConnection, TLiteQuery &AQuery)
{
    PrepareQuery(AConnection, AQuery);
    // The values count seconds from 2001-01-01 00:00:00 UTC; the fixed offset to the Unix
    // epoch keeps leap days where they fall, which a modifier in calendar years does not.
    const QString sql = QStringLiteral(
        R"SQL(SELECT name, datetime(value, 'unixepoch', '+978307200 seconds') AS value FROM Adobe_variablesTable WHERE name="Adobe_lastBackup" or name="Adobe_lastOptimization";)SQL");
    return RunStatement(AQuery, sql) > 0;
}

int TTSRQuery::GetCameraSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                                bool AAscending, const TLrQueryParams &AQueryParams,
                                const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    const QString orderBy = GetOrderByClause(AConnection, AQuery, ASortType,
                                             QStringLiteral("AgInternedExifCameraModel.value"),
                                             QStringLiteral("COUNT(AgInternedExifCameraModel.value)"), AAscending);
    const QString sql =
        QStringLiteral(
            R"SQL(SELECT COALESCE(AgInternedExifCameraModel.value,"Unknown camera") AS Camera, COUNT(AgInternedExifCameraModel.value), AgInternedExifCameraModel.id_local FROM AgHarvestedExifMetadata LEFT JOIN AgInternedExifCameraModel ON AgInternedExifCameraModel.id_local = AgHarvestedExifMetadata.cameraModelRef )SQL") +
        (HasLensListFiltering(AMasterLensList) ? kLensJoin : QString()) +
        ExifWhereClause(kCameraCondition, AQueryParams, AMasterCameraList, AMasterLensList, ScanSpan(AConnection, AQueryParams)) +
        QStringLiteral("GROUP BY Camera ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetCameraSummaryForISO(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                      const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                      const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    const bool scan = ScanSpan(AConnection, AQueryParams);
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.isoSpeedRating, "
                       "COUNT(AgHarvestedExifMetadata.isoSpeedRating) ") +
        ExifValueJoinFrom(AQueryParams, scan) +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.isoSpeedRating ") +
        QStringLiteral("ORDER BY AgHarvestedExifMetadata.isoSpeedRating ASC;");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                              bool AAscending, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    const QString orderBy = GetOrderByClause(AConnection, AQuery, ASortType, QStringLiteral("AgInternedExifLens.value"),
                                             QStringLiteral("COUNT(AgInternedExifLens.value)"), AAscending);
    const QString sql =
        QStringLiteral("SELECT AgInternedExifLens.value, COUNT(AgInternedExifLens.value), "
                       "AgInternedExiflens.id_local ") +
        kExifJoinFrom +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList,
                        ScanSpan(AConnection, AQueryParams)) +
        QStringLiteral("GROUP BY AgInternedExifLens.value ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummaryForAperture(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                         const TLrQueryParams &AQueryParams,
                                         const TLrListItemList &AMasterCameraList,
                                         const TLrListItemList &AMasterLensList)
{
    const QString orderBy = GetOrderByClause(
        AConnection, AQuery, AByUsage ? TTSRQuerySortType::QuerySortCount : TTSRQuerySortType::QuerySortItem,
        QStringLiteral("AgHarvestedExifMetadata.aperture"), QStringLiteral("COUNT(AgHarvestedExifMetadata.aperture)"),
        !AByUsage);
    const bool scan = ScanSpan(AConnection, AQueryParams);
    const QString sql =
        QStringLiteral("SELECT ROUND(AgHarvestedExifMetadata.aperture,6) AS Aperture, "
                       "COUNT(AgHarvestedExifMetadata.aperture) ") +
        ExifValueJoinFrom(AQueryParams, scan) +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.aperture ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummaryForFocalLength(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                            const TLrQueryParams &AQueryParams,
                                            const TLrListItemList &AMasterCameraList,
                                            const TLrListItemList &AMasterLensList)
{
    const QString orderBy = GetOrderByClause(
        AConnection, AQuery, AByUsage ? TTSRQuerySortType::QuerySortCount : TTSRQuerySortType::QuerySortItem,
        QStringLiteral("AgHarvestedExifMetadata.focalLength"),
        QStringLiteral("COUNT(AgHarvestedExifMetadata.focalLength)"), !AByUsage);
    const bool scan = ScanSpan(AConnection, AQueryParams);
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.focalLength, COUNT(AgHarvestedExifMetadata.focalLength) ") +
        ExifValueJoinFrom(AQueryParams, scan) +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.focalLength ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetFileFormatSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    const QString sql = QStringLiteral("SELECT Adobe_images.fileFormat, COUNT(fileFormat) ") +
                        ImagesJoin(AMasterCameraList, AMasterLensList) +
                        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, ScanSpan(AConnection, AQueryParams)) +
                        QStringLiteral("GROUP BY Adobe_images.fileFormat ") + QStringLiteral("ORDER BY ") +
                        (AByUsage ? QStringLiteral("COUNT(Adobe_images.fileFormat)")
                                  : QStringLiteral("Adobe_images.fileFormat")) +
                        QStringLiteral(" ") + (AByUsage ? QStringLiteral("DESC") : QStringLiteral("ASC")) +
                        QStringLiteral(";");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetFileVolumeSummary(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    // A period is a month or a day of the photo's date: grouped and ordered by
    // its year-month(-day) text, shown month first; photos without a date make
    // one period with no text, first.
    const bool byDay = VolumeByDay(AQueryParams);
    const QString label = byDay ? QStringLiteral("substr(Period,6,2) || '-' || substr(Period,9,2) || '-' || "
                                                 "substr(Period,1,4)")
                                : QStringLiteral("substr(Period,6,2) || '-' || substr(Period,1,4)");
    const QString sql =
        QStringLiteral("SELECT fileFormat, COUNT(fileFormat), MIN(captureTime), ") + label +
        QStringLiteral(" AS valMonthYear FROM (SELECT Adobe_images.fileFormat AS fileFormat, "
                       "Adobe_images.captureTime AS captureTime, ") +
        PhotoDate(byDay ? 10 : 7) + QStringLiteral(" AS Period ") + ImagesJoin(AMasterCameraList, AMasterLensList) +
        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, ScanSpan(AConnection, AQueryParams)) +
        QStringLiteral(") GROUP BY Period ORDER BY Period ASC;");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetRatingsInfo(TLiteConnection &AConnection, TLiteQuery &AQuery, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    // Grouped by the shown rating, so unrated photos and photos rated 0 are one row.
    const QString sql = QStringLiteral("SELECT COALESCE(Adobe_images.rating,0) AS Rating, "
                                       "COUNT(COALESCE(Adobe_images.rating,0)) ") +
                        ImagesJoin(AMasterCameraList, AMasterLensList) +
                        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, ScanSpan(AConnection, AQueryParams)) +
                        QStringLiteral("GROUP BY COALESCE(Adobe_images.rating,0) ") +
                        QStringLiteral("ORDER BY Rating ASC;");
    return RunStatement(AQuery, sql);
}

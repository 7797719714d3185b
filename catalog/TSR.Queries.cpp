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
    "FROM Adobe_images INNER JOIN AgHarvestedExifMetadata ON Adobe_images.id_local = AgHarvestedExifMetadata.image "
    "LEFT JOIN AgInternedExifCameraModel ON AgHarvestedExifMetadata.cameraModelRef = "
    "AgInternedExifCameraModel.id_local LEFT JOIN AgInternedExifLens ON AgHarvestedExifMetadata.lensRef = "
    "AgInternedExifLens.id_local ");

// The EXIF capture date rebuilt from its three numeric columns, read by date().
const QString kExifDate = QStringLiteral(
    R"SQL((date(printf("%04.f", AgHarvestedExifMetadata.dateYear) || '-' || printf("%02.f", AgHarvestedExifMetadata.dateMonth) || '-' || printf("%02.f", AgHarvestedExifMetadata.dateDay)) )SQL");

// The FROM clause of a statement grouped on an EXIF value: a time condition
// can use the date index, without one a scan is fastest.
const QString &ExifValueJoinFrom(const TLrQueryParams &AQueryParams)
{
    return AQueryParams.FilterKind() == TTSRQueryFilterTime::None ? kExifScanJoinFrom : kExifJoinFrom;
}

QString UnitWord(TTSRQueryFilterTime AKind)
{
    switch (AKind) {
    case TTSRQueryFilterTime::Years:
        return QStringLiteral("years");
    case TTSRQueryFilterTime::Months:
        return QStringLiteral("months");
    default:
        return QStringLiteral("days");
    }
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

QString TTSRQuery::GetQueryDateParts(const TLrQueryParams &AQueryParams, bool AIncludeAND, bool AIncludeWhere)
{
    const QString start = DateToSQLDate(AQueryParams.StartDate().date());
    const QString end = DateToSQLDate(AQueryParams.EndDate().date());
    const TTSRQueryFilterTime kind = AQueryParams.FilterKind();

    QString result;
    if (IsRelativeKind(kind)) {
        result = kExifDate + QStringLiteral(">= Date('now', '-") + QString::number(AQueryParams.TimeValue()) +
                 QStringLiteral(" ") + UnitWord(kind) + QStringLiteral("')) ");
    } else if (IsDateKind(kind)) {
        // The upper bound is the last second of the end day, so the span ends with it.
        result = kExifDate + QStringLiteral("BETWEEN ") + QStringLiteral("date(\"") + start +
                 QStringLiteral(" 00:00:00\") AND date(\"") + end + QStringLiteral(" 23:59:59\")) ");
    }
    // Beside it a wider condition on the bare year column, which the date
    // index can serve: printf rounds a stored year, so one more year on each
    // side keeps every photo that the exact condition takes.
    if (IsRelativeKind(kind)) {
        result += QStringLiteral("AND AgHarvestedExifMetadata.dateYear >= CAST(strftime('%Y', 'now', '-") +
                  QString::number(AQueryParams.TimeValue()) + QStringLiteral(" ") + UnitWord(kind) +
                  QStringLiteral("') AS INTEGER) - 1 ");
    } else if (IsDateKind(kind)) {
        result += QStringLiteral("AND AgHarvestedExifMetadata.dateYear BETWEEN ") +
                  QString::number(AQueryParams.StartDate().date().year() - 1) + QStringLiteral(" AND ") +
                  QString::number(AQueryParams.EndDate().date().year() + 1) + QStringLiteral(" ");
    }
    if (kind != TTSRQueryFilterTime::None && AIncludeAND)
        result = QStringLiteral(" AND ") + result;
    if (AIncludeWhere)
        result = QStringLiteral("WHERE ") + result;
    return result;
}

QString TTSRQuery::GetCaptureTimeFilterClause(const TLrQueryParams &AQueryParams)
{
    const TTSRQueryFilterTime kind = AQueryParams.FilterKind();
    if (IsRelativeKind(kind)) {
        return QStringLiteral("(date(Adobe_images.captureTime) > date('now','-") +
               QString::number(AQueryParams.TimeValue()) + QStringLiteral(" ") + UnitWord(kind) +
               QStringLiteral("')) ");
    }
    if (IsDateKind(kind)) {
        return QStringLiteral("(date(Adobe_images.captureTime) BETWEEN date(\"") +
               DateToSQLDate(AQueryParams.StartDate().date()) + QStringLiteral(" 00:00:00.000\") AND date(\"") +
               DateToSQLDate(AQueryParams.EndDate().date()) + QStringLiteral(" 23:59:59\")) ");
    }
    return QString();
}

QString TTSRQuery::CaptureTimeIndexRange(const TLrQueryParams &AQueryParams)
{
    // A wider condition on the bare text, which the capture-time index can
    // serve. date() moves a time with a UTC offset to its UTC day, at most one
    // day either way of the day its text starts with; so the text's day lies
    // from one day before the first day to one day after the last.
    const TTSRQueryFilterTime kind = AQueryParams.FilterKind();
    if (IsRelativeKind(kind)) {
        return QStringLiteral("AND Adobe_images.captureTime >= date('now','-") +
               QString::number(AQueryParams.TimeValue()) + QStringLiteral(" ") + UnitWord(kind) +
               QStringLiteral("', '-1 day') ");
    }
    if (IsDateKind(kind)) {
        return QStringLiteral("AND Adobe_images.captureTime >= date(\"") +
               DateToSQLDate(AQueryParams.StartDate().date()) +
               QStringLiteral("\", '-1 day') AND Adobe_images.captureTime < date(\"") +
               DateToSQLDate(AQueryParams.EndDate().date()) + QStringLiteral("\", '+2 days') ");
    }
    return QString();
}

QString TTSRQuery::ExifWhereClause(const QString &AFixedCondition, const TLrQueryParams &AQueryParams,
                                   const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    return AFixedCondition + GetQueryDateParts(AQueryParams, true, false) +
           GetGearFilterClause(AMasterCameraList, AMasterLensList);
}

QString TTSRQuery::CaptureTimeWhereClause(const TLrQueryParams &AQueryParams,
                                          const TLrListItemList &AMasterCameraList,
                                          const TLrListItemList &AMasterLensList, bool AIndexRange)
{
    QString time = GetCaptureTimeFilterClause(AQueryParams);
    if (AIndexRange && !time.isEmpty())
        time += CaptureTimeIndexRange(AQueryParams);
    QString gear = GetGearFilterClause(AMasterCameraList, AMasterLensList);
    if (time.isEmpty())
        gear = gear.mid(5); // its leading " AND "
    const QString clause = time + gear;
    return clause.isEmpty() ? clause : QStringLiteral("WHERE ") + clause;
}

QString TTSRQuery::VolumePeriodFormat(const TLrQueryParams &AQueryParams)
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
    return days >= 1 && days <= 60 ? QStringLiteral("%m-%d-%Y") : QStringLiteral("%m-%Y");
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
            R"SQL(SELECT COALESCE(AgInternedExifCameraModel.value,"Unknown camera") AS Camera, COUNT(AgInternedExifCameraModel.value), AgInternedExifCameraModel.id_local FROM AgHarvestedExifMetadata LEFT JOIN AgInternedExifCameraModel ON AgInternedExifCameraModel.id_local = AgHarvestedExifMetadata.cameraModelRef LEFT JOIN AgInternedExifLens ON AgHarvestedExifMetadata.lensRef = AgInternedExifLens.id_local )SQL") +
        ExifWhereClause(kCameraCondition, AQueryParams, AMasterCameraList, AMasterLensList) +
        QStringLiteral("GROUP BY Camera ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetCameraSummaryForISO(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                      const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                      const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.isoSpeedRating, "
                       "COUNT(AgHarvestedExifMetadata.isoSpeedRating) ") +
        ExifValueJoinFrom(AQueryParams) + ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList) +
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
        kExifJoinFrom + ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList) +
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
    const QString sql =
        QStringLiteral("SELECT ROUND(AgHarvestedExifMetadata.aperture,6) AS Aperture, "
                       "COUNT(AgHarvestedExifMetadata.aperture) ") +
        ExifValueJoinFrom(AQueryParams) + ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList) +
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
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.focalLength, COUNT(AgHarvestedExifMetadata.focalLength) ") +
        ExifValueJoinFrom(AQueryParams) + ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.focalLength ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetFileFormatSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    const QString sql = QStringLiteral("SELECT Adobe_images.fileFormat, COUNT(fileFormat) ") + kImagesJoin +
                        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, true) +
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
    const QString period = VolumePeriodFormat(AQueryParams);
    const QString sql =
        QStringLiteral(R"SQL(SELECT Adobe_images.fileFormat, COUNT(fileFormat), captureTime, strftime(")SQL") +
        period + QStringLiteral(R"SQL(", captureTime) as valMonthYear )SQL") + QStringLiteral("FROM Adobe_images ") +
        QStringLiteral("INNER JOIN AgHarvestedExifMetadata ON Adobe_images.id_local = AgHarvestedExifMetadata.image ") +
        QStringLiteral("LEFT JOIN AgInternedExifCameraModel ON AgHarvestedExifMetadata.cameraModelRef = "
                       "AgInternedExifCameraModel.id_local ") +
        QStringLiteral("LEFT JOIN AgInternedExifLens ON AgHarvestedExifMetadata.lensRef = AgInternedExifLens.id_local ") +
        // Without the index range: the statement shows the capture time of
        // any one photo of a period and orders the periods by it, and the
        // photo SQLite picks follows the order in which it reads the rows.
        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, false) +
        QStringLiteral(R"SQL(GROUP BY strftime(")SQL") +
        period + QStringLiteral(R"SQL(", captureTime) )SQL") + QStringLiteral("ORDER BY captureTime ASC;");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetRatingsInfo(TLiteConnection &AConnection, TLiteQuery &AQuery, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList)
{
    PrepareQuery(AConnection, AQuery);
    // Grouped by the shown rating, so unrated photos and photos rated 0 are one row.
    const QString sql = QStringLiteral("SELECT COALESCE(Adobe_images.rating,0) AS Rating, "
                                       "COUNT(COALESCE(Adobe_images.rating,0)) ") +
                        kImagesJoin + CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, true) +
                        QStringLiteral("GROUP BY COALESCE(Adobe_images.rating,0) ") +
                        QStringLiteral("ORDER BY Rating ASC;");
    return RunStatement(AQuery, sql);
}

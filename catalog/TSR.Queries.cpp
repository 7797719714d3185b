#include "TSR.Queries.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kCameraAndLensTables = QStringLiteral(", AgInternedExifCameraModel, AgInternedExifLens ");

// The photo row of an EXIF row. The statements over the EXIF table join it
// wherever they read it: without a time condition, so that they take only the
// EXIF rows of a photo, as the statements over the photo table do; in the scan
// form, for its capture time. The index form gathers photo ids, which is enough.
const QString kPhotoJoin = QStringLiteral(
    "INNER JOIN Adobe_images ON Adobe_images.id_local = AgHarvestedExifMetadata.image ");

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

// The SQL functions of the date rule, ours because the engine's date() gives
// 30 February back unchanged and its test costs more than a whole row's other
// work. Both give a year-month-day text or NULL:
// - the date a capture time carries: its first ten characters when they name
//   a real calendar day (years 0001 to 9999, 29 February only in a leap
//   year); NULL also for NULL, numbers and blobs;
// - the date of the EXIF columns, from their text as printf writes it: that
//   text when it is exactly such a day.
const char kCaptureDateFunction[] = "tsr_capture_date";
const char kExifDateFunction[] = "tsr_exif_date";

bool IsCalendarDay(const unsigned char *AText, int ALength)
{
    if (ALength < 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? AText[i] != '-' : (AText[i] < '0' || AText[i] > '9'))
            return false;
    }
    const auto number = [AText](int AFrom, int ACount) {
        int value = 0;
        for (int i = AFrom; i < AFrom + ACount; ++i)
            value = value * 10 + (AText[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

// AExact: the text must be the day and nothing more.
template <bool AExact>
void CalendarDay(sqlite3_context *AContext, int, sqlite3_value **AValues)
{
    if (sqlite3_value_type(AValues[0]) != SQLITE_TEXT)
        return; // NULL
    const unsigned char *text = sqlite3_value_text(AValues[0]);
    const int length = sqlite3_value_bytes(AValues[0]);
    if (text != nullptr && (!AExact || length == 10) && IsCalendarDay(text, length))
        sqlite3_result_text(AContext, reinterpret_cast<const char *>(text), 10, SQLITE_TRANSIENT);
}

// The date a capture time carries, as text, or NULL.
QString CaptureTimeDate(const QString &ACaptureTime)
{
    return QString::fromLatin1(kCaptureDateFunction) + QLatin1Char('(') + ACaptureTime + QLatin1Char(')');
}

// The date of the EXIF columns of ATable as year-month-day text, NULL unless
// they name a real day. printf rounds stored fractions and writes NULL as 0,
// once per photo. The year must be a stored number, so that a range on the
// bare year column finds every such photo.
QString ExifDateOf(const QString &ATable)
{
    const QString year = ATable + QStringLiteral(".dateYear");
    return QStringLiteral("(CASE WHEN typeof(") + year + QStringLiteral(") IN ('integer','real') THEN ") +
           QString::fromLatin1(kExifDateFunction) + QStringLiteral("(printf(\"%04.f-%02.f-%02.f\", ") + year +
           QStringLiteral(", ") + ATable + QStringLiteral(".dateMonth, ") + ATable +
           QStringLiteral(".dateDay)) END)");
}

// The same of a photo's EXIF row, read by its id, and only for a photo whose
// capture time carries no date: naming the date columns in the statement itself
// makes the engine walk the EXIF date index and visit the photo rows in date
// order, which on a catalog imported out of order reads them at random.
QString ExifDate()
{
    return QStringLiteral("(SELECT ") + ExifDateOf(QStringLiteral("PhotoExif")) +
           QStringLiteral(" FROM AgHarvestedExifMetadata AS PhotoExif WHERE PhotoExif.id_local = "
                          "AgHarvestedExifMetadata.id_local)");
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
    return QStringLiteral("(WITH ByCaptureTime AS (SELECT id_local FROM Adobe_images WHERE captureTime >= ") + first +
           QStringLiteral(" AND captureTime < ") + end + QStringLiteral(" AND ") +
           CaptureTimeDate(QStringLiteral("captureTime")) +
           QStringLiteral(" IS NOT NULL) SELECT id_local FROM ByCaptureTime UNION ALL SELECT Adobe_images.id_local FROM "
                          "AgHarvestedExifMetadata INNER JOIN Adobe_images ON Adobe_images.id_local = "
                          "AgHarvestedExifMetadata.image WHERE AgHarvestedExifMetadata.dateYear BETWEEN ") +
           QString::number(AFirst.year() - 0.5, 'f', 1) + QStringLiteral(" AND ") +
           QString::number(ALast.year() + 0.5, 'f', 1) +
           QStringLiteral(" AND AgHarvestedExifMetadata.image NOT IN (SELECT id_local FROM ByCaptureTime) AND ") +
           ExifDateOf(QStringLiteral("AgHarvestedExifMetadata")) + QStringLiteral(" BETWEEN ") + first +
           QStringLiteral(" AND ") + last + QStringLiteral(" AND ") +
           CaptureTimeDate(QStringLiteral("Adobe_images.captureTime")) + QStringLiteral(" IS NULL)");
}

// True when the statements read the photos of a narrow span through the date
// indexes: there is a span, and it is not read in a scan.
bool IndexForm(const TLrQueryParams &AQueryParams, bool AScan)
{
    QDate first, last;
    return !AScan && TTSRQuery::DateSpan(AQueryParams, first, last);
}

// The EXIF table with the photo row where the statement reads it. ANoValueIndex:
// for a statement grouped on an EXIF value, which reads the table in id order
// rather than walk a value index and look each photo up at random.
QString ExifFrom(const TLrQueryParams &AQueryParams, bool AScan, bool ANoValueIndex)
{
    if (IndexForm(AQueryParams, AScan))
        return QStringLiteral("FROM AgHarvestedExifMetadata");
    return QStringLiteral("FROM AgHarvestedExifMetadata ") +
           (ANoValueIndex ? QStringLiteral("NOT INDEXED ") : QString()) + kPhotoJoin.trimmed();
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
    // Every connection that runs a statement knows its functions; registering
    // again is cheap, and no statement of the connection is open meanwhile.
    RegisterFunctions(AConnection.Handle());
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
    // coalesce() reads its second argument only where the first is NULL.
    const QString date = QStringLiteral("coalesce(") + CaptureTimeDate(QStringLiteral("Adobe_images.captureTime")) +
                         QStringLiteral(", ") + ExifDate() + QLatin1Char(')');
    return ALength == 10 ? date
                         : QStringLiteral("substr(") + date + QStringLiteral(",1,") + QString::number(ALength) +
                               QLatin1Char(')');
}

void TTSRQuery::RegisterFunctions(sqlite3 *AHandle)
{
    if (AHandle == nullptr)
        return;
    const struct {
        const char *name;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {{kCaptureDateFunction, CalendarDay<false>}, {kExifDateFunction, CalendarDay<true>}};
    for (const auto &f : functions) {
        const int rc = sqlite3_create_function_v2(AHandle, f.name, 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                  f.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw ELiteError(QString::fromUtf8(sqlite3_errmsg(AHandle)), rc);
    }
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
    // Counted on the capture-time index alone, and no further than a quarter
    // of the photos, so that even the widest span is decided quickly.
    TLiteQuery count;
    count.SetConnection(&AConnection);
    count.SetSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM Adobe_images WHERE captureTime >= '") +
                 SpanDateText(first) + QStringLiteral("' AND captureTime < ") + SpanEnd(last) +
                 QStringLiteral(" LIMIT (SELECT COUNT(*) FROM Adobe_images) / 4 + 1)) * 4 > "
                                "(SELECT COUNT(*) FROM Adobe_images)"));
    count.Open();
    const bool wide = count.Fields(0).AsInteger() != 0;
    count.Close();
    return wide;
}

bool TTSRSpanChoice::Scan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams)
{
    const std::lock_guard<std::mutex> lock(FLock);
    if (!FDecided) {
        FDecided = true;
        try {
            FScan = TTSRQuery::ScanSpan(AConnection, AQueryParams);
        } catch (...) {
            FError = std::current_exception();
        }
    }
    if (FError)
        std::rethrow_exception(FError);
    return FScan;
}

bool TTSRQuery::SpanScan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams,
                         TTSRSpanChoice *ASpanChoice)
{
    return ASpanChoice != nullptr ? ASpanChoice->Scan(AConnection, AQueryParams) : ScanSpan(AConnection, AQueryParams);
}

QString TTSRQuery::GetQueryDateParts(const TLrQueryParams &AQueryParams, bool AIncludeAND, bool AIncludeWhere,
                                     bool AScan)
{
    QString result = SpanCondition(AQueryParams, AScan, false);
    if (AIncludeAND && !result.isEmpty())
        result = QStringLiteral(" AND ") + result;
    if (AIncludeWhere)
        result = QStringLiteral("WHERE ") + result;
    return result;
}

QString TTSRQuery::SpanCondition(const TLrQueryParams &AQueryParams, bool AScan, bool AExifRowRead)
{
    QDate first, last;
    if (!DateSpan(AQueryParams, first, last))
        return QString();
    if (!AScan)
        return QStringLiteral("(AgHarvestedExifMetadata.image IN ") + PhotosOfSpan(first, last) +
               QStringLiteral(") ");
    // Over a quarter of the photos, reading each photo's date in a scan, from
    // the photo row the statement joins, is quicker than gathering their ids
    // through the indexes. A statement that reads the EXIF row anyway takes
    // its date columns from it.
    const QString date = AExifRowRead ? QStringLiteral("coalesce(") +
                                            CaptureTimeDate(QStringLiteral("Adobe_images.captureTime")) +
                                            QStringLiteral(", ") + ExifDateOf(QStringLiteral("AgHarvestedExifMetadata")) +
                                            QLatin1Char(')')
                                      : PhotoDate();
    return QStringLiteral("(") + date + QStringLiteral(" BETWEEN '") + SpanDateText(first) + QStringLiteral("' AND '") +
           SpanDateText(last) + QStringLiteral("') ");
}

QString TTSRQuery::ExifWhereClause(const QString &AFixedCondition, const TLrQueryParams &AQueryParams,
                                   const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                                   bool AScan)
{
    const QString time = SpanCondition(AQueryParams, AScan, true);
    return AFixedCondition + (time.isEmpty() ? time : QStringLiteral(" AND ") + time) +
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
                                const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    const QString orderBy = GetOrderByClause(AConnection, AQuery, ASortType,
                                             QStringLiteral("AgInternedExifCameraModel.value"),
                                             QStringLiteral("COUNT(AgInternedExifCameraModel.value)"), AAscending);
    const bool scan = SpanScan(AConnection, AQueryParams, ASpanChoice);
    const QString sql =
        QStringLiteral(
            R"SQL(SELECT COALESCE(AgInternedExifCameraModel.value,"Unknown camera") AS Camera, COUNT(AgInternedExifCameraModel.value), AgInternedExifCameraModel.id_local FROM AgHarvestedExifMetadata LEFT JOIN AgInternedExifCameraModel ON AgInternedExifCameraModel.id_local = AgHarvestedExifMetadata.cameraModelRef )SQL") +
        (HasLensListFiltering(AMasterLensList) ? kLensJoin : QString()) + (IndexForm(AQueryParams, scan) ? QString() : kPhotoJoin) +
        ExifWhereClause(kCameraCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY Camera ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetCameraSummaryForISO(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                      const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                      const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    PrepareQuery(AConnection, AQuery);
    const bool scan = SpanScan(AConnection, AQueryParams, ASpanChoice);
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.isoSpeedRating, "
                       "COUNT(AgHarvestedExifMetadata.isoSpeedRating) ") +
        ExifFrom(AQueryParams, scan, true) + kCameraAndLensTables +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.isoSpeedRating ") +
        QStringLiteral("ORDER BY AgHarvestedExifMetadata.isoSpeedRating ASC;");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                              bool AAscending, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    const QString orderBy = GetOrderByClause(AConnection, AQuery, ASortType, QStringLiteral("AgInternedExifLens.value"),
                                             QStringLiteral("COUNT(AgInternedExifLens.value)"), AAscending);
    const bool scan = SpanScan(AConnection, AQueryParams, ASpanChoice);
    const QString sql =
        QStringLiteral("SELECT AgInternedExifLens.value, COUNT(AgInternedExifLens.value), "
                       "AgInternedExiflens.id_local ") +
        ExifFrom(AQueryParams, scan, false) + kCameraAndLensTables +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgInternedExifLens.value ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummaryForAperture(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                         const TLrQueryParams &AQueryParams,
                                         const TLrListItemList &AMasterCameraList,
                                         const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    const QString orderBy = GetOrderByClause(
        AConnection, AQuery, AByUsage ? TTSRQuerySortType::QuerySortCount : TTSRQuerySortType::QuerySortItem,
        QStringLiteral("AgHarvestedExifMetadata.aperture"), QStringLiteral("COUNT(AgHarvestedExifMetadata.aperture)"),
        !AByUsage);
    const bool scan = SpanScan(AConnection, AQueryParams, ASpanChoice);
    const QString sql =
        QStringLiteral("SELECT ROUND(AgHarvestedExifMetadata.aperture,6) AS Aperture, "
                       "COUNT(AgHarvestedExifMetadata.aperture) ") +
        ExifFrom(AQueryParams, scan, true) + kCameraAndLensTables +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.aperture ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetLensSummaryForFocalLength(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                            const TLrQueryParams &AQueryParams,
                                            const TLrListItemList &AMasterCameraList,
                                            const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    const QString orderBy = GetOrderByClause(
        AConnection, AQuery, AByUsage ? TTSRQuerySortType::QuerySortCount : TTSRQuerySortType::QuerySortItem,
        QStringLiteral("AgHarvestedExifMetadata.focalLength"),
        QStringLiteral("COUNT(AgHarvestedExifMetadata.focalLength)"), !AByUsage);
    const bool scan = SpanScan(AConnection, AQueryParams, ASpanChoice);
    const QString sql =
        QStringLiteral("SELECT AgHarvestedExifMetadata.focalLength, COUNT(AgHarvestedExifMetadata.focalLength) ") +
        ExifFrom(AQueryParams, scan, true) + kCameraAndLensTables +
        ExifWhereClause(kCameraAndLensCondition, AQueryParams, AMasterCameraList, AMasterLensList, scan) +
        QStringLiteral("GROUP BY AgHarvestedExifMetadata.focalLength ") + orderBy;
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetFileFormatSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    PrepareQuery(AConnection, AQuery);
    const QString sql = QStringLiteral("SELECT Adobe_images.fileFormat, COUNT(fileFormat) ") +
                        ImagesJoin(AMasterCameraList, AMasterLensList) +
                        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, SpanScan(AConnection, AQueryParams, ASpanChoice)) +
                        QStringLiteral("GROUP BY Adobe_images.fileFormat ") + QStringLiteral("ORDER BY ") +
                        (AByUsage ? QStringLiteral("COUNT(Adobe_images.fileFormat)")
                                  : QStringLiteral("Adobe_images.fileFormat")) +
                        QStringLiteral(" ") + (AByUsage ? QStringLiteral("DESC") : QStringLiteral("ASC")) +
                        QStringLiteral(";");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetFileVolumeSummary(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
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
        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, SpanScan(AConnection, AQueryParams, ASpanChoice)) +
        QStringLiteral(") GROUP BY Period ORDER BY Period ASC;");
    return RunStatement(AQuery, sql);
}

int TTSRQuery::GetRatingsInfo(TLiteConnection &AConnection, TLiteQuery &AQuery, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice)
{
    PrepareQuery(AConnection, AQuery);
    // Grouped by the shown rating, so unrated photos and photos rated 0 are one row.
    const QString sql = QStringLiteral("SELECT COALESCE(Adobe_images.rating,0) AS Rating, "
                                       "COUNT(COALESCE(Adobe_images.rating,0)) ") +
                        ImagesJoin(AMasterCameraList, AMasterLensList) +
                        CaptureTimeWhereClause(AQueryParams, AMasterCameraList, AMasterLensList, SpanScan(AConnection, AQueryParams, ASpanChoice)) +
                        QStringLiteral("GROUP BY COALESCE(Adobe_images.rating,0) ") +
                        QStringLiteral("ORDER BY Rating ASC;");
    return RunStatement(AQuery, sql);
}

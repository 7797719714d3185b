#pragma once

#include <QDate>
#include <QString>

#include <exception>
#include <mutex>

#include "LiteAccess.h"
#include "TSR.Types.h"

struct sqlite3;

// Whether the statements of one refresh read a time span in a scan or through
// the indexes (TTSRQuery::ScanSpan): decided once, by the first statement that
// asks, for every statement of the refresh, whichever thread runs it. A count
// that fails (another program's write lock, a cancel) fails every statement
// that asks, at once and with the same error, rather than each of them trying
// the catalog again and waiting for the lock in turn.
class TTSRSpanChoice
{
public:
    bool Scan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams);

private:
    // Held through the count: the statements that ask meanwhile wait for it.
    std::mutex FLock;
    bool FDecided = false;
    bool FScan = false;
    std::exception_ptr FError;
};

// Every SQL statement run against a Lightroom catalog. Each statement operation closes
// AQuery, points it at AConnection, builds one read-only SELECT, opens it and returns
// the number of result rows; the query is left open on its first row for the caller
// to walk and close. Errors of the engine pass through as ELiteError.
//
// The statements are narrowed by the time filter (AQueryParams) and by the Selected
// flags of the master camera and lens lists. Values enter the text only as decimal
// numbers, dates built from date values, and names as single-quoted literals with
// every quote doubled.
class TTSRQuery
{
public:
    TTSRQuery() = delete;

    // Last backup and last optimization as UTC date-time texts (columns "name", "value").
    static bool GetCatalogInfo(TLiteConnection &AConnection, TLiteQuery &AQuery);

    // Camera name, its photo count, its id_local.
    static int GetCameraSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                                bool AAscending, const TLrQueryParams &AQueryParams,
                                const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // ISO value and its photo count, ascending by ISO.
    static int GetCameraSummaryForISO(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                      const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                      const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // Lens name, its photo count, its id_local.
    static int GetLensSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                              bool AAscending, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // Stored aperture (APEX, rounded to six places) and its photo count.
    static int GetLensSummaryForAperture(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                         const TLrQueryParams &AQueryParams,
                                         const TLrListItemList &AMasterCameraList,
                                         const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // Stored focal length and its photo count.
    static int GetLensSummaryForFocalLength(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                            const TLrQueryParams &AQueryParams,
                                            const TLrListItemList &AMasterCameraList,
                                            const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // File format and its photo count.
    static int GetFileFormatSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // One row per day or month holding photos, in time order: format, count, first
    // capture time, period text (NULL for the photos without a date, first).
    static int GetFileVolumeSummary(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);
    // Star rating (0 for unrated photos) and its photo count, one row per shown rating.
    static int GetRatingsInfo(TLiteConnection &AConnection, TLiteQuery &AQuery, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList,
                              TTSRSpanChoice *ASpanChoice = nullptr);

    // The time condition of every statement: the photo's date (the clock date its
    // capture time carries, else the date of its EXIF columns) lies in the span.
    // AScan: in the form for a scan, which each photo's date is read in; else
    // in the form the indexes serve.
    static QString GetQueryDateParts(const TLrQueryParams &AQueryParams, bool AIncludeAND, bool AIncludeWhere,
                                     bool AScan = false);
    // The time condition alone, without AND or WHERE; empty without a span.
    // AExifRowRead: in the scan form of a statement that reads the photo's
    // EXIF row itself, which takes the date columns from it.
    static QString SpanCondition(const TLrQueryParams &AQueryParams, bool AScan, bool AExifRowRead);
    // True when the span of the time filter holds over a quarter of the photos
    // (by their capture times), so that a scan reads them quickest. A refresh
    // asks once, through the TTSRSpanChoice its statements share.
    static bool ScanSpan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams);
    // The first and last day of the time filter, both included; false for None.
    // The last N years, months or days run from the local date N units back
    // through today.
    static bool DateSpan(const TLrQueryParams &AQueryParams, QDate &AFirst, QDate &ALast);
    // The one date of a photo, as an expression over Adobe_images and its
    // AgHarvestedExifMetadata row: year-month-day text, or NULL. It is the clock
    // date in front of the capture time, as Lightroom shows it (a fraction or a
    // zone after the time changes nothing); where the capture time carries no
    // real calendar day, the date of the EXIF columns, if they name one.
    // The first ALength characters of it: 7 for the month, 10 for the whole date.
    static QString PhotoDate(int ALength = 10);
    // Makes the SQL functions the statements use known to a connection; every
    // statement operation does it for the connection it runs on. Throws
    // ELiteError when SQLite refuses.
    static void RegisterFunctions(sqlite3 *AHandle);
    // Year-month-day, month and day zero-filled to two digits, the year unfilled.
    static QString DateToSQLDate(const QDate &ADate);

private:
    static QString GetOrderByClause(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                                    const QString &AItemColumn, const QString &ACountColumn, bool AAscending);
    static bool HasCameraListFiltering(const TLrListItemList &AMasterCameraList);
    static bool HasLensListFiltering(const TLrListItemList &AMasterLensList);
    static bool HasGearFiltering(const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList);
    static QString GetGearFilterClause(const TLrListItemList &AMasterCameraList,
                                       const TLrListItemList &AMasterLensList);

    static void PrepareQuery(TLiteConnection &AConnection, TLiteQuery &AQuery);
    static int RunStatement(TLiteQuery &AQuery, const QString &ASQL);
    static QString ExifWhereClause(const QString &AFixedCondition, const TLrQueryParams &AQueryParams,
                                   const TLrListItemList &AMasterCameraList,
                                   const TLrListItemList &AMasterLensList, bool AScan);
    // Photos with their EXIF rows, and the camera and lens rows when the gear filter reads them.
    static QString ImagesJoin(const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList);
    static QString CaptureTimeWhereClause(const TLrQueryParams &AQueryParams,
                                          const TLrListItemList &AMasterCameraList,
                                          const TLrListItemList &AMasterLensList, bool AScan);
    // True: one period per day, else per month.
    static bool VolumeByDay(const TLrQueryParams &AQueryParams);
    // ScanSpan as the refresh's choice holds it, or counted now without one.
    static bool SpanScan(TLiteConnection &AConnection, const TLrQueryParams &AQueryParams,
                         TTSRSpanChoice *ASpanChoice);
};

#pragma once

#include <QDate>
#include <QString>

#include "LiteAccess.h"
#include "TSR.Types.h"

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
                                const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList);
    // ISO value and its photo count, ascending by ISO.
    static int GetCameraSummaryForISO(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                      const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                      const TLrListItemList &AMasterLensList);
    // Lens name, its photo count, its id_local.
    static int GetLensSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, TTSRQuerySortType ASortType,
                              bool AAscending, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList);
    // Stored aperture (APEX, rounded to six places) and its photo count.
    static int GetLensSummaryForAperture(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                         const TLrQueryParams &AQueryParams,
                                         const TLrListItemList &AMasterCameraList,
                                         const TLrListItemList &AMasterLensList);
    // Stored focal length and its photo count.
    static int GetLensSummaryForFocalLength(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                            const TLrQueryParams &AQueryParams,
                                            const TLrListItemList &AMasterCameraList,
                                            const TLrListItemList &AMasterLensList);
    // File format and its photo count.
    static int GetFileFormatSummary(TLiteConnection &AConnection, TLiteQuery &AQuery, bool AByUsage,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList);
    // One row per day or month holding photos: format, count, capture time, period text.
    static int GetFileVolumeSummary(TLiteConnection &AConnection, TLiteQuery &AQuery,
                                    const TLrQueryParams &AQueryParams, const TLrListItemList &AMasterCameraList,
                                    const TLrListItemList &AMasterLensList);
    // Star rating (0 for unrated photos) and its photo count, one row per shown rating.
    static int GetRatingsInfo(TLiteConnection &AConnection, TLiteQuery &AQuery, const TLrQueryParams &AQueryParams,
                              const TLrListItemList &AMasterCameraList, const TLrListItemList &AMasterLensList);

    // The time condition on the EXIF date columns.
    static QString GetQueryDateParts(const TLrQueryParams &AQueryParams, bool AIncludeAND, bool AIncludeWhere);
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
    static QString GetCaptureTimeFilterClause(const TLrQueryParams &AQueryParams);
    static QString CaptureTimeIndexRange(const TLrQueryParams &AQueryParams);

    static void PrepareQuery(TLiteConnection &AConnection, TLiteQuery &AQuery);
    static int RunStatement(TLiteQuery &AQuery, const QString &ASQL);
    static QString ExifWhereClause(const QString &AFixedCondition, const TLrQueryParams &AQueryParams,
                                   const TLrListItemList &AMasterCameraList,
                                   const TLrListItemList &AMasterLensList);
    // AIndexRange adds the wider capture-time condition that the index serves.
    static QString CaptureTimeWhereClause(const TLrQueryParams &AQueryParams,
                                          const TLrListItemList &AMasterCameraList,
                                          const TLrListItemList &AMasterLensList, bool AIndexRange);
    static QString VolumePeriodFormat(const TLrQueryParams &AQueryParams);
};

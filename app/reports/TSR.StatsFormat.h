#pragma once

// Texts and small rules of the statistics tabs that need no window: shares and
// counts as the locale writes them, the N of a "Show Top N" combo box, the
// rating texts, the recent-list heights and the paging of the photo-volume chart.

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <vector>

#include "TSR.Types.h"

class QComboBox;

// Colours of the ranked top three (rank 1, 2, 3), 0xAARRGGBB. The catalog-space
// pie uses the same three.
inline constexpr quint32 TopItemColors[3] = {0xFF5DA5A1, 0xFFE79609, 0xFFC45331};

// The share of |count| in |total| with two decimals at most and "%", in the
// locale's decimal separator: 1 of 8 is "12.5%", 1 of 3 "33.33%", 8 of 8 "100%".
// An exact half is rounded to the even neighbour, decided on exact integers so
// that no binary fraction tips it. A total of 0 divides nothing and gives "0%".
QString PercentText(qint64 count, qint64 total);

// A whole number with the locale's thousands separator every three digits:
// 1234 is "1,234" in en_US and "1.234" in de_DE.
QString FormatCount(qint64 count);

// The ASCII digits of |text| in their order; everything else dropped.
QString DigitsOnly(const QString &text);

// The N of a "Show Top N" combo box: the digits of the selected item's text,
// 0 (meaning all) for "Show All ..." or when nothing is selected.
int TopCountFromCombo(const QComboBox *combo);
// The same rule on an item text.
int TopCountFromText(const QString &itemText);

// "No Photos", "1 photo" or "1,234 photos", with ", " and the share of |total|
// appended when |withPercentage| is set (never for "No Photos").
QString RatingCountText(qint64 count, bool withPercentage, qint64 total);

// The photo-count suffix of a report line: " (None)", " (1 photo)" or
// " (1,234 photos)", with ", " and the share of |total| before the closing
// parenthesis when |withPercentage| is set.
QString ReportPhotoCountText(qint64 count, bool withPercentage, qint64 total);

// The scope of a report under |params|: "Entire Catalog, All Dates",
// "Last " + the filter bar's count and unit texts, "Between <date> and <date>"
// or "Date: <date>", dates in the locale's short form.
QString ReportScopeText(const TLrQueryParams &params, const QString &spanCountText, const QString &spanUnitText,
                        const QLocale &locale);

// Height of a recent list holding |count| shown entries: 66 when empty, else
// one 25-high row per entry plus 24 for the heading.
int RecentLayoutHeight(int count);

// Paging of the photo-volume chart: 24 points a page. Below 25 rows there is
// one page and no page chooser (0 pages reported); from 25 rows on, the row
// count divided by 24, rounded up.
inline constexpr int VolumePointsPerPage = 24;
int VolumePageCount(int rowCount);
// First row and number of rows shown on |page| (0-based) of |rowCount| rows.
struct TVolumePageRange {
    int First = 0;
    int Count = 0;
};
TVolumePageRange VolumePageRange(int rowCount, int page);

// The three lines of text that describe the catalog's drive, and the three
// slice values of the drive-space pie (catalog file, free space, other files).
// A drive size or free space of -1 (unknown) reads "Unknown" and its slices
// count 0; no slice is ever negative.
struct TDriveSpaceFacts {
    QString FreeSpaceText;   // "<free> of <size>"
    qint64 CatalogValue = 0;
    qint64 FreeValue = 0;
    qint64 OtherValue = 0;
    QString CatalogLabel;    // "Catalog File (<size>)"
    QString FreeLabel;       // "Free Space (<size>)"
    QString OtherLabel;      // "Other Files (<size>)"
};
// |sizeText| turns a byte count into its short display text.
TDriveSpaceFacts DriveSpaceFacts(qint64 fileSize, qint64 driveSize, qint64 driveFree,
                                 QString (*sizeText)(qint64));

// ---- Rules on the result lists ---------------------------------------------

// The text of one ranked entry and of its summary slice: the name, " (", its
// share of all photos under the filter and ")".
QString TopItemSliceText(const QString &name, qint64 count, qint64 total);
// A ranked label: "1. Canon EOS R5 (60%)" when numbered, the slice text alone
// when not; "2. N/A" or "N/A" when the list has no item at |rank| (0-based).
QString TopItemLabelText(int rank, bool numbered, const QString &name, qint64 count, int itemCount,
                         qint64 total);

// Bar-chart selection on a list already sorted by photo count, largest first:
// the first |topCount| items (every item when 0) get Selected, the others lose
// it. Returns the chart's Y maximum: the first item's count, 100 when empty.
int MarkTopItems(TLrListItemList &list, int topCount);

// One point of a bar or line chart.
struct TChartPoint {
    double Y = 0;
    QString XText;
};

// The points of photo-volume page |page| (0-based): up to 24 rows from
// page * 24 on. A single row gets a "Reference" point of 0 before it, so that
// the one period has a baseline.
std::vector<TChartPoint> VolumePagePoints(const TLrListItemList &volumes, int page);

// The day count that decides whether the volume statement groups by day: the
// time value times 30 for months, the time value for days, the whole days
// between the two dates for a range or a single date, 0 otherwise.
qint64 PhotoVolumeDayCount(const TLrQueryParams &params);
// Daily grouping for a day count from 1 to 60.
bool PhotoVolumeIsDaily(const TLrQueryParams &params);
// "Daily Photo Volumes" / "Monthly Photo Volumes".
QString PhotoVolumeChartTitle(bool daily);
// "Month/Day/Year" / "Month/Year": the order in which the period texts are written.
QString PhotoVolumeAxisTitle(bool daily);

#pragma once

// Texts and small rules of the statistics tabs that need no window: shares and
// counts as the locale writes them, the N of a "Show Top N" combo box, the
// rating texts, the recent-list heights and the paging of the photo-volume chart.

#include <QString>
#include <QtGlobal>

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

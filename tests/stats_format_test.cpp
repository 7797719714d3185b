/*
 * Unit tests pin down the text and number helpers behind a statistics view. They cover percentage
 * and count formatting, reading a "top N" choice from combo text, rating labels and layout
 * heights. They also cover paging of volume charts into 24-point pages, drive-space figures,
 * top-item labels and marking, and the daily-versus-monthly choice for photo volume charts. Each
 * locale-dependent case runs twice, under US English and under German, with no locale passed to
 * the helper, so the helpers must follow the default QLocale. A scope object sets that default and
 * restores US English when it ends, and table-driven cases hold the expected text for both locales
 * side by side.
 */
#include <QComboBox>
#include <QLocale>
#include <gtest/gtest.h>

#include "TSR.StatsFormat.h"

namespace {

// Pins a locale for one test and puts the test default back afterwards.
class LocaleScope
{
public:
    // The destructor restores US English, not whatever default was active before, so the tests
    // open one scope at a time, each in its own block.
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// kEnglish matches the locale the scope destructor puts back.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Size formatter handed to DriveSpaceFacts, kept locale-free so labels compare exactly: 600 gives
// "600 B", and so "Free Space (600 B)".
QString Bytes(qint64 v)
{
    return QString::number(v) + QStringLiteral(" B");
}

} // namespace

// Shares are rounded to two decimals with trailing zeros dropped (6/10 gives "60%", not "60.00%"),
// and only the decimal mark changes with the locale. Example: 123456/500000 is 24.6912, which
// becomes 24.69. A zero total gives "0%" instead of dividing.
TEST(PercentText, SharesInEnglishAndGerman)
{
    struct Case {
        qint64 count, total;
        const char *english, *german;
    } cases[] = {
        {1, 8, "12.5%", "12,5%"},
        {1, 3, "33.33%", "33,33%"},
        {2, 3, "66.67%", "66,67%"},
        {8, 8, "100%", "100%"},
        {1, 200, "0.5%", "0,5%"},
        {6, 10, "60%", "60%"},
        {1, 1234, "0.08%", "0,08%"},
        {617, 1234, "50%", "50%"},
        {0, 10, "0%", "0%"},
        // Exact halves of a hundredth go to the even neighbour.
        {1, 32, "3.12%", "3,12%"},          // 3.125
        {3, 32, "9.38%", "9,38%"},          // 9.375
        {2, 40000, "0%", "0%"},             // 0.005
        {6, 40000, "0.02%", "0,02%"},       // 0.015
        {19997, 20000, "99.98%", "99,98%"}, // 99.985
        {19999, 20000, "100%", "100%"},     // 99.995
        {1, 80000, "0%", "0%"},             // 0.00125, no half
        // No photos at all: no division.
        {1, 0, "0%", "0%"},
        {500000, 500000, "100%", "100%"},
        {123456, 500000, "24.69%", "24,69%"}, // 24.6912
    };
    // Each case is checked in both locales, and the block braces end one LocaleScope before the
    // next sets its locale.
    for (const auto &c : cases) {
        {
            LocaleScope l(kEnglish);
            EXPECT_EQ(PercentText(c.count, c.total), QString::fromUtf8(c.english)) << c.count << "/" << c.total;
        }
        {
            LocaleScope l(kGerman);
            EXPECT_EQ(PercentText(c.count, c.total), QString::fromUtf8(c.german)) << c.count << "/" << c.total;
        }
    }
}

// Only the group separator differs: a comma in English and a dot in German. The negative value and
// the largest qint64 show that grouping keeps the sign and handles all 19 digits.
TEST(FormatCount, ThousandsSeparatorOfTheLocale)
{
    struct Case {
        qint64 value;
        const char *english, *german;
    } cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {1234, "1,234", "1.234"},
        {500000, "500,000", "500.000"},
        {1500000, "1,500,000", "1.500.000"},
        {-1234, "-1,234", "-1.234"},
        {Q_INT64_C(9223372036854775807), "9,223,372,036,854,775,807", "9.223.372.036.854.775.807"},
    };
    for (const auto &c : cases) {
        {
            LocaleScope l(kEnglish);
            EXPECT_EQ(FormatCount(c.value), QString::fromUtf8(c.english));
        }
        {
            LocaleScope l(kGerman);
            EXPECT_EQ(FormatCount(c.value), QString::fromUtf8(c.german));
        }
    }
}

// Every ASCII digit in the text is joined in order and then parsed. Text with no digits gives 0,
// "1 of 2" becomes "12" and so 12, and eleven nines overflow a 32-bit int, which gives 0.
TEST(TopCountFromCombo, DigitsOfTheSelectedItem)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"Show All Cameras", 0},
        {"Show Top 3 Cameras", 3},
        {"Show Top 10 Cameras", 10},
        {"Show Top 20 File Formats", 20},
        {"Show Top 3 Focal Lengths", 3},
        {"", 0},
        {"1 of 2", 12}, // every digit counts, in order
        {"Show Top 99999999999 Cameras", 0}, // not a 32-bit number
    };
    for (const auto &c : cases)
        EXPECT_EQ(TopCountFromText(QString::fromUtf8(c.text)), c.expected) << c.text;

    // An empty combo has no current item (index -1), and so does a filled one after
    // setCurrentIndex(-1); both give 0.
    QComboBox combo;
    EXPECT_EQ(TopCountFromCombo(&combo), 0) << "no item selected";
    combo.addItems({"Show Top 3 Focal Lengths", "Show Top 5 Focal Lengths"});
    combo.setCurrentIndex(1);
    EXPECT_EQ(TopCountFromCombo(&combo), 5);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(TopCountFromCombo(&combo), 0);
    // A non-ASCII decimal digit is dropped, even though Unicode counts it as a digit; only '7'
    // survives.
    EXPECT_EQ(DigitsOnly(QStringLiteral("a\u0663b7")), QStringLiteral("7")) << "only ASCII digits";
}

// A zero count gives "No Photos" whatever the total or flag. Otherwise the count is grouped by the
// locale, 1 takes the singular "photo", and ", share" is appended only when percent is true.
// Example: 617/1234 is exactly 50%.
TEST(RatingCountText, CountsAndShares)
{
    struct Case {
        qint64 count, total;
        bool percent;
        const char *english, *german;
    } cases[] = {
        {0, 1234, true, "No Photos", "No Photos"},
        {0, 0, true, "No Photos", "No Photos"},
        {1, 1234, true, "1 photo, 0.08%", "1 photo, 0,08%"},
        {617, 1234, true, "617 photos, 50%", "617 photos, 50%"},
        {1234, 1234, true, "1,234 photos, 100%", "1.234 photos, 100%"},
        {1, 1234, false, "1 photo", "1 photo"},
        {2500, 10000, false, "2,500 photos", "2.500 photos"},
    };
    for (const auto &c : cases) {
        {
            LocaleScope l(kEnglish);
            EXPECT_EQ(RatingCountText(c.count, c.percent, c.total), QString::fromUtf8(c.english));
        }
        {
            LocaleScope l(kGerman);
            EXPECT_EQ(RatingCountText(c.count, c.percent, c.total), QString::fromUtf8(c.german));
        }
    }
}

// From one row on, each row adds 25, so 49, 74, 99 and so on fit 24 + 25n. Zero rows is handled on
// its own and gives 66, not 24.
TEST(RecentLayoutHeight, HeadingPlusRows)
{
    const int expected[] = {66, 49, 74, 99, 124, 149};
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(RecentLayoutHeight(n), expected[n]) << n;
}

// VolumePageCount is 0 while all rows fit on one page (24 or fewer), and otherwise rounds rows/24
// up: 25 gives 2 and 49 gives 3. VolumePageRange starts page p at p*24 and takes at most 24 rows,
// so 49 rows page 2 starts at 48 with 1 row.
TEST(VolumePaging, PagesOf24Points)
{
    struct Case {
        int rows, pages;
        std::vector<int> countsPerPage;
    } cases[] = {
        {0, 0, {0}},
        {1, 0, {1}},
        {24, 0, {24}},
        {25, 2, {24, 1}},
        {48, 2, {24, 24}},
        {49, 3, {24, 24, 1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VolumePageCount(c.rows), c.pages) << c.rows;
        for (size_t p = 0; p < c.countsPerPage.size(); ++p) {
            const TVolumePageRange r = VolumePageRange(c.rows, int(p));
            // A page with no rows, such as page 0 of 0 rows, reports First as 0 rather than p*24.
            EXPECT_EQ(r.First, c.countsPerPage[p] ? int(p) * 24 : 0) << c.rows << " page " << p;
            EXPECT_EQ(r.Count, c.countsPerPage[p]) << c.rows << " page " << p;
        }
        // A page index equal to the number of listed pages is past the data and must hold no rows,
        // and so must a negative index.
        EXPECT_EQ(VolumePageRange(c.rows, int(c.countsPerPage.size())).Count, 0) << "past the last page";
    }
    EXPECT_EQ(VolumePageRange(30, -1).Count, 0);
}

// Arguments are catalog size, drive size, free space and a formatter. Other files is what remains:
// 1000 - 100 - 600 = 300.
TEST(DriveSpaceFacts, KnownAndUnknownDriveFigures)
{
    const TDriveSpaceFacts known = DriveSpaceFacts(100, 1000, 600, Bytes);
    EXPECT_EQ(known.FreeSpaceText, "600 B of 1000 B");
    EXPECT_EQ(known.CatalogValue, 100);
    EXPECT_EQ(known.FreeValue, 600);
    EXPECT_EQ(known.OtherValue, 300);
    EXPECT_EQ(known.CatalogLabel, "Catalog File (100 B)");
    EXPECT_EQ(known.FreeLabel, "Free Space (600 B)");
    EXPECT_EQ(known.OtherLabel, "Other Files (300 B)");

    // A value of -1 marks a figure as unknown. It prints "Unknown", its value becomes 0, and Other
    // Files is unknown whenever either drive figure is. A known free figure keeps its value even
    // when the drive size is unknown.
    struct Case {
        qint64 size, free;
        const char *text, *freeLabel, *otherLabel;
        qint64 freeValue, otherValue;
    } cases[] = {
        {-1, -1, "Unknown", "Free Space (Unknown)", "Other Files (Unknown)", 0, 0},
        {-1, 600, "600 B of Unknown", "Free Space (600 B)", "Other Files (Unknown)", 600, 0},
        {1000, -1, "Unknown of 1000 B", "Free Space (Unknown)", "Other Files (Unknown)", 0, 0},
        // More free space than the drive minus the catalog: no negative slice.
        {1000, 950, "950 B of 1000 B", "Free Space (950 B)", "Other Files (0 B)", 950, 0},
    };
    for (const auto &c : cases) {
        const TDriveSpaceFacts f = DriveSpaceFacts(100, c.size, c.free, Bytes);
        EXPECT_EQ(f.FreeSpaceText, QString::fromUtf8(c.text));
        EXPECT_EQ(f.FreeLabel, QString::fromUtf8(c.freeLabel));
        EXPECT_EQ(f.OtherLabel, QString::fromUtf8(c.otherLabel));
        EXPECT_EQ(f.CatalogValue, 100);
        EXPECT_EQ(f.FreeValue, c.freeValue);
        EXPECT_EQ(f.OtherValue, c.otherValue);
        // 1000 - 100 - 950 would be -50, but the remainder is clamped at 0, so every case gives a
        // non-negative slice.
        EXPECT_GE(f.OtherValue, 0);
    }
}

namespace {

// Builds an owned list in the given order from name and count pairs, which later tests use as
// ranked rows.
TLrListItemList Items(std::initializer_list<std::pair<const char *, int>> rows)
{
    TLrListItemList list;
    for (const auto &[name, count] : rows) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(QString::fromUtf8(name));
        item->SetDBCount(count);
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

// The 0-based index is shown as a 1-based rank followed by ". " when numbered is true. An empty
// name gives "N/A" with no share, as in the third slot when only two items exist. The share uses
// the percent rules: 6/10 gives "60%".
TEST(TopItemText, RanksWithSharesAndGaps)
{
    // Ten photos from two cameras, A with 6 and B with 4.
    EXPECT_EQ(TopItemLabelText(0, true, "A", 6, 2, 10), "1. A (60%)");
    EXPECT_EQ(TopItemLabelText(1, true, "B", 4, 2, 10), "2. B (40%)");
    EXPECT_EQ(TopItemLabelText(2, true, "", 0, 2, 10), "3. N/A");
    EXPECT_EQ(TopItemLabelText(0, false, "A", 6, 2, 10), "A (60%)");
    EXPECT_EQ(TopItemLabelText(0, false, "", 0, 0, 0), "N/A");
    EXPECT_EQ(TopItemSliceText("A", 6, 10), "A (60%)");
}

// MarkTopItems selects the first topCount items and clears the rest. A topCount of 0, or one
// larger than the list, selects all four, including item 3, which was cleared beforehand. The
// result is the largest count, 60, which here is the first item. An empty list returns 100.
TEST(MarkTopItems, MarksTheFirstNAndGivesTheMaximum)
{
    struct Case {
        int topCount;
        std::vector<bool> selected;
    } cases[] = {
        {0, {true, true, true, true}},
        {3, {true, true, true, false}},
        {20, {true, true, true, true}},
        {1, {true, false, false, false}},
    };
    for (const auto &c : cases) {
        // The list is rebuilt for each case because MarkTopItems changes the Selected flags.
        TLrListItemList list = Items({{"400", 60}, {"100", 40}, {"200", 25}, {"800", 5}});
        list[3]->SetSelected(false);
        EXPECT_EQ(MarkTopItems(list, c.topCount), 60);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->Selected(), c.selected[i]) << "top " << c.topCount << " item " << i;
    }
    TLrListItemList empty;
    EXPECT_EQ(MarkTopItems(empty, 3), 100);
}

// A single item gets a leading "Reference" point at Y 0, giving the chart two points, while an
// empty list gives none. Otherwise page p holds the items VolumePageRange picks: of 49 items, page
// 1 is items 24 to 47 and page 2 is item 48.
TEST(VolumePagePoints, ReferencePointAndPages)
{
    TLrListItemList one = Items({{"03-2019", 7}});
    const auto single = VolumePagePoints(one, 0);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].XText, "Reference");
    EXPECT_EQ(single[0].Y, 0);
    EXPECT_EQ(single[1].XText, "03-2019");
    EXPECT_EQ(single[1].Y, 7);

    TLrListItemList none;
    EXPECT_TRUE(VolumePagePoints(none, 0).empty());

    TLrListItemList many;
    for (int i = 0; i < 49; ++i) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(QString::number(i));
        item->SetDBCount(i + 1);
        many.push_back(std::move(item));
    }
    const auto second = VolumePagePoints(many, 1);
    ASSERT_EQ(second.size(), 24u);
    EXPECT_EQ(second.front().XText, "24");
    EXPECT_EQ(second.back().XText, "47");
    const auto third = VolumePagePoints(many, 2);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third.front().XText, "48");
}

// The chart is daily when the span is between 1 and 60 days. A span of 2 months counts as 60 days
// and is daily; 3 months counts as 90 and is not. None, Years and SpecifiedDate are never daily,
// and 0 or 61 days are not daily. BetweenDates uses the absolute gap, so swapped ends of 30 days
// still count.
TEST(PhotoVolumeTitles, DailyFromOneToSixtyDays)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    struct Case {
        TTSRQueryFilterTime kind;
        int timeValue;
        int rangeDays;
        bool daily;
    } cases[] = {
        {TTSRQueryFilterTime::None, 5, 0, false},
        {TTSRQueryFilterTime::Years, 1, 0, false},
        {TTSRQueryFilterTime::Months, 2, 0, true},   // 60 days
        {TTSRQueryFilterTime::Months, 3, 0, false},  // 90 days
        {TTSRQueryFilterTime::Days, 1, 0, true},
        {TTSRQueryFilterTime::Days, 60, 0, true},
        {TTSRQueryFilterTime::Days, 61, 0, false},
        {TTSRQueryFilterTime::Days, 0, 0, false},
        {TTSRQueryFilterTime::BetweenDates, 0, 0, false}, // same day: grouped by month
        {TTSRQueryFilterTime::BetweenDates, 0, 60, true},
        {TTSRQueryFilterTime::BetweenDates, 0, 61, false},
        {TTSRQueryFilterTime::BetweenDates, 0, -30, true}, // ends swapped
        {TTSRQueryFilterTime::SpecifiedDate, 0, 0, false},
    };
    for (const auto &c : cases) {
        TLrQueryParams params;
        // start.addDays(rangeDays) becomes the end date, and only the BetweenDates cases give it a
        // nonzero gap.
        params.SetAll(c.kind, c.timeValue, start, start.addDays(c.rangeDays));
        EXPECT_EQ(PhotoVolumeIsDaily(params), c.daily) << int(c.kind) << " " << c.timeValue << " " << c.rangeDays;
    }
    // Whole days between the two moments, times of day included.
    TLrQueryParams params;
    // Only whole days count: 10:00 on Jan 1 to 09:00 on Mar 2, 2024 spans 61 calendar dates, but
    // 60 days 23 hours truncate to 60, which is still daily.
    params.SetAll(TTSRQueryFilterTime::BetweenDates, 0, QDateTime(QDate(2024, 1, 1), QTime(10, 0)),
                  QDateTime(QDate(2024, 3, 2), QTime(9, 0))); // 61 calendar days, 60.96 days
    EXPECT_TRUE(PhotoVolumeIsDaily(params));
    // 23 hours is 0 whole days, which is treated like a same-day range and grouped by month.
    params.SetEndDate(QDateTime(QDate(2024, 1, 2), QTime(9, 0))); // 23 hours
    EXPECT_FALSE(PhotoVolumeIsDaily(params));
    // Both titles depend only on the daily flag.
    EXPECT_EQ(PhotoVolumeAxisTitle(true), "Month/Day/Year");
    EXPECT_EQ(PhotoVolumeAxisTitle(false), "Month/Year");
    EXPECT_EQ(PhotoVolumeChartTitle(true), "Daily Photo Volumes");
    EXPECT_EQ(PhotoVolumeChartTitle(false), "Monthly Photo Volumes");
}

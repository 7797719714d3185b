/*
 * Checks the plain catalog value types: the defaults a list item and query parameters start with,
 * that SetAll stores whatever it is given, and the ordinals of several enumerations. Each test
 * builds its own object with no arguments, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "TSR.Types.h"

TEST(CatalogTypes, NewListItemHasItsDefaults)
{
    const TLrListItem item;
    EXPECT_EQ(item.ID(), -1);
    EXPECT_EQ(item.DBCount(), 0);
    EXPECT_EQ(item.IntValue(), -1);
    EXPECT_TRUE(item.DisplayName().isEmpty());
    EXPECT_TRUE(item.Selected());
    EXPECT_EQ(item.DblValue(), 0.0);
}

TEST(CatalogTypes, NewQueryParamsHoldTheMomentOfCreation)
{
    // The moment of creation is bracketed by two clock readings, so the check holds however long
    // construction takes; both dates must fall between the readings and be in local time.
    const QDateTime before = QDateTime::currentDateTime();
    const TLrQueryParams params;
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::None);
    EXPECT_EQ(params.TimeValue(), -1);
    for (const QDateTime &d : {params.StartDate(), params.EndDate()}) {
        EXPECT_GE(d, before);
        EXPECT_LE(d, after);
        EXPECT_EQ(d.timeSpec(), Qt::LocalTime);
    }
}

TEST(CatalogTypes, SetAllStoresValuesUnchecked)
{
    TLrQueryParams params;
    const QDateTime start(QDate(2024, 5, 1), QTime(13, 14, 15));
    // The end lies before the start, and the values include zero and a negative number: SetAll is
    // expected to keep them exactly as given, with no reordering or range check.
    const QDateTime end(QDate(2020, 1, 2), QTime(0, 0));
    for (const int value : {0, -7, 12}) {
        params.SetAll(TTSRQueryFilterTime::Months, value, start, end);
        EXPECT_EQ(params.FilterKind(), TTSRQueryFilterTime::Months);
        EXPECT_EQ(params.TimeValue(), value);
        EXPECT_EQ(params.StartDate(), start);
        EXPECT_EQ(params.EndDate(), end);
    }
}

TEST(CatalogTypes, EnumerationOrdinalsAreStable)
{
    // The settings file stores these ordinals.
    EXPECT_EQ(static_cast<int>(TTSRQueryFilterTime::None), 0);
    // Only the first and last member of the time filter and of the open result are pinned, so
    // inserting a member anywhere before the last one also breaks the test.
    EXPECT_EQ(static_cast<int>(TTSRQueryFilterTime::SpecifiedDate), 5);
    EXPECT_EQ(static_cast<int>(TTSRDatabaseOpenResult::Undfined), 0);
    EXPECT_EQ(static_cast<int>(TTSRDatabaseOpenResult::UnknownError), 6);
    EXPECT_EQ(static_cast<int>(TTSRQuerySortType::QuerySortCount), 1);
    EXPECT_EQ(static_cast<int>(TTSRListSelectionKind::FilterListAll), 1);
}

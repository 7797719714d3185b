/*
 * Tests for the statistics statements that TTSRQuery builds and runs against a fixture catalog.
 * The first group checks the exact SQL text under time and gear filters; the second checks the
 * rows returned for edge-case dates, names and values. A Catalog holds one connection that opens
 * on first use and a single query object that every statement call reuses. Its Rows helper checks
 * the returned count, flattens each row to '|'-joined text and closes the query, so the next
 * statement can run on the same object while SQL() still reports the last text. Expected texts are
 * assembled from shared fragments in the anonymous namespace. The time-condition test reruns each
 * statement with a plain row-by-row date test in place of the built condition and compares the
 * rows.
 */
#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "FixtureCatalog.h"
#include "LiteAccess.h"
#include "QtPrinters.h"
#include "TSR.Queries.h"
#include "TSR.Types.h"

#include <functional>
#include <utility>

namespace {

// Builds a gear list of display names and selected flags, in the order given. Each item is a heap
// object owned by the list, so a copy has to clone item by item, as WhereClausesOfBothFamilies
// does.
TLrListItemList Gear(std::initializer_list<std::pair<const char *, bool>> items)
{
    TLrListItemList list;
    for (const auto &[name, selected] : items) {
        auto item = std::make_unique<TLrListItem>();
        item->SetDisplayName(QString::fromUtf8(name));
        item->SetSelected(selected);
        list.push_back(std::move(item));
    }
    return list;
}

// Both ends sit at 10:30, so the distance between them is always a whole number of days.
// VolumePeriodFollowsTheSpanLength relies on that when it counts days. The value -1 and the 5
// March 2021 defaults fill kinds that use neither.
TLrQueryParams Params(TTSRQueryFilterTime kind, int value = -1, QDate start = QDate(2021, 3, 5),
                      QDate end = QDate(2021, 3, 5))
{
    TLrQueryParams params;
    params.SetAll(kind, value, QDateTime(start, QTime(10, 30)), QDateTime(end, QTime(10, 30)));
    return params;
}

// A fixture catalog with a read-only connection and the one query every statement uses.
struct Catalog {
    // Tests add cameras, lenses, photos and raw statements through this file. Writes made after
    // the connection opens are still read by it, as the EXIF-date helper in
    // OnlyRealCalendarDaysAreCaptureDates shows.
    FixtureCatalog file;
    TLiteConnection connection;
    // The one query object that all helpers and tests share; a statement leaves its text here,
    // where the text tests read it.
    TLiteQuery query;
    // An empty list adds no gear condition. A list whose items are all selected, or all
    // unselected, adds none either (see the cases at the top of WhereClausesOfBothFamilies).
    TLrListItemList cameras;
    TLrListItemList lenses;
    // The None kind leaves every statement without a time condition until a test assigns its own
    // params.
    TLrQueryParams params = Params(TTSRQueryFilterTime::None);

    // Connects only on the first call, so every helper call in one Catalog shares a single
    // connection.
    TLiteConnection &Connection()
    {
        if (!connection.Connected()) {
            connection.SetDatabase(file.Path());
            connection.Connect();
        }
        return connection;
    }

    // Every row of the open query, its columns' texts joined by '|'.
    QStringList Rows(int count)
    {
        QStringList rows;
        EXPECT_EQ(count, query.RecordCount());
        // Walks from the current record to Eof; callers hand over a freshly opened query.
        for (; !query.Eof(); query.Next()) {
            QStringList columns;
            for (int c = 0; c < query.FieldCount(); ++c)
                columns << query.Fields(c).AsString();
            rows << columns.join(QLatin1Char('|'));
        }
        // Closing here lets the next statement reopen the same query; its SQL text stays readable
        // afterwards.
        query.Close();
        return rows;
    }

    // The defaults (item order, ascending) give the text of the "cameras by name" case.
    QStringList Cameras(TTSRQuerySortType sort = TTSRQuerySortType::QuerySortItem, bool ascending = true)
    {
        return Rows(TTSRQuery::GetCameraSummary(Connection(), query, sort, ascending, params, cameras, lenses));
    }
    QStringList Iso() { return Rows(TTSRQuery::GetCameraSummaryForISO(Connection(), query, params, cameras, lenses)); }
    QStringList Lenses(TTSRQuerySortType sort = TTSRQuerySortType::QuerySortItem, bool ascending = true)
    {
        return Rows(TTSRQuery::GetLensSummary(Connection(), query, sort, ascending, params, cameras, lenses));
    }
    // For apertures, focal lengths and formats, byUsage true orders by count descending and false
    // orders by the value ascending, as the expected texts show.
    QStringList Apertures(bool byUsage = false)
    {
        return Rows(TTSRQuery::GetLensSummaryForAperture(Connection(), query, byUsage, params, cameras, lenses));
    }
    QStringList FocalLengths(bool byUsage = false)
    {
        return Rows(TTSRQuery::GetLensSummaryForFocalLength(Connection(), query, byUsage, params, cameras, lenses));
    }
    QStringList Formats(bool byUsage = false)
    {
        return Rows(TTSRQuery::GetFileFormatSummary(Connection(), query, byUsage, params, cameras, lenses));
    }
    QStringList Volumes() { return Rows(TTSRQuery::GetFileVolumeSummary(Connection(), query, params, cameras, lenses)); }
    QStringList Ratings() { return Rows(TTSRQuery::GetRatingsInfo(Connection(), query, params, cameras, lenses)); }

    // Total photo count of the camera statement (EXIF date condition) and of the
    // file-format statement (capture-time condition).
    std::pair<int, int> ExifAndCaptureCounts()
    {
        // Column 1 of every row is the group's count, so summing it gives the photo total. For
        // example, rows "Cam|2|1" and "Other|1|2" add up to 3.
        int exif = 0, capture = 0;
        // The camera statement belongs to the family whose time condition reads the EXIF date.
        for (const QString &row : Cameras())
            exif += row.section(QLatin1Char('|'), 1, 1).toInt();
        // The format statement belongs to the family filtered on the photo table's capture time.
        // The two sums should agree whenever both families select the same photos.
        for (const QString &row : Formats())
            capture += row.section(QLatin1Char('|'), 1, 1).toInt();
        return {exif, capture};
    }
};

// The statement texts, written out whole.
// The camera and lens rows are joined only where the gear filter reads them.
const QString kLensJoin = "LEFT JOIN AgInternedExifLens ON AgHarvestedExifMetadata.lensRef = AgInternedExifLens.id_local ";
// Head of every camera statement. COALESCE names a model row whose value is NULL, but COUNT of
// that value skips NULLs, so the fallback group always counts 0 (see CameraAndLensJoinRules).
const QString kCameraFrom =
    R"(SELECT COALESCE(AgInternedExifCameraModel.value,"Unknown camera") AS Camera, COUNT(AgInternedExifCameraModel.value), AgInternedExifCameraModel.id_local FROM AgHarvestedExifMetadata LEFT JOIN AgInternedExifCameraModel ON AgInternedExifCameraModel.id_local = AgHarvestedExifMetadata.cameraModelRef )";
// With the left join, this condition keeps only EXIF rows whose camera ref matches a model row.
// EXIF rows with no camera, or with a ref to no row, drop out of the camera statement.
const QString kCameraWhere = "WHERE (cameraModelRef = AgInternedExifCameraModel.id_local) ";
// The inner join keeps only photos that have an EXIF row, and only EXIF rows that have a photo.
// Both kinds of stray row are left out of the format and rating counts in CameraAndLensJoinRules.
const QString kImagesFrom =
    "FROM Adobe_images INNER JOIN AgHarvestedExifMetadata ON Adobe_images.id_local = AgHarvestedExifMetadata.image ";
// Added to the capture-time family only when a camera or lens filter names values from these
// tables.
const QString kGearJoins = "LEFT JOIN AgInternedExifCameraModel ON AgHarvestedExifMetadata.cameraModelRef = "
                           "AgInternedExifCameraModel.id_local " + kLensJoin;
const QString kFormatSelect = "SELECT Adobe_images.fileFormat, COUNT(fileFormat) " + kImagesFrom;
// Without a time condition, and in the scan form, the EXIF statements join the
// photo row, so that they take only the EXIF rows of a photo.
const QString kPhotoJoin = "INNER JOIN Adobe_images ON Adobe_images.id_local = AgHarvestedExifMetadata.image";
// Camera statement head with no time condition: the photo join sits between the model join and the
// fixed WHERE.
const QString kCameraWithPhoto = kCameraFrom + kPhotoJoin + " " + kCameraWhere;

} // namespace

// Each case runs one statement with no time or gear filter and compares the query's SQL against
// the whole expected text. One Catalog serves every case in turn.
TEST(StatisticsStatements, TextsWithoutAnyFilter)
{
    Catalog db;
    // Each case holds a name used in failure messages, a call that runs the statement, and the
    // complete expected SQL.
    const struct {
        const char *name;
        std::function<void()> run;
        QString sql;
    } cases[] = {
        {"catalog info", [&] { TTSRQuery::GetCatalogInfo(db.Connection(), db.query); },
         R"(SELECT name, datetime(value, 'unixepoch', '+978307200 seconds') AS value FROM Adobe_variablesTable WHERE name="Adobe_lastBackup" or name="Adobe_lastOptimization";)"},
        {"cameras by name", [&] { db.Cameras(TTSRQuerySortType::QuerySortItem, true); },
         kCameraWithPhoto + "GROUP BY Camera ORDER BY AgInternedExifCameraModel.value ASC;"},
        {"cameras by count", [&] { db.Cameras(TTSRQuerySortType::QuerySortCount, false); },
         kCameraWithPhoto + "GROUP BY Camera ORDER BY COUNT(AgInternedExifCameraModel.value) DESC;"},
        {"iso", [&] { db.Iso(); },
         "SELECT AgHarvestedExifMetadata.isoSpeedRating, COUNT(AgHarvestedExifMetadata.isoSpeedRating) FROM "
         "AgHarvestedExifMetadata NOT INDEXED " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgHarvestedExifMetadata.isoSpeedRating ORDER BY AgHarvestedExifMetadata.isoSpeedRating ASC;"},
        {"lenses by count ascending", [&] { db.Lenses(TTSRQuerySortType::QuerySortCount, true); },
         "SELECT AgInternedExifLens.value, COUNT(AgInternedExifLens.value), AgInternedExiflens.id_local FROM "
         "AgHarvestedExifMetadata " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgInternedExifLens.value ORDER BY COUNT(AgInternedExifLens.value) ASC;"},
        {"apertures by value", [&] { db.Apertures(false); },
         "SELECT ROUND(AgHarvestedExifMetadata.aperture,6) AS Aperture, COUNT(AgHarvestedExifMetadata.aperture) "
         "FROM AgHarvestedExifMetadata NOT INDEXED " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgHarvestedExifMetadata.aperture ORDER BY AgHarvestedExifMetadata.aperture ASC;"},
        {"apertures by usage", [&] { db.Apertures(true); },
         "SELECT ROUND(AgHarvestedExifMetadata.aperture,6) AS Aperture, COUNT(AgHarvestedExifMetadata.aperture) "
         "FROM AgHarvestedExifMetadata NOT INDEXED " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgHarvestedExifMetadata.aperture ORDER BY COUNT(AgHarvestedExifMetadata.aperture) DESC;"},
        {"focal lengths by value", [&] { db.FocalLengths(false); },
         "SELECT AgHarvestedExifMetadata.focalLength, COUNT(AgHarvestedExifMetadata.focalLength) FROM "
         "AgHarvestedExifMetadata NOT INDEXED " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgHarvestedExifMetadata.focalLength ORDER BY AgHarvestedExifMetadata.focalLength ASC;"},
        {"focal lengths by usage", [&] { db.FocalLengths(true); },
         "SELECT AgHarvestedExifMetadata.focalLength, COUNT(AgHarvestedExifMetadata.focalLength) FROM "
         "AgHarvestedExifMetadata NOT INDEXED " + kPhotoJoin + ", AgInternedExifCameraModel, AgInternedExifLens WHERE ((cameraModelRef = "
         "AgInternedExifCameraModel.id_local) AND (lensRef = AgInternedExifLens.id_local)) GROUP BY "
         "AgHarvestedExifMetadata.focalLength ORDER BY COUNT(AgHarvestedExifMetadata.focalLength) DESC;"},
        {"formats by name", [&] { db.Formats(false); },
         kFormatSelect + "GROUP BY Adobe_images.fileFormat ORDER BY Adobe_images.fileFormat ASC;"},
        {"formats by usage", [&] { db.Formats(true); },
         kFormatSelect + "GROUP BY Adobe_images.fileFormat ORDER BY COUNT(Adobe_images.fileFormat) DESC;"},
        {"volumes", [&] { db.Volumes(); },
         "SELECT fileFormat, COUNT(fileFormat), MIN(captureTime), substr(Period,6,2) || '-' || "
         "substr(Period,1,4) AS valMonthYear FROM (SELECT Adobe_images.fileFormat AS fileFormat, "
         "Adobe_images.captureTime AS captureTime, " + TTSRQuery::PhotoDate(7) + " AS Period " + kImagesFrom +
         ") GROUP BY Period ORDER BY Period ASC;"},
        {"ratings", [&] { db.Ratings(); },
         "SELECT COALESCE(Adobe_images.rating,0) AS Rating, COUNT(COALESCE(Adobe_images.rating,0)) " + kImagesFrom +
             "GROUP BY COALESCE(Adobe_images.rating,0) ORDER BY Rating ASC;"},
    };
    for (const auto &c : cases) {
        c.run();
        // The name is streamed into the failure message, so a mismatch shows which statement
        // differed.
        EXPECT_EQ(db.query.SQL(), c.sql) << c.name;
    }
}

// Checks the WHERE part of both families for the same params and gear: the camera statement (EXIF
// family) and the format statement (capture-time family).
TEST(StatisticsStatements, WhereClausesOfBothFamilies)
{
    // One time condition for both families; without it the EXIF family still
    // joins the photo row.
    const auto time = [](const TLrQueryParams &AParams) { return TTSRQuery::GetQueryDateParts(AParams, false, false); };
    const TLrQueryParams days5 = Params(TTSRQueryFilterTime::Days, 5);
    const TLrQueryParams march = Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 3, 5), QDate(2021, 4, 9));
    const TLrQueryParams years3 = Params(TTSRQueryFilterTime::Years, 3);
    const TLrQueryParams months14 = Params(TTSRQueryFilterTime::Months, 14);
    const TLrQueryParams specified = Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2009, 1, 2), QDate(2009, 1, 2));
    // Selected camera names are joined by ", " and each embedded single quote is doubled, as in
    // 'Nikon ''Z'' 9'.
    const QString twoCameras = "(AgInternedExifCameraModel.value IN ('Canon EOS R5', 'Nikon ''Z'' 9')) ";
    // Lens names are joined by "," with no space, and non-ASCII names are written as they are.
    const QString twoLenses = "(AgInternedExifLens.value IN ('RF 50mm','Ünïcödé 35mm')) ";

    const struct {
        const char *name;
        TLrQueryParams params;
        TLrListItemList cameras;
        TLrListItemList lenses;
        QString exifExtra;   // after the camera statement's fixed condition
        QString captureWhere; // the capture-time family's whole clause
    } cases[] = {
        {"no filter", Params(TTSRQueryFilterTime::None), {}, {}, "", ""},
        {"every camera selected", Params(TTSRQueryFilterTime::None), Gear({{"A", true}, {"B", true}}), {}, "", ""},
        {"every camera deselected", Params(TTSRQueryFilterTime::None), Gear({{"A", false}, {"B", false}}), {}, "",
         ""},
        {"cameras alone", Params(TTSRQueryFilterTime::None),
         Gear({{"Canon EOS R5", true}, {"Leica", false}, {"Nikon 'Z' 9", true}}), {}, " AND " + twoCameras,
         "WHERE " + twoCameras},
        {"lenses alone", Params(TTSRQueryFilterTime::None), Gear({{"A", true}}),
         Gear({{"RF 50mm", true}, {"Ünïcödé 35mm", true}, {"Other", false}}), " AND " + twoLenses,
         "WHERE " + twoLenses},
        {"cameras and lenses", Params(TTSRQueryFilterTime::None),
         Gear({{"Canon EOS R5", true}, {"Nikon 'Z' 9", true}, {"Leica", false}}),
         Gear({{"Other", false}, {"RF 50mm", true}, {"Ünïcödé 35mm", true}}),
         " AND " + twoCameras + " AND " + twoLenses, "WHERE " + twoCameras + " AND " + twoLenses},
        {"days alone", days5, {}, {}, " AND " + time(days5), "WHERE " + time(days5)},
        {"days and cameras", days5, Gear({{"Canon EOS R5", true}, {"Nikon 'Z' 9", true}, {"Leica", false}}), {},
         " AND " + time(days5) + " AND " + twoCameras, "WHERE " + time(days5) + " AND " + twoCameras},
        {"dates and lenses", march, {}, Gear({{"RF 50mm", true}, {"Ünïcödé 35mm", true}, {"Other", false}}),
         " AND " + time(march) + " AND " + twoLenses, "WHERE " + time(march) + " AND " + twoLenses},
        {"years", years3, {}, {}, " AND " + time(years3), "WHERE " + time(years3)},
        {"months", months14, {}, {}, " AND " + time(months14), "WHERE " + time(months14)},
        {"specified date", specified, {}, {}, " AND " + time(specified), "WHERE " + time(specified)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Catalog per case, so gear lists and params never carry over from the previous
        // case.
        Catalog db;
        db.params = c.params;
        // The case table is const and its lists own unique_ptrs, so each item is copied into the
        // Catalog's list.
        for (const auto &item : c.cameras)
            db.cameras.push_back(std::make_unique<TLrListItem>(*item));
        for (const auto &item : c.lenses)
            db.lenses.push_back(std::make_unique<TLrListItem>(*item));
        // The expected joins are worked out from the expected clause. The camera statement joins
        // the lens table only when lenses are filtered; the format statement joins both gear
        // tables when either is filtered. In "lenses alone", the single fully selected camera adds
        // no condition, so only the lens join appears.
        const bool lensFilter = c.captureWhere.contains("AgInternedExifLens.value IN");
        const bool gearFilter = lensFilter || c.captureWhere.contains("AgInternedExifCameraModel.value IN");
        db.Cameras();
        // With a time condition the photo join goes away, because the condition itself selects
        // photo ids through the EXIF image column (see the expected text in
        // QueryDatePartsAndSqlDates).
        const bool timeFilter = c.params.FilterKind() != TTSRQueryFilterTime::None;
        EXPECT_EQ(db.query.SQL(), kCameraFrom + (lensFilter ? kLensJoin : "") + (timeFilter ? "" : kPhotoJoin + " ") +
                                      kCameraWhere + c.exifExtra +
                                      "GROUP BY Camera ORDER BY AgInternedExifCameraModel.value ASC;");
        db.Formats();
        // The capture-time family has no fixed condition, so captureWhere carries its own WHERE or
        // is empty.
        EXPECT_EQ(db.query.SQL(), kFormatSelect + (gearFilter ? kGearJoins : "") + c.captureWhere +
                                      "GROUP BY Adobe_images.fileFormat ORDER BY Adobe_images.fileFormat ASC;");
    }
}

// The time condition is served by the capture-time and EXIF-year indexes; it
// must take exactly the photos whose date lies in the span, as a plain reading
// of every photo's date takes them: capture times with zones, fractions, times
// that carry no date, and EXIF years and days stored with fractions that printf
// rounds (the only date of a photo whose capture time carries none).
TEST(StatisticsResults, IndexedTimeConditionsKeepTheExactRows)
{
    Catalog db;
    const int camera = db.file.AddCamera("Camera");
    const int lens = db.file.AddLens("Lens");
    // Capture-time texts near the ends of the 5 March to 9 April 2021 span and near the year's
    // ends. They include zone offsets, fractions, date-only and trailing-character texts,
    // malformed texts, and impossible days.
    QStringList times = {"2021-03-04T23:30:00-05:00", "2021-03-05T01:00:00+14:00", "2021-03-04T12:00:00",
                         "2021-03-05T00:00:00.999", "2021-04-09T23:00:00-03:00", "2021-04-10T05:00:00+08:00",
                         "2021-04-09T23:59:59.5Z", "2021-04-10T00:00:00", "2021-03-05", "not a time",
                         "2021-13-45T00:00:00", "2021-03-05x", "2021-04-09\u00e9", "2020-12-31T23:00:00-02:00", "2022-01-01T01:00:00+03:00",
                         "2021:03:05 10:00:00", "", "2021-02-29T10:00:00", "2021-04-31T00:00:00",
                         "0000-03-05T10:00:00", "2021-03-00T10:00:00"};
    // Dates around the start of each relative span (5 days, 1 month, 1 year back) and tomorrow.
    // Each is shifted by -1, 0 and +1 day and given three clocks, so photos fall just outside and
    // just inside each start.
    const QDate today = QDate::currentDate();
    for (const QDate day : {today.addDays(-5), today.addMonths(-1), today.addYears(-1), today.addDays(1)})
        for (int shift = -1; shift <= 1; ++shift)
            for (const char *clock : {"T00:30:00+02:00", "T23:30:00-02:00", "T12:00:00.25"})
                times << day.addDays(shift).toString(Qt::ISODate) + QString::fromLatin1(clock);
    // EXIF dates of photos without a readable capture time, around the ends of
    // the spans, with fractions that round across a year, a month or a day.
    const struct {
        // QVariant fields let a row store NULL, an integer, a real or text, as the cases below
        // need.
        QVariant year, month, day;
    } exif[] = {{2020.6, 12.0, 31.0}, {2021.4, 3.0, 4.6}, {2021.5, 1.0, 1.0}, {2020.5, 12.0, 31.0},
                {2021.0, 4.0, 9.4},   {2021.0, 4.0, 9.5}, {2021, 3, 5},       {2021.0, 2.0, 30.0},
                {QVariant(), 3.0, 5.0}, {0.0, 3.0, 5.0},  {"2021", 3.0, 5.0}, {2021.0, 2.0, 29.0},
                {2021.0, 4.0, 31.0},  {2021.0, 3.0, 0.0}, {2020.0, 2.0, 29.0}};
    // The photo counter also varies the grouped values. n % 3 gives ISO 100, 200 and 300, n % 4
    // gives apertures 2 to 5, n % 5 gives focal lengths 35 to 39, and n % 6 gives ratings 0 to 5.
    // Grouped statements therefore return several rows to compare.
    int n = 0;
    const auto add = [&](const QVariant &ATime, const QVariant &AYear, const QVariant &AMonth, const QVariant &ADay) {
        FixturePhoto photo;
        photo.captureTime = ATime;
        photo.cameraModelRef = camera;
        photo.lensRef = lens;
        photo.isoSpeedRating = 100 * (n % 3 + 1);
        photo.aperture = 2.0 + n % 4;
        photo.focalLength = 35.0 + n % 5;
        photo.rating = n % 6;
        photo.dateYear = AYear;
        photo.dateMonth = AMonth;
        photo.dateDay = ADay;
        db.file.AddPhoto(photo);
        ++n;
    };
    // These photos have a capture time and no EXIF date, so only the capture time decides.
    for (const QString &time : times)
        add(time, QVariant(), QVariant(), QVariant());
    // Each EXIF date appears three times: with no capture time, with an unreadable one, and with
    // 29 February 2021, which is not a calendar day. In all three the EXIF date is the only usable
    // date.
    for (const auto &e : exif) {
        add(QVariant(), e.year, e.month, e.day);
        add(QStringLiteral("no date"), e.year, e.month, e.day);
        add(QStringLiteral("2021-02-29T10:00:00"), e.year, e.month, e.day);
    }

    // All eight statements run under every span, each through the shared query.
    const auto statements = std::vector<std::function<QStringList()>>{
        [&] { return db.Cameras(); },   [&] { return db.Iso(); },          [&] { return db.Lenses(); },
        [&] { return db.Apertures(); }, [&] { return db.FocalLengths(); }, [&] { return db.Formats(); },
        [&] { return db.Volumes(); },   [&] { return db.Ratings(); }};
    // Spans that test both ends of a range, single days, a whole year, a one-day span on 31
    // December 2020 where rounded EXIF years land, and the three relative kinds.
    const TLrQueryParams cases[] = {
        Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 3, 5), QDate(2021, 4, 9)),
        Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 5), QDate(2021, 3, 5)),
        Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 4, 10), QDate(2021, 4, 10)),
        Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 1, 1), QDate(2021, 12, 31)),
        Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2020, 12, 31), QDate(2020, 12, 31)),
        Params(TTSRQueryFilterTime::Days, 5),
        Params(TTSRQueryFilterTime::Months, 1),
        Params(TTSRQueryFilterTime::Years, 1),
    };
    // Counts statement runs that returned rows, so the final check proves that some comparisons
    // were over non-empty results.
    int photosSeen = 0;
    // How often each condition form was met, indexed by its position in forms.
    int formsSeen[3] = {0, 0, 0};
    for (const TLrQueryParams &params : cases) {
        QDate first, last;
        // DateSpan must give a first and last day for every kind listed here; the plain condition
        // below is built from them.
        ASSERT_TRUE(TTSRQuery::DateSpan(params, first, last));
        SCOPED_TRACE((first.toString(Qt::ISODate) + " to " + last.toString(Qt::ISODate)).toStdString());
        // The form for the indexes, or for a scan where the span holds most
        // photos, in a statement over the photo table or over the EXIF table.
        const QString forms[] = {TTSRQuery::GetQueryDateParts(params, false, false, false),
                                 TTSRQuery::GetQueryDateParts(params, false, false, true),
                                 TTSRQuery::SpanCondition(params, true, true)};
        // Every photo row read in turn, its date taken as it is defined.
        const QString plain = "(AgHarvestedExifMetadata.image IN (SELECT Adobe_images.id_local FROM Adobe_images "
                              "NOT INDEXED INNER JOIN AgHarvestedExifMetadata NOT INDEXED ON Adobe_images.id_local = "
                              "AgHarvestedExifMetadata.image WHERE " +
                              TTSRQuery::PhotoDate() + " BETWEEN '" + first.toString(Qt::ISODate) + "' AND '" +
                              last.toString(Qt::ISODate) + "')) ";
        db.params = params;
        for (const auto &statement : statements) {
            const QStringList rows = statement();
            // The text just run, still held by the closed query.
            QString exact = db.query.SQL();
            // Tries the index form first, then the photo-table scan form, and otherwise assumes
            // the EXIF-table scan form. The assertion below fails if the statement carries none of
            // them.
            const int form = exact.contains(forms[0]) ? 0 : exact.contains(forms[1]) ? 1 : 2;
            ASSERT_TRUE(exact.contains(forms[form]));
            ++formsSeen[form];
            // Swapping in the plain condition and rerunning on the same query must give identical
            // rows; any difference means the built form took or dropped a photo.
            exact.replace(forms[form], plain);
            db.query.SetSQL(exact);
            db.query.Open();
            EXPECT_EQ(rows, db.Rows(db.query.RecordCount())) << exact.toStdString();
            if (!rows.isEmpty())
                ++photosSeen;
        }
    }
    EXPECT_GT(photosSeen, 0);
    // Each form must have been met at least once, so no form goes unchecked by the rerun
    // comparison.
    EXPECT_GT(formsSeen[0], 0) << "no span was read through the indexes";
    EXPECT_GT(formsSeen[1], 0) << "no span was read in a scan of the photo table";
    EXPECT_GT(formsSeen[2], 0) << "no span was read in a scan of the EXIF table";
}

// A capture time carries a date when its first ten characters name a day of
// the calendar; the engine's date() alone gives 29 February 2021 back unchanged.
TEST(StatisticsResults, OnlyRealCalendarDaysAreCaptureDates)
{
    Catalog db;
    TLiteConnection &connection = db.Connection();
    // Installs the tsr_ functions on the connection's handle, so tsr_capture_date can be called
    // directly below.
    TTSRQuery::RegisterFunctions(connection.Handle());
    // Evaluates tsr_capture_date on a SQL literal and returns its text, or "NULL" when the result
    // is NULL.
    const auto captureDate = [&](const QString &ALiteral) {
        db.query.SetConnection(&connection);
        db.query.SetSQL("SELECT tsr_capture_date(" + ALiteral + ")");
        db.query.Open();
        const QString date = db.query.Fields(0).IsNull() ? "NULL" : db.query.Fields(0).AsString();
        db.query.Close();
        return date;
    };
    // The EXIF date of the photo whose columns hold these values.
    int photo = 0;
    // The derived tables carry the two table names, with a NULL captureTime and this call's id.
    // PhotoDate can therefore only find its date in the EXIF row inserted under that id. A new id
    // on every call keeps inserted rows apart.
    const auto exifDate = [&](const QString &AYear, const QString &AMonth, const QString &ADay) {
        const QString id = QString::number(++photo);
        db.query.SetConnection(&connection);
        db.query.SetSQL("SELECT " + TTSRQuery::PhotoDate() + " FROM (SELECT NULL AS captureTime) AS Adobe_images, "
                        "(SELECT " + id + " AS id_local) AS AgHarvestedExifMetadata");
        // The EXIF row is inserted after the statement text is set and before Open, so the query
        // reads it.
        db.file.Exec("INSERT INTO AgHarvestedExifMetadata (id_local, image, dateYear, dateMonth, dateDay) VALUES (" +
                     id + ", " + id + ", " + AYear + ", " + AMonth + ", " + ADay + ")");
        db.query.Open();
        const QString date = db.query.Fields(0).IsNull() ? "NULL" : db.query.Fields(0).AsString();
        db.query.Close();
        return date;
    };
    // Every month and day number around the ends, in common, leap and edge years.
    for (const int year : {1, 1900, 2000, 2021, 2024, 9999})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                const QString text = QString::asprintf("%04d-%02d-%02d", year, month, day);
                // QDate decides the expected result: 2024-02-29 is valid and kept, while
                // 2021-02-29, 1900-02-29 and any day 0 give NULL.
                const QString date = QDate(year, month, day).isValid() ? text : "NULL";
                // The capture literal adds a 10:00 clock, so the first ten characters alone carry
                // the date.
                EXPECT_EQ(captureDate("'" + text + "T10:00:00'"), date) << text.toStdString();
                EXPECT_EQ(exifDate(QString::number(year), QString::number(month), QString::number(day)), date)
                    << text.toStdString();
            }
    // Literals beyond the loop. Trailing text after ten valid characters is allowed, as in
    // '2021-03-05Z'. Shorter or misshapen texts, full-width digits, leading spaces and non-text
    // values (integer, real, blob, NULL) give NULL.
    const struct {
        const char *literal, *date;
    } cases[] = {
        {"'0000-01-01T10:00:00'", "NULL"},
        {"'2021-03-05'", "2021-03-05"},
        {"'2021-03-05Z'", "2021-03-05"},
        {"'2021-03-05é'", "2021-03-05"},
        {"'2021-03-0'", "NULL"},
        {"'2021-3-05T10:00:00'", "NULL"},
        {"' 2021-03-05'", "NULL"},
        {"'2021/03/05'", "NULL"},
        {"'２０２１-03-05'", "NULL"},
        {"''", "NULL"},
        {"NULL", "NULL"},
        {"20210305", "NULL"},
        {"2021.5", "NULL"},
        {"CAST('2021-03-05T10:00:00' AS BLOB)", "NULL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(captureDate(QString::fromUtf8(c.literal)), QString::fromLatin1(c.date)) << c.literal;

    // The EXIF columns as Lightroom stores them (REAL), and as a damaged catalog may.
    const struct {
        // Fractions are rounded by printf before the date is checked. Day 28.6 becomes 29, which
        // is NULL in 2021 but 2020-02-29 in 2020. Day 0.5 becomes 1, giving 2021-03-01. Year
        // 2020.5 gives 2021. Year 9999.5 becomes 10000, which is NULL. A text year is NULL because
        // of the typeof check, while a text month '3' still works.
        const char *year, *month, *day, *date;
    } exif[] = {
        {"2021.0", "2.0", "28.6", "NULL"},        {"2020.0", "2.0", "28.6", "2020-02-29"},
        {"2021.0", "3.0", "0.4", "NULL"},         {"2021.0", "3.0", "0.5", "2021-03-01"},
        {"2020.5", "12.0", "31.0", "2021-12-31"}, {"0.4", "1.0", "1.0", "NULL"},
        {"9999.0", "12.0", "31.0", "9999-12-31"}, {"9999.5", "1.0", "1.0", "NULL"},
        {"2021.0", "3.0", "123.0", "NULL"},       {"-2021.0", "3.0", "5.0", "NULL"},
        {"'2021'", "3.0", "5.0", "NULL"},         {"2021.0", "'3'", "5.0", "2021-03-05"},
        {"2021.0", "NULL", "5.0", "NULL"},        {"NULL", "3.0", "5.0", "NULL"},
        {"2021", "3", "5", "2021-03-05"},         {"1e300", "3.0", "5.0", "NULL"},
    };
    for (const auto &e : exif)
        EXPECT_EQ(exifDate(e.year, e.month, e.day), QString::fromLatin1(e.date))
            << e.year << " " << e.month << " " << e.day;
}

TEST(StatisticsStatements, QueryDatePartsAndSqlDates)
{
    const TLrQueryParams none = Params(TTSRQueryFilterTime::None);
    // With the None kind there is no condition: the result is empty, or just "WHERE " when a WHERE
    // prefix is requested.
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(none, false, false), "");
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(none, true, false), "");
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(none, true, true), "WHERE ");
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(none, false, true), "WHERE ");

    const TLrQueryParams days = Params(TTSRQueryFilterTime::Days, 7);
    // The bare condition; the flags below only add prefixes in front of it.
    const QString condition = TTSRQuery::GetQueryDateParts(days, false, false);
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(days, true, false), " AND " + condition);
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(days, true, true), "WHERE  AND " + condition);
    EXPECT_EQ(TTSRQuery::GetQueryDateParts(days, false, true), "WHERE " + condition);

    // The condition written out whole: the span's ends as text with four-digit
    // years (held at 1 and 9999), the capture-time range, the EXIF-year range.
    const QString readable = "tsr_capture_date(%1)";
    // %04.f and %02.f round each EXIF column to a whole number and zero-pad it, so the result can
    // be compared with ISO date text.
    const QString exifText = R"(printf("%04.f-%02.f-%02.f", AgHarvestedExifMetadata.dateYear, AgHarvestedExifMetadata.dateMonth, AgHarvestedExifMetadata.dateDay))";
    // Only integer or real years reach tsr_exif_date; any other type leaves the CASE NULL.
    const QString exifDate = "(CASE WHEN typeof(AgHarvestedExifMetadata.dateYear) IN ('integer','real') THEN "
                             "tsr_exif_date(" + exifText + ") END)";
    // below is the exclusive upper bound on the capture-time text: the day after the last day.
    // years is the dateYear range widened by half a year at each end, so stored years that round
    // into the span are kept. For 2021-03-05 to 2021-04-09 it is 2020.5 AND 2021.5, and a stored
    // 2020.5 prints as 2021.
    const struct {
        QDate start, end;
        const char *first, *last, *below, *years;
    } spans[] = {
        {QDate(2021, 3, 5), QDate(2021, 4, 9), "2021-03-05", "2021-04-09", "'2021-04-10'", "2020.5 AND 2021.5"},
        {QDate(2020, 12, 31), QDate(2020, 12, 31), "2020-12-31", "2020-12-31", "'2021-01-01'", "2019.5 AND 2020.5"},
        {QDate(987, 1, 2), QDate(987, 1, 2), "0987-01-02", "0987-01-02", "'0987-01-03'", "986.5 AND 987.5"},
        {QDate(2020, 1, 1), QDate(9999, 12, 31), "2020-01-01", "9999-12-31", "':'", "2019.5 AND 9999.5"},
        {QDate(2020, 1, 1), QDate(10000, 1, 1), "2020-01-01", "9999-12-31", "':'", "2019.5 AND 10000.5"},
    };
    for (const auto &span : spans) {
        const QString first = span.first, last = span.last;
        EXPECT_EQ(TTSRQuery::GetQueryDateParts(Params(TTSRQueryFilterTime::BetweenDates, -1, span.start, span.end),
                                               false, false),
                  "(AgHarvestedExifMetadata.image IN (WITH ByCaptureTime AS (SELECT id_local FROM Adobe_images "
                  "WHERE captureTime >= '" +
                      first + "' AND captureTime < " + span.below + " AND " + readable.arg("captureTime") +
                      " IS NOT NULL) SELECT id_local FROM ByCaptureTime UNION ALL SELECT Adobe_images.id_local FROM "
                      "AgHarvestedExifMetadata INNER JOIN Adobe_images ON Adobe_images.id_local = "
                      "AgHarvestedExifMetadata.image WHERE AgHarvestedExifMetadata.dateYear BETWEEN " +
                      span.years + " AND AgHarvestedExifMetadata.image NOT IN (SELECT id_local FROM ByCaptureTime) AND " +
                      exifDate + " BETWEEN '" + first + "' AND '" + last + "' AND " +
                      readable.arg("Adobe_images.captureTime") + " IS NULL)) ");
    }

    const struct {
        QDate date;
        const char *text;
    } dates[] = {
        {QDate(2021, 3, 5), "2021-03-05"},
        {QDate(1999, 12, 31), "1999-12-31"},
        {QDate(2024, 2, 29), "2024-02-29"},
        {QDate(2010, 10, 9), "2010-10-09"},
        {QDate(987, 1, 1), "987-01-01"},
    };
    // DateToSQLDate writes year 987 without padding, unlike the four-digit texts inside the time
    // condition.
    for (const auto &d : dates)
        EXPECT_EQ(TTSRQuery::DateToSQLDate(d.date), QString::fromLatin1(d.text));
}

TEST(StatisticsStatements, VolumePeriodFollowsTheSpanLength)
{
    // Day period: month, day and year cut from a ten-character PhotoDate.
    const QString day = "substr(Period,6,2) || '-' || substr(Period,9,2) || '-' || substr(Period,1,4) AS "
                        "valMonthYear FROM";
    // Month period: month and year cut from a seven-character PhotoDate.
    const QString month = "substr(Period,6,2) || '-' || substr(Period,1,4) AS valMonthYear FROM";
    const QDate s(2021, 3, 1);
    // A span from 1 to 60 days gives day periods. Zero days, 61 days or more, negative values,
    // None, Years and SpecifiedDate all give month periods. Reversed ends count by their distance,
    // as "between 60 days reversed" shows.
    const struct {
        const char *name;
        TLrQueryParams params;
        QString period;
    } cases[] = {
        {"none", Params(TTSRQueryFilterTime::None), month},
        {"years 1", Params(TTSRQueryFilterTime::Years, 1), month},
        {"months 0", Params(TTSRQueryFilterTime::Months, 0), month},
        {"months 2 (60 days)", Params(TTSRQueryFilterTime::Months, 2), day},
        {"months 3 (90 days)", Params(TTSRQueryFilterTime::Months, 3), month},
        {"days 0", Params(TTSRQueryFilterTime::Days, 0), month},
        {"days 1", Params(TTSRQueryFilterTime::Days, 1), day},
        {"days 60", Params(TTSRQueryFilterTime::Days, 60), day},
        {"days 61", Params(TTSRQueryFilterTime::Days, 61), month},
        {"days -5", Params(TTSRQueryFilterTime::Days, -5), month},
        {"between same day", Params(TTSRQueryFilterTime::BetweenDates, -1, s, s), month},
        {"between 1 day", Params(TTSRQueryFilterTime::BetweenDates, -1, s, s.addDays(1)), day},
        {"between 60 days", Params(TTSRQueryFilterTime::BetweenDates, -1, s, s.addDays(60)), day},
        {"between 61 days", Params(TTSRQueryFilterTime::BetweenDates, -1, s, s.addDays(61)), month},
        {"between 60 days reversed", Params(TTSRQueryFilterTime::BetweenDates, -1, s.addDays(60), s), day},
        {"specified date", Params(TTSRQueryFilterTime::SpecifiedDate, -1, s, s), month},
    };
    for (const auto &c : cases) {
        Catalog db;
        db.params = c.params;
        db.Volumes();
        EXPECT_TRUE(db.query.SQL().contains(c.period)) << c.name;
        // The PhotoDate prefix length must match the period: 10 characters for days, 7 for months.
        EXPECT_TRUE(db.query.SQL().contains(TTSRQuery::PhotoDate(c.period == day ? 10 : 7) + " AS Period "))
            << c.name;
    }

    // Less than a whole day on the clock between the two moments counts as none.
    Catalog db;
    // From 18:00 to 09:00 the next day is 15 hours, which counts as zero days, so periods stay
    // monthly.
    db.params.SetAll(TTSRQueryFilterTime::BetweenDates, -1, QDateTime(s, QTime(18, 0)),
                     QDateTime(s.addDays(1), QTime(9, 0)));
    db.Volumes();
    EXPECT_TRUE(db.query.SQL().contains(month));
}

TEST(StatisticsResults, VolumeRowsPerMonthOrDay)
{
    Catalog db;
    // Three March capture times fall on the 15th and 16th, and one falls on 1 April.
    for (const char *time : {"2019-03-15T08:00:00", "2019-03-16T09:00:00.27", "2019-03-16T22:00:00", "2019-04-01T00:00:00"})
        db.file.AddPhoto({.captureTime = QString::fromLatin1(time)});
    // No capture time, so its EXIF date of 1 March counts it in March. That makes March 4 photos,
    // and MIN ignores its NULL captureTime.
    db.file.AddPhoto({.captureTime = QVariant(), .dateYear = 2019.0, .dateMonth = 3.0, .dateDay = 1.0});

    // Counted in December 2018 by its clock date, whatever its UTC moment.
    db.file.AddPhoto({.captureTime = "2018-12-31T23:00:00-05:00"});
    db.file.AddPhoto({.captureTime = "no date"});

    // In time order by the period, not by any photo's text; the photo without a
    // capture time counts in the month of its EXIF date; the one without any
    // date is a period of its own, first.
    EXPECT_EQ(db.Volumes(), (QStringList{"RAW|1|no date|", "RAW|1|2018-12-31T23:00:00-05:00|12-2018",
                                         "RAW|4|2019-03-15T08:00:00|03-2019", "RAW|1|2019-04-01T00:00:00|04-2019"}));

    // A two-day span switches to day periods. The 16th holds two photos, and MIN shows the earlier
    // text, '…09:00:00.27'.
    db.params = Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2019, 3, 15), QDate(2019, 3, 16));
    EXPECT_EQ(db.Volumes(), (QStringList{"RAW|1|2019-03-15T08:00:00|03-15-2019", "RAW|2|2019-03-16T09:00:00.27|03-16-2019"}));
}

TEST(StatisticsResults, DateSpanCoversStartDayToEndDay)
{
    Catalog db;
    const int camera = db.file.AddCamera("Cam");
    const int lens = db.file.AddLens("Lens");
    // Photos one second before the 5th, at its midnight, mid-span, half a second before the 8th,
    // and at the 8th's midnight.
    for (const char *time : {"2021-03-04T23:59:59", "2021-03-05T00:00:00", "2021-03-06T12:00:00",
                             "2021-03-07T23:59:59.50", "2021-03-08T00:00:00"})
        db.file.AddPhoto({.captureTime = QString::fromLatin1(time), .cameraModelRef = camera, .lensRef = lens});

    const struct {
        const char *name;
        TLrQueryParams params;
        int count;
    } cases[] = {
        {"between 5th and 7th", Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 3, 5), QDate(2021, 3, 7)), 3},
        {"on the 5th", Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 5), QDate(2021, 3, 5)), 1},
        {"on the 7th, not the 8th", Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 7), QDate(2021, 3, 7)), 1},
        {"on the 9th", Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 9), QDate(2021, 3, 9)), 0},
        {"start after end", Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 3, 7), QDate(2021, 3, 5)), 0},
        {"none", Params(TTSRQueryFilterTime::None), 5},
    };
    for (const auto &c : cases) {
        db.params = c.params;
        // Both families must select the same photos, compared through their summed counts.
        EXPECT_EQ(db.ExifAndCaptureCounts(), std::make_pair(c.count, c.count)) << c.name;
    }
}

TEST(StatisticsResults, RelativeSpansRunFromTheirFirstDayThroughToday)
{
    // The first day comes from the local calendar; a run that crosses midnight
    // builds the fixture again.
    for (const auto &[kind, value, firstDay] :
         {std::make_tuple(TTSRQueryFilterTime::Days, 5, +[](QDate d) { return d.addDays(-5); }),
          std::make_tuple(TTSRQueryFilterTime::Months, 2, +[](QDate d) { return d.addMonths(-2); }),
          std::make_tuple(TTSRQueryFilterTime::Years, 1, +[](QDate d) { return d.addYears(-1); })}) {
        SCOPED_TRACE(value);
        // At most three attempts. An attempt whose run crossed midnight is discarded and the
        // fixture rebuilt; if all three cross, nothing is checked.
        for (int attempt = 0; attempt < 3; ++attempt) {
            Catalog db;
            const QDate today = QDate::currentDate();
            const QDate first = firstDay(today);
            const int camera = db.file.AddCamera("Cam");
            const int lens = db.file.AddLens("Lens");
            // The day before the first day and tomorrow stay out.
            for (const QDate day : {first.addDays(-1), first, first.addDays(1), today, today.addDays(1)})
                db.file.AddPhoto({.captureTime = day.toString(Qt::ISODate) + "T12:00:00",
                                  .cameraModelRef = camera,
                                  .lensRef = lens});
            db.params = Params(kind, value);
            const auto counts = db.ExifAndCaptureCounts();
            // A changed date means the expected span moved during the run, so this attempt's
            // counts mean nothing.
            if (QDate::currentDate() != today)
                continue;
            EXPECT_EQ(counts, std::make_pair(3, 3));
            break;
        }
    }
}

TEST(StatisticsResults, CaptureTimeIsJudgedByItsClockDate)
{
    Catalog db;
    const int camera = db.file.AddCamera("Cam");
    const int lens = db.file.AddLens("Lens");
    // All three were taken on the 5th by the camera's clock, as Lightroom shows
    // them; their UTC moments fall on the 4th, the 5th and the 6th.
    for (const char *time : {"2021-03-05T00:30:00+02:00", "2021-03-05T12:00:00.27", "2021-03-05T23:30:00-02:00"})
        db.file.AddPhoto({.captureTime = QString::fromLatin1(time), .cameraModelRef = camera, .lensRef = lens});

    db.params = Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 5), QDate(2021, 3, 5));
    EXPECT_EQ(db.ExifAndCaptureCounts(), std::make_pair(3, 3));
    // None counts on the 4th, even though one photo's UTC moment falls there.
    db.params = Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2021, 3, 4), QDate(2021, 3, 4));
    EXPECT_EQ(db.ExifAndCaptureCounts(), std::make_pair(0, 0));

    // A three-day span gives day periods, and all three photos share the one period of the 5th.
    db.params = Params(TTSRQueryFilterTime::BetweenDates, -1, QDate(2021, 3, 4), QDate(2021, 3, 6));
    QStringList periods;
    for (const QString &row : db.Volumes())
        periods << row.section('|', 3);
    EXPECT_EQ(periods, (QStringList{"03-05-2021"}));
}

TEST(StatisticsResults, CameraAndLensJoinRules)
{
    Catalog db;
    const int canon = db.file.AddCamera("Canon EOS R5");
    // Differs from the first name only in case, so it must form its own group.
    const int canonUpper = db.file.AddCamera("CANON EOS R5");
    // A model row with a NULL name; its photo groups under the fallback name with count 0.
    const int unnamed = db.file.AddCamera(QVariant());
    // Same name as canon under another id; both ids merge into one group by name.
    const int canonAgain = db.file.AddCamera("Canon EOS R5");
    const int fifty = db.file.AddLens("RF 50mm");
    const int zoom = db.file.AddLens("RF 24-70mm");
    const QString t = "2020-06-01T10:00:00";

    db.file.AddPhoto({.captureTime = t, .cameraModelRef = canon, .lensRef = fifty});
    db.file.AddPhoto({.captureTime = t, .cameraModelRef = canonAgain, .lensRef = fifty});
    db.file.AddPhoto({.captureTime = t, .cameraModelRef = canonUpper, .lensRef = QVariant()}); // no lens
    db.file.AddPhoto({.captureTime = t, .fileFormat = "JPG", .lensRef = zoom});                // no camera
    db.file.AddPhoto({.captureTime = t, .cameraModelRef = unnamed, .lensRef = zoom});          // camera without name
    // Ref 99 matches no model row, so this photo drops from the camera and lens statements but
    // stays in formats.
    db.file.AddPhoto({.captureTime = t, .cameraModelRef = 99, .lensRef = fifty});              // dangling camera
    db.file.AddPhoto({.captureTime = t, .hasExif = false});                                    // no EXIF row
    // An EXIF row whose photo row is gone counts nowhere, as in the photo statements.
    db.file.Exec(QString("INSERT INTO AgHarvestedExifMetadata (image, cameraModelRef, lensRef) VALUES (9999, %1, %2)")
                     .arg(canon)
                     .arg(fifty));

    // Unnamed camera rows count 0 under the fallback name; equal names make one row
    // (whose id is one of theirs); names equal but for case stay apart.
    const QStringList cameras = db.Cameras();
    // Three groups. The NULL name sorts first by value, and "CANON" sorts before "Canon" because
    // 'A' comes before 'a'. The photo without a camera and the one with ref 99 drop out.
    ASSERT_EQ(cameras.size(), 3);
    EXPECT_EQ(cameras[0], QString("Unknown camera|0|%1").arg(unnamed));
    EXPECT_EQ(cameras[1], QString("CANON EOS R5|1|%1").arg(canonUpper));
    EXPECT_TRUE(cameras[2] == QString("Canon EOS R5|2|%1").arg(canon) ||
                cameras[2] == QString("Canon EOS R5|2|%1").arg(canonAgain))
        << cameras[2].toStdString();
    // RF 24-70mm counts only the unnamed-camera photo, since the photo without a camera drops. RF
    // 50mm counts canon and canonAgain, but not ref 99. The photo without a lens is absent.
    EXPECT_EQ(db.Lenses(), (QStringList{QString("RF 24-70mm|1|%1").arg(zoom), QString("RF 50mm|2|%1").arg(fifty)}));
    // Six photos have an EXIF row: one JPG and five RAW. The photo without EXIF and the EXIF row
    // without a photo are not counted.
    EXPECT_EQ(db.Formats(), (QStringList{"JPG|1", "RAW|5"}));
    EXPECT_EQ(db.Ratings(), (QStringList{"0|6"}));

    // A lens filter drops the photos without a lens everywhere.
    db.lenses = Gear({{"RF 24-70mm", false}, {"RF 50mm", true}});
    // The three photos with RF 50mm: canon, canonAgain and ref 99. The left gear joins keep the
    // ref-99 photo in the format statement.
    EXPECT_EQ(db.Formats(), (QStringList{"RAW|3"}));
    const QStringList filtered = db.Cameras();
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_TRUE(filtered[0].startsWith("Canon EOS R5|2|"));

    // The camera filter compares names exactly.
    db.lenses.clear();
    // Only the upper-case name is selected, so exactly one photo remains in both families.
    db.cameras = Gear({{"CANON EOS R5", true}, {"Canon EOS R5", false}});
    EXPECT_EQ(db.Formats(), (QStringList{"RAW|1"}));
    EXPECT_EQ(db.Cameras(), (QStringList{QString("CANON EOS R5|1|%1").arg(canonUpper)}));
}

TEST(StatisticsResults, QuotedNamesFilterCorrectly)
{
    Catalog db;
    const int quoted = db.file.AddCamera("Photographer's \"Best\" Cam");
    const int other = db.file.AddCamera("Other");
    const int lens = db.file.AddLens("Lens 'A', \"B\"");
    db.file.AddPhoto({.captureTime = "2020-01-01T00:00:00", .cameraModelRef = quoted, .lensRef = lens});
    db.file.AddPhoto({.captureTime = "2020-01-01T00:00:00", .cameraModelRef = other, .lensRef = lens});
    // Names with a single quote, double quotes and a comma must survive the IN lists and match
    // exactly.
    db.cameras = Gear({{"Other", false}, {"Photographer's \"Best\" Cam", true}});
    db.lenses = Gear({{"Lens 'A', \"B\"", true}, {"x", false}});
    EXPECT_EQ(db.Formats(), (QStringList{"RAW|1"}));
    EXPECT_EQ(db.Cameras(), (QStringList{QString("Photographer's \"Best\" Cam|1|%1").arg(quoted)}));
    EXPECT_EQ(db.Lenses(), (QStringList{QString("Lens 'A', \"B\"|1|%1").arg(lens)}));
}

// Every selected name of long gear lists goes into the IN lists once, in list
// order, the unselected ones not at all; a name that a literal cannot carry
// (here one with a NUL) is read back by its ID in its place. The statements
// then take exactly the photos of the selected cameras and lenses.
TEST(StatisticsResults, LongGearListsTakeEverySelectedNameOnce)
{
    constexpr int kCount = 1500;
    // Index of the camera whose name holds a NUL; since 701 % 5 != 0, its lens is also selected.
    constexpr int kNulCamera = 701; // its lens is selected too
    // Seven characters with an embedded NUL, built with an explicit length so the NUL is kept.
    const QString nulName = QString::fromUtf8("Cam\0era", 7);
    Catalog db;
    // Names kCount cameras and lenses through SQL expressions of i. Every hundredth camera carries
    // a quoted suffix, and row kNulCamera takes its name from the blob cast.
    ASSERT_TRUE(db.file.AddModels(kCount,
                                  QStringLiteral("CASE WHEN i = %1 THEN CAST(x'43616d00657261' AS TEXT) "
                                                 "WHEN i % 100 = 0 THEN printf('Camera %04d ''Q''', i) "
                                                 "ELSE printf('Camera %04d', i) END")
                                      .arg(kNulCamera),
                                  QStringLiteral("printf('Lens %04d', i)")));
    QStringList cameraLiterals, lensLiterals;
    int photos = 0;
    // Builds the gear lists and the IN literals the statements should produce. Cameras are
    // selected unless i % 3 == 0, and lenses unless i % 5 == 0.
    for (int i = 0; i < kCount; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString camera = i == kNulCamera ? nulName
                               : i % 100 == 0  ? "Camera " + number + " 'Q'"
                                               : "Camera " + number;
        const struct {
            TLrListItemList &list;
            QString name;
            int id;
            bool selected;
        } items[] = {{db.cameras, camera, FixtureCatalog::ModelCameraId(i), i % 3 != 0},
                     {db.lenses, "Lens " + number, FixtureCatalog::ModelLensId(i), i % 5 != 0}};
        for (const auto &item : items) {
            auto added = std::make_unique<TLrListItem>();
            added->SetDisplayName(item.name);
            added->SetID(item.id);
            added->SetSelected(item.selected);
            item.list.push_back(std::move(added));
        }
        // The NUL-named camera is listed as a subquery by its ID, in its place in list order;
        // every other name is a quoted literal with quotes doubled.
        if (i % 3 != 0)
            cameraLiterals << (i == kNulCamera ? QStringLiteral("(SELECT value FROM AgInternedExifCameraModel WHERE "
                                                                "id_local = %1)")
                                                     .arg(FixtureCatalog::ModelCameraId(i))
                                               : "'" + QString(camera).replace("'", "''") + "'");
        if (i % 5 != 0)
            lensLiterals << "'Lens " + number + "'";
        // An index yields a row only when both its camera and its lens are selected. For example,
        // 1 counts, 3 does not (camera unselected), and 5 does not (lens unselected).
        photos += i % 3 != 0 && i % 5 != 0 ? 1 : 0;
    }
    const QStringList cameras = db.Cameras();
    // The camera literals are joined with ", " and the lens literals with ","; the space after the
    // camera list's ")) " stays next to " AND".
    EXPECT_EQ(db.query.SQL(), kCameraFrom + kLensJoin + kPhotoJoin + " " + kCameraWhere + " AND (AgInternedExifCameraModel.value IN (" +
                                  cameraLiterals.join(", ") + ")) " + " AND (AgInternedExifLens.value IN (" +
                                  lensLiterals.join(',') + ")) " +
                                  "GROUP BY Camera ORDER BY AgInternedExifCameraModel.value ASC;");
    // Each surviving camera has its own group of one photo, so the row count equals the photo
    // count.
    EXPECT_EQ(cameras.size(), photos);
    EXPECT_TRUE(cameras.contains(nulName + "|1|" + QString::number(FixtureCatalog::ModelCameraId(kNulCamera))))
        << "the camera whose name holds a NUL";
    EXPECT_EQ(db.Lenses().size(), photos);
    EXPECT_EQ(db.Formats(), (QStringList{QStringLiteral("RAW|%1").arg(photos)}));
}

TEST(StatisticsResults, ValueGroupsAndNullRows)
{
    Catalog db;
    const int camera = db.file.AddCamera("Cam");
    const int lens = db.file.AddLens("Lens");
    const QString t = "2020-01-01T00:00:00";
    const struct {
        QVariant iso, aperture, focal;
    } photos[] = {
        {100, 4.970854, 17.0},     {100.0, 4.9708539, 17.9}, {200, 2.0, 50},
        {QVariant(), QVariant(), QVariant()}, {QVariant(), 2.0, 24.5},
    };
    for (const auto &p : photos)
        db.file.AddPhoto({.captureTime = t, .cameraModelRef = camera, .lensRef = lens, .isoSpeedRating = p.iso,
                          .aperture = p.aperture, .focalLength = p.focal});

    // The NULL ISO group counts 0 because COUNT skips NULLs; 100 and 100.0 fall into one group of
    // 2.
    EXPECT_EQ(db.Iso(), (QStringList{"|0", "100|2", "200|1"}));
    // Stored values that agree to six places still make two rows.
    EXPECT_EQ(db.Apertures(false), (QStringList{"|0", "2|2", "4.970854|1", "4.970854|1"}));
    // By usage, the aperture 2 group with two photos comes first.
    EXPECT_EQ(db.Apertures(true).value(0), "2|2");
    // 17.0 shows as "17"; 17.9 and 24.5 keep their fractions.
    EXPECT_EQ(db.FocalLengths(false), (QStringList{"|0", "17|1", "17.9|1", "24.5|1", "50|1"}));
}

TEST(StatisticsResults, RatingsGroupByTheShownRating)
{
    Catalog db;
    const QString t = "2020-01-01T00:00:00";
    // COALESCE maps NULL to 0, so NULL, 0 and 0.0 make one group of 3, and 3 and 3.0 make a group
    // of 2.
    for (const QVariant &rating : {QVariant(), QVariant(0), QVariant(0.0), QVariant(3), QVariant(3.0), QVariant(5)})
        db.file.AddPhoto({.captureTime = t, .rating = rating});
    // Rating 4 is on a photo without an EXIF row, so no 4 group appears.
    db.file.AddPhoto({.captureTime = t, .rating = 4, .hasExif = false});
    EXPECT_EQ(db.Ratings(), (QStringList{"0|3", "3|2", "5|1"}));

    db.params = Params(TTSRQueryFilterTime::SpecifiedDate, -1, QDate(2020, 1, 2), QDate(2020, 1, 2));
    // No photo falls on 2 January 2020, so no rows come back.
    EXPECT_EQ(db.Ratings(), QStringList());
}

// Stored values are seconds counted from the start of 2001, as the stored 0 shown as 2001-01-01
// 00:00:00 proves. A fraction is dropped, numeric text works, and non-numeric text gives NULL.
TEST(StatisticsResults, CatalogInfoCountsSecondsFrom2001)
{
    const struct {
        QVariant stored;
        QString shown;
    } cases[] = {
        {579434400, "2019-05-13 10:00:00"},
        {579434400.75, "2019-05-13 10:00:00"},
        {0, "2001-01-01 00:00:00"},
        {730900800.0, "2024-02-29 12:00:00"},
        {"579434400", "2019-05-13 10:00:00"},
        {"not a number", ""},
    };
    for (const auto &c : cases) {
        Catalog db;
        db.file.SetVariable("Adobe_lastBackup", c.stored);
        db.file.SetVariable("Adobe_lastOptimization", 0);
        // A third variable that the statement's name condition must leave out, so exactly two rows
        // come back.
        db.file.SetVariable("Adobe_other", 1);
        ASSERT_TRUE(TTSRQuery::GetCatalogInfo(db.Connection(), db.query));
        ASSERT_EQ(db.query.RecordCount(), 2);
        for (; !db.query.Eof(); db.query.Next()) {
            if (db.query.FieldByName("name").AsString() == "Adobe_lastBackup") {
                // A NULL value reads as empty text, so the IsNull check below tells a NULL apart
                // from an empty string.
                EXPECT_EQ(db.query.FieldByName("value").AsString(), c.shown) << c.stored.toString().toStdString();
                EXPECT_EQ(db.query.FieldByName("value").IsNull(), c.shown.isEmpty());
            }
        }
    }

    // With no matching variables the call returns false, yet the query stays open with zero
    // records.
    Catalog empty;
    EXPECT_FALSE(TTSRQuery::GetCatalogInfo(empty.Connection(), empty.query));
    EXPECT_TRUE(empty.query.Active());
    EXPECT_EQ(empty.query.RecordCount(), 0);
}

TEST(StatisticsResults, EngineErrorsReachTheCaller)
{
    Catalog db;
    db.file.SetVariable("Adobe_lastBackup", 0);
    // With the EXIF table gone, every statement that reads it must fail in the engine.
    db.file.Exec("DROP TABLE AgHarvestedExifMetadata");
    const std::function<void()> statements[] = {
        [&] { db.Cameras(); }, [&] { db.Iso(); },     [&] { db.Lenses(); },  [&] { db.Apertures(); },
        [&] { db.FocalLengths(); }, [&] { db.Formats(); }, [&] { db.Volumes(); }, [&] { db.Ratings(); },
    };
    for (const auto &statement : statements) {
        try {
            statement();
            ADD_FAILURE() << "ran without the EXIF table";
        } catch (const ELiteError &e) {
            EXPECT_EQ(e.Message(), "no such table: AgHarvestedExifMetadata");
        }
        // A failed statement must leave the query inactive, so the shared query can run the next
        // statement.
        EXPECT_FALSE(db.query.Active());
    }
    // The next statement runs on the same query as if nothing had happened.
    EXPECT_TRUE(TTSRQuery::GetCatalogInfo(db.Connection(), db.query));
}

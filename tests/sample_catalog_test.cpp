/*
 * Runs the sample-catalog generator as a child process and checks the SQLite catalogs it writes:
 * the journal mode, the spread of camera, lens, EXIF and capture-time values, the same bytes for
 * the same seed, the shuffle and undated options, and its refusals. Generate starts the tool found
 * beside the test binary and hands back its exit code and standard error. Reader then opens the
 * result read-only and immutable, and runs one-value, distinct-set and row-list queries against
 * it. Each test writes into its own QTemporaryDir, which deletes the files when it goes out of
 * scope.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "LiteAccess.h"
#include "QtPrinters.h"
#include "TSR.Queries.h"

namespace {

// The path is built relative to the test executable's directory and is not checked here. The first
// test asserts that it exists, so a missing tool shows up as one clear failure.
QString Generator()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("../tools/make_sample_catalog");
}

// exitCode stays -1 when the tool does not finish normally, and no test accepts -1, which is none
// of the 0, 1 or 2 the tests look for.
struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun Generate(const QStringList &arguments)
{
    QProcess process;
    process.start(Generator(), arguments);
    ToolRun run;
    // The wait is up to ten minutes, enough for the 20000-photo runs. A failed start, a timeout or
    // a crash returns run untouched: exit code -1 and no error text.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A missing or unreadable file gives an empty array, so a byte comparison fails instead of
// throwing.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the catalog without leaving any side file beside it.
struct Reader {
    // Declared before query, so the connection is built first and destroyed last, and outlives the
    // query that points at it.
    TLiteConnection connection;
    TLiteQuery query;
    explicit Reader(const QString &path)
    {
        connection.SetDatabase(path);
        // The SQLite URI options open the file read-only and immutable, so no locks are taken and
        // no -wal or -shm files appear beside the catalog. The directory-listing checks depend on
        // that.
        connection.SetUriParameters("mode=ro&immutable=1");
        connection.Connect();
        query.SetConnection(&connection);
    }
    // Reads only the first field of the current row after Open. Callers pass queries that yield
    // exactly one value, such as a count.
    QString Value(const QString &sql)
    {
        query.SetSQL(sql);
        query.Open();
        const QString value = query.Fields(0).AsString();
        query.Close();
        return value;
    }
    // The value goes through QString::toInt, so a text that is not a number counts as 0.
    int Count(const QString &sql) { return Value(sql).toInt(); }
    // Collects values as text with duplicates merged. The rating check in HasARealisticSpread
    // expects a NULL to appear in this set as an empty string.
    QSet<QString> Column(const QString &sql)
    {
        QSet<QString> values;
        query.SetSQL(sql);
        for (query.Open(); !query.Eof(); query.Next())
            values.insert(query.Fields(0).AsString());
        query.Close();
        return values;
    }
    // Unlike Column, keeps duplicates and the query's row order. Two lists are equal only if the
    // rows match one for one, which is why every caller sorts with ORDER BY.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        query.SetSQL(sql);
        for (query.Open(); !query.Eof(); query.Next())
            rows << query.Fields(0).AsString();
        query.Close();
        return rows;
    }
};

// Every EXIF date, whole or a year alone, that stands beside a capture time
// starting with a date: the photos whose EXIF date is not that date.
const QString kExifDatesOffTheClock =
    "SELECT count(*) FROM Adobe_images i JOIN AgHarvestedExifMetadata e ON e.image = i.id_local "
    "WHERE substr(i.captureTime, 1, 10) = date(substr(i.captureTime, 1, 10)) AND e.dateYear IS NOT NULL"
    " AND (e.dateDay IS NULL AND printf('%04d', e.dateYear) <> substr(i.captureTime, 1, 4)"
    " OR e.dateDay IS NOT NULL AND printf('%04d-%02d-%02d', e.dateYear, e.dateMonth, e.dateDay)"
    " <> substr(i.captureTime, 1, 10))";

} // namespace

// The file name has a space, non-ASCII letters and a '#', so the tool must use the path exactly as
// given.
TEST(SampleCatalog, HasARealisticSpread)
{
    ASSERT_TRUE(QFile::exists(Generator())) << Generator().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("Sample Ünïcode #1.lrcat");
    const ToolRun run = Generate({"--photos", "3000", "--seed", "6", path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // A write-ahead-log catalog, checkpointed, with nothing beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sample Ünïcode #1.lrcat"});
    // Bytes 18 and 19 of an SQLite header are the write and read format versions. 2 and 2 mean WAL
    // mode, and the listing just above shows the WAL files are already checkpointed away.
    EXPECT_EQ(Bytes(path).mid(18, 2), QByteArray("\x02\x02"));

    Reader db(path);
    // Reader opens the catalog only after the listing check, though its immutable mode would leave
    // no side files anyway.
    EXPECT_EQ(db.Count("SELECT count(*) FROM Adobe_images"), 3000);

    // For both interned tables the tool must produce at least twelve distinct names, names holding
    // both quote kinds, names with non-ASCII characters, and names that differ only in letter
    // case.
    for (const QString table : {"AgInternedExifCameraModel", "AgInternedExifLens"}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_GE(db.Count("SELECT count(DISTINCT value) FROM " + table), 12);
        // Inside the SQL literal the single quote is doubled, so the pattern looks for a value
        // with a ' and a " in it.
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " WHERE value LIKE '%''%' AND value LIKE '%\"%'"), 0);
        // The GLOB class [^ -~] matches any character outside the range from space to tilde, that
        // is, outside printable ASCII.
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " WHERE value GLOB '*[^ -~]*'"), 0);
        // The self-join finds pairs such as "abc" and "ABC": equal once lowered, different as
        // written. Each pair counts twice, once in each order, which does not matter to the > 0
        // check.
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " a JOIN " + table +
                           " b ON lower(a.value) = lower(b.value) AND a.value <> b.value"),
                  0);
    }

    const QString exif = " FROM AgHarvestedExifMetadata";
    // Each typeof set must match exactly, so ISO values must come as integers and as reals, plus
    // NULLs. A reader of the catalog has to handle both storage classes in one column.
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(isoSpeedRating)" + exif), (QSet<QString>{"integer", "real", "null"}));
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(aperture)" + exif), (QSet<QString>{"real", "null"}));
    // Exact equality on a REAL: at least one photo must carry this aperture exactly as written,
    // without rounding.
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE aperture = 4.970854"), 0);
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(focalLength)" + exif), (QSet<QString>{"real", "null"}));
    // Some focal lengths must have a fractional part, so a reader cannot assume whole millimetres.
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE focalLength <> round(focalLength)"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE cameraModelRef IS NULL"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE lensRef IS NULL"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE dateDay IS NULL"), 0);
    // At least five distinct EXIF years. Date-year values, like ratings, come as integer, real and
    // NULL.
    EXPECT_GE(db.Count("SELECT count(DISTINCT dateYear)" + exif), 5);
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(dateYear)" + exif), (QSet<QString>{"integer", "real", "null"}));

    // '#' stands for GLOB's one-character wildcard.
    for (QString pattern : {"####-##-##T##:##:##", "####-##-##T##:##:##.##", "####-##-##T##:##:##.###",
                            "####-##-##T##:##:##[+-]##:##", "####-##-##"}) {
        // GLOB's ? matches exactly one character, so each pattern fixes the length. For example,
        // the third needs exactly three fraction digits after the seconds, and the fourth a
        // numeric zone offset.
        pattern.replace('#', '?');
        EXPECT_GT(db.Count("SELECT count(*) FROM Adobe_images WHERE captureTime GLOB '" + pattern + "'"), 0)
            << pattern.toStdString();
    }
    // Capture times may be missing entirely, as well as present in the several shapes above.
    EXPECT_GT(db.Count("SELECT count(*) FROM Adobe_images WHERE captureTime IS NULL"), 0);
    // A capture time, an EXIF date, both or neither: each occurs.
    for (const char *condition :
         {"i.captureTime IS NOT NULL AND e.dateYear IS NOT NULL", "i.captureTime IS NOT NULL AND e.dateYear IS NULL",
          "i.captureTime IS NULL AND e.dateYear IS NOT NULL", "i.captureTime IS NULL AND e.dateYear IS NULL"}) {
        // The inner join drops photos without an EXIF row, so each of the four combinations must
        // occur among photos that do have one.
        EXPECT_GT(db.Count(QStringLiteral("SELECT count(*) FROM Adobe_images i JOIN AgHarvestedExifMetadata e ON "
                                          "e.image = i.id_local WHERE ") +
                           condition),
                  0)
            << condition;
    }
    // Set equality: an extra format fails as surely as a missing one.
    EXPECT_EQ(db.Column("SELECT DISTINCT fileFormat FROM Adobe_images"),
              (QSet<QString>{"RAW", "JPG", "DNG", "TIFF", "VIDEO", "PSD", "HEIC"}));
    // The empty string here is the NULL rating seen as text. The typeof check on the next line
    // confirms that NULLs are really stored.
    EXPECT_EQ(db.Column("SELECT DISTINCT rating FROM Adobe_images"), (QSet<QString>{"", "0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(rating) FROM Adobe_images"), (QSet<QString>{"integer", "real", "null"}));

    // The two catalog facts are seconds since 2001 and read back as dates.
    ASSERT_TRUE(TTSRQuery::GetCatalogInfo(db.connection, db.query));
    // The query object Reader uses is passed in and left open on the two info rows. The loop then
    // walks them directly, without going through Value or Rows.
    EXPECT_EQ(db.query.RecordCount(), 2);
    // Each value must come back as a formatted date string, not as the raw seconds count stored in
    // the catalog.
    for (; !db.query.Eof(); db.query.Next())
        EXPECT_TRUE(db.query.FieldByName("value").AsString().startsWith("2024-")) << db.query.FieldByName("value").AsString().toStdString();

    // Default parameters and empty camera and lens lists apply no filter. The summary's returned
    // count must then reach at least the twelve models found above.
    const TLrQueryParams none;
    const TLrListItemList noGear;
    EXPECT_GE(TTSRQuery::GetCameraSummary(db.connection, db.query, TTSRQuerySortType::QuerySortItem, true, none, noGear,
                                          noGear),
              12);
}

// The clock date is the one a capture time starts with; date() reads a zoned time
// as its day in UTC.
TEST(SampleCatalog, ZonedTimesReachOtherUtcDaysWhileTheExifDateIsTheClockDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zones.lrcat");
    // Enough shoots that every kind of zone and day occurs.
    ASSERT_EQ(Generate({"--photos", "20000", "--seed", "11", "--models", "20", path}).exitCode, 0);
    // A larger run with 20 models of their own is needed, as the comment above says, before every
    // zone form and every day, month and year crossing shows up.
    Reader db(path);
    // Three zone forms: a UTC "Z" suffix, a numeric offset after two fraction digits, and "Z"
    // after fraction digits. The leading * accepts any date and time before them.
    for (const char *pattern : {"*T??:??:??Z", "*T??:??:??.??[+-]??:??", "*T??:??:??.??Z"}) {
        // QString::arg puts each pattern in place of %1.
        const QString sql = QStringLiteral("SELECT count(*) FROM Adobe_images WHERE captureTime GLOB '%1'");
        EXPECT_GT(db.Count(sql.arg(pattern)), 0) << pattern;
    }

    // Each crossing compares the UTC date that SQLite's date() works out with the clock date the
    // text starts with. For example, 23:30 at offset -05:00 is 04:30 UTC the next day, so date()
    // is greater, which is "a later UTC day".
    const struct {
        const char *name;
        const char *condition;
    } crossings[] = {
        {"a later UTC day", "date(captureTime) > substr(captureTime, 1, 10)"},
        {"an earlier UTC day", "date(captureTime) < substr(captureTime, 1, 10)"},
        {"a later UTC month", "substr(date(captureTime), 1, 7) > substr(captureTime, 1, 7)"},
        {"an earlier UTC month", "substr(date(captureTime), 1, 7) < substr(captureTime, 1, 7)"},
        {"a later UTC year", "substr(date(captureTime), 1, 4) > substr(captureTime, 1, 4)"},
        {"an earlier UTC year", "substr(date(captureTime), 1, 4) < substr(captureTime, 1, 4)"},
    };
    // Crossings of month and year boundaries need shoots near month ends and year ends with
    // offsets on both sides; the 20000 photos make each occur at least once.
    for (const auto &crossing : crossings) {
        EXPECT_GT(db.Count(QStringLiteral("SELECT count(*) FROM Adobe_images WHERE ") + crossing.condition), 0)
            << crossing.name;
    }

    // Every EXIF date, whole or a year alone, is that of the camera's clock.
    const QString both = "FROM Adobe_images i JOIN AgHarvestedExifMetadata e ON e.image = i.id_local "
                         "WHERE i.captureTime IS NOT NULL AND e.dateYear IS NOT NULL";
    // Over 19000 of the 20000 photos carry both a capture time and an EXIF year, so the zero count
    // below covers nearly the whole catalog.
    EXPECT_GT(db.Count("SELECT count(*) " + both), 19000);
    // A year-only EXIF date is compared with the first four characters of the capture time, and a
    // full one with the first ten. printf pads each part, so month 3 and day 7 become 03 and 07.
    // No photo may differ, even where date() would give another UTC day.
    EXPECT_EQ(db.Count("SELECT count(*) " + both +
                       " AND (e.dateDay IS NULL AND printf('%04d', e.dateYear) <> substr(i.captureTime, 1, 4)"
                       " OR e.dateDay IS NOT NULL AND printf('%04d-%02d-%02d', e.dateYear, e.dateMonth, e.dateDay)"
                       " <> substr(i.captureTime, 1, 10))"),
              0);
}

// For each option set, two seed-42 runs must be identical byte for byte, and a seed-43 run must
// differ. The empty option set comes first, so plain is filled before any other set is compared
// with it.
TEST(SampleCatalog, SameSeedSameBytes)
{
    const QStringList optionSets[] = {{}, {"--shuffle"}, {"--undated", "10"}, {"--undated", "4.5", "--shuffle"}};
    QByteArray plain;
    for (const QStringList &options : optionSets) {
        SCOPED_TRACE(options.join(' ').toStdString());
        QTemporaryDir dir;
        for (const char *name : {"a.lrcat", "b.lrcat"})
            ASSERT_EQ(Generate(QStringList{"--photos", "500", "--seed", "42", dir.filePath(name)} + options).exitCode, 0);
        ASSERT_EQ(Generate(QStringList{"--photos", "500", "--seed", "43", dir.filePath("c.lrcat")} + options).exitCode, 0);
        const QByteArray a = Bytes(dir.filePath("a.lrcat"));
        EXPECT_EQ(a, Bytes(dir.filePath("b.lrcat")));
        EXPECT_NE(a, Bytes(dir.filePath("c.lrcat")));
        // Each option changes the catalog.
        if (options.isEmpty())
            plain = a;
        else
            EXPECT_NE(a, plain);
    }
}

// The shuffle deals the same capture times and EXIF dates out anew, each pair
// together, and changes nothing else; neighbours by id are no longer a shoot's
// photos taken one after another.
TEST(SampleCatalog, ShuffleDealsTheSameDatesOutOfIdOrder)
{
    QTemporaryDir dir;
    const QStringList common = {"--photos", "4000", "--seed", "5", "--models", "10", "--undated", "5"};
    // The plain and shuffled catalogs share every option but --shuffle, so any difference between
    // them comes from the shuffle.
    ASSERT_EQ(Generate(common + QStringList{dir.filePath("plain.lrcat")}).exitCode, 0);
    ASSERT_EQ(Generate(common + QStringList{"--shuffle", dir.filePath("shuffled.lrcat")}).exitCode, 0);
    Reader plain(dir.filePath("plain.lrcat"));
    Reader shuffled(dir.filePath("shuffled.lrcat"));

    // quote() tells a REAL from an INTEGER and NULL from a text.
    const QString dates = "SELECT quote(i.captureTime) || '|' || quote(e.dateDay) || '|' || quote(e.dateMonth) || '|' "
                          "|| quote(e.dateYear) FROM Adobe_images i LEFT JOIN AgHarvestedExifMetadata e ON "
                          "e.image = i.id_local ORDER BY 1";
    // 4010 rows from 4000 photos: the LEFT JOIN gives one row per photo, and "--models 10" adds
    // ten photos of their own. ModelsOfTheirOwnEachTakeOnePhoto shows the same, with 30 models
    // turning 50 photos into 80.
    const QStringList plainDates = plain.Rows(dates);
    EXPECT_EQ(plainDates.size(), 4010);
    // Both lists are sorted by the whole joined string, so equality means the same set of
    // capture-time and EXIF-date pairs, whichever id each pair ended up on.
    EXPECT_EQ(shuffled.Rows(dates), plainDates);
    // Each capture time still travels with its own EXIF date, so none of them drifts from the
    // clock date after the shuffle.
    EXPECT_EQ(shuffled.Count(kExifDatesOffTheClock), 0);

    // Everything else must be unchanged when keyed by id_local: image fields, EXIF fields, and the
    // capture times of photos without EXIF rows. The shuffle moves only the paired dates.
    const QString others[] = {
        "SELECT id_local || '|' || id_global || '|' || fileFormat || '|' || quote(rating) || '|' || touchTime "
        "FROM Adobe_images ORDER BY id_local",
        "SELECT id_local || '|' || image || '|' || quote(aperture) || '|' || quote(cameraModelRef) || '|' || "
        "quote(lensRef) || '|' || quote(isoSpeedRating) || '|' || quote(focalLength) FROM AgHarvestedExifMetadata "
        "ORDER BY id_local",
        "SELECT id_local || '|' || quote(captureTime) FROM Adobe_images WHERE id_local NOT IN "
        "(SELECT image FROM AgHarvestedExifMetadata) ORDER BY id_local",
    };
    for (const QString &sql : others)
        EXPECT_EQ(shuffled.Rows(sql), plain.Rows(sql)) << sql.toStdString();

    // Shares of the neighbours by id taken on the same day, and in time order.
    const QString neighbours = "SELECT round(1000.0 * sum(%1) / count(*)) FROM (SELECT captureTime AS a, "
                               "lead(captureTime) OVER (ORDER BY id_local) AS b FROM Adobe_images "
                               "WHERE substr(captureTime, 1, 10) = date(substr(captureTime, 1, 10))) WHERE b IS NOT NULL";
    // lead() pairs each photo with the next one by id. Only rows whose capture time starts with a
    // valid date are kept, and the final row (b NULL) is dropped. sum(condition) out of count(*)
    // gives a per-mille share: 930 in-order pairs out of 1000 give 930. Shuffled pairs fall in
    // time order about half the time, hence 450 to 550.
    const struct {
        Reader &db;
        const char *name;
        const char *condition;
        int minPerMille, maxPerMille;
    } cases[] = {
        {plain, "plain, same day", "substr(a, 1, 10) = substr(b, 1, 10)", 900, 1000},
        {shuffled, "shuffled, same day", "substr(a, 1, 10) = substr(b, 1, 10)", 0, 100},
        {plain, "plain, in time order", "a <= b", 950, 1000},
        {shuffled, "shuffled, in time order", "a <= b", 450, 550},
    };
    for (const auto &c : cases) {
        // arg places each condition inside sum() in place of %1. A comparison evaluates to 1 or 0,
        // so the sum counts the pairs that meet it.
        const int perMille = c.db.Count(neighbours.arg(c.condition));
        EXPECT_GE(perMille, c.minPerMille) << c.name;
        EXPECT_LE(perMille, c.maxPerMille) << c.name;
    }
}

// The share of photos without a readable capture time is the one asked, three
// in ten of them with none at all; half of them keep an EXIF date.
TEST(SampleCatalog, UndatedShareIsTheOneAsked)
{
    // Accepted --undated forms: absent (0.4 percent), "0", one or two decimals, and "10.00".
    // RefusesExistingFilesAndBadArguments lists the refused ones.
    const struct {
        QStringList options;
        double percent;
        bool texts; // whether some are texts that are no date
    } cases[] = {
        {{}, 0.4, false},
        {{"--undated", "0"}, 0, false},
        {{"--undated", "2.5"}, 2.5, true},
        {{"--undated", "10"}, 10, true},
        {{"--undated", "10.00", "--shuffle"}, 10, true},
    };
    // 10000 photos keep the random slack small next to the expected counts.
    const int photos = 10000;
    // "Undated" means the capture time is not a valid date. A NULL time makes the comparison NULL,
    // coalesce turns that into 0, and NOT 0 is true. A text that is no date makes date() NULL,
    // which counts the same way. Only a time starting with a real date is left out.
    const QString undated = "FROM Adobe_images i LEFT JOIN AgHarvestedExifMetadata e ON e.image = i.id_local WHERE "
                            "NOT coalesce(substr(i.captureTime, 1, 10) = date(substr(i.captureTime, 1, 10)), 0)";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("undated.lrcat");
        ASSERT_EQ(Generate(QStringList{"--photos", QString::number(photos), "--seed", "8", path} + c.options).exitCode, 0);
        Reader db(path);
        // With 2.5 percent: 10000 × 2.5 / 100 = 250 expected, and the slack below is 4 × √250,
        // about 63. At 0 percent both are 0, so the count must be exactly 0.
        const double expected = photos * c.percent / 100;
        // Four standard deviations of the count drawn.
        const double slack = 4 * std::sqrt(expected);
        const int all = db.Count("SELECT count(*) " + undated);
        const int none = db.Count("SELECT count(*) " + undated + " AND i.captureTime IS NULL");
        EXPECT_NEAR(all, expected, slack);
        // Where some undated values are texts, three in ten are NULL: 1000 undated at 10 percent
        // gives about 300 NULL. Otherwise every undated photo has a NULL time.
        EXPECT_NEAR(none, c.texts ? 0.3 * expected : expected, slack);
        // Keeping an EXIF date is a coin toss per photo, so the variance is all/4 and the
        // tolerance is four standard deviations. The check is skipped when nothing is undated.
        if (all > 0) {
            EXPECT_NEAR(db.Count("SELECT count(*) " + undated + " AND e.dateYear IS NOT NULL"), all / 2.0,
                        4 * std::sqrt(all / 4.0));
        }
        // Their EXIF dates are those of the camera's clock: a day of the catalog's years.
        EXPECT_EQ(db.Count("SELECT count(*) " + undated + " AND e.dateYear IS NOT NULL AND e.dateYear NOT BETWEEN "
                                                           "2015 AND 2024"),
                  0);
    }
}

// 50 photos plus 30 models of their own give 80 photos. Each such camera model and lens carries
// its prefix in its name and is referenced by exactly one EXIF row.
TEST(SampleCatalog, ModelsOfTheirOwnEachTakeOnePhoto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("models.lrcat");
    ASSERT_EQ(Generate({"--photos", "50", "--seed", "3", "--models", "30", path}).exitCode, 0);
    Reader reader(path);
    EXPECT_EQ(reader.Count("SELECT count(*) FROM Adobe_images"), 80);
    for (const char *table : {"AgInternedExifCameraModel", "AgInternedExifLens"}) {
        // The table name decides which EXIF column refers to it and which name prefix marks the
        // models of their own.
        const QString column = QLatin1String(table) == "AgInternedExifLens" ? "lensRef" : "cameraModelRef";
        const QString prefix = QLatin1String(table) == "AgInternedExifLens" ? "Lens " : "Model ";
        SCOPED_TRACE(table);
        // arg fills %1 and %2. The % right after %2 is not followed by a digit, so it stays as the
        // LIKE wildcard: 'Model %'.
        EXPECT_EQ(reader.Count(QStringLiteral("SELECT count(DISTINCT value) FROM %1 WHERE value LIKE '%2%'")
                                   .arg(table, prefix)),
                  30);
        // GROUP BY the referenced id with HAVING count(*) = 1 counts the prefixed entries used by
        // exactly one EXIF row. All 30 must qualify.
        EXPECT_EQ(reader.Count(QStringLiteral("SELECT count(*) FROM (SELECT m.id_local FROM %1 m JOIN "
                                              "AgHarvestedExifMetadata e ON e.%2 = m.id_local WHERE m.value LIKE "
                                              "'%3%' GROUP BY m.id_local HAVING count(*) = 1)")
                                   .arg(table, column, prefix)),
                  30);
    }
}

TEST(SampleCatalog, RollbackJournalOnRequest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("delete.lrcat");
    ASSERT_EQ(Generate({"--journal", "delete", "--photos", "10", "--seed", "1", path}).exitCode, 0);
    // With a rollback journal both version bytes are 1, unlike the 2 and 2 of WAL checked in
    // HasARealisticSpread.
    EXPECT_EQ(Bytes(path).mid(18, 2), QByteArray("\x01\x01"));
    EXPECT_EQ(Reader(path).Count("SELECT count(*) FROM Adobe_images"), 10);
}

TEST(SampleCatalog, RefusesExistingFilesAndBadArguments)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.lrcat");
    {
        // The block closes the file before the tool runs, so the tool sees a complete file that
        // already exists.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const ToolRun refused = Generate({"--photos", "10", "--seed", "1", existing});
    // An existing target gives exit code 1 and leaves the file's bytes alone. Bad arguments,
    // below, give 2.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("already exists")) << refused.errors.toStdString();
    EXPECT_EQ(Bytes(existing), QByteArray("keep me"));

    const QString fresh = dir.filePath("fresh.lrcat");
    // Refused: no path, a path taken as an option's value, negative or non-numeric counts, an
    // unknown journal mode, --undated above 10, more than two decimals, "3." and ".5", an
    // exponent, a percent sign, a value after --shuffle, an unknown option, and two paths.
    const QStringList bad[] = {
        {},
        {"--photos", "10"},
        {"--photos", fresh},
        {"--photos", "-1", fresh},
        {"--photos", "ten", fresh},
        {"--seed", "1x", fresh},
        {"--journal", "truncate", fresh},
        {"--models", "-1", fresh},
        {"--models", "many", fresh},
        {"--undated", fresh},
        {fresh, "--undated"},
        {"--undated", "11", fresh},
        {"--undated", "10.01", fresh},
        {"--undated", "-1", fresh},
        {"--undated", "3.", fresh},
        {"--undated", ".5", fresh},
        {"--undated", "2.555", fresh},
        {"--undated", "1e1", fresh},
        {"--undated", "3%", fresh},
        {"--shuffle", "yes", fresh},
        {"--bogus", fresh},
        {fresh, dir.filePath("second.lrcat")},
    };
    for (const QStringList &arguments : bad) {
        const ToolRun run = Generate(arguments);
        // Every refusal must exit with 2 and print an error prefixed with the tool name, then a
        // usage line.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("make_sample_catalog: ")) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("\nusage: make_sample_catalog ")) << run.errors.toStdString();
    }
    // After all the refused runs only the pre-existing file remains: no fresh.lrcat, not even a
    // partial one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.lrcat"});
}

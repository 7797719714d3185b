#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LiteAccess.h"
#include "QtPrinters.h"
#include "TSR.Queries.h"

namespace {

QString Generator()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("../tools/make_sample_catalog");
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun Generate(const QStringList &arguments)
{
    QProcess process;
    process.start(Generator(), arguments);
    ToolRun run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the catalog without leaving any side file beside it.
struct Reader {
    TLiteConnection connection;
    TLiteQuery query;
    explicit Reader(const QString &path)
    {
        connection.SetDatabase(path);
        connection.SetUriParameters("mode=ro&immutable=1");
        connection.Connect();
        query.SetConnection(&connection);
    }
    QString Value(const QString &sql)
    {
        query.SetSQL(sql);
        query.Open();
        const QString value = query.Fields(0).AsString();
        query.Close();
        return value;
    }
    int Count(const QString &sql) { return Value(sql).toInt(); }
    QSet<QString> Column(const QString &sql)
    {
        QSet<QString> values;
        query.SetSQL(sql);
        for (query.Open(); !query.Eof(); query.Next())
            values.insert(query.Fields(0).AsString());
        query.Close();
        return values;
    }
};

} // namespace

TEST(SampleCatalog, HasARealisticSpread)
{
    ASSERT_TRUE(QFile::exists(Generator())) << Generator().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("Sample Ünïcode #1.lrcat");
    const ToolRun run = Generate({"--photos", "3000", "--seed", "6", path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // A write-ahead-log catalog, checkpointed, with nothing beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sample Ünïcode #1.lrcat"});
    EXPECT_EQ(Bytes(path).mid(18, 2), QByteArray("\x02\x02"));

    Reader db(path);
    EXPECT_EQ(db.Count("SELECT count(*) FROM Adobe_images"), 3000);

    for (const QString table : {"AgInternedExifCameraModel", "AgInternedExifLens"}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_GE(db.Count("SELECT count(DISTINCT value) FROM " + table), 12);
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " WHERE value LIKE '%''%' AND value LIKE '%\"%'"), 0);
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " WHERE value GLOB '*[^ -~]*'"), 0);
        EXPECT_GT(db.Count("SELECT count(*) FROM " + table + " a JOIN " + table +
                           " b ON lower(a.value) = lower(b.value) AND a.value <> b.value"),
                  0);
    }

    const QString exif = " FROM AgHarvestedExifMetadata";
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(isoSpeedRating)" + exif), (QSet<QString>{"integer", "real", "null"}));
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(aperture)" + exif), (QSet<QString>{"real", "null"}));
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE aperture = 4.970854"), 0);
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(focalLength)" + exif), (QSet<QString>{"real", "null"}));
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE focalLength <> round(focalLength)"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE cameraModelRef IS NULL"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE lensRef IS NULL"), 0);
    EXPECT_GT(db.Count("SELECT count(*)" + exif + " WHERE dateDay IS NULL"), 0);
    EXPECT_GE(db.Count("SELECT count(DISTINCT dateYear)" + exif), 5);
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(dateYear)" + exif), (QSet<QString>{"integer", "real", "null"}));

    // '#' stands for GLOB's one-character wildcard.
    for (QString pattern : {"####-##-##T##:##:##", "####-##-##T##:##:##.##", "####-##-##T##:##:##.###",
                            "####-##-##T##:##:##[+-]##:##", "####-##-##"}) {
        pattern.replace('#', '?');
        EXPECT_GT(db.Count("SELECT count(*) FROM Adobe_images WHERE captureTime GLOB '" + pattern + "'"), 0)
            << pattern.toStdString();
    }
    EXPECT_GT(db.Count("SELECT count(*) FROM Adobe_images WHERE captureTime IS NULL"), 0);
    // A capture time, an EXIF date, both or neither: each occurs.
    for (const char *condition :
         {"i.captureTime IS NOT NULL AND e.dateYear IS NOT NULL", "i.captureTime IS NOT NULL AND e.dateYear IS NULL",
          "i.captureTime IS NULL AND e.dateYear IS NOT NULL", "i.captureTime IS NULL AND e.dateYear IS NULL"}) {
        EXPECT_GT(db.Count(QStringLiteral("SELECT count(*) FROM Adobe_images i JOIN AgHarvestedExifMetadata e ON "
                                          "e.image = i.id_local WHERE ") +
                           condition),
                  0)
            << condition;
    }
    EXPECT_EQ(db.Column("SELECT DISTINCT fileFormat FROM Adobe_images"),
              (QSet<QString>{"RAW", "JPG", "DNG", "TIFF", "VIDEO", "PSD", "HEIC"}));
    EXPECT_EQ(db.Column("SELECT DISTINCT rating FROM Adobe_images"), (QSet<QString>{"", "0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(db.Column("SELECT DISTINCT typeof(rating) FROM Adobe_images"), (QSet<QString>{"integer", "real", "null"}));

    // The two catalog facts are seconds since 2001 and read back as dates.
    ASSERT_TRUE(TTSRQuery::GetCatalogInfo(db.connection, db.query));
    EXPECT_EQ(db.query.RecordCount(), 2);
    for (; !db.query.Eof(); db.query.Next())
        EXPECT_TRUE(db.query.FieldByName("value").AsString().startsWith("2024-")) << db.query.FieldByName("value").AsString().toStdString();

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
    Reader db(path);
    for (const char *pattern : {"*T??:??:??Z", "*T??:??:??.??[+-]??:??", "*T??:??:??.??Z"}) {
        const QString sql = QStringLiteral("SELECT count(*) FROM Adobe_images WHERE captureTime GLOB '%1'");
        EXPECT_GT(db.Count(sql.arg(pattern)), 0) << pattern;
    }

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
    for (const auto &crossing : crossings) {
        EXPECT_GT(db.Count(QStringLiteral("SELECT count(*) FROM Adobe_images WHERE ") + crossing.condition), 0)
            << crossing.name;
    }

    // Every EXIF date, whole or a year alone, is that of the camera's clock.
    const QString both = "FROM Adobe_images i JOIN AgHarvestedExifMetadata e ON e.image = i.id_local "
                         "WHERE i.captureTime IS NOT NULL AND e.dateYear IS NOT NULL";
    EXPECT_GT(db.Count("SELECT count(*) " + both), 19000);
    EXPECT_EQ(db.Count("SELECT count(*) " + both +
                       " AND (e.dateDay IS NULL AND printf('%04d', e.dateYear) <> substr(i.captureTime, 1, 4)"
                       " OR e.dateDay IS NOT NULL AND printf('%04d-%02d-%02d', e.dateYear, e.dateMonth, e.dateDay)"
                       " <> substr(i.captureTime, 1, 10))"),
              0);
}

TEST(SampleCatalog, SameSeedSameBytes)
{
    QTemporaryDir dir;
    for (const char *name : {"a.lrcat", "b.lrcat"})
        ASSERT_EQ(Generate({"--photos", "500", "--seed", "42", dir.filePath(name)}).exitCode, 0);
    ASSERT_EQ(Generate({"--photos", "500", "--seed", "43", dir.filePath("c.lrcat")}).exitCode, 0);
    EXPECT_EQ(Bytes(dir.filePath("a.lrcat")), Bytes(dir.filePath("b.lrcat")));
    EXPECT_NE(Bytes(dir.filePath("a.lrcat")), Bytes(dir.filePath("c.lrcat")));
}

TEST(SampleCatalog, ModelsOfTheirOwnEachTakeOnePhoto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("models.lrcat");
    ASSERT_EQ(Generate({"--photos", "50", "--seed", "3", "--models", "30", path}).exitCode, 0);
    Reader reader(path);
    EXPECT_EQ(reader.Count("SELECT count(*) FROM Adobe_images"), 80);
    for (const char *table : {"AgInternedExifCameraModel", "AgInternedExifLens"}) {
        const QString column = QLatin1String(table) == "AgInternedExifLens" ? "lensRef" : "cameraModelRef";
        const QString prefix = QLatin1String(table) == "AgInternedExifLens" ? "Lens " : "Model ";
        SCOPED_TRACE(table);
        EXPECT_EQ(reader.Count(QStringLiteral("SELECT count(DISTINCT value) FROM %1 WHERE value LIKE '%2%'")
                                   .arg(table, prefix)),
                  30);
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
    EXPECT_EQ(Bytes(path).mid(18, 2), QByteArray("\x01\x01"));
    EXPECT_EQ(Reader(path).Count("SELECT count(*) FROM Adobe_images"), 10);
}

TEST(SampleCatalog, RefusesExistingFilesAndBadArguments)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.lrcat");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const ToolRun refused = Generate({"--photos", "10", "--seed", "1", existing});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("already exists")) << refused.errors.toStdString();
    EXPECT_EQ(Bytes(existing), QByteArray("keep me"));

    const QString fresh = dir.filePath("fresh.lrcat");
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
        {"--bogus", fresh},
        {fresh, dir.filePath("second.lrcat")},
    };
    for (const QStringList &arguments : bad) {
        const ToolRun run = Generate(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("make_sample_catalog: ")) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("\nusage: make_sample_catalog ")) << run.errors.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.lrcat"});
}

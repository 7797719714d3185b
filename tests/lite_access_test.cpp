/*
 * Tests a read-only SQLite reader: TLiteConnection opens a catalog file by path, TLiteQuery runs
 * one statement on it, and TLiteField reads each column of the current row. Each test builds a
 * catalog with FixtureCatalog, connects, runs SQL and checks the results, the thrown ELiteError
 * values, and that the file and its folder are unchanged afterwards. The steps go in order:
 * SetDatabase before Connect, then SetConnection and SetSQL before Open. The Open helper does
 * these steps for most tests.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FixtureCatalog.h"
#include "LiteAccess.h"
#include "QtPrinters.h"

#include <cmath>

namespace {

// Lists files, hidden ones included, sorted by name, so any extra file left next to a catalog
// (such as a journal) makes the comparison fail.
QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A connection on a fresh fixture plus one query on it.
struct Open {
    // Declared first, so it is built before the connection and destroyed after the query and
    // connection that use its file.
    FixtureCatalog catalog;
    TLiteConnection connection;
    TLiteQuery query;
    Open()
    {
        connection.SetDatabase(catalog.Path());
        connection.Connect();
        query.SetConnection(&connection);
    }
    // Returns the first column of the first row. Tests call this repeatedly without Close, so each
    // Open must replace the previous result.
    const TLiteField &Run(const QString &sql)
    {
        query.SetSQL(sql);
        query.Open();
        return query.Fields(0);
    }
};

} // namespace

// Covers a missing file in an existing folder and one under folders that do not exist. Connect
// must throw both times, and the final check proves no file or folder was created.
TEST(LiteConnection, MissingFileIsNeverCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &path : {dir.filePath("Missing.lrcat"), dir.filePath("no/such/folder/Missing.lrcat")}) {
        TLiteConnection connection;
        connection.SetDatabase(path);
        EXPECT_THROW(connection.Connect(), ELiteError) << path.toStdString();
        EXPECT_FALSE(connection.Connected());
    }
    EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}

// SetDatabase is never called, so Connect runs with an empty path.
TEST(LiteConnection, EmptyPathIsRefused)
{
    TLiteConnection connection;
    EXPECT_THROW(connection.Connect(), ELiteError);
    EXPECT_FALSE(connection.Connected());
}

TEST(LiteConnection, AnyFileNameOpens)
{
    // Names that a careless URI would cut ('?', '#'), decode ('%41') or mangle.
    const QString names[] = {
        QStringLiteral("plain.lrcat"),
        QStringLiteral("with blank.lrcat"),
        QStringLiteral("what?.lrcat"),
        QStringLiteral("hash#1.lrcat"),
        QStringLiteral("a%41b.lrcat"),
        QStringLiteral("100%.lrcat"),
        QStringLiteral("Über Katalog ÄÖü 日本.lrcat"),
        QStringLiteral("amp&mode=rwc.lrcat"),
        QStringLiteral("semi;colon's \"quoted\".lrcat"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The fixture's file carries the tricky name, so the name must reach SQLite unaltered for
        // the camera row to be found.
        FixtureCatalog catalog(name);
        catalog.AddCamera(QStringLiteral("Canon EOS R5"));
        // Snapshot taken before connecting, so the later comparison proves that opening and
        // reading wrote nothing.
        const QByteArray before = FileBytes(catalog.Path());

        TLiteConnection connection;
        connection.SetDatabase(catalog.Path());
        ASSERT_NO_THROW(connection.Connect());
        TLiteQuery query;
        query.SetConnection(&connection);
        query.SetSQL(QStringLiteral("SELECT value FROM AgInternedExifCameraModel"));
        query.Open();
        ASSERT_EQ(query.RecordCount(), 1);
        EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("Canon EOS R5"));
        query.Close();
        connection.Close();

        // Only the catalog itself may remain in its folder after Close.
        EXPECT_EQ(FolderEntries(catalog.Folder()), QStringList{name});
        EXPECT_EQ(FileBytes(catalog.Path()), before);
    }
}

// A bare file name must resolve against the current directory, including a '#' that a URI would
// treat as a fragment.
TEST(LiteConnection, RelativePathOpens)
{
    FixtureCatalog catalog(QStringLiteral("Relative #1.lrcat"));
    // The working directory is saved here and restored at the end so later tests are not affected.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(catalog.Folder()));
    TLiteConnection connection;
    connection.SetDatabase(QStringLiteral("Relative #1.lrcat"));
    EXPECT_NO_THROW(connection.Connect());
    connection.Close();
    QDir::setCurrent(saved);
}

TEST(LiteConnection, FileUriEscapesEveryUnsafeByte)
{
    struct Case {
        QString path;
        QString parameters;
        QByteArray uri;
    } cases[] = {
        {"/tmp/a.lrcat", "mode=ro", "file:///tmp/a.lrcat?mode=ro"},
        {"/tmp/a b#?%.lrcat", "", "file:///tmp/a%20b%23%3F%25.lrcat"},
        {"/tmp/Ü.lrcat", "mode=ro&immutable=1", "file:///tmp/%C3%9C.lrcat?mode=ro&immutable=1"},
        {"//server/x.lrcat", "mode=ro", "file:///server/x.lrcat?mode=ro"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLiteConnection::FileUri(c.path, c.parameters), c.uri) << c.path.toStdString();
}

TEST(LiteConnection, UriParametersAreApplied)
{
    FixtureCatalog catalog;
    TLiteConnection connection;
    // A new connection defaults to "mode=ro" before any database is set.
    EXPECT_EQ(connection.UriParameters(), QStringLiteral("mode=ro"));
    connection.SetDatabase(catalog.Path());
    connection.SetUriParameters(QStringLiteral("mode=ro&immutable=1"));
    EXPECT_NO_THROW(connection.Connect());
    connection.Close();

    // A parameter that asks for more than reading cannot widen the read-only open.
    connection.SetUriParameters(QStringLiteral("mode=rwc"));
    // The same connection, reused after Close, must refuse to connect with the wider mode.
    EXPECT_THROW(connection.Connect(), ELiteError);
}

// None of the three files is a usable database: one is plain text, and two carry only the 16-byte
// SQLite header followed by filler. The failure must show up at Connect, not at the first query.
TEST(LiteConnection, FilesThatAreNoDatabaseFailAtConnect)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"text.lrcat", "just some text\n"},
        {"header-only.lrcat", QByteArray("SQLite format 3\0", 16) + QByteArray(200, 'x')},
        {"garbage.lrcat", QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f')},
    };
    for (const auto &f : files) {
        const QString path = dir.filePath(f.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();

        TLiteConnection connection;
        connection.SetDatabase(path);
        try {
            connection.Connect();
            ADD_FAILURE() << f.name << " connected";
        } catch (const ELiteError &e) {
            EXPECT_FALSE(e.Message().isEmpty());
            // what() must give the same text as Message(), converted to UTF-8.
            EXPECT_STREQ(e.what(), e.Message().toStdString().c_str());
        }
        EXPECT_FALSE(connection.Connected());
        // A failed Connect must leave the file exactly as it was written.
        EXPECT_EQ(FileBytes(path), f.bytes) << f.name;
    }
}

TEST(LiteQuery, WritingIsRefusedAndTheFileStaysUnchanged)
{
    Open db;
    db.catalog.AddCamera(QStringLiteral("Nikon Z 9"));
    // The fixture writes while the connection is open. The snapshot is taken with the connection
    // closed, and the reconnect afterwards means the final comparison covers only the statements
    // below.
    db.connection.Close();
    const QByteArray before = FileBytes(db.catalog.Path());
    db.connection.Connect();

    const QString statements[] = {
        "INSERT INTO AgInternedExifCameraModel (value) VALUES ('x')",
        "DELETE FROM AgInternedExifCameraModel",
        "CREATE TABLE t (a)",
        "PRAGMA journal_mode=WAL",
        "SELECT 1; DELETE FROM AgInternedExifCameraModel",
        "SELECT 1; SELECT 2",
    };
    for (const QString &sql : statements) {
        db.query.SetSQL(sql);
        EXPECT_THROW(db.query.Open(), ELiteError) << sql.toStdString();
        // A refused Open must leave the query inactive.
        EXPECT_FALSE(db.query.Active());
    }
    db.connection.Close();
    EXPECT_EQ(FileBytes(db.catalog.Path()), before);
    // No side file may appear, such as one that switching the journal mode would create.
    EXPECT_EQ(FolderEntries(db.catalog.Folder()), QStringList{QFileInfo(db.catalog.Path()).fileName()});
}

TEST(LiteQuery, TrailingSemicolonAndCommentAreOneStatement)
{
    Open db;
    // A trailing semicolon, whitespace, a line comment, or an empty statement after the semicolon
    // still counts as one statement.
    for (const QString &sql : {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 1;  -- done\n"),
                               QStringLiteral("SELECT 1 ;\n;")}) {
        EXPECT_EQ(db.Run(sql).AsInteger(), 1) << sql.toStdString();
    }
}

TEST(LiteQuery, StatementErrorsCarrySqliteMessage)
{
    Open db;
    db.query.SetSQL(QStringLiteral("SELECT nosuchcolumn FROM Adobe_images"));
    try {
        db.query.Open();
        FAIL() << "opened";
    } catch (const ELiteError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no such column: nosuchcolumn"))) << e.what();
    }
    // After a failed Open the query reports no rows and is at its end.
    EXPECT_FALSE(db.query.Active());
    EXPECT_EQ(db.query.RecordCount(), 0);
    EXPECT_TRUE(db.query.Eof());

    // A query with no connection set must throw instead of crashing.
    TLiteQuery unconnected;
    unconnected.SetSQL(QStringLiteral("SELECT 1"));
    EXPECT_THROW(unconnected.Open(), ELiteError);
}

TEST(LiteQuery, DoubleQuotedUnknownNamesAreStringLiterals)
{
    Open db;
    // An unknown double-quoted name is read as a string literal. If it were treated as an
    // identifier, this and the next query would fail with "no such column".
    EXPECT_EQ(db.Run(QStringLiteral("SELECT COALESCE(NULL,\"Unknown camera\")")).AsString(),
              QStringLiteral("Unknown camera"));
    EXPECT_EQ(db.Run(QStringLiteral("SELECT count(*) FROM Adobe_variablesTable WHERE name=\"Adobe_lastBackup\""))
                  .AsInteger(),
              0);
    // A double-quoted name of a column still names the column.
    db.catalog.AddCamera(QStringLiteral("Leica Q2"));
    EXPECT_EQ(db.Run(QStringLiteral("SELECT \"value\" FROM AgInternedExifCameraModel")).AsString(),
              QStringLiteral("Leica Q2"));
}

// Worked rules: floats with no fraction drop ".0" (3.0 gives "3", 100000.0 gives "100000"). Other
// floats use the shortest text that reads back, e.g. 1.0/3 gives 16 threes, and large ones use
// exponent form "1e+300". Text stays verbatim, so '3.0' stays "3.0". A BLOB shows its bytes.
TEST(LiteQuery, FieldTextIsWhatTheStoredValueShows)
{
    Open db;
    const struct {
        const char *expression;
        QString text;
    } cases[] = {
        {"NULL", ""},
        {"3", "3"},
        {"3.0", "3"},
        {"4.5", "4.5"},
        {"-2.5", "-2.5"},
        {"0.1", "0.1"},
        {"4.970854", "4.970854"},
        {"1.0/3", "0.3333333333333333"},
        {"100000.0", "100000"},
        {"0.001", "0.001"},
        {"12345678901", "12345678901"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1e300", "1e+300"},
        {"'3.0'", "3.0"},
        {"'Ünïcödé ✓'", "Ünïcödé ✓"},
        {"''", ""},
        {"CAST('ab' AS BLOB)", "ab"},
    };
    for (const auto &c : cases) {
        const TLiteField &field = db.Run(QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.expression)));
        EXPECT_EQ(field.AsString(), c.text) << c.expression;
        // NULL and '' both give empty text, but only NULL reports IsNull.
        EXPECT_EQ(field.IsNull(), QByteArray(c.expression) == "NULL") << c.expression;
    }
    // The text reads back to the very same double.
    for (const char *expression : {"1.0/3", "4.970854", "0.1+0.2", "2.0/7*1e-9", "123456.789e10"}) {
        const TLiteField &field = db.Run(QStringLiteral("SELECT %1").arg(QString::fromLatin1(expression)));
        EXPECT_EQ(field.AsString().toDouble(), field.AsFloat()) << expression;
    }
}

// From these cases: NULL reads as 0. Floats round half to even, so 7.5 gives 8 and 6.5 gives 6.
// Values above 2147483647 throw for AsInteger but not for AsFloat. Numeric text converts, but '
// 12.5 ' converts only as a float. Non-numeric or empty text throws for both readers.
TEST(LiteQuery, IntegerAndFloatReading)
{
    Open db;
    const struct {
        const char *expression;
        bool intThrows;
        int asInt;
        bool floatThrows;
        double asFloat;
    } cases[] = {
        {"NULL", false, 0, false, 0.0},
        {"7", false, 7, false, 7.0},
        {"-7", false, -7, false, -7.0},
        {"7.4", false, 7, false, 7.4},
        {"7.5", false, 8, false, 7.5},
        {"6.5", false, 6, false, 6.5},
        {"2147483647", false, 2147483647, false, 2147483647.0},
        {"2147483648", true, 0, false, 2147483648.0},
        {"3e10", true, 0, false, 3e10},
        {"'42'", false, 42, false, 42.0},
        {"' 12.5 '", true, 0, false, 12.5},
        {"'abc'", true, 0, true, 0.0},
        {"''", true, 0, true, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        const TLiteField &field = db.Run(QStringLiteral("SELECT %1").arg(QString::fromLatin1(c.expression)));
        if (c.intThrows)
            EXPECT_THROW(field.AsInteger(), ELiteError);
        else
            EXPECT_EQ(field.AsInteger(), c.asInt);
        if (c.floatThrows)
            EXPECT_THROW(field.AsFloat(), ELiteError);
        else
            EXPECT_DOUBLE_EQ(field.AsFloat(), c.asFloat);
    }
}

// A value quoted in an error text may hold NUL (a BLOB or a TEXT where a
// number belongs): the text reads whole, the same through what() and
// Message(), with U+FFFD where the NUL was.
TEST(LiteQuery, ErrorTextsQuotingAValueHoldNoNul)
{
    // Each NUL byte in the quoted value shows as U+FFFD in the error text, as the expected strings
    // give it.
    Open db;
    const struct {
        const char *expression;
        QString quoted; // as the error text shows it
    } cases[] = {
        {"x'00'", QStringLiteral("\uFFFD")},
        {"x'003130300032'", QStringLiteral("\uFFFD100\uFFFD2")},
        {"CAST(x'00313630' AS TEXT)", QStringLiteral("\uFFFD160")},
        {"'ISO ' || char(0) || ' 200'", QStringLiteral("ISO \uFFFD 200")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        const TLiteField &field = db.Run(QStringLiteral("SELECT %1").arg(QString::fromLatin1(c.expression)));
        // Both readers must fail on every case, each with its own type name in the message.
        for (const bool integer : {true, false}) {
            try {
                if (integer)
                    field.AsInteger();
                else
                    field.AsFloat();
                ADD_FAILURE() << "no error for " << (integer ? "AsInteger" : "AsFloat");
            } catch (const ELiteError &e) {
                const QString whole = QStringLiteral("'%1' is not a valid %2 value")
                                          .arg(c.quoted, integer ? "integer" : "floating point");
                EXPECT_EQ(e.Message(), whole);
                // what() carries the whole text, so a NUL inside the value must not cut it short.
                EXPECT_EQ(QString::fromUtf8(e.what()), whole);
            }
        }
    }
}

TEST(LiteQuery, RowsAreWalkedInOrder)
{
    Open db;
    db.catalog.Exec(QStringLiteral("INSERT INTO AgInternedExifLens (id_local, value) VALUES (1,'A'),(2,'B'),(3,'C')"));
    db.query.SetSQL(QStringLiteral("SELECT id_local AS Id, value FROM AgInternedExifLens ORDER BY id_local"));
    db.query.Open();
    ASSERT_TRUE(db.query.Active());
    EXPECT_EQ(db.query.RecordCount(), 3);
    EXPECT_EQ(db.query.FieldCount(), 2);

    QStringList seen;
    while (!db.query.Eof()) {
        // FieldByName ignores letter case: "VALUE" finds value and "id" finds the alias Id.
        seen << db.query.FieldByName(QStringLiteral("VALUE")).AsString() + db.query.FieldByName("id").AsString();
        db.query.Next();
    }
    EXPECT_EQ(seen, (QStringList{"A1", "B2", "C3"}));
    // Past the end the last row stays readable, as the rows were before.
    EXPECT_EQ(db.query.Fields(1).AsString(), QStringLiteral("C"));
    // Next at the end must not throw, and the query stays at its end.
    db.query.Next();
    EXPECT_TRUE(db.query.Eof());

    // First rewinds to the first row after the rows have been walked.
    db.query.First();
    EXPECT_FALSE(db.query.Eof());
    EXPECT_EQ(db.query.Fields(1).AsString(), QStringLiteral("A"));

    // Valid indexes are 0 to FieldCount()-1, and unknown names throw too.
    EXPECT_THROW(db.query.Fields(2), ELiteError);
    EXPECT_THROW(db.query.Fields(-1), ELiteError);
    EXPECT_THROW(db.query.FieldByName(QStringLiteral("missing")), ELiteError);

    db.query.Close();
    EXPECT_FALSE(db.query.Active());
    EXPECT_EQ(db.query.RecordCount(), 0);
    // After Close, both reading a field and moving to the next row throw.
    EXPECT_THROW(db.query.Fields(0), ELiteError);
    EXPECT_THROW(db.query.Next(), ELiteError);
}

TEST(LiteQuery, EmptyResultIsAtItsEnd)
{
    Open db;
    db.query.SetSQL(QStringLiteral("SELECT value FROM AgInternedExifLens"));
    db.query.Open();
    EXPECT_TRUE(db.query.Active());
    EXPECT_EQ(db.query.RecordCount(), 0);
    EXPECT_TRUE(db.query.Eof());
    // Even with no rows the column exists and reads as NULL, giving empty text.
    EXPECT_TRUE(db.query.Fields(0).IsNull());
    EXPECT_EQ(db.query.Fields(0).AsString(), QString());
    db.query.First();
    EXPECT_TRUE(db.query.Eof());
}

TEST(LiteQuery, ReopeningAfterReconnectReadsNewRows)
{
    Open db;
    EXPECT_EQ(db.Run(QStringLiteral("SELECT count(*) FROM AgInternedExifLens")).AsInteger(), 0);
    // The query is closed before its connection; the file then changes while nothing holds it
    // open.
    db.query.Close();
    db.connection.Close();
    db.catalog.AddLens(QStringLiteral("RF 24-70mm F2.8 L IS USM"));
    db.connection.Connect();
    // After reconnecting, a fresh Open must see the lens row added while the connection was
    // closed.
    EXPECT_EQ(db.Run(QStringLiteral("SELECT count(*) FROM AgInternedExifLens")).AsInteger(), 1);
}

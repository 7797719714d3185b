/*
 * Checks the log collection against a fake clock and the US English locale. It covers the cap on
 * entries and its floor, the text of one entry and of the readable file, saving when a log is
 * destroyed, assignment between entries, and moving an entry between logs. The fixture sets the
 * default locale and the clock's moment before each test, so every entry header formats as the
 * same text, which the expected strings spell out. The DateTimeText tests use no fixture; they
 * check the date-and-time text for a few locales, and for every locale Qt knows they check that no
 * time-zone field or its leftover punctuation survives.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Log.h"

namespace {

// Pins the inputs of every entry header, so that expected strings can be written out in full.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entry headers use the default locale; with US English the moment below formats as
        // "12/15/26 3:13:23 PM".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Each entry added afterwards takes this moment as its DateTime, so all headers in one
        // test share it unless a test moves the clock.
        fakes.SystemClock.Current = QDateTime(QDate(2026, 12, 15), QTime(15, 13, 23));
    }
    TPlatformFakes fakes;
};

// A file that cannot be opened yields the marker "<missing>", so the byte comparison fails with a
// readable value instead of an empty array.
QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

} // namespace

TEST_F(LogTest, NewLogDefaults)
{
    TLog log;
    EXPECT_EQ(log.MaxEntries(), 1000);
    EXPECT_FALSE(log.AutoSaveLog());
    EXPECT_TRUE(log.FileName().isEmpty());
    // Add appends a blank entry owned by the log, so its Collection is the log and its Index
    // starts at 0.
    TLogItem *item = log.Add();
    EXPECT_EQ(item->EntryType(), TLogEntryType::letUnspecified);
    EXPECT_EQ(item->DateTime(), fakes.SystemClock.Current);
    EXPECT_EQ(item->Collection(), &log);
    EXPECT_EQ(item->Index(), 0);
}

TEST_F(LogTest, TheEntryOverTheCapDropsTheOldest)
{
    TLog log;
    // 1001 entries against the default cap of 1000: the entry titled "1" is dropped, so titles run
    // from "2" at index 0 to "1001" at index 999.
    for (int i = 1; i <= 1001; ++i)
        log.AddQuick(TLogEntryType::letInfo, QString::number(i), QString(), QString(), QString());
    EXPECT_EQ(log.Count(), 1000);
    EXPECT_EQ(log.GetItem(0)->Title(), "2");
    EXPECT_EQ(log.GetItem(999)->Title(), "1001");
}

TEST_F(LogTest, MaxEntriesHasAFloorOfTen)
{
    const struct {
        int set;
        int stored;
    } cases[] = {{0, 10}, {5, 10}, {-1, 10}, {9, 10}, {10, 10}, {11, 11}, {5000, 5000}};
    for (const auto &c : cases) {
        TLog log;
        log.SetMaxEntries(c.set);
        EXPECT_EQ(log.MaxEntries(), c.stored) << c.set;
    }
}

TEST_F(LogTest, LoweringTheCapRemovesOneEntryPerAdd)
{
    TLog log;
    for (int i = 0; i < 20; ++i)
        log.Add();
    // Lowering the cap does not trim at once: the count stays 20 here.
    log.SetMaxEntries(10);
    EXPECT_EQ(log.Count(), 20);
    // Past the cap, Add drops one oldest entry and appends one, so 20 becomes 20 again rather than
    // falling to the cap of 10.
    log.Add();
    EXPECT_EQ(log.Count(), 20);
}

TEST_F(LogTest, FormattedEntryLines)
{
    // The first line is date and time, the entry type's word, then the title; the lines below
    // depend on which texts are empty.
    const QString head = QStringLiteral("12/15/26 3:13:23 PM Warning Open\n");
    const struct {
        const char *error;
        const char *info;
        QString expected;
    } cases[] = {
        {"", "", head + "Description: Started\n"},
        {"Boom", "", head + "Description: Started\nError Message: Boom\n"},
        {"", "/a/b.lrcat", head + "Description: Started\nAdditional Information: /a/b.lrcat\n"},
        {"Boom", "/a/b.lrcat", head + "Description: Started\nError Message: Boom\nAdditional Information: /a/b.lrcat\n"},
    };
    for (const auto &c : cases) {
        TLog log;
        TLogItem *item = log.AddQuick(TLogEntryType::letWarning, "Open", "Started", c.error, c.info);
        // Description always gets a line; Error Message and Additional Information appear only
        // when their text is non-empty, and in that order.
        EXPECT_EQ(item->GetFormattedEntry(), c.expected) << c.error << "|" << c.info;
    }
}

TEST_F(LogTest, EmptyDescriptionKeepsItsLineAndEveryTypeHasItsWord)
{
    const struct {
        TLogEntryType type;
        const char *word;
    } cases[] = {{TLogEntryType::letUnspecified, "Unspecified"}, {TLogEntryType::letInfo, "Information"},
                 {TLogEntryType::letWarning, "Warning"},         {TLogEntryType::letError, "Error"},
                 {TLogEntryType::letDebug, "Debug"},             {TLogEntryType::letTrace, "Trace"}};
    for (const auto &c : cases) {
        TLog log;
        TLogItem *item = log.AddQuick(c.type, "T", "", "", "");
        // With an empty description the line still reads "Description: " with nothing after it;
        // each of the six types maps to its own word in the header.
        EXPECT_EQ(item->GetFormattedEntry(), QStringLiteral("12/15/26 3:13:23 PM %1 T\nDescription: \n").arg(c.word));
    }
}

TEST_F(LogTest, ReadableFileBytes)
{
    QTemporaryDir dir;
    TLog empty;
    ASSERT_TRUE(empty.SaveToReadableFile(dir.filePath("empty.txt")));
    // An empty log writes only the count, with no trailing newline.
    EXPECT_EQ(ReadFile(dir.filePath("empty.txt")), QByteArray("Items: 0"));

    TLog log;
    log.AddQuick(TLogEntryType::letInfo, "A", "d1", "", "");
    log.AddQuick(TLogEntryType::letError, "Ü", "d2", "e", "i");
    ASSERT_TRUE(log.SaveToReadableFile(dir.filePath("two.txt")));
    // Entries follow the count line and are parted by one blank line; the file is UTF-8, which the
    // "Ü" title checks byte for byte.
    EXPECT_EQ(ReadFile(dir.filePath("two.txt")),
              QString("Items: 2\n"
                      "12/15/26 3:13:23 PM Information A\nDescription: d1\n"
                      "\n"
                      "12/15/26 3:13:23 PM Error Ü\nDescription: d2\nError Message: e\nAdditional Information: i\n")
                  .toUtf8());
}

TEST_F(LogTest, SavesOnDestructionOnlyWhenAskedAndNeverRaises)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("TSRLog.txt");
    {
        TLog log;
        log.SetFileName(target);
        log.Add();
    }
    // A file name alone does not save; AutoSaveLog must also be on.
    EXPECT_FALSE(QFile::exists(target)) << "AutoSaveLog is off";
    {
        TLog log;
        log.SetAutoSaveLog(true);
        log.Add();
    }
    // AutoSaveLog with no file name writes nothing anywhere in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no file name, nothing written";
    {
        TLog log;
        log.SetAutoSaveLog(true);
        log.SetFileName(dir.filePath("missing/folder/TSRLog.txt"));
        log.Add();
    }
    // A target in a folder that does not exist is not created, and the destructor returns
    // normally.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/TSRLog.txt")));
    {
        TLog log;
        log.SetAutoSaveLog(true);
        log.SetFileName(target);
        log.AddQuick(TLogEntryType::letInfo, "A", "", "", "");
    }
    // With both set, the destructor writes the readable format, starting with the count line.
    EXPECT_TRUE(ReadFile(target).startsWith("Items: 1\n"));
}

TEST_F(LogTest, AssignCopiesOnlyTheTitle)
{
    TLog log;
    TLogItem *a = log.AddQuick(TLogEntryType::letError, "A", "da", "ea", "ia");
    // Moves the clock by 60 seconds, so the second entry's time differs from the first.
    fakes.SystemClock.Current = fakes.SystemClock.Current.addSecs(60);
    TLogItem *b = log.AddQuick(TLogEntryType::letInfo, "B", "db", "eb", "ib");
    // Assigning b to index 0 changes only a's title; type, texts and time stamp keep their old
    // values.
    log.SetItem(0, *b);
    EXPECT_EQ(a->Title(), "B");
    EXPECT_EQ(a->Description(), "da");
    EXPECT_EQ(a->ErrorMessage(), "ea");
    EXPECT_EQ(a->Information(), "ia");
    EXPECT_EQ(a->EntryType(), TLogEntryType::letError);
    EXPECT_NE(a->DateTime(), b->DateTime());
}

TEST_F(LogTest, AddItemMovesAnEntryWithoutTheCap)
{
    TLog from;
    TLog to;
    for (int i = 0; i < 10; ++i)
        to.Add();
    TLogItem *moving = from.AddQuick(TLogEntryType::letInfo, "moving", "", "", "");
    // A null entry is refused and nothing is added.
    EXPECT_EQ(to.AddItem(nullptr, 0), nullptr);
    // The entry leaves its old log and is inserted at the given index in the new one.
    EXPECT_EQ(to.AddItem(moving, 0), moving);
    EXPECT_EQ(from.Count(), 0);
    EXPECT_EQ(to.Count(), 11);
    EXPECT_EQ(to.GetItem(0), moving);
    EXPECT_EQ(moving->Collection(), &to);
    // An entry that belongs to no log can be added too; index -1 appends it after the 11 entries
    // already present.
    TLogItem *free = new TLogItem();
    EXPECT_EQ(to.AddItem(free, -1), free);
    EXPECT_EQ(free->Index(), 11);
}

TEST(DateTimeText, ShortDateBlankLongTimeWithoutZone)
{
    const QDateTime moment(QDate(2026, 12, 15), QTime(15, 13, 23));
    const struct {
        QLocale locale;
        const char *expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/15/26 3:13:23 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "15.12.26 15:13:23"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "15/12/2026 15:13:23"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeToLocaleText(moment, c.locale), QString::fromUtf8(c.expected)) << c.locale.name().toStdString();
    // Every locale Qt knows: no zone name or offset is left behind.
    for (const QLocale &l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString format = LongTimeFormatWithoutZone(l);
        // Text between single quotes is literal in a Qt format, so a 't', Qt's time-zone field,
        // counts only outside quotes.
        bool quoted = false;
        for (QChar ch : format) {
            if (ch == QLatin1Char('\''))
                quoted = !quoted;
            EXPECT_FALSE(!quoted && ch == QLatin1Char('t')) << l.name().toStdString();
        }
        // Removing the zone must leave no blank at either end of the format.
        EXPECT_EQ(format, format.trimmed()) << l.name().toStdString();
        // Nothing that framed or parted the zone is left: no empty brackets,
        // no separator doubled or at either end.
        const QString text = DateTimeToLocaleText(QDateTime(QDate(2021, 3, 4), QTime(13, 4, 5)), l);
        // simplified collapses runs of white space, so "a , b" and "a ,b" are judged alike by the
        // separator checks.
        const QString time = l.toString(QTime(13, 4, 5), format).simplified();
        // Empty pairs in ASCII and full-width forms, with or without a blank inside, would mean
        // brackets that once held the zone.
        for (const char16_t *empty : {u"()", u"[]", u"\uFF08\uFF09", u"\uFF3B\uFF3D", u"( )", u"[ ]"})
            EXPECT_FALSE(text.contains(QString::fromUtf16(empty))) << l.name().toStdString() << ": " << text.toStdString();
        // An ASCII comma and three other comma code points; none may start or end the time or
        // stand twice in a row, with or without a blank between.
        for (const QChar separator : {QChar(u','), QChar(0x060C), QChar(0x3001), QChar(0xFF0C)}) {
            EXPECT_FALSE(time.startsWith(separator) || time.endsWith(separator))
                << l.name().toStdString() << ": " << time.toStdString();
            EXPECT_FALSE(time.contains(QString(separator) + separator) ||
                         time.contains(QString(separator) + QLatin1Char(' ') + separator))
                << l.name().toStdString() << ": " << time.toStdString();
        }
    }
}

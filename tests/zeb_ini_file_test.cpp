/*
 * Tests for TzebIniFile, an INI-style reader and writer that keeps the lines of its text in order.
 * Text comes in as a string, as bytes or from a file. Lookups match section and key names without
 * regard to case and take the first occurrence. Writes replace values in place or append keys and
 * sections, and refuse line breaks. Saving writes UTF-8 without a byte-order mark or carriage
 * returns, keeps the bytes of unchanged lines, reports failures through a message, and leaves the
 * old file when it fails.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "ZEB.IniFile.h"

namespace {

// Returns "<missing>" for a file that cannot be opened, so a failed read never equals real
// content.
QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Spaces around keys and values are trimmed. The second "data", the commented Documents and the
// Documents in the later FOLDERS section are never found. ReadSections lists both duplicate
// sections in file order, while ReadSection returns only the first section's keys, duplicates
// included.
TEST(IniFile, LookUpIgnoresCaseTrimsAndTakesTheFirstOccurrence)
{
    TzebIniFile ini;
    ini.SetText("; comment=ignored\n"
                "[Folders]\n"
                "  Data  =  /x/data  \n"
                "data=/second\n"
                ";Documents=/commented\n"
                "[FOLDERS]\n"
                "Documents=/hidden\n"
                "[Other]\n"
                "Empty=\n");
    EXPECT_EQ(ini.ReadString("folders", "DATA", "d"), "/x/data");
    EXPECT_EQ(ini.ReadString("Folders", "Documents", "none"), "none") << "comments and later sections do not count";
    // A key with an empty value exists and reads as "", not as the default.
    EXPECT_TRUE(ini.ValueExists("OTHER", "empty"));
    EXPECT_EQ(ini.ReadString("Other", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Missing", "Empty", "d"), "d");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Folders", "FOLDERS", "Other"}));
    EXPECT_EQ(ini.ReadSection("folders"), QStringList({"Data", "data"}));
}

TEST(IniFile, ReadsEveryLineEndAndByteOrderMark)
{
    // Mixes \r\n, a lone \r and \n, plus a non-ASCII letter to check decoding.
    const QString text = QStringLiteral("[Version]\r\nMajor=1\rMinor=0\nName=Tëst\n");
    QByteArray utf16le("\xFF\xFE");
    QByteArray utf16be("\xFE\xFF");
    // Builds UTF-16 by hand, splitting each QChar into its low and high byte after the byte-order
    // mark.
    for (QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        const char hi = static_cast<char>(c.unicode() >> 8);
        utf16le.append(lo).append(hi);
        utf16be.append(hi).append(lo);
    }
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"utf8", text.toUtf8()},
                 {"utf8 mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
                 {"utf16le", utf16le},
                 {"utf16be", utf16be}};
    for (const auto &c : cases) {
        TzebIniFile ini;
        ini.LoadFromBytes(c.bytes);
        EXPECT_EQ(ini.ReadInteger("version", "major", -1), 1) << c.name;
        EXPECT_EQ(ini.ReadInteger("version", "minor", -1), 0) << c.name;
        EXPECT_EQ(ini.ReadString("version", "name", ""), QStringLiteral("Tëst")) << c.name;
    }
}

TEST(IniFile, IntegersThatAreNotIntegersReadAsTheDefault)
{
    TzebIniFile ini;
    // Only a whole decimal number within int range counts, after trimming. 1.5, abc, an empty
    // value and 99999999999 (above 2147483647) give the default, " 7 " gives 7, and the missing
    // key H also gives the default.
    ini.SetText("[P]\nA=12\nB=-3\nC=1.5\nD=abc\nE=\nF=99999999999\nG= 7 \n");
    const struct {
        const char *key;
        int expected;
    } cases[] = {{"A", 12}, {"B", -3}, {"C", -1}, {"D", -1}, {"E", -1}, {"F", -1}, {"G", 7}, {"H", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadInteger("P", c.key, -1), c.expected) << c.key;
}

TEST(IniFile, WritingKeepsOrderAndAppendsNewKeys)
{
    TzebIniFile ini;
    // The comment, the stray line and the key order are all kept. The replaced value stays where
    // a=2 was, new=4 follows it, [C] is added at the end, and a blank line now separates the
    // comment from [B].
    ini.SetText("; kept\n[B]\nz=1\nstray line\na=2\n\n[A]\nk=v\n");
    ini.WriteString("b", "A", "3");   // existing key, other case: value replaced in place
    ini.WriteString("B", "new", "4"); // new key: end of its section
    ini.WriteInteger("C", "n", -5);   // new section: end of file
    EXPECT_EQ(ini.Text(), QString("; kept\n\n[B]\nz=1\nstray line\na=3\nnew=4\n\n[A]\nk=v\n\n[C]\nn=-5\n"));
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pos.dat");
    TzebIniFile ini;
    // A non-ASCII section, key and value check that the UTF-8 written is read back the same.
    ini.WriteInteger("frmTSRMainPosition", "WindowState", 2);
    ini.WriteString("Über", "Pfad", "/home/ü/a b");
    QString error;
    ASSERT_TRUE(ini.SaveToFile(path, &error)) << error.toStdString();
    const QByteArray bytes = ReadFile(path);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\r'));
    TzebIniFile back;
    ASSERT_TRUE(back.LoadFromFile(path, &error));
    EXPECT_EQ(back.ReadInteger("FRMTSRMAINPOSITION", "windowstate", 0), 2);
    EXPECT_EQ(back.ReadString("über", "pfad", ""), QStringLiteral("/home/ü/a b"));
    EXPECT_EQ(back.Text(), ini.Text());
    ASSERT_TRUE(back.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), bytes) << "a second save changes nothing";
}

TEST(IniFile, FailuresAreReported)
{
    QTemporaryDir dir;
    TzebIniFile ini;
    QString error;
    EXPECT_FALSE(ini.LoadFromFile(dir.filePath("missing.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    ini.WriteString("S", "K", "V");
    error.clear();
    EXPECT_FALSE(ini.SaveToFile(dir.filePath("no/such/folder/x.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Saving onto a full disk (the file-size limit stands in for one) reports the
// failure and leaves the old file as it was.
TEST(IniFile, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TSRPosition.dat");
    TzebIniFile ini;
    ini.WriteInteger("frmTSRMainPosition", "Left", 10);
    ASSERT_TRUE(ini.SaveToFile(path));
    const QByteArray old = ReadFile(path);

    // Forty extra keys make the new text larger than the 200 bytes allowed inside the block below.
    for (int i = 0; i < 40; ++i)
        ini.WriteString("frmTSRMainPosition", QStringLiteral("Key%1").arg(i), QStringLiteral("value %1").arg(i));
    QString error;
    bool saved = true;
    {
        // The block ends the FileSizeLimit object's lifetime before the checks after it run.
        FileSizeLimit full(200);
        ASSERT_TRUE(full.Active());
        saved = ini.SaveToFile(path, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(path), old);
}

TEST(IniFile, DamagedFilesKeepTheirReadableSections)
{
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 7919) % 256));
    const QByteArray longLine(2 * 1024 * 1024, 'x');
    // Each case puts damage between two good sections. The NUL case passes an explicit length
    // because QByteArray built from a plain char pointer stops at the first NUL.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"binary junk between sections", "[Good]\nA=1\n" + junk + "\n[Folders]\nData=/d\n"},
        {"line without equals", "[Good]\nA=1\nno equals sign here\n[Folders]\nData=/d\n"},
        {"very long line", "[Good]\nA=1\n" + longLine + "\n[Folders]\nData=/d\n"},
        {"nul bytes", QByteArray("[Good]\nA=1\n\0\0\0=\0\n[Folders]\nData=/d\n", 36)},
        {"unclosed section", "[Good]\nA=1\n[Broken\n[Folders]\nData=/d\n"},
        {"invalid utf-8", "[Good]\nA=1\n\xC3\x28\xFF\n[Folders]\nData=/d\n"},
    };
    for (const auto &c : cases) {
        TzebIniFile ini;
        ini.LoadFromBytes(c.bytes);
        EXPECT_EQ(ini.ReadInteger("Good", "A", 0), 1) << c.name;
        EXPECT_EQ(ini.ReadString("Folders", "Data", ""), "/d") << c.name;
        // Writing a value back keeps the other sections readable.
        ini.WriteString("Folders", "Documents", "/e");
        TzebIniFile again;
        again.SetText(ini.Text());
        EXPECT_EQ(again.ReadInteger("Good", "A", 0), 1) << c.name;
        EXPECT_EQ(again.ReadString("Folders", "Documents", ""), "/e") << c.name;
    }
}

TEST(IniFile, EraseAndDelete)
{
    TzebIniFile ini;
    ini.SetText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    // Deleting and erasing also match names without regard to case, and erasing removes the
    // section header together with all of its lines.
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    EXPECT_EQ(ini.Text(), QString("[A]\ny=2\n"));
}

// Lines the program does not change are written back byte for byte.
TEST(IniFile, SavingKeepsTheBytesOfUnchangedLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("TSRPosition.dat");
    // Each case holds bytes that would not survive a decode and re-encode as UTF-8, yet they must
    // be saved unchanged.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"bytes that are not UTF-8", "[Form \xFF\xFE]\nTop=1\nname=caf\xE9 \xC3\x28 \xED\xA0\x80 \xF0\x9F\x93\xB7\n\n[Main]\nTop=2\n"},
        {"cut character at the end", "[Main]\nTop=2\nx=\xE2\x82\n"},
        {"U+FEFF leading a line after the mark", "\xEF\xBB\xBF\xEF\xBB\xBF[NotASection]\n\n[Main]\nTop=2\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TzebIniFile ini;
        ini.LoadFromBytes(c.bytes);
        // The sections are taken before the save so that the reload after a change can be compared
        // with them.
        const QStringList sections = ini.ReadSections();
        ASSERT_TRUE(ini.SaveToFile(path));
        EXPECT_EQ(ReadFile(path), c.bytes);
        // ... and read back the same after a change elsewhere.
        ASSERT_TRUE(ini.WriteInteger("Main", "Top", 3));
        ASSERT_TRUE(ini.SaveToFile(path));
        TzebIniFile again;
        ASSERT_TRUE(again.LoadFromFile(path));
        EXPECT_EQ(again.ReadSections(), sections);
        EXPECT_EQ(again.ReadInteger("Main", "Top", 0), 3);
        ASSERT_TRUE(again.SaveToFile(path));
        // Only the part before [Main] is compared, since the Top value in that section changed.
        EXPECT_EQ(ReadFile(path).left(c.bytes.indexOf("[Main]")), c.bytes.left(c.bytes.indexOf("[Main]")));
    }
}

// A line break would let a name or value start new lines, such as an extra section. Every such
// write must return false and leave the text as it was.
TEST(IniFile, LineBreaksInANameOrValueAreRefused)
{
    TzebIniFile ini;
    ini.WriteString("Main", "Top", "1");
    const QString before = ini.Text();
    const struct {
        QString section, key, value;
    } cases[] = {
        {"Main", "Top", "2\n[Evil]\nTop=9"},
        {"Main", "Top", "2\r"},
        {"Main", "Le\nft", "2"},
        {"Ma\r\nin", "Top", "2"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.value.toStdString();
        EXPECT_EQ(ini.Text(), before);
    }
}

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "PlatformFakes.h"
#include "Unprivileged.h"
#include "ZEB.App.h"
#include "ZEB.Files.h"
#include "ZEB.IniFile.h"
#include "ZEB.ProtectedFiles.h"

#include <zip.h>

#include <functional>
#include <limits>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces the file's content with exactly the given bytes, cutting off any longer old content; a
// failed gtest ASSERT here returns only from this helper, not from the calling test, which carries
// on.
void WriteBytes(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
    // Comparing the written count with the size catches a short write that would otherwise leave a
    // truncated file and a misleading later comparison.
    ASSERT_EQ(file.write(ABytes), ABytes.size());
}

// Returns a placeholder instead of failing, so a comparison against expected content still runs
// and prints a readable mismatch for a missing or unreadable file.
QByteArray ReadBytes(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Sets the process-wide default QLocale for a scope; the destructor always resets it to English
// (United States), not to whatever was in force before, so each test here takes that as its
// baseline.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &ALocale) { QLocale::setDefault(ALocale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

} // namespace

// The expected strings use decimal units and move to the next unit only once a value exceeds 1000
// of the current one: 1000 stays "1000 Bytes", 1001 becomes "1 KB", and 1536 is 1.536 KB rounded
// to two decimals, "1.54 KB". 999999 exceeds 1000 bytes, so it is 999.999 KB, which rounds to
// "1000 KB" without being promoted to MB. Trailing zeros are dropped ("1.5 MB"), and negative
// sizes, the minimum qint64 included, stay in whole bytes.
TEST(FileSizeForDisplay, UnitBoundariesAndRounding)
{
    // Pins the locale so the decimal separator is '.' whatever the machine's settings.
    LocaleGuard en(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        qint64 size;
        const char *text;
    } cases[] = {
        {0, "0 Bytes"},
        {999, "999 Bytes"},
        {1000, "1000 Bytes"},
        {1001, "1 KB"},
        {1536, "1.54 KB"},
        {999999, "1000 KB"},
        {1000000, "1000 KB"},
        {1000001, "1 MB"},
        {1500000, "1.5 MB"},
        {1234567, "1.23 MB"},
        {1000000000000LL, "1000 GB"},
        {1000000000000000000LL, "1000 PB"},
        {1000000000000000001LL, "1 EB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1, "-1 Bytes"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808 Bytes"},
    };
    // Streaming the size after the check names the failing case in the output.
    for (const auto &c : cases)
        EXPECT_EQ(TzebFiles::GetFileSizeForDisplay(c.size).toStdString(), c.text) << c.size;
}

// Under a German locale the comma becomes the decimal separator, while "1000 KB" shows no
// thousands separator, so digit grouping must stay off.
TEST(FileSizeForDisplay, UsesTheLocaleDecimalSeparatorWithoutGrouping)
{
    LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TzebFiles::GetFileSizeForDisplay(1536).toStdString(), "1,54 KB");
    EXPECT_EQ(TzebFiles::GetFileSizeForDisplay(1000000).toStdString(), "1000 KB");
    EXPECT_EQ(TzebFiles::GetFileSizeForDisplay(2000001).toStdString(), "2 MB");
}

TEST(FileNames, ReplaceBadFileCharacters)
{
    const struct {
        const char *name;
        const char *with;
        const char *result;
    } cases[] = {
        {"a/b:c", ".", "a.b.c"},
        {"a/b:c", "", "abc"},
        {"/\\:*?\"<>|", "-", "---------"},
        {"plain name.txt", "_", "plain name.txt"},
        {"a/b", ":", "a:b"},
        {"12/31/2024 10:15:00", ".", "12.31.2024 10.15.00"},
    };
    for (const auto &c : cases) {
        QString name = QString::fromUtf8(c.name);
        TzebFiles::ReplaceBadFileCharacters(name, QString::fromUtf8(c.with));
        EXPECT_EQ(name.toStdString(), c.result) << c.name;
    }
}

// The expected result implies one pass per forbidden character in a fixed order, so a replacement
// holding a character handled on a later pass is rewritten again; the outcome depends on that
// order.
TEST(FileNames, ReplacementHoldingALaterCharacterIsReplacedAgain)
{
    QString name = QStringLiteral("a/b");
    TzebFiles::ReplaceBadFileCharacters(name, QStringLiteral("*x"));
    // "/" -> "*x", then "*" -> "*x" once more.
    EXPECT_EQ(name, QStringLiteral("a*xxb"));
}

// The pipe and the double quote count as bad, while blanks, digits and dots do not.
TEST(FileNames, HasBadFileCharacters)
{
    EXPECT_FALSE(TzebFiles::HasBadFileCharacters(QStringLiteral("Report 2024.html")));
    EXPECT_TRUE(TzebFiles::HasBadFileCharacters(QStringLiteral("a|b")));
    EXPECT_TRUE(TzebFiles::HasBadFileCharacters(QStringLiteral("a\"b")));
}

// The folder argument already ends in a slash and is joined straight to name and extension; when
// the plain name is taken, a counter starting at 1 is placed before the extension.
TEST(FileNames, UniqueFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + u'/';
    EXPECT_EQ(TzebFiles::GetUniqueFileName("Report", ".html", path), path + "Report.html");

    // A folder of the bare name does not block it.
    ASSERT_TRUE(QDir().mkpath(path + "Report.html"));
    EXPECT_EQ(TzebFiles::GetUniqueFileName("Report", ".html", path), path + "Report.html");
    ASSERT_TRUE(QDir(path).rmdir("Report.html"));

    WriteBytes(path + "Report.html", "x");
    // With Report.html taken the next candidate is Report1.html, and with that taken too,
    // Report2.html, so numbers are tried upward until a free one is found.
    EXPECT_EQ(TzebFiles::GetUniqueFileName("Report", ".html", path), path + "Report1.html");
    WriteBytes(path + "Report1.html", "x");
    EXPECT_EQ(TzebFiles::GetUniqueFileName("Report", ".html", path), path + "Report2.html");
    // Nothing is created.
    EXPECT_FALSE(QFileInfo::exists(path + "Report2.html"));

    // Only the file name of the existing path is used and its folder is ignored. Its extension
    // gives way to the one passed in, or is kept when that is empty, and a name without extension
    // stays bare ("notes").
    EXPECT_EQ(TzebFiles::GetUniqueFileNameFromExistingFile("/elsewhere/Report.txt", ".html", path),
              path + "Report2.html");
    EXPECT_EQ(TzebFiles::GetUniqueFileNameFromExistingFile("/elsewhere/Report.html", "", path),
              path + "Report2.html");
    EXPECT_EQ(TzebFiles::GetUniqueFileNameFromExistingFile("/elsewhere/notes", "", path), path + "notes");
}

TEST(FileNames, IsSupportedFormat)
{
    const struct {
        const char *file;
        const char *filter;
        bool supported;
    } cases[] = {
        {"/photos/IMG_1.JPG", "*.jpg;*.png", true},
        {"/photos/IMG_1.png", "*.jpg;*.png", true},
        {"/photos/IMG_1.jpeg", "*.jpg;*.png", false},
        {"/photos/IMG_1.jpg", ".jpg", true}, // "*" and ";" are added
        {"/photos/IMG_1.pn", "*.jpg;*.png", false},
        {"/photos/README", "*.txt;*;", true},
        {"/photos/README", "*.txt", false},
        {"/photo.d/README", "*.d;", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TzebFiles::IsSupportedFormat(c.file, c.filter), c.supported) << c.file << " in " << c.filter;
}

// The same text, with umlauts, a euro sign and both CRLF and LF line ends, must come back
// identical from all four encodings, so any mark is stripped and line ends are not normalised.
TEST(TextFiles, LoadDecodesByByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("Zeile 1 \u00e4\u00f6\u00fc \u20ac\r\nline 2\n");
    // The UTF-16LE case copies the raw utf16() buffer, which is in host byte order, so those bytes
    // are little-endian only on a little-endian host.
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf-8 without mark", text.toUtf8()},
        {"utf-16le", QByteArray("\xFF\xFE") +
                         QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)},
        {"utf-16be", QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE).encode(text)},
    };
    for (const auto &c : cases) {
        // Every case overwrites the same file; WriteBytes truncates, so no bytes of a longer
        // earlier case remain.
        const QString file = dir.filePath("t.txt");
        WriteBytes(file, c.bytes);
        QString content;
        EXPECT_TRUE(TzebFiles::LoadTextFromFile(content, file)) << c.label;
        EXPECT_EQ(content, text) << c.label;
    }
}

// After a UTF-8 decoding failure, each byte above 0x7F in these cases comes back as '?', the bytes
// of a mark included, while ASCII bytes and NULs pass through unchanged. A UTF-16 mark followed by
// an odd byte count ends up the same way.
TEST(TextFiles, InvalidUtf8IsReadAgainAsAscii)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("latin1.txt");
    // An invalid sequence anywhere, the end included, is a decoding failure.
    const struct {
        const char *label;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"inside", QByteArray("caf\xE9 ok"), QStringLiteral("caf? ok")},
        {"cut character at the end", QByteArray("ok \xE2\x82"), QStringLiteral("ok ??")},
        {"cut character after a mark", QByteArray("\xEF\xBB\xBFok \xC3"), QStringLiteral("???ok ?")},
        {"odd byte of UTF-16", QByteArray("\xFF\xFEo\0k\0!", 7), QString::fromLatin1("??o\0k\0!", 7)},
    };
    for (const auto &c : cases) {
        WriteBytes(file, c.bytes);
        QString content;
        EXPECT_TRUE(TzebFiles::LoadTextFromFile(content, file)) << c.label;
        EXPECT_EQ(content, c.text) << c.label;
        // ReadAllText must give the same fallback result as LoadTextFromFile for every case.
        EXPECT_EQ(TzebFiles::ReadAllText(file), c.text) << c.label;
    }
}

// A missing path and a directory both return false and leave the output string as it was, while
// ReadAllText signals the same failure by throwing.
TEST(TextFiles, FailureKeepsThePreviousContent)
{
    QTemporaryDir dir;
    QString content = QStringLiteral("before");
    EXPECT_FALSE(TzebFiles::LoadTextFromFile(content, dir.filePath("missing.txt")));
    EXPECT_FALSE(TzebFiles::LoadTextFromFile(content, dir.path()));
    EXPECT_EQ(content, QStringLiteral("before"));

    // A try block rather than EXPECT_THROW lets the message be compared: the fixed prefix followed
    // by the full path.
    try {
        TzebFiles::ReadAllText(dir.filePath("missing.txt"));
        ADD_FAILURE() << "ReadAllText did not raise";
    } catch (const EzebFileError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to Open File: " + dir.filePath("missing.txt"));
    }
}

namespace {

// What can stand where a file from outside is expected. Only a regular file
// (a link to one included) is read; nothing of the others may hold the
// reader up (a pipe without a writer would block the open, /dev/zero would
// never end).
struct TStandIn
{
    const char *label;
    QString path;
    // The result ReadRegularFile must report. None is for a regular file or a link to one, and
    // NotRegular for pipes, devices and folders reached directly or through a link. Missing covers
    // absent paths and dangling links.
    TzebReadFailure kind;
};

std::vector<TStandIn> MakeStandIns(const QTemporaryDir &ADir)
{
    const QString fifo = ADir.filePath("pipe.txt");
    // The pipe has no writer; under POSIX, a blocking open of it for reading would wait for one,
    // and the test would hang.
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteBytes(ADir.filePath("plain.txt"), "a=1\n");
    QDir().mkpath(ADir.filePath("folder.txt"));
    // QFile::link creates a symbolic link even when the target does not exist, which the
    // dangling-link case needs.
    const auto link = [&](const QString &ATarget, const char *AName) {
        const QString path = ADir.filePath(QString::fromLatin1(AName));
        EXPECT_TRUE(QFile::link(ATarget, path)) << AName;
        return path;
    };
    return {
        {"regular file", ADir.filePath("plain.txt"), TzebReadFailure::None},
        {"link to a regular file", link(ADir.filePath("plain.txt"), "plain-link.txt"), TzebReadFailure::None},
        {"pipe", fifo, TzebReadFailure::NotRegular},
        {"link to a pipe", link(fifo, "pipe-link.txt"), TzebReadFailure::NotRegular},
        {"link to /dev/zero", link("/dev/zero", "zero-link.txt"), TzebReadFailure::NotRegular},
        {"device", QStringLiteral("/dev/null"), TzebReadFailure::NotRegular},
        {"folder", ADir.filePath("folder.txt"), TzebReadFailure::NotRegular},
        {"link to a folder", link(ADir.filePath("folder.txt"), "folder-link.txt"), TzebReadFailure::NotRegular},
        {"link that leads nowhere", link(ADir.filePath("gone.txt"), "dangling.txt"), TzebReadFailure::Missing},
        {"missing", ADir.filePath("missing.txt"), TzebReadFailure::Missing},
    };
}

} // namespace

TEST(ReadRegularFile, OnlyARegularFileIsReadAndNothingHoldsTheReaderUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TStandIn &c : MakeStandIns(dir)) {
        SCOPED_TRACE(c.label);
        const bool regular = c.kind == TzebReadFailure::None;
        QByteArray bytes("stale");
        QString failure;
        TzebReadFailure kind = TzebReadFailure::Unreadable;
        EXPECT_EQ(TzebFiles::ReadRegularFile(c.path, 1024, bytes, &failure, &kind), regular);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(bytes, regular ? QByteArray("a=1\n") : QByteArray());
        EXPECT_EQ(failure.isEmpty(), regular) << failure.toStdString();

        kind = TzebReadFailure::Unreadable;
        // A null failure pointer must be accepted, with only the kind reported.
        EXPECT_EQ(TzebFiles::ReadRegularFileHead(c.path, 2, bytes, nullptr, &kind), regular);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(bytes, regular ? QByteArray("a=") : QByteArray());
    }
}

// Every reader of files the program did not write itself goes through the
// one reader, so none of them reads, or waits on, anything but a regular file.
TEST(ReadRegularFile, EveryReaderSkipsWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each reader is wrapped to return a bool, so one loop can check that it succeeds for the
    // regular file and its link and for nothing else.
    const struct {
        const char *reader;
        std::function<bool(const QString &)> read;
    } readers[] = {
        {"LoadTextFromFile", [](const QString &APath) { QString text; return TzebFiles::LoadTextFromFile(text, APath); }},
        {"CheckIfFileIsOpenable", [](const QString &APath) { return TzebFiles::CheckIfFileIsOpenable(APath); }},
        {"TzebIniFile::LoadFromFile", [](const QString &APath) { return TzebIniFile().LoadFromFile(APath); }},
        {"ReadDataFile",
         [](const QString &APath) {
             QByteArray bytes;
             QString failure;
             return TzebCustomApp::ReadDataFile(APath, bytes, failure);
         }},
    };
    const std::vector<TStandIn> standIns = MakeStandIns(dir);
    for (const auto &r : readers) {
        for (const TStandIn &c : standIns)
            EXPECT_EQ(r.read(c.path), c.kind == TzebReadFailure::None) << r.reader << ": " << c.label;
    }
    // An archive to extract is read the same way (the regular file here is
    // no archive, so nothing is extracted from any of them).
    for (const TStandIn &c : standIns) {
        EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(c.path, dir.filePath("out"))) << c.label;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out"))) << c.label;
    }
}

// A file of exactly its limit is read; one byte more is refused unread.
TEST(ReadRegularFile, SizeLimitAndHead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.bin");
    // Sizes around a 100-byte limit: 0, 99 and 100 bytes are read in full, while 101 and more fail
    // with TooLarge, an empty buffer and a message containing "bytes long".
    const struct {
        qint64 size;
        bool read;
    } cases[] = {{0, true}, {99, true}, {100, true}, {101, false}, {100000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray content(c.size, 'x');
        WriteBytes(file, content);
        QByteArray bytes;
        QString failure;
        TzebReadFailure kind = TzebReadFailure::None;
        EXPECT_EQ(TzebFiles::ReadRegularFile(file, 100, bytes, &failure, &kind), c.read);
        EXPECT_EQ(kind, c.read ? TzebReadFailure::None : TzebReadFailure::TooLarge);
        EXPECT_EQ(bytes, c.read ? content : QByteArray());
        EXPECT_EQ(failure.contains("bytes long"), !c.read) << failure.toStdString();
        // A head is never too large.
        EXPECT_TRUE(TzebFiles::ReadRegularFileHead(file, 100, bytes));
        EXPECT_EQ(bytes, content.left(100));
    }
    // LoadTextFromFile takes the limit as its third argument: 101 bytes fail under 100 and leave
    // the text untouched, and load under 101.
    QString text = QStringLiteral("before");
    WriteBytes(file, QByteArray(101, 'x'));
    EXPECT_FALSE(TzebFiles::LoadTextFromFile(text, file, 100));
    EXPECT_EQ(text, QStringLiteral("before"));
    EXPECT_TRUE(TzebFiles::LoadTextFromFile(text, file, 101));
}

// A file the user may not read is reported as such, not as missing.
TEST(ReadRegularFile, UnreadableFileAsOrdinaryUser)
{
    TESSARO_RUN_UNPRIVILEGED();
    QTemporaryDir dir;
    const QString file = dir.filePath("secret.txt");
    WriteBytes(file, "x");
    // Leaving only the owner's write bit makes a read open fail while the file still exists, so
    // the kind must be Unreadable and not Missing.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QByteArray bytes;
    QString failure;
    TzebReadFailure kind = TzebReadFailure::None;
    EXPECT_FALSE(TzebFiles::ReadRegularFile(file, 100, bytes, &failure, &kind));
    EXPECT_EQ(kind, TzebReadFailure::Unreadable);
    EXPECT_FALSE(failure.isEmpty());
}

// Saving writes plain UTF-8 without a mark, truncates longer old content and keeps CRLF, LF and
// empty lines as given. An empty string leaves a zero-length file, and a missing parent folder
// makes the call return false.
TEST(TextFiles, SaveThenLoadRoundTripsWithoutByteOrderMark)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.csv");
    const QString text = QStringLiteral("\u00c9t\u00e9;1\r\nx;2\n\nlast");
    WriteBytes(file, "old content that is longer than the new one ......................");
    ASSERT_TRUE(TzebFiles::SaveTextToFile(text, file));
    EXPECT_EQ(ReadBytes(file), text.toUtf8());
    EXPECT_EQ(TzebFiles::ReadAllText(file), text);

    ASSERT_TRUE(TzebFiles::SaveTextToFile(QString(), file));
    EXPECT_EQ(QFileInfo(file).size(), 0);

    EXPECT_FALSE(TzebFiles::SaveTextToFile(text, dir.filePath("no/such/folder/out.txt")));
}

// A write that runs out of room part-way (the file-size limit stands in for a
// full disk) must not replace the old file: the old bytes stay, the result is
// false with a reason, and no temporary file is left beside it. A payload that
// fits is written whole under the same limit.
TEST(WriteFileAtomic, ShortWriteKeepsTheOldFileWhole)
{
    // Under a 200-byte file-size limit only the 150-byte payload fits; each of the others runs
    // into the limit at some point of the write.
    constexpr rlim_t limit = 200;
    const QByteArray old = QByteArray("old settings that must survive\n").repeated(4);
    const struct {
        const char *name;
        qsizetype size;
        bool fits;
    } cases[] = {
        {"fits", 150, true},
        {"one byte too many", limit + 1, false},
        {"small", 300, false},
        {"larger than any buffer", 1024 * 1024 + 7, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath("data.dat");
        WriteBytes(file, old);
        // Filling with a cycling alphabet makes every payload differ from the old bytes, so the
        // content check tells the two outcomes apart.
        QByteArray data(c.size, '\0');
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char('a' + i % 26);

        bool result = false;
        QString error;
        {
            FileSizeLimit full(limit);
            ASSERT_TRUE(full.Active());
            result = TzebFiles::WriteFileAtomic(file, data, &error);
        }

        EXPECT_EQ(result, c.fits) << error.toStdString();
        EXPECT_EQ(ReadBytes(file), c.fits ? data : old);
        EXPECT_EQ(error.isEmpty(), c.fits);
        // Listing hidden and system entries as well confirms that no temporary sibling, whatever
        // its name, survives a failed or a successful write.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"data.dat"});
    }
}

// The size comes from metadata for any regular file, an empty one included. A missing path, a
// directory or an empty string throws EzebFileError instead of returning a sentinel.
TEST(FileSize, FromMetadata)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.bin");
    WriteBytes(file, QByteArray(12345, 'x'));
    EXPECT_EQ(TzebFiles::GetFileSize(file), 12345);
    WriteBytes(dir.filePath("empty"), QByteArray());
    EXPECT_EQ(TzebFiles::GetFileSize(dir.filePath("empty")), 0);

    EXPECT_THROW(TzebFiles::GetFileSize(dir.filePath("missing")), EzebFileError);
    EXPECT_THROW(TzebFiles::GetFileSize(dir.path()), EzebFileError);
    EXPECT_THROW(TzebFiles::GetFileSize(QString()), EzebFileError);
}

// A file the user may read but not write has a size, and is openable.
TEST(FileSize, ReadOnlyFileAsOrdinaryUser)
{
    TESSARO_RUN_UNPRIVILEGED();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("ro.lrcat");
    WriteBytes(file, QByteArray(777, 'x'));
    // Read permission for everyone and write for nobody: openability needs only read access, and
    // the probe below confirms the write open really fails.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QFile probe(file);
    ASSERT_FALSE(probe.open(QIODevice::ReadWrite)) << "running with privileges: proves nothing";
    EXPECT_EQ(TzebFiles::GetFileSize(file), 777);
    EXPECT_TRUE(TzebFiles::CheckIfFileIsOpenable(file));

    // With only the owner's write bit left the file cannot be opened for reading, yet GetFileSize
    // still reports 777, so it does not need read access.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    EXPECT_FALSE(TzebFiles::CheckIfFileIsOpenable(file));
    EXPECT_EQ(TzebFiles::GetFileSize(file), 777);
}

TEST(FileSize, Openable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.txt");
    WriteBytes(file, "x");
    EXPECT_TRUE(TzebFiles::CheckIfFileIsOpenable(file));
    EXPECT_FALSE(TzebFiles::CheckIfFileIsOpenable(dir.filePath("missing")));
    EXPECT_FALSE(TzebFiles::CheckIfFileIsOpenable(dir.path()));
}

// Drive queries on an existing file give a positive total and a free space within it. A path under
// a missing folder, or an empty string, gives -1 instead of throwing.
TEST(Volumes, SizesOfExistingAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.bin");
    WriteBytes(file, QByteArray(100, 'x'));
    EXPECT_GT(TzebFiles::GetDriveSize(file), 0);
    EXPECT_GE(TzebFiles::GetDriveFreeSpace(file), 0);
    EXPECT_LE(TzebFiles::GetDriveFreeSpace(file), TzebFiles::GetDriveSize(file));
    EXPECT_EQ(TzebFiles::GetDriveSize(dir.filePath("missing/x")), -1);
    EXPECT_EQ(TzebFiles::GetDriveFreeSpace(dir.filePath("missing/x")), -1);
    EXPECT_EQ(TzebFiles::GetDriveSize(QString()), -1);

    // GetFileAndDriveInfo fills all three outputs in one call, and its total matches GetDriveSize
    // for the same path.
    qint64 size = 0, total = 0, free = 0;
    TzebFiles::GetFileAndDriveInfo(file, size, total, free);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(total, TzebFiles::GetDriveSize(file));

    qint64 a = 11, b = 22, c = 33;
    // For a missing file it throws before touching any output, as the unchanged 11, 22 and 33
    // show.
    EXPECT_THROW(TzebFiles::GetFileAndDriveInfo(dir.filePath("missing"), a, b, c), EzebFileError);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(c, 33);
}

// The files a.txt, b.jpg, nodot and .hidden make four matches for "*.*". That pattern therefore
// takes every file directly in the folder, dotless and hidden ones included, and skips the
// sub-folder. The list is replaced rather than appended to, as the discarded "stale" entry shows.
TEST(Folders, FilesInFolderAndDeleteFilesInFolder)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.txt"), "a");
    WriteBytes(dir.filePath("b.jpg"), "b");
    WriteBytes(dir.filePath("nodot"), "c");
    WriteBytes(dir.filePath(".hidden"), "d");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub.d")));
    WriteBytes(dir.filePath("sub.d/inner.txt"), "e");

    QStringList list{"stale"};
    EXPECT_EQ(TzebFiles::GetFilesInFolder(dir.path(), "*.txt", list), 1);
    EXPECT_EQ(list, QStringList{dir.filePath("a.txt")});
    EXPECT_EQ(TzebFiles::GetFilesInFolder(dir.path(), "*.*", list), 4);
    EXPECT_THROW(TzebFiles::GetFilesInFolder(dir.filePath("missing"), "*.*", list), EzebFileError);

    // Removes every file directly in the folder, hidden ones included, and returns false for a
    // missing folder.
    EXPECT_TRUE(TzebFiles::DeleteFilesInFolder(dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // Sub-folders and their contents are left alone.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("sub.d/inner.txt")));
    EXPECT_FALSE(TzebFiles::DeleteFilesInFolder(dir.filePath("missing")));
}

// Both Mac helpers are expected to return the executable path itself here, and the application
// folder is the executable's folder with a trailing slash.
TEST(Folders, ApplicationAndDesktopFolders)
{
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(TzebFiles::GetApplicationFolder(), QFileInfo(exe).absolutePath() + u'/');
    EXPECT_EQ(TzebFiles::GetMacAppFile(), exe);
    EXPECT_EQ(TzebFiles::GetMacAppContentsFolder(), exe);

    const QString home = QDir::homePath() + u'/';
    // The desktop folder depends only on whether home holds a Desktop folder: home itself without
    // it, home plus "Desktop/" with it, a trailing slash in both cases.
    QDir(home).rmdir("Desktop");
    EXPECT_EQ(TzebFiles::GetDesktopFolder(), home);
    ASSERT_TRUE(QDir(home).mkpath("Desktop"));
    EXPECT_EQ(TzebFiles::GetDesktopFolder(), home + "Desktop/");
    QDir(home).rmdir("Desktop");
}

// None of these calls raises: a regular file is deleted, a missing one is ignored, and a directory
// is left in place.
TEST(Deleting, DeleteFileWithoutError)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("gone.txt");
    WriteBytes(file, "x");
    TzebFiles::DeleteFileWithoutError(file, false);
    EXPECT_FALSE(QFileInfo::exists(file));
    TzebFiles::DeleteFileWithoutError(file, false); // missing: nothing happens
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    TzebFiles::DeleteFileWithoutError(dir.filePath("folder"), false);
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
}

// Uses the freedesktop trash under the generic data location. Deleting a missing file counts as
// success, and a second file of the same name must be kept beside the first under another name
// starting with "Report".
TEST(Deleting, ToTrashKeepsEveryCopy)
{
    QTemporaryDir dir;
    const QString trashFiles =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    EXPECT_TRUE(TzebFiles::DeleteFileToTrash(dir.filePath("missing.txt")));

    const QString file = dir.filePath("Report.txt");
    WriteBytes(file, "first");
    EXPECT_TRUE(TzebFiles::DeleteFileToTrash(file));
    EXPECT_FALSE(QFileInfo::exists(file));

    // A second file of the same name goes to the trash too; neither copy is lost.
    WriteBytes(file, "second");
    TzebFiles::DeleteFileWithoutError(file, true);
    EXPECT_FALSE(QFileInfo::exists(file));
    QStringList contents;
    // Filtering on "Report*" picks up any renamed copy, and sorting the contents makes the check
    // independent of which copy kept the plain name.
    for (const QString &name : QDir(trashFiles).entryList({"Report*"}, QDir::Files))
        contents << QString::fromUtf8(ReadBytes(trashFiles + name));
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"first", "second"}));
}

// The fake opener records every URL. A path with quotes, a semicolon and blanks must arrive as one
// local-file URL holding that exact path, and a web address with a query must pass unaltered.
TEST(DefaultHandler, PathsAndAddressesPassUnchanged)
{
    TPlatformFakes fakes;
    const QString odd = QStringLiteral("/tmp/My \"Photos\"; rm -rf x/Cat'a log.lrcat");
    TzebFiles::Open(odd);
    TzebFiles::Open(QStringLiteral("/tmp/folder with blanks/"));
    TzebFiles::Open(QStringLiteral("https://example.org/versions?x=1&y=2"));
    const QList<QUrl> &urls = fakes.Opener.Opened;
    ASSERT_EQ(urls.size(), 3);
    EXPECT_TRUE(urls[0].isLocalFile());
    EXPECT_EQ(urls[0].toLocalFile(), odd);
    EXPECT_EQ(urls[1].toLocalFile(), QStringLiteral("/tmp/folder with blanks/"));
    EXPECT_EQ(urls[2].toString(), QStringLiteral("https://example.org/versions?x=1&y=2"));
}

// The fake dialog returns the queued answer and records the title and start folder. The second
// call, with no answer left, must behave as a cancel: it returns false and leaves the folder
// unchanged.
TEST(Folders, SelectFolderDialog)
{
    TPlatformFakes fakes;
    fakes.Files.FolderAnswers = QStringList{"/home/ann/Reports"};
    QString dir = QStringLiteral("/home/ann");
    EXPECT_TRUE(TzebFiles::SelectFolderDialog("Choose", dir));
    EXPECT_EQ(dir, QStringLiteral("/home/ann/Reports"));
    ASSERT_EQ(fakes.Files.Requests.size(), 1);
    EXPECT_EQ(fakes.Files.Requests[0].Title, QStringLiteral("Choose"));
    EXPECT_EQ(fakes.Files.Requests[0].Folder, QStringLiteral("/home/ann"));
    // Cancelled: unchanged.
    EXPECT_FALSE(TzebFiles::SelectFolderDialog("Choose", dir));
    EXPECT_EQ(dir, QStringLiteral("/home/ann/Reports"));
}

namespace {

// A name ending in '/' becomes a folder entry, while link marks the entry as a Unix symbolic link
// whose data is the target path.
struct ZipEntry {
    const char *name;
    QByteArray data;
    bool link = false;
};

// Truncates any archive already at the path, so a test can reuse one archive path. With freep set
// to 0, libzip neither copies nor frees the buffer and reads it at zip_close, so each entry's data
// must outlive that call, which the caller's vector does.
void MakeZip(const QString &APath, const std::vector<ZipEntry> &AEntries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(APath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const ZipEntry &e : AEntries) {
        const QByteArray name(e.name);
        zip_int64_t index;
        if (name.endsWith('/')) {
            index = zip_dir_add(z, e.name, ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *src = zip_source_buffer(z, e.data.constData(), e.data.size(), 0);
            ASSERT_NE(src, nullptr);
            index = zip_file_add(z, e.name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(z);
        if (e.link)
            zip_file_set_external_attributes(z, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

// A 70000-byte entry two folders deep checks that parent folders are created and larger data is
// written whole; a missing archive and a non-zip file both fail.
TEST(Zip, ExtractsEntriesWithSubFolders)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("a.zip");
    MakeZip(archive, {{"readme.txt", "hello"}, {"sub/", {}}, {"sub/deeper/data.bin", QByteArray(70000, 'z')}});
    const QString target = dir.filePath("out");
    EXPECT_TRUE(TzebFiles::ExtractAllFromZipFile(archive, target));
    EXPECT_EQ(ReadBytes(target + "/readme.txt"), QByteArray("hello"));
    EXPECT_EQ(ReadBytes(target + "/sub/deeper/data.bin"), QByteArray(70000, 'z'));

    EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(dir.filePath("missing.zip"), target));
    WriteBytes(dir.filePath("bad.zip"), "not a zip file at all");
    EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(dir.filePath("bad.zip"), target));
}

// Each archive puts a harmless ok.txt first and then one entry that would land outside the target:
// through "..", a backslash "..", an absolute path or a link entry. Since ok.txt must be absent
// afterwards, every entry is checked before any is written.
TEST(Zip, RefusesEntriesThatLeaveTheFolder)
{
    const struct {
        const char *label;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"parent folder", {{"ok.txt", "x"}, {"../escaped.txt", "evil"}}},
        {"parent inside", {{"ok.txt", "x"}, {"sub/../../escaped.txt", "evil"}}},
        {"backslash parent", {{"ok.txt", "x"}, {"..\\escaped.txt", "evil"}}},
        {"absolute", {{"ok.txt", "x"}, {"/tmp/escaped-absolute.txt", "evil"}}},
        {"symbolic link", {{"ok.txt", "x"}, {"link", "/etc/passwd", true}}},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString archive = dir.filePath("a.zip");
        MakeZip(archive, c.entries);
        const QString target = dir.filePath("out");
        EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(archive, target)) << c.label;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped.txt"))) << c.label;
        // Nothing at all is written for a refused archive.
        EXPECT_FALSE(QFileInfo::exists(target + "/ok.txt")) << c.label;
        EXPECT_FALSE(QFileInfo(target + "/link").isSymLink()) << c.label;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped-absolute.txt"));
}

// A symbolic link already inside the target, out/sub pointing to a folder outside, must not let
// the entry "sub/x.txt" be written through it, though the name itself holds no "..".
TEST(Zip, ALinkAlreadyInTheFolderDoesNotCarryTheWriteOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("outside")));
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("out/sub")));
    const QString archive = dir.filePath("a.zip");
    MakeZip(archive, {{"sub/x.txt", "evil"}});
    EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(archive, dir.filePath("out")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside/x.txt")));
}


// Only a name made of the target plus a dot and a six-character suffix, and backdated by an hour,
// counts as stale. A fresh file of that form is kept, and so are the three- and seven-letter
// suffixes, the target itself and another file's temporary. The removed files come back as full
// paths.
TEST(WriteFileAtomic, StaleTemporaryFilesOfAKilledSaveAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("TSROptions.dat");
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        const char *name;
        bool old;
        bool removed;
    } cases[] = {
        {"TSROptions.dat.a1B2c3", true, true},   // left by a killed save
        {"TSROptions.dat.Zz9Yy8", false, false}, // a save running now
        {"TSROptions.dat.damaged", true, false},
        {"TSROptions.dat.abc", true, false},
        {"TSROptions.dat", true, false},
        {"TSRRecent.dat.a1B2c3", true, false},
    };
    for (const auto &c : cases) {
        WriteBytes(dir.filePath(c.name), "x");
        if (c.old) {
            QFile file(dir.filePath(c.name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    const QStringList removed = TzebFiles::RemoveStaleTemporaryFiles(target);
    for (const auto &c : cases) {
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name;
        EXPECT_EQ(removed.contains(dir.filePath(c.name)), c.removed) << c.name;
    }
}

// The catalog is held by TzebProtectedFile with its listed suffixes, and a hard link to it sits in
// the same folder. An entry naming the hard link, a protected sibling that does not exist yet or
// the catalog itself must stop the whole extraction. After Release the same folder accepts an
// archive again.
TEST(Zip, TheOpenCatalogAndTheFilesBesideItAreNeverWritten)
{
    QTemporaryDir dir;
    const QString catalog = dir.filePath("out/Cat.lrcat");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    WriteBytes(catalog, "SQLite format 3");
    TzebProtectedFile held;
    held.Protect(catalog, {"-wal", "-shm", "-journal", ".lock"});
    // A hard link in the folder: QFile would cut the catalog itself.
    ASSERT_EQ(::link(QFile::encodeName(catalog).constData(), QFile::encodeName(dir.filePath("out/x.txt")).constData()),
              0);
    const QString archive = dir.filePath("a.zip");
    // Each archive is rebuilt at the same path with ok.txt first, so a missing ok.txt shows the
    // refusal came before any write, and the catalog must keep its original bytes.
    for (const char *name : {"x.txt", "Cat.lrcat-wal", "Cat.lrcat"}) {
        MakeZip(archive, {{"ok.txt", "x"}, {name, "evil"}});
        EXPECT_FALSE(TzebFiles::ExtractAllFromZipFile(archive, dir.filePath("out"))) << name;
        EXPECT_EQ(ReadBytes(catalog), QByteArray("SQLite format 3")) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/ok.txt"))) << name << ": nothing written";
        EXPECT_FALSE(QFileInfo::exists(catalog + "-wal")) << name;
    }
    // Once released, the catalog no longer blocks the folder, and an archive of ok.txt alone
    // extracts.
    held.Release();
    MakeZip(archive, {{"ok.txt", "x"}});
    EXPECT_TRUE(TzebFiles::ExtractAllFromZipFile(archive, dir.filePath("out")));
}

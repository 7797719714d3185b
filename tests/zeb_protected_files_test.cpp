// The guard of the open catalog in the application library: which targets it
// refuses, through which links, and that the atomic writer then makes nothing.
#include "ZEB.Files.h"
#include "ZEB.ProtectedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void Touch(const QString &APath, const QByteArray &ABytes = "x")
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
    file.write(ABytes);
}

bool Allowed(const QString &APath)
{
    return TzebProtectedFiles::CheckWriteTarget(APath);
}

QStringList Listing(const QString &AFolder)
{
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A catalog "Cat.lrcat" in "data/", registered while the test runs, and a
// log of the refusals.
class ProtectedFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(Data()));
        ASSERT_TRUE(QDir().mkpath(Other()));
        catalog = Data() + "/Cat.lrcat";
        Touch(catalog, "SQLite format 3");
        TzebProtectedFiles::SetRefusalLog(this, [this](const QString &AFileName, const QString &AText) {
            refusals << AFileName + '|' + AText;
        });
        held.Protect(catalog);
    }

    void TearDown() override
    {
        held.Release();
        TzebProtectedFiles::ClearRefusalLog(this);
    }

    QString Data() const { return root.filePath("data"); }
    QString Other() const { return root.filePath("other"); }

    QTemporaryDir root;
    QString catalog;
    TzebProtectedFile held;
    QStringList refusals;
};

} // namespace

TEST(ProtectedFiles, NothingRegisteredRefusesNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
    EXPECT_TRUE(Allowed(dir.filePath("a.lrcat")));
    EXPECT_TRUE(Allowed(dir.filePath("a.lrcat-wal")));
    EXPECT_TRUE(Allowed(QString()));
}

TEST_F(ProtectedFilesTest, TheCatalogAndTheFilesBesideItWhetherTheyExistOrNot)
{
    EXPECT_EQ(TzebProtectedFiles::Files(), QStringList{catalog});
    EXPECT_FALSE(Allowed(catalog));
    for (const char *suffix : {"-wal", "-shm", "-journal", ".lock"})
        EXPECT_FALSE(Allowed(catalog + suffix)) << suffix << " (missing)";
    Touch(catalog + "-wal");
    Touch(catalog + ".lock");
    EXPECT_FALSE(Allowed(catalog + "-wal")) << "existing";
    EXPECT_FALSE(Allowed(catalog + ".lock")) << "existing";
    // The same folder seen another way.
    EXPECT_FALSE(Allowed(Other() + "/../data/Cat.lrcat"));
    EXPECT_FALSE(Allowed(Data() + "/./Cat.lrcat-shm"));

    // Names that only look alike are free.
    for (const char *name : {"Cat.lrcat.html", "Cat.lrcat-walx", "Cat.lrcat.bak", "Cat.lrca", "cat.lrcat",
                             "Cat.lrcat-Report.txt", "Cat.lrcat.lock.txt", "other.txt"})
        EXPECT_TRUE(Allowed(Data() + '/' + name)) << name;
    EXPECT_TRUE(Allowed(Other() + "/Cat.lrcat")) << "the same name in another folder";
    EXPECT_TRUE(refusals.size() == 9) << refusals.join('\n').toStdString();
}

TEST_F(ProtectedFilesTest, LinksToTheCatalogOrItsFilesWhereverTheyLie)
{
    // A symbolic link, absolute or relative, and a chain of them.
    ASSERT_TRUE(QFile::link(catalog, Other() + "/abs.jpg"));
    ASSERT_EQ(::symlink("../data/Cat.lrcat", QFile::encodeName(Other() + "/rel.txt").constData()), 0);
    ASSERT_TRUE(QFile::link(Other() + "/abs.jpg", Other() + "/chain.png"));
    EXPECT_FALSE(Allowed(Other() + "/abs.jpg"));
    EXPECT_FALSE(Allowed(Other() + "/rel.txt"));
    EXPECT_FALSE(Allowed(Other() + "/chain.png"));

    // A hard link: another name, the same file.
    ASSERT_EQ(::link(QFile::encodeName(catalog).constData(), QFile::encodeName(Other() + "/hard.csv").constData()), 0);
    EXPECT_FALSE(Allowed(Other() + "/hard.csv"));
    // A hard link to an existing side file.
    Touch(catalog + "-wal");
    ASSERT_EQ(
        ::link(QFile::encodeName(catalog + "-wal").constData(), QFile::encodeName(Other() + "/w.txt").constData()), 0);
    EXPECT_FALSE(Allowed(Other() + "/w.txt"));

    // A dangling link: the write would make the side file it names.
    ASSERT_TRUE(QFile::link(catalog + "-shm", Other() + "/dangling.jpg"));
    ASSERT_FALSE(QFileInfo::exists(catalog + "-shm"));
    EXPECT_FALSE(Allowed(Other() + "/dangling.jpg"));
    ASSERT_TRUE(QFile::link(catalog + ".lock", Other() + "/lock.txt"));
    EXPECT_FALSE(Allowed(Other() + "/lock.txt"));
    ASSERT_TRUE(QFile::link(Data() + "/new.txt", Other() + "/free.txt"));
    EXPECT_TRUE(Allowed(Other() + "/free.txt")) << "a dangling link to a free name";

    // A linked folder, to the catalog's folder or to a folder above it.
    ASSERT_TRUE(QFile::link(Data(), Other() + "/folder"));
    ASSERT_TRUE(QFile::link(root.path(), Other() + "/top"));
    EXPECT_FALSE(Allowed(Other() + "/folder/Cat.lrcat"));
    EXPECT_FALSE(Allowed(Other() + "/folder/Cat.lrcat-journal"));
    EXPECT_FALSE(Allowed(Other() + "/top/data/Cat.lrcat.lock"));
    EXPECT_TRUE(Allowed(Other() + "/folder/report.html"));
    // A missing folder below a linked one names no protected file.
    EXPECT_TRUE(Allowed(Other() + "/folder/missing/Cat.lrcat"));

    // A link loop leads nowhere.
    ASSERT_TRUE(QFile::link(Other() + "/loop2", Other() + "/loop1"));
    ASSERT_TRUE(QFile::link(Other() + "/loop1", Other() + "/loop2"));
    EXPECT_TRUE(Allowed(Other() + "/loop1"));
}

TEST_F(ProtectedFilesTest, ACatalogOpenedThroughALinkProtectsBothPlaces)
{
    held.Release();
    const QString link = Other() + "/Linked.lrcat";
    ASSERT_TRUE(QFile::link(catalog, link));
    held.Protect(link);
    EXPECT_FALSE(Allowed(catalog));
    EXPECT_FALSE(Allowed(catalog + "-wal")) << "beside the real file, where SQLite keeps it";
    EXPECT_FALSE(Allowed(link + ".lock")) << "beside the name it was opened by";
    EXPECT_TRUE(Allowed(Other() + "/Cat.lrcat-wal"));
}

TEST_F(ProtectedFilesTest, RegistrationsComeAndGo)
{
    {
        TzebProtectedFile second;
        second.Protect(catalog);
        EXPECT_EQ(TzebProtectedFiles::Files().size(), 2);
        held.Release();
        EXPECT_FALSE(held.Protecting());
        EXPECT_FALSE(Allowed(catalog)) << "still held by the second";
    }
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
    EXPECT_TRUE(Allowed(catalog));
    EXPECT_TRUE(Allowed(catalog + ".lock"));

    // A file that does not exist yet is guarded by its name.
    const QString future = Other() + "/Future.lrcat";
    held.Protect(future);
    EXPECT_FALSE(Allowed(future));
    EXPECT_FALSE(Allowed(future + "-journal"));
    EXPECT_TRUE(Allowed(catalog));
    held.Protect(QString());
    EXPECT_FALSE(held.Protecting());
    EXPECT_TRUE(TzebProtectedFiles::Files().isEmpty());
}

TEST_F(ProtectedFilesTest, TheAtomicWriterRefusesBeforeItMakesAnything)
{
    Touch(catalog + "-wal", "wal");
    ASSERT_TRUE(QFile::link(catalog, Other() + "/link.txt"));
    const QStringList data = Listing(Data());
    const QStringList other = Listing(Other());
    const QStringList targets = {catalog, catalog + "-wal", catalog + "-shm", catalog + ".lock", Other() + "/link.txt"};
    for (const QString &target : targets) {
        refusals.clear();
        QString error;
        EXPECT_FALSE(TzebFiles::WriteFileAtomic(target, "replaced", &error)) << target.toStdString();
        EXPECT_TRUE(error.startsWith("The file \"" + target + "\" is ")) << error.toStdString();
        EXPECT_TRUE(error.contains("the open catalog is never written")) << error.toStdString();
        ASSERT_EQ(refusals.size(), 1) << "logged once";
        EXPECT_EQ(refusals[0], target + '|' + error);
        EXPECT_FALSE(TzebFiles::SaveTextToFile("replaced", target));
    }
    EXPECT_EQ(Listing(Data()), data) << "no temporary file beside the catalog";
    EXPECT_EQ(Listing(Other()), other);
    QFile file(catalog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "SQLite format 3");

    // Beside it, other names are written as ever; through a link, the file
    // it leads to is replaced and the link stays.
    EXPECT_TRUE(TzebFiles::WriteFileAtomic(Data() + "/report.txt", "ok"));
    ASSERT_TRUE(QFile::link(Data() + "/report.txt", Other() + "/report-link.txt"));
    EXPECT_TRUE(TzebFiles::WriteFileAtomic(Other() + "/report-link.txt", "again"));
    EXPECT_TRUE(QFileInfo(Other() + "/report-link.txt").isSymLink());
    QFile report(Data() + "/report.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), "again");
}

TEST_F(ProtectedFilesTest, TheTextNamesTheFileAndWhatItIs)
{
    const QString why = "\n\nNothing was saved: the open catalog is never written, nor are the files beside it.";
    ASSERT_TRUE(QFile::link(catalog, Other() + "/link.txt"));
    ASSERT_TRUE(QFile::link(catalog + "-wal", Other() + "/wal.txt"));
    const struct {
        QString target;
        QString text;
    } cases[] = {
        {catalog, "The file \"" + catalog + "\" is the open catalog."},
        {Other() + "/link.txt", "The file \"" + Other() + "/link.txt\" is the same file as the open catalog \"" +
                                    catalog + "\"."},
        {catalog + ".lock",
         "The file \"" + catalog + ".lock\" is kept by Lightroom or SQLite beside the open catalog \"" + catalog +
             "\"."},
        {Other() + "/wal.txt", "The file \"" + Other() + "/wal.txt\" leads to \"" + catalog +
                                   "-wal\", which Lightroom or SQLite keeps beside the open catalog \"" + catalog +
                                   "\"."},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(TzebProtectedFiles::CheckWriteTarget(c.target, &error));
        EXPECT_EQ(error, c.text + why);
    }
}

TEST_F(ProtectedFilesTest, TheNewestLogIsUsedAndEachOwnerClearsItsOwn)
{
    QStringList second;
    int owner = 0;
    TzebProtectedFiles::SetRefusalLog(&owner, [&](const QString &AFileName, const QString &) { second << AFileName; });
    EXPECT_FALSE(Allowed(catalog));
    EXPECT_EQ(second.size(), 1);
    EXPECT_TRUE(refusals.isEmpty());
    TzebProtectedFiles::ClearRefusalLog(&owner);
    EXPECT_FALSE(Allowed(catalog));
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(refusals.size(), 1);
}

TEST(ProtectedFiles, WritePathFollowsLinksAsAWriteWould)
{
    QTemporaryDir dir;
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a")));
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("b")));
    ASSERT_EQ(::symlink("missing/x.txt", QFile::encodeName(dir.filePath("a/dangling")).constData()), 0);
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/file.txt")), real + "/a/file.txt");
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/dangling")), real + "/a/missing/x.txt");
    EXPECT_EQ(TzebProtectedFiles::WritePath(dir.filePath("b/../a/y")), real + "/a/y");
    EXPECT_EQ(TzebProtectedFiles::WritePath(QString()), QString());
}

// A tripwire for future writers: outside the atomic writer (and the archive
// extraction beside it, which asks the guard itself), no program source
// opens a file for writing; in-memory buffers are the one exception.
TEST(ProtectedFiles, NoSourceWritesAFileButTheAtomicWriter)
{
    const QRegularExpression direct(
        QStringLiteral("QSaveFile|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|O_(WRONLY|RDWR|CREAT)|"
                       "std::o?fstream|EGifOpenFile|\\.save\\(|\\bfopen\\(|QFile::copy"));
    QStringList found;
    int files = 0;
    for (const char *folder : {"app", "zeb", "catalog", "platform"}) {
        QDirIterator it(QStringLiteral(TESSARO_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (path.endsWith(QLatin1String("/zeb/ZEB.Files.cpp")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            int number = 0;
            for (const QByteArray &raw : file.readAll().split('\n')) {
                ++number;
                QString line = QString::fromUtf8(raw);
                const qsizetype comment = line.indexOf(QLatin1String("//"));
                if (comment >= 0)
                    line.truncate(comment);
                if (!line.contains(direct))
                    continue;
                if (line.contains(QLatin1String("buffer.open(")) || line.contains(QLatin1String("save(&buffer")))
                    continue; // QBuffer: bytes in memory, written by the atomic writer afterwards
                found << path + ':' + QString::number(number) + ": " + line.trimmed();
            }
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(found.isEmpty()) << "write through TzebFiles::WriteFileAtomic instead:\n"
                                 << found.join('\n').toStdString();
}

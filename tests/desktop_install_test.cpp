// The installed program as a Linux desktop sees it: the tree that the install
// rules lay out, checked with the desktop's own tools; the Debian package made
// by CPack; and a catalog started the way a file manager starts it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "FixtureCatalog.h"
#include "QtPrinters.h"

namespace {

const QString CatalogType = QStringLiteral("application/x-lightroom-catalog");

// Below the installation prefix.
const QString ProgramFile = QStringLiteral("bin/tessaro");
const QString EntryFile = QStringLiteral("share/applications/tessaro.desktop");
const QString IconFile = QStringLiteral("share/icons/hicolor/scalable/apps/tessaro.svg");
const QString MimeFile = QStringLiteral("share/mime/packages/tessaro.xml");
const QString MetainfoFile = QStringLiteral("share/metainfo/com.example.tessaro.metainfo.xml");
const QStringList InstalledFiles = {ProgramFile, EntryFile, IconFile, MimeFile, MetainfoFile};

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// The desktop tools pick their look-up by the running desktop; without one they
// all take the freedesktop data folders, which the tests point at.
QProcessEnvironment ToolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.remove(QString::fromLatin1(name));
    return env;
}

ToolRun RunTool(const QString &AProgram, const QStringList &AArguments,
                const QProcessEnvironment &AEnvironment = ToolEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(AEnvironment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    ToolRun run;
    run.finished = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll()).trimmed();
    return run;
}

QString ReadText(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of |AKey| in the [Desktop Entry] group of a desktop entry.
QString EntryValue(const QString &AEntry, const QString &AKey)
{
    bool inGroup = false;
    for (const QString &line : AEntry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.startsWith(AKey + QLatin1Char('=')))
            return line.mid(AKey.size() + 1);
    }
    return QString();
}

// The texts of every |AElement| element of an XML file, or the values of its
// |AAttribute| when one is named.
QStringList XmlValues(const QString &APath, const QString &AElement, const QString &AAttribute = QString())
{
    QFile file(APath);
    QStringList values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != AElement)
            continue;
        values << (AAttribute.isEmpty() ? xml.readElementText() : xml.attributes().value(AAttribute).toString());
    }
    return values;
}

// The program installed with `cmake --install` below a temporary DESTDIR.
class InstalledTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDestDir.isValid());
        QProcessEnvironment env = ToolEnvironment();
        env.insert(QStringLiteral("DESTDIR"), FDestDir.path());
        const ToolRun install = RunTool(QStringLiteral(TESSARO_CMAKE_COMMAND),
                                        {QStringLiteral("--install"), QStringLiteral(TESSARO_BUILD_DIR),
                                         QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                        env);
        ASSERT_TRUE(install.finished && install.exitCode == 0) << install.output.toStdString();
    }

    QString Prefix() const { return FDestDir.path() + QStringLiteral("/usr"); }
    QString Installed(const QString &AFile) const { return Prefix() + QLatin1Char('/') + AFile; }

    // The installed data folder first, then the system's, where the SQLite
    // type that the catalog type refines is declared.
    QProcessEnvironment DesktopEnvironment() const
    {
        QProcessEnvironment env = ToolEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), Prefix() + QStringLiteral("/share:/usr/share"));
        return env;
    }

    QTemporaryDir FDestDir{QDir::tempPath() + QStringLiteral("/tessaro-install-XXXXXX")};
};

TEST_F(InstalledTree, HoldsTheProgramAndItsDesktopFiles)
{
    for (const QString &file : InstalledFiles)
        EXPECT_TRUE(QFileInfo(Installed(file)).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(Installed(ProgramFile)).isExecutable());
}

TEST_F(InstalledTree, DesktopValidatorsAcceptTheFiles)
{
    struct Check {
        QString program;
        QStringList arguments;
    };
    const Check checks[] = {
        {QStringLiteral("desktop-file-validate"), {Installed(EntryFile)}},
        {QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), Installed(MetainfoFile)}},
    };
    for (const Check &check : checks) {
        const ToolRun run = RunTool(check.program, check.arguments);
        EXPECT_TRUE(run.finished && run.exitCode == 0) << check.program.toStdString() << ": " << run.output.toStdString();
        // desktop-file-validate passes an entry that it warns about.
        if (check.program == QStringLiteral("desktop-file-validate")) {
            EXPECT_EQ(run.output, QString());
        }
    }
}

// The files name each other: the entry its icon and the catalog type, the
// software-centre file the entry and the type.
TEST_F(InstalledTree, FilesAgreeOnTheIconTheTypeAndTheEntry)
{
    const QString entry = ReadText(Installed(EntryFile));
    EXPECT_EQ(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/")) + EntryValue(entry, QStringLiteral("Icon")) +
                  QStringLiteral(".svg"),
              Installed(IconFile));
    EXPECT_EQ(XmlValues(Installed(MimeFile), QStringLiteral("mime-type"), QStringLiteral("type")), QStringList{CatalogType});
    EXPECT_EQ(EntryValue(entry, QStringLiteral("MimeType")), CatalogType + QLatin1Char(';'));
    EXPECT_EQ(XmlValues(Installed(MetainfoFile), QStringLiteral("launchable")),
              QStringList{QFileInfo(Installed(EntryFile)).fileName()});
    EXPECT_EQ(XmlValues(Installed(MetainfoFile), QStringLiteral("mediatype")), QStringList{CatalogType});
}

// After the caches that Debian's triggers build on installation, the file
// manager's look-up gives a catalog the catalog type and hands it to Tessaro.
TEST_F(InstalledTree, FileManagerOpensACatalogWithTessaro)
{
    const ToolRun mime = RunTool(QStringLiteral("update-mime-database"), {Installed(QStringLiteral("share/mime"))});
    ASSERT_TRUE(mime.finished && mime.exitCode == 0) << mime.output.toStdString();
    const ToolRun desktop =
        RunTool(QStringLiteral("update-desktop-database"), {Installed(QStringLiteral("share/applications"))});
    ASSERT_TRUE(desktop.finished && desktop.exitCode == 0) << desktop.output.toStdString();

    FixtureCatalog catalog(QStringLiteral("My Photos.lrcat"));
    const QString plainDatabase = catalog.Folder() + QStringLiteral("/My Photos.db");
    ASSERT_TRUE(QFile::copy(catalog.Path(), plainDatabase));

    struct Query {
        QStringList arguments;
        QString answer;
    };
    const Query queries[] = {
        {{QStringLiteral("query"), QStringLiteral("filetype"), catalog.Path()}, CatalogType},
        // Only the extension makes a catalog; another SQLite file stays what it is.
        {{QStringLiteral("query"), QStringLiteral("filetype"), plainDatabase}, QStringLiteral("application/vnd.sqlite3")},
        {{QStringLiteral("query"), QStringLiteral("default"), CatalogType}, QStringLiteral("tessaro.desktop")},
    };
    for (const Query &query : queries) {
        const ToolRun run = RunTool(QStringLiteral("xdg-mime"), query.arguments, DesktopEnvironment());
        EXPECT_TRUE(run.finished && run.exitCode == 0) << run.output.toStdString();
        EXPECT_EQ(run.output, query.answer) << query.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// The installed entry's Exec line, with the catalog in place of %f as one
// argument (as a launcher passes it), opens that catalog: it lands in the
// program's recent list, which is written as soon as a catalog opens.
TEST_F(InstalledTree, ExecLineOpensACatalogWhosePathHoldsBlanks)
{
    FixtureCatalog catalog(QStringLiteral("My Photos.lrcat"));
    QStringList command = QProcess::splitCommand(EntryValue(ReadText(Installed(EntryFile)), QStringLiteral("Exec")));
    ASSERT_FALSE(command.isEmpty());
    ASSERT_EQ(command.count(QStringLiteral("%f")), 1) << command.join(QLatin1Char(' ')).toStdString();
    command.replace(command.indexOf(QStringLiteral("%f")), catalog.Path());
    const QString program =
        QStandardPaths::findExecutable(command.takeFirst(), {Installed(QStringLiteral("bin"))});
    ASSERT_EQ(program, Installed(ProgramFile));

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tessaro-exec-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = ToolEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(name), home.path() + QLatin1Char('/') + QString::fromLatin1(name));
    const QString recentList = home.path() + QStringLiteral("/XDG_DATA_HOME/Quendle/Tessaro/TSRRecent.dat");

    QProcess tessaro;
    tessaro.setProcessEnvironment(env);
    tessaro.setProcessChannelMode(QProcess::MergedChannels);
    tessaro.start(program, command);
    ASSERT_TRUE(tessaro.waitForStarted());

    // Until the program records the catalog, or ends (a crash, a refused
    // argument), or the bound for a slow sanitizer build passes.
    QStringList recent;
    QDeadlineTimer bound(std::chrono::minutes(2));
    while (!bound.hasExpired() && tessaro.state() == QProcess::Running) {
        recent = ReadText(recentList).remove(QChar(0xFEFF)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!recent.isEmpty())
            break;
        tessaro.waitForFinished(100);
    }
    const bool stillRunning = tessaro.state() == QProcess::Running;
    if (stillRunning) {
        tessaro.kill();
        tessaro.waitForFinished();
    }
    EXPECT_TRUE(stillRunning) << QString::fromUtf8(tessaro.readAll()).toStdString();
    EXPECT_EQ(recent, QStringList{catalog.Path()});
}

// The package that `dpkg -i` installs: the same files, and the libraries it
// needs named in its control file.
TEST(DebianPackage, HoldsTheDesktopFilesAndNamesItsLibraries)
{
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/tessaro-deb-XXXXXX"));
    ASSERT_TRUE(out.isValid());
    const ToolRun cpack = RunTool(QStringLiteral(TESSARO_CPACK_COMMAND),
                                  {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                                   QStringLiteral("--config"), QStringLiteral(TESSARO_BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_TRUE(cpack.finished && cpack.exitCode == 0) << cpack.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << cpack.output.toStdString();
    const QString deb = out.filePath(debs.first());

    const ToolRun contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    ASSERT_TRUE(contents.finished && contents.exitCode == 0) << contents.output.toStdString();
    QStringList paths;
    for (const QString &line : contents.output.split(QLatin1Char('\n')))
        paths << line.section(QLatin1Char(' '), -1);
    for (const QString &file : InstalledFiles)
        EXPECT_TRUE(paths.contains(QStringLiteral("./usr/") + file)) << file.toStdString();

    const ToolRun depends = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")});
    ASSERT_TRUE(depends.finished && depends.exitCode == 0) << depends.output.toStdString();
    QStringList packages;
    for (const QString &dependency : depends.output.split(QLatin1Char(',')))
        packages << dependency.trimmed().section(QLatin1Char(' '), 0, 0);
    // Found by dpkg-shlibdeps from what the executable links, and the plugins
    // that Qt loads at run time for the window system and the SVG icon.
    for (const char *package : {"libqt6core6", "libqt6widgets6", "libqt6charts6", "libsqlite3-0",
                                "libgif7", "libcurl4", "libqt6svg6", "qt6-qpa-plugins"})
        EXPECT_TRUE(packages.contains(QString::fromLatin1(package))) << package << " in " << depends.output.toStdString();
}

} // namespace

#include "TSR.LRUtils.h"

#include "ZEB.Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The key line of the recent list as Lightroom writes it (41 characters, one
// backslash at its end).
const QString kRecentKey = QStringLiteral("recentLibraries20 = \"recentLibraries = {\\");

QDateTime ModificationTime(const QString &AFileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(AFileName).constData(), &st) != 0)
        throw EzebFileError(QStringLiteral("Cannot read the date of \"%1\".").arg(AFileName));
    return QFileInfo(AFileName).lastModified();
}

} // namespace

bool TLRUtils::CheckIfFileIsLightroomCatalog(const QString &AFileName)
{
    static const QByteArray kHeader("SQLite format");
    bool result = false;
    try {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Only the start of the first line matters; reading no further keeps a
        // large file without a line break cheap. The header holds no break.
        const QByteArray start = file.read(kHeader.size());
        result = start == kHeader;
        file.close();
    } catch (...) {
    }
    return result;
}

QString TLRUtils::GetLightroomPreferencesFolder()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        if (const passwd *pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = QFile::decodeName(pw->pw_dir);
    }
    if (!home.endsWith(u'/'))
        home += u'/';
    return home + QStringLiteral("Library/Preferences/");
}

bool TLRUtils::GetRecentLightroomCatalogs(QStringList &ACatalogList)
{
    ACatalogList.clear();
    const QString folder = GetLightroomPreferencesFolder();
    if (!QFileInfo(folder).isDir())
        return false;

    std::vector<std::unique_ptr<TLrPreferenceFile>> files;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral("*.agprefs")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        files.push_back(std::make_unique<TLrPreferenceFile>(entry.absoluteFilePath(),
                                                            ModificationTime(entry.absoluteFilePath())));

    // Latest modification first.
    auto SortPreferencesList = [](std::vector<std::unique_ptr<TLrPreferenceFile>> &AList) {
        std::sort(AList.begin(), AList.end(),
                  [](const auto &ALeft, const auto &ARight) { return ALeft->FileDate() > ARight->FileDate(); });
    };
    SortPreferencesList(files);

    if (files.empty())
        return true;

    QString text = TzebFiles::ReadAllText(files.front()->FileName());

    // Drop everything up to the end of the key and the one line break after
    // it (without the key, its length is dropped all the same).
    const qsizetype p = text.indexOf(kRecentKey);
    text = text.mid((p < 0 ? 0 : p) + kRecentKey.size() + (p < 0 ? 0 : 1));
    // Keep up to and including the "}" of the closing "}\".
    const qsizetype b = text.indexOf(QLatin1String("}\\"));
    text = b < 0 ? QString() : text.left(b + 1);

    text.replace(QStringLiteral("\\\\\\\\"), QStringLiteral("\\"));
    text.remove(QStringLiteral("\\\",\\"));
    text.remove(QStringLiteral("\\\""));
    text.remove(u'\t');

    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(kLineBreak);
    // "}" and empty lines go with the entries whose catalog is gone.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).isEmpty() || !QFileInfo(lines.at(i)).isFile())
            lines.removeAt(i);
    }
    ACatalogList = lines;
    return true;
}

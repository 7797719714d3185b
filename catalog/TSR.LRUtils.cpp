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

} // namespace

bool TLRUtils::CheckIfFileIsLightroomCatalog(const QString &AFileName)
{
    static const QByteArray kHeader("SQLite format");
    try {
        // Only the start of the first line matters; reading no further keeps a
        // large file without a line break cheap. The header holds no break.
        QByteArray start;
        return TzebFiles::ReadRegularFileHead(AFileName, kHeader.size(), start) && start == kHeader;
    } catch (...) {
        return false;
    }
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

bool TLRUtils::GetRecentLightroomCatalogs(QStringList &ACatalogList, QStringList *ASkipped)
{
    ACatalogList.clear();
    const QString folder = GetLightroomPreferencesFolder();
    if (!QFileInfo(folder).isDir())
        return false;

    // Every entry of that name is looked at, so that one that is not a
    // regular file (a folder, a pipe, a device, a link to one) is named as
    // skipped rather than passed over in silence or read.
    std::vector<std::unique_ptr<TLrPreferenceFile>> files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.agprefs")},
                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive |
                                       QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            // Gone since the listing, a link that leads nowhere, or no file.
            if (ASkipped)
                ASkipped->append(path);
            continue;
        }
        const qint64 msecs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        files.push_back(std::make_unique<TLrPreferenceFile>(path, QDateTime::fromMSecsSinceEpoch(msecs)));
    }

    // Latest modification first.
    auto SortPreferencesList = [](std::vector<std::unique_ptr<TLrPreferenceFile>> &AList) {
        std::sort(AList.begin(), AList.end(),
                  [](const auto &ALeft, const auto &ARight) { return ALeft->FileDate() > ARight->FileDate(); });
    };
    SortPreferencesList(files);

    if (files.empty())
        return true;

    // Opened so that nothing in its place since the look above can block.
    QString text = TzebFiles::ReadAllText(files.front()->FileName(), MaxPreferenceFileSize);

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

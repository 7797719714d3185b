#include "ZEB.ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Device and inode of a file, links followed.
struct TFileIdentity {
    bool Known = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};

TFileIdentity IdentityOf(const QString &APath)
{
    TFileIdentity identity;
    const QByteArray path = QFile::encodeName(APath);
    struct stat st;
    if (!path.isEmpty() && ::stat(path.constData(), &st) == 0) {
        identity.Known = true;
        identity.Device = st.st_dev;
        identity.Inode = st.st_ino;
    }
    return identity;
}

bool SameFile(const TFileIdentity &A, const TFileIdentity &B)
{
    return A.Known && B.Known && A.Device == B.Device && A.Inode == B.Inode;
}

struct TProtectedEntry {
    quint64 Key = 0;
    QString Path;     // as registered, made absolute
    QString RealPath; // WritePath of it at registration
    TFileIdentity Identity;
};

struct TRegistry {
    QMutex Mutex;
    std::vector<TProtectedEntry> Entries;
    quint64 NextKey = 1;
    // The newest setter's log is the one used.
    std::vector<std::pair<const void *, TzebProtectedFiles::TRefusalLog>> Logs;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

QString JoinPath(const QString &AFolder, const QString &AName)
{
    return AFolder.endsWith(u'/') ? AFolder + AName : AFolder + u'/' + AName;
}

// The folder and the last component of an absolute path.
void SplitPath(const QString &APath, QString &AFolder, QString &AName)
{
    const qsizetype slash = APath.lastIndexOf(u'/');
    AFolder = slash <= 0 ? QStringLiteral("/") : APath.left(slash);
    AName = APath.mid(slash + 1);
}

// A folder's real path, links and ".." resolved by the file system; below the
// nearest folder that exists, the rest keeps its names.
QString RealFolder(const QString &AFolder)
{
    const QString canonical = QFileInfo(AFolder).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString clean = QDir::cleanPath(AFolder);
    QString parent, name;
    SplitPath(clean, parent, name);
    if (parent == clean || name.isEmpty())
        return clean;
    return JoinPath(RealFolder(parent), name);
}

// The target of the symbolic link APath, as stored; False when APath is no link.
bool ReadLink(const QString &APath, QString &ATarget)
{
    const QByteArray path = QFile::encodeName(APath);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    qsizetype size = st.st_size > 0 ? static_cast<qsizetype>(st.st_size) + 1 : 4096;
    for (int attempt = 0; attempt < 8; ++attempt, size *= 2) {
        QByteArray buffer(size, '\0');
        const ssize_t n = ::readlink(path.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0)
            return false;
        if (n < buffer.size()) {
            ATarget = QFile::decodeName(buffer.left(n));
            return true;
        }
    }
    return false;
}

QString RefusalText(const QString &AFileName, const QString &ACatalog, const QString &ASideFile)
{
    QString what;
    if (ASideFile.isEmpty() && AFileName == ACatalog)
        what = QStringLiteral("The file \"%1\" is the open catalog.").arg(AFileName);
    else if (ASideFile.isEmpty())
        what = QStringLiteral("The file \"%1\" is the same file as the open catalog \"%2\".").arg(AFileName, ACatalog);
    else if (AFileName == ASideFile)
        what = QStringLiteral("The file \"%1\" is kept by Lightroom or SQLite beside the open catalog \"%2\".")
                   .arg(AFileName, ACatalog);
    else
        what = QStringLiteral("The file \"%1\" leads to \"%2\", which Lightroom or SQLite keeps beside the open "
                              "catalog \"%3\".")
                   .arg(AFileName, ASideFile, ACatalog);
    return what + QStringLiteral("\n\nNothing was saved: the open catalog is never written, nor are the files "
                                 "beside it.");
}

} // namespace

const QStringList &TzebProtectedFiles::SideFileSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                         QStringLiteral(".lock")};
    return suffixes;
}

quint64 TzebProtectedFiles::Add(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return 0;
    TProtectedEntry entry;
    entry.Path = QFileInfo(AFileName).absoluteFilePath();
    entry.RealPath = WritePath(entry.Path);
    entry.Identity = IdentityOf(entry.Path);
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    entry.Key = registry.NextKey++;
    registry.Entries.push_back(entry);
    return entry.Key;
}

void TzebProtectedFiles::Remove(quint64 AKey)
{
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    for (auto it = registry.Entries.begin(); it != registry.Entries.end(); ++it) {
        if (it->Key == AKey) {
            registry.Entries.erase(it);
            return;
        }
    }
}

QStringList TzebProtectedFiles::Files()
{
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    QStringList files;
    for (const TProtectedEntry &entry : registry.Entries)
        files << entry.Path;
    return files;
}

QString TzebProtectedFiles::WritePath(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return QString();
    QString path = QDir::isRelativePath(AFileName) ? JoinPath(QDir::currentPath(), AFileName) : AFileName;
    QString first;
    // Links are followed as the kernel (and QSaveFile) follows them; a link
    // whose target is missing still says where a new file would be made.
    for (int depth = 0; depth < 40; ++depth) {
        QString folder, name;
        SplitPath(path, folder, name);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return RealFolder(path); // a folder, not a file
        const QString realFolder = RealFolder(folder);
        path = JoinPath(realFolder, name);
        if (first.isEmpty())
            first = path;
        QString target;
        if (!ReadLink(path, target) || target.isEmpty())
            return path;
        path = target.startsWith(u'/') ? target : JoinPath(realFolder, target);
    }
    return first;
}

bool TzebProtectedFiles::CheckWriteTarget(const QString &AFileName, QString *AError)
{
    if (AFileName.isEmpty())
        return true;
    TRegistry &registry = Registry();
    std::vector<TProtectedEntry> entries;
    {
        const QMutexLocker lock(&registry.Mutex);
        if (registry.Entries.empty())
            return true;
        entries = registry.Entries;
    }

    const QString target = WritePath(AFileName);
    QString targetFolder, targetName;
    SplitPath(target, targetFolder, targetName);
    const TFileIdentity targetIdentity = IdentityOf(target);
    const TFileIdentity targetFolderIdentity = IdentityOf(targetFolder);

    QString catalog, sideFile;
    bool refused = false;
    for (const TProtectedEntry &entry : entries) {
        if (SameFile(targetIdentity, entry.Identity)) {
            refused = true;
            catalog = entry.Path;
            break;
        }
        // The files beside it lie beside the real file, and beside the name
        // it was opened by; both are kept.
        QStringList bases = {entry.Path, entry.RealPath, WritePath(entry.Path)};
        bases.removeDuplicates();
        for (const QString &base : bases) {
            QString baseFolder, baseName;
            SplitPath(base, baseFolder, baseName);
            const bool sameFolder =
                baseFolder == targetFolder || SameFile(targetFolderIdentity, IdentityOf(baseFolder));
            const QStringList suffixes = QStringList{QString()} + SideFileSuffixes();
            for (const QString &suffix : suffixes) {
                const QString protectedPath = base + suffix;
                if ((sameFolder && targetName == baseName + suffix) ||
                    SameFile(targetIdentity, IdentityOf(protectedPath))) {
                    refused = true;
                    catalog = entry.Path;
                    if (!suffix.isEmpty())
                        sideFile = protectedPath;
                    break;
                }
            }
            if (refused)
                break;
        }
        if (refused)
            break;
    }
    if (!refused)
        return true;

    const QString text = RefusalText(AFileName, catalog, sideFile);
    if (AError)
        *AError = text;
    TRefusalLog log;
    {
        const QMutexLocker lock(&registry.Mutex);
        if (!registry.Logs.empty())
            log = registry.Logs.back().second;
    }
    if (log)
        log(AFileName, text);
    return false;
}

void TzebProtectedFiles::SetRefusalLog(const void *AOwner, TRefusalLog ALog)
{
    ClearRefusalLog(AOwner);
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    registry.Logs.emplace_back(AOwner, std::move(ALog));
}

void TzebProtectedFiles::ClearRefusalLog(const void *AOwner)
{
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    std::erase_if(registry.Logs, [AOwner](const auto &ALog) { return ALog.first == AOwner; });
}

void TzebProtectedFile::Protect(const QString &AFileName)
{
    Release();
    FKey = TzebProtectedFiles::Add(AFileName);
}

void TzebProtectedFile::Release()
{
    if (FKey != 0)
        TzebProtectedFiles::Remove(FKey);
    FKey = 0;
}

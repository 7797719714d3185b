#include "ZEB.ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// Device and inode of a file.
struct TFileIdentity {
    bool Known = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;
};

TFileIdentity IdentityOf(const struct stat &AStat)
{
    return {true, AStat.st_dev, AStat.st_ino, AStat.st_mode};
}

// Links followed.
TFileIdentity IdentityOf(const QString &APath)
{
    const QByteArray path = QFile::encodeName(APath);
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return {};
    return IdentityOf(st);
}

bool SameFile(const TFileIdentity &A, const TFileIdentity &B)
{
    return A.Known && B.Known && A.Device == B.Device && A.Inode == B.Inode;
}

// A file or folder held open by path only (it can be neither read nor
// written through this descriptor): its identity can never pass to another
// file while it is held, and the kernel knows its current name. Closing an
// O_PATH descriptor, unlike any other, leaves the process's POSIX locks on
// the file alone, so SQLite's locks on the catalog stay as they are.
class THeld
{
public:
    explicit THeld(int AFd, const TFileIdentity &AIdentity)
        : FFd(AFd), FIdentity(AIdentity)
    {
    }
    ~THeld() { ::close(FFd); }
    THeld(const THeld &) = delete;
    THeld &operator=(const THeld &) = delete;

    static std::shared_ptr<const THeld> Open(const QString &APath)
    {
        const QByteArray path = QFile::encodeName(APath);
        if (path.isEmpty())
            return nullptr;
        const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::make_shared<const THeld>(fd, IdentityOf(st));
    }

    const TFileIdentity &Identity() const { return FIdentity; }

    // The file's path now, after any rename of it or of a folder above it;
    // empty once it is deleted or when /proc cannot tell.
    QString CurrentPath() const
    {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(FFd);
        QByteArray buffer(4096, '\0');
        const ssize_t n = ::readlink(link.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (n <= 0 || n >= buffer.size())
            return QString();
        buffer.truncate(n);
        if (!buffer.startsWith('/') || buffer.endsWith(" (deleted)"))
            return QString();
        return QFile::decodeName(buffer);
    }

private:
    int FFd;
    TFileIdentity FIdentity;
};

// A name the protected file was known by: its folder and its name there.
struct TBase {
    QString Folder;
    QString Name;
    std::shared_ptr<const THeld> FolderHeld; // null when the folder is missing
};

struct TProtectedEntry {
    quint64 Key = 0;
    bool Kept = false;
    QString Path; // as registered, made absolute
    std::shared_ptr<const THeld> File; // null when the file was missing at registration
    std::vector<TBase> Bases; // the registered name, and the real one when it differs
    QStringList Suffixes;
    TzebProtectedFiles::TRefusalText Text;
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
    // Never destroyed: a registration kept until exit holds until the very
    // end, whatever other static object still writes while the program ends.
    static TRegistry *registry = new TRegistry;
    return *registry;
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

enum class TResolveFault { None, Unresolvable, Descriptor };

// A folder's real path, links and ".." resolved by the file system; below the
// nearest folder that exists, the rest keeps its names. A folder whose links
// cannot be followed to their end is a fault.
QString RealFolder(const QString &AFolder, TResolveFault &AFault)
{
    const QByteArray folder = QFile::encodeName(AFolder);
    if (char *real = ::realpath(folder.constData(), nullptr)) {
        const QString result = QFile::decodeName(real);
        std::free(real);
        return result;
    }
    if (errno == ELOOP || errno == ENAMETOOLONG) {
        AFault = TResolveFault::Unresolvable;
        return QString();
    }
    const QString clean = QDir::cleanPath(AFolder);
    QString parent, name;
    SplitPath(clean, parent, name);
    if (parent == clean || name.isEmpty())
        return clean;
    const QString realParent = RealFolder(parent, AFault);
    return AFault == TResolveFault::None ? JoinPath(realParent, name) : QString();
}

// /proc, and /dev/fd that leads there: names that stand for descriptors some
// program holds open, or for settings of the system; no file there is ours.
bool IsDescriptorPath(const QString &APath)
{
    for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/dev/fd")}) {
        if (APath == root || APath.startsWith(root + u'/'))
            return true;
    }
    struct statfs fs;
    return ::statfs(QFile::encodeName(APath).constData(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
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

// The path a write lands on, as WritePath says; a fault when the write would
// follow links without end or land on a descriptor.
TResolveFault Resolve(const QString &AFileName, QString &APath)
{
    QString path = QDir::isRelativePath(AFileName) ? JoinPath(QDir::currentPath(), AFileName) : AFileName;
    // Links are followed as the kernel follows them; a link whose target is
    // missing still says where a new file would be made.
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (IsDescriptorPath(path))
            return TResolveFault::Descriptor;
        TResolveFault fault = TResolveFault::None;
        QString folder, name;
        SplitPath(path, folder, name);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            APath = RealFolder(path, fault); // a folder, not a file
            return fault;
        }
        const QString realFolder = RealFolder(folder, fault);
        if (fault != TResolveFault::None)
            return fault;
        if (IsDescriptorPath(realFolder))
            return TResolveFault::Descriptor;
        path = JoinPath(realFolder, name);
        QString target;
        if (!ReadLink(path, target) || target.isEmpty()) {
            APath = path;
            return TResolveFault::None;
        }
        path = target.startsWith(u'/') ? target : JoinPath(realFolder, target);
    }
    return TResolveFault::Unresolvable;
}

QString NothingSaved(const QString &AWhy)
{
    return QStringLiteral("\n\nNothing was saved: ") + AWhy;
}

QString FaultText(const QString &AFileName, TResolveFault AFault)
{
    if (AFault == TResolveFault::Descriptor)
        return QStringLiteral("The file \"%1\" lies under /proc or /dev/fd, where a name stands for a file that a "
                              "program holds open or for a setting of the system.")
                   .arg(AFileName) +
               NothingSaved(QStringLiteral("nothing there is ever written."));
    return QStringLiteral("The file \"%1\" is a symbolic link that cannot be followed to its end: a loop, or more "
                          "than %2 links in a row.")
               .arg(AFileName)
               .arg(kMaxLinks) +
           NothingSaved(QStringLiteral("a file is written only where its links end."));
}

QString NotAFileText(const QString &AFileName, mode_t AMode)
{
    QString what;
    if (S_ISDIR(AMode))
        what = QStringLiteral("a folder");
    else if (S_ISCHR(AMode) || S_ISBLK(AMode))
        what = QStringLiteral("a device");
    else if (S_ISFIFO(AMode))
        what = QStringLiteral("a named pipe");
    else if (S_ISSOCK(AMode))
        what = QStringLiteral("a socket");
    else
        what = QStringLiteral("something other than a file");
    return QStringLiteral("The file \"%1\" is %2, not a regular file.").arg(AFileName, what) +
           NothingSaved(QStringLiteral("only a regular file is ever replaced."));
}

// For a registration made without words of its own.
QString DefaultRefusalText(const TzebProtectedFiles::TRefusal &ARefusal)
{
    QString what;
    if (!ARefusal.SideFile.isEmpty())
        what = QStringLiteral("The file \"%1\" reaches \"%2\", which is kept beside the protected file \"%3\".")
                   .arg(ARefusal.FileName, ARefusal.SideFile, ARefusal.File);
    else if (ARefusal.ByName)
        what = QStringLiteral("The file \"%1\" has the name of the protected file \"%2\".")
                   .arg(ARefusal.FileName, ARefusal.File);
    else
        what = QStringLiteral("The file \"%1\" is the protected file \"%2\".").arg(ARefusal.FileName, ARefusal.File);
    return what + NothingSaved(QStringLiteral("a protected file is never written, nor are the files beside it."));
}

// The target of a write, as the checks see it.
struct TTarget {
    QString Folder;
    QString Name;
    TFileIdentity Identity;       // of the file, when it exists
    TFileIdentity FolderIdentity; // of its folder, when it exists
};

bool MatchEntry(const TProtectedEntry &AEntry, const QString &AFileName, const TTarget &ATarget,
                TzebProtectedFiles::TRefusal &ARefusal)
{
    ARefusal = {};
    ARefusal.FileName = AFileName;
    // The current name first, so that a refusal names the file as it is now.
    std::vector<TBase> bases;
    const QString current = AEntry.File ? AEntry.File->CurrentPath() : QString();
    if (!current.isEmpty()) {
        TBase base;
        SplitPath(current, base.Folder, base.Name);
        base.FolderHeld = THeld::Open(base.Folder);
        bases.push_back(base);
    }
    bases.insert(bases.end(), AEntry.Bases.begin(), AEntry.Bases.end());
    // Named as it was registered while that name still is the file.
    ARefusal.File = AEntry.Path;
    if (AEntry.File && !current.isEmpty() && !SameFile(IdentityOf(AEntry.Path), AEntry.File->Identity()))
        ARefusal.File = current;

    if (AEntry.File && SameFile(ATarget.Identity, AEntry.File->Identity()))
        return true;
    const QStringList suffixes = QStringList{QString()} + AEntry.Suffixes;
    for (const TBase &base : bases) {
        // A name the file had is no longer its name once the kernel knows
        // another; the files beside that name still are.
        const bool formerName = !current.isEmpty() && &base != &bases.front();
        const TFileIdentity folder = base.FolderHeld ? base.FolderHeld->Identity() : IdentityOf(base.Folder);
        const bool sameFolder = folder.Known && ATarget.FolderIdentity.Known
                                    ? SameFile(folder, ATarget.FolderIdentity)
                                    : QDir::cleanPath(base.Folder) == ATarget.Folder;
        for (const QString &suffix : suffixes) {
            if (suffix.isEmpty() && formerName)
                continue;
            const QString name = base.Name + suffix;
            // A case-blind volume finds the file by any case of its name.
            if (sameFolder && ATarget.Name.compare(name, Qt::CaseInsensitive) == 0) {
                if (!suffix.isEmpty())
                    ARefusal.SideFile = JoinPath(ATarget.Folder, name);
                else
                    ARefusal.ByName = AEntry.File != nullptr || ATarget.Name != name;
                return true;
            }
            // A file beside it that exists now, reached by another name.
            if (suffix.isEmpty() && AEntry.File)
                continue;
            const QString path = JoinPath(base.Folder, name);
            if (SameFile(ATarget.Identity, IdentityOf(path))) {
                if (!suffix.isEmpty())
                    ARefusal.SideFile = path;
                return true;
            }
        }
    }
    return false;
}

} // namespace

quint64 TzebProtectedFiles::Add(const QString &AFileName, const QStringList &ASideFileSuffixes, TRefusalText AText)
{
    if (AFileName.isEmpty())
        return 0;
    TProtectedEntry entry;
    entry.Path = QFileInfo(AFileName).absoluteFilePath();
    entry.File = THeld::Open(entry.Path);
    entry.Suffixes = ASideFileSuffixes;
    entry.Text = std::move(AText);
    // The files beside it lie beside the real file, and beside the name it
    // was opened by; both are kept.
    QStringList paths = {QDir::cleanPath(entry.Path), WritePath(entry.Path)};
    paths.removeAll(QString());
    paths.removeDuplicates();
    for (const QString &path : paths) {
        TBase base;
        SplitPath(path, base.Folder, base.Name);
        base.FolderHeld = THeld::Open(base.Folder);
        entry.Bases.push_back(base);
    }
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    entry.Key = registry.NextKey++;
    registry.Entries.push_back(std::move(entry));
    return registry.Entries.back().Key;
}

void TzebProtectedFiles::Remove(quint64 AKey)
{
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    std::erase_if(registry.Entries,
                  [AKey](const TProtectedEntry &AEntry) { return AEntry.Key == AKey && !AEntry.Kept; });
}

void TzebProtectedFiles::KeepUntilExit(quint64 AKey)
{
    TRegistry &registry = Registry();
    const QMutexLocker lock(&registry.Mutex);
    for (TProtectedEntry &entry : registry.Entries) {
        if (entry.Key == AKey)
            entry.Kept = true;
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
    QString path;
    if (AFileName.isEmpty() || Resolve(AFileName, path) == TResolveFault::Unresolvable)
        return QString();
    return path;
}

bool TzebProtectedFiles::CheckWriteTarget(const QString &AFileName, QString *AError, QString *AWritePath)
{
    if (AWritePath)
        AWritePath->clear();
    if (AFileName.isEmpty())
        return true;
    // The target as the write will reach it: the check and the write look at
    // the same file.
    QString path;
    const TResolveFault fault = Resolve(AFileName, path);
    if (fault != TResolveFault::None) {
        if (AError)
            *AError = FaultText(AFileName, fault);
        return false;
    }
    TTarget target;
    SplitPath(path, target.Folder, target.Name);
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        target.Identity = IdentityOf(st);
    target.FolderIdentity = IdentityOf(target.Folder);

    TRegistry &registry = Registry();
    std::vector<TProtectedEntry> entries;
    {
        const QMutexLocker lock(&registry.Mutex);
        entries = registry.Entries;
    }
    for (const TProtectedEntry &entry : entries) {
        TRefusal refusal;
        if (!MatchEntry(entry, AFileName, target, refusal))
            continue;
        const QString text = entry.Text ? entry.Text(refusal) : DefaultRefusalText(refusal);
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

    // Replacing a device, a pipe or a folder by a file is never a save.
    if (target.Identity.Known && !S_ISREG(target.Identity.Mode)) {
        if (AError)
            *AError = NotAFileText(AFileName, target.Identity.Mode);
        return false;
    }
    if (AWritePath)
        *AWritePath = path;
    return true;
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

void TzebProtectedFile::Protect(const QString &AFileName, const QStringList &ASideFileSuffixes,
                                TzebProtectedFiles::TRefusalText AText)
{
    Release();
    FKey = TzebProtectedFiles::Add(AFileName, ASideFileSuffixes, std::move(AText));
}

void TzebProtectedFile::Release()
{
    if (FKey != 0)
        TzebProtectedFiles::Remove(FKey);
    FKey = 0;
}

void TzebProtectedFile::KeepUntilExit()
{
    if (FKey != 0)
        TzebProtectedFiles::KeepUntilExit(FKey);
    FKey = 0;
}

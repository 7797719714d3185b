#include "ZEB.Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QRegularExpression>
#include <QDateTime>
#include <QStringDecoder>
#include <QUrl>

#include "PlatformServices.h"
#include "ZEB.ProtectedFiles.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kSizeUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

// In the order in which they are replaced.
const QChar kBadFileChars[] = {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'};

QString WithTrailingSlash(const QString &APath)
{
    return APath.endsWith(u'/') ? APath : APath + u'/';
}

// The extension with its dot, as the last component of the path holds it;
// empty when the name has no dot.
QString FileExtension(const QString &AFileName)
{
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return QString();
    return AFileName.mid(dot);
}

QString LowerAscii(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

// A web address (https://..., mailto:...) rather than a path.
bool LooksLikeWebAddress(const QString &sCommand)
{
    if (sCommand.startsWith(u'/') || sCommand.startsWith(u'.') || sCommand.startsWith(u'~'))
        return false;
    const QUrl url(sCommand, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

bool DecodeStrict(const QByteArray &ABytes, QStringConverter::Encoding AEncoding, QString &AText)
{
    // The mark has already been taken off; a second one belongs to the text.
    // Stateless: a character cut off at the end is an error too, not a
    // state kept for input that never comes.
    QStringDecoder decoder(AEncoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(ABytes);
    // Qt lets a lone last byte of UTF-16 pass as U+FFFD without an error.
    const bool utf16 = AEncoding == QStringConverter::Utf16LE || AEncoding == QStringConverter::Utf16BE;
    if (decoder.hasError() || (utf16 && ABytes.size() % 2 != 0))
        return false;
    AText = text;
    return true;
}

// Every byte above 127 becomes '?', as a 7-bit decoder does.
QString DecodeAscii(const QByteArray &ABytes)
{
    QString text;
    text.reserve(ABytes.size());
    for (char c : ABytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        text.append(b < 128 ? QChar(b) : QChar(u'?'));
    }
    return text;
}

// True when APath names a file in a freedesktop trash ("…/Trash/files/x",
// "…/.Trash-1000/files/x" or "…/.Trash/1000/files/x").
bool LiesInTrashFiles(const QString &APath)
{
    const QFileInfo info(APath);
    const QDir files = info.absoluteDir();
    if (files.dirName() != QLatin1String("files"))
        return false;
    QDir trash = files;
    if (!trash.cdUp())
        return false;
    const QString name = trash.dirName();
    if (name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-")))
        return true;
    // $topdir/.Trash/$uid/files
    QDir top = trash;
    return top.cdUp() && top.dirName() == QLatin1String(".Trash");
}

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// A stored name that stays inside the target folder: relative, no ".."
// component, no empty name. Backslashes count as separators here too, since
// archives made on Windows may use them.
bool IsSafeEntryName(const QString &AName)
{
    if (AName.isEmpty() || AName.startsWith(u'/') || AName.startsWith(u'\\'))
        return false;
    if (AName.size() >= 2 && AName.at(1) == u':')
        return false;
    const QStringList parts = QString(AName).replace(u'\\', u'/').split(u'/');
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool IsLinkEntry(zip_t *AZip, zip_uint64_t AIndex)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(AZip, AIndex, 0, &opsys, &attributes) != 0)
        return true; // unknown: refuse rather than guess
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    const unsigned mode = attributes >> 16;
    return (mode & S_IFMT) == S_IFLNK;
}

// True when the nearest existing folder on the way to APath resolves, links
// followed, to ARealRoot or below it.
bool StaysInside(const QString &APath, const QString &ARealRoot)
{
    QString probe = APath;
    while (!QFileInfo::exists(probe)) {
        const QString up = QFileInfo(probe).absolutePath();
        if (up == probe)
            return false;
        probe = up;
    }
    const QString real = QFileInfo(probe).canonicalFilePath();
    return real == ARealRoot || real.startsWith(ARealRoot + u'/');
}

QString SystemErrorText(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

struct DescriptorCloser {
    int Descriptor;
    ~DescriptorCloser() { ::close(Descriptor); }
};

// Opens a file from outside for reading: only a regular file (links
// followed), without blocking, the type checked on the opened descriptor.
// The descriptor, with its status in ASt; -1 after AFail was called.
template <typename TFail>
int OpenRegular(const QString &AFileName, struct stat &ASt, const TFail &AFail)
{
    const auto notRegular = [&] {
        AFail(TzebReadFailure::NotRegular,
              QStringLiteral("It is not a regular file (a folder, a pipe or a device), so it was not read."));
        return -1;
    };
    const auto openError = [&](int AError) {
        AFail(AError == ENOENT || AError == ENOTDIR ? TzebReadFailure::Missing : TzebReadFailure::Unreadable,
              SystemErrorText(AError));
        return -1;
    };
    const QByteArray path = QFile::encodeName(AFileName);
    if (path.isEmpty())
        return openError(ENOENT);
    // Looked at before the open as well, so that a device is never opened
    // at all: opening some of them does something of its own.
    if (::stat(path.constData(), &ASt) != 0)
        return openError(errno);
    if (!S_ISREG(ASt.st_mode))
        return notRegular();
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openError(errno);
    // What was opened decides: the name may lead elsewhere by now.
    if (::fstat(fd, &ASt) != 0) {
        const int err = errno;
        ::close(fd);
        return openError(err);
    }
    if (!S_ISREG(ASt.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    return fd;
}

// ReadRegularFile (AWhole: a file larger than ALimit is refused) and
// ReadRegularFileHead (at most ALimit bytes are read).
bool ReadRegular(const QString &AFileName, qint64 ALimit, bool AWhole, QByteArray &ABytes, QString *AFailure,
                 TzebReadFailure *AKind)
{
    ABytes.clear();
    if (AKind)
        *AKind = TzebReadFailure::None;
    const auto fail = [&](TzebReadFailure AWhy, const QString &AText) {
        ABytes.clear();
        if (AFailure)
            *AFailure = AText;
        if (AKind)
            *AKind = AWhy;
        return false;
    };
    struct stat st;
    const int fd = OpenRegular(AFileName, st, fail);
    if (fd < 0)
        return false;
    const DescriptorCloser closer{fd};
    if (AWhole && st.st_size > ALimit)
        return fail(TzebReadFailure::TooLarge,
                    QStringLiteral("The file is %1 bytes long, far more than any file of its kind.").arg(st.st_size));

    // One byte past the limit tells a file that grew meanwhile.
    const qint64 wanted = AWhole ? ALimit + 1 : ALimit;
    QByteArray bytes;
    bytes.resize(std::min<qint64>(wanted, qint64(st.st_size) + 1));
    qint64 done = 0;
    while (done < wanted) {
        if (done == bytes.size())
            bytes.resize(std::min<qint64>(wanted, bytes.size() * 2 + 4096));
        const ssize_t count = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(TzebReadFailure::Unreadable, SystemErrorText(errno));
        }
        if (count == 0)
            break;
        done += count;
    }
    bytes.resize(done);
    if (AWhole && done > ALimit)
        return fail(TzebReadFailure::TooLarge,
                    QStringLiteral("The file is more than %1 bytes long, far more than any file of its kind.")
                        .arg(ALimit));
    ABytes = bytes;
    return true;
}

} // namespace

bool TzebFiles::ReadRegularFile(const QString &AFileName, qint64 AMaxSize, QByteArray &ABytes, QString *AFailure,
                                TzebReadFailure *AKind)
{
    try {
        return ReadRegular(AFileName, std::max<qint64>(AMaxSize, 0), true, ABytes, AFailure, AKind);
    } catch (...) { // no memory for it
        ABytes.clear();
        if (AFailure)
            *AFailure = QStringLiteral("The file could not be read into memory.");
        if (AKind)
            *AKind = TzebReadFailure::Unreadable;
        return false;
    }
}

bool TzebFiles::ReadRegularFileHead(const QString &AFileName, qint64 ACount, QByteArray &ABytes, QString *AFailure,
                                    TzebReadFailure *AKind)
{
    return ReadRegular(AFileName, std::max<qint64>(ACount, 0), false, ABytes, AFailure, AKind);
}

QString TzebFiles::ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    const QStringList args = QCoreApplication::arguments();
    return args.isEmpty() ? QString() : QFileInfo(args.first()).absoluteFilePath();
}

void TzebFiles::Open(const QString &sCommand)
{
    try {
        const QUrl url = LooksLikeWebAddress(sCommand) ? QUrl(sCommand, QUrl::StrictMode)
                                                       : QUrl::fromLocalFile(sCommand);
        TPlatform::Opener().OpenUrl(url);
    } catch (...) {
    }
}

void TzebFiles::DeleteFileWithoutError(const QString &AFileName, bool ASendToTrash)
{
    try {
        if (!QFileInfo(AFileName).isFile())
            return;
        if (ASendToTrash)
            DeleteFileToTrash(AFileName);
        else
            QFile::remove(AFileName);
    } catch (...) {
    }
}

bool TzebFiles::DeleteFileToTrash(const QString &AFileName)
{
    try {
        if (!QFileInfo(AFileName).isFile())
            return true;
        // Qt puts the trash below the working folder when the data folder
        // is missing; make sure it exists first.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty() || !QDir().mkpath(data))
            return false;
        QString trashed;
        if (!QFile::moveToTrash(AFileName, &trashed))
            return false;
        if (!LiesInTrashFiles(trashed)) {
            // Not a trash we know: put the file back rather than lose it.
            QFile::rename(trashed, AFileName);
            return false;
        }
        return !QFileInfo::exists(AFileName);
    } catch (...) {
        return false;
    }
}

bool TzebFiles::DeleteFilesInFolder(const QString &AFolder)
{
    try {
        if (!QFileInfo(AFolder).isDir())
            return false;
        QStringList files;
        GetFilesInFolder(AFolder, QStringLiteral("*.*"), files);
        for (const QString &file : files)
            DeleteFileWithoutError(file, false);
        return true;
    } catch (...) {
        return false;
    }
}

bool TzebFiles::LoadTextFromFile(QString &AContent, const QString &AFileName, qint64 AMaxSize)
{
    try {
        QByteArray bytes;
        if (!ReadRegularFile(AFileName, AMaxSize, bytes))
            return false;

        QString text;
        bool decoded;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            decoded = DecodeStrict(bytes.mid(3), QStringConverter::Utf8, text);
        else if (bytes.startsWith("\xFF\xFE"))
            decoded = DecodeStrict(bytes.mid(2), QStringConverter::Utf16LE, text);
        else if (bytes.startsWith("\xFE\xFF"))
            decoded = DecodeStrict(bytes.mid(2), QStringConverter::Utf16BE, text);
        else
            decoded = DecodeStrict(bytes, QStringConverter::Utf8, text);
        if (!decoded) {
            // Read again: the file may have changed between the two reads.
            QByteArray raw;
            if (!ReadRegularFile(AFileName, AMaxSize, raw))
                return false;
            text = DecodeAscii(raw);
        }
        AContent = text;
        return true;
    } catch (...) {
        return false;
    }
}

bool TzebFiles::SaveTextToFile(const QString &AText, const QString &AFileName)
{
    try {
        return WriteFileAtomic(AFileName, AText.toUtf8());
    } catch (...) {
        return false;
    }
}

bool TzebFiles::WriteFileAtomic(const QString &AFileName, const QByteArray &AData, QString *AError)
{
    // The open catalog and the files beside it are never written, nor is
    // anything that is not a regular file: the one check every write of the
    // program passes, before anything is made (not even the temporary file
    // beside the target). It logs a refusal of a protected file.
    QString target;
    if (!TzebProtectedFiles::CheckWriteTarget(AFileName, AError, &target))
        return false;
    // Written where the check looked (links followed, folders resolved), so
    // that QSaveFile follows no link of its own.

    // Unbuffered, and every byte checked before the commit: a buffered
    // QSaveFile loses the error of a short write in its final flush (a full
    // disk) and commits the cut file as if it were whole.
    QSaveFile file(target);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString error;
    if (written) {
        qint64 done = 0;
        while (written && done < AData.size()) {
            const qint64 count = file.write(AData.constData() + done, AData.size() - done);
            written = count > 0;
            done += written ? count : 0;
        }
        if (written) {
            written = file.commit();
        } else {
            // Taken before cancelWriting, which puts its own words in place
            // of the system's reason.
            error = file.errorString();
            file.cancelWriting();
        }
    }
    if (!written && AError) {
        *AError = error.isEmpty() ? file.errorString() : error;
        if (AError->isEmpty())
            *AError = QStringLiteral("Unable to write the file.");
    }
    return written;
}

QStringList TzebFiles::RemoveStaleTemporaryFiles(const QString &AFileName, int AMinAgeSeconds)
{
    QStringList removed;
    const QFileInfo target(AFileName);
    const QDir folder = target.absoluteDir();
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-AMinAgeSeconds);
    const QFileInfoList entries =
        folder.entryInfoList({target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (!suffix.match(entry.fileName().mid(target.fileName().size())).hasMatch() || entry.isSymLink())
            continue;
        if (entry.lastModified().toUTC() > before)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed << entry.absoluteFilePath();
    }
    return removed;
}

QString TzebFiles::ReadAllText(const QString &AFileName, qint64 AMaxSize)
{
    QString text;
    if (!LoadTextFromFile(text, AFileName, AMaxSize))
        throw EzebFileError(QStringLiteral("Unable to Open File: ") + AFileName);
    return text;
}

qint64 TzebFiles::GetFileSize(const QString &AFileName)
{
    // Taken from the file's metadata: opening the file (let alone for
    // writing) would refuse a catalog the user may read but not write.
    struct stat st;
    const QByteArray path = QFile::encodeName(AFileName);
    int err = 0;
    if (path.isEmpty())
        err = ENOENT;
    else if (::stat(path.constData(), &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err != 0) {
        throw EzebFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(AFileName, QString::fromLocal8Bit(std::strerror(err))));
    }
    return static_cast<qint64>(st.st_size);
}

QString TzebFiles::GetFileSizeForDisplay(qint64 AFileSize)
{
    // A 64-bit size stays below 1000^7, so i never passes 6 ("EB").
    static const qint64 kPowers[] = {1, 1000, 1000000, 1000000000, 1000000000000LL,
                                     1000000000000000LL, 1000000000000000000LL};
    int i = 0;
    while (i < 6 && AFileSize > kPowers[i + 1])
        ++i;
    const double divisor = static_cast<double>(kPowers[i]);
    const double value = static_cast<double>(AFileSize) / divisor;

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    if (number.contains(point)) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    const QString negativeZero = locale.negativeSign() + QLatin1Char('0');
    if (number == negativeZero)
        number = QStringLiteral("0");
    return number + u' ' + QLatin1String(kSizeUnits[i]);
}

bool TzebFiles::CheckIfFileIsOpenable(const QString &AFileName)
{
    try {
        // Opened as every file from outside is: a pipe or a device in its
        // place must not hold the open up.
        QByteArray none;
        return ReadRegularFileHead(AFileName, 0, none);
    } catch (...) {
        return false;
    }
}

void TzebFiles::ReplaceBadFileCharacters(QString &sFileName, const QString &ReplaceWith)
{
    for (const QChar c : kBadFileChars)
        sFileName.replace(c, ReplaceWith);
}

bool TzebFiles::HasBadFileCharacters(const QString &AFileName)
{
    for (const QChar c : kBadFileChars) {
        if (AFileName.contains(c))
            return true;
    }
    return false;
}

QString TzebFiles::GetUniqueFileName(const QString &AFilePrefix, const QString &AFileExt, const QString &APath)
{
    QString candidate = APath + AFilePrefix + AFileExt;
    for (qint64 n = 1; QFileInfo(candidate).isFile(); ++n)
        candidate = APath + AFilePrefix + QString::number(n) + AFileExt;
    return candidate;
}

QString TzebFiles::GetUniqueFileNameFromExistingFile(const QString &AFileName, const QString &AFileExt,
                                                     const QString &APath)
{
    const QString name = AFileName.mid(AFileName.lastIndexOf(u'/') + 1);
    const QString ext = FileExtension(name);
    const QString prefix = name.left(name.size() - ext.size());
    return GetUniqueFileName(prefix, AFileExt.isEmpty() ? ext : AFileExt, APath);
}

bool TzebFiles::IsSupportedFormat(const QString &AFileName, const QString &AFilter)
{
    QString filter = AFilter;
    if (!filter.startsWith(u'*'))
        filter.prepend(u'*');
    if (!filter.endsWith(u';'))
        filter.append(u';');
    const QString wanted = u'*' + FileExtension(AFileName) + u';';
    return LowerAscii(filter).contains(LowerAscii(wanted));
}

QString TzebFiles::GetMacAppFile()
{
    const QString exe = ExecutablePath();
    const qsizetype p = exe.indexOf(QLatin1String(".app"));
    return p < 0 ? exe : exe.left(p + 4);
}

QString TzebFiles::GetApplicationFolder()
{
    const QString exe = ExecutablePath();
    const qsizetype p = exe.indexOf(QLatin1String(".app/Contents/"));
    const QString holder = p < 0 ? exe : exe.left(p + 4);
    return WithTrailingSlash(QFileInfo(holder).absolutePath());
}

QString TzebFiles::GetMacAppContentsFolder()
{
    const QString marker = QStringLiteral(".app/Contents/");
    const QString exe = ExecutablePath();
    const qsizetype p = exe.indexOf(marker);
    return p < 0 ? exe : exe.left(p + marker.size());
}

QString TzebFiles::GetDesktopFolder()
{
    QString result;
    try {
        result = WithTrailingSlash(QDir::homePath());
        const QString desktop = result + QStringLiteral("Desktop/");
        if (QFileInfo(desktop).isDir())
            result = desktop;
    } catch (...) {
    }
    return result;
}

int TzebFiles::GetFilesInFolder(const QString &APath, const QString &ASearchPattern, QStringList &FileList)
{
    FileList.clear();
    const QFileInfo folder(APath);
    if (!folder.isDir() || !folder.isReadable())
        throw EzebFileError(QStringLiteral("Cannot list the folder \"%1\".").arg(APath));
    QDir dir(APath);
    // "*.*" stands for every file, with or without a dot in its name.
    QStringList patterns;
    if (ASearchPattern != QLatin1String("*.*") && !ASearchPattern.isEmpty())
        patterns << ASearchPattern;
    const QFileInfoList entries =
        dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        FileList << entry.absoluteFilePath();
    return static_cast<int>(FileList.size());
}

bool TzebFiles::SelectFolderDialog(const QString &ATitle, QString &ADir, void *HND)
{
    Q_UNUSED(HND);
    try {
        TFileDialogRequest request;
        request.Title = ATitle;
        request.Folder = ADir;
        const QString chosen = TPlatform::Files().GetExistingFolder(request);
        if (chosen.isEmpty())
            return false;
        ADir = chosen;
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// One figure of the volume that holds APath; -1 when it is not known.
qint64 VolumeFigure(const QString &APath, qint64 (QStorageInfo::*AFigure)() const)
{
    try {
        if (APath.isEmpty() || !QFileInfo::exists(APath))
            return -1;
        const QStorageInfo storage(APath);
        if (!storage.isValid() || !storage.isReady())
            return -1;
        return (storage.*AFigure)();
    } catch (...) {
        return -1;
    }
}

} // namespace

qint64 TzebFiles::GetDriveFreeSpace(const QString &APath)
{
    return VolumeFigure(APath, &QStorageInfo::bytesAvailable);
}

qint64 TzebFiles::GetDriveSize(const QString &APath)
{
    return VolumeFigure(APath, &QStorageInfo::bytesTotal);
}

void TzebFiles::GetFileAndDriveInfo(const QString &APath, qint64 &AFileSize, qint64 &ADriveSize,
                                    qint64 &ADriveFreeSpace)
{
    AFileSize = GetFileSize(APath);
    ADriveSize = GetDriveSize(APath);
    ADriveFreeSpace = GetDriveFreeSpace(APath);
}

bool TzebFiles::ExtractAllFromZipFile(const QString &ASourceFile, const QString &AFolder)
{
    try {
        // Opened as every file from outside is, so that a pipe or a device
        // in its place cannot hold the extraction up.
        struct stat st;
        const int fd = OpenRegular(ASourceFile, st, [](TzebReadFailure, const QString &) {});
        if (fd < 0)
            return false;
        int error = 0;
        std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(fd, ZIP_RDONLY, &error));
        if (!archive) {
            ::close(fd); // kept by the caller when the archive was refused
            return false;
        }
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        if (count < 0)
            return false;

        // Every entry is checked before anything is written, so a refused
        // archive leaves the folder as it was.
        struct Entry {
            zip_uint64_t index;
            QString name;
            bool folder;
        };
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(count));
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char *raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
            if (!raw)
                return false;
            const QString name = QString::fromUtf8(raw);
            if (!IsSafeEntryName(name) || IsLinkEntry(archive.get(), index))
                return false;
            entries.push_back({index, name, name.endsWith(u'/')});
        }

        const QString root = QDir::cleanPath(QDir(AFolder).absolutePath());
        if (!QDir().mkpath(root))
            return false;
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        // Written with QFile, not the atomic writer: the same guard of the
        // open catalog, for every entry before any is written.
        for (const Entry &entry : entries) {
            if (!entry.folder && !TzebProtectedFiles::CheckWriteTarget(QDir::cleanPath(root + u'/' + entry.name)))
                return false;
        }
        for (const Entry &entry : entries) {
            const QString target = QDir::cleanPath(root + u'/' + entry.name);
            if (target != root && !target.startsWith(root + u'/'))
                return false;
            // A link already in the folder must not carry a write elsewhere.
            if (!StaysInside(target, realRoot) || QFileInfo(target).isSymLink())
                return false;
            if (entry.folder) {
                if (!QDir().mkpath(target))
                    return false;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(target).absolutePath()))
                return false;
            std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
            if (!in)
                return false;
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            char buffer[65536];
            for (;;) {
                const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
                if (n < 0)
                    return false;
                if (n == 0)
                    break;
                if (out.write(buffer, n) != n)
                    return false;
            }
            out.close();
            if (out.error() != QFileDevice::NoError)
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

// Raised by the few file helpers that do not report failure by their result
// (ReadAllText, GetFileSize, GetFileAndDriveInfo, GetFilesInFolder).
class EzebFileError : public std::runtime_error
{
public:
    explicit EzebFileError(const QString &AMessage)
        : std::runtime_error(AMessage.toStdString())
    {
    }
};

// Why TzebFiles::ReadRegularFile did not read a file.
enum class TzebReadFailure {
    None,
    Missing,    // nothing at the path, or a link that leads nowhere
    NotRegular, // a folder, a pipe, a socket or a device, links followed
    TooLarge,   // more bytes than its kind may have
    Unreadable  // the system refused to open or read it
};

// Static helpers for files, folders, volumes and file names. Every helper but
// the raising ones above catches its own errors and reports by its result.
class TzebFiles
{
public:
    TzebFiles() = delete;

    // Default handler (file manager, browser, document's application); the
    // path or address travels as one argument, never through a shell.
    static void Open(const QString &sCommand);

    static void DeleteFileWithoutError(const QString &AFileName, bool ASendToTrash);
    static bool DeleteFileToTrash(const QString &AFileName);
    static bool DeleteFilesInFolder(const QString &AFolder);

    // The one way the program reads a file, whether it wrote it or not (its
    // own data files, Lightroom's preference files, a catalog's header, an
    // INI file the user edits): only a regular file, links followed, is read.
    // It is opened so that the open cannot block (a pipe, a device), and the
    // type and size are checked on the opened descriptor, so nothing can take
    // the file's place between the check and the read. A file larger than
    // AMaxSize is refused before it is read; reading stops at the limit too,
    // for a file that grows meanwhile. False, with the reason in AFailure and
    // its kind in AKind (when given), otherwise; ABytes is then empty.
    static bool ReadRegularFile(const QString &AFileName, qint64 AMaxSize, QByteArray &ABytes,
                                QString *AFailure = nullptr, TzebReadFailure *AKind = nullptr);
    // The first ACount bytes of a regular file (fewer when it is shorter; 0
    // only opens it), with the same checks; a longer file is no failure.
    static bool ReadRegularFileHead(const QString &AFileName, qint64 ACount, QByteArray &ABytes,
                                    QString *AFailure = nullptr, TzebReadFailure *AKind = nullptr);

    // A text file that may come from another program is read up to this size
    // unless its reader knows better.
    static constexpr qint64 MaxTextFileSize = 16 * 1024 * 1024;
    // Reads a whole text file; False when it is missing, not a regular file,
    // larger than AMaxSize or unreadable (AContent then stays as it was).
    static bool LoadTextFromFile(QString &AContent, const QString &AFileName, qint64 AMaxSize = MaxTextFileSize);
    static bool SaveTextToFile(const QString &AText, const QString &AFileName);
    // Replaces the file with AData only when every byte reached the disk; on
    // failure the old file stays as it was, no temporary file is left, and
    // AError (when given) receives the reason. Every file the program writes
    // passes here: a target that is a protected file or one of the files
    // beside it (TzebProtectedFiles: the open catalog) is refused before
    // anything is made, and the refusal is logged. Refused too: a link chain
    // that cannot be followed to its end, a path under /proc or /dev/fd, and
    // a target that is not a regular file. A link is followed: the file it
    // leads to is replaced, the link stays.
    static bool WriteFileAtomic(const QString &AFileName, const QByteArray &AData, QString *AError = nullptr);
    // Removes the temporary files that WriteFileAtomic leaves beside
    // AFileName when the program is killed while it writes (AFileName
    // followed by "." and six letters or digits), once they are more than
    // AMinAgeSeconds old, so that a save that is running now keeps its own.
    // Returns the paths removed.
    static QStringList RemoveStaleTemporaryFiles(const QString &AFileName, int AMinAgeSeconds = 60);
    static QString ReadAllText(const QString &AFileName, qint64 AMaxSize = MaxTextFileSize);

    static qint64 GetFileSize(const QString &AFileName);
    static QString GetFileSizeForDisplay(qint64 AFileSize);
    static bool CheckIfFileIsOpenable(const QString &AFileName);

    static void ReplaceBadFileCharacters(QString &sFileName, const QString &ReplaceWith);
    static bool HasBadFileCharacters(const QString &AFileName);
    static QString GetUniqueFileName(const QString &AFilePrefix, const QString &AFileExt,
                                     const QString &APath);
    static QString GetUniqueFileNameFromExistingFile(const QString &AFileName, const QString &AFileExt,
                                                     const QString &APath);
    static bool IsSupportedFormat(const QString &AFileName, const QString &AFilter);

    static QString GetMacAppFile();
    static QString GetApplicationFolder();
    static QString GetMacAppContentsFolder();
    static QString GetDesktopFolder();
    static int GetFilesInFolder(const QString &APath, const QString &ASearchPattern, QStringList &FileList);
    // HND is kept for callers of the original signature; it is not used.
    static bool SelectFolderDialog(const QString &ATitle, QString &ADir, void *HND = nullptr);

    static qint64 GetDriveFreeSpace(const QString &APath);
    static qint64 GetDriveSize(const QString &APath);
    static void GetFileAndDriveInfo(const QString &APath, qint64 &AFileSize, qint64 &ADriveSize,
                                    qint64 &ADriveFreeSpace);

    static bool ExtractAllFromZipFile(const QString &ASourceFile, const QString &AFolder);

private:
    // Where the running program's executable lies (argument zero, made absolute).
    static QString ExecutablePath();
};

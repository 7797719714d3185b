#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// One Lightroom preference file (".agprefs") found on disk.
class TLrPreferenceFile
{
public:
    TLrPreferenceFile() = default;
    TLrPreferenceFile(const QString &AFileName, const QDateTime &AFileDate)
        : FFileName(AFileName), FFileDate(AFileDate)
    {
    }

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &AValue) { FFileName = AValue; }
    // Last modification, in local time.
    const QDateTime &FileDate() const { return FFileDate; }
    void SetFileDate(const QDateTime &AValue) { FFileDate = AValue; }

private:
    QString FFileName;
    QDateTime FFileDate;
};

// Lightroom's environment: the catalog header test and the catalogs that
// Lightroom itself opened last. Everything here only reads files.
class TLRUtils
{
public:
    TLRUtils() = delete;

    // True when the file's first line begins with "SQLite format" (exact
    // case). An empty or unreadable file gives False.
    static bool CheckIfFileIsLightroomCatalog(const QString &AFileName);

    // The home folder ($HOME, else the user database's entry) with a trailing
    // "/", followed by "Library/Preferences/".
    static QString GetLightroomPreferencesFolder();

    // Lightroom's preference files are text of some hundred kilobytes; one
    // larger than this is not read.
    static constexpr qint64 MaxPreferenceFileSize = 16 * 1024 * 1024;

    // Fills ACatalogList with the existing catalogs that the newest
    // preference file names, in its order. False only when the Preferences
    // folder does not exist. An entry of the name that is not a regular file
    // (links followed) is left out as a missing one is, and its path added
    // to ASkipped (when given) for the caller's log. A newest preference
    // file that cannot be read (or is larger than MaxPreferenceFileSize)
    // raises EzebFileError ("Unable to Open File: ...") with the list empty.
    static bool GetRecentLightroomCatalogs(QStringList &ACatalogList, QStringList *ASkipped = nullptr);
};

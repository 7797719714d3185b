#pragma once

// The files that no write of the program may touch: the open catalog and the
// files that Lightroom and SQLite keep beside it. What opens a catalog
// registers its path here from the moment the open starts until it is closed;
// the one atomic writer (TzebFiles::WriteFileAtomic) asks here before it
// makes anything, so no writer, present or future, can skip the check. The
// library knows nothing of catalogs: it only keeps paths.

#include <QString>
#include <QStringList>

#include <functional>

class TzebProtectedFiles
{
public:
    TzebProtectedFiles() = delete;

    // The files kept beside a protected file, as suffixes of its name:
    // SQLite's "-wal", "-shm" and "-journal", Lightroom's lock file ".lock".
    static const QStringList &SideFileSuffixes();

    // Registers AFileName (made absolute; it need not exist yet) and returns
    // the key that removes this registration again (never 0; 0 for an empty
    // name, which registers nothing). The same file may be registered more
    // than once; it stays protected until every registration is removed.
    static quint64 Add(const QString &AFileName);
    static void Remove(quint64 AKey);
    // The registered paths, oldest first.
    static QStringList Files();

    // True when a write to AFileName touches no protected file. Otherwise
    // False; AError (when given) receives the refusal's text, which names
    // AFileName and says that the open catalog is never written, and the
    // refusal is logged through the refusal log. Refused: the same file as a
    // protected one (device and inode, so a symbolic or hard link counts),
    // the same name in the same folder (also when it does not exist yet,
    // reached through a link whose target is missing or a linked folder), and
    // the files beside it named by SideFileSuffixes, whether they exist or not.
    static bool CheckWriteTarget(const QString &AFileName, QString *AError = nullptr);

    // The path a write to AFileName lands on: every symbolic link of the
    // last component followed, also one whose target does not exist yet, and
    // every folder resolved to its real path (a folder that does not exist
    // keeps its name below the nearest one that does). A chain of links that
    // never ends gives the path itself.
    static QString WritePath(const QString &AFileName);

    // Where refusals are logged: the application object sets its log here.
    // AOwner identifies the setter; the newest setter's log is used, and
    // ClearRefusalLog takes away only the owner's own.
    using TRefusalLog = std::function<void(const QString &AFileName, const QString &AText)>;
    static void SetRefusalLog(const void *AOwner, TRefusalLog ALog);
    static void ClearRefusalLog(const void *AOwner);
};

// One registration, held by what opens a file: protected from Protect until
// Release, another Protect or the holder's end.
class TzebProtectedFile
{
public:
    TzebProtectedFile() = default;
    ~TzebProtectedFile() { Release(); }
    TzebProtectedFile(const TzebProtectedFile &) = delete;
    TzebProtectedFile &operator=(const TzebProtectedFile &) = delete;

    void Protect(const QString &AFileName);
    void Release();
    bool Protecting() const { return FKey != 0; }

private:
    quint64 FKey = 0;
};

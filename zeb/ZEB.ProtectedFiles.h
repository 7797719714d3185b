#pragma once

// The files that no write of the program may touch. What opens a file that
// must stay as it is (the catalog layer, for the open catalog) registers it
// here with the suffixes of the files kept beside it and the words of the
// refusal; the one atomic writer (TzebFiles::WriteFileAtomic) asks here
// before it makes anything, so no writer, present or future, can skip the
// check. The library knows nothing of catalogs: it knows files by what they
// are (device and inode, of the file and of its folder), not by the names
// they had when they were registered.
//
// The same check refuses, whatever is registered, a target that cannot be
// written as a file: a chain of links that cannot be followed to its end, a
// path under /proc or /dev/fd (it names a descriptor some program holds
// open), and an existing target that is not a regular file (a folder, a
// device, a pipe or a socket).

#include <QString>
#include <QStringList>

#include <functional>

class TzebProtectedFiles
{
public:
    TzebProtectedFiles() = delete;

    // What a refusal of a registered file names: the target as it was asked
    // for, the protected file by its current name, and the file beside it
    // that the target reaches (empty when the target is the file itself).
    // ByName: the target is not that file, but has its name (compared
    // without case) in its folder, where a case-blind volume makes it so.
    struct TRefusal {
        QString FileName;
        QString File;
        QString SideFile;
        bool ByName = false;
    };
    // The refusal's text, in the words of whoever registered the file.
    using TRefusalText = std::function<QString(const TRefusal &ARefusal)>;

    // Registers AFileName (made absolute; it need not exist yet) and the
    // names beside it made of its name and one of ASideFileSuffixes; returns
    // the key that removes this registration again (never 0; 0 for an empty
    // name, which registers nothing). The file and its folder are held open
    // (not for reading or writing) while registered, so that they are known
    // after a rename and their identities are never given to another file.
    // The same file may be registered more than once; it stays protected
    // until every registration is removed.
    static quint64 Add(const QString &AFileName, const QStringList &ASideFileSuffixes, TRefusalText AText);
    static void Remove(quint64 AKey);
    // The registration AKey stays until the program ends: Remove no longer
    // takes it away. For a file closed at exit while the program still
    // writes its own files.
    static void KeepUntilExit(quint64 AKey);
    // The registered paths, oldest first.
    static QStringList Files();

    // True when the program may write AFileName. Otherwise False, and AError
    // (when given) receives the refusal's text, which names AFileName.
    // Refused, for a registered file: the same file (device and inode, so a
    // symbolic or hard link counts), every file beside it that exists now
    // (by device and inode), and any name in its folder (by the folder's
    // device and inode, so a renamed or bind-mounted folder is the same
    // folder) that is the file's current name or that name plus one of its
    // suffixes, compared without case. These refusals are logged through the
    // refusal log. Refused whatever is registered: see the head of this file.
    // AWritePath (when given) receives the path the write is to use: every
    // link followed, every folder resolved (WritePath).
    static bool CheckWriteTarget(const QString &AFileName, QString *AError = nullptr, QString *AWritePath = nullptr);

    // The path a write to AFileName lands on: every symbolic link of the
    // last component followed, also one whose target does not exist yet, and
    // every folder resolved to its real path (a folder that does not exist
    // keeps its name below the nearest one that does). Empty when the links
    // cannot be followed to their end (a loop, or a chain too long).
    static QString WritePath(const QString &AFileName);

    // Where refusals are logged: the application object sets its log here.
    // AOwner identifies the setter; the newest setter's log is used, and
    // ClearRefusalLog takes away only the owner's own.
    using TRefusalLog = std::function<void(const QString &AFileName, const QString &AText)>;
    static void SetRefusalLog(const void *AOwner, TRefusalLog ALog);
    static void ClearRefusalLog(const void *AOwner);
};

// One registration, held by what opens a file: protected from Protect until
// Release, another Protect or the holder's end, unless it is kept until the
// program ends.
class TzebProtectedFile
{
public:
    TzebProtectedFile() = default;
    ~TzebProtectedFile() { Release(); }
    TzebProtectedFile(const TzebProtectedFile &) = delete;
    TzebProtectedFile &operator=(const TzebProtectedFile &) = delete;

    void Protect(const QString &AFileName, const QStringList &ASideFileSuffixes,
                 TzebProtectedFiles::TRefusalText AText = {});
    void Release();
    // Hands the registration over to the rest of the run: the file stays
    // protected until the program ends, and this holder holds nothing.
    void KeepUntilExit();
    bool Protecting() const { return FKey != 0; }

private:
    quint64 FKey = 0;
};

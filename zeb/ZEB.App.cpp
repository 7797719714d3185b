/*
 * Holds the application object that starts the log, records the files the program depends on and
 * keeps itself as the current instance. InitializeAppFolders picks the data and documents folders,
 * either from portable.ini beside the executable or from the standard locations. It then loads the
 * recent-files list from the data folder and checks for override.txt. The list is read through a
 * size-capped reader and decoded by its byte-order mark, with unreadable lines dropped and missing
 * files pruned. It is written back atomically in the same encoding by SaveForExit, or by the
 * destructor when SaveForExit was not called.
 */
#include "ZEB.App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include "ZEB.Files.h"
#include "ZEB.IniFile.h"
#include "ZEB.ProtectedFiles.h"

#include <cstdio>

namespace {

// Looked for in the executable's folder; its presence alone switches the folder choice to
// portable.
const QString kPortableIni = QStringLiteral("portable.ini");
// Looked for in the data folder; only its existence is checked, never its content.
const QString kOverrideTxt = QStringLiteral("override.txt");

QString WithSeparator(const QString &APath)
{
    if (APath.endsWith(QLatin1Char('/')))
        return APath;
    return APath + QLatin1Char('/');
}

// The text logged for folder-existence and mode-change entries.
QString BoolText(bool AValue)
{
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// False for a plain file of that name as well as for a missing path.
bool FolderExists(const QString &APath)
{
    return QFileInfo(APath).isDir();
}

// A folder named in portable.ini made absolute: "~" is the home folder, and
// a relative path is taken against the folder that holds portable.ini.
QString ExpandPortableFolder(const QString &AValue, const QString &ABase)
{
    // Example with base "/opt/app/": "~/data" becomes home + "/data/", and "data" becomes
    // "/opt/app/data/". "~user" matches neither home form, so it is taken as relative:
    // "/opt/app/~user/".
    QString path = AValue;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (QDir::isRelativePath(path))
        path = ABase + path;
    return WithSeparator(QDir::cleanPath(path));
}

// True for a line of the list file that cannot be held: bytes that are not
// valid in the file's encoding.
bool DecodeListLine(const QByteArray &ABytes, QStringConverter::Encoding AEncoding, QString &ALine)
{
    // Stateless, so each call starts fresh and no half-decoded sequence carries from one line into
    // the next.
    QStringDecoder decoder(AEncoding, QStringConverter::Flag::Stateless);
    ALine = decoder(ABytes);
    return !decoder.hasError();
}

// Breaks at "\n", "\r" or "\r\n", each counted as one break. Blank lines between breaks are kept,
// but a final break adds no empty line: "a\r\nb\n" gives ["a", "b"], and "a\n\nb" gives ["a", "",
// "b"].
QStringList SplitLines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = AText.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && AText.at(end) != QLatin1Char('\n') && AText.at(end) != QLatin1Char('\r'))
            ++end;
        lines.append(AText.mid(start, end - start));
        // A "\r" directly followed by "\n" is one break, so the "\n" is skipped rather than
        // yielding an empty line.
        if (end < n && AText.at(end) == QLatin1Char('\r') && end + 1 < n && AText.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

// The list file's lines, decoded by its byte-order mark. A line that is not
// valid in that encoding is dropped and counted in ADropped; the others stay.
QStringList DecodeListFile(const QByteArray &ABytes, QStringConverter::Encoding &AEncoding, int &ADropped)
{
    QByteArray body = ABytes;
    // Without a byte-order mark the bytes are taken as UTF-8. The encoding found is handed back so
    // that a save writes the list in the same form.
    AEncoding = QStringConverter::Utf8;
    if (ABytes.startsWith("\xEF\xBB\xBF")) {
        body = ABytes.mid(3);
    } else if (ABytes.startsWith("\xFF\xFE")) {
        AEncoding = QStringConverter::Utf16LE;
        body = ABytes.mid(2);
    } else if (ABytes.startsWith("\xFE\xFF")) {
        AEncoding = QStringConverter::Utf16BE;
        body = ABytes.mid(2);
    }
    ADropped = 0;
    QStringList lines;
    if (AEncoding == QStringConverter::Utf8) {
        // Line ends are single bytes in UTF-8: each line is decoded alone.
        qsizetype start = 0;
        const qsizetype n = body.size();
        while (start < n) {
            qsizetype end = start;
            while (end < n && body.at(end) != '\n' && body.at(end) != '\r')
                ++end;
            QString line;
            if (DecodeListLine(body.mid(start, end - start), AEncoding, line))
                lines.append(line);
            else
                ++ADropped;
            // Same "\r\n" handling as SplitLines, applied to raw bytes.
            if (end < n && body.at(end) == '\r' && end + 1 < n && body.at(end + 1) == '\n')
                ++end;
            start = end + 1;
        }
        return lines;
    }
    QString text;
    // UTF-16 is decoded in one piece because its line ends are two bytes. An odd byte count leaves
    // a half code unit at the end, so that text also counts as damaged.
    const bool whole = DecodeListLine(body, AEncoding, text) && body.size() % 2 == 0;
    lines = SplitLines(text);
    if (!whole) {
        // Damaged UTF-16: the lines that show a replacement character are the
        // ones that could not be read.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            // The decoder puts U+FFFD where input was invalid. In damaged text, a line that really
            // held that character is dropped as well. The loop runs backwards so removals do not
            // shift lines not yet visited.
            if (lines.at(i).contains(QChar(QChar::ReplacementCharacter))) {
                lines.removeAt(i);
                ++ADropped;
            }
        }
    }
    return lines;
}

// Set by each constructor and cleared only by the destructor of the instance it points to.
TzebCustomApp *CurrentApp = nullptr;

} // namespace

// Null before the first instance is built and after that instance is destroyed.
TzebCustomApp *TzebCustomApp::Current()
{
    return CurrentApp;
}

TzebCustomApp::TzebCustomApp(QObject *AOwner)
    : QObject(AOwner)
{
    CurrentApp = this;
    FPortable = false;
    FDeveloperMode = false;
    // The executable is registered first, so it is the first dependency on record.
    FDependencies = std::make_unique<TzebDependencies>(this);
    FDependencies->Add(ExecutablePath(), TzebDependencyFileType::CoreFile, TzebDependencyImportance::Required,
                       QStringLiteral("Main Program Executable."));
    // FLog must exist before the first AddLogItem below, since AddLogItem dereferences it.
    // Auto-save is off and no file name is set.
    FLog = std::make_unique<TLog>(this);
    FLog->SetAutoSaveLog(false);
    FLog->SetFileName(QString());
    // A write refused because it would touch the open catalog is logged
    // here, whichever writer asked for it.
    TzebProtectedFiles::SetRefusalLog(this, [this](const QString &AFileName, const QString &AText) {
        AddLogItem(TLogEntryType::letError, QStringLiteral("Protected Files"),
                   QStringLiteral("A write to the open catalog was refused."), AText, AFileName);
    });
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Application Startup"),
               QStringLiteral("The Application is starting."), QString(), ExecutablePath());
    // Only the file name is set here; FRecentFilesFilename gets its folder in
    // InitializeAppFolders.
    FFilePrefixRecentFiles = QStringLiteral("mrulist.dat");
}

TzebCustomApp::~TzebCustomApp()
{
    // Saving comes before FLog.reset because RecentFilesSave writes log entries.
    if (!FSavedForExit)
        RecentFilesSave();
    if (CurrentApp == this)
        CurrentApp = nullptr;
    FRecentFiles.clear();
    TzebProtectedFiles::ClearRefusalLog(this);
    FLog.reset();
    FDependencies.reset();
}

// After this, the destructor does not save again, so changes made to the list after this call are
// not written.
void TzebCustomApp::SaveForExit()
{
    RecentFilesSave();
    FSavedForExit = true;
}

void TzebCustomApp::SetupAppDetails(const QString &ACompanyNameLong, const QString &ACompanyNameShort,
                                    const QString &AAppNameLong, const QString &AAppNameShort)
{
    FCompanyNameLong = ACompanyNameLong;
    FCompanyNameShort = ACompanyNameShort;
    FAppNameLong = AAppNameLong;
    FAppNameShort = AAppNameShort;
    // Left alone, Qt names the program after its executable ("tessaro"), and
    // every window without a title of its own, message boxes among them, is
    // titled so.
    QCoreApplication::setApplicationName(AAppNameShort);
}

void TzebCustomApp::LogSaveError(const QString &ATitle, const QString &ADescription, const QString &AErrorMessage,
                                 const QString &AFileName)
{
    AddLogItem(TLogEntryType::letError, ATitle, ADescription, AErrorMessage, AFileName);
    // Besides the log, one line goes to stderr in the local 8-bit encoding, prefixed with the
    // short app name or "Error" while none is set. It is flushed at once so it appears even if the
    // process ends soon after.
    const QString line = (FAppNameShort.isEmpty() ? QStringLiteral("Error") : FAppNameShort) +
                         QStringLiteral(": ") + ADescription + QLatin1Char(' ') + AErrorMessage +
                         QStringLiteral(" (") + AFileName + QStringLiteral(")\n");
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

bool TzebCustomApp::ReadDataFile(const QString &AFileName, QByteArray &ABytes, QString &AFailure, bool *ATooLarge)
{
    TzebReadFailure why = TzebReadFailure::None;
    // Reading is capped at MaxDataFileSize. ATooLarge is optional and is true only when that cap
    // was the reason for failure.
    const bool read = TzebFiles::ReadRegularFile(AFileName, MaxDataFileSize, ABytes, &AFailure, &why);
    if (ATooLarge)
        *ATooLarge = why == TzebReadFailure::TooLarge;
    return read;
}

void TzebCustomApp::KeepDamagedDataFile(const QString &ATitle, const QString &ADescription, const QString &AFailure,
                                        const QString &AFileName)
{
    AddLogItem(TLogEntryType::letError, ATitle, ADescription, AFailure, AFileName);
    if (!QFileInfo(AFileName).isFile())
        return; // a folder or the like in its place is left where it is
    // Example: "mrulist.dat" becomes "mrulist.dat.damaged". Any earlier kept copy is removed
    // first, since QFile::rename does not replace an existing target.
    const QString kept = AFileName + QStringLiteral(".damaged");
    QFile::remove(kept);
    if (QFile::rename(AFileName, kept))
        AddLogItem(TLogEntryType::letWarning, ATitle, QStringLiteral("The damaged file was kept aside."), QString(),
                   kept);
    else
        AddLogItem(TLogEntryType::letError, ATitle, QStringLiteral("The damaged file could not be kept aside."),
                   QString(), kept);
}

// Only a file too large to read is set aside. Any other read failure leaves the file in place and
// logs nothing.
void TzebCustomApp::CheckDataFile(const QString &ATitle, const QString &ADescription, const QString &AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return;
    QByteArray bytes;
    QString failure;
    bool tooLarge = false;
    if (!ReadDataFile(AFileName, bytes, failure, &tooLarge) && tooLarge)
        KeepDamagedDataFile(ATitle, ADescription, failure, AFileName);
}

void TzebCustomApp::AddLogItem(TLogEntryType AEntryType, const QString &ATitle, const QString &ADescription,
                               const QString &AErrorMessage, const QString &AInformation)
{
    TLogItem *item = FLog->AddQuick(AEntryType, ATitle, ADescription, AErrorMessage, AInformation);
    // The optional handler receives the entry just added, after it is in the log.
    if (FLogEvent)
        FLogEvent(this, item);
}

QString TzebCustomApp::ExecutablePath()
{
    return QCoreApplication::applicationFilePath();
}

QString TzebCustomApp::AppFolder() const
{
    return WithSeparator(QFileInfo(ExecutablePath()).absolutePath());
}

// Here this gives the same folder as AppFolder.
QString TzebCustomApp::AppFolderMacInternal() const
{
    return WithSeparator(QFileInfo(ExecutablePath()).absolutePath());
}

QString TzebCustomApp::GetCacheFolder() const
{
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

// Meaningful only after InitializeAppFolders has set FDataFolderPath.
void TzebCustomApp::UpdateDeveloperMode()
{
    FDeveloperMode = QFileInfo::exists(FDataFolderPath + kOverrideTxt);
}

QString TzebCustomApp::VersionString() const
{
    // Example: major 1, minor 2, build 345 gives "1.2.345" here and "1.2 Build 345" below.
    return QStringLiteral("%1.%2.%3").arg(FVersionMajor).arg(FVersionMinor).arg(FVersionBuild);
}

QString TzebCustomApp::VersionDisplayString() const
{
    return QStringLiteral("%1.%2 Build %3").arg(FVersionMajor).arg(FVersionMinor).arg(FVersionBuild);
}

// Not a plain getter: each call re-checks the disk, updates FPortable and, when the file is found,
// registers it as a dependency again.
bool TzebCustomApp::Portable()
{
    const QString ini = AppFolder() + kPortableIni;
    FPortable = QFileInfo(ini).isFile();
    if (FPortable)
        FDependencies->Add(ini, TzebDependencyFileType::OverrideFile, TzebDependencyImportance::Optional,
                           QStringLiteral("Portability settings file."));
    return FPortable;
}

void TzebCustomApp::SetPortable(bool AValue)
{
    // Compared against the cached FPortable, which is only as current as the last Portable() call.
    if (AValue == FPortable)
        return;
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Portable Mode"),
               QStringLiteral("Changing portable mode to ") + BoolText(AValue), QString(), QString());
    FPortable = AValue;
    const QString ini = AppFolder() + kPortableIni;
    if (AValue) {
        // The file written has no [Folders] section, so SetupPortableFolders puts both folders in
        // the executable's folder.
        TzebFiles::WriteFileAtomic(
            ini, QByteArrayLiteral("[Info]\nAppInfo=Portable Installation, folders are specified here."));
        FDependencies->Add(ini, TzebDependencyFileType::OverrideFile, TzebDependencyImportance::Optional,
                           QStringLiteral("Portability settings file."));
    } else {
        QFile::remove(ini);
    }
    // Folders are rebuilt with the stored parent and name. InitializeAppFolders calls Portable()
    // again, so FPortable ends up matching what is on disk.
    InitializeAppFolders(QString(), QString(), false);
}

// Returns false only when portable.ini cannot be loaded, and the caller then uses the standard
// folders. Example: Data=data with no Documents value gives data = base + "data/" and documents =
// base.
bool TzebCustomApp::SetupPortableFolders(QString &ADataFolder, QString &ADocumentsFolder)
{
    const QString base = AppFolder();
    const QString iniPath = base + kPortableIni;
    TzebIniFile ini;
    QString error;
    if (!ini.LoadFromFile(iniPath, &error)) {
        // An unreadable portable.ini must not end the start-up.
        AddLogItem(TLogEntryType::letError, QStringLiteral("Portable Mode"),
                   QStringLiteral("Unable to read portable.ini, using the standard folders."), error, iniPath);
        return false;
    }
    // An empty value counts as absent: it would otherwise name the root folder.
    QString data = ini.ReadString(QStringLiteral("Folders"), QStringLiteral("Data"), QString());
    QString docs = ini.ReadString(QStringLiteral("Folders"), QStringLiteral("Documents"), QString());
    data = data.isEmpty() ? base : ExpandPortableFolder(data, base);
    docs = docs.isEmpty() ? base : ExpandPortableFolder(docs, base);

    // A folder that cannot be created is replaced below.
    QDir().mkpath(data);
    QDir().mkpath(docs);
    // Data is settled first because documents fall back to the final data folder, and data falls
    // back to the executable's folder.
    if (!FolderExists(data))
        data = base;
    if (!FolderExists(docs))
        docs = data;
    ADataFolder = WithSeparator(data);
    ADocumentsFolder = WithSeparator(docs);
    return true;
}

void TzebCustomApp::SetupStandardFolders(QString &ADataFolder, QString &ADocumentsFolder)
{
    // Example: parent "P" and name "N" give GenericDataLocation + "/P/N/" and Documents + "/P/N/".
    const QString sub = FDataFolderParent + QLatin1Char('/') + FDataFolderName;
    const QString dataBase = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString docsBase = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docsBase.isEmpty() || !FolderExists(docsBase))
        docsBase = QDir::homePath();
    ADataFolder = WithSeparator(QDir::cleanPath(dataBase + QLatin1Char('/') + sub));
    ADocumentsFolder = WithSeparator(QDir::cleanPath(docsBase + QLatin1Char('/') + sub));

    if (!FolderExists(ADataFolder))
        QDir().mkpath(ADataFolder);
    if (!FolderExists(ADocumentsFolder))
        QDir().mkpath(ADocumentsFolder);
    // A folder that still cannot be created is only logged; its path is returned anyway.
    if (!FolderExists(ADataFolder))
        AddLogItem(TLogEntryType::letError, QStringLiteral("Data Folder Missing!"), ADataFolder, QString(), QString());
    if (!FolderExists(ADocumentsFolder))
        AddLogItem(TLogEntryType::letError, QStringLiteral("Docs Folder Missing!"), ADocumentsFolder, QString(),
                   QString());
}

void TzebCustomApp::InitializeAppFolders(const QString &ADataFolderParent, const QString &ADataFolderName,
                                         bool ASetDataValues)
{
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("InitializeAppFolders Start"), QStringLiteral("Procedure Start"),
               QString(), QString());
    // False keeps the parent and name from an earlier call, as SetPortable relies on.
    if (ASetDataValues) {
        FDataFolderParent = ADataFolderParent;
        FDataFolderName = ADataFolderName;
    }

    QString data;
    QString docs;
    // SetupPortableFolders runs only when portable.ini exists. The standard folders are used when
    // it is absent or unreadable.
    if (!(Portable() && SetupPortableFolders(data, docs)))
        SetupStandardFolders(data, docs);
    FDataFolderPath = data;
    FDocumentsFolderPath = docs;

    // When this name has no file, RecentFilesLoad keeps the list already in memory, which after a
    // folder switch is the old folder's list.
    FRecentFilesFilename = FDataFolderPath + FFilePrefixRecentFiles;
    RecentFilesLoad();
    FDependencies->Add(FRecentFilesFilename, TzebDependencyFileType::DataFile, TzebDependencyImportance::Optional,
                       QStringLiteral("Recent files data file."));
    // Runs after FDataFolderPath is set, because override.txt is looked for there.
    UpdateDeveloperMode();

    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Data Folder"), FDataFolderPath, QString(),
               BoolText(FolderExists(FDataFolderPath)));
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Docs Folder"), FDocumentsFolderPath, QString(),
               BoolText(FolderExists(FDocumentsFolderPath)));
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("InitializeAppFolders End"), QStringLiteral("Procedure End"),
               QString(), QString());
}

// Only the path changes; nothing is loaded or saved. InitializeAppFolders recomputes the path from
// the stored name, so calling this earlier is harmless.
void TzebCustomApp::SetFilePrefixRecentFiles(const QString &AValue)
{
    FFilePrefixRecentFiles = AValue;
    FRecentFilesFilename = FDataFolderPath + AValue;
}

bool TzebCustomApp::RecentFilesAdd(const QString &AFileName)
{
    // The list file holds one path a line: a line break would split the path.
    if (AFileName.contains(QLatin1Char('\n')) || AFileName.contains(QLatin1Char('\r'))) {
        AddLogItem(TLogEntryType::letError, QStringLiteral("Recent Item"),
                   QStringLiteral("RecentFiles Item Refused"), QStringLiteral("The path holds a line break."),
                   AFileName);
        return false;
    }
    // An existing entry is moved to the front rather than repeated. The result reports whether it
    // was already listed. The count is not capped here; RecentFilesSave trims by size.
    const bool existed = RecentFilesDelete(AFileName);
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Recent Item"),
               QStringLiteral("Adding RecentFiles Item: ") + AFileName, QString(), QString());
    FRecentFiles.insert(0, AFileName);
    return existed;
}

// Only the first match is removed; duplicates read from a file stay.
bool TzebCustomApp::RecentFilesDelete(const QString &AFileName)
{
    // Paths are compared with case, as the file system does.
    const qsizetype index = FRecentFiles.indexOf(AFileName);
    if (index < 0)
        return false;
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Recent Item"),
               QStringLiteral("Removing RecentFiles Item: ") + AFileName, QString(), QString());
    FRecentFiles.removeAt(index);
    return true;
}

// Empty entries go, along with anything that is not an existing regular file, folders included.
// The loop runs backwards so removals do not skip entries.
void TzebCustomApp::PruneRecentFiles()
{
    for (qsizetype i = FRecentFiles.size() - 1; i >= 0; --i) {
        const QString &path = FRecentFiles.at(i);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            FRecentFiles.removeAt(i);
    }
}

void TzebCustomApp::RecentFilesLoad()
{
    if (!FRecentFilesFilename.isEmpty() && QFileInfo::exists(FRecentFilesFilename)) {
        QString failure;
        QStringList lines;
        int dropped = 0;
        QStringConverter::Encoding encoding = QStringConverter::Utf8;
        QByteArray bytes;
        bool tooLarge = false;
        // A file of zero lines, such as one holding only a byte-order mark, loads as an empty list
        // and is not a failure. The read fails only when the file itself cannot be read or every
        // line is invalid.
        if (ReadDataFile(FRecentFilesFilename, bytes, failure, &tooLarge)) {
            lines = DecodeListFile(bytes, encoding, dropped);
            if (lines.isEmpty() && dropped > 0)
                failure = QStringLiteral("The file is not valid text in its encoding.");
        }
        if (!failure.isEmpty()) {
            // One that is too large is no list of ours: the next save would
            // replace it, so it goes aside. One the system would not let us
            // read stays where it is.
            if (tooLarge)
                KeepDamagedDataFile(QStringLiteral("Recent Items"), QStringLiteral("Error Loading RecentFiles List"),
                                    failure, FRecentFilesFilename);
            else
                AddLogItem(TLogEntryType::letError, QStringLiteral("Recent Items"),
                           QStringLiteral("Error Loading RecentFiles List"), failure, FRecentFilesFilename);
            // On failure the list in memory is kept, only pruned, and the remembered encoding is
            // not changed.
            PruneRecentFiles();
            return;
        }
        // A damaged file keeps its readable entries; the next save writes
        // fewer than it held, so say which were lost.
        if (dropped > 0)
            AddLogItem(TLogEntryType::letError, QStringLiteral("Recent Items"),
                       QStringLiteral("Unreadable RecentFiles Entries Dropped"),
                       QStringLiteral("%1 line(s) of the file are not valid text in its encoding.").arg(dropped),
                       FRecentFilesFilename);
        FRecentFiles = lines;
        // Kept so that the save writes back in the encoding the file arrived in.
        FRecentFilesEncoding = encoding;
    }
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Recent Items"), QStringLiteral("Loaded RecentFiles List"),
               QString(), QStringLiteral("File Exists: ") + FRecentFilesFilename);
    PruneRecentFiles();
}

// Newest entries sit at the front, because RecentFilesAdd inserts at 0, so the cut from the end
// drops the oldest.
void TzebCustomApp::RecentFilesSave()
{
    PruneRecentFiles();
    if (!FRecentFilesFilename.isEmpty()) {
        // Never larger than RecentFilesLoad accepts, or the next start would
        // set the whole list aside: the oldest entries go until it fits.
        const qint64 mark = FRecentFilesEncoding == QStringConverter::Utf8 ? 3 : 2;
        qint64 size = mark;
        qsizetype fitting = 0;
        for (; fitting < FRecentFiles.size(); ++fitting) {
            // A fresh encoder without WriteBom per line, so no mark is counted more than once.
            QStringEncoder line(FRecentFilesEncoding, QStringConverter::Flag::Stateless);
            size += QByteArray(line(FRecentFiles.at(fitting) + QLatin1Char('\n'))).size();
            if (size > MaxDataFileSize)
                break;
        }
        if (fitting < FRecentFiles.size()) {
            const QStringList leftOut = FRecentFiles.mid(fitting);
            FRecentFiles = FRecentFiles.mid(0, fitting);
            AddLogItem(TLogEntryType::letWarning, QStringLiteral("Recent Items"),
                       QStringLiteral("Oldest RecentFiles Entries Dropped"),
                       QStringLiteral("%1 entry(ies) would have made the list larger than %2 bytes.")
                           .arg(leftOut.size())
                           .arg(MaxDataFileSize),
                       FRecentFilesFilename);
        }
        QByteArray bytes;
        QStringEncoder encoder(FRecentFilesEncoding, QStringConverter::Flag::WriteBom);
        QString text;
        for (const QString &path : FRecentFiles)
            text += path + QLatin1Char('\n');
        bytes = encoder(text);
        // An empty list is still written, as a mark alone, which RecentFilesLoad reads back as an
        // empty list.
        if (text.isEmpty()) {
            // The encoder writes its mark only with the first text it meets.
            if (FRecentFilesEncoding == QStringConverter::Utf16LE)
                bytes = QByteArrayLiteral("\xFF\xFE");
            else if (FRecentFilesEncoding == QStringConverter::Utf16BE)
                bytes = QByteArrayLiteral("\xFE\xFF");
            else
                bytes = QByteArrayLiteral("\xEF\xBB\xBF");
        }
        QString failure;
        // When the write fails, it is reported to stderr as well, and the "Saved" entry is not
        // logged.
        if (!TzebFiles::WriteFileAtomic(FRecentFilesFilename, bytes, &failure)) {
            LogSaveError(QStringLiteral("Recent Items"), QStringLiteral("Error Saving RecentFiles List"), failure,
                         FRecentFilesFilename);
            return;
        }
    }
    AddLogItem(TLogEntryType::letInfo, QStringLiteral("Recent Items"), QStringLiteral("Saved RecentFiles List"),
               QString(), FRecentFilesFilename);
}

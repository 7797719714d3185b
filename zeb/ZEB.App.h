#pragma once

// The application object of the library: names, version, data and documents
// folders (standard or portable), the log, the dependency list and the list
// of recently opened files. The product derives its own class from it.

#include "ZEB.Dependencies.h"
#include "ZEB.Log.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringConverter>

#include <functional>
#include <memory>

class TzebCustomApp;

// Called with the application object and the entry that was just added.
using TzebCustomAppLogEvent = std::function<void(TzebCustomApp *Sender, TLogItem *ALogItem)>;

class TzebCustomApp : public QObject
{
public:
    explicit TzebCustomApp(QObject *AOwner = nullptr);
    // Saves the recent-files list (unless SaveForExit did), then frees the
    // list, the log and the dependency list.
    ~TzebCustomApp() override;

    // The program's last save, at its close: writes the recent-files list
    // (subclasses add their own files). The object may live on until the
    // window that owns it is freed; freeing it then writes nothing again.
    virtual void SaveForExit();

    // The application object that lives now (the latest made), for library
    // code that logs without one at hand; nullptr when none lives.
    static TzebCustomApp *Current();

    // Also makes the short application name the name Qt knows the program by.
    void SetupAppDetails(const QString &ACompanyNameLong, const QString &ACompanyNameShort,
                         const QString &AAppNameLong, const QString &AAppNameShort);

    // The one way the program logs: adds the entry, then hands it to LogEvent.
    void AddLogItem(TLogEntryType AEntryType, const QString &ATitle, const QString &ADescription,
                    const QString &AErrorMessage, const QString &AInformation);
    // Logs a file the program could not save as an error and writes it to
    // standard error too: at shut-down the log ends with the process, and
    // the terminal or the desktop's journal is the only place left to tell.
    void LogSaveError(const QString &ATitle, const QString &ADescription, const QString &AErrorMessage,
                      const QString &AFileName);

    // The program's own data files (settings, recent list, window positions)
    // are a few kilobytes; a larger one is taken for damaged.
    static constexpr qint64 MaxDataFileSize = 1024 * 1024;
    // Reads one of the program's own data files whole. False, with the reason
    // in AFailure, when it cannot be read, is no regular file or is larger
    // than MaxDataFileSize (then ATooLarge, when given, is set); the size is
    // checked before reading, so a huge file never comes into memory.
    static bool ReadDataFile(const QString &AFileName, QByteArray &ABytes, QString &AFailure,
                             bool *ATooLarge = nullptr);
    // Logs a data file that could not be used and moves it aside as
    // "<name>.damaged", so that the next save does not overwrite it and the
    // program goes on with its defaults.
    void KeepDamagedDataFile(const QString &ATitle, const QString &ADescription, const QString &AFailure,
                             const QString &AFileName);
    // The same for a data file the program only reads later: when it is
    // larger than MaxDataFileSize, it is logged and moved aside now.
    void CheckDataFile(const QString &ATitle, const QString &ADescription, const QString &AFileName);

    // Resolves and creates the data and documents folders (standard, or the
    // ones portable.ini names), then loads the recent-files list.
    void InitializeAppFolders(const QString &ADataFolderParent, const QString &ADataFolderName,
                              bool ASetDataValues);

    // The folder that holds the executable, where portable.ini lives; ends
    // with "/". Virtual so that tests can put the installation elsewhere.
    virtual QString AppFolder() const;
    QString AppFolderMacInternal() const;
    QString GetCacheFolder() const;
    static constexpr bool IsWindows()
    {
#ifdef Q_OS_WIN
        return true;
#else
        return false;
#endif
    }
    static constexpr bool IsMacOS()
    {
#ifdef Q_OS_MACOS
        return true;
#else
        return false;
#endif
    }
    // The executable's full path.
    static QString ExecutablePath();

    void UpdateDeveloperMode();
    QString VersionString() const;        // "1.0.5"
    QString VersionDisplayString() const; // "1.0 Build 5"

    // True when portable.ini lies in AppFolder; each read that finds it
    // registers it as a dependency.
    bool Portable();
    // Writes or deletes portable.ini and sets the folders up again.
    void SetPortable(bool AValue);

    // Recent-files list, newest first.
    bool RecentFilesAdd(const QString &AFileName);
    bool RecentFilesDelete(const QString &AFileName);
    void RecentFilesLoad();
    void RecentFilesSave();
    const QStringList &RecentFiles() const { return FRecentFiles; }
    QString FilePrefixRecentFiles() const { return FFilePrefixRecentFiles; }
    void SetFilePrefixRecentFiles(const QString &AValue);
    QString RecentFilesFilename() const { return FRecentFilesFilename; }

    TLog *Log() const { return FLog.get(); }
    TzebDependencies *Dependencies() const { return FDependencies.get(); }

    TzebCustomAppLogEvent LogEvent() const { return FLogEvent; }
    void SetLogEvent(const TzebCustomAppLogEvent &AValue) { FLogEvent = AValue; }
    bool DeveloperMode() const { return FDeveloperMode; }
    void SetDeveloperMode(bool AValue) { FDeveloperMode = AValue; }

    QString AppNameShort() const { return FAppNameShort; }
    void SetAppNameShort(const QString &AValue) { FAppNameShort = AValue; }
    QString AppNameLong() const { return FAppNameLong; }
    void SetAppNameLong(const QString &AValue) { FAppNameLong = AValue; }
    QString CompanyNameShort() const { return FCompanyNameShort; }
    void SetCompanyNameShort(const QString &AValue) { FCompanyNameShort = AValue; }
    QString CompanyNameLong() const { return FCompanyNameLong; }
    void SetCompanyNameLong(const QString &AValue) { FCompanyNameLong = AValue; }
    QString AppWebsite() const { return FAppWebsite; }
    void SetAppWebsite(const QString &AValue) { FAppWebsite = AValue; }
    QString AppWebsiteSupport() const { return FAppWebsiteSupport; }
    void SetAppWebsiteSupport(const QString &AValue) { FAppWebsiteSupport = AValue; }
    QString AppWebsiteAppVersions() const { return FAppWebsiteAppVersions; }
    void SetAppWebsiteAppVersions(const QString &AValue) { FAppWebsiteAppVersions = AValue; }
    QString DataFolderParent() const { return FDataFolderParent; }
    void SetDataFolderParent(const QString &AValue) { FDataFolderParent = AValue; }
    QString DataFolderName() const { return FDataFolderName; }
    void SetDataFolderName(const QString &AValue) { FDataFolderName = AValue; }
    QString DataFolderPath() const { return FDataFolderPath; }
    void SetDataFolderPath(const QString &AValue) { FDataFolderPath = AValue; }
    QString DocumentsFolderPath() const { return FDocumentsFolderPath; }
    void SetDocumentsFolderPath(const QString &AValue) { FDocumentsFolderPath = AValue; }
    QString FormPosFile() const { return FFormPosFile; }
    void SetFormPosFile(const QString &AValue) { FFormPosFile = AValue; }

    int VersionMajor() const { return FVersionMajor; }
    void SetVersionMajor(int AValue) { FVersionMajor = AValue; }
    int VersionMinor() const { return FVersionMinor; }
    void SetVersionMinor(int AValue) { FVersionMinor = AValue; }
    int VersionBuild() const { return FVersionBuild; }
    void SetVersionBuild(int AValue) { FVersionBuild = AValue; }

protected:
    bool SavedForExit() const { return FSavedForExit; }

private:
    bool FSavedForExit = false;
    std::unique_ptr<TLog> FLog;
    TzebCustomAppLogEvent FLogEvent;
    bool FPortable = false;
    bool FDeveloperMode = false;
    QString FDataFolderName;
    QString FDataFolderParent;
    QString FDataFolderPath;
    QString FDocumentsFolderPath;
    std::unique_ptr<TzebDependencies> FDependencies;
    QString FRecentFilesFilename;
    QStringList FRecentFiles;
    // The encoding the list file is written in: that of the file it was
    // loaded from when it had a UTF-16 mark, UTF-8 with a mark otherwise.
    QStringConverter::Encoding FRecentFilesEncoding = QStringConverter::Utf8;
    QString FFilePrefixRecentFiles;
    QString FAppNameShort;
    QString FAppNameLong;
    QString FCompanyNameLong;
    QString FCompanyNameShort;
    QString FFormPosFile;
    int FVersionMinor = 0;
    int FVersionMajor = 0;
    int FVersionBuild = 0;
    QString FAppWebsite;
    QString FAppWebsiteSupport;
    QString FAppWebsiteAppVersions;

    bool SetupPortableFolders(QString &ADataFolder, QString &ADocumentsFolder);
    void SetupStandardFolders(QString &ADataFolder, QString &ADocumentsFolder);
    void PruneRecentFiles();
};

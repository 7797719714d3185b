#include "TSR.App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "TSR.SettingsStream.h"
#include "ZEB.Files.h"

TTSRApp *App = nullptr;

namespace {

const QString SettingsFileName = QStringLiteral("TSROptions.dat");

QString WebAddress(const char *AScheme, const char *APath)
{
    return QString::fromLatin1(AScheme) + QStringLiteral("://") + QString::fromLatin1(TTSRApp::WebsiteHost)
           + QString::fromLatin1(APath);
}

// An application object still alive when the program ends is freed then, so
// that its settings are saved all the same.
void FreeAppAtExit()
{
    delete App;
    App = nullptr;
}

} // namespace

TTSRApp::TTSRApp(QObject *AOwner)
    : TzebCustomApp(AOwner)
{
}

TTSRApp::~TTSRApp()
{
    if (!SavedForExit())
        SaveAppSettings();
    FSettings.reset();
}

void TTSRApp::SaveForExit()
{
    SaveAppSettings();
    TzebCustomApp::SaveForExit();
}

bool TTSRApp::SaveAppSettings()
{
    if (!FSettings)
        FSettings = std::make_unique<TTSRSettings>();
    if (FSettings->SettingsFileName().isEmpty())
        FSettings->SetSettingsFileName(DataFolderPath() + SettingsFileName);
    const QString fileName = FSettings->SettingsFileName();

    // Without a data folder the name is relative: it would land in whatever
    // folder the process happens to run in.
    if (QFileInfo(fileName).isRelative()) {
        LogSaveError(QStringLiteral("SaveAppSettings"),
                     QStringLiteral("The settings file was not written: the data folder is unknown."), QString(),
                     fileName);
        return false;
    }

    // The old file is replaced only by a complete new one: a full disk or a
    // crash part-way leaves the settings of the last run.
    // Never larger than the reader accepts, or the next start would set the
    // whole file aside as damaged.
    QStringList leftOut;
    const QByteArray data = TTSRSettingsStream::Write(*FSettings, MaxDataFileSize, leftOut);
    if (!leftOut.isEmpty())
        AddLogItem(TLogEntryType::letWarning, QStringLiteral("SaveAppSettings"),
                   QStringLiteral("Settings too long to keep were left out; they return to their defaults."),
                   leftOut.join(QStringLiteral(", ")), fileName);
    QString error;
    if (!TzebFiles::WriteFileAtomic(fileName, data, &error)) {
        LogSaveError(QStringLiteral("SaveAppSettings"), QStringLiteral("The settings file could not be written."),
                     error, fileName);
        return false;
    }
    return true;
}

QString TTSRApp::TranslateAppDetails(const QString &AValue) const
{
    QString result = AValue;
    result.replace(QStringLiteral("{AppNameShort}"), AppNameShort(), Qt::CaseSensitive);
    result.replace(QStringLiteral("{AppNameLong}"), AppNameLong(), Qt::CaseSensitive);
    return result;
}

QString TTSRApp::UpdateCheckURL() const
{
    // Fetched as plain HTTP, as the update file has always been published.
    const QUrl site(AppWebsite());
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(site.host());
    url.setPort(site.port());
    url.setPath(QStringLiteral("/update-check/tsr-updatecheck.ini"));
    return url.toString();
}

void LoadAppSettings(TTSRApp *AApp, const QString &AFileName)
{
    if (!AApp->Settings())
        AApp->SetSettings(std::make_unique<TTSRSettings>());
    TTSRSettings &settings = *AApp->Settings();

    if (QFileInfo(AFileName).isFile()) {
        QString failure;
        QByteArray bytes;
        if (TzebCustomApp::ReadDataFile(AFileName, bytes, failure)) {
            if (!bytes.startsWith(QByteArrayLiteral("TPF0"))) {
                failure = QStringLiteral("The file does not begin with the settings signature.");
            } else {
                // A damaged file keeps what could be read before the fault;
                // the rest stays at its defaults, and start-up goes on.
                const TTSRSettingsReadResult result = TTSRSettingsStream::Read(bytes, settings);
                if (!result.Complete)
                    failure = QStringLiteral("%1 (at byte %2)").arg(result.Error).arg(result.ErrorOffset);
            }
        }
        // The settings are written anew at exit: the damaged file is kept
        // beside them rather than overwritten.
        if (!failure.isEmpty())
            AApp->KeepDamagedDataFile(QStringLiteral("LoadAppSettings"),
                                      QStringLiteral("The settings file could not be read whole."), failure,
                                      AFileName);
    }
    settings.SetSettingsFileName(AFileName);
}

void CreateApp()
{
    static bool freeAtExit = false;
    if (!freeAtExit) {
        qAddPostRoutine(FreeAppAtExit);
        freeAtExit = true;
    }
    delete App;

    App = new TTSRApp(nullptr);
    App->SetupAppDetails(QStringLiteral("Quendle"), QStringLiteral("Quendle"), QStringLiteral("Quendle Tessaro"),
                         QStringLiteral("Tessaro"));
    App->SetAppWebsite(WebAddress("https", "/"));
    App->SetAppWebsiteSupport(WebAddress("https", "/contact-page/"));
    App->SetAppWebsiteAppVersions(WebAddress("https", "/history.html"));
    App->SetFilePrefixRecentFiles(QStringLiteral("TSRRecent.dat"));
    App->InitializeAppFolders(QStringLiteral("Quendle"), QStringLiteral("Tessaro"), true);

    const QString dataFolder = App->DataFolderPath();
    LoadAppSettings(App, dataFolder + SettingsFileName);
    App->Dependencies()->Add(App->Settings()->SettingsFileName(), TzebDependencyFileType::DataFile,
                             TzebDependencyImportance::Optional, QStringLiteral("Application settings file."));

    App->SetFormPosFile(dataFolder + QStringLiteral("TSRPosition.dat"));
    App->CheckDataFile(QStringLiteral("CreateApp"), QStringLiteral("The window-position file could not be read."),
                       App->FormPosFile());
    App->Dependencies()->Add(App->FormPosFile(), TzebDependencyFileType::DataFile,
                             TzebDependencyImportance::Optional,
                             QStringLiteral("Application window position settings file."));

    App->Log()->SetFileName(dataFolder + QStringLiteral("TSRLog.txt"));
    App->Log()->SetAutoSaveLog(false);
    App->Dependencies()->Add(App->Log()->FileName(), TzebDependencyFileType::Log,
                             TzebDependencyImportance::Optional, QStringLiteral("Application log file."));

    // A save that was killed part-way leaves its temporary file behind.
    for (const QString &dataFile : {App->Settings()->SettingsFileName(), App->RecentFilesFilename(),
                                    App->FormPosFile(), App->Log()->FileName()}) {
        for (const QString &stale : TzebFiles::RemoveStaleTemporaryFiles(dataFile))
            App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("CreateApp"),
                            QStringLiteral("Removed a stale temporary file."), QString(), stale);
    }

    App->SetVersionMajor(1);
    App->SetVersionMinor(0);
    App->SetVersionBuild(5);
}

#pragma once

// The program's application object: the library's application object with
// Tessaro's names, version, web pages, data files and settings. One instance,
// the global App, serves every window.

#include "TSR.Settings.h"
#include "ZEB.App.h"

#include <QString>

#include <memory>

class TTSRApp : public TzebCustomApp
{
public:
    // The product's web site. The product has no public host yet: this one
    // placeholder names it, and every address below is built on it.
    static constexpr const char *WebsiteHost = "tessaro.example.com";

    explicit TTSRApp(QObject *AOwner = nullptr);
    // Writes the settings file, then lets the base save the recent list
    // (neither when SaveForExit has run).
    ~TTSRApp() override;

    // Writes the settings file, then the recent list.
    void SaveForExit() override;

    // Owned; nullptr until first needed.
    TTSRSettings *Settings() const { return FSettings.get(); }
    void SetSettings(std::unique_ptr<TTSRSettings> AValue) { FSettings = std::move(AValue); }

    // Writes the settings to their file, replacing it only once the new one is
    // complete. A failure is logged (letError) and returns false.
    bool SaveAppSettings();

    // AValue with "{AppNameShort}", then "{AppNameLong}", replaced by the names
    // (letter case must match).
    QString TranslateAppDetails(const QString &AValue) const;

    // The address of the update-check file: plain HTTP to the host (and
    // port) of AppWebsite.
    QString UpdateCheckURL() const;

private:
    std::unique_ptr<TTSRSettings> FSettings;
};

// The one application object: nullptr before CreateApp and after shut-down
// has freed it (delete App; App = nullptr).
extern TTSRApp *App;

// Creates and sets up App: names, web pages, folders, settings, data files,
// version.
void CreateApp();

// Reads the settings file AFileName into AApp's settings (created with their
// defaults when missing). A missing or damaged file leaves the defaults of
// what it could not give; the file name is kept either way.
void LoadAppSettings(TTSRApp *AApp, const QString &AFileName);

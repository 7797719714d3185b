// When to look for a newer version, and what to tell the user about it.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.Guard.h"
#include "TSR.Settings.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.UIUtils.h"
#include "ZEB.Update.h"

#include <cstdlib>

namespace {

// 86,400,000 ms; the monthly period uses 30.4375 days, a year of 365.25 days over 12, which gives
// 2,629,800,000 ms.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// The forced message comes from the network: a longer one is cut so that its
// message box stays quick to lay out.
constexpr qsizetype kMaxShownMessage = 4000;

// Whether the period has passed between the two moments, in either direction.
bool CheckDue(TzebUpdateCheckPeriod APeriod, const QDateTime &ALast, const QDateTime &ANow)
{
    // llabs makes the gap count the same whichever moment is later, so a last-check date in the
    // future also counts: three days ahead of now is due under the daily period.
    const qint64 distance = std::llabs(ALast.msecsTo(ANow));
    switch (APeriod) {
    case TzebUpdateCheckPeriod::UpdateCheckNone:
        return false;
    case TzebUpdateCheckPeriod::UpdateCheckAlways:
        return true;
    case TzebUpdateCheckPeriod::UpdateCheckDaily:
        return distance >= kDayMs;
    case TzebUpdateCheckPeriod::UpdateCheckWeekly:
        return distance >= 7 * kDayMs;
    case TzebUpdateCheckPeriod::UpdateCheckMonthly:
        return distance >= static_cast<qint64>(30.4375 * kDayMs);
    }
    // Reached only for a value outside the cases listed above.
    return false;
}

// A message box with the text alone and an OK button.
void ShowPlainMessage(const QString &AText)
{
    TMessageDialogRequest request;
    request.DialogType = TMsgDlgType::mtCustom;
    // A text over 4000 characters keeps its first 4000 and gains an ellipsis character, 4001 in
    // all.
    request.Text = AText.size() > kMaxShownMessage ? AText.left(kMaxShownMessage) + QChar(0x2026) : AText;
    request.Buttons = {TMsgDlgBtn::mbOK};
    request.DefaultButton = TMsgDlgBtn::mbOK;
    TPlatform::Messages().Show(request);
}

void LogUpdateCheck(TLogEntryType AType, const QString &ATitle, const QString &ADescription,
                    const QString &AError, const QString &AInfo)
{
    if (App)
        App->AddLogItem(AType, ATitle, ADescription, AError, AInfo);
}

} // namespace

// The checker is created on the first call, with the window as its parent, and its finish callback
// is set then; later calls reuse it. A forced check always runs; otherwise the saved period and
// last check date decide, and the result is logged either way.
void TfrmTSRMain::StartUpdateCheck(bool AForced)
{
    if (!App || FShutDown)
        return;
    if (!FUpdateCheck) {
        FUpdateCheck = new TzebUpdate(this);
        FUpdateCheck->SetOnFinished([this](QObject *ASender, bool ASuccess, const QString &AStatus,
                                           const QString &AForceMessage, int AVersionMajor, int AVersionMinor,
                                           int AVersionBuild, int AForceMajor, int AForceMinor, int AForceBuild) {
            TTSRGuard::Run(this, QStringLiteral("UpdateCheckFinished"), [&] {
                UpdateCheckFinished(ASender, ASuccess, AStatus, AForceMessage, AVersionMajor, AVersionMinor,
                                    AVersionBuild, AForceMajor, AForceMinor, AForceBuild);
            });
        });
    }
    TTSRSettings *settings = App->Settings();
    const QDateTime now = TPlatform::SystemClock().Now();
    if (AForced)
        FUpdateCheck->SetForceCheck(true);
    // With the weekly period, a last check 8 days ago is due; one 6 days ago is only logged as not
    // needed.
    const bool check = AForced || CheckDue(settings->UpdateCheckPeriod(), settings->UpdateCheckDate(), now);
    if (check) {
        LogUpdateCheck(TLogEntryType::letInfo, QStringLiteral("Update Check"),
                       QStringLiteral("Starting update check..."), QString(), QString());
        FUpdateCheck->Check(App->UpdateCheckURL(), App->VersionMajor(), App->VersionMinor(), App->VersionBuild());
    } else {
        LogUpdateCheck(TLogEntryType::letInfo, QStringLiteral("Update Check"),
                       QStringLiteral("Update check not needed, Last Check: ") +
                           DateTimeToLocaleText(settings->UpdateCheckDate()),
                       QString(), QStringLiteral("Now: ") + DateTimeToLocaleText(now));
    }
}

// The cases are tried in order: failure, forced message, not newer, newer. On failure or when
// already current a box appears only for a forced check, while the forced message and the
// newer-version question appear on any check.
void TfrmTSRMain::UpdateCheckFinished(QObject *ASender, bool ASuccess, const QString &AStatus,
                                      const QString &AForceMessage, int AVersionMajor, int AVersionMinor,
                                      int AVersionBuild, int AForceMajor, int AForceMinor, int AForceBuild)
{
    Q_UNUSED(ASender);
    if (!App || FShutDown)
        return;
    const bool forced = FUpdateCheck && FUpdateCheck->ForceCheck();
    // Read before any message box: the window may close while one is up.
    const QString versionsPage = App->AppWebsiteAppVersions();
    const int major = App->VersionMajor();
    const int minor = App->VersionMinor();
    const int build = App->VersionBuild();

    if (!ASuccess) {
        // The transfer library's own words are for the log, not the box.
        LogUpdateCheck(TLogEntryType::letError, QStringLiteral("Update Check Error"),
                       QStringLiteral("An error occurred while checking for an update."), AStatus,
                       FUpdateCheck ? FUpdateCheck->ErrorDetail() : QString());
        if (forced)
            ShowPlainMessage(QStringLiteral("An error occurred while checking for an update."));
        return;
    }

    // The date is stored only after a successful check, so a failed one is due again at the next
    // StartUpdateCheck whatever the period.
    App->Settings()->SetUpdateCheckDate(TPlatform::SystemClock().Now());

    // The forced message is shown only when CheckVersions finds the running version older than the
    // force version; the versions page then opens without a question, and the normal newer-version
    // question is skipped.
    if (!AForceMessage.isEmpty() &&
        TzebUpdate::CheckVersions(major, minor, build, AForceMajor, AForceMinor, AForceBuild)) {
        ShowPlainMessage(AForceMessage);
        // The page opens only if the window did not begin closing while the box was up.
        if (!ShuttingDown())
            TzebFiles::Open(versionsPage);
        return;
    }

    // CheckVersions false means the running version is not older, as the log line below records.
    if (!TzebUpdate::CheckVersions(major, minor, build, AVersionMajor, AVersionMinor, AVersionBuild)) {
        LogUpdateCheck(TLogEntryType::letInfo, QStringLiteral("Update Check Success"), AStatus, QString(),
                       QStringLiteral("Current Version is NOT older."));
        if (forced)
            ShowPlainMessage(QStringLiteral("You are using the current version, no update is available."));
        return;
    }

    LogUpdateCheck(TLogEntryType::letInfo, QStringLiteral("Update Check Success"), AStatus, QString(),
                   QStringLiteral("Current Version is older."));
    const QString question =
        QStringLiteral("A newer version of %1 is available. (Version %2.%3.%4)")
            .arg(App->AppNameShort(), QString::number(AVersionMajor), QString::number(AVersionMinor),
                 QString::number(AVersionBuild)) +
        QStringLiteral("\n\nWould you like to visit the website to read more about it?");
    // The page opens only on Yes, and only if no shutdown began while the question was up.
    if (TZEBDialog::ShowMessageConfirmYesNo(question) == mrYes && !ShuttingDown())
        TzebFiles::Open(versionsPage);
}

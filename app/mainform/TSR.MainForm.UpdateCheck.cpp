// When to look for a newer version.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.Settings.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Update.h"

#include <cstdlib>

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Whether the period has passed between the two moments, in either direction.
bool CheckDue(TzebUpdateCheckPeriod APeriod, const QDateTime &ALast, const QDateTime &ANow)
{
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
    return false;
}

} // namespace

void TfrmTSRMain::StartUpdateCheck(bool AForced)
{
    if (!App)
        return;
    TTSRSettings *settings = App->Settings();
    const QDateTime now = TPlatform::SystemClock().Now();
    if (AForced)
        FUpdateCheckForced = true;
    const bool check = AForced || CheckDue(settings->UpdateCheckPeriod(), settings->UpdateCheckDate(), now);
    if (check) {
        App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("Update Check"), QStringLiteral("Starting update check..."),
                        QString(), QString());
        // The request itself goes out through the update checker, once it is part of the program.
    } else {
        App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("Update Check"),
                        QStringLiteral("Update check not needed, Last Check: ") +
                            DateTimeToLocaleText(settings->UpdateCheckDate()),
                        QString(), QStringLiteral("Now: ") + DateTimeToLocaleText(now));
    }
}

/*
 * Runs a window's work and turns any exception it throws into a logged error entry and an error
 * box. Run catches std::exception, whose what() text is read as UTF-8, and any other thrown value,
 * reported as "Unknown error."; both go through Report, and ReportFileNotSaved builds its text
 * before passing it there.
 */
#include "TSR.Guard.h"

#include "PlatformServices.h"
#include "TSR.App.h"

#include <exception>

bool TTSRGuard::Run(QWidget *AParent, const QString &ATitle, const std::function<void()> &AWork)
{
    Q_UNUSED(AParent);
    try {
        AWork();
        return true;
    } catch (const std::exception &e) {
        Report(ATitle, QString::fromUtf8(e.what()));
    } catch (...) {
        Report(ATitle, QStringLiteral("Unknown error."));
    }
    return false;
}

void TTSRGuard::Report(const QString &ATitle, const QString &AMessage)
{
    // The title names only the log entry, and the box shows the message alone. While App is null
    // (before CreateApp, or after shut-down has freed it), only the box is shown.
    try {
        if (App)
            App->AddLogItem(TLogEntryType::letError, ATitle, QStringLiteral("Error"), AMessage, QString());
        TMessageDialogRequest request;
        request.DialogType = TMsgDlgType::mtError;
        request.Text = AMessage;
        request.Buttons = {TMsgDlgBtn::mbOK};
        request.DefaultButton = TMsgDlgBtn::mbOK;
        TPlatform::Messages().Show(request);
    } catch (...) {
        // Reporting must not throw out of the guard itself.
    }
}

void TTSRGuard::ReportFileNotSaved(const QString &ATitle, const QString &AFileName, const QString &AReason)
{
    QString text = QStringLiteral("There was an error saving the following file:\n\n") + AFileName;
    if (!AReason.isEmpty())
        text += QStringLiteral("\n\n") + AReason;
    Report(ATitle, text);
}

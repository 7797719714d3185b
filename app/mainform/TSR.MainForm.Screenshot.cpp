// The screenshot command: capture the desktop and save it as an image file.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.FileDialog.h"
#include "TSR.Guard.h"
#include "TSR.ImageFile.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "xscreenshot.h"

#include <QImage>

namespace {

// Half a second in milliseconds, passed to StartDeferred.
const int kScreenshotDelayMs = 500; // lets the menu close before the capture

} // namespace

// The capture is deferred rather than taken at once, then run through TTSRGuard under the title
// DoAppScreenshot, the same title SaveAppScreenshot uses for its own reports.
void TfrmTSRMain::DoAppScreenshot()
{
    StartDeferred(kScreenshotDelayMs, [this] {
        TTSRGuard::Run(this, QStringLiteral("DoAppScreenshot"), [this] { SaveAppScreenshot(); });
    });
}

void TfrmTSRMain::SaveAppScreenshot()
{
    const QString title = QStringLiteral("DoAppScreenshot");
    QImage bitmap;
    // A failed capture is reported and ends here, before any save dialog opens.
    if (!TakeScreenshot(this, bitmap, -1)) {
        TTSRGuard::Report(title, QStringLiteral("The screenshot could not be taken."));
        return;
    }
    dlgSave->SetFilter(TTSRImageFile::DialogFilter());
    dlgSave->SetFilterIndex(4);
    dlgSave->SetDefaultExt(QStringLiteral(".jpg"));
    if (dlgSave->InitialDir().isEmpty())
        dlgSave->SetInitialDir(App->DocumentsFolderPath());
    // The default name carries the current local date and time, and that locale text can hold
    // characters a file name cannot, so each one ReplaceBadFileCharacters finds becomes a hyphen.
    QString name = QStringLiteral("screenshot-%1.jpg").arg(DateTimeToLocaleText(TPlatform::SystemClock().Now()));
    TzebFiles::ReplaceBadFileCharacters(name, QStringLiteral("-"));
    dlgSave->SetFileName(name);
    // A cancelled dialog, or a shutdown begun while it was open, drops the captured image unsaved.
    if (!dlgSave->Execute() || ShuttingDown())
        return;
    const QString fileName = dlgSave->FileName();
    // The chosen file's folder becomes the starting folder of the next save.
    dlgSave->SetInitialDirFromFile(fileName);
    QString error;
    if (!TTSRImageFile::Save(bitmap, fileName, error))
        TTSRGuard::Report(title, QStringLiteral("The screenshot could not be saved to the following file:\n\n%1\n\n%2")
                                     .arg(fileName, error));
}

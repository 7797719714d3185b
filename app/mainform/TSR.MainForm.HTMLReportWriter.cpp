// The HTML report run: gathers the options, writes the chart images through
// the chart manager, writes the page and opens it, under the export overlay.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.Guard.h"
#include "TSR.HTMLReport.h"
#include "TSR.LRDatabase.h"
#include "TSR.Settings.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.Log.h"
#include "ZEB.ProtectedFiles.h"
#include "ZEB.UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>

#include <exception>

namespace {

const char *const kTitle = "btnHTMLReportClick";

void Log(TLogEntryType AType, const QString &ADescription, const QString &AError = QString(),
         const QString &AInfo = QString())
{
    if (App)
        App->AddLogItem(AType, QString::fromLatin1(kTitle), ADescription, AError, AInfo);
}

// Lets the window paint and answer for |AMilliseconds| (the overlay's pauses);
// the busy guard keeps catalog commands out meanwhile.
void Pause(int AMilliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

const char *const kImageError = "<!-- Error:";

// Whether the report may write its chart images |ANames| into |AFolder|.
// Files of those names there belong to another report or to the user, so
// they are replaced only when the user agrees; not asked when the page
// itself was there before (the same report written again, its replacement
// confirmed when the file was chosen). Files the writer refuses anyway (a
// folder, the open catalog) are not asked about: they are not replaced.
bool ImagesMayBeReplaced(const QString &AOutput, const QString &AFolder, const QStringList &ANames)
{
    if (QFileInfo::exists(AOutput))
        return true;
    QStringList present;
    for (const QString &name : ANames)
        if (QFileInfo(AFolder + name).isFile() && TzebProtectedFiles::CheckWriteTarget(AFolder + name))
            present << name;
    if (present.isEmpty())
        return true;
    const qsizetype more = present.size() - 1;
    QString names = present.first();
    if (more == 1)
        names += QStringLiteral(" and 1 more chart image");
    else if (more > 1)
        names += QStringLiteral(" and %1 more chart images").arg(more);
    const QString question = QStringLiteral("The report's chart images are written into its folder, which already "
                                            "holds ") +
                             names + (more == 0 ? QStringLiteral(". Replace it?") : QStringLiteral(". Replace them?")) +
                             QStringLiteral("\n\n") + AFolder;
    return TZEBDialog::ShowMessageConfirmYesNo(question) == mrYes;
}

} // namespace

void TfrmTSRMain::CenterHTMLExportOverlay()
{
    const QSize size = layHTMLExporting->size();
    layHTMLExporting->move((tiReportHTML->width() - size.width()) / 2, (tiReportHTML->height() - size.height()) / 2);
}

void TfrmTSRMain::fltAniHTMLExportFadeOutFinish()
{
    layHTMLExporting->hide();
    TFloatAnimation::SetOpacity(layHTMLExporting, 1);
}

bool TfrmTSRMain::btnHTMLReportClick()
{
    const bool percent = chkHTMLReportIncludePercent->isChecked();
    const QString output = txtHTMLOutputFilename->text();
    if (output.isEmpty()) {
        TZEBDialog::ShowMessageInfo(QStringLiteral("Please select an HTML Output file first."));
        txtHTMLOutputFilename->setFocus();
        return false;
    }
    if (RefuseWhileBusy(QString::fromLatin1(kTitle)) || !FLrDatabase || !FLrDatabase->CatalogLoaded())
        return false;
    const TBusyScope busy(this);
    Log(TLogEntryType::letInfo, QStringLiteral("Start"), QString(), output);
    // The page's target is checked before anything is written: the chart
    // images go first, and a refused page writes none of them either.
    QString refusal;
    if (!TzebProtectedFiles::CheckWriteTarget(output, &refusal)) {
        TTSRGuard::ReportFileNotSaved(QString::fromLatin1(kTitle), output, refusal);
        Log(TLogEntryType::letInfo, QStringLiteral("Finish"));
        return false;
    }
    const QString extension = cboChartFormat->currentText().toLower();
    const QString folder = FolderWithSeparator(output);

    TTSRHTMLReportOptions options;
    const QCheckBox *sections[HTMLSectionCount] = {chkHTMLReportIncludeCameraList, chkHTMLReportIncludeISOList,
                                                   chkHTMLReportIncludeLensList,   chkHTMLReportIncludeApertureList,
                                                   chkHTMLReportIncludeFocalList,  chkHTMLReportIncludeFormatList};
    for (int k = 0; k < HTMLSectionCount; ++k)
        options.IncludeSection[k] = sections[k]->isChecked();
    options.ByName = cboHTMLReportSortOrder->currentIndex() == 0;
    options.Ascending = cboHTMLReportSortDirection->currentIndex() == 0;
    options.ListNumbers = chkHTMLListNumbering->isChecked();
    options.Percent = percent;
    options.ChartInclude = chkHTMLChartInclude->isChecked();
    options.PageColor = ccbHTMLPageColor->Color();
    options.PageTextColor = ccbHTMLPageTextColor->Color();
    options.PageHeaderColor = ccbHTMLPageHeaderColor->Color();
    ShownSpanTexts(options.SpanCountText, options.SpanUnitText);
    options.AppNameShort = App->AppNameShort();
    options.VersionString = App->VersionString();

    // Every image file is named here, before anything is written, so that
    // files already there under those names are asked about first.
    const int volumePages = chtPhotoVolumes->PointCount() == 0 ? 0
                            : cboVolumePage->isHidden()      ? 1
                                                             : cboVolumePage->count();
    const TTSRHTMLReportImages images = TTSRHTMLReport::Images(*FLrDatabase, options, extension, volumePages);
    if (!ImagesMayBeReplaced(output, folder, images.All())) {
        TZEBDialog::ShowMessageInfo(QStringLiteral("The report was not written, and the files already in its "
                                                   "folder were kept.\n\n") +
                                    output);
        Log(TLogEntryType::letInfo, QStringLiteral("Not written: the files already in its folder were kept"),
            QString(), output);
        Log(TLogEntryType::letInfo, QStringLiteral("Finish"));
        return false;
    }

    // The overlay over a disabled page; the filter bar waits with it, so that
    // its controls never show another filter than the lists being written.
    layHTMLReportContent->setEnabled(false);
    layFilter->setEnabled(false);
    pbHTMLExporting->setMaximum(HTMLProgressMax);
    pbHTMLExporting->setValue(0);
    fltAniHTMLExportFadeOut->Stop();
    fltaniHTMLExporting->Stop();
    layHTMLExporting->resize(350, layHTMLExporting->height());
    CenterHTMLExportOverlay();
    TFloatAnimation::SetOpacity(layHTMLExporting, 1);
    layHTMLExporting->show();
    layHTMLExporting->raise();
    QCoreApplication::processEvents();
    Pause(500);

    QStringList failedImages;
    QString error;
    bool written = false;
    try {
        const auto saveChart = [&](QWidget *AChart, const QString &AFileName) {
            QString reason;
            const QString paragraph = FChartMan->SaveChartFile(
                AChart, AFileName, ccbHTMLChartBkgColor->Color(), ccbHTMLPageTextColor->Color(),
                chkHTMLChartLink->isChecked(), chkHTMLChartLimitSize->isChecked(), spinChartSize->value(), &reason);
            // Each image with its reason, as every other writer shows it.
            if (paragraph.startsWith(QLatin1String(kImageError)))
                failedImages << (reason.isEmpty() ? AFileName : AFileName + QStringLiteral("\n") + reason);
            return paragraph;
        };
        QWidget *const charts[HTMLSectionCount] = {chtCameraUsage,   chtISOUsage,         chtLensUsage,
                                                   chtApertureUsage, chtFocalLengthUsage, chtFileFormatUsage};
        TTSRHTMLReportHooks hooks;
        hooks.ChartImage = [&](TTSRHTMLSection ASection, const QString &AName) {
            return saveChart(charts[static_cast<int>(ASection)], folder + AName);
        };
        hooks.VolumeImages = [&](const QStringList &ANames) {
            QStringList paragraphs;
            if (volumePages == 1) {
                paragraphs << saveChart(chtPhotoVolumes, folder + ANames.value(0));
                return paragraphs;
            }
            // One image per page; the page shown before comes back whatever happens.
            const int shown = cboVolumePage->currentIndex();
            struct TRestorePage {
                TfrmTSRMain *Window;
                int Page;
                ~TRestorePage()
                {
                    Window->cboVolumePage->setVisible(true);
                    Window->ShowPhotoVolumePage(Window->chtPhotoVolumes, Page);
                }
            } restore{this, shown};
            cboVolumePage->setVisible(false);
            for (int p = 0; p < ANames.size(); ++p) {
                ShowPhotoVolumePage(chtPhotoVolumes, p);
                paragraphs << saveChart(chtPhotoVolumes, folder + ANames[p]);
                // Many pages take a while: the window paints between them.
                QCoreApplication::processEvents();
            }
            return paragraphs;
        };
        hooks.Progress = [this](int AValue) {
            pbHTMLExporting->setValue(AValue);
            QCoreApplication::processEvents();
        };

        const QString page = TTSRHTMLReport::Build(*FLrDatabase, options, images,
                                                   DateTimeToLocaleText(TPlatform::SystemClock().Now()), QLocale(),
                                                   hooks);
        QString reason;
        written = TzebFiles::WriteFileAtomic(output, page.toUtf8(), &reason);
        if (!written)
            error = QStringLiteral("There was an error saving the following file:\n\n") + output +
                    QStringLiteral("\n\n") + reason;
        else if (!failedImages.isEmpty())
            error = QStringLiteral("The report was written, but these chart images could not be written:\n\n") +
                    failedImages.join(QStringLiteral("\n\n"));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error.");
    }

    // Whatever happened, the page is usable again and the overlay goes.
    Pause(300);
    layHTMLReportContent->setEnabled(true);
    layFilter->setEnabled(true);
    if (App && App->Settings()->ShowAnimations()) {
        fltaniHTMLExporting->SetStartValue(float(layHTMLExporting->width()));
        fltAniHTMLExportFadeOut->Start();
        fltaniHTMLExporting->Start();
    } else {
        layHTMLExporting->hide();
    }

    if (!error.isEmpty()) {
        TTSRGuard::Report(QString::fromLatin1(kTitle), error);
    } else if (chkHTMLOpenDefaultBrowser->isChecked()) {
        TzebFiles::Open(output);
    }
    Log(TLogEntryType::letInfo, QStringLiteral("Finish"));
    return written && error.isEmpty();
}

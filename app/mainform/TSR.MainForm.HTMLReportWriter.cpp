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

    const QString folder = FolderWithSeparator(output);
    QStringList failedImages;
    QString error;
    bool written = false;
    try {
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
        options.SpanCountText = cboFilterTimeSpanCount->currentText();
        options.SpanUnitText = cboFilterTimeSpanType->currentText();
        options.AppNameShort = App->AppNameShort();
        options.VersionString = App->VersionString();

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
        hooks.ChartImage = [&](TTSRHTMLSection ASection) {
            return saveChart(charts[static_cast<int>(ASection)],
                             folder + TTSRHTMLReport::ImageStem(ASection) + extension);
        };
        hooks.VolumeImages = [&] {
            QStringList paragraphs;
            if (chtPhotoVolumes->PointCount() == 0)
                return paragraphs;
            if (cboVolumePage->isHidden()) {
                paragraphs << saveChart(chtPhotoVolumes, folder + QStringLiteral("file-volume.") + extension);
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
            const int pages = cboVolumePage->count();
            for (int p = 0; p < pages; ++p) {
                ShowPhotoVolumePage(chtPhotoVolumes, p);
                paragraphs << saveChart(chtPhotoVolumes, folder + QStringLiteral("file-volume-") +
                                                             QString::number(p + 1) + QLatin1Char('.') + extension);
                // Many pages take a while: the window paints between them.
                QCoreApplication::processEvents();
            }
            return paragraphs;
        };
        hooks.Progress = [this](int AValue) {
            pbHTMLExporting->setValue(AValue);
            QCoreApplication::processEvents();
        };

        const QString page = TTSRHTMLReport::Build(*FLrDatabase, options,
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

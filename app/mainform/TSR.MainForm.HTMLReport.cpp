// The HTML report options.
#include "TSR.MainForm.h"

#include "TSR.App.h"
#include "TSR.Controls.h"
#include "TSR.FileDialog.h"
#include "TSR.LRDatabase.h"
#include "TSR.Settings.h"
#include "ZEB.Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>

// Copies each stored HTML report setting into its control on the report page. The combo boxes are
// set through SetComboboxValueFromSetting.
void TfrmTSRMain::LoadHTMLReportOptions()
{
    TTSRSettings *s = App->Settings();
    SetComboboxValueFromSetting(cboHTMLReportSortOrder, s->ReportHTMLItemSortType());
    SetComboboxValueFromSetting(cboHTMLReportSortDirection, s->ReportHTMLItemSortDirection());
    chkHTMLReportIncludeCameraList->setChecked(s->ReportHTMLIncludeCameraList());
    chkHTMLReportIncludeISOList->setChecked(s->ReportHTMLIncludeISOList());
    chkHTMLReportIncludeLensList->setChecked(s->ReportHTMLIncludeLensList());
    chkHTMLReportIncludeApertureList->setChecked(s->ReportHTMLIncludeApertureList());
    chkHTMLReportIncludeFocalList->setChecked(s->ReportHTMLIncludeFocalList());
    chkHTMLReportIncludeFormatList->setChecked(s->ReportHTMLIncludeFormatList());
    chkHTMLListNumbering->setChecked(s->ReportHTMLIncludeListNumbers());
    chkHTMLReportIncludePercent->setChecked(s->ReportHTMLIncludePercent());
    chkHTMLChartInclude->setChecked(s->ReportHTMLChartInclude());
    chkHTMLChartLink->setChecked(s->ReportHTMLChartLink());
    chkHTMLChartLimitSize->setChecked(s->ReportHTMLChartLimitSize());
    spinChartSize->setValue(s->ReportHTMLChartSize());
    ccbHTMLPageColor->SetColor(s->ReportHTMLPageBackColor());
    ccbHTMLPageTextColor->SetColor(s->ReportHTMLPageTextColor());
    ccbHTMLPageHeaderColor->SetColor(s->ReportHTMLPageHeadColor());
    ccbHTMLChartBkgColor->SetColor(s->ReportHTMLChartBkgColor());
    chkHTMLOpenDefaultBrowser->setChecked(s->ReportHTMLOpenDefaultBrowser());
    const QString output = s->ReportHTMLOutputFilename();
    // A stored path is restored only if it is non-empty and its folder still exists. For example,
    // a path whose folder has been deleted leaves the field empty, and the report button then asks
    // the user to choose a file first.
    txtHTMLOutputFilename->setText(!output.isEmpty() && QFileInfo(output).absoluteDir().exists() ? output
                                                                                                   : QString());
    // This call is needed because setChecked emits toggled only when the state actually changes.
    // If the loaded value matches the current one, the chart controls would otherwise keep a stale
    // enabled state.
    chkHTMLChartIncludeChange();
}

void TfrmTSRMain::chkHTMLChartIncludeChange()
{
    // Chart linking and the size/format group only matter when chart images are included, so they
    // are enabled together with that check box.
    const bool include = chkHTMLChartInclude->isChecked();
    chkHTMLChartLink->setEnabled(include);
    layHTMLChartSizeFormat->setEnabled(include);
}

void TfrmTSRMain::btnHTMLOutputFileBrowseClick()
{
    dlgSave->SetFilter(QStringLiteral("HTML Files (*.html;*.htm)|*.html;*.htm"));
    dlgSave->SetFilterIndex(1);
    dlgSave->SetDefaultExt(QStringLiteral(".html"));
    const QString current = txtHTMLOutputFilename->text();
    // If a file has already been chosen, the dialog reopens in that file's folder with its name
    // filled in.
    if (!current.isEmpty()) {
        dlgSave->SetInitialDir(FolderWithSeparator(current));
        dlgSave->SetFileName(QFileInfo(current).fileName());
    } else {
        // If nothing has been chosen yet, the dialog starts in the remembered folder, or in
        // Documents when none is remembered.
        if (dlgSave->InitialDir().isEmpty())
            dlgSave->SetInitialDir(App->DocumentsFolderPath());
        const QString folder = WithSeparator(dlgSave->InitialDir());
        // The suggested name is the catalog's base name plus "-Report": for a catalog
        // "Photos.lrcat" this gives "Photos-Report". If no database is open, the base name is
        // empty and the prefix is just "-Report". GetUniqueFileName builds the full name in the
        // folder, and only its file-name part is kept.
        const QString prefix =
            QFileInfo(FLrDatabase ? FLrDatabase->CatalogFileName() : QString()).completeBaseName() +
            QStringLiteral("-Report");
        dlgSave->SetFileName(
            QFileInfo(TzebFiles::GetUniqueFileName(prefix, QStringLiteral(".html"), folder)).fileName());
    }
    // If the user cancels, the current path stays as it is.
    if (!dlgSave->Execute())
        return;
    // The absolute path is stored. The dialog's initial folder moves to the chosen file's folder,
    // so the next browse starts there.
    const QString chosen = QFileInfo(dlgSave->FileName()).absoluteFilePath();
    txtHTMLOutputFilename->setText(chosen);
    dlgSave->SetInitialDir(FolderWithSeparator(chosen));
}

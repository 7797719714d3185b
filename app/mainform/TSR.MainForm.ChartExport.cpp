// Saving a chart as CSV or as an image, from its popup menu or the File menu.
#include "TSR.MainForm.h"

#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.FileDialog.h"
#include "TSR.Guard.h"
#include "TSR.ImageFile.h"
#include "TSR.Menus.h"
#include "ZEB.Files.h"
#include "ZEB.UIUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>

#include <typeinfo>

namespace {

// One text field: in double quotes, each double quote inside doubled, so
// that a CSV reader gets the label back whole.
QString QuoteCSV(const QString &AText)
{
    // The text is copied before the quotes are doubled, because the argument is const. For
    // example, a"b becomes "a""b", and an empty label becomes "".
    QString text = AText;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The slice label without its bracketed suffix: "Canon (60%)" gives "Canon".
QString StripMarkSuffix(const QString &AText)
{
    // Only the first '(' counts, so "Lens (A) (60%)" also gives "Lens". A label that starts with
    // '(' comes back empty. A label with no '(' is returned untouched, with no trimming.
    const int bracket = AText.indexOf(QLatin1Char('('));
    if (bracket < 0)
        return AText;
    QString result = AText.left(bracket);
    // Trims every character at or below space (tabs and other control characters too) from both
    // ends. For "Canon (60%)", bracket is 6, left gives "Canon ", and the trailing space goes.
    int start = 0, end = result.size();
    while (start < end && result.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && result.at(end - 1) <= QLatin1Char(' '))
        --end;
    return result.mid(start, end - start);
}

// Shortest general form, no grouping, in ASCII digits whatever the locale:
// a spreadsheet reads native digits (Arabic, Persian) as text, not numbers.
QString ValueText(double AValue)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Precision 15 in 'g' form drops trailing zeros. 120.0 gives "120", 0.25 gives "0.25", and
    // very large or small values switch to exponent form.
    return locale.toString(AValue, 'g', 15);
}

// Maps a chart's object name to the two CSV column titles, searching the table in order. The table
// lists the same eleven charts that SetupChartPopups wires up.
void CSVHeaders(const QString &AName, QString &AFirst, QString &ASecond)
{
    static const struct {
        const char *chart;
        const char *first;
        const char *second;
    } headers[] = {
        {"chtCameraSummary", "Camera", "Count"},    {"chtCameraUsage", "Camera", "Count"},
        {"chtLensSummary", "Lens", "Count"},        {"chtLensUsage", "Lens", "Count"},
        {"chtFileSummary", "File Format", "Count"}, {"chtFileFormatUsage", "File Format", "Count"},
        {"chtCatalogSpace", "Area", "Bytes"},       {"chtISOUsage", "ISO", "Count"},
        {"chtApertureUsage", "Aperture", "Count"},  {"chtFocalLengthUsage", "Focal Length", "Count"},
        {"chtPhotoVolumes", "Date", "Count"},
    };
    // Both outputs are emptied first, so a name that is not in the table gives a header row of
    // "","" rather than stale text from the caller.
    AFirst.clear();
    ASecond.clear();
    for (const auto &h : headers)
        if (AName == QLatin1String(h.chart)) {
            AFirst = QString::fromLatin1(h.first);
            ASecond = QString::fromLatin1(h.second);
            return;
        }
}

// "chtCameraUsage" proposes "CameraUsage" + extension.
QString ProposedName(const QWidget *AChart, const QString &AExtension)
{
    // Only a leading "cht" is removed. "chtPhotoVolumes" with ".jpg" proposes "PhotoVolumes.jpg",
    // and a name without the prefix is used whole.
    QString name = AChart->objectName();
    if (name.startsWith(QLatin1String("cht")))
        name.remove(0, 3);
    return name + AExtension;
}

} // namespace

void TfrmTSRMain::SetupChartPopups()
{
    const QList<QWidget *> charts = {chtCameraSummary, chtLensSummary,  chtFileSummary,      chtCameraUsage,
                                     chtLensUsage,     chtFileFormatUsage, chtCatalogSpace,  chtISOUsage,
                                     chtApertureUsage, chtFocalLengthUsage, chtPhotoVolumes};
    for (QWidget *chart : charts) {
        // The widget then sends customContextMenuRequested instead of showing a default menu. That
        // signal is what lets the single shared pumChart serve every chart.
        chart->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chart, &QWidget::customContextMenuRequested, this, [this, chart](const QPoint &APos) {
            // Records which chart was clicked before the menu opens. The Save and Export actions
            // have no other way to know their target.
            FChartPopupComponent = chart;
            // APos is in the chart's own coordinates, and popup needs screen coordinates.
            pumChart->popup(chart->mapToGlobal(APos));
        });
    }
    connect(miChartSave, &QAction::triggered, this, [this] { miChartSaveClick(); });
    connect(miChartExportCSV, &QAction::triggered, this, [this] { miChartExportCSVClick(); });
}

void TfrmTSRMain::miChartSaveClick()
{
    // Goes through MainMenuCommand with the chart's name rather than calling SaveChartImage
    // directly. The popup therefore gets the same busy refusal as the File menu. Nothing happens
    // if no chart has been right-clicked yet.
    TTSRGuard::Run(this, QStringLiteral("SaveChartImage"), [this] {
        if (FChartPopupComponent)
            MainMenuCommand(this, TTSRMenuCommandType::ExportChartIMG, FChartPopupComponent->objectName());
    });
}

void TfrmTSRMain::miChartExportCSVClick()
{
    TTSRGuard::Run(this, QStringLiteral("DoExportChartCSV"), [this] {
        if (FChartPopupComponent)
            MainMenuCommand(this, TTSRMenuCommandType::ExportChartCSV, FChartPopupComponent->objectName());
    });
}

void TfrmTSRMain::DoExportChartCSV(QWidget *AChart)
{
    dlgSave->SetFilter(QStringLiteral("Comma Seperated Value Files (*.csv)|*.csv"));
    dlgSave->SetFilterIndex(1);
    dlgSave->SetDefaultExt(QStringLiteral(".csv"));
    if (dlgSave->InitialDir().isEmpty())
        dlgSave->SetInitialDir(App->DocumentsFolderPath());
    dlgSave->SetFileName(ProposedName(AChart, QStringLiteral(".csv")));
    // The dialog is modal, so the window may have begun closing while it was open. In that case
    // nothing is written.
    if (!dlgSave->Execute() || ShuttingDown())
        return;
    const QString fileName = dlgSave->FileName();
    dlgSave->SetInitialDirFromFile(fileName);
    bool written = false;
    QString reason;
    // typeid compares exact dynamic types, so a class derived from TChart or TTMSFMXChart reaches
    // the error branch.
    if (typeid(*AChart) == typeid(TChart)) {
        written = WriteTeeChartCSV(static_cast<TChart *>(AChart), fileName, &reason);
    } else if (typeid(*AChart) == typeid(TTMSFMXChart)) {
        written = WriteTMSChartCSV(static_cast<TTMSFMXChart *>(AChart), fileName, &reason);
    } else {
        TZEBDialog::ShowMessageError(QStringLiteral("Error: Chart Type unknown. Please report this error."));
        return;
    }
    if (!written)
        TTSRGuard::ReportFileNotSaved(QStringLiteral("DoExportChartCSV"), fileName, reason);
}

// Writes a header row, then one row per slice as quoted label, comma, value. For example, slice
// "Canon (60%)" with value 120 gives "Canon",120. Rows are joined by newlines with none after the
// last. With no slices the file holds only the header line and its newline. The text is written as
// UTF-8 through WriteFileAtomic.
bool TfrmTSRMain::WriteTeeChartCSV(TChart *AChart, const QString &AFileName, QString *AError)
{
    QString first, second;
    CSVHeaders(AChart->objectName(), first, second);
    QString text = QuoteCSV(first) + QLatin1Char(',') + QuoteCSV(second) + QLatin1Char('\n');
    const int count = AChart->SliceCount();
    for (int i = 0; i < count; ++i) {
        QString mark = AChart->SliceLabel(i);
        // An unlabelled slice uses its value as the label, so that row holds the value twice.
        if (mark.isEmpty())
            mark = ValueText(AChart->SliceValue(i));
        text += QuoteCSV(StripMarkSuffix(mark)) + QLatin1Char(',') + ValueText(AChart->SliceValue(i));
        if (i < count - 1)
            text += QLatin1Char('\n');
    }
    return TzebFiles::WriteFileAtomic(AFileName, text.toUtf8(), AError);
}

bool TfrmTSRMain::WriteTMSChartCSV(TTMSFMXChart *AChart, const QString &AFileName, QString *AError)
{
    QString first, second;
    CSVHeaders(AChart->objectName(), first, second);
    QString text = QuoteCSV(first) + QLatin1Char(',') + QuoteCSV(second) + QLatin1Char('\n');
    const int count = AChart->PointCount();
    for (int i = 0; i < count; ++i) {
        // Point labels are quoted but not stripped of bracketed suffixes, unlike the slice labels
        // above.
        text += QuoteCSV(AChart->PointXText(i)) + QLatin1Char(',') + ValueText(AChart->PointY(i));
        if (i < count - 1)
            text += QLatin1Char('\n');
    }
    return TzebFiles::WriteFileAtomic(AFileName, text.toUtf8(), AError);
}

void TfrmTSRMain::SaveChartImage(QWidget *AChart)
{
    // The filter list and its index come from TTSRImageFile. The proposed name ends in .jpg to
    // match the default extension.
    dlgSave->SetFilter(TTSRImageFile::DialogFilter());
    dlgSave->SetFilterIndex(4);
    dlgSave->SetDefaultExt(QStringLiteral(".jpg"));
    if (dlgSave->InitialDir().isEmpty())
        dlgSave->SetInitialDir(App->DocumentsFolderPath());
    dlgSave->SetFileName(ProposedName(AChart, QStringLiteral(".jpg")));
    if (!dlgSave->Execute() || ShuttingDown())
        return;
    const QString fileName = dlgSave->FileName();
    dlgSave->SetInitialDirFromFile(fileName);
    QString reason;
    // The HTML report's colours, link and size options are passed through, so the saved file
    // follows those settings. reason is filled in by SaveChartFile for the error report below.
    const QString result =
        FChartMan->SaveChartFile(AChart, fileName, ccbHTMLChartBkgColor->Color(), ccbHTMLPageTextColor->Color(),
                                 chkHTMLChartLink->isChecked(), chkHTMLChartLimitSize->isChecked(),
                                 spinChartSize->value(), &reason);
    // A file that could not be written is said so, not passed over in silence.
    if (result.startsWith(QLatin1String("<!-- Error:")))
        TTSRGuard::ReportFileNotSaved(QStringLiteral("SaveChartImage"), fileName, reason);
}

// The text report: built into the memo, saved as a .txt file.
#include "TSR.MainForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.FileDialog.h"
#include "TSR.LRDatabase.h"
#include "TSR.Settings.h"
#include "TSR.TextReport.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Leads both the log entry and the message box when a save fails; the writer's reason, when there
// is one, follows it.
const char *const kSaveError = "There was an error saving the following file:";

// Lines the memo takes in one turn of the event loop: a report of every model
// of a large catalog (tens of thousands of lines) set at once blocked the
// window for longer than a refresh may.
constexpr qsizetype kReportLinesPerTurn = 2000;

// Every entry goes under the DoSaveReport title, and nothing is logged while App is null.
void Log(TLogEntryType AType, const QString &ADescription, const QString &AError = QString(),
         const QString &AInfo = QString())
{
    if (App)
        App->AddLogItem(AType, QStringLiteral("DoSaveReport"), ADescription, AError, AInfo);
}

} // namespace

// Each report option, whether checkbox or sort combo, rebuilds the whole report when it changes;
// chkHTMLOpenDefaultBrowser is in the list too, so toggling it also rebuilds.
void TfrmTSRMain::ConnectReportHandlers()
{
    for (QCheckBox *check : {chkReportIncludeCameraList, chkReportIncludeISOList, chkReportIncludeLensList,
                             chkReportIncludeApertureList, chkReportIncludeFocalList, chkReportIncludeFormatList,
                             chkReportIncludeListNumbers, chkReportIncludePercent, chkHTMLOpenDefaultBrowser})
        connect(check, &QCheckBox::toggled, this, [this] { ReportFilterOptionChange(); });
    for (QComboBox *combo : {cboTextReportSortOrder, cboTextReportSortDirection})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { ReportFilterOptionChange(); });
}

// Before a catalog is loaded an option change does nothing; otherwise BuildTextReport would append
// its not-loaded line to the memo on every toggle.
void TfrmTSRMain::ReportFilterOptionChange()
{
    if (FLrDatabase && FLrDatabase->CatalogLoaded())
        BuildTextReport();
}

void TfrmTSRMain::BuildTextReport()
{
    // A report still coming in belongs to data or options that are gone.
    FReportPending.clear();
    FReportPendingAt = 0;
    if (FReportTimer)
        FReportTimer->stop();
    // The notice is appended, so any text already in the memo stays above it.
    if (!FLrDatabase || !FLrDatabase->CatalogLoaded()) {
        memoLog->appendPlainText(QStringLiteral("Catalog not loaded, please open catalog first."));
        return;
    }
    TTSRTextReportOptions options;
    options.IncludeCameraList = chkReportIncludeCameraList->isChecked();
    options.IncludeISOList = chkReportIncludeISOList->isChecked();
    options.IncludeLensList = chkReportIncludeLensList->isChecked();
    options.IncludeApertureList = chkReportIncludeApertureList->isChecked();
    options.IncludeFocalList = chkReportIncludeFocalList->isChecked();
    options.IncludeFormatList = chkReportIncludeFormatList->isChecked();
    // Index 0 of each combo is name order and ascending, as CreateTextReportPage fills them; any
    // other index means usage count or descending.
    options.ByName = cboTextReportSortOrder->currentIndex() == 0;
    options.Ascending = cboTextReportSortDirection->currentIndex() == 0;
    options.ListNumbers = chkReportIncludeListNumbers->isChecked();
    options.Percent = chkReportIncludePercent->isChecked();
    ShownSpanTexts(options.SpanCountText, options.SpanUnitText);
    const QStringList lines = TTSRTextReport::Build(*FLrDatabase, options,
                                                    DateTimeToLocaleText(TPlatform::SystemClock().Now()), QLocale());
    ShowReportLines(lines);
}

// The first 2000 lines replace the memo's text in one step, with painting held off meanwhile; the
// rest is kept in FReportPending with FReportPendingAt at 2000, and a zero-interval timer appends
// up to 2000 more per turn. For 4500 lines: 2000 now, then 2000 and 500 on two timeouts. A report
// of 2000 lines or fewer stops any timer left running.
void TfrmTSRMain::ShowReportLines(const QStringList &ALines)
{
    FReportPending.clear();
    FReportPendingAt = 0;
    memoLog->setUpdatesEnabled(false);
    // mid returns the whole list when it holds fewer lines than the limit.
    memoLog->setPlainText(ALines.mid(0, kReportLinesPerTurn).join(QLatin1Char('\n')));
    memoLog->setUpdatesEnabled(true);
    if (ALines.size() <= kReportLinesPerTurn) {
        if (FReportTimer)
            FReportTimer->stop();
        return;
    }
    FReportPending = ALines;
    FReportPendingAt = kReportLinesPerTurn;
    if (!FReportTimer) {
        // A child of the memo: it goes with the memo it fills.
        FReportTimer = new QTimer(memoLog);
        FReportTimer->setObjectName(QStringLiteral("tmrReportLines"));
        // Interval 0 fires once per event-loop turn, so painting and input are handled between
        // parts.
        FReportTimer->setInterval(0);
        connect(FReportTimer, &QTimer::timeout, this, [this] { AppendReportPart(); });
    }
    FReportTimer->start();
}

// count is the smaller of 2000 and the lines left; each part starts with a newline so it continues
// after the memo's last line.
void TfrmTSRMain::AppendReportPart()
{
    const qsizetype count = std::min(kReportLinesPerTurn, FReportPending.size() - FReportPendingAt);
    if (count > 0) {
        // At the end of the document, whatever the user's cursor or scroll
        // position, and not as steps the user could undo.
        QTextDocument *document = memoLog->document();
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(QLatin1Char('\n') + FReportPending.mid(FReportPendingAt, count).join(QLatin1Char('\n')));
        document->setUndoRedoEnabled(undo);
        FReportPendingAt += count;
    }
    // Once every line is in, the list and index are reset and the timer stops; the emptied list is
    // what ends the loop in FinishReportLines.
    if (FReportPendingAt >= FReportPending.size()) {
        FReportPending.clear();
        FReportPendingAt = 0;
        FReportTimer->stop();
    }
}

// Appends all remaining parts at once so the memo holds the whole report; DoSaveReport calls it
// before reading the memo.
void TfrmTSRMain::FinishReportLines()
{
    while (!FReportPending.isEmpty())
        AppendReportPart();
}

// The dialog's starting folder is set only when it has none: the last export folder if it still
// exists, else Documents, else the home folder. On a confirmed save the memo text goes out in one
// atomic UTF-8 write, and the folder is remembered in settings only after that write succeeds.
void TfrmTSRMain::DoSaveReport()
{
    Log(TLogEntryType::letInfo, QStringLiteral("Start"));
    if (dlgSave->InitialDir().isEmpty()) {
        const QString last = App->Settings()->FolderLastReportExport();
        if (!last.isEmpty() && QFileInfo(last).isDir()) {
            dlgSave->SetInitialDir(last);
        } else {
            QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (documents.isEmpty() || !QFileInfo(documents).isDir())
                documents = QDir::homePath();
            dlgSave->SetInitialDir(documents);
        }
    }
    dlgSave->SetDefaultExt(QStringLiteral("txt"));
    dlgSave->SetFilter(QStringLiteral("Text Files (*.txt)|*.txt"));
    dlgSave->SetFilterIndex(1);
    // The catalog file name without its last suffix, plus -Report.txt: Photos.lrcat gives
    // Photos-Report.txt; with no database the name is just -Report.txt.
    dlgSave->SetFileName(QFileInfo(FLrDatabase ? FLrDatabase->CatalogFileName() : QString()).completeBaseName() +
                         QStringLiteral("-Report.txt"));
    if (dlgSave->Execute() && !ShuttingDown()) {
        const QString fileName = dlgSave->FileName();
        const QString folder = FolderWithSeparator(fileName);
        dlgSave->SetInitialDir(folder);
        // Parts still waiting on the timer are added first, or the file would hold only the lines
        // shown so far.
        FinishReportLines();
        QString text;
        // Splitting and re-adding ends every line, the last one included, with a newline.
        const QStringList lines = memoLog->toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            text += line + QLatin1Char('\n');
        QString reason;
        if (TzebFiles::WriteFileAtomic(fileName, text.toUtf8(), &reason)) {
            App->Settings()->SetFolderLastReportExport(folder);
            Log(TLogEntryType::letInfo, QStringLiteral("Saved Report File"), QString(), fileName);
        } else {
            // The writer's reason (a refused target among them) follows the file.
            const QString message = reason.isEmpty() ? QString::fromLatin1(kSaveError)
                                                     : QString::fromLatin1(kSaveError) + QLatin1Char(' ') + reason;
            Log(TLogEntryType::letInfo, QStringLiteral("Error Saving File"), message, fileName);
            TZEBDialog::ShowMessageInfo(QString::fromLatin1(kSaveError) + QStringLiteral("\n\n") + fileName +
                                        (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason));
        }
    }
    Log(TLogEntryType::letInfo, QStringLiteral("Finish"));
}

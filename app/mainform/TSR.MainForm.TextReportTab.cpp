// The "View Text Report" page: the report options above the report itself.
#include "TSR.MainForm.h"

#include "TSR.FormBuilders.h"
#include "TSR.Memo.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

// Builds the page inside tiReportText: a two-by-three grid of list checkboxes, then a row with the
// two sort combos, the numbering and percent checkboxes and the save button pushed right by a
// stretch, then the memo, which takes all extra height. Every option starts checked or at index 0,
// and those defaults are what BuildTextReport reads until the user changes them.
// ConnectReportHandlers dereferences these widgets, so it must run after this.
void TfrmTSRMain::CreateTextReportPage()
{
    QWidget *p = tiReportText;
    auto *column = new QVBoxLayout(p);
    auto *options = new QGridLayout;
    chkReportIncludeCameraList = B::Check(p, QStringLiteral("chkReportIncludeCameraList"),
                                          QStringLiteral("Include Camera List"), true);
    chkReportIncludeISOList = B::Check(p, QStringLiteral("chkReportIncludeISOList"), QStringLiteral("Include ISO List"),
                                       true);
    chkReportIncludeLensList = B::Check(p, QStringLiteral("chkReportIncludeLensList"),
                                        QStringLiteral("Include Lens List"), true);
    chkReportIncludeApertureList = B::Check(p, QStringLiteral("chkReportIncludeApertureList"),
                                            QStringLiteral("Include Aperture List"), true);
    chkReportIncludeFocalList = B::Check(p, QStringLiteral("chkReportIncludeFocalList"),
                                         QStringLiteral("Include Focal Length List"), true);
    chkReportIncludeFormatList = B::Check(p, QStringLiteral("chkReportIncludeFormatList"),
                                          QStringLiteral("Include File Format List"), true);
    options->addWidget(chkReportIncludeCameraList, 0, 0);
    options->addWidget(chkReportIncludeISOList, 0, 1);
    options->addWidget(chkReportIncludeLensList, 0, 2);
    options->addWidget(chkReportIncludeApertureList, 1, 0);
    options->addWidget(chkReportIncludeFocalList, 1, 1);
    options->addWidget(chkReportIncludeFormatList, 1, 2);
    column->addLayout(options);

    auto *row = new QHBoxLayout;
    // Index 0 is name order and index 1 usage count; BuildTextReport tests only for index 0.
    cboTextReportSortOrder = B::Combo(
        p, QStringLiteral("cboTextReportSortOrder"),
        {QStringLiteral("Show by Alphabetical/Item Order"), QStringLiteral("Show by Item Usage Count")}, 0);
    row->addWidget(cboTextReportSortOrder);
    // Index 0 is ascending, the only index BuildTextReport tests for.
    cboTextReportSortDirection = B::Combo(p, QStringLiteral("cboTextReportSortDirection"),
                                          {QStringLiteral("Sort Ascending"), QStringLiteral("Sort Descending")}, 0);
    row->addWidget(cboTextReportSortDirection);
    chkReportIncludeListNumbers = B::Check(p, QStringLiteral("chkReportIncludeListNumbers"),
                                           QStringLiteral("Number List Items"), true);
    row->addWidget(chkReportIncludeListNumbers);
    chkReportIncludePercent = B::Check(p, QStringLiteral("chkReportIncludePercent"),
                                       QStringLiteral("Include percent with photo count"), true);
    row->addWidget(chkReportIncludePercent);
    row->addStretch(1);
    btnTextReportSave = B::Button(p, QStringLiteral("btnTextReportSave"), QStringLiteral("Save Text Report..."), 110);
    row->addWidget(btnTextReportSave);
    column->addLayout(row);

    memoLog = B::Make<TTSRMemo>(p, QStringLiteral("memoLog"));
    // A fixed-width font with wrapping off keeps each report line on one row and its characters in
    // even columns.
    memoLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(memoLog, 1);
}

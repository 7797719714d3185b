// The "Create HTML Report" page: what the report holds, how it looks, where
// it goes.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.Controls.h"
#include "TSR.FormBuilders.h"
#include "TSR.Guard.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

// Builds the report page's controls with their default values, the export overlay and its two
// animations, and connects the page's buttons and the chart check box.
void TfrmTSRMain::CreateHTMLReportPage()
{
    // The controls sit in one content widget, so that the report run can
    // disable them all at once while its overlay covers the page.
    auto *page = new QVBoxLayout(tiReportHTML);
    // With zero margins, the content widget fills the whole tab.
    page->setContentsMargins(0, 0, 0, 0);
    layHTMLReportContent = B::Make<QWidget>(tiReportHTML, QStringLiteral("layHTMLReportContent"));
    page->addWidget(layHTMLReportContent);
    QWidget *p = layHTMLReportContent;
    auto *column = new QVBoxLayout(p);

    column->addWidget(B::Header(p, QStringLiteral("Sections to Export")));
    auto *sections = new QHBoxLayout;
    chkHTMLReportIncludeCameraList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeCameraList"), QStringLiteral("Camera List"), true);
    chkHTMLReportIncludeLensList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeLensList"), QStringLiteral("Lens List"), true);
    chkHTMLReportIncludeISOList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeISOList"), QStringLiteral("ISO List"), true);
    chkHTMLReportIncludeFocalList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeFocalList"), QStringLiteral("Focal Length List"), true);
    chkHTMLReportIncludeFormatList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeFormatList"), QStringLiteral("File Format List"), true);
    chkHTMLReportIncludeApertureList =
        B::Check(p, QStringLiteral("chkHTMLReportIncludeApertureList"), QStringLiteral("Aperture List"), true);
    // Each pointer is cast to QWidget* because a braced list used in a range-for must hold
    // elements of a single type.
    for (QWidget *w : {static_cast<QWidget *>(chkHTMLReportIncludeCameraList), static_cast<QWidget *>(chkHTMLReportIncludeLensList),
                       static_cast<QWidget *>(chkHTMLReportIncludeISOList), static_cast<QWidget *>(chkHTMLReportIncludeFocalList),
                       static_cast<QWidget *>(chkHTMLReportIncludeFormatList),
                       static_cast<QWidget *>(chkHTMLReportIncludeApertureList)})
        sections->addWidget(w);
    sections->addStretch(1);
    column->addLayout(sections);

    column->addWidget(B::Header(p, QStringLiteral("List Options")));
    auto *lists = new QHBoxLayout;
    // The item order matters: btnHTMLReportClick reads index 0 as "sort by name" and, for the
    // second combo, index 0 as "ascending".
    cboHTMLReportSortOrder = B::Combo(
        p, QStringLiteral("cboHTMLReportSortOrder"),
        {QStringLiteral("Show by Alphabetical/Item Order"), QStringLiteral("Show by Item Usage Count")}, 0);
    cboHTMLReportSortDirection = B::Combo(p, QStringLiteral("cboHTMLReportSortDirection"),
                                          {QStringLiteral("Sort Ascending"), QStringLiteral("Sort Descending")}, 0);
    chkHTMLListNumbering = B::Check(p, QStringLiteral("chkHTMLListNumbering"), QStringLiteral("Number List Items"), true);
    chkHTMLReportIncludePercent = B::Check(p, QStringLiteral("chkHTMLReportIncludePercent"),
                                           QStringLiteral("Include percent with photo count"), true);
    lists->addWidget(cboHTMLReportSortOrder);
    lists->addWidget(cboHTMLReportSortDirection);
    lists->addWidget(chkHTMLListNumbering);
    lists->addWidget(chkHTMLReportIncludePercent);
    lists->addStretch(1);
    column->addLayout(lists);

    column->addWidget(B::Header(p, QStringLiteral("Chart Options")));
    lblHTMLChartInst = B::Label(p, QStringLiteral("lblHTMLChartInst"),
                                QStringLiteral("Chart images will be saved just as they appear in the application "
                                               "tabs, including thier size."));
    column->addWidget(lblHTMLChartInst);
    auto *charts = new QHBoxLayout;
    chkHTMLChartInclude =
        B::Check(p, QStringLiteral("chkHTMLChartInclude"), QStringLiteral("Include chart images"), true);
    chkHTMLChartLink = B::Check(p, QStringLiteral("chkHTMLChartLink"),
                                QStringLiteral("Link chart images to full size chart images"), true);
    charts->addWidget(chkHTMLChartInclude);
    charts->addWidget(chkHTMLChartLink);
    // The limit check box, the spin box and the format combo sit in their own widget, so
    // chkHTMLChartIncludeChange can enable or disable them all with one call.
    layHTMLChartSizeFormat = B::Make<QWidget>(p, QStringLiteral("layHTMLChartSizeFormat"));
    auto *sizeFormat = new QHBoxLayout(layHTMLChartSizeFormat);
    sizeFormat->setContentsMargins(0, 0, 0, 0);
    chkHTMLChartLimitSize = B::Check(layHTMLChartSizeFormat, QStringLiteral("chkHTMLChartLimitSize"),
                                     QStringLiteral("Limit chart image width to:"), true);
    spinChartSize = B::Make<QSpinBox>(layHTMLChartSizeFormat, QStringLiteral("spinChartSize"));
    // Chart width limit, from 100 to 4000 pixels, defaulting to 1000.
    spinChartSize->setRange(100, 4000);
    spinChartSize->setValue(1000);
    // The report run lowercases the current text to get the image file extension, so "PNG" becomes
    // "png". The item texts must therefore be valid extensions.
    cboChartFormat = B::Combo(layHTMLChartSizeFormat, QStringLiteral("cboChartFormat"),
                              {QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("GIF")}, 0);
    sizeFormat->addWidget(chkHTMLChartLimitSize);
    sizeFormat->addWidget(spinChartSize);
    sizeFormat->addWidget(B::Caption(layHTMLChartSizeFormat, QStringLiteral("pixels")));
    sizeFormat->addSpacing(12);
    sizeFormat->addWidget(B::Caption(layHTMLChartSizeFormat, QStringLiteral("Chart Image File Format:")));
    sizeFormat->addWidget(cboChartFormat);
    // The include/link row is added first, and the size/format widget is added below it as its own
    // row.
    charts->addStretch(1);
    column->addLayout(charts);
    sizeFormat->addStretch(1);
    column->addWidget(layHTMLChartSizeFormat);

    column->addWidget(B::Header(p, QStringLiteral("HTML Page Options")));
    auto *colours = new QGridLayout;
    // One table row per colour box: where to store the created widget, its object name, its
    // caption and its default colour in ARGB.
    const struct {
        TTSRColorComboBox **box;
        const char *name;
        const char *caption;
        QRgb color;
    } boxes[] = {
        {&ccbHTMLPageColor, "ccbHTMLPageColor", "Page background color:", 0xFFFFFFFF},
        {&ccbHTMLPageTextColor, "ccbHTMLPageTextColor", "Page text color:", 0xFF000000},
        {&ccbHTMLPageHeaderColor, "ccbHTMLPageHeaderColor", "Page headers color:", 0xFF4682B4},
        {&ccbHTMLChartBkgColor, "ccbHTMLChartBkgColor", "Chart background color:", 0xFFFFFFFF},
    };
    // Each box pair fills a two-by-two grid: row i/2, caption in column (i%2)*2 and the box beside
    // it. For example, i=3 puts the chart background caption at row 1, column 2 and its box at
    // column 3.
    for (int i = 0; i < 4; ++i) {
        colours->addWidget(B::Caption(p, QString::fromLatin1(boxes[i].caption)), i / 2, (i % 2) * 2);
        *boxes[i].box = B::Make<TTSRColorComboBox>(p, QString::fromLatin1(boxes[i].name));
        (*boxes[i].box)->SetColor(boxes[i].color);
        colours->addWidget(*boxes[i].box, i / 2, (i % 2) * 2 + 1);
    }
    // The stretch on column 4, after the last box, keeps the grid packed to the left.
    colours->setColumnStretch(4, 1);
    column->addLayout(colours);

    column->addWidget(B::Header(p, QStringLiteral("Output Options")));
    auto *output = new QHBoxLayout;
    output->addWidget(B::Caption(p, QStringLiteral("Output File:")));
    txtHTMLOutputFilename = B::Make<QLineEdit>(p, QStringLiteral("txtHTMLOutputFilename"));
    // The field is read-only, so its path comes only from the Browse dialog or from the loaded
    // settings.
    txtHTMLOutputFilename->setReadOnly(true);
    txtHTMLOutputFilename->setPlaceholderText(QStringLiteral("Browse for a file with the button to the right"));
    output->addWidget(txtHTMLOutputFilename, 1);
    btnHTMLOutputFileBrowse = B::Button(p, QStringLiteral("btnHTMLOutputFileBrowse"), QStringLiteral("Browse..."), 0);
    output->addWidget(btnHTMLOutputFileBrowse);
    column->addLayout(output);

    column->addStretch(1);
    auto *bottom = new QHBoxLayout;
    // Tag 120 is passed to B::Button, like the numeric tags on the other buttons.
    btnHTMLReportReset =
        B::Button(p, QStringLiteral("btnHTMLReportReset"), QStringLiteral("Reset to Default"), 120);
    bottom->addWidget(btnHTMLReportReset);
    bottom->addStretch(1);
    chkHTMLOpenDefaultBrowser = B::Check(p, QStringLiteral("chkHTMLOpenDefaultBrowser"),
                                         QStringLiteral("Open in default browser when completed"), true);
    bottom->addWidget(chkHTMLOpenDefaultBrowser);
    btnHTMLReport = B::Button(p, QStringLiteral("btnHTMLReport"), QStringLiteral("Create HTML Report Now"), 0);
    bottom->addWidget(btnHTMLReport);
    column->addLayout(bottom);

    // The overlay that covers the page while a report is written: a white
    // rounded box with a shadow, centred over the page, outside any layout.
    layHTMLExporting = B::Make<QWidget>(tiReportHTML, QStringLiteral("layHTMLExporting"));
    layHTMLExporting->resize(350, 83);
    auto *overlay = new QVBoxLayout(layHTMLExporting);
    overlay->setContentsMargins(6, 6, 6, 6);
    recHtmlExporting = B::Make<QFrame>(layHTMLExporting, QStringLiteral("recHtmlExporting"));
    // Its own colours in every theme: dark text on the white box.
    recHtmlExporting->setStyleSheet(QStringLiteral("#recHtmlExporting { background-color: white; border-radius: 15px; }"
                                                   "#lblHtmlExporting { color: black; background: transparent; }"));
    auto *shadow = new QGraphicsDropShadowEffect(recHtmlExporting);
    shadow->setObjectName(QStringLiteral("shdwfctHTMLExporting"));
    shadow->setColor(Qt::black);
    // An offset of 5 times 0.7071 (about 3.54 pixels on each axis) puts the shadow 5 pixels away,
    // diagonally down and to the right.
    shadow->setOffset(5 * 0.7071, 5 * 0.7071);
    shadow->setBlurRadius(8);
    recHtmlExporting->setGraphicsEffect(shadow);
    overlay->addWidget(recHtmlExporting);
    auto *box = new QVBoxLayout(recHtmlExporting);
    box->setContentsMargins(16, 6, 16, 10);
    lblHtmlExporting = B::Label(recHtmlExporting, QStringLiteral("lblHtmlExporting"), QStringLiteral("Exporting HTML"));
    QFont font = lblHtmlExporting->font();
    // The label font is raised to 16 points, keeping the rest of the widget's font.
    font.setPointSize(16);
    lblHtmlExporting->setFont(font);
    lblHtmlExporting->setAlignment(Qt::AlignCenter);
    box->addWidget(lblHtmlExporting);
    pbHTMLExporting = B::Make<QProgressBar>(recHtmlExporting, QStringLiteral("pbHTMLExporting"));
    // The bar shows progress without percentage text. Its maximum is set at the start of each
    // report run.
    pbHTMLExporting->setTextVisible(false);
    box->addWidget(pbHTMLExporting);
    // The overlay stays hidden until a report run shows and raises it.
    layHTMLExporting->hide();
    tiReportHTML->installEventFilter(this);

    // The fade-out animates the overlay's Opacity from 1 to 0 over 1.5. When it finishes, the
    // overlay is hidden and its opacity is reset to 1, so the next run shows it fully opaque.
    fltAniHTMLExportFadeOut = new TFloatAnimation(layHTMLExporting);
    fltAniHTMLExportFadeOut->setObjectName(QStringLiteral("fltAniHTMLExportFadeOut"));
    fltAniHTMLExportFadeOut->SetPropertyName(QStringLiteral("Opacity"));
    fltAniHTMLExportFadeOut->SetStartValue(1);
    fltAniHTMLExportFadeOut->SetStopValue(0);
    fltAniHTMLExportFadeOut->SetDuration(1.5);
    connect(fltAniHTMLExportFadeOut, &TFloatAnimation::Finish, this, [this] { fltAniHTMLExportFadeOutFinish(); });
    // This animation shrinks the overlay's width to 125 alongside the fade-out. Its start value is
    // set to the current width at the end of each run, and the run first resizes the overlay back
    // to 350.
    fltaniHTMLExporting = new TFloatAnimation(layHTMLExporting);
    fltaniHTMLExporting->setObjectName(QStringLiteral("fltaniHTMLExporting"));
    fltaniHTMLExporting->SetPropertyName(QStringLiteral("Width"));
    fltaniHTMLExporting->SetStopValue(125);
    fltaniHTMLExporting->SetDuration(1.5);

    // Both button clicks run inside TTSRGuard::Run under their handler's name, which wraps each
    // call.
    connect(btnHTMLOutputFileBrowse, &QPushButton::clicked, this, [this] {
        TTSRGuard::Run(this, QStringLiteral("btnHTMLOutputFileBrowseClick"), [this] { btnHTMLOutputFileBrowseClick(); });
    });
    connect(btnHTMLReport, &QPushButton::clicked, this, [this] {
        TTSRGuard::Run(this, QStringLiteral("btnHTMLReportClick"), [this] { btnHTMLReportClick(); });
    });
    // Toggling the include check box keeps the link check box and the size/format group enabled in
    // step with it.
    connect(chkHTMLChartInclude, &QCheckBox::toggled, this, [this] { chkHTMLChartIncludeChange(); });
}

// The Overview tab: the camera, lens and file-format summaries side by side.
#include "TSR.MainForm.h"
#include "TSR.ElidedLabel.h"

#include "TSR.Charts.h"
#include "TSR.FormBuilders.h"

#include <QGridLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

namespace {

// One block: its heading, then caption/value rows, the top three and the pie.
struct TSummaryBlock
{
    // Block is the block's widget, and Column is its layout. Every row is appended to Column in
    // the order of the calls.
    QWidget *Block;
    QVBoxLayout *Column;

    // The heading, at size 16, is always the first row. Value calls then add rows below it with
    // 2-pixel spacing inside 6-pixel margins.
    TSummaryBlock(QWidget *AParent, const QString &AName, const QString &ATitle)
    {
        Block = B::Make<QWidget>(AParent, AName);
        Column = new QVBoxLayout(Block);
        Column->setContentsMargins(6, 6, 6, 6);
        Column->setSpacing(2);
        Column->addWidget(B::Header(Block, ATitle, 16));
    }

    // Each call appends a caption and then a value label, which starts at "N/A". The value is
    // returned so the caller can keep it in a member.
    QLabel *Value(const QString &ACaption, const QString &AName)
    {
        Column->addWidget(B::Caption(Block, ACaption));
        // A long value (a lens name) is cut at a small window, whole in its tool tip.
        QLabel *value = B::Make<TElidedLabel>(Block, AName);
        value->setText(QStringLiteral("N/A"));
        QFont font = value->font();
        // The value font is 1.25 times the label's size, so a 10-point font becomes 12.5 points,
        // and it is bold.
        font.setPointSizeF(font.pointSizeF() * 1.25);
        font.setBold(true);
        value->setFont(font);
        Column->addWidget(value);
        return value;
    }
};

} // namespace

void TfrmTSRMain::CreateOverviewTab()
{
    auto *page = new QVBoxLayout(tiOverview);
    page->setContentsMargins(0, 0, 0, 0);
    glpOverview = B::Make<QWidget>(tiOverview, QStringLiteral("glpOverview"));
    page->addWidget(glpOverview);
    auto *grid = new QGridLayout(glpOverview);
    grid->setContentsMargins(4, 4, 4, 4);
    // The stretches 28:44:28 give the middle, lens block 44% of the width; 1000 spare pixels split
    // as 280, 440 and 280.
    grid->setColumnStretch(0, 28);
    grid->setColumnStretch(1, 44);
    grid->setColumnStretch(2, 28);

    // The table fixes each block's object name, heading and grid column. The column number then
    // chooses which members the loop fills.
    const struct {
        const char *name;
        const char *title;
        int column;
    } blocks[] = {{"layOverviewCameras", "Camera Summary", 0},
                  {"layOverviewLenses", "Lens Summary", 1},
                  {"layOverviewFiles", "File Summary", 2}};
    for (const auto &b : blocks) {
        TSummaryBlock block(glpOverview, QString::fromLatin1(b.name), QString::fromLatin1(b.title));
        grid->addWidget(block.Block, 0, b.column);
        // These point at the window's own member pointers, so assigning through them below sets
        // the members of the block chosen by column.
        QLabel **popular[3] = {};
        TChart **chart = nullptr;
        QLabel **noResults = nullptr;
        QString chartName, chartTitle, noResultsName, noResultsText;
        if (b.column == 0) {
            lblCameraSummaryTotal = block.Value(QStringLiteral("Total Cameras"), QStringLiteral("lblCameraSummaryTotal"));
            lblCameraSummaryFavoriteISO =
                block.Value(QStringLiteral("Most Popular ISO"), QStringLiteral("lblCameraSummaryFavoriteISO"));
            popular[0] = &lblCameraSummaryPopular1;
            popular[1] = &lblCameraSummaryPopular2;
            popular[2] = &lblCameraSummaryPopular3;
            chart = &chtCameraSummary;
            chartName = QStringLiteral("chtCameraSummary");
            chartTitle = QStringLiteral("Top 3 Cameras");
            noResults = &lblOverviewCamerasNoResults;
            noResultsName = QStringLiteral("lblOverviewCamerasNoResults");
            noResultsText = QStringLiteral("No Camera Results to Display");
        } else if (b.column == 1) {
            lblLensSummaryTotal = block.Value(QStringLiteral("Total Lenses"), QStringLiteral("lblLensSummaryTotal"));
            lblLensSummaryFavoriteAperture = block.Value(QStringLiteral("Most Popular Aperture"),
                                                         QStringLiteral("lblLensSummaryFavoriteAperture"));
            lblLensSummaryFavoriteFocalLength = block.Value(QStringLiteral("Most Popular Focal Length"),
                                                            QStringLiteral("lblLensSummaryFavoriteFocalLength"));
            popular[0] = &lblLensSummaryPopular1;
            popular[1] = &lblLensSummaryPopular2;
            popular[2] = &lblLensSummaryPopular3;
            chart = &chtLensSummary;
            chartName = QStringLiteral("chtLensSummary");
            chartTitle = QStringLiteral("Top 3 Lenses");
            noResults = &lblOverviewLensNoResults;
            noResultsName = QStringLiteral("lblOverviewLensNoResults");
            noResultsText = QStringLiteral("No Lens Results to Display");
        } else {
            lblFileSummaryTotalFormats =
                block.Value(QStringLiteral("Total File Formats"), QStringLiteral("lblFileSummaryTotalFormats"));
            lblFileSummaryTotalFiles =
                block.Value(QStringLiteral("Total Files"), QStringLiteral("lblFileSummaryTotalFiles"));
            popular[0] = &lblFileSummaryPopular1;
            popular[1] = &lblFileSummaryPopular2;
            popular[2] = &lblFileSummaryPopular3;
            chart = &chtFileSummary;
            chartName = QStringLiteral("chtFileSummary");
            chartTitle = QStringLiteral("Top 3 File Formats");
            noResults = &lblOverviewFilesNoResults;
            noResultsName = QStringLiteral("lblOverviewFilesNoResults");
            noResultsText = QStringLiteral("No File Results to Display");
        }
        block.Column->addSpacing(6);
        block.Column->addWidget(B::Caption(block.Block, QStringLiteral("Top 3 Most Popular")));
        // The prefix is taken from between "cht" and the 7 letters of "Summary":
        // "chtCameraSummary" has 16 characters, so mid(3, 16 - 3 - 7) gives the 6 letters
        // "Camera".
        const QString prefix = chartName.mid(3, chartName.size() - 3 - 7); // "Camera", "Lens", "File"
        // The labels are named from the prefix and count, e.g. "lblLensSummaryPopular2" with the
        // starting text "2. N/A".
        for (int i = 0; i < 3; ++i) {
            *popular[i] = B::Label(block.Block, QStringLiteral("lbl%1SummaryPopular%2").arg(prefix).arg(i + 1),
                                   QStringLiteral("%1. N/A").arg(i + 1));
            (*popular[i])->setWordWrap(true);
            block.Column->addWidget(*popular[i]);
        }
        *chart = B::Make<TChart>(block.Block, chartName);
        (*chart)->SetTitle(chartTitle);
        (*chart)->SetLegendRows(3);
        (*chart)->setMinimumHeight(220);
        // The chart and the no-results label each take stretch 1 below the top three. The label
        // starts hidden.
        block.Column->addWidget(*chart, 1);
        *noResults = B::Label(block.Block, noResultsName, noResultsText);
        (*noResults)->setAlignment(Qt::AlignCenter);
        (*noResults)->hide();
        block.Column->addWidget(*noResults, 1);
    }
}

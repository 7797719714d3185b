#include "TSR.Charts.h"

#include "TSR.Controls.h"
#include "TSR.ElidedLabel.h"
#include "TSR.StatsFormat.h"
#include "ZEB.ColorUtils.h"

#include <QBarCategoryAxis>
#include <QSet>
#include <QBarSeries>
#include <QBarSet>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTextDocument>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>
#include <utility>
#include <cmath>
#include <array>

namespace {

// Automatic slice colours, in the order slices take them.
constexpr std::array<QRgb, 12> kPiePalette = {
    0xFF4682B4, 0xFFE79609, 0xFF5DA5A1, 0xFFC45331, 0xFF8E6C8A, 0xFF6B8E23,
    0xFFDAA520, 0xFF20B2AA, 0xFFCD5C5C, 0xFF778899, 0xFF9ACD32, 0xFFBA55D3,
};

QColor ToColor(QRgb AColor)
{
    return QColor::fromRgba(AColor);
}

QBrush ToBrush(QRgb AColor)
{
    return qAlpha(AColor) == 0 ? QBrush(Qt::NoBrush) : QBrush(ToColor(AColor));
}

QPen ToPen(QRgb AColor)
{
    return qAlpha(AColor) == 0 ? QPen(Qt::NoPen) : QPen(ToColor(AColor));
}

// Contrast a chart's texts and its lines and marks keep against what is
// behind them (WCAG 2).
constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// |AColor| as a chart draws it. A theme's chart colours are one colour per
// theme, the window colour behind them changes with the theme: on a window
// that shows through, a text or mark is drawn in the shade of its colour that
// reads there. A chart with a background of its own (an image in colours the
// user chose) draws its colours as given.
QColor DrawnColor(QRgb AColor, QRgb AChartBackground, const QWidget *AView, double AMinRatio)
{
    if (qAlpha(AColor) == 0 || qAlpha(AChartBackground) != 0)
        return QColor::fromRgba(AColor);
    return QColor::fromRgba(ReadableColor(AColor, BackdropColor(AView->parentWidget()).rgb(), AMinRatio));
}

// Legend at the right: the smallest font an entry may take; the room between
// rows, and the least of it when the entries crowd; the room around all of
// them, between the marker and its label, and between two columns.
constexpr qreal kMinLegendPointSize = 7;
constexpr qreal kLegendRowPadding = 9;
constexpr qreal kLegendTightRowPadding = 3;
constexpr qreal kLegendMargins = 24;
constexpr qreal kLegendSide = 10;
constexpr qreal kLegendMarkerGap = 6;
constexpr qreal kLegendColumnGap = 14;

// Why a pie draws at most PieMaxDrawnSlices: beyond a few hundred, slices are
// slivers narrower than a pixel of the rim, while Qt Charts gives each a
// legend marker and a label document of its own and drops markers one by
// one, each time measuring all that remain: refilling a pie of thousands of
// slices froze the window for seconds to minutes. The smallest slices
// beyond that many are drawn as one, in kRestSliceColor.
constexpr QRgb kRestSliceColor = 0xFFA0A0A0;

// Ticks a bar chart's value axis asks for before its range is rounded.
constexpr int kValueAxisTicks = 5;

// Adds one legend entry below |AParent|: the slice's marker, |AMarker| wide,
// and its label, both in |AWidth| from |ATopLeft|. A label too long for its
// room is cut with an ellipsis and the entry shows the whole label as tool
// tip. The label is catalog data: drawn as plain text, never as markup.
void AddLegendEntry(QGraphicsItem *AParent, const TPieSliceData &ASlice, const QFont &AFont, const QColor &AColor,
                    const QPointF &ATopLeft, qreal AWidth, qreal AMarker)
{
    const QFontMetricsF metrics(AFont);
    auto *entry = new QGraphicsRectItem(ATopLeft.x(), ATopLeft.y(), AWidth, metrics.height(), AParent);
    entry->setPen(Qt::NoPen);
    entry->setBrush(Qt::NoBrush);

    auto *box = new QGraphicsRectItem(ATopLeft.x(), ATopLeft.y() + (metrics.height() - AMarker) / 2, AMarker,
                                      AMarker, entry);
    box->setBrush(ToColor(ASlice.Color));
    box->setPen(QPen(QColor(Qt::white)));

    const qreal room = std::max<qreal>(0, AWidth - AMarker - kLegendMarkerGap);
    const QString &whole = ASlice.Label;
    const QString shown = metrics.elidedText(ASlice.LegendText, Qt::ElideRight, room);
    auto *label = new QGraphicsTextItem(entry);
    label->setFont(AFont);
    label->setDefaultTextColor(AColor);
    label->document()->setDocumentMargin(0);
    label->setPlainText(shown);
    label->setPos(ATopLeft.x() + AMarker + kLegendMarkerGap, ATopLeft.y());
    if (shown != whole)
        entry->setToolTip(PlainTextToolTip(whole));
}

// Moves |APos| off the second half of a surrogate pair, so that a cut there
// never splits a character.
qsizetype CharacterBoundary(const QString &AText, qsizetype APos)
{
    if (APos > 0 && APos < AText.size() && AText.at(APos).isLowSurrogate() && AText.at(APos - 1).isHighSurrogate())
        return APos - 1;
    return APos;
}

} // namespace

QString ChartShortText(const QString &AText)
{
    if (AText.size() <= ChartTextMaxLength)
        return AText;
    const qsizetype head = CharacterBoundary(AText, (ChartTextMaxLength - 1) * 2 / 3);
    const qsizetype tail = CharacterBoundary(AText, AText.size() - (ChartTextMaxLength - 1 - head));
    return AText.left(head) + QChar(0x2026) + AText.mid(tail);
}

QString ChartDisplayText(const QString &AText)
{
    return ChartShortText(AText).toHtmlEscaped();
}

void PrepareChartForRender(QChartView *AView)
{
    EnsureChartLaidOut(AView);
    // A view that was never shown sizes its chart after its viewport, which
    // has not heard of its size yet: give the chart the view's size itself,
    // as the view does once it is shown.
    QChart *chart = AView->chart();
    if (chart->size() != QSizeF(AView->size())) {
        chart->resize(AView->size());
        AView->setSceneRect(chart->geometry());
    }
    if (chart->layout()) {
        chart->layout()->invalidate();
        chart->layout()->activate();
    }
}

namespace {

void PrepareView(QChartView *AView)
{
    AView->setRenderHint(QPainter::Antialiasing);
    AView->setRubberBand(QChartView::NoRubberBand);
    AView->setBackgroundBrush(Qt::NoBrush);
    AView->setFrameShape(QFrame::NoFrame);
    // Only the view itself lets the window show through: a rule without a
    // selector would reach the controls placed on the chart (the volume page
    // chooser) and strip them of the theme's look.
    AView->setStyleSheet(QStringLiteral("QChartView { background: transparent; }"));
    QChart *chart = AView->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
}

} // namespace

void EnsureChartLaidOut(QWidget *AWidget)
{
    QList<QWidget *> chain;
    for (QWidget *w = AWidget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : chain) {
        // A page of a stack that is not the current one keeps whatever size it
        // had; give it the size it will have when it is shown.
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
            if (stack->currentWidget() != w)
                w->setGeometry(stack->contentsRect());
        }
        // A widget that was never shown has not yet heard of its size; some
        // (tab widgets) lay out their children only then.
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent event(w->size(), QSize());
            QCoreApplication::sendEvent(w, &event);
        }
        if (w->layout())
            w->layout()->activate();
        // A hidden tab widget leaves its pages alone until it is shown: place
        // its page stack where it will place it.
        if (auto *tabs = qobject_cast<QTabWidget *>(w); tabs && !tabs->isVisible()) {
            QStyleOptionTabWidgetFrame option;
            option.initFrom(tabs);
            option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
            option.shape = tabs->tabPosition() == QTabWidget::South ? QTabBar::RoundedSouth
                           : tabs->tabPosition() == QTabWidget::West ? QTabBar::RoundedWest
                           : tabs->tabPosition() == QTabWidget::East ? QTabBar::RoundedEast
                                                                     : QTabBar::RoundedNorth;
            option.tabBarSize = tabs->tabBar()->sizeHint();
            option.tabBarRect = QRect(QPoint(0, 0), option.tabBarSize);
            const QRect contents = tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
            if (auto *stack = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly))
                stack->setGeometry(contents);
        }
    }
}

// ---------------------------------------------------------------- TChart

TChart::TChart(QWidget *AParent)
    : QChartView(AParent)
{
    PrepareView(this);
    FSeries = new QPieSeries(chart());
    chart()->addSeries(FSeries);
    chart()->legend()->setVisible(false);
    // A legend entry cut to the legend's width shows its whole text as a tool tip.
    chart()->legend()->setShowToolTips(true);
    // The legends Qt cannot draw (rows with values, columns at the right)
    // are items of the chart, so that a chart image shows them too.
    auto *holder = new QGraphicsRectItem(chart());
    holder->setPen(Qt::NoPen);
    holder->setBrush(Qt::NoBrush);
    holder->setZValue(10);
    FLegendItems = holder;
    // The chart takes its size from the view, or from an offscreen render of
    // a view never shown: the legend follows it either way.
    connect(chart(), &QGraphicsWidget::geometryChanged, this, [this] { LayoutLegend(); });
    ApplyColors();
}

void TChart::ClearSlices()
{
    FSlices.clear();
    ShowSlices();
}

void TChart::AddSlice(double AValue, const QString &ALabel, QRgb AColor)
{
    QRgb color = AColor;
    if (color == ChartColorNone)
        color = kPiePalette[FSlices.size() % kPiePalette.size()];
    // A legend entry shows the label cut as every chart text is, on one line
    // as Qt's own legend draws it.
    FSlices.push_back({AValue, ALabel, ChartShortText(ALabel).simplified(), color});
    ShowSlices();
}

void TChart::ShowSlices()
{
    // Drawn once, at the end of an update.
    if (FUpdateCount > 0) {
        FSlicesPending = true;
        return;
    }
    FSlicesPending = false;

    // Which slices the pie draws one by one: all of them, or the largest
    // PieMaxDrawnSlices - 1 in their order and one for all the others.
    const size_t count = FSlices.size();
    std::vector<bool> alone(count, true);
    double rest = 0;
    size_t restCount = 0;
    if (count > static_cast<size_t>(PieMaxDrawnSlices)) {
        const size_t keep = PieMaxDrawnSlices - 1;
        std::vector<double> values;
        values.reserve(count);
        for (const TPieSliceData &slice : FSlices)
            values.push_back(slice.Value);
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(keep - 1), values.end(),
                         std::greater<double>());
        const double least = values[keep - 1];
        size_t above = 0;
        for (const TPieSliceData &slice : FSlices)
            above += slice.Value > least ? 1 : 0;
        // Equal values at the border: the first ones in order are drawn.
        size_t equalRoom = keep - above;
        for (size_t i = 0; i < count; ++i) {
            const double value = FSlices[i].Value;
            alone[i] = value > least || (value == least && equalRoom > 0);
            if (value == least && alone[i])
                --equalRoom;
            if (!alone[i]) {
                rest += value;
                ++restCount;
            }
        }
    }

    QList<QPieSlice *> drawn;
    drawn.reserve(static_cast<qsizetype>(std::min(count, static_cast<size_t>(PieMaxDrawnSlices))));
    for (size_t i = 0; i < count; ++i) {
        if (!alone[i])
            continue;
        auto *slice = new QPieSlice(ChartDisplayText(FSlices[i].Label), FSlices[i].Value);
        slice->setColor(ToColor(FSlices[i].Color));
        drawn << slice;
    }
    if (restCount > 0) {
        auto *slice = new QPieSlice(QString::number(restCount), rest);
        slice->setColor(ToColor(kRestSliceColor));
        drawn << slice;
    }
    for (QPieSlice *slice : drawn) {
        slice->setLabelVisible(false);
        slice->setBorderColor(QColor(Qt::white));
    }
    // One clear and one append for all slices: the series lays every slice
    // out again on each append, which makes hundreds of single appends take
    // seconds.
    FSeries->clear();
    if (!drawn.isEmpty())
        FSeries->append(drawn);
    LayoutLegend();
    if (chart()->legend()->isVisible()) {
        const auto markers = chart()->legend()->markers(FSeries);
        for (QLegendMarker *marker : markers)
            marker->setLabelBrush(QBrush(LegendTextColor()));
    }
}

int TChart::SliceCount() const
{
    return static_cast<int>(FSlices.size());
}

double TChart::SliceValue(int AIndex) const
{
    return FSlices.at(static_cast<size_t>(AIndex)).Value;
}

QString TChart::SliceLabel(int AIndex) const
{
    return FSlices.at(static_cast<size_t>(AIndex)).Label;
}

QRgb TChart::SliceColor(int AIndex) const
{
    return FSlices.at(static_cast<size_t>(AIndex)).Color;
}

QString TChart::Title() const
{
    return chart()->title();
}

void TChart::SetTitle(const QString &ATitle)
{
    chart()->setTitle(ATitle);
}

void TChart::SetLegendRows(int ARows, bool AWithValues)
{
    FLegendRows = ARows;
    FLegendValues = AWithValues && ARows > 0;
    FLegendRight = false;
    QLegend *legend = chart()->legend();
    // Qt's legend has no columns for a value and a share: the rows with
    // values are drawn by the chart itself.
    legend->setVisible(ARows > 0 && !FLegendValues);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    if (ARows > 0) {
        // Qt lays a legend at the bottom out in one line; a legend of its own
        // place, aligned left, lists the slices one a row under the pie.
        legend->detachFromChart();
        legend->setAlignment(Qt::AlignLeft);
        legend->setBackgroundVisible(false);
        const int rowHeight = QFontMetrics(legend->font()).height() + 16;
        chart()->setMargins(QMargins(4, 4, 4, rowHeight * ARows + 8));
    }
    ApplyColors();
    LayoutLegend();
}

void TChart::SetLegendRight()
{
    FLegendRows = 0;
    FLegendValues = false;
    FLegendRight = true;
    // Qt's legend at the right stops shrinking at a size that fits a score of
    // entries and drops the rest: the chart draws this legend itself.
    chart()->legend()->setVisible(false);
    ApplyColors();
    LayoutLegend();
}

void TChart::LayoutRowsLegend()
{
    QLegend *legend = chart()->legend();
    const int rowHeight = QFontMetrics(legend->font()).height() + 16;
    const qreal height = rowHeight * FLegendRows + 4;
    legend->setGeometry(QRectF(8, chart()->size().height() - height - 4,
                               std::max<qreal>(0, chart()->size().width() - 16), height));
    // Detached from the chart, Qt's legend is laid out only when told, and
    // its entries get their texts only then: a new set of slices in a chart
    // of the same size (a reopen, all dates after none) needs it as much as
    // a new size does.
    if (QGraphicsLayout *layout = legend->layout()) {
        layout->invalidate();
        layout->activate();
    }
    legend->update();
}

void TChart::LayoutLegend()
{
    // The view's style reaches the chart before its legend is made.
    if (!FLegendItems)
        return;
    // Filled in one go at the end of an update.
    if (FUpdateCount > 0) {
        FLegendPending = true;
        return;
    }
    FLegendPending = false;
    qDeleteAll(FLegendItems->childItems());
    if (FLegendValues)
        LayoutValueLegend();
    else if (FLegendRight)
        LayoutRightLegend();
    else if (FLegendRows > 0)
        LayoutRowsLegend();
}

QColor TChart::LegendTextColor() const
{
    return qAlpha(FFrameColor) == 0 ? palette().color(QPalette::WindowText)
                                    : DrawnColor(FFrameColor, FColor, this, kTextContrast);
}

void TChart::LayoutValueLegend()
{
    const QFont font = chart()->legend()->font();
    const QFontMetricsF metrics(font);
    const QColor color = LegendTextColor();
    const int rows = std::min<int>(FLegendRows, SliceCount());
    double total = 0;
    for (const TPieSliceData &slice : FSlices)
        total += slice.Value;

    // Columns from the right: the share, right-aligned at the edge; the
    // value, right-aligned before it; the marker and the label take the rest.
    QStringList values;
    QStringList shares;
    qreal valueWidth = 0;
    qreal shareWidth = 0;
    for (int i = 0; i < rows; ++i) {
        const double value = FSlices[static_cast<size_t>(i)].Value;
        values << FormatCount(static_cast<qint64>(value));
        shares << PercentText(static_cast<qint64>(value), static_cast<qint64>(total));
        valueWidth = std::max(valueWidth, metrics.horizontalAdvance(values.last()));
        shareWidth = std::max(shareWidth, metrics.horizontalAdvance(shares.last()));
    }
    constexpr qreal kGap = 12;
    constexpr qreal kSide = 8;
    const qreal marker = std::round(metrics.height() * 0.8);
    const qreal width = chart()->size().width();
    const qreal rowHeight = metrics.height() + 16;
    const qreal top = chart()->size().height() - rowHeight * FLegendRows - 8;
    const qreal shareRight = width - kSide;
    const qreal valueRight = shareRight - shareWidth - kGap;
    const qreal entryRoom = std::max<qreal>(0, valueRight - valueWidth - kGap - kSide);

    for (int i = 0; i < rows; ++i) {
        const qreal y = top + i * rowHeight + (rowHeight - metrics.height()) / 2;
        AddLegendEntry(FLegendItems, FSlices[static_cast<size_t>(i)], font, color, QPointF(kSide, y), entryRoom,
                       marker);
        auto *valueItem = new QGraphicsSimpleTextItem(values.at(i), FLegendItems);
        auto *shareItem = new QGraphicsSimpleTextItem(shares.at(i), FLegendItems);
        for (QGraphicsSimpleTextItem *item : {valueItem, shareItem}) {
            item->setFont(font);
            item->setBrush(color);
        }
        valueItem->setPos(valueRight - metrics.horizontalAdvance(values.at(i)), y);
        shareItem->setPos(shareRight - metrics.horizontalAdvance(shares.at(i)), y);
    }
}

void TChart::LayoutRightLegend()
{
    const int count = SliceCount();
    const qreal width = chart()->size().width();
    const qreal height = chart()->size().height();
    const qreal room = height - kLegendMargins;
    if (count == 0 || width <= 0 || room <= 0) {
        chart()->setMargins(QMargins(4, 4, 4, 4));
        return;
    }
    // The pie is round: beyond a square of the chart's height its plot area
    // only adds empty sides, so the legend may take that much, at least half
    // the chart and at most two thirds of it.
    const qreal widest = std::min(width * 2 / 3, std::max(width / 2, width - height));

    // The largest font, down to one that still reads, with which every entry
    // shows whole, in as few columns as take it; failing that, rows at that
    // smallest font packed close, as many columns as they need, and the
    // labels cut to the columns' width.
    QFont font = chart()->legend()->font();
    qreal rowHeight = 0;
    qreal columnWidth = 0;
    qreal marker = 0;
    int columns = 0;
    int perColumn = 0;
    for (qreal size = font.pointSizeF(); columns == 0; size -= 0.5) {
        font.setPointSizeF(std::max(size, kMinLegendPointSize));
        const QFontMetricsF metrics(font);
        marker = std::round(metrics.height() * 0.55);
        rowHeight = metrics.height() + kLegendRowPadding;
        perColumn = static_cast<int>(room / rowHeight);
        const bool smallest = size <= kMinLegendPointSize;
        // No legend of this font shows more entries than fit in the columns
        // of labels without width: only those are measured, so that a pie of
        // thousands of slices is laid out as quickly as one of a hundred.
        const int mostColumns = std::max(
            1, static_cast<int>((widest - 2 * kLegendSide + kLegendColumnGap) / (marker + kLegendMarkerGap + kLegendColumnGap)));
        const int mostRows = std::max(1, static_cast<int>(room / (metrics.height() + kLegendTightRowPadding)));
        const int needed = perColumn > 0 ? (count + perColumn - 1) / perColumn : count + 1;
        if (needed > mostColumns && !smallest)
            continue;
        const int measured = static_cast<int>(std::min<qint64>(count, qint64(mostColumns) * mostRows));
        qreal labelWidth = 0;
        for (int i = 0; i < measured; ++i)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(FSlices[static_cast<size_t>(i)].LegendText));
        const qreal entryWidth = std::ceil(marker + kLegendMarkerGap + labelWidth);
        if (perColumn > 0) {
            if (needed * entryWidth + (needed - 1) * kLegendColumnGap + 2 * kLegendSide <= widest) {
                columns = needed;
                columnWidth = entryWidth;
            }
        }
        if (columns == 0 && smallest) {
            rowHeight = metrics.height() + kLegendTightRowPadding;
            perColumn = std::max(1, static_cast<int>(room / rowHeight));
            // A column keeps room for a few letters of each name; entries
            // beyond the columns that fit so are left out, as Qt's legend
            // leaves out what does not fit.
            const qreal narrowest = std::min(
                entryWidth, std::ceil(marker + kLegendMarkerGap + metrics.horizontalAdvance(QStringLiteral("MMMM\u2026"))));
            const int fit = std::max(
                1, static_cast<int>((widest - 2 * kLegendSide + kLegendColumnGap) / (narrowest + kLegendColumnGap)));
            columns = std::min(fit, (count + perColumn - 1) / perColumn);
            const qreal share = (widest - 2 * kLegendSide - (columns - 1) * kLegendColumnGap) / columns;
            columnWidth = std::min(entryWidth, std::max(narrowest, std::floor(share)));
        }
    }
    // Columns of even length.
    perColumn = std::min(perColumn, (count + columns - 1) / columns);
    const int shown = std::min(count, columns * perColumn);

    // Entries run down the first column, then the next; the block sits in
    // the middle of the chart's height, at its right edge.
    const qreal legendWidth = columns * columnWidth + (columns - 1) * kLegendColumnGap + 2 * kLegendSide;
    const qreal left = width - 4 - legendWidth + kLegendSide;
    const qreal top = std::round((height - (perColumn - 1) * rowHeight - QFontMetricsF(font).height()) / 2);
    const QColor color = LegendTextColor();
    for (int i = 0; i < shown; ++i) {
        const QPointF at(left + (i / perColumn) * (columnWidth + kLegendColumnGap), top + (i % perColumn) * rowHeight);
        AddLegendEntry(FLegendItems, FSlices[static_cast<size_t>(i)], font, color, at, columnWidth, marker);
    }
    // The pie takes the rest of the width.
    chart()->setMargins(QMargins(4, 4, static_cast<int>(std::ceil(legendWidth)) + 4, 4));
}

void TChart::SetColor(QRgb AColor)
{
    FColor = AColor;
    ApplyColors();
}

void TChart::SetTitleFontColor(QRgb AColor)
{
    FTitleFontColor = AColor;
    ApplyColors();
}

void TChart::SetFrameColor(QRgb AColor)
{
    FFrameColor = AColor;
    ApplyColors();
}

void TChart::SetZoomAllow(bool AAllow)
{
    FZoomAllow = AAllow;
    setRubberBand(AAllow ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
}

void TChart::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TChart::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        if (FSlicesPending)
            ShowSlices();
        if (FLegendPending)
            LayoutLegend();
        setUpdatesEnabled(true);
        update();
    }
}

void TChart::changeEvent(QEvent *AEvent)
{
    QChartView::changeEvent(AEvent);
    if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::StyleChange)
        ApplyColors();
}

void TChart::ApplyColors()
{
    QChart *c = chart();
    c->setBackgroundBrush(ToBrush(FColor));
    c->setBackgroundPen(Qt::NoPen);
    c->setPlotAreaBackgroundVisible(true);
    c->setPlotAreaBackgroundBrush(Qt::NoBrush);
    c->setPlotAreaBackgroundPen(qAlpha(FFrameColor) == 0 ? QPen(Qt::NoPen)
                                                         : QPen(DrawnColor(FFrameColor, FColor, this, kMarkContrast)));
    // Without a colour of its own the title takes the window's text colour.
    const QColor title = qAlpha(FTitleFontColor) == 0 ? palette().color(QPalette::WindowText)
                                                      : ToColor(FTitleFontColor);
    c->setTitleBrush(QBrush(title));
    c->legend()->setLabelBrush(QBrush(LegendTextColor()));
    c->legend()->setLabelColor(LegendTextColor());
    RecolorLegend();
}

void TChart::RecolorLegend()
{
    // A new colour moves nothing: the entries the chart draws itself keep
    // their places and take the colour, which a theme change asks of every
    // chart several times.
    if (!FLegendItems)
        return;
    const QColor color = LegendTextColor();
    QList<QGraphicsItem *> items = FLegendItems->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem *item = items.takeLast();
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item))
            text->setDefaultTextColor(color);
        else if (auto *simple = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
            simple->setBrush(color);
        else
            items << item->childItems();
    }
}

QImage TChart::RenderImage(const QSize &APixelSize, qreal AScale, QRgb ABackground)
{
    QImage image(APixelSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(AScale);
    image.fill(ToColor(ABackground));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene()->render(&painter, QRectF(0, 0, APixelSize.width() / AScale, APixelSize.height() / AScale),
                    QRectF(QPointF(0, 0), QSizeF(size())), Qt::IgnoreAspectRatio);
    painter.end();
    return image;
}

// ---------------------------------------------------------- TTMSFMXChart

TTMSFMXChart::TTMSFMXChart(QWidget *AParent)
    : QChartView(AParent)
{
    PrepareView(this);
    chart()->legend()->setVisible(false);
    Rebuild();
}

void TTMSFMXChart::SetSeriesKind(TTMSChartSeriesKind AKind)
{
    FKind = AKind;
    Rebuild();
}

void TTMSFMXChart::SetSeriesColor(QRgb AColor)
{
    FSeriesColor = AColor;
    Rebuild();
}

void TTMSFMXChart::ClearPoints()
{
    FPoints.clear();
    Rebuild();
}

void TTMSFMXChart::AddPoint(double AY, const QString &AXText)
{
    FPoints.push_back({AY, AXText});
    Rebuild();
}

double TTMSFMXChart::PointY(int AIndex) const
{
    return FPoints.at(static_cast<size_t>(AIndex)).Y;
}

QString TTMSFMXChart::PointXText(int AIndex) const
{
    return FPoints.at(static_cast<size_t>(AIndex)).XText;
}

void TTMSFMXChart::SetTitle(const QString &ATitle)
{
    FTitle = ATitle;
    chart()->setTitle(ATitle);
}

void TTMSFMXChart::SetXAxisTitle(const QString &ATitle)
{
    FXAxisTitle = ATitle;
    Rebuild();
}

void TTMSFMXChart::SetYAxisTitle(const QString &ATitle)
{
    FYAxisTitle = ATitle;
    Rebuild();
}

void TTMSFMXChart::SetAutoRangeX(bool AAuto)
{
    FAutoRangeX = AAuto;
    Rebuild();
}

void TTMSFMXChart::SetAutoRangeY(bool AAuto)
{
    FAutoRangeY = AAuto;
    Rebuild();
}

void TTMSFMXChart::SetMaxY(double AMax)
{
    FMaxY = AMax;
    Rebuild();
}

void TTMSFMXChart::SetFillColor(QRgb AColor)
{
    FFillColor = AColor;
    ApplyColors();
}

void TTMSFMXChart::SetStrokeColor(QRgb AColor)
{
    FStrokeColor = AColor;
    ApplyColors();
}

void TTMSFMXChart::SetTitleFontColor(QRgb AColor)
{
    FTitleFontColor = AColor;
    ApplyColors();
}

void TTMSFMXChart::SetXFontColors(QRgb AMajor, QRgb AMinor, QRgb ATitle)
{
    FXMajor = AMajor;
    FXMinor = AMinor;
    FXTitle = ATitle;
    ApplyColors();
}

void TTMSFMXChart::SetYFontColors(QRgb AMajor, QRgb AMinor, QRgb ATitle)
{
    FYMajor = AMajor;
    FYMinor = AMinor;
    FYTitle = ATitle;
    ApplyColors();
}

void TTMSFMXChart::SetZoomAllow(bool AAllow)
{
    FZoomAllow = AAllow;
    setRubberBand(AAllow ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
}

void TTMSFMXChart::BeginUpdate()
{
    ++FUpdateCount;
}

void TTMSFMXChart::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        if (FDirty)
            Rebuild();
        else if (FColorsPending)
            ApplyColors();
    }
}

void TTMSFMXChart::Rebuild()
{
    if (FUpdateCount > 0) {
        FDirty = true;
        return;
    }
    FDirty = false;
    QChart *c = chart();
    c->removeAllSeries();

    // A category axis drops empty and repeated texts, which would shift every
    // later point off its label (a volume row without a period has no text,
    // two stored apertures can share one f-number): make each text unique
    // with invisible zero-width spaces.
    QStringList categories;
    QSet<QString> seen;
    double top = 0;
    for (const TPoint &p : FPoints) {
        QString category = ChartDisplayText(p.XText);
        while (category.isEmpty() || seen.contains(category))
            category += QChar(0x200B);
        seen.insert(category);
        categories << category;
        top = std::max(top, p.Y);
    }

    // The two axes are made once and kept: an axis removed from a chart that
    // is hidden at the time leaves its drawing behind, a ghost axis at the
    // old size once the chart shows again.
    QBarCategoryAxis *axisX = nullptr;
    QValueAxis *axisY = nullptr;
    for (QAbstractAxis *axis : c->axes()) {
        if (!axisX)
            axisX = qobject_cast<QBarCategoryAxis *>(axis);
        if (!axisY)
            axisY = qobject_cast<QValueAxis *>(axis);
    }
    if (!axisX) {
        axisX = new QBarCategoryAxis(c);
        axisX->setLabelsAngle(-45);
        axisX->setGridLineVisible(false);
        // Period texts such as 03-15-2019 are read whole, not cut to "03-...".
        axisX->setTruncateLabels(false);
        c->addAxis(axisX, Qt::AlignBottom);
    }
    if (!axisY) {
        axisY = new QValueAxis(c);
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        c->addAxis(axisY, Qt::AlignLeft);
    }
    // A line's first and last labels, turned by 45 degrees, reach half a
    // label beyond their points; the axis hides a label that leaves it. An
    // empty category at each end gives them that room.
    const int lead = FKind == TTMSChartSeriesKind::Line && !FPoints.empty() ? 1 : 0;
    if (lead) {
        categories.prepend(QString(2, QChar(0x200B)).prepend(QChar(0x2060)));
        categories.append(QString(2, QChar(0x200B)).append(QChar(0x2060)));
    }
    axisX->clear();
    axisX->append(categories);
    axisX->setTitleText(FXAxisTitle);
    axisY->setTitleText(FYAxisTitle);
    // Room above the highest point for its value label, whose text would
    // otherwise be cut or drawn over the bar.
    const double highest = FAutoRangeY ? top : FMaxY;
    // Qt rounds the range to nice numbers for the tick count it holds and
    // keeps the count it chose: start from the same count every time, so
    // that the axis depends on the points shown and not on those before.
    axisY->setTickCount(kValueAxisTicks);
    axisY->setRange(0, highest > 0 ? highest * 1.12 : 1);
    axisY->applyNiceNumbers();

    if (FKind == TTMSChartSeriesKind::Bars) {
        auto *set = new QBarSet(QString());
        for (const TPoint &p : FPoints)
            set->append(p.Y);
        auto *series = new QBarSeries(c);
        series->append(set);
        series->setLabelsVisible(true);
        series->setLabelsFormat(QStringLiteral("@value"));
        series->setLabelsPrecision(15);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        series->setBarWidth(0.76);
        c->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    } else {
        auto *series = new QLineSeries(c);
        for (size_t i = 0; i < FPoints.size(); ++i)
            series->append(static_cast<qreal>(i + lead), FPoints[i].Y);
        series->setPointsVisible(true);
        series->setPointLabelsVisible(true);
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        series->setPointLabelsClipping(false);
        c->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    ApplyColors();
}

void TTMSFMXChart::changeEvent(QEvent *AEvent)
{
    QChartView::changeEvent(AEvent);
    if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::StyleChange)
        ApplyColors();
}

void TTMSFMXChart::ApplyColors()
{
    // Applied once, at the end of an update: the chart manager sets a
    // theme's colours one setter after another.
    if (FUpdateCount > 0) {
        FColorsPending = true;
        return;
    }
    FColorsPending = false;
    QChart *c = chart();
    c->setBackgroundBrush(ToBrush(FFillColor));
    c->setBackgroundPen(ToPen(FStrokeColor));
    c->setTitleBrush(QBrush(DrawnColor(FTitleFontColor, FFillColor, this, kTextContrast)));
    const auto axes = c->axes();
    for (QAbstractAxis *axis : axes) {
        const bool isX = axis->orientation() == Qt::Horizontal;
        axis->setLabelsBrush(QBrush(ToColor(isX ? FXMajor : FYMajor)));
        axis->setTitleBrush(QBrush(ToColor(isX ? FXTitle : FYTitle)));
    }
    const QColor mark = DrawnColor(FSeriesColor, FFillColor, this, kMarkContrast);
    const auto series = c->series();
    for (QAbstractSeries *s : series) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            const auto sets = bars->barSets();
            for (QBarSet *set : sets) {
                set->setColor(mark);
                set->setBorderColor(mark.darker(120));
                set->setLabelColor(ToColor(FYMajor));
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
            line->setColor(mark);
            QPen pen(mark);
            pen.setWidth(2);
            line->setPen(pen);
            line->setPointLabelsColor(ToColor(FYMajor));
        }
    }
}

QImage TTMSFMXChart::RenderImage(const QSize &APixelSize, const QSizeF &ASource, qreal AScale,
                                 QRgb ABackground)
{
    QImage image(APixelSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(AScale);
    image.fill(ToColor(ABackground));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene()->render(&painter, QRectF(0, 0, APixelSize.width() / AScale, APixelSize.height() / AScale),
                    QRectF(QPointF(0, 0), ASource), Qt::IgnoreAspectRatio);
    painter.end();
    return image;
}

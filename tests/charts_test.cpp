// Chart controls: texts from a catalog are drawn as plain text, and long ones
// are cut before they reach Qt Charts' own width-fitting.
#include "TSR.Charts.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <numeric>

#include <gtest/gtest.h>

namespace {

// The plain texts of every text item that the chart's scene draws.
QStringList DrawnTexts(QChartView &AView)
{
    AView.show();
    QCoreApplication::processEvents();
    PrepareChartForRender(&AView);
    QStringList texts;
    const auto items = AView.scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item))
            texts << text->toPlainText();
    }
    return texts;
}

// True when a drawn text item holds an image or any formatting from the text.
bool DrawsMarkup(QChartView &AView)
{
    const auto items = AView.scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item)) {
            const QString html = text->document()->toHtml();
            if (html.contains(QLatin1String("<img")) || html.contains(QLatin1String("<span style=\" font-weight:700;")))
                return true;
        }
    }
    return false;
}

struct THostileText
{
    const char *What;
    QString Text;
};

// Four texts from a catalog: markup with an image, escaped entities, a real newline next to a
// literal <br>, and 100000 characters, far beyond ChartTextMaxLength.
std::vector<THostileText> HostileTexts()
{
    return {
        {"markup", QStringLiteral("<b>BOLD</b><img src=\"/tmp/x.png\">")},
        {"entity", QStringLiteral("A &amp; B &lt;i&gt;")},
        {"line break", QStringLiteral("first\nsecond<br>third")},
        {"long", QString(100000, QLatin1Char('W'))},
    };
}

} // namespace

TEST(ChartDisplayText, CutsInTheMiddleWithoutSplittingACharacter)
{
    // A short name passes unchanged; a long one keeps its start and end and puts the ellipsis
    // U+2026 between them.
    EXPECT_EQ(ChartDisplayText(QStringLiteral("Canon EOS R5")), QStringLiteral("Canon EOS R5"));
    const QString longName = QStringLiteral("Start") + QString(200, QLatin1Char('x')) + QStringLiteral("(12%)");
    const QString cut = ChartDisplayText(longName);
    EXPECT_LE(cut.size(), ChartTextMaxLength);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Start")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("(12%)")));
    EXPECT_TRUE(cut.contains(QChar(0x2026)));

    // A text of emoji (two UTF-16 units each) is cut between characters only.
    QString emoji;
    // 100 emoji make 200 UTF-16 units; every high surrogate must be followed by a low one, and
    // every low one must follow a high one.
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUcs4(U"\U0001F4F7");
    const QString cutEmoji = ChartDisplayText(emoji);
    for (qsizetype i = 0; i < cutEmoji.size(); ++i) {
        if (cutEmoji.at(i).isHighSurrogate()) {
            EXPECT_TRUE(i + 1 < cutEmoji.size() && cutEmoji.at(i + 1).isLowSurrogate()) << i;
        } else if (cutEmoji.at(i).isLowSurrogate()) {
            EXPECT_TRUE(i > 0 && cutEmoji.at(i - 1).isHighSurrogate()) << i;
        }
    }
}

TEST(ChartTexts, PieLegendDrawsCatalogTextAsPlainTextAndKeepsTheWholeLabel)
{
    for (const THostileText &c : HostileTexts()) {
        // The legend is checked both at the right and below in three rows, because the two
        // placements lay out their texts differently.
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (right ? " at the right" : " below"));
            TChart pie;
            pie.resize(600, 400);
            if (right)
                pie.SetLegendRight();
            else
                pie.SetLegendRows(3);
            pie.AddSlice(3, c.Text);
            pie.AddSlice(1, QStringLiteral("plain"));

            // The slice keeps its whole label even when the drawn text is cut.
            EXPECT_EQ(pie.SliceLabel(0), c.Text);
            const QStringList drawn = DrawnTexts(pie);
            EXPECT_FALSE(DrawsMarkup(pie));
            if (c.Text.size() <= ChartTextMaxLength) {
                // Line breaks of rich text collapse; everything else is drawn as it stands.
                const QString expected = QString(c.Text).replace(QLatin1Char('\n'), QLatin1Char(' '));
                EXPECT_TRUE(drawn.contains(expected)) << drawn.join(QLatin1String(" | ")).toStdString();
            }
            // Drawn texts may exceed ChartTextMaxLength by one, so the 100000-character sample
            // must come out cut.
            for (const QString &text : drawn)
                EXPECT_LE(text.size(), ChartTextMaxLength + 1);
        }
    }
}

TEST(ChartTexts, PieLegendEntryCutAtTheRightShowsItsWholeLabelWhenHovered)
{
    // The markup and the 200 x characters make the label too long for the right-hand legend, so
    // its drawn text ends in the ellipsis.
    const QString whole = QStringLiteral("<b>Bold</b> & ") + QString(200, QLatin1Char('x')) + QStringLiteral(" end");
    TChart pie;
    pie.resize(500, 300);
    pie.SetLegendRight();
    pie.AddSlice(3, whole);
    pie.AddSlice(1, QStringLiteral("plain"));
    DrawnTexts(pie);
    QGraphicsTextItem *cut = nullptr;
    const auto items = pie.scene()->items();
    for (QGraphicsItem *item : items)
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item); text && text->toPlainText().startsWith("<b>"))
            cut = text;
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->toPlainText().endsWith(QChar(0x2026))) << cut->toPlainText().toStdString();

    // Over the label, as over its marker, the tool tip shows the whole label as it stands.
    for (const QPointF &at : {cut->sceneBoundingRect().center(), cut->sceneBoundingRect().topLeft() + QPointF(-4, 6)}) {
        const QPoint local = pie.mapFromScene(at);
        QHelpEvent event(QEvent::ToolTip, local, pie.viewport()->mapToGlobal(local));
        QCoreApplication::sendEvent(pie.viewport(), &event);
        EXPECT_TRUE(QToolTip::isVisible());
        // The tool tip's plain text must equal the label including <b> and &, so the tool tip
        // escapes the label instead of rendering it.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), whole);
        QToolTip::hideText();
    }
}

TEST(ChartTexts, PieLegendAtTheRightNeverLeavesTheChartWhateverTheNumberOfEntries)
{
    // Too many entries for any columns: the first ones show, none off the
    // chart, over the pie or over another.
    TChart pie;
    // 200 slices in a chart only 200 pixels high cannot all get a legend entry.
    pie.resize(800, 200);
    pie.SetLegendRight();
    constexpr int kSlices = 200;
    pie.BeginUpdate();
    for (int i = 0; i < kSlices; ++i)
        pie.AddSlice(kSlices - i, QString::number(i));
    pie.EndUpdate();
    DrawnTexts(pie);
    const QRectF inside = pie.chart()->rect();
    const QRectF plot = pie.chart()->plotArea();
    QList<QRectF> boxes;
    QStringList shown;
    const auto items = pie.scene()->items();
    for (QGraphicsItem *item : items) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        const QRectF box = text->sceneBoundingRect();
        EXPECT_TRUE(inside.contains(box));
        EXPECT_GE(box.left(), plot.right());
        for (const QRectF &other : boxes)
            EXPECT_FALSE(box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other));
        boxes << box;
        shown << text->toPlainText();
    }
    // More than 20 entries but fewer than 200 are shown, and those shown must be the labels 0 to
    // n-1, that is the first slices.
    ASSERT_GT(shown.size(), 20);
    ASSERT_LT(shown.size(), kSlices);
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown.contains(QString::number(i))) << i;
}

TEST(ChartTexts, BarAxisDrawsCatalogTextAsPlainTextAndKeepsTheWholeText)
{
    for (const THostileText &c : HostileTexts()) {
        SCOPED_TRACE(c.What);
        TTMSFMXChart bars;
        bars.resize(600, 400);
        bars.AddPoint(3, c.Text);
        bars.AddPoint(1, c.Text); // the same text twice stays two categories

        EXPECT_EQ(bars.PointXText(0), c.Text);
        const QStringList drawn = DrawnTexts(bars);
        EXPECT_FALSE(DrawsMarkup(bars));
        for (const QString &text : drawn)
            EXPECT_LE(text.size(), ChartTextMaxLength + 2);
        if (c.What == std::string("markup")) {
            EXPECT_TRUE(drawn.contains(c.Text)) << drawn.join(QLatin1String(" | ")).toStdString();
        }
    }
}

// The pie keeps every slice it is given but draws at most PieMaxDrawnSlices of them. When there
// are more, it draws the PieMaxDrawnSlices - 1 largest in their original order plus one slice
// holding the rest. For PieMaxDrawnSlices slices of 2 plus one of 1, all but one of the 2s are
// drawn and the last drawn slice holds 2 + 1 = 3.
TEST(PieSlices, EverySliceIsDrawnOrTheLargestAndOneForAllOthers)
{
    // Values as given (largest first or mixed), ties at the border of the
    // largest; each row also refills the pie after other slices, as a
    // refresh does.
    struct Case
    {
        const char *What;
        std::vector<double> Values;
    };
    std::vector<double> descending(5000);
    // Filling through reverse iterators gives 5000, 4999, down to 1.
    std::iota(descending.rbegin(), descending.rend(), 1.0);
    std::vector<double> equal(20000, 1.0);
    std::vector<double> mixed;
    for (int i = 0; i < 1000; ++i)
        mixed.push_back(i % 7 == 0 ? 1000.0 + i : double(i % 5));
    std::vector<double> atTheLimit(PieMaxDrawnSlices, 2.0);
    const Case cases[] = {
        {"none", {}},
        {"a few", {3, 1, 2}},
        {"as many as are drawn", atTheLimit},
        {"one more than are drawn", [&] { auto v = atTheLimit; v.push_back(1); return v; }()},
        {"thousands, largest first", descending},
        {"thousands, mixed", mixed},
        {"thousands, all equal", equal},
    };
    for (const bool refill : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.What) + (refill ? ", refilled" : ""));
            TChart pie;
            pie.resize(600, 400);
            pie.SetLegendRight();
            if (refill) {
                // 2000 old slices are added first, so a later ClearSlices must leave nothing from
                // them in the drawn series.
                pie.BeginUpdate();
                for (int i = 0; i < 2000; ++i)
                    pie.AddSlice(5, QStringLiteral("old %1").arg(i));
                pie.EndUpdate();
            }
            pie.BeginUpdate();
            pie.ClearSlices();
            for (size_t i = 0; i < c.Values.size(); ++i)
                pie.AddSlice(c.Values[i], QStringLiteral("item %1").arg(i));
            pie.EndUpdate();
            DrawnTexts(pie);

            // The chart keeps every slice.
            ASSERT_EQ(pie.SliceCount(), static_cast<int>(c.Values.size()));
            for (size_t i = 0; i < c.Values.size(); i += 97) {
                EXPECT_EQ(pie.SliceValue(static_cast<int>(i)), c.Values[i]);
                EXPECT_EQ(pie.SliceLabel(static_cast<int>(i)), QStringLiteral("item %1").arg(i));
            }

            // It draws them all, or the largest in their order and one for
            // the rest: the same whole, never more slices than a pie shows.
            const QList<QPieSlice *> drawn = pie.Series()->slices();
            const double total = std::accumulate(c.Values.begin(), c.Values.end(), 0.0);
            double drawnTotal = 0;
            for (const QPieSlice *slice : drawn)
                drawnTotal += slice->value();
            EXPECT_DOUBLE_EQ(drawnTotal, total);
            if (c.Values.size() <= static_cast<size_t>(PieMaxDrawnSlices)) {
                ASSERT_EQ(drawn.size(), static_cast<qsizetype>(c.Values.size()));
                for (qsizetype i = 0; i < drawn.size(); ++i) {
                    EXPECT_EQ(drawn.at(i)->label(), QStringLiteral("item %1").arg(i));
                    // The drawn slices use the colours the chart reports for the same indexes.
                    EXPECT_EQ(drawn.at(i)->color().rgba(), pie.SliceColor(static_cast<int>(i)));
                }
                continue;
            }
            ASSERT_EQ(drawn.size(), PieMaxDrawnSlices);
            std::vector<double> sorted = c.Values;
            std::sort(sorted.begin(), sorted.end(), std::greater<double>());
            // The smallest value among the kept largest; sorted[PieMaxDrawnSlices - 2] is the last
            // of the PieMaxDrawnSlices - 1 values drawn on their own.
            const double least = sorted[PieMaxDrawnSlices - 2];
            int previous = -1;
            for (qsizetype i = 0; i + 1 < drawn.size(); ++i) {
                // Labels read item N, so mid(5) gives the slice index.
                const int index = drawn.at(i)->label().mid(5).toInt();
                EXPECT_GT(index, previous) << "in their order";
                EXPECT_GE(c.Values[static_cast<size_t>(index)], least) << "one of the largest";
                previous = index;
            }
        }
    }
}

TEST(PieSlices, LegendAtTheRightShowsTheFirstEntriesOfThousandsOfSlices)
{
    TChart pie;
    pie.resize(900, 420);
    pie.SetLegendRight();
    pie.BeginUpdate();
    for (int i = 0; i < 20000; ++i)
        pie.AddSlice(20000 - i, QStringLiteral("Model %1").arg(i, 6, 10, QLatin1Char('0')));
    pie.EndUpdate();
    DrawnTexts(pie);
    // The entries run down the first column from the first slice; cut to
    // their column, each keeps its whole label as its tool tip.
    const QRectF inside = pie.chart()->rect();
    QGraphicsTextItem *first = nullptr;
    int entries = 0;
    for (QGraphicsItem *item : pie.scene()->items()) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        ++entries;
        EXPECT_TRUE(inside.contains(text->sceneBoundingRect())) << text->toPlainText().toStdString();
        const QPointF at = text->scenePos();
        // Picks the leftmost entry and, within one pixel of that column, the topmost one.
        if (!first || at.x() < first->scenePos().x() - 1 ||
            (at.x() < first->scenePos().x() + 1 && at.y() < first->scenePos().y()))
            first = text;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_LT(entries, 20000);
    // An entry cut to its column carries the whole label as the tool tip of its parent item;
    // without one, the entry's own text is used.
    const QString whole = first->parentItem() && !first->parentItem()->toolTip().isEmpty()
                              ? QTextDocumentFragment::fromHtml(first->parentItem()->toolTip()).toPlainText()
                              : first->toPlainText();
    EXPECT_EQ(whole, QStringLiteral("Model 000000"));
}

namespace {

// The defaulted operator== and the stream operator below let gtest compare the axis states and
// print them when they differ.
struct TAxisState
{
    double Min;
    double Max;
    int Ticks;
    bool operator==(const TAxisState &) const = default;
};

std::ostream &operator<<(std::ostream &AOut, const TAxisState &AState)
{
    return AOut << AState.Min << ".." << AState.Max << " in " << AState.Ticks << " ticks";
}

// Returns the first value axis on the vertical side, or -1 in every field when the chart has none.
TAxisState ValueAxis(const TTMSFMXChart &AChart)
{
    for (QAbstractAxis *axis : AChart.chart()->axes(Qt::Vertical)) {
        if (auto *value = qobject_cast<QValueAxis *>(axis))
            return {value->min(), value->max(), value->tickCount()};
    }
    return {-1, -1, -1};
}

// A negative AMaxY selects the automatic range; otherwise the maximum is set before the points are
// added, and all of it runs between BeginUpdate and EndUpdate.
void ShowPoints(TTMSFMXChart &AChart, const std::vector<double> &AValues, double AMaxY)
{
    AChart.BeginUpdate();
    AChart.ClearPoints();
    AChart.SetAutoRangeY(AMaxY < 0);
    if (AMaxY >= 0)
        AChart.SetMaxY(AMaxY);
    for (size_t i = 0; i < AValues.size(); ++i)
        AChart.AddPoint(AValues[i], QString::number(i));
    AChart.EndUpdate();
}

} // namespace

// The axis drawn for each data set in a new chart is the expected one; each set must give the same
// axis after every other set, itself included. The previous set is then shown again, which must
// match that set drawn in a new chart, so no range or tick count carries over from the data shown
// before.
TEST(BarAxes, TheValueAxisDependsOnThePointsShownAlone)
{
    // Each data set drawn in a fresh chart, and after each other data set
    // (none, a tiny one, a huge one, itself): the value axis is the same.
    struct Data
    {
        const char *What;
        std::vector<double> Values;
        double MaxY; // < 0: automatic
    };
    const Data sets[] = {
        {"none", {}, 0},
        {"one photo", {1}, 1},
        {"up to 700", {700, 120, 35}, 700},
        {"up to 800, automatic", {800, 5, 640}, -1},
        {"up to 3", {3, 2}, -1},
        {"a million", {1000000, 250000}, 1000000},
        {"odd top", {97, 13}, 97},
    };
    for (const Data &shown : sets) {
        TTMSFMXChart fresh;
        fresh.resize(600, 400);
        ShowPoints(fresh, shown.Values, shown.MaxY);
        const TAxisState expected = ValueAxis(fresh);
        // Even an empty data set must give at least two ticks.
        ASSERT_GE(expected.Ticks, 2) << shown.What;
        for (const Data &before : sets) {
            SCOPED_TRACE(std::string(shown.What) + " after " + before.What);
            TTMSFMXChart chart;
            chart.resize(600, 400);
            ShowPoints(chart, before.Values, before.MaxY);
            ShowPoints(chart, shown.Values, shown.MaxY);
            EXPECT_EQ(ValueAxis(chart), expected);
            // And back again, as a round trip through an empty filter goes.
            ShowPoints(chart, before.Values, before.MaxY);
            TTMSFMXChart beforeFresh;
            beforeFresh.resize(600, 400);
            ShowPoints(beforeFresh, before.Values, before.MaxY);
            EXPECT_EQ(ValueAxis(chart), ValueAxis(beforeFresh));
        }
    }
}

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
    EXPECT_EQ(ChartDisplayText(QStringLiteral("Canon EOS R5")), QStringLiteral("Canon EOS R5"));
    const QString longName = QStringLiteral("Start") + QString(200, QLatin1Char('x')) + QStringLiteral("(12%)");
    const QString cut = ChartDisplayText(longName);
    EXPECT_LE(cut.size(), ChartTextMaxLength);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Start")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("(12%)")));
    EXPECT_TRUE(cut.contains(QChar(0x2026)));

    // A text of emoji (two UTF-16 units each) is cut between characters only.
    QString emoji;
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

            EXPECT_EQ(pie.SliceLabel(0), c.Text);
            const QStringList drawn = DrawnTexts(pie);
            EXPECT_FALSE(DrawsMarkup(pie));
            if (c.Text.size() <= ChartTextMaxLength) {
                // Line breaks of rich text collapse; everything else is drawn as it stands.
                const QString expected = QString(c.Text).replace(QLatin1Char('\n'), QLatin1Char(' '));
                EXPECT_TRUE(drawn.contains(expected)) << drawn.join(QLatin1String(" | ")).toStdString();
            }
            for (const QString &text : drawn)
                EXPECT_LE(text.size(), ChartTextMaxLength + 1);
        }
    }
}

TEST(ChartTexts, PieLegendEntryCutAtTheRightShowsItsWholeLabelWhenHovered)
{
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
        EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), whole);
        QToolTip::hideText();
    }
}

TEST(ChartTexts, PieLegendAtTheRightNeverLeavesTheChartWhateverTheNumberOfEntries)
{
    // Too many entries for any columns: the first ones show, none off the
    // chart, over the pie or over another.
    TChart pie;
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

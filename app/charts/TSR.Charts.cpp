#include "TSR.Charts.h"

#include <QBarCategoryAxis>
#include <QSet>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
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
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>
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

} // namespace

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
    AView->setStyleSheet(QStringLiteral("background: transparent"));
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
    // The chart takes its size from the view, or from an offscreen render of
    // a view never shown: the legend follows it either way.
    connect(chart(), &QGraphicsWidget::geometryChanged, this, [this] { PlaceLegend(); });
    ApplyColors();
}

void TChart::ClearSlices()
{
    FSeries->clear();
}

void TChart::AddSlice(double AValue, const QString &ALabel, QRgb AColor)
{
    QRgb color = AColor;
    if (color == ChartColorNone)
        color = kPiePalette[static_cast<size_t>(FSeries->count()) % kPiePalette.size()];
    QPieSlice *slice = FSeries->append(ALabel, AValue);
    slice->setLabelVisible(false);
    slice->setColor(ToColor(color));
    slice->setBorderColor(QColor(Qt::white));
    if (chart()->legend()->isVisible()) {
        const auto markers = chart()->legend()->markers(FSeries);
        for (QLegendMarker *marker : markers)
            marker->setLabelBrush(ToBrush(FFrameColor));
    }
}

int TChart::SliceCount() const
{
    return FSeries->count();
}

double TChart::SliceValue(int AIndex) const
{
    return FSeries->slices().at(AIndex)->value();
}

QString TChart::SliceLabel(int AIndex) const
{
    return FSeries->slices().at(AIndex)->label();
}

QRgb TChart::SliceColor(int AIndex) const
{
    return FSeries->slices().at(AIndex)->color().rgba();
}

QString TChart::Title() const
{
    return chart()->title();
}

void TChart::SetTitle(const QString &ATitle)
{
    chart()->setTitle(ATitle);
}

void TChart::SetLegendRows(int ARows)
{
    FLegendRows = ARows;
    QLegend *legend = chart()->legend();
    legend->setVisible(ARows > 0);
    if (ARows > 0) {
        // Qt lays a legend at the bottom out in one line; a legend of its own
        // place, aligned left, lists the slices one a row under the pie.
        legend->detachFromChart();
        legend->setAlignment(Qt::AlignLeft);
        legend->setBackgroundVisible(false);
        const int rowHeight = QFontMetrics(legend->font()).height() + 16;
        chart()->setMargins(QMargins(4, 4, 4, rowHeight * ARows + 8));
    }
    PlaceLegend();
    ApplyColors();
}

void TChart::SetLegendRight()
{
    FLegendRows = 0;
    QLegend *legend = chart()->legend();
    legend->attachToChart();
    legend->setVisible(true);
    legend->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    ApplyColors();
}

void TChart::PlaceLegend()
{
    if (FLegendRows <= 0)
        return;
    const int rowHeight = QFontMetrics(chart()->legend()->font()).height() + 16;
    const qreal height = rowHeight * FLegendRows + 4;
    chart()->legend()->setGeometry(QRectF(8, chart()->size().height() - height - 4,
                                          std::max<qreal>(0, chart()->size().width() - 16), height));
    chart()->legend()->update();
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
    c->setPlotAreaBackgroundPen(ToPen(FFrameColor));
    // Without a colour of its own the title takes the window's text colour.
    const QColor title = qAlpha(FTitleFontColor) == 0 ? palette().color(QPalette::WindowText)
                                                      : ToColor(FTitleFontColor);
    c->setTitleBrush(QBrush(title));
    c->legend()->setLabelBrush(ToBrush(FFrameColor));
    c->legend()->setLabelColor(ToColor(FFrameColor));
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
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FDirty)
        Rebuild();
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
        QString category = p.XText;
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
    axisX->clear();
    axisX->append(categories);
    axisX->setTitleText(FXAxisTitle);
    axisY->setTitleText(FYAxisTitle);
    if (FAutoRangeY)
        axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    else
        axisY->setRange(0, FMaxY > 0 ? FMaxY : 1);
    if (FAutoRangeY)
        axisY->applyNiceNumbers();

    if (FKind == TTMSChartSeriesKind::Bars) {
        auto *set = new QBarSet(QString());
        for (const TPoint &p : FPoints)
            set->append(p.Y);
        set->setColor(ToColor(FSeriesColor));
        set->setBorderColor(ToColor(FSeriesColor).darker(120));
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
            series->append(static_cast<qreal>(i), FPoints[i].Y);
        series->setColor(ToColor(FSeriesColor));
        QPen pen(ToColor(FSeriesColor));
        pen.setWidth(2);
        series->setPen(pen);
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

void TTMSFMXChart::ApplyColors()
{
    QChart *c = chart();
    c->setBackgroundBrush(ToBrush(FFillColor));
    c->setBackgroundPen(ToPen(FStrokeColor));
    c->setTitleBrush(QBrush(ToColor(FTitleFontColor)));
    const auto axes = c->axes();
    for (QAbstractAxis *axis : axes) {
        const bool isX = axis->orientation() == Qt::Horizontal;
        axis->setLabelsBrush(QBrush(ToColor(isX ? FXMajor : FYMajor)));
        axis->setTitleBrush(QBrush(ToColor(isX ? FXTitle : FYTitle)));
    }
    const auto series = c->series();
    for (QAbstractSeries *s : series) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            const auto sets = bars->barSets();
            for (QBarSet *set : sets)
                set->setLabelColor(ToColor(FYMajor));
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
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

/*
 * Paints a fixed row of five stars, the first FStars filled in amber and the rest outlined in the
 * window-text colour at partial alpha. SetStars clamps the count to 0..5 and asks for a repaint.
 * The widget starts disabled and keeps a fixed size.
 */
#include "TSR.StarRating.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int StarCount = 5;
constexpr int StarSize = 16;
constexpr int StarGap = 3;

QPainterPath StarPath(const QRectF &ABox)
{
    QPainterPath path;
    const QPointF c = ABox.center();
    const double outer = ABox.width() / 2;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Ten corners, 36 degrees apart from straight up, alternate between outer and inner
        // radius, so even indices are the five tips.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

TStarRating::TStarRating(int AStars, QWidget *AParent)
    : QWidget(AParent)
{
    SetStars(AStars);
    setEnabled(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TStarRating::SetStars(int AStars)
{
    FStars = qBound(0, AStars, StarCount);
    update();
}

QSize TStarRating::sizeHint() const
{
    // Five stars of 16 plus four gaps of 3 give 92 by 16 pixels.
    return {StarCount * StarSize + (StarCount - 1) * StarGap, StarSize};
}

void TStarRating::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor filled(0xFF, 0xB4, 0x00);
    QColor outline = palette().color(QPalette::Active, QPalette::WindowText);
    outline.setAlpha(140);
    for (int i = 0; i < StarCount; ++i) {
        // Each box starts 19 pixels after the last, inset half a pixel so the 1-pixel pen falls on
        // whole pixels; star 2 spans x 38.5 to 53.5.
        const QRectF box(i * (StarSize + StarGap) + 0.5, 0.5, StarSize - 1, StarSize - 1);
        const QPainterPath star = StarPath(box);
        if (i < FStars)
            painter.fillPath(star, filled);
        painter.setPen(QPen(i < FStars ? filled.darker(130) : outline, 1));
        painter.drawPath(star);
    }
}

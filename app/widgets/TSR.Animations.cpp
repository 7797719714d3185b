/*
 * Drives the window's widget animations, each with a QVariantAnimation whose value is applied to
 * the target through a QPointer that may have gone null. TFloatAnimation maps each value onto a
 * geometry or opacity property chosen by name. TColorAnimation interpolates QColor values into the
 * palette. Both send Finish once per run, whether the run ends or is stopped. TRotationAnimation
 * replays one key-frame leg forwards and backwards in turn and pauses it through an event filter.
 * TRotatingImage caches a scaled pixmap and repaints only when the angle has moved far enough to
 * show.
 */
#include "TSR.Animations.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int Milliseconds(double ASeconds)
{
    // Rounds seconds to milliseconds, with at least 1: 0.2 gives 200, and 0 or 0.0004 gives 1, so
    // a run never has a zero duration.
    return std::max(1, static_cast<int>(std::lround(ASeconds * 1000)));
}

} // namespace

// ------------------------------------------------------- TFloatAnimation

TFloatAnimation::TFloatAnimation(QWidget *ATarget)
    : QObject(ATarget)
    , FTarget(ATarget)
{
    connect(&FAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &AValue) { Apply(AValue.toFloat()); });
    // Done runs on a natural end as well as from Stop, and its FRunning check makes Finish fire
    // once per run.
    connect(&FAnimation, &QAbstractAnimation::finished, this, &TFloatAnimation::Done);
}

void TFloatAnimation::Start()
{
    // Restarting first finishes the old run, which jumps to its stop value and emits Finish,
    // before the new run begins.
    if (FRunning)
        Stop();
    FRunning = true;
    FAnimation.setStartValue(FStartValue);
    FAnimation.setEndValue(FStopValue);
    FAnimation.setDuration(Milliseconds(FDuration));
    FAnimation.setEasingCurve(FEasing);
    // Sets the start value at once, so the widget does not keep its old value until the first
    // tick.
    Apply(FStartValue);
    FAnimation.start();
}

void TFloatAnimation::Stop()
{
    if (!FRunning)
        return;
    // QAbstractAnimation::stop does not emit finished, so the stop value and Done are applied here
    // by hand.
    FAnimation.stop();
    Apply(FStopValue);
    Done();
}

void TFloatAnimation::Apply(float AValue)
{
    if (!FTarget)
        return;
    // Geometry works in whole pixels, so the value is rounded; opacity takes the unrounded value.
    const int v = static_cast<int>(std::lround(AValue));
    if (FPropertyName == QLatin1String("Position.X")) {
        FTarget->move(v, FTarget->y());
    } else if (FPropertyName == QLatin1String("Position.Y")) {
        FTarget->move(FTarget->x(), v);
    } else if (FPropertyName == QLatin1String("Width")) {
        // About the centre, as a centred layout shrinks.
        const QRect r = FTarget->geometry();
        // The left edge moves by half the change in width: narrowing from 100 to 80 moves x right
        // by 10.
        FTarget->setGeometry(r.x() + (r.width() - v) / 2, r.y(), std::max(0, v), r.height());
    } else if (FPropertyName == QLatin1String("Opacity")) {
        SetOpacity(FTarget, AValue);
    }
}

void TFloatAnimation::SetOpacity(QWidget *ATarget, double AOpacity)
{
    // Reuses an opacity effect already on the widget; any other kind of effect is replaced by a
    // new opacity effect.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(ATarget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(ATarget);
        ATarget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(AOpacity, 0.0, 1.0));
    // Fully opaque needs no offscreen pass.
    effect->setEnabled(AOpacity < 1.0);
}

double TFloatAnimation::Opacity(const QWidget *ATarget)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(ATarget->graphicsEffect());
    // A disabled effect counts as fully opaque, which matches SetOpacity disabling the effect at
    // 1.
    return effect && effect->isEnabled() ? effect->opacity() : 1.0;
}

void TFloatAnimation::Done()
{
    if (!FRunning)
        return;
    FRunning = false;
    emit Finish();
}

// ------------------------------------------------------- TColorAnimation

TColorAnimation::TColorAnimation(QWidget *ATarget)
    : QObject(ATarget)
    , FTarget(ATarget)
{
    connect(&FAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &AValue) {
        if (FTarget)
            SetTextColor(FTarget, AValue.value<QColor>().rgba());
    });
    // A run cut short by Stop has already cleared FRunning and emitted Finish, so nothing is sent
    // twice.
    connect(&FAnimation, &QAbstractAnimation::finished, this, [this] {
        if (FRunning) {
            FRunning = false;
            emit Finish();
        }
    });
}

void TColorAnimation::Start()
{
    // While disabled, Start does nothing and no Finish follows.
    if (!FEnabled)
        return;
    if (FRunning)
        Stop();
    FRunning = true;
    FAnimation.setStartValue(QColor::fromRgba(FStartValue));
    FAnimation.setEndValue(QColor::fromRgba(FStopValue));
    FAnimation.setDuration(Milliseconds(FDuration));
    if (FTarget)
        SetTextColor(FTarget, FStartValue);
    FAnimation.start();
}

void TColorAnimation::Stop()
{
    if (!FRunning)
        return;
    FAnimation.stop();
    if (FTarget)
        SetTextColor(FTarget, FStopValue);
    FRunning = false;
    emit Finish();
}

void TColorAnimation::SetTextColor(QWidget *ATarget, QRgb AColor)
{
    // Changing a copy of the palette keeps every other role as it was.
    QPalette palette = ATarget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(AColor));
    // Both roles are set, so a label's text and an editable field's text follow the same colour.
    palette.setColor(QPalette::Text, QColor::fromRgba(AColor));
    ATarget->setPalette(palette);
}

// ---------------------------------------------------- TRotationAnimation

TRotationAnimation::TRotationAnimation(TRotatingImage *ATarget)
    : QObject(ATarget)
    , FTarget(ATarget)
{
    // Key frames -20 degrees, 0 and +20 over two seconds, eased in and out.
    FAnimation.setDuration(2000);
    FAnimation.setStartValue(-20.0);
    FAnimation.setKeyValueAt(0.5, 0.0);
    FAnimation.setEndValue(20.0);
    FAnimation.setEasingCurve(QEasingCurve::InOutCirc);
    connect(&FAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &AValue) {
        if (FTarget)
            FTarget->SetRotationAngle(AValue.toDouble());
    });
    // There and back again, for as long as it runs.
    connect(&FAnimation, &QAbstractAnimation::finished, this, [this] {
        if (!FRunning)
            return;
        // Each finished leg turns the direction, so the angle goes -20 to 20, then 20 to -20, and
        // so on.
        FBackwards = !FBackwards;
        RunLeg();
    });
    // Show and hide events reach the image when its view or window shows or
    // hides, and (spontaneously) when the window is minimised or restored.
    FShown = ATarget->isVisible();
    ATarget->installEventFilter(this);
}

void TRotationAnimation::Start()
{
    // A second Start while running is ignored, unlike TFloatAnimation, which restarts.
    if (!FEnabled || FRunning)
        return;
    FRunning = true;
    FBackwards = false;
    RunLeg();
}

void TRotationAnimation::Stop()
{
    // The image keeps whatever angle it had reached; nothing resets it.
    FRunning = false;
    FAnimation.stop();
}

void TRotationAnimation::RunLeg()
{
    FAnimation.setDirection(FBackwards ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    FAnimation.start();
    // A leg that starts while the image is hidden is paused at once.
    Follow();
}

void TRotationAnimation::Follow()
{
    if (!FRunning)
        return;
    // Only a paused or running leg is switched; a stopped animation is left as it is.
    if (FShown && FAnimation.state() == QAbstractAnimation::Paused)
        FAnimation.resume();
    else if (!FShown && FAnimation.state() == QAbstractAnimation::Running)
        FAnimation.pause();
}

bool TRotationAnimation::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FTarget && (AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Hide)) {
        FShown = AEvent->type() == QEvent::Show;
        Follow();
    }
    // The event is only watched and is passed on unchanged.
    return QObject::eventFilter(AWatched, AEvent);
}

// -------------------------------------------------------- TRotatingImage

TRotatingImage::TRotatingImage(QWidget *AParent)
    : QWidget(AParent)
{
}

void TRotatingImage::SetImage(const QImage &AImage)
{
    FImage = AImage;
    // Emptying the cache makes the next paint scale the new image again.
    FScaled = QPixmap();
    update();
}

void TRotatingImage::SetRotationAngle(double AAngle)
{
    // The exact angle is always kept for painting: with 0 last drawn, 0.2 asks for no frame, but
    // 0.3 does.
    FAngle = AAngle;
    // A quarter degree moves the icon's corners by a fraction of a pixel.
    if (std::abs(AAngle - FDrawnAngle) < 0.25)
        return;
    FDrawnAngle = AAngle;
    update();
}

void TRotatingImage::paintEvent(QPaintEvent *)
{
    if (FImage.isNull())
        return;
    // The image is fitted into 80% of the widget with its aspect kept: 100x50 in a 200x200 widget
    // becomes 160x80.
    const QSizeF size = QSizeF(FImage.size()).scaled(QSizeF(this->size()) * 0.8, Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (size * ratio).toSize();
    // The cache is rebuilt only when the device-pixel size or the ratio changes: 160x80 at ratio 2
    // needs 320x160 pixels.
    if (FScaled.size() != pixels || !qFuzzyCompare(FScaled.devicePixelRatio(), ratio)) {
        FScaled = QPixmap::fromImage(FImage.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        FScaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turning about the widget's centre, with the image drawn centred on the origin, rotates it
    // about its own middle.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(FAngle);
    painter.drawPixmap(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), FScaled, QRectF(FScaled.rect()));
}

#pragma once

// The window's animations: a float animation that slides a view along one
// axis, a colour animation of a label's text colour, and the key-frame
// rotation of an image. Each stop runs the finish handler, as a finished run
// does, so the code that tidies up after a slide always runs.

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

// Animates one property of a widget from StartValue to StopValue:
// "Position.X" or "Position.Y" slide it, "Width" narrows or widens it about its
// centre, "Opacity" fades it (0 to 1).
class TFloatAnimation : public QObject
{
    Q_OBJECT
public:
    explicit TFloatAnimation(QWidget *ATarget);

    QWidget *Target() const { return FTarget; }
    QString PropertyName() const { return FPropertyName; }
    void SetPropertyName(const QString &AName) { FPropertyName = AName; }
    float StartValue() const { return FStartValue; }
    void SetStartValue(float AValue) { FStartValue = AValue; }
    float StopValue() const { return FStopValue; }
    void SetStopValue(float AValue) { FStopValue = AValue; }
    // Seconds.
    double Duration() const { return FDuration; }
    void SetDuration(double ASeconds) { FDuration = ASeconds; }
    QEasingCurve::Type Easing() const { return FEasing; }
    void SetEasing(QEasingCurve::Type AEasing) { FEasing = AEasing; }

    bool Running() const { return FRunning; }
    void Start();
    // A running animation jumps to its stop value and finishes.
    void Stop();

    // A widget's opacity through its graphics effect (1 when it has none).
    static void SetOpacity(QWidget *ATarget, double AOpacity);
    static double Opacity(const QWidget *ATarget);

signals:
    void Finish();

private:
    void Apply(float AValue);
    void Done();

    QPointer<QWidget> FTarget;
    QString FPropertyName;
    float FStartValue = 0;
    float FStopValue = 0;
    double FDuration = 0.2;
    QEasingCurve::Type FEasing = QEasingCurve::Linear;
    QVariantAnimation FAnimation;
    bool FRunning = false;
};

// Fades the text colour of a label from StartValue to StopValue.
class TColorAnimation : public QObject
{
    Q_OBJECT
public:
    explicit TColorAnimation(QWidget *ATarget);

    QRgb StartValue() const { return FStartValue; }
    void SetStartValue(QRgb AValue) { FStartValue = AValue; }
    QRgb StopValue() const { return FStopValue; }
    void SetStopValue(QRgb AValue) { FStopValue = AValue; }
    double Duration() const { return FDuration; }
    void SetDuration(double ASeconds) { FDuration = ASeconds; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled) { FEnabled = AEnabled; }

    bool Running() const { return FRunning; }
    void Start();
    void Stop();

    // Sets the target's text colour at once.
    static void SetTextColor(QWidget *ATarget, QRgb AColor);

signals:
    void Finish();

private:
    QPointer<QWidget> FTarget;
    QRgb FStartValue = 0xFF000000;
    QRgb FStopValue = 0xFFFFFFFF;
    double FDuration = 2;
    bool FEnabled = true;
    QVariantAnimation FAnimation;
    bool FRunning = false;
};

// Rocks a TRotatingImage between two angles, there and back, in a loop. While
// the image is hidden (its view or window hidden, the window minimised) the
// loop pauses, so an idle window costs nothing, and goes on where it was when
// the image shows again.
class TRotationAnimation : public QObject
{
    Q_OBJECT
public:
    explicit TRotationAnimation(class TRotatingImage *ATarget);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled) { FEnabled = AEnabled; }
    bool Running() const { return FRunning; }
    // Whether frames are being drawn now: running and the image on screen.
    bool Animating() const { return FAnimation.state() == QAbstractAnimation::Running; }
    QEasingCurve::Type Easing() const { return FAnimation.easingCurve().type(); }
    void SetEasing(QEasingCurve::Type AEasing) { FAnimation.setEasingCurve(AEasing); }
    // Starts when enabled.
    void Start();
    void Stop();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void RunLeg();
    // Pauses or resumes the loop to match FRunning and FShown.
    void Follow();

    QPointer<class TRotatingImage> FTarget;
    QVariantAnimation FAnimation;
    bool FEnabled = true;
    bool FRunning = false;
    bool FBackwards = false;
    bool FShown = false;
};

// An image drawn turned by RotationAngle degrees around its centre.
class TRotatingImage : public QWidget
{
    Q_OBJECT
public:
    explicit TRotatingImage(QWidget *AParent = nullptr);

    void SetImage(const QImage &AImage);
    const QImage &Image() const { return FImage; }
    double RotationAngle() const { return FAngle; }
    void SetRotationAngle(double AAngle);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QImage FImage;
    double FAngle = 0;
    // The angle last asked to be drawn; smaller steps are not worth a frame.
    double FDrawnAngle = 0;
    // FImage scaled once to the size it is drawn at, so a frame only turns it.
    QPixmap FScaled;
};

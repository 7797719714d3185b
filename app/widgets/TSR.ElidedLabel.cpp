#include "TSR.ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

QString PlainTextToolTip(const QString &AText)
{
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(AText.toHtmlEscaped());
}

TElidedLabel::TElidedLabel(QWidget *AParent)
    : QLabel(AParent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize TElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone: the layout may give the rest to others.
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)) + m.left() + m.right(),
                 QLabel::minimumSizeHint().height());
}

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), FElideMode, contentsRect().width());
}

void TElidedLabel::SetElideMode(Qt::TextElideMode AMode)
{
    FElideMode = AMode;
    UpdateToolTip();
    update();
}

void TElidedLabel::SetHint(const QString &AHint)
{
    FHint = AHint;
    UpdateToolTip();
}

bool TElidedLabel::event(QEvent *AEvent)
{
    const bool result = QLabel::event(AEvent);
    // The tool tip follows the width and the font; a new text repaints.
    if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::FontChange ||
        AEvent->type() == QEvent::Show)
        UpdateToolTip();
    return result;
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    UpdateToolTip();
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

void TElidedLabel::UpdateToolTip()
{
    // A label off screen has no width yet to be cut at; showing it brings the
    // tool tip up to date. The text comes from the catalog or a file name:
    // escaped, so the tool tip shows it as it is.
    QString tip = FHint;
    if (isVisible() && ShownText() != text())
        tip = PlainTextToolTip(FHint.isEmpty() ? text() : text() + QLatin1Char('\n') + FHint);
    if (toolTip() != tip)
        setToolTip(tip);
}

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
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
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
    // The text comes from the catalog: escaped, so the tool tip shows it as it is.
    const QString tip = ShownText() == text() ? QString() : PlainTextToolTip(text());
    if (toolTip() != tip)
        setToolTip(tip);
}

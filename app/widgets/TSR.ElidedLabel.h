#pragma once

// A one-line label that may be narrower than its text: it draws the text cut
// with an ellipsis and offers the whole text as its tool tip. text() stays the
// whole text.

#include <QLabel>

// A tool tip that shows |AText| as it stands: escaped, since a tool tip takes
// text that looks like markup as markup, and kept on one line per line.
QString PlainTextToolTip(const QString &AText);

class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *AParent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn in the label's current width.
    QString ShownText() const;

    // Where a text too long is cut: at its end (the default) or, for a path
    // whose file name matters most, in its middle.
    Qt::TextElideMode ElideMode() const { return FElideMode; }
    void SetElideMode(Qt::TextElideMode AMode);
    // The label's own tool tip (plain text): alone while the text shows
    // whole, below the whole text once it is cut.
    QString Hint() const { return FHint; }
    void SetHint(const QString &AHint);

protected:
    bool event(QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void UpdateToolTip();

    Qt::TextElideMode FElideMode = Qt::ElideRight;
    QString FHint;
};

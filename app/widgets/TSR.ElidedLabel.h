#pragma once

// A one-line label that may be narrower than its text: it draws the text cut
// with an ellipsis and offers the whole text as its tool tip. text() stays the
// whole text.

#include <QLabel>

class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *AParent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn in the label's current width.
    QString ShownText() const;

protected:
    bool event(QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void UpdateToolTip();
};

#pragma once

// A read-only display of 0 to 5 stars beside a rating count.

#include <QWidget>

class TStarRating : public QWidget
{
    Q_OBJECT
public:
    explicit TStarRating(int AStars, QWidget *AParent = nullptr);

    int Stars() const { return FStars; }
    void SetStars(int AStars);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    int FStars = 0;
};

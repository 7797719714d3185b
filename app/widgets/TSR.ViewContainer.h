#pragma once

// Holds the window's views. An aligned view fills the container; a free view
// keeps the place and size it is given, so that two views can be shown side
// by side (or one above the other) while one slides out and the other in.

#include <QWidget>

class TTSRViewContainer : public QWidget
{
    Q_OBJECT
public:
    explicit TTSRViewContainer(QWidget *AParent = nullptr);

    // Adds |AView| aligned to the container.
    void AddView(QWidget *AView);
    bool IsAligned(const QWidget *AView) const;
    // Aligned: fills the container at once. Free: stays where it is.
    void SetAligned(QWidget *AView, bool AAligned);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
};

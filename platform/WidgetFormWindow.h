#pragma once

// A QWidget seen as a FormWindow, so that the window-position helpers can
// place it. Bounds are the client geometry; while the window is maximized or
// minimized they are its normal geometry.

#include "PlatformServices.h"

#include <QPointer>

class QWidget;

class WidgetFormWindow : public FormWindow
{
public:
    explicit WidgetFormWindow(QWidget *AWidget);
    QString Name() const override;
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TWindowState WindowState() const override;
    void SetWindowState(TWindowState AState) override;

private:
    QPointer<QWidget> FWidget;
    QRect Bounds() const;
};

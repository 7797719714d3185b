/*
 * Presents a QWidget through the FormWindow interface so position code can read and set its place
 * and state. The widget is held through a QPointer, so once it is deleted every setter does
 * nothing and every reader returns an empty value or the normal state. Position and size are all
 * read through Bounds, which reports the normal geometry while the window is maximized, minimized
 * or full screen, so stored positions are those the window returns to.
 */
#include "WidgetFormWindow.h"

#include <QWidget>

WidgetFormWindow::WidgetFormWindow(QWidget *AWidget)
    : FWidget(AWidget)
{
}

QString WidgetFormWindow::Name() const
{
    return FWidget ? FWidget->objectName() : QString();
}

QRect WidgetFormWindow::Bounds() const
{
    if (!FWidget)
        return QRect();
    const Qt::WindowStates st = FWidget->windowState();
    // normalGeometry can be invalid, for example for a window never shown in the normal state; the
    // current geometry is used then.
    if ((st & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) && FWidget->normalGeometry().isValid())
        return FWidget->normalGeometry();
    return FWidget->geometry();
}

int WidgetFormWindow::Left() const { return Bounds().x(); }
int WidgetFormWindow::Top() const { return Bounds().y(); }
int WidgetFormWindow::Width() const { return Bounds().width(); }
int WidgetFormWindow::Height() const { return Bounds().height(); }

void WidgetFormWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FWidget)
        FWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
}

TWindowState WidgetFormWindow::WindowState() const
{
    if (!FWidget)
        return TWindowState::wsNormal;
    const Qt::WindowStates st = FWidget->windowState();
    // Minimized is checked first, so a window flagged both minimized and maximized reads as
    // minimized; full screen reads as maximized.
    if (st & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (st & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void WidgetFormWindow::SetWindowState(TWindowState AState)
{
    if (!FWidget)
        return;
    switch (AState) {
    case TWindowState::wsNormal: {
        const Qt::WindowStates st = FWidget->windowState();
        const Qt::WindowStates special = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(st & special))
            break;
        // The normal geometry is read before the state flags are cleared, so the restore uses the
        // bounds saved while the window was maximized or minimized.
        const QRect normal = FWidget->normalGeometry();
        FWidget->setWindowState(st & ~special);
        // Some window systems apply the state later; the normal bounds must
        // read back at once.
        if (normal.isValid())
            FWidget->setGeometry(normal);
        break;
    }
    case TWindowState::wsMinimized:
        // Only the opposite flag is cleared; other flags such as full screen are kept.
        FWidget->setWindowState((FWidget->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        FWidget->setWindowState((FWidget->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    }
}

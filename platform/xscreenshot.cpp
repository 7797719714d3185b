/*
 * Fills an image from the platform's desktop capture by decoding its PNG, and falls back to
 * rendering the given window itself when no capture can be taken or decoded.
 */
#include "xscreenshot.h"

#include "PlatformServices.h"

#include <QPixmap>
#include <QWidget>

bool TakeScreenshot(QWidget *AWindow, QImage &ABitmap, int AOption)
{
    Q_UNUSED(AOption);
    QByteArray png;
    if (TPlatform::Capture().CaptureDesktopPng(png)) {
        QImage desktop;
        if (desktop.loadFromData(png, "PNG") && !desktop.isNull()) {
            ABitmap = desktop;
            return true;
        }
    }
    if (!AWindow)
        return false;
    const QPixmap own = AWindow->grab();
    if (own.isNull())
        return false;
    ABitmap = own.toImage();
    return true;
}

#pragma once

// Captures the desktop into an image: every screen of the virtual desktop,
// in the desktop's arrangement, from the platform's screen capture. Where the
// platform gives no desktop image (the offscreen platform, a window server
// that refuses), the window's own image stands in for it.

#include <QImage>

class QWidget;

// Fills |ABitmap| (its previous content replaced) and returns True, or
// returns False with |ABitmap| unchanged when neither the desktop nor the
// window gave an image. |AOption| is accepted for the callers' sake and
// changes nothing.
bool TakeScreenshot(QWidget *AWindow, QImage &ABitmap, int AOption);

#pragma once

// Helpers for tests that drive the main window on fixture catalogs: many
// photos at once, and a window with the platform fakes in place.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "FixtureCatalog.h"
#include "PlatformFakes.h"

class QWidget;
class TfrmTSRMain;

// |count| photos that share every value, written in one statement.
struct PhotoBatch {
    int count = 1;
    QVariant cameraRef;
    QVariant lensRef;
    QVariant iso;
    QVariant aperture;
    QVariant focalLength;
    QVariant rating;
    QString fileFormat = QStringLiteral("RAW");
    QString captureTime = QStringLiteral("2020-06-15T10:00:00");

    PhotoBatch &Count(int v) { count = v; return *this; }
    PhotoBatch &Camera(const QVariant &v) { cameraRef = v; return *this; }
    PhotoBatch &Lens(const QVariant &v) { lensRef = v; return *this; }
    PhotoBatch &Iso(const QVariant &v) { iso = v; return *this; }
    PhotoBatch &Aperture(const QVariant &v) { aperture = v; return *this; }
    PhotoBatch &FocalLength(const QVariant &v) { focalLength = v; return *this; }
    PhotoBatch &Rating(const QVariant &v) { rating = v; return *this; }
    PhotoBatch &Format(const QString &v) { fileFormat = v; return *this; }
    PhotoBatch &Captured(const QString &v) { captureTime = v; return *this; }
};
void AddPhotos(FixtureCatalog &ACatalog, const PhotoBatch &ABatch);

// A main window with every platform service faked, a pinned locale, an empty
// own recent list and no Lightroom preferences.
class WindowHarness
{
public:
    WindowHarness();
    ~WindowHarness();
    WindowHarness(const WindowHarness &) = delete;
    WindowHarness &operator=(const WindowHarness &) = delete;

    TPlatformFakes Fakes;
    TfrmTSRMain &Window() { return *FWindow; }
    // Closes and frees the window (the application object goes with it).
    void CloseWindow();
    // Shows the window, at |ASize| when one is given, with views that switch at
    // once (a sliding view is partly outside the window); false when it is
    // never exposed.
    bool ShowWithoutAnimations(QSize ASize = QSize());

    // The texts of the error dialogs shown so far.
    QStringList Errors() const;
    // Entries of the application log as "Title|Description|Error|Information".
    QStringList LogLines() const;

private:
    std::unique_ptr<TfrmTSRMain> FWindow;
};

// Makes every tab page on the way to |AWidget| the current one, as a user
// visiting it would, and lets the pages lay out.
void ShowTabOf(QWidget *AWidget);

// Lets the window's running refresh hand over its rows (the statements run on
// worker threads); returns at once when none runs.
void WaitForRefresh(TfrmTSRMain &AWindow);

// Points HOME's Lightroom preferences at |ACatalogs| (none: no preference file).
void SetLightroomRecent(const QStringList &ACatalogs);

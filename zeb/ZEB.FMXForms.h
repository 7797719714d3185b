#pragma once

// Remembers where a window was and puts it back: the window-position file
// holds one INI section per window ("<Name>Position") with its state and
// normal bounds. Windows are reached through the FormWindow interface and the
// displays through TPlatform::Screens(), so no widget header is needed here.

#include "PlatformServices.h"

#include <QString>

#include <stdexcept>

// A rectangle with exclusive Right and Bottom.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect &) const = default;
};

enum class TzebFormPosition {
    mfpNone,
    mfpAll,
    mfpOnlyTopAndLeft,
    mfpCenterPrimary,
    mfpCenterTarget,
    mfpMainFormCenter
};

// Raised when no window-position file is named: a caller's fault.
class EzebFormError : public std::runtime_error
{
public:
    explicit EzebFormError(const QString &AMessage)
        : std::runtime_error(AMessage.toStdString())
    {
    }
};

class TzebForms
{
public:
    TzebForms() = delete;

    // Writes the window's state and normal bounds into its section, keeping
    // the rest of the file; leaves the window in the normal state. Returns
    // false, with the reason in AErrorMessage, when the file cannot be read
    // or written (the old file then stays whole), so that the caller can log
    // it and go on. An empty ADataFile raises EzebFormError.
    static bool SavePosition(const QString &ADataFile, FormWindow &AForm, QString *AErrorMessage = nullptr);
    static bool SavePosition(const QString &ADataFile, FormWindow &AForm, const QString &AName,
                             QString *AErrorMessage = nullptr);

    // Applies a saved position (and, unless AIgnoreState, the saved state)
    // and keeps the window on screen; false when nothing usable was saved.
    static bool PositionIfSaved(const QString &ADataFile, FormWindow &AForm, bool AIgnoreState);
    static bool PositionIfSaved(const QString &ADataFile, FormWindow &AForm, const QString &AName, bool AIgnoreState);

    // Reads "Left", "Top", "Right", "Bottom" (default -1) and "WindowState"
    // (default 0); true when "Left" is not -1. AForm is not read.
    static bool ReadFormValuesFromSaved(const QString &ADataFile, const FormWindow *AForm, const QString &AName,
                                        TRect &AFormPos, TWindowState &AWindowState);

    // Moves the window into the work area of the display under its centre.
    static void EnsureOnScreen(FormWindow &AForm);

    // Only centring on the primary display acts (mfpCenterPrimary, and
    // mfpCenterTarget without a target); every other placement returns false.
    static bool PositionForm(FormWindow &AForm, FormWindow *ATarget, TzebFormPosition APosition,
                             const QString &AName);
    static bool PositionForm(FormWindow &AForm, TzebFormPosition APosition);

    static QString SectionName(const QString &AName) { return AName + QStringLiteral("Position"); }
};

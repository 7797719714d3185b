#pragma once

// The program's icon, drawn once as SVG and built into the executable, so that
// every window carries the same mark as the desktop entry.

#include <QIcon>

class TTSRProgramIcon
{
public:
    TTSRProgramIcon() = delete;

    static QIcon Icon();
    // Makes the icon the window icon of every window of the application.
    static void Install();
};

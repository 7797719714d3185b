#pragma once

// The one exception guard of the windows: every slot that can reach catalog
// or file code runs inside it, so no exception crosses Qt's event loop. An
// error is logged as an error entry and shown in a message box.

#include <QString>

#include <functional>

class QWidget;

class TTSRGuard
{
public:
    TTSRGuard() = delete;

    // Runs |AWork|; returns False when it raised. |ATitle| names the
    // operation in the log.
    static bool Run(QWidget *AParent, const QString &ATitle, const std::function<void()> &AWork);

    // Logs and shows one caught error.
    static void Report(const QString &ATitle, const QString &AMessage);
};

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

    // Logs and shows a file that a save command could not write:
    // "There was an error saving the following file:", the file, and the
    // writer's reason (a refused target's text among them) when there is one.
    static void ReportFileNotSaved(const QString &ATitle, const QString &AFileName, const QString &AReason);
};

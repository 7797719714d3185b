#pragma once

#include <QString>

#include <functional>

class QTimer;
class QWidget;

// Small helpers every test may use.
class TestSupport
{
public:
    TestSupport() = delete;

    // Points HOME and the XDG folders into |root| (created as needed).
    static void PrepareHome(const QString &root);

    // Path of the temporary HOME of this test process.
    static QString HomePath();

    // Runs |AWork| on the next modal window once its event loop runs, so a
    // test can drive a window that its caller shows with exec(). AWork must
    // close the window. The returned poll is gone once AWork ran; a test that
    // expects no window deletes it (through a QPointer) when done.
    static QTimer *WhenModal(const std::function<void(QWidget *)> &AWork);
};

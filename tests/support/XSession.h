#pragma once

// Tests on a real X display: a virtual X server of the test's own, the test
// run again inside it on Qt's X platform, and keys and buttons sent through
// the server as a person's keyboard and mouse send them.

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

typedef struct _XDisplay Display;

// A virtual X server on a display number it picks itself; stopped when this
// object goes.
class TXvfb
{
public:
    explicit TXvfb(QSize AScreen = QSize(640, 480));
    ~TXvfb();
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;

    // ":N", or empty when the server did not come up.
    QString Display() const { return FDisplay; }
    QString Errors() { return QString::fromLocal8Bit(FServer.readAllStandardError()); }

private:
    QProcess FServer;
    QString FDisplay;
};

class XSession
{
public:
    XSession() = delete;

    // This process is the copy of a test that runs on the virtual display.
    static bool InChild();
    // Runs the current test again in a child process on a virtual X server of
    // its own with a screen of |AScreen|, and expects it to pass: so the test
    // passes where no display exists. Called from the test's body when
    // InChild() is false. |AEnvironment| ("NAME=value") is set in the child
    // besides (a locale, which the C library and the keyboard's compose tables
    // take from the environment).
    static void RunInChild(QSize AScreen = QSize(640, 480), const QStringList &AEnvironment = {});
};

// Keys and buttons sent through the X server's test extension on the display
// of this process: they reach the program as those of a real keyboard and
// mouse do, a modifier as a key event of its own before the key it changes.
// Each call returns once the server has taken its events.
class TXInput
{
public:
    TXInput();
    ~TXInput();
    TXInput(const TXInput &) = delete;
    TXInput &operator=(const TXInput &) = delete;

    bool IsOpen() const { return FDisplay != nullptr; }
    // Moves the pointer to |AGlobal| and presses and releases |AButton|
    // (1 left, 2 middle, 3 right).
    void Click(const QPoint &AGlobal, int AButton);
    // Presses a key with its modifiers held, as "ctrl+a", "shift+Insert",
    // "Return" or "dead_diaeresis" (X key names joined by "+"; ctrl, shift and
    // alt for the left modifier keys). A key the keyboard map lacks is added
    // to it first.
    void Key(const QString &ACombination);
    // Types |AText| (printable ASCII) key by key, pressing Shift as its own
    // key where the keyboard map needs it.
    void Type(const QString &AText);

private:
    // The key code that types |AKeysym|, added to the map when it has none;
    // 0 when there is no room for it.
    unsigned KeycodeOf(unsigned long AKeysym);
    void Send(unsigned AKeycode, bool APress);

    ::Display *FDisplay = nullptr;
};

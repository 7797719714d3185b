/*
 * Gives tests a real X display. TXvfb starts a private Xvfb and learns its display number.
 * RunInChild re-runs the current test as a child of this binary on that display with Qt's xcb
 * platform, then judges only the child's exit and output. InChild lets a test body tell the two
 * runs apart. TXInput opens the display named in DISPLAY and sends clicks and keys through XTest;
 * without a display or XTest, Click, Key and Type do nothing.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

// Last: Xlib's macros (None, KeyPress, Bool) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const char kChildVar[] = "TESSARO_XVFB_CHILD";

} // namespace

TXvfb::TXvfb(QSize AScreen)
{
    // -displayfd: the server takes a free display and writes its number once
    // it accepts clients. -terminate ends it when the test's client leaves,
    // and timeout ends it even if this process dies first.
    FServer.start(QStringLiteral("timeout"),
                  {QStringLiteral("--kill-after=10"), QStringLiteral("900"), QStringLiteral("Xvfb"),
                   QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-terminate"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(AScreen.width()).arg(AScreen.height())});
    // When the server does not start, FDisplay stays empty, which RunInChild checks.
    if (!FServer.waitForStarted(30000))
        return;
    QByteArray out;
    // Reads until the display number's line is complete, since it may arrive in pieces; a server
    // that exits or stays silent for 30 s ends the loop with whatever arrived.
    while (!out.contains('\n') && FServer.state() == QProcess::Running && FServer.waitForReadyRead(30000))
        out += FServer.readAllStandardOutput();
    bool ok = false;
    // Example: output "99\n" gives ":99"; output that is not a number leaves FDisplay empty.
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        FDisplay = QStringLiteral(":%1").arg(number);
}

TXvfb::~TXvfb()
{
    // Asks the timeout wrapper to end, and kills it after 10 s if it has not.
    FServer.terminate();
    if (!FServer.waitForFinished(10000)) {
        FServer.kill();
        FServer.waitForFinished(10000);
    }
}

bool XSession::InChild()
{
    return qEnvironmentVariableIsSet(kChildVar);
}

void XSession::RunInChild(QSize AScreen, const QStringList &AEnvironment)
{
    TXvfb server(AScreen);
    // A failed ASSERT returns from this function, so no child starts without a display.
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start: " << server.Errors().toStdString();

    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVar), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // An inherited XAUTHORITY or WAYLAND_DISPLAY belongs to another session; dropping them keeps
    // the child on the new Xvfb.
    env.remove(QStringLiteral("XAUTHORITY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus: D-Bus's search for one on the bare display leaves
    // allocations behind that the leak check reports.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // Each entry is split at its first '=': "A=b=c" sets A to "b=c", and an entry without '=' sets
    // its name to an empty value. These come last, so they override the settings above, DISPLAY
    // included.
    for (const QString &entry : AEnvironment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                            QString::fromUtf8(info->name()))});
    ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
    // A child still running after 5 minutes is killed, and the checks below then fail with
    // whatever output it left.
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The child must report one passed test; a filter that matched nothing would exit 0 as well.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TXInput::TXInput()
{
    const QByteArray display = qgetenv("DISPLAY");
    FDisplay = XOpenDisplay(display.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest the display is closed again and FDisplay stays null, which Click, Key and Type
    // check before sending.
    if (FDisplay && !XTestQueryExtension(FDisplay, &event, &error, &major, &minor)) {
        XCloseDisplay(FDisplay);
        FDisplay = nullptr;
    }
}

TXInput::~TXInput()
{
    if (FDisplay)
        XCloseDisplay(FDisplay);
}

void TXInput::Send(unsigned AKeycode, bool APress)
{
    XTestFakeKeyEvent(FDisplay, AKeycode, APress ? True : False, CurrentTime);
    // XSync waits until the server has handled the event, so presses and releases reach it in
    // order before the next call.
    XSync(FDisplay, False);
}

unsigned TXInput::KeycodeOf(unsigned long AKeysym)
{
    if (const unsigned code = XKeysymToKeycode(FDisplay, AKeysym))
        return code;
    // A key the map lacks (a dead key on a map without them) goes on a key
    // code that has no symbols; the server's own map, which only this test's
    // programs use.
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(FDisplay, &low, &high);
    // The mapping is a flat array of perCode keysyms for each keycode from low upwards; the search
    // starts at the highest code and stops at the first one whose keysyms are all NoSymbol.
    KeySym *map = XGetKeyboardMapping(FDisplay, static_cast<KeyCode>(low), high - low + 1, &perCode);
    unsigned spare = 0;
    for (int code = high; map && code >= low && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty)
            spare = static_cast<unsigned>(code);
    }
    if (map)
        XFree(map);
    // With no free keycode the result is 0, which Key reports as a failure.
    if (spare == 0)
        return 0;
    KeySym symbols[] = {AKeysym, AKeysym};
    // Puts the keysym on both levels of the spare code, with and without Shift; the change lives
    // only in this Xvfb's map.
    XChangeKeyboardMapping(FDisplay, static_cast<int>(spare), 2, symbols, 1);
    XSync(FDisplay, False);
    return spare;
}

void TXInput::Click(const QPoint &AGlobal, int AButton)
{
    if (!FDisplay)
        return;
    XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), AGlobal.x(), AGlobal.y(), CurrentTime);
    XSync(FDisplay, False);
    XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(AButton), True, CurrentTime);
    XSync(FDisplay, False);
    XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(AButton), False, CurrentTime);
    XSync(FDisplay, False);
}

void TXInput::Key(const QString &ACombination)
{
    if (!FDisplay)
        return;
    std::vector<unsigned> keys;
    // Example: "ctrl+shift+Tab" becomes Control_L, Shift_L and Tab; other parts go to
    // XStringToKeysym as they stand, so they must be X keysym names such as "Return" or "a".
    for (QString name : ACombination.split(QLatin1Char('+'))) {
        if (name == QLatin1String("ctrl"))
            name = QStringLiteral("Control_L");
        else if (name == QLatin1String("shift"))
            name = QStringLiteral("Shift_L");
        else if (name == QLatin1String("alt"))
            name = QStringLiteral("Alt_L");
        const KeySym sym = XStringToKeysym(name.toLatin1().constData());
        const unsigned code = sym == NoSymbol ? 0 : KeycodeOf(sym);
        if (code == 0) {
            // Nothing has been pressed yet at this point, because presses begin only after every
            // code is found.
            ADD_FAILURE() << "no key for " << name.toStdString();
            return;
        }
        keys.push_back(code);
    }
    // Keys go down in order and come up in reverse, so the modifiers stay held around the last
    // key.
    for (const unsigned code : keys)
        Send(code, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        Send(*it, false);
}

void TXInput::Type(const QString &AText)
{
    if (!FDisplay)
        return;
    const unsigned shift = XKeysymToKeycode(FDisplay, XK_Shift_L);
    for (const QChar c : AText) {
        // The keysyms of printable ASCII are its codes.
        const KeySym sym = c.unicode();
        // Only printable ASCII, from space to tilde, is typed; any other character, tab or newline
        // included, fails the test and stops there, with the characters before it already typed.
        const unsigned code = c.unicode() >= 0x20 && c.unicode() < 0x7f ? XKeysymToKeycode(FDisplay, sym) : 0;
        if (code == 0) {
            ADD_FAILURE() << "no key types " << QString(c).toStdString();
            return;
        }
        // A character needs Shift when its key's first, unshifted keysym is a different one: where
        // 'A' and 'a' share a key, level 0 gives 'a', so Shift is held around 'A'.
        const bool shifted = XkbKeycodeToKeysym(FDisplay, static_cast<KeyCode>(code), 0, 0) != sym;
        if (shifted)
            Send(shift, true);
        Send(code, true);
        Send(code, false);
        if (shifted)
            Send(shift, false);
    }
}

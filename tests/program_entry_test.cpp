// The program as a person runs it: the built executable with a catalog on a
// virtual X desktop with a window manager, driven by real key and button
// events.
#include "CatalogWindowHarness.h"
#include "FixtureCatalog.h"
#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>

namespace {

// The program on a desktop of its own: an X server, openbox, and the program
// started on |ACatalog| with a home of its own.
class TDesktopProgram
{
public:
    explicit TDesktopProgram(const QString &ACatalog)
        : FServer(QSize(1280, 1024))
    {
        if (FServer.Display().isEmpty() || !FHome.isValid())
            return;
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert(QStringLiteral("DISPLAY"), FServer.Display());
        FEnvironment.remove(QStringLiteral("XAUTHORITY"));
        FEnvironment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        FEnvironment.insert(QStringLiteral("HOME"), FHome.path());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            FEnvironment.insert(QString::fromLatin1(name), FHome.path() + QLatin1Char('/') + QString::fromLatin1(name));
        FEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        FEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        // How the program ends is checked here; its leaks are the other tests' business.
        FEnvironment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        FManager.setProcessEnvironment(FEnvironment);
        FManager.start(QStringLiteral("openbox"), {});
        FProgram.setProcessEnvironment(FEnvironment);
        FProgram.setProcessChannelMode(QProcess::MergedChannels);
        FProgram.start(QStringLiteral(TESSARO_PROGRAM), {ACatalog});
        FProgram.waitForStarted(30000);
    }

    ~TDesktopProgram()
    {
        if (FProgram.state() != QProcess::NotRunning) {
            ::kill(FProgram.processId(), SIGCONT);
            FProgram.kill();
            FProgram.waitForFinished(10000);
        }
        FManager.terminate();
        if (!FManager.waitForFinished(10000)) {
            FManager.kill();
            FManager.waitForFinished(10000);
        }
    }

    TDesktopProgram(const TDesktopProgram &) = delete;
    TDesktopProgram &operator=(const TDesktopProgram &) = delete;

    // Runs a tool of the desktop (xdotool, xprop) and returns its output.
    QString Tool(const QString &AProgram, const QStringList &AArguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(FEnvironment);
        tool.start(QStringLiteral("timeout"), QStringList{QStringLiteral("120"), AProgram} + AArguments);
        tool.waitForFinished(130000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // Waits for the window titled |ATitle| to show and to take the keyboard.
    bool Show(const QString &ATitle)
    {
        if (FProgram.state() != QProcess::Running)
            return false;
        const QString name = QLatin1Char('^') + QRegularExpression::escape(ATitle) + QLatin1Char('$');
        FWindow = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                   QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
                      .section(QLatin1Char('\n'), 0, 0);
        const QDeadlineTimer bound(std::chrono::minutes(2));
        while (!FWindow.isEmpty() && !bound.hasExpired()) {
            if (Tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == FWindow)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The program's windows on screen: its main window, and a menu while one is up.
    int Windows()
    {
        const QString ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--pid"),
                                                            QString::number(FProgram.processId())});
        return ids.isEmpty() ? 0 : int(ids.split(QLatin1Char('\n')).size());
    }

    // Sends |AOpen| until a menu of the program is up (a chart's menu once
    // the catalog is shown), then |AClose| until it is gone.
    bool OpensMenu(const QStringList &AOpen, const QStringList &AClose)
    {
        const QDeadlineTimer bound(std::chrono::minutes(2));
        while (Windows() < 2) {
            if (bound.hasExpired())
                return false;
            Tool(QStringLiteral("xdotool"), AOpen);
            for (int i = 0; i < 20 && Windows() < 2; ++i)
                QThread::msleep(100);
        }
        while (Windows() > 1) {
            if (bound.hasExpired())
                return false;
            Tool(QStringLiteral("xdotool"), AClose);
            QThread::msleep(200);
        }
        return true;
    }

    // Sends |AInput| while the program takes no event, so that all of it
    // waits in its queue, the window manager's messages too, before the
    // program reads any of it.
    void SendWhileHeld(const QStringList &AInput)
    {
        ::kill(FProgram.processId(), SIGSTOP);
        Tool(QStringLiteral("xdotool"), AInput);
        // Not a measure: room for the window manager's answer to reach the queue.
        QThread::msleep(1000);
        ::kill(FProgram.processId(), SIGCONT);
    }

    // The middle of the window's close button in the title bar, as offsets
    // from the window's top left corner.
    QStringList CloseButton()
    {
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const QStringList extents = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), FWindow,
                                                                   QStringLiteral("_NET_FRAME_EXTENTS")})
                                        .section(QLatin1Char('='), 1)
                                        .split(QLatin1Char(','));
        const QString width = Tool(QStringLiteral("xdotool"),
                                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), FWindow})
                                  .section(QStringLiteral("WIDTH="), 1)
                                  .section(QLatin1Char('\n'), 0, 0);
        if (extents.size() != 4)
            return {};
        const int right = extents.at(1).trimmed().toInt();
        const int top = extents.at(2).trimmed().toInt();
        return {QString::number(width.toInt() + right - top / 2 - 2), QString::number(-top / 2)};
    }

    bool Ends() { return FProgram.waitForFinished(30000); }
    QString Window() const { return FWindow; }
    QString DataFolder() const { return FHome.path() + QStringLiteral("/XDG_DATA_HOME/Quendle/Tessaro/"); }
    QProcess &Program() { return FProgram; }

private:
    TXvfb FServer;
    QTemporaryDir FHome{QDir::tempPath() + QStringLiteral("/tessaro-desktop-home-XXXXXX")};
    QProcessEnvironment FEnvironment;
    QProcess FManager;
    QProcess FProgram;
    QString FWindow;
};

} // namespace

// Closing the window ends the program even when input sent right after the
// close waits in the queue: a right-click on a chart, the menu bar's Alt and
// a letter. The program is held while the input is sent, as a busy one is.
TEST(ProgramEntry, ClosingTheWindowEndsTheProgramWhateverInputFollows)
{
    FixtureCatalog catalog(QStringLiteral("Close Test.lrcat"));
    const int camera = catalog.AddCamera(QStringLiteral("Camera A"));
    const int lens = catalog.AddLens(QStringLiteral("Lens 50mm"));
    AddPhotos(catalog, PhotoBatch().Count(8).Camera(camera).Lens(lens).Iso(200));
    const QString title = QStringLiteral("Tessaro - Close Test.lrcat");
    using Xdotool = std::function<QStringList(TDesktopProgram &)>;
    const struct {
        const char *label;
        Xdotool openMenu;    // opens a menu, which shows where the input lands
        Xdotool closeMenu;
        Xdotool input;
    } cases[] = {
        {"Alt+F4, then a right-click on a chart",
         [](TDesktopProgram &p) {
             // The first chart of the overview.
             return QStringList{"mousemove", "--window", p.Window(), "130", "400", "click", "3"};
         },
         [](TDesktopProgram &) { return QStringList{"key", "Escape"}; },
         // One command, the pointer still on the chart.
         [](TDesktopProgram &) { return QStringList{"key", "alt+F4", "click", "3"}; }},
        // Alt+F4 is not used here: the window manager's hold on the keyboard
        // while it takes the keys ends the menu bar's Alt navigation, or not,
        // as the timing falls. The title bar's close button holds no keys.
        {"Alt, the close button, then F", [](TDesktopProgram &) { return QStringList{"key", "alt", "f"}; },
         [](TDesktopProgram &) { return QStringList{"key", "Escape", "Escape"}; },
         [](TDesktopProgram &p) {
             const QStringList button = p.CloseButton();
             EXPECT_EQ(button.size(), 2);
             return QStringList{"key", "alt", "mousemove", "--window", p.Window(), "0", "0",
                                "mousemove_relative", "--"} +
                    button + QStringList{"click", "1", "sleep", "1", "key", "f"};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TDesktopProgram p(catalog.Path());
        ASSERT_TRUE(p.Show(title)) << p.Program().readAll().toStdString();
        ASSERT_TRUE(p.OpensMenu(c.openMenu(p), c.closeMenu(p))) << "no menu opened";
        p.SendWhileHeld(c.input(p));
        if (!p.Ends()) {
            ADD_FAILURE() << "the program went on with " << p.Windows() << " window(s) on screen";
            continue;
        }
        EXPECT_EQ(p.Program().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.Program().exitCode(), 0) << p.Program().readAll().toStdString();
        EXPECT_TRUE(QFile::exists(p.DataFolder() + QStringLiteral("TSROptions.dat")));
    }
}

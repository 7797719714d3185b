// Desktop capture: the platform's image, the window's own image when the
// platform gives none, and one capture of a real X desktop.
#include "PlatformFakes.h"
#include "Xvfb.h"
#include "xscreenshot.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char kDesktopChildVar[] = "TESSARO_XVFB_CHILD";
const QColor kMarkColour(20, 200, 40);
const QRect kMarkPlace(100, 80, 120, 90);

QByteArray Png(const QImage &AImage)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return png;
}

// Fills |AWidget| with the mark colour.
void PaintMark(QWidget &AWidget)
{
    QPalette palette = AWidget.palette();
    palette.setColor(QPalette::Window, kMarkColour);
    AWidget.setPalette(palette);
    AWidget.setAutoFillBackground(true);
}

// Takes the capture in the X session this process was started in: a window
// of a known colour at a known place, then the desktop through the real
// capture service.
void CheckRealDesktop()
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TPlatform::Reset();
    QWidget mark(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    PaintMark(mark);
    mark.setGeometry(kMarkPlace);
    mark.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mark));
    // The first paint reaches the server after the exposure.
    QImage desktop;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            desktop = QImage();
            return TakeScreenshot(nullptr, desktop, -1) &&
                   desktop.pixelColor(kMarkPlace.center()).rgb() == kMarkColour.rgb();
        },
        30000));
    QRect virtualDesktop;
    for (const QScreen *screen : QGuiApplication::screens())
        virtualDesktop = virtualDesktop.united(screen->geometry());
    EXPECT_EQ(desktop.size(), virtualDesktop.size());
    EXPECT_EQ(desktop.size(), QSize(640, 480));
    for (const QPoint corner : {kMarkPlace.topLeft(), kMarkPlace.bottomRight()})
        EXPECT_EQ(desktop.pixelColor(corner).rgb(), kMarkColour.rgb()) << corner.x() << "," << corner.y();
    for (const QPoint outside : {kMarkPlace.topLeft() - QPoint(1, 1), kMarkPlace.bottomRight() + QPoint(1, 1)})
        EXPECT_NE(desktop.pixelColor(outside).rgb(), kMarkColour.rgb()) << outside.x() << "," << outside.y();
}

} // namespace

TEST(TakeScreenshot, TheDesktopImageReplacesTheBitmap)
{
    TPlatformFakes fakes;
    QImage desktop(300, 200, QImage::Format_RGB32);
    desktop.fill(Qt::blue);
    fakes.Capture.Png = Png(desktop);
    QWidget window;
    window.resize(50, 40);
    QImage bitmap(10, 10, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    ASSERT_TRUE(TakeScreenshot(&window, bitmap, -1));
    EXPECT_EQ(bitmap.size(), QSize(300, 200)) << "the desktop, not the window";
    EXPECT_EQ(bitmap.pixelColor(150, 100).rgb(), QColor(Qt::blue).rgb());
}

TEST(TakeScreenshot, WithoutADesktopImageTheWindowStandsIn)
{
    TPlatformFakes fakes;
    QWidget window;
    PaintMark(window);
    window.resize(50, 40);
    const QImage untouched(10, 10, QImage::Format_RGB32);
    // Nothing from the platform, or bytes that are no image.
    for (const QByteArray &answer : {QByteArray(), QByteArray("\x89PNG but cut short")}) {
        fakes.Capture.Png = answer;
        QImage bitmap = untouched;
        ASSERT_TRUE(TakeScreenshot(&window, bitmap, -1));
        EXPECT_EQ(bitmap.size(), QSize(50, 40) * window.devicePixelRatio());
        EXPECT_EQ(bitmap.pixelColor(25, 20).rgb(), kMarkColour.rgb());

        bitmap = untouched;
        EXPECT_FALSE(TakeScreenshot(nullptr, bitmap, -1));
        EXPECT_EQ(bitmap.size(), untouched.size()) << "left as it was";
    }
}

TEST(TakeScreenshot, OffscreenThePlatformGivesNoDesktopAndTheWindowStandsIn)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "runs on the offscreen platform";
    TPlatform::Reset();
    QWidget window;
    PaintMark(window);
    window.setGeometry(kMarkPlace);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage bitmap;
    ASSERT_TRUE(TakeScreenshot(&window, bitmap, -1));
    EXPECT_EQ(bitmap.size(), kMarkPlace.size() * window.devicePixelRatio());
    EXPECT_EQ(bitmap.pixelColor(10, 10).rgb(), kMarkColour.rgb());
}

// Captures a real X desktop: a server of its own, and this test run again
// inside it, so it passes where no display exists.
TEST(TakeScreenshot, RealDesktopShowsAWindowWhereItIs)
{
    if (qEnvironmentVariableIsSet(kDesktopChildVar)) {
        CheckRealDesktop();
        return;
    }
    TXvfb server;
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start: " << server.Errors().toStdString();

    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDesktopChildVar), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus: D-Bus's search for one on the bare display leaves
    // allocations behind that the leak check reports.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                            QString::fromUtf8(info->name()))});
    ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

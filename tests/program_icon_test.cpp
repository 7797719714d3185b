// The program icon: the SVG built into the executable renders at the sizes a
// desktop asks for (a missing SVG plugin gives a blank icon), and every window
// the program opens carries it.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "CatalogWindowHarness.h"
#include "RealPlatform.h"
#include "TSR.AboutForm.h"
#include "TSR.App.h"
#include "TSR.MainForm.h"
#include "TSR.PreferencesForm.h"
#include "TSR.ProgramIcon.h"
#include "ZEB.AppDiagnosticsForm.h"

namespace {

QImage IconImage(const QIcon &AIcon, int ASize)
{
    return AIcon.pixmap(QSize(ASize, ASize)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ProgramIconSize : public ::testing::TestWithParam<int>
{
};

TEST_P(ProgramIconSize, RendersAVisibleMark)
{
    const int size = GetParam();
    const QImage image = IconImage(TTSRProgramIcon::Icon(), size);
    ASSERT_EQ(image.size(), QSize(size, size));

    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++opaque;
                colours.insert(pixel);
            }
        }
    }
    // The tile fills most of the square, and the bars stand out from it.
    EXPECT_GT(opaque, size * size / 2);
    EXPECT_GE(colours.size(), 3);
}

// The smallest size of a window's title bar and the size of the About window.
INSTANTIATE_TEST_SUITE_P(DesktopSizes, ProgramIconSize, ::testing::Values(16, 24, 32, 48, 72));

// Each visible window, named by its class and object name, that does not show
// the program icon.
QStringList WindowsWithoutTheIcon()
{
    const QImage expected = IconImage(TTSRProgramIcon::Icon(), 32);
    QStringList missing;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (IconImage(window->windowIcon(), 32) != expected)
            missing << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') +
                           window->objectName();
    }
    return missing;
}

struct ModalWindow {
    const char *name;
    std::function<void(QWidget *AParent)> open;
};

class ProgramIconWindows : public ::testing::TestWithParam<ModalWindow>
{
};

// A modal window of the program, opened over the main window, looked at while
// it is up and then closed.
TEST_P(ProgramIconWindows, CarryTheIcon)
{
    TTSRProgramIcon::Install();
    WindowHarness harness;
    harness.Window().show();
    EXPECT_EQ(WindowsWithoutTheIcon(), QStringList());

    bool seen = false;
    QStringList missing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        seen = true;
        missing = WindowsWithoutTheIcon();
        poll.stop();
        modal->close();
    });
    poll.start(10);
    GetParam().open(&harness.Window());
    EXPECT_TRUE(seen);
    EXPECT_EQ(missing, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    RealDialogs, ProgramIconWindows,
    ::testing::Values(
        ModalWindow{"MessageBox",
                    [](QWidget *) {
                        TMessageDialogRequest request;
                        request.DialogType = TMsgDlgType::mtError;
                        request.Text = QStringLiteral("Catalog not found");
                        RealMessageDialog().Show(request);
                    }},
        ModalWindow{"OpenDialog",
                    [](QWidget *AParent) {
                        TFileDialogRequest request;
                        request.Parent = AParent;
                        request.Title = QStringLiteral("Open Catalog");
                        RealFileDialog().GetOpenFileName(request);
                    }},
        ModalWindow{"SaveDialog",
                    [](QWidget *AParent) {
                        TFileDialogRequest request;
                        request.Parent = AParent;
                        request.Title = QStringLiteral("Save Report");
                        RealFileDialog().GetSaveFileName(request);
                    }},
        ModalWindow{"Preferences", [](QWidget *AParent) { TfrmTSRPreferences::Execute(AParent); }},
        ModalWindow{"About", [](QWidget *AParent) { TfrmTSRAbout::Execute(AParent); }},
        ModalWindow{"Diagnostics", [](QWidget *AParent) { ShowAppDiagnostics(App, AParent); }}),
    [](const ::testing::TestParamInfo<ModalWindow> &AInfo) { return std::string(AInfo.param.name); });

} // namespace

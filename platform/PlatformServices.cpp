/*
 * Keeps one process-wide slot per platform service; each getter returns the installed override
 * when one is set, else a real instance made on first use and kept for the rest of the process.
 * Setters store only the raw pointer, so an installed override must outlive its use, and Reset
 * puts all seven real services back at once.
 */
#include "PlatformServices.h"

#include "RealPlatform.h"

#include <memory>

namespace {

// One slot per service: the real instance, made on first use, and the
// override a test may have installed.
template <typename Interface, typename Real>
struct TServiceSlot
{
    std::unique_ptr<Real> FReal;
    Interface *FOverride = nullptr;

    Interface &Get()
    {
        // The override wins even when a real instance already exists; that instance stays and is
        // returned again once the override is cleared.
        if (FOverride)
            return *FOverride;
        // Made lazily, so a service overridden before its first use never builds its real
        // instance.
        if (!FReal)
            FReal = std::make_unique<Real>();
        return *FReal;
    }
};

TServiceSlot<DesktopOpener, RealDesktopOpener> g_opener;
TServiceSlot<KeyState, RealKeyState> g_keys;
TServiceSlot<ScreenCapture, RealScreenCapture> g_capture;
TServiceSlot<Clock, RealClock> g_clock;
TServiceSlot<MessageDialog, RealMessageDialog> g_messages;
TServiceSlot<FileDialog, RealFileDialog> g_files;
TServiceSlot<Displays, RealDisplays> g_screens;

} // namespace

DesktopOpener &TPlatform::Opener() { return g_opener.Get(); }
KeyState &TPlatform::Keys() { return g_keys.Get(); }
ScreenCapture &TPlatform::Capture() { return g_capture.Get(); }
Clock &TPlatform::SystemClock() { return g_clock.Get(); }
MessageDialog &TPlatform::Messages() { return g_messages.Get(); }
FileDialog &TPlatform::Files() { return g_files.Get(); }
Displays &TPlatform::Screens() { return g_screens.Get(); }

void TPlatform::SetOpener(DesktopOpener *AOpener) { g_opener.FOverride = AOpener; }
void TPlatform::SetKeys(KeyState *AKeys) { g_keys.FOverride = AKeys; }
void TPlatform::SetCapture(ScreenCapture *ACapture) { g_capture.FOverride = ACapture; }
void TPlatform::SetSystemClock(Clock *AClock) { g_clock.FOverride = AClock; }
void TPlatform::SetMessages(MessageDialog *AMessages) { g_messages.FOverride = AMessages; }
void TPlatform::SetFiles(FileDialog *AFiles) { g_files.FOverride = AFiles; }
void TPlatform::SetScreens(Displays *AScreens) { g_screens.FOverride = AScreens; }

void TPlatform::Reset()
{
    g_opener.FOverride = nullptr;
    g_keys.FOverride = nullptr;
    g_capture.FOverride = nullptr;
    g_clock.FOverride = nullptr;
    g_messages.FOverride = nullptr;
    g_files.FOverride = nullptr;
    g_screens.FOverride = nullptr;
}

#include "platform/DesktopEvents.h"
#include "platform/Window.h"

#include "support/CaughtStderr.h"
#include "support/Eventually.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
// After the test framework: the X library's macros (None, Bool) would
// rename its words.
#include <X11/Xlib.h>

namespace {

// The X server going ends the watch of its screen saver and nothing else:
// the process runs on, says once what it no longer hears, and the watch
// ends at once.
TEST(XScreenSaverWatch, TheServerGoingEndsTheWatchAlone)
{
    auto server = std::make_unique<XServer>(24);
    ASSERT_TRUE(server->Running()) << server->error;
    TemporaryFolder folder;
    // No bus of the machine's: only the X server is heard.
    const std::string missing = "unix:path=" + (folder / "missing");
    const ScopedVariable system("DBUS_SYSTEM_BUS_ADDRESS", missing.c_str());
    const ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", missing.c_str());
    const ScopedVariable display("DISPLAY", server->display.c_str());
    static int runs = 0;
    const std::string name = "XScreenSaverWatchTest " + std::to_string(++runs);
    CaughtStderr caught;
    std::atomic<int> screenSaves{0};
    auto events = std::make_unique<Platform::DesktopEvents>(
        name,
        [&screenSaves](uint32_t message, uint32_t wParam) {
            screenSaves += message == Platform::Message::SysCommand && wParam == Platform::Command::ScreenSave;
        },
        true);
    // Watching once a screen saver started is heard.
    Display* starter = XOpenDisplay(server->display.c_str());
    ASSERT_NE(starter, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        XForceScreenSaver(starter, ScreenSaverReset);
        XForceScreenSaver(starter, ScreenSaverActive);
        XSync(starter, False);
        return WaitUntil([&] { return screenSaves > 0; }, {}, std::chrono::milliseconds(50));
    })) << "the screen saver starting went unheard";
    XCloseDisplay(starter);

    server.reset();
    EXPECT_TRUE(WaitUntil([&] { return caught.SoFar().find(name + ": the X server is gone") != std::string::npos; }))
        << caught.SoFar();
    EXPECT_TRUE(EndsWithinPatience(std::move(events))) << "the watch did not end";
}

} // namespace

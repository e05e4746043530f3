/*
 * Calls the application's window procedure directly with power and screen saver messages in each
 * of four states, then checks four effects: the minimized flag, a deactivation posted to the
 * window, the graphics invalidation and the quit flag. Each case gets a fresh ManualClockApp and
 * window. The full screen flag lives on the global theGraphics, so it is set per case and cleared
 * after each one.
 */
#include "app/App.h"
#include "app/Graphics.h"
#include "platform/Window.h"

#include "support/ManualClockApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
namespace Msg = Platform::Message;
namespace Power = Platform::PowerEvent;

// Window is a loaded, windowed application with no mode switch; each other state adds the one
// condition named.
enum class State { Window, Loading, ModeSwitch, FullScreen };

// The fields follow the order of the braces in the table: the application's flag, the deactivation
// message, the invalidation, the quit.
struct Outcome
{
    bool minimized = false;
    bool windowMinimized = false;
    bool invalidated = false;
    bool quit = false;
};
const Outcome kNothing;
// Only minimized set: a resume in full screen leaves the application marked minimized and has no
// other effect.
const Outcome kStillMinimized{true};

// What the window procedure does with the desktop's power and screen saver
// messages: suspend, battery low and the screen saver act only in a loaded
// window with no mode switch running; the flag set before sleep is cleared
// on waking alike.
TEST(AppWindowPower, PowerAndScreenSaverMessagesActOnlyInALoadedWindow)
{
    struct Case
    {
        const char* what;
        uint32_t message;
        uint32_t wParam;
        State state;
        bool minimizedBefore;
        Outcome expected;
    };
    const uint32_t screenSave = Platform::Command::ScreenSave;
    const std::vector<Case> cases = {
        {"suspend", Msg::PowerBroadcast, Power::Suspend, State::Window, false, {true, true, true, false}},
        {"suspend while loading", Msg::PowerBroadcast, Power::Suspend, State::Loading, false, kNothing},
        {"suspend in a mode switch", Msg::PowerBroadcast, Power::Suspend, State::ModeSwitch, false, kNothing},
        {"suspend in full screen", Msg::PowerBroadcast, Power::Suspend, State::FullScreen, false, kNothing},
        {"resume",
         Msg::PowerBroadcast,
         Power::ResumeAutomatic,
         State::Window,
         true,
         {false, false, false, false}},
        {"resume in full screen", Msg::PowerBroadcast, Power::ResumeAutomatic, State::FullScreen, true,
         kStillMinimized},
        {"battery low",
         Msg::PowerBroadcast,
         Power::BatteryLow,
         State::Window,
         false,
         {false, false, false, true}},
        {"battery low while loading", Msg::PowerBroadcast, Power::BatteryLow, State::Loading, false,
         kNothing},
        {"battery low in full screen", Msg::PowerBroadcast, Power::BatteryLow, State::FullScreen, false,
         kNothing},
        {"another power event", Msg::PowerBroadcast, 10, State::Window, false, kNothing},
        {"screen saver", Msg::SysCommand, screenSave, State::Window, false, {false, true, true, false}},
        {"screen saver while loading", Msg::SysCommand, screenSave, State::Loading, false, kNothing},
        {"screen saver in a mode switch", Msg::SysCommand, screenSave, State::ModeSwitch, false, kNothing},
        {"screen saver in full screen", Msg::SysCommand, screenSave, State::FullScreen, false, kNothing},
    };
    for (const Case& c : cases) {
        ManualClockApp app;
        app.window = std::make_unique<Platform::Window>();
        ASSERT_TRUE(app.window->Create("AppWindowTest", 0, 0, 64, 64));
        // Loading is the only state in which loaded is false, so full screen and mode switch cases
        // test their own condition alone.
        app.loaded = c.state != State::Loading;
        app.modeSwitchRunning = c.state == State::ModeSwitch;
        theGraphics.mFullscreen = c.state == State::FullScreen;
        // Set before the message, so that resume cases start minimized and can show the flag
        // cleared.
        app.minimized = c.minimizedBefore;
        app.WindowProc(app.window.get(), c.message, c.wParam, 0);

        // Minimizing deactivates the window, as the message it posts says.
        bool deactivated = false;
        Platform::WindowMessage message;
        // Empties the queue; any Activate with Inactive among the messages counts as the window
        // being minimized.
        while (app.window->PollMessage(message))
            deactivated = deactivated || (message.message == Msg::Activate &&
                                          message.wParam == Platform::Activation::Inactive);
        EXPECT_EQ(app.minimized, c.expected.minimized) << c.what;
        EXPECT_EQ(deactivated, c.expected.windowMinimized) << c.what;
        EXPECT_EQ(theGraphics.mInvalidated, c.expected.invalidated) << c.what;
        EXPECT_EQ(app.quit.load(), c.expected.quit) << c.what;
        // Put back so the next case, and later tests sharing theGraphics, start windowed.
        theGraphics.mFullscreen = false;
    }
}
} // namespace

#include "platform/Window.h"

#include "support/ChildExit.h"
#include "support/Eventually.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The X server going from under the game's window ends the program with
// status 1 and a line, as Xlib ends any program whose server goes, but at
// once: no exit handler or destructor runs under the program's threads,
// which would still use what they free, and a write to the gone server's
// socket does not end it first.
TEST(XConnection, TheServerGoingFromUnderTheWindowEndsTheProgramAtOnce)
{
    const ChildExit ended = RunInChild([] {
        auto server = std::make_unique<XServer>(24);
        ASSERT_TRUE(server->Running()) << server->error;
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL's video would reach the machine's session bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        Platform::Window window;
        ASSERT_TRUE(window.Create("XConnectionTest", 0, 0, 64, 64)) << Platform::Window::LastError();
        std::atexit([] {
            std::fputs("the exit handlers ran\n", stderr);
            _exit(2);
        });
        server.reset();
        // As a write to the gone server's socket raises it.
        std::raise(SIGPIPE);
        const auto deadline = std::chrono::steady_clock::now() + kLoadedMachinePatience;
        Platform::WindowMessage message;
        while (std::chrono::steady_clock::now() < deadline) {
            window.PollMessage(message);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::fputs("the program ran on without its server\n", stderr);
    });
    EXPECT_EQ(ended.code, 1) << ended.errorText;
    EXPECT_NE(ended.errorText.find("The X server is gone"), std::string::npos) << ended.errorText;
}

} // namespace

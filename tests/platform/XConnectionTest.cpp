#include "platform/Window.h"
#include "platform/XErrors.h"

#include "support/ChildExit.h"
#include "support/Eventually.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
// After the test framework: the X library's macros (None, Bool) would
// rename its words.
#include "platform/XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// SDL's video puts back, as it ends, the error handler it found at its
// start: a restart of the game in its own process quits the video and starts
// it again. Errors expected on the layer's own connections (a paster's
// window gone before the answer) and the server's end there are still
// passed over after it: Xlib's default would end the program from the
// connection's thread.
TEST(XConnection, OwnConnectionsKeepTheirHandlersAcrossARestartOfTheVideo)
{
    const ChildExit ended = RunInChild([] {
        // As a fresh process starts, whatever earlier tests put in place.
        XSetErrorHandler(nullptr);
        XServer windowServer(24);
        auto ownServer = std::make_unique<XServer>(24);
        ASSERT_TRUE(windowServer.Running()) << windowServer.error;
        ASSERT_TRUE(ownServer->Running()) << ownServer->error;
        setenv("DISPLAY", windowServer.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        Platform::Window window;
        ASSERT_TRUE(window.Create("XConnectionTest", 0, 0, 64, 64)) << Platform::Window::LastError();
        window.Destroy();
        ASSERT_TRUE(window.Create("XConnectionTest", 0, 0, 64, 64)) << Platform::Window::LastError();

        // On a server of its own, which can end while the window's stays.
        Platform::XConnection own(ownServer->display.c_str());
        ASSERT_NE(own.Get(), nullptr);
        const Window noSuchWindow = 0x3fffff;
        XDeleteProperty(own.Get(), noSuchWindow, XA_PRIMARY);
        XSync(own.Get(), False);

        ownServer.reset();
        pollfd others{-1, 0, 0};
        ASSERT_TRUE(WaitUntil([&] {
            own.Poll(&others, 1, 100);
            return own.Lost();
        })) << "the server's end went unseen";
        Platform::WindowMessage message;
        window.PollMessage(message);
    });
    EXPECT_EQ(ended.code, 0) << ended.errorText;
}

// An error on a connection not ours (SDL's) goes on to the handler found
// under ours: SDL's safety net, then Xlib's default, which ends the program
// with its line. Ours put in place once more must not find themselves there,
// nor must an own connection made on another thread take a handler SDL puts
// in place for a moment while it makes a window.
TEST(XConnection, ErrorsOnOtherConnectionsGoToTheHandlerFoundUnderOurs)
{
    const struct
    {
        const char* what;
        void (*meanwhile)(const char* display);
    } cases[] = {
        {"ours put in place again", [](const char*) { Platform::HandleXErrors(); }},
        {"an own connection made while another handler stood",
         [](const char* display) {
             const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
             Platform::XConnection own(display);
             XSetErrorHandler(previous);
         }},
    };
    for (const auto& c : cases) {
        const ChildExit ended = RunInChild([&c] {
            XSetErrorHandler(nullptr);
            XServer server(24);
            ASSERT_TRUE(server.Running()) << server.error;
            setenv("DISPLAY", server.display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
            Platform::Window window;
            ASSERT_TRUE(window.Create("XConnectionTest", 0, 0, 64, 64)) << Platform::Window::LastError();
            c.meanwhile(server.display.c_str());
            Display* other = XOpenDisplay(server.display.c_str());
            ASSERT_NE(other, nullptr);
            XDeleteProperty(other, 0x3fffff, XA_PRIMARY);
            XSync(other, False);
            std::fputs("the error was passed over\n", stderr);
        });
        EXPECT_EQ(ended.code, 1) << c.what << ": " << ended.errorText;
        EXPECT_NE(ended.errorText.find("BadWindow"), std::string::npos) << c.what << ": " << ended.errorText;
    }
}

// Xlib reads the server's events whenever it sends, XFlush included: an
// event can wait in its queue with nothing left on the socket. A thread
// that then polls the socket sleeps on it until the server sends again.
TEST(XConnection, PollsNotOnEventsAlreadyRead)
{
    XServer server(24);
    ASSERT_TRUE(server.Running()) << server.error;
    Platform::XConnection connection(server.display.c_str());
    Display* display = connection.Get();
    ASSERT_NE(display, nullptr);
    const Window root = connection.x.defaultRootWindow(display);
    connection.x.selectInput(display, root, PropertyChangeMask);
    // A round trip: the server has the selection before anything changes.
    connection.x.internAtom(display, "PollsNotOnEventsAlreadyRead", False);
    pollfd others{-1, 0, 0};
    EXPECT_FALSE(connection.Poll(&others, 1, 0)) << "nothing was sent";

    Display* other = XOpenDisplay(server.display.c_str());
    ASSERT_NE(other, nullptr);
    const Atom property = XInternAtom(other, "CHANGED", False);
    XChangeProperty(other, root, property, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
    XSync(other, False);
    XCloseDisplay(other);
    pollfd socket{connection.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&socket, 1, static_cast<int>(std::chrono::milliseconds(kLoadedMachinePatience).count())), 1);
    connection.x.flush(display);
    ASSERT_EQ(XEventsQueued(display, QueuedAlready), 1) << "the flush read no event";
    ASSERT_EQ(poll(&socket, 1, 0), 0) << "the flush left the event on the socket";

    EXPECT_TRUE(connection.Poll(&others, 1, 0)) << "the event in the queue went unseen";
}

// The server's end found by the wait itself, as it sends what is buffered,
// is told as something to read: the thread learns of it there. Once.
TEST(XConnection, PollTellsTheServerFoundGoneOnce)
{
    auto server = std::make_unique<XServer>(24);
    ASSERT_TRUE(server->Running()) << server->error;
    Platform::XConnection connection(server->display.c_str());
    ASSERT_NE(connection.Get(), nullptr);
    pollfd socket{connection.Descriptor(), POLLIN, 0};
    server.reset();
    ASSERT_EQ(poll(&socket, 1, static_cast<int>(std::chrono::milliseconds(kLoadedMachinePatience).count())), 1);
    ASSERT_FALSE(connection.Lost());

    pollfd others{-1, 0, 0};
    EXPECT_TRUE(connection.Poll(&others, 1, 0)) << "the server's end went untold";
    EXPECT_TRUE(connection.Lost());
    EXPECT_FALSE(connection.Poll(&others, 1, 0)) << "told again";
}

} // namespace

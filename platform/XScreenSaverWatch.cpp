/*
 * Watches the X server's screen saver on a second connection and posts SysCommand ScreenSave when
 * it starts. Open loads the extension's library, opens the connection, checks for the extension
 * and asks for notices on the root window, and keeps the connection only if every step succeeds.
 * Poll then waits on it beside other descriptors, and Read empties the queue and posts; Read
 * relies on a successful Open.
 */
#include "platform/XScreenSaverWatch.h"

#include "platform/Window.h"
#include "platform/XConnection.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cerrno>
#include <string>

namespace Platform {

namespace {
// One library SDL loaded, held while the calls taken from it are used.
class Loaded
{
  public:
    explicit Loaded(const char* name) : handle_(SDL_LoadObject(name)) {}
    ~Loaded()
    {
        if (handle_)
            SDL_UnloadObject(handle_);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    template <typename Call> void Take(Call& call, const char* name) const
    {
        // If the library failed to load, every call is left null, and Open turns that into a
        // failure.
        call = handle_ ? reinterpret_cast<Call>(SDL_LoadFunction(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};
} // namespace

struct XScreenSaverWatch::Connection
{
    Loaded saver{"libXss.so.1"};
    // After the extension's library: closing calls into it.
    XConnection server{nullptr};
    decltype(&XScreenSaverQueryExtension) query = nullptr;
    decltype(&XScreenSaverSelectInput) select = nullptr;
    int eventBase = 0;

    Connection()
    {
        saver.Take(query, "XScreenSaverQueryExtension");
        saver.Take(select, "XScreenSaverSelectInput");
    }
};

XScreenSaverWatch::XScreenSaverWatch(Post post) : post_(std::move(post)) {}

XScreenSaverWatch::~XScreenSaverWatch() = default;

bool XScreenSaverWatch::Open(std::string& why)
{
    auto connection = std::make_unique<Connection>();
    int errorBase = 0;
    // A missing call counts as the library not loading, and is checked before the server is tried.
    if (!connection->server.x.Complete() || !connection->query || !connection->select) {
        why = "the X screen saver library cannot be loaded";
        return false;
    }
    Display* display = connection->server.Get();
    if (display == nullptr) {
        why = "the X server cannot be reached";
        return false;
    }
    // Fills eventBase, which Read adds to ScreenSaverNotify to recognise the extension's events.
    if (!connection->query(display, &connection->eventBase, &errorBase)) {
        why = "the X server has no screen saver extension";
        return false;
    }
    connection->select(display, connection->server.x.defaultRootWindow(display), ScreenSaverNotifyMask);
    // Sent at once, since the thread next only waits in Poll.
    connection->server.x.flush(display);
    // Kept only on success: on any failure the half-built connection goes with the local pointer,
    // and Poll keeps to the other descriptors.
    connection_ = std::move(connection);
    return true;
}

bool XScreenSaverWatch::Poll(pollfd* others, size_t count, int timeout) const
{
    if (connection_)
        return connection_->server.Poll(others, count, timeout);
    // Retried when a signal cuts the wait short.
    while (poll(others, count, timeout) < 0 && errno == EINTR) {
    }
    return false;
}

bool XScreenSaverWatch::Read()
{
    const XConnection& server = connection_->server;
    // Takes only what is already queued, so Read never blocks.
    while (server.x.pending(server.Get()) > 0) {
        XEvent event;
        server.x.nextEvent(server.Get(), &event);
        // Only the screen saver starting posts; its other states are dropped.
        if (event.type == connection_->eventBase + ScreenSaverNotify &&
            reinterpret_cast<XScreenSaverNotifyEvent&>(event).state == ScreenSaverOn)
            post_(Message::SysCommand, Command::ScreenSave);
    }
    return !server.Lost();
}

void XScreenSaverWatch::Close()
{
    connection_.reset();
}

} // namespace Platform

#include "platform/XScreenSaverWatch.h"

#include "platform/Window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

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
        call = handle_ ? reinterpret_cast<Call>(SDL_LoadFunction(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};
} // namespace

struct XScreenSaverWatch::Connection
{
    Loaded x11{"libX11.so.6"};
    Loaded saver{"libXss.so.1"};
    decltype(&XOpenDisplay) open = nullptr;
    decltype(&XCloseDisplay) close = nullptr;
    decltype(&XDefaultRootWindow) root = nullptr;
    decltype(&XConnectionNumber) number = nullptr;
    decltype(&XPending) pending = nullptr;
    decltype(&XNextEvent) next = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XScreenSaverQueryExtension) query = nullptr;
    decltype(&XScreenSaverSelectInput) select = nullptr;
    Display* display = nullptr;
    int eventBase = 0;

    Connection()
    {
        x11.Take(open, "XOpenDisplay");
        x11.Take(close, "XCloseDisplay");
        x11.Take(root, "XDefaultRootWindow");
        x11.Take(number, "XConnectionNumber");
        x11.Take(pending, "XPending");
        x11.Take(next, "XNextEvent");
        x11.Take(flush, "XFlush");
        saver.Take(query, "XScreenSaverQueryExtension");
        saver.Take(select, "XScreenSaverSelectInput");
    }
    ~Connection()
    {
        if (display)
            close(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Complete() const
    {
        return open && close && root && number && pending && next && flush && query && select;
    }
};

XScreenSaverWatch::XScreenSaverWatch(Post post) : post_(std::move(post)) {}

XScreenSaverWatch::~XScreenSaverWatch() = default;

int XScreenSaverWatch::Open(std::string& why)
{
    auto connection = std::make_unique<Connection>();
    int errorBase = 0;
    if (!connection->Complete()) {
        why = "the X screen saver library cannot be loaded";
        return -1;
    }
    connection->display = connection->open(nullptr);
    if (connection->display == nullptr) {
        why = "the X server cannot be reached";
        return -1;
    }
    if (!connection->query(connection->display, &connection->eventBase, &errorBase)) {
        why = "the X server has no screen saver extension";
        return -1;
    }
    connection->select(connection->display, connection->root(connection->display), ScreenSaverNotifyMask);
    connection->flush(connection->display);
    connection_ = std::move(connection);
    return connection_->number(connection_->display);
}

void XScreenSaverWatch::Read()
{
    Connection& c = *connection_;
    while (c.pending(c.display) > 0) {
        XEvent event;
        c.next(c.display, &event);
        if (event.type == c.eventBase + ScreenSaverNotify &&
            reinterpret_cast<XScreenSaverNotifyEvent&>(event).state == ScreenSaverOn)
            post_(Message::SysCommand, Command::ScreenSave);
    }
}

} // namespace Platform

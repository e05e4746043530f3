#include "platform/XConnection.h"

#include "platform/XErrors.h"

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Platform {

namespace {
// The X library has one error handler and one I/O error handler for the
// whole process, SDL's connection included: each looks up whose connection
// failed.
struct OwnConnections
{
    std::mutex mutex;
    std::vector<Display*> displays;
    // The handler found under ours, SDL's while its video runs: errors on
    // SDL's connection go on to it.
    std::atomic<XErrorHandler> earlierError{nullptr};
    // Set once ours have been put in place on SDL's thread at least once.
    std::atomic<bool> installed{false};

    bool Has(Display* display)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::find(displays.begin(), displays.end(), display) != displays.end();
    }
    void Add(Display* display)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        displays.push_back(display);
    }
    void Remove(Display* display)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = std::find(displays.begin(), displays.end(), display);
        if (found != displays.end()) {
            displays.erase(found);
        }
    }
};

// Never destroyed: a connection can break while the process exits on
// another thread, and its handlers still look here then.
OwnConnections& Own()
{
    static auto* own = new OwnConnections;
    return *own;
}

int OnError(Display* display, XErrorEvent* error)
{
    OwnConnections& own = Own();
    if (own.Has(display)) {
        return 0;
    }
    const XErrorHandler earlier = own.earlierError;
    return earlier ? earlier(display, error) : 0;
}

// Quiet for one of ours, whose exit handler marks it lost. SDL's is the
// game's window: without it the game cannot go on, and it ends as Xlib ends
// any program whose server goes, with a line and status 1. But at once:
// Xlib's exit() would run the program's destructors under its threads (the
// loader, the mixer, the watches) while they still use what is freed.
int OnIOError(Display* display)
{
    if (Own().Has(display)) {
        return 0;
    }
    std::fputs("The X server is gone: the program ends.\n", stderr);
    std::fflush(nullptr);
    _exit(1);
}
// A write to the socket of a server gone raises SIGPIPE, whose default
// ends the program before Xlib can see the error. Caught, the write fails
// and Xlib tells it as an I/O error. A handler, not SIG_IGN: the programs
// the game starts begin with the default again.
void OnBrokenPipe(int) {}

void CatchBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction caught {};
    caught.sa_handler = OnBrokenPipe;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &caught, nullptr);
}
} // namespace

void HandleXErrors()
{
    // Loaded once and kept: every window puts the handlers back through it.
    static const XLibrary* const x = new XLibrary;
    if (!x->Complete()) {
        return;
    }
    OwnConnections& own = Own();
    const XErrorHandler found = x->setErrorHandler(OnError);
    if (found != OnError) {
        own.earlierError = found;
    }
    x->setIOErrorHandler(OnIOError);
    static std::once_flag pipes;
    std::call_once(pipes, CatchBrokenPipes);
    own.installed = true;
}

XConnection::XConnection(const char* name)
{
    if (!x.Complete()) {
        return;
    }
    // A program without a window on the server (a test, a tool) has had
    // none put in place by one; once a window has, they are its to renew.
    if (!Own().installed) {
        HandleXErrors();
    }
    display_ = x.openDisplay(name);
    if (display_) {
        Own().Add(display_);
        // Returning from it, in place of the default's exit(), leaves the
        // connection dead but the process running.
        x.setIOErrorExitHandler(display_, OnLost, this);
    }
}

void XConnection::Close()
{
    if (display_) {
        // Closing reads the errors of requests still on their way: still
        // ours until closed.
        x.closeDisplay(display_);
        Own().Remove(display_);
        display_ = nullptr;
    }
}

int XConnection::Descriptor() const
{
    return display_ && !lost_ ? x.connectionNumber(display_) : -1;
}

bool XConnection::Poll(pollfd* others, size_t count, int timeout) const
{
    // Sends what is buffered, and takes in what came, before the count. The
    // server found gone on the way is news the thread reads as well.
    const bool wasLost = lost_;
    const bool queued = !wasLost && display_ && x.pending(display_) > 0;
    const bool sent = queued || (!wasLost && lost_);
    std::vector<pollfd> fds(others, others + count);
    fds.push_back({Descriptor(), POLLIN, 0});
    while (poll(fds.data(), fds.size(), sent ? 0 : timeout) < 0 && errno == EINTR) {
    }
    std::copy(fds.begin(), fds.end() - 1, others);
    return sent || fds.back().revents != 0;
}

void XConnection::OnLost(Display*, void* self)
{
    static_cast<XConnection*>(self)->lost_ = true;
}

} // namespace Platform

/*
 * Serves the X11 clipboard from a thread of its own, on a private X connection. The game's Offer
 * stores the formats in pending under the mutex and writes a byte into a pipe to wake the thread.
 * The thread drains X events into XSelection, owns any pending offer, and then polls until an
 * event, a wake-up or the next transfer stall. Two atomic counters, open transfers and successful
 * offers, let the game read progress without locking. Destruction sets stop, wakes the thread and
 * joins it.
 */
#include "platform/Clipboard.h"

#include "platform/Threads.h"
#include "platform/XConnection.h"
#include "platform/XSelection.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace Platform {

struct Clipboard::Impl
{
    // selection is built on the connection member, so connection must stay declared before it. x
    // and display also read it in declaration order.
    Impl(std::unique_ptr<XConnection> connection, std::chrono::milliseconds stallLimit)
        : connection(std::move(connection)), selection(*this->connection, stallLimit)
    {
    }
    ~Impl();
    void Run();
    void Serve();
    bool Wait(XSelection::Clock::duration left);
    std::optional<std::vector<ClipboardFormat>> TakeOffer();
    void Own(const std::vector<ClipboardFormat>& formats);
    void Wake() const;

    std::unique_ptr<XConnection> connection;
    const XLibrary& x = connection->x;
    Display* const display = connection->Get();
    XSelection selection;
    // Element 0 is the read end polled by the thread, and element 1 is the end Wake writes to;
    // both stay -1 until pipe2.
    int wake[2] = {-1, -1};
    std::mutex mutex;
    // Only the latest offer is kept: a second Offer before the thread takes the first replaces it.
    std::optional<std::vector<ClipboardFormat>> pending; // under the mutex
    bool stop = false;                                   // under the mutex
    // This count is refreshed only when the thread goes to wait, so it is as of the last wait.
    std::atomic<size_t> transfers{0};
    std::atomic<int> offers{0};
    std::thread thread;
};

std::unique_ptr<Clipboard> Clipboard::ForWindow(std::string& why)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Under any other SDL driver, such as "wayland", why names the driver; with none it says
    // "none".
    if (!driver || std::strcmp(driver, "x11") != 0) {
        why = std::string("the video driver is ") + (driver ? driver : "none") + ", not X11";
        return nullptr;
    }
    return Open(nullptr, why);
}

std::unique_ptr<Clipboard> Clipboard::Open(const char* name, std::string& why, std::chrono::milliseconds stallLimit)
{
    auto connection = std::make_unique<XConnection>(name);
    if (!connection->x.Complete()) {
        why = "the X library could not be loaded";
        return nullptr;
    }
    if (!connection->Get()) {
        // The message names the display that was given, else DISPLAY, else an empty pair of
        // quotes.
        why = std::string("no X server at \"") + (name ? name : SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "") +
              "\"";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(std::move(connection), stallLimit);
    // Non-blocking makes Wake never block on a full pipe and lets Wait's drain loop stop once the
    // pipe is empty.
    if (pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        why = std::string("no pipe to wake the clipboard's thread: ") + std::strerror(errno);
        return nullptr;
    }
    impl->x.flush(impl->display);
    // The thread gets a raw pointer; ~Impl joins it before any member goes away.
    impl->thread = std::thread(&Impl::Run, impl.get());
    return std::unique_ptr<Clipboard>(new Clipboard(std::move(impl)));
}

Clipboard::Clipboard(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Clipboard::~Clipboard() = default;

Clipboard::Impl::~Impl()
{
    if (thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        Wake();
        JoinUnlessCurrent(thread);
    }
    // The pipe is closed only after the join, so the thread never polls a closed descriptor.
    for (const int fd : wake) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void Clipboard::Offer(std::vector<ClipboardFormat> formats)
{
    {
        const std::lock_guard<std::mutex> lock(mImpl->mutex);
        mImpl->pending = std::move(formats);
    }
    mImpl->Wake();
}

size_t Clipboard::OpenTransfers() const
{
    return mImpl->transfers.load();
}

int Clipboard::Offers() const
{
    return mImpl->offers.load();
}

bool Clipboard::Lost() const
{
    return mImpl->connection->Lost();
}

void Clipboard::Impl::Wake() const
{
    const char byte = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
}

// The thread: the server's events as they come, the game's offers when it
// wakes the thread, and the stalled transfers' ends in between. What woke
// the thread is served before a new offer is owned.
void Clipboard::Impl::Run()
{
    for (;;) {
        // Events already queued are handled before a new offer is owned.
        Serve();
        if (auto formats = TakeOffer()) {
            Own(*formats);
            // After owning, the loop serves again and checks for another offer before sleeping.
            continue;
        }
        // A negative time from Expire means no transfer can stall, and the wait then has no limit.
        if (!Wait(selection.Expire(XSelection::Clock::now()))) {
            connection->Close();
            return;
        }
    }
}

void Clipboard::Impl::Serve()
{
    // Every queued event is drained so none sits unread while the thread polls.
    while (x.pending(display) > 0) {
        XEvent event;
        x.nextEvent(display, &event);
        selection.Handle(event);
    }
}

// Until the server or the game has something, or the next transfer would
// stall; false once the game asks the thread to end.
bool Clipboard::Impl::Wait(XSelection::Clock::duration left)
{
    transfers = selection.OpenTransfers();
    const int timeout =
        left < XSelection::Clock::duration::zero()
            ? -1
            : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    pollfd woken{wake[0], POLLIN, 0};
    connection->Poll(&woken, 1, timeout);
    if (woken.revents != 0) {
        char drained[64];
        // The pipe is emptied of every byte, so several wakes cause one pass and poll does not
        // return again at once.
        while (read(wake[0], drained, sizeof drained) > 0) {
        }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    return !stop;
}

std::optional<std::vector<ClipboardFormat>> Clipboard::Impl::TakeOffer()
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Taking the offer empties pending, so each offer is owned at most once.
    return std::exchange(pending, std::nullopt);
}

void Clipboard::Impl::Own(const std::vector<ClipboardFormat>& formats)
{
    std::vector<std::pair<std::string, XSelection::Bytes>> made;
    for (const ClipboardFormat& format : formats) {
        // Each format is encoded here on the thread into shared, immutable bytes that later
        // transfers can hold.
        made.emplace_back(format.target, std::make_shared<const std::vector<uint8_t>>(format.encode()));
    }
    if (selection.Own(made)) {
        ++offers;
    }
}

} // namespace Platform

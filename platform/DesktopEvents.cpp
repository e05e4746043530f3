#include "platform/DesktopEvents.h"

#include "platform/BatteryWatch.h"
#include "platform/DesktopNotice.h"
#include "platform/ScreenSaverSignal.h"
#include "platform/SessionBus.h"
#include "platform/SleepInhibitors.h"
#include "platform/XScreenSaverWatch.h"

#include <systemd/sd-bus.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>

namespace Platform {

namespace {
// sd-bus's deadlines are CLOCK_MONOTONIC microseconds; poll takes
// milliseconds from now, -1 for none.
int MillisecondsUntil(uint64_t deadline)
{
    if (deadline == UINT64_MAX)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs =
        static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    if (deadline <= nowUs)
        return 0;
    const uint64_t ms = (deadline - nowUs + 999) / 1000;
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

int Earliest(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

// A bus connection; closed without waiting for anything still unsent.
struct Bus
{
    sd_bus* bus = nullptr;
    ~Bus() { sd_bus_close_unref(bus); }
    Bus() = default;
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
};
} // namespace

struct DesktopEvents::Watch
{
    Watch(std::string who, Post post, bool watchX)
        : who(std::move(who)), sleep(this->who, post), battery(this->who, post), screenSaver(post),
          xScreenSaver(post), watchX(watchX), wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Watch()
    {
        if (wake >= 0)
            close(wake);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void Run();
    void Open();
    // given is false where the environment names no bus: that is then the
    // line's reason, not the refusal of an address put in its place.
    bool Connect(Bus& into, int (*open)(sd_bus**), const char* name, bool given, const char* unheard);
    void TakeRequests();
    // Handles what a bus has for the program; false once it is lost.
    bool Process(Bus& bus, const char* name);
    void Wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
    }

    std::string who;
    Bus system;
    Bus session;
    SleepInhibitors sleep;
    BatteryWatch battery;
    ScreenSaverSignal screenSaver;
    XScreenSaverWatch xScreenSaver;
    bool watchX;
    int wake;
    std::atomic<bool> stop{false};
    std::atomic<bool> refuse{false};
    std::atomic<bool> ready{false};
    std::thread thread;
};

bool DesktopEvents::Watch::Connect(Bus& into, int (*open)(sd_bus**), const char* name, bool given,
                                   const char* unheard)
{
    const int r = open(&into.bus);
    if (r >= 0)
        return true;
    into.bus = nullptr;
    const std::string why =
        given ? std::string("the ") + name + " bus cannot be reached (" + std::strerror(-r) + ")"
              : std::string("no ") + name + " bus was given";
    TellUnreached(who + ": " + why + ": " + unheard);
    return false;
}

void DesktopEvents::Watch::Open()
{
    // The system bus has its one place when no address names another: a
    // machine without one is told by the reason its socket is not there.
    if (Connect(system, &sd_bus_open_system, "system", true, "sleep and the battery go unheard")) {
        sleep.Start(system.bus);
        battery.Start(system.bus);
    }
    if (Connect(session, &sd_bus_open_user, "session", SessionBusGiven(),
                "the desktop's screen saver goes unheard"))
        screenSaver.Start(session.bus);
    std::string why;
    if (watchX && !xScreenSaver.Open(why))
        TellUnreached(who + ": " + why + ": its screen saver goes unheard");
}

void DesktopEvents::Watch::TakeRequests()
{
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(wake, &count, sizeof count);
    sleep.Refuse(refuse);
    if (ready.exchange(false))
        sleep.Ready();
}

bool DesktopEvents::Watch::Process(Bus& bus, const char* name)
{
    int r;
    while ((r = sd_bus_process(bus.bus, nullptr)) > 0) {
    }
    if (r >= 0)
        return true;
    TellUnreached(who + ": the " + name + " bus was lost (" + std::strerror(-r) + ")");
    return false;
}

// The one loop of the thread: every bus, the X server and the program's own
// requests, each waited on together, so none holds up another.
void DesktopEvents::Watch::Run()
{
    Open();
    sleep.Refuse(refuse);
    bool systemUp = system.bus != nullptr;
    bool sessionUp = session.bus != nullptr;
    while (!stop) {
        systemUp = systemUp && Process(system, "system");
        sessionUp = sessionUp && Process(session, "session");
        pollfd fds[3] = {{wake, POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
        int timeout = -1;
        Bus* buses[2] = {systemUp ? &system : nullptr, sessionUp ? &session : nullptr};
        for (int i = 0; i < 2; ++i) {
            uint64_t deadline = UINT64_MAX;
            if (buses[i] == nullptr)
                continue;
            fds[i + 1] = {sd_bus_get_fd(buses[i]->bus), static_cast<short>(sd_bus_get_events(buses[i]->bus)),
                          0};
            if (sd_bus_get_timeout(buses[i]->bus, &deadline) >= 0)
                timeout = Earliest(timeout, MillisecondsUntil(deadline));
        }
        const bool screenSaverSent = xScreenSaver.Poll(fds, 3, timeout);
        if (fds[0].revents != 0)
            TakeRequests();
        if (screenSaverSent && !xScreenSaver.Read())
            TellUnreached(who + ": the X server is gone: its screen saver goes unheard");
    }
    xScreenSaver.Close();
}

DesktopEvents::DesktopEvents(std::string who, Post post, bool watchX)
    : watch_(std::make_unique<Watch>(std::move(who), std::move(post), watchX))
{
    if (watch_->wake >= 0)
        watch_->thread = std::thread([watch = watch_.get()] { watch->Run(); });
}

DesktopEvents::~DesktopEvents()
{
    watch_->stop = true;
    watch_->Wake();
    if (watch_->thread.joinable())
        watch_->thread.join();
}

void DesktopEvents::RefuseSleep(bool refuse)
{
    if (watch_->refuse.exchange(refuse) != refuse)
        watch_->Wake();
}

void DesktopEvents::ReadyForSleep()
{
    watch_->ready = true;
    watch_->Wake();
}

} // namespace Platform

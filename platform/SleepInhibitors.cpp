#include "platform/SleepInhibitors.h"

#include "platform/DesktopNotice.h"
#include "platform/Window.h"

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {
constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kObject = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

int OnPrepare(sd_bus_message* signal, void* self, sd_bus_error*)
{
    static_cast<SleepInhibitors*>(self)->Heard(signal);
    return 0;
}

int OnDelayTaken(sd_bus_message* reply, void* self, sd_bus_error*)
{
    static_cast<SleepInhibitors*>(self)->Taken(reply, SleepInhibitors::Mode::Delay);
    return 0;
}

int OnBlockTaken(sd_bus_message* reply, void* self, sd_bus_error*)
{
    static_cast<SleepInhibitors*>(self)->Taken(reply, SleepInhibitors::Mode::Block);
    return 0;
}
} // namespace

SleepInhibitors::SleepInhibitors(std::string who, Post post)
    : who_(std::move(who)), post_(std::move(post)), service_(kService)
{
}

SleepInhibitors::~SleepInhibitors()
{
    Let(delay_);
    Let(block_);
    sd_bus_slot_unref(match_);
}

void SleepInhibitors::Start(sd_bus* bus)
{
    bus_ = bus;
    service_.Start(bus_);
    sd_bus_match_signal_async(bus_, &match_, kService, kObject, kManager, "PrepareForSleep", &OnPrepare,
                              nullptr, this);
    Take(Mode::Delay);
    if (refuse_)
        Take(Mode::Block);
}

void SleepInhibitors::Refuse(bool refuse)
{
    refuse_ = refuse;
    if (bus_ == nullptr)
        return;
    if (refuse)
        Take(Mode::Block);
    else
        Let(block_);
}

void SleepInhibitors::Ready()
{
    Let(delay_);
}

// One inhibitor of each mode at a time: one held or asked for is enough.
void SleepInhibitors::Take(Mode mode)
{
    Held& held = Of(mode);
    if (held.fd >= 0 || held.call != nullptr)
        return;
    const bool delay = mode == Mode::Delay;
    const char* why =
        delay ? "The game makes ready for sleep" : "A game in full screen, loading or changing its mode";
    sd_bus_call_method_async(bus_, &held.call, kService, kObject, kManager, "Inhibit",
                             delay ? &OnDelayTaken : &OnBlockTaken, this, "ssss", "sleep", who_.c_str(), why,
                             delay ? "delay" : "block");
}

// A call still waiting for its answer is dropped with it: a late answer's
// descriptor is never taken.
void SleepInhibitors::Let(Held& held)
{
    if (held.fd >= 0)
        close(held.fd);
    held.fd = -1;
    held.call = sd_bus_slot_unref(held.call);
}

void SleepInhibitors::Taken(sd_bus_message* reply, Mode mode)
{
    Held& held = Of(mode);
    held.call = sd_bus_slot_unref(held.call);
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    int fd = -1;
    if (error != nullptr) {
        TellUnreached(who_ + ": the login manager holds no sleep for the game (" +
                      (error->message ? error->message : error->name) +
                      "): the game is not told before the machine sleeps");
        return;
    }
    if (sd_bus_message_read(reply, "h", &fd) < 0 || (fd = fcntl(fd, F_DUPFD_CLOEXEC, 3)) < 0)
        return;
    held.fd = fd;
    if (mode == Mode::Block && !refuse_)
        Let(block_);
}

// A sleep told by anyone but the login manager would stop the game until a
// wake that never comes.
void SleepInhibitors::Heard(sd_bus_message* signal)
{
    if (service_.Sent(signal))
        Prepare(signal);
}

// Before sleep the delay held lets the program make ready; on waking the
// delay is taken again for the next sleep.
void SleepInhibitors::Prepare(sd_bus_message* signal)
{
    int sleeping = 0;
    if (sd_bus_message_read(signal, "b", &sleeping) < 0)
        return;
    post_(Message::PowerBroadcast, sleeping ? PowerEvent::Suspend : PowerEvent::ResumeAutomatic);
    if (!sleeping)
        Take(Mode::Delay);
}

} // namespace Platform

#include "platform/BusNameOwner.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace Platform {

namespace {
constexpr const char* kDaemon = "org.freedesktop.DBus";
constexpr const char* kDaemonObject = "/org/freedesktop/DBus";

int OnAnswered(sd_bus_message* reply, void* self, sd_bus_error*)
{
    static_cast<BusNameOwner*>(self)->Answered(reply);
    return 0;
}

int OnChanged(sd_bus_message* signal, void* self, sd_bus_error*)
{
    static_cast<BusNameOwner*>(self)->Changed(signal);
    return 0;
}

bool Same(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
} // namespace

BusNameOwner::BusNameOwner(const char* name) : name_(name) {}

BusNameOwner::~BusNameOwner()
{
    sd_bus_slot_unref(changes_);
    sd_bus_slot_unref(asked_);
}

// The change is listened for first: one between the two is told after the
// answer, never lost before it.
void BusNameOwner::Start(sd_bus* bus)
{
    const std::string match = std::string("type='signal',sender='") + kDaemon + "',path='" + kDaemonObject +
                              "',interface='" + kDaemon + "',member='NameOwnerChanged',arg0='" + name_ + "'";
    sd_bus_add_match_async(bus, &changes_, match.c_str(), &OnChanged, nullptr, this);
    sd_bus_call_method_async(bus, &asked_, kDaemon, kDaemonObject, kDaemon, "GetNameOwner", &OnAnswered, this,
                             "s", name_.c_str());
}

bool BusNameOwner::Sent(sd_bus_message* message) const
{
    return !owner_.empty() && Same(sd_bus_message_get_sender(message), owner_.c_str());
}

// An error answer: nobody holds the name yet.
void BusNameOwner::Answered(sd_bus_message* reply)
{
    asked_ = sd_bus_slot_unref(asked_);
    const char* owner = nullptr;
    if (sd_bus_message_get_error(reply) == nullptr && sd_bus_message_read(reply, "s", &owner) >= 0)
        owner_ = owner;
}

// Only the daemon sends as its own name (every other sender is stamped with
// its unique name), so a change told by anyone else is not taken.
void BusNameOwner::Changed(sd_bus_message* signal)
{
    const char* name = nullptr;
    const char* before = nullptr;
    const char* now = nullptr;
    if (Same(sd_bus_message_get_sender(signal), kDaemon) &&
        sd_bus_message_read(signal, "sss", &name, &before, &now) >= 0 && name_ == name)
        owner_ = now;
}

} // namespace Platform

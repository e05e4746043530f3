/*
 * Watches UPower over sd-bus and posts a BatteryLow power message when the battery goes low. Start
 * has the BusNameOwner follow who holds UPower's name, then, for the daemon object and its display
 * device, subscribes to PropertiesChanged and asks GetAll. Answers come through OnAll into Take as
 * the starting state, and signals come through OnChanged and Heard as changes. Heard keeps only
 * signals from the current owner. Both objects feed the one state_, so OnBattery and WarningLevel
 * may arrive in separate messages.
 */
#include "platform/BatteryWatch.h"

#include "platform/DesktopNotice.h"
#include "platform/Window.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace Platform {

namespace {
constexpr const char* kService = "org.freedesktop.UPower";
constexpr const char* kDaemon = "/org/freedesktop/UPower";
// The display device carries the warning level; the daemon object carries OnBattery.
constexpr const char* kDisplayDevice = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// One entry's value into the state when it is one the watch reads; an entry
// it does not read is skipped.
int ReadEntry(sd_bus_message* message, BatteryState& state)
{
    const char* name = nullptr;
    int r = sd_bus_message_read(message, "s", &name);
    if (r < 0)
        return r;
    if (std::strcmp(name, "OnBattery") == 0) {
        int onBattery = 0;
        // The variant holds a boolean, which sd-bus writes as an int, so it goes through an int
        // and not straight into the bool field.
        r = sd_bus_message_read(message, "v", "b", &onBattery);
        state.onBattery = onBattery != 0;
        return r;
    }
    if (std::strcmp(name, "WarningLevel") == 0)
        return sd_bus_message_read(message, "v", "u", &state.warningLevel);
    // Skipping the variant leaves the message at the entry's end, so the caller's exit_container
    // still matches.
    return sd_bus_message_skip(message, "v");
}

int OnChanged(sd_bus_message* signal, void* self, sd_bus_error*)
{
    static_cast<BatteryWatch*>(self)->Heard(signal);
    return 0;
}

int OnAll(sd_bus_message* reply, void* self, sd_bus_error*)
{
    auto* watch = static_cast<BatteryWatch*>(self);
    // On an error answer state_ keeps its defaults, which read as not low.
    if (const sd_bus_error* error = sd_bus_message_get_error(reply))
        watch->Unanswered(error->message ? error->message : error->name);
    else
        watch->Take(reply, false);
    return 0;
}
} // namespace

BatteryWatch::BatteryWatch(std::string who, Post post)
    : who_(std::move(who)), post_(std::move(post)), service_(kService)
{
}

BatteryWatch::~BatteryWatch()
{
    // Unref drops the match or cancels the pending call, so no callback reaches this object after
    // it is gone.
    for (sd_bus_slot*& slot : slots_)
        slot = sd_bus_slot_unref(slot);
}

// The changes are listened for before the present state is asked, so no
// change falls between the two.
void BatteryWatch::Start(sd_bus* bus)
{
    service_.Start(bus);
    // Each Watch uses two slots, index for the match and index + 1 for the call, so the indexes
    // are 0 and 2.
    Watch(bus, kDaemon, kService, 0);
    Watch(bus, kDisplayDevice, "org.freedesktop.UPower.Device", 2);
}

void BatteryWatch::Watch(sd_bus* bus, const char* object, const char* interface, int index)
{
    sd_bus_match_signal_async(bus, &slots_[index], kService, object, kProperties, "PropertiesChanged",
                              &OnChanged, nullptr, this);
    sd_bus_call_method_async(bus, &slots_[index + 1], kService, object, kProperties, "GetAll", &OnAll, this,
                             "s", interface);
}

bool BatteryWatch::ReadProperties(sd_bus_message* message, BatteryState& state)
{
    // Reading goes into a copy, so a message that fails halfway leaves the state untouched.
    BatteryState read = state;
    int r = sd_bus_message_enter_container(message, 'a', "{sv}");
    // Each pass enters one dictionary entry; r of 0 means the array has ended, and below 0 means
    // an error.
    while (r > 0 && (r = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
        r = ReadEntry(message, read);
        if (r >= 0)
            r = sd_bus_message_exit_container(message);
    }
    // This exit closes the outer array entered before the loop.
    if (r < 0 || sd_bus_message_exit_container(message) < 0)
        return false;
    state = read;
    return true;
}

void BatteryWatch::Heard(sd_bus_message* signal)
{
    const char* interface = nullptr;
    // The body starts with the interface name, which is read and dropped so the message stands at
    // the changed-properties dictionary.
    if (service_.Sent(signal) && sd_bus_message_read(signal, "s", &interface) >= 0)
        Take(signal, true);
}

// Only a change seen tells the battery went low; the first answer sets
// where it stands.
void BatteryWatch::Take(sd_bus_message* message, bool changed)
{
    // For example, a state on battery at level 2 followed by a signal with level 3 posts once; a
    // later level 4 posts nothing, since wasLow is already true.
    const bool wasLow = state_.Low();
    if (ReadProperties(message, state_) && changed && !wasLow && state_.Low())
        post_(Message::PowerBroadcast, PowerEvent::BatteryLow);
}

void BatteryWatch::Unanswered(const char* why)
{
    TellUnreached(who_ + ": the power daemon does not answer (" + why +
                  "): a battery running low goes unheard");
}

} // namespace Platform

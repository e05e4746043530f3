/*
 * Listens for ActiveChanged on both of the screen saver's object paths, and posts the screen-save
 * command only when the current owner of the service name sends true. Start sets up the owner
 * tracking and both matches, and the destructor releases the matches.
 */
#include "platform/ScreenSaverSignal.h"

#include "platform/Window.h"

#include <systemd/sd-bus.h>

namespace Platform {

namespace {
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kObjects[2] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

int OnActiveChanged(sd_bus_message* signal, void* self, sd_bus_error*)
{
    // Returning 0 lets sd-bus go on with the message.
    static_cast<ScreenSaverSignal*>(self)->Heard(signal);
    return 0;
}
} // namespace

ScreenSaverSignal::ScreenSaverSignal(Post post) : post_(std::move(post)), service_(kService) {}

ScreenSaverSignal::~ScreenSaverSignal()
{
    for (sd_bus_slot* match : matches_)
        sd_bus_slot_unref(match);
}

void ScreenSaverSignal::Start(sd_bus* bus)
{
    service_.Start(bus);
    for (int i = 0; i < 2; ++i)
        sd_bus_match_signal_async(bus, &matches_[i], kService, kObjects[i], kService, "ActiveChanged",
                                  &OnActiveChanged, nullptr, this);
}

void ScreenSaverSignal::Heard(sd_bus_message* signal)
{
    // A signal from any other sender is dropped.
    if (service_.Sent(signal))
        Changed(signal);
}

void ScreenSaverSignal::Changed(sd_bus_message* signal)
{
    int active = 0;
    // A body that is not a boolean, or is false, posts nothing.
    if (sd_bus_message_read(signal, "b", &active) >= 0 && active)
        post_(Message::SysCommand, Command::ScreenSave);
}

} // namespace Platform

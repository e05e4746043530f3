#include "platform/ScreenSaverSignal.h"

#include "platform/Window.h"

#include <systemd/sd-bus.h>

namespace Platform {

namespace {
int OnActiveChanged(sd_bus_message* signal, void* self, sd_bus_error*)
{
    static_cast<ScreenSaverSignal*>(self)->Changed(signal);
    return 0;
}
} // namespace

ScreenSaverSignal::ScreenSaverSignal(Post post) : post_(std::move(post)) {}

ScreenSaverSignal::~ScreenSaverSignal()
{
    sd_bus_slot_unref(match_);
}

void ScreenSaverSignal::Start(sd_bus* bus)
{
    sd_bus_match_signal_async(bus, &match_, nullptr, nullptr, "org.freedesktop.ScreenSaver", "ActiveChanged",
                              &OnActiveChanged, nullptr, this);
}

void ScreenSaverSignal::Changed(sd_bus_message* signal)
{
    int active = 0;
    if (sd_bus_message_read(signal, "b", &active) >= 0 && active)
        post_(Message::SysCommand, Command::ScreenSave);
}

} // namespace Platform

#pragma once

#include "platform/BusNameOwner.h"

#include <cstdint>
#include <functional>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace Platform {

// The desktop's screen saver on the session bus, on the watching thread:
// org.freedesktop.ScreenSaver's ActiveChanged (true) becomes the system
// command that starts the screen saver. It is heard from the service that
// holds that name only, on either object desktops send it from; any other
// program on the session bus could otherwise minimise the game at will.
class ScreenSaverSignal
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    explicit ScreenSaverSignal(Post post);
    ~ScreenSaverSignal();
    ScreenSaverSignal(const ScreenSaverSignal&) = delete;
    ScreenSaverSignal& operator=(const ScreenSaverSignal&) = delete;

    void Start(sd_bus* bus);

    // The bus's signal, and what it says.
    void Heard(sd_bus_message* signal);
    void Changed(sd_bus_message* signal);

  private:
    Post post_;
    BusNameOwner service_;
    sd_bus_slot* matches_[2] = {nullptr, nullptr};
};

} // namespace Platform

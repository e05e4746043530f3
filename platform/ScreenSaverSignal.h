#pragma once

#include <cstdint>
#include <functional>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace Platform {

// The desktop's screen saver on the session bus, on the watching thread:
// org.freedesktop.ScreenSaver's ActiveChanged (true) becomes the system
// command that starts the screen saver. Desktops send it from an object of
// their own choosing, so any sender and object is heard.
class ScreenSaverSignal
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    explicit ScreenSaverSignal(Post post);
    ~ScreenSaverSignal();
    ScreenSaverSignal(const ScreenSaverSignal&) = delete;
    ScreenSaverSignal& operator=(const ScreenSaverSignal&) = delete;

    void Start(sd_bus* bus);

    // The bus's signal.
    void Changed(sd_bus_message* signal);

  private:
    Post post_;
    sd_bus_slot* match_ = nullptr;
};

} // namespace Platform

#pragma once

#include "platform/BusNameOwner.h"

#include <cstdint>
#include <functional>
#include <string>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace Platform {

// What UPower says of the power supply: on battery or not, and the warning
// level of its display device (1 none, 2 discharging, 3 low, 4 critical,
// 5 action).
struct BatteryState
{
    bool onBattery = false;
    uint32_t warningLevel = 1;

    // Running on a battery that is low or worse.
    bool Low() const { return onBattery && warningLevel >= 3 && warningLevel <= 5; }
};

// UPower on the watching thread: the battery going low becomes a BatteryLow
// power message, once each time it goes. A battery already low when the
// program starts says nothing, as no battery went low then. Only UPower's
// own changes are heard: another program's would end the game.
class BatteryWatch
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    BatteryWatch(std::string who, Post post);
    ~BatteryWatch();
    BatteryWatch(const BatteryWatch&) = delete;
    BatteryWatch& operator=(const BatteryWatch&) = delete;

    void Start(sd_bus* bus);

    // Takes a dictionary of properties (a{sv}) into the state; false, and
    // the state unchanged, when a known property has another type or the
    // message another shape.
    static bool ReadProperties(sd_bus_message* message, BatteryState& state);

    // The bus's signal, taken when its service sent it.
    void Heard(sd_bus_message* signal);
    // The bus's answers and signals: a change seen, or the state at start.
    void Take(sd_bus_message* message, bool changed);
    void Unanswered(const char* why);

  private:
    void Watch(sd_bus* bus, const char* object, const char* interface, int index);

    std::string who_;
    Post post_;
    BusNameOwner service_;
    BatteryState state_;
    sd_bus_slot* slots_[4] = {};
};

} // namespace Platform

#pragma once

#include <string>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace Platform {

// Which connection owns a service's well-known name, followed as it
// changes. sd-bus cannot tell locally whether a message came from a
// well-known name: it lets any sender through a match on one, trusting the
// daemon, and the daemon filters only broadcasts, so a signal sent straight
// to the program by any connection would pass. A service's signal counts
// only when it came from the owner the daemon last told of.
class BusNameOwner
{
  public:
    explicit BusNameOwner(const char* name);
    ~BusNameOwner();
    BusNameOwner(const BusNameOwner&) = delete;
    BusNameOwner& operator=(const BusNameOwner&) = delete;

    // Listens for the name changing hands, then asks who holds it now.
    void Start(sd_bus* bus);
    bool Sent(sd_bus_message* message) const;

    // The daemon's answer and signal.
    void Answered(sd_bus_message* reply);
    void Changed(sd_bus_message* signal);

  private:
    std::string name_;
    std::string owner_;
    sd_bus_slot* changes_ = nullptr;
    sd_bus_slot* asked_ = nullptr;
};

} // namespace Platform

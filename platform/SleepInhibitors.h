#pragma once

#include "platform/BusNameOwner.h"

#include <cstdint>
#include <functional>
#include <string>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace Platform {

// The login manager's sleep, on the watching thread: PrepareForSleep
// becomes a Suspend or ResumeAutomatic power message, a "delay" inhibitor is
// held while awake so the program makes ready before the machine sleeps, and
// a "block" inhibitor while sleep is refused. Every call is asynchronous: a
// login manager that never answers holds nothing up. Only the login
// manager's own PrepareForSleep is heard.
class SleepInhibitors
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    SleepInhibitors(std::string who, Post post);
    ~SleepInhibitors();
    SleepInhibitors(const SleepInhibitors&) = delete;
    SleepInhibitors& operator=(const SleepInhibitors&) = delete;

    // Listens on the system bus and takes the delay inhibitor.
    void Start(sd_bus* bus);
    void Refuse(bool refuse);
    // The sleep announced may go ahead: the delay is let go.
    void Ready();

    enum class Mode { Delay, Block };
    // The bus's answers and signals.
    void Taken(sd_bus_message* reply, Mode mode);
    void Heard(sd_bus_message* signal);
    void Prepare(sd_bus_message* signal);

  private:
    struct Held
    {
        int fd = -1;
        sd_bus_slot* call = nullptr;
    };

    void Take(Mode mode);
    void Let(Held& held);
    Held& Of(Mode mode) { return mode == Mode::Delay ? delay_ : block_; }

    std::string who_;
    Post post_;
    BusNameOwner service_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
    Held delay_;
    Held block_;
    bool refuse_ = false;
};

} // namespace Platform

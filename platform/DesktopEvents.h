#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The desktop's word on sleep, the battery and the screen saver, heard on a
// thread of its own and handed on as the window messages the system the
// program was written for sends: systemd-logind's PrepareForSleep (a
// "delay" inhibitor lets the program make ready before the machine sleeps),
// UPower's display device running low, and the screen saver starting, told
// by org.freedesktop.ScreenSaver on the session bus and by the X server.
// A bus or service that is missing, never answers or sends a signal of
// another shape costs one line on standard error and nothing else: the
// caller never waits for any of them.
namespace Platform {

class DesktopEvents
{
  public:
    // Called on the watching thread with a PowerBroadcast or SysCommand
    // message and its wParam.
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    // who names the program to the login manager; the X server's screen
    // saver is watched only with watchX.
    DesktopEvents(std::string who, Post post, bool watchX);
    // Ends the thread at once, letting go of every inhibitor.
    ~DesktopEvents();
    DesktopEvents(const DesktopEvents&) = delete;
    DesktopEvents& operator=(const DesktopEvents&) = delete;

    // While true, sleep is refused: a "block" inhibitor is held.
    void RefuseSleep(bool refuse);
    // The program is ready for the sleep announced: its delay is let go.
    void ReadyForSleep();

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace Platform

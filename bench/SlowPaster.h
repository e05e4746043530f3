#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

// A program pasting the whole frame as BMP over and over, taking each piece
// after a pause, on a thread and X connection of its own. Apart from the
// game's headers: the X library names a type Font, as the game does.
class SlowPaster
{
  public:
    SlowPaster(const std::string& display, std::chrono::milliseconds pause);
    ~SlowPaster();
    SlowPaster(const SlowPaster&) = delete;
    SlowPaster& operator=(const SlowPaster&) = delete;

    size_t Pasted() const { return pasted; }

  private:
    void Run(const std::string& display, std::chrono::milliseconds pause);

    std::atomic<size_t> pasted{0};
    std::atomic<bool> stop{false};
    std::thread thread;
};

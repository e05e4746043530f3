#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// One form of a picture on the clipboard: the target a pasting program asks
// for ("image/png") and how its bytes are made. Made on the clipboard's
// thread, so the game's loop never waits for an encoder.
struct ClipboardFormat
{
    std::string target;
    std::function<std::vector<uint8_t>()> encode;
};

// The X server's CLIPBOARD selection, served from a thread of its own with
// its own connection to the server: a program slow to paste, or gone while
// it pastes, never holds up the game, and quitting never waits for one.
class Clipboard
{
  public:
    // On the server SDL's window is on; null with why set on any other video
    // driver (dummy, Wayland) or when the server cannot be reached.
    static std::unique_ptr<Clipboard> ForWindow(std::string& why);
    // On the named server ($DISPLAY when null). A requestor that reads none
    // of a large picture's pieces for the stall limit is given up.
    static std::unique_ptr<Clipboard> Open(const char* display, std::string& why,
                                           std::chrono::milliseconds stallLimit = std::chrono::seconds(10));
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Puts the picture on the clipboard, taking the selection; returns at
    // once, the formats being made on the thread.
    void Offer(std::vector<ClipboardFormat> formats);
    // Pastes under way in pieces, and offers the thread has taken the
    // selection for: what a test waits on.
    size_t OpenTransfers() const;
    int Offers() const;
    // The server is gone: the clipboard does nothing more, and the program
    // runs on.
    bool Lost() const;

  private:
    struct Impl;
    explicit Clipboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

} // namespace Platform

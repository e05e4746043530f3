#pragma once

#include "platform/XConnection.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// The CLIPBOARD selection held by one window of one X connection, answering
// the programs that paste from it as the inter-client conventions say:
// TARGETS, TIMESTAMP and the offered formats, anything else refused; data
// larger than one request goes by INCR, each requestor's transfer on its
// own, given up when the requestor's window goes or it reads nothing for a
// while. Used by one thread only; nothing is asked of a lost connection.
class XSelection
{
  public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    using Clock = std::chrono::steady_clock;

    XSelection(const XConnection& connection, Clock::duration stallLimit);
    XSelection(const XSelection&) = delete;
    XSelection& operator=(const XSelection&) = delete;

    // Takes the selection with these formats (target name, bytes); false
    // when the server gave it to another program meanwhile, or is gone.
    bool Own(const std::vector<std::pair<std::string, Bytes>>& formats);
    void Handle(const XEvent& event);
    // Gives up the transfers whose requestor stalled; the time until the
    // next one would stall, or a negative duration when none is open.
    Clock::duration Expire(Clock::time_point now);
    size_t OpenTransfers() const { return transfers.size(); }

  private:
    struct Transfer
    {
        Atom type;
        Bytes bytes;
        size_t sent = 0;
        Clock::time_point deadline;
    };
    using Key = std::pair<Window, Atom>; // requestor, property

    bool ServerTime(Time& time);
    void Answer(const XSelectionRequestEvent& request);
    bool Give(Window requestor, Atom target, Atom property);
    void StartTransfer(Window requestor, Atom property, Atom type, const Bytes& bytes);
    void SendChunk(const Key& key);
    void Forget(Window requestor);

    const XConnection& connection;
    const XLibrary& x;
    Display* display;
    Clock::duration stallLimit;
    Window window;
    size_t chunk; // the most one ChangeProperty request carries
    Atom clipboard, targets, timestamp, incr, atom, integer;
    std::vector<std::pair<Atom, Bytes>> offered;
    bool owned = false;
    Time ownedSince = CurrentTime;
    std::map<Key, Transfer> transfers;
};

} // namespace Platform

#pragma once

#include "platform/XLibrary.h"

#include <poll.h>

#include <atomic>
#include <cstddef>

namespace Platform {

// A connection of the platform layer's own to the X server, beside SDL's,
// for one thread of its own (the clipboard's, the desktop watch's). Its
// protocol errors are expected (a requestor's window gone before the answer)
// and ignored. The server going away ends only its work: the connection is
// marked lost and its thread leaves it alone. Xlib's default would end the
// whole process from that thread, running destructors under the threads
// still using what they free. SDL's connection going still ends the game,
// with status 1 as Xlib's would, but without running them.
class XConnection
{
  public:
    // On the named server ($DISPLAY when null); Get() is null when no server
    // answers there or the X library lacks a call this needs.
    explicit XConnection(const char* name);
    ~XConnection() { Close(); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* Get() const { return display_; }
    // True once the server is gone: nothing more is read from it or sent.
    bool Lost() const { return lost_; }
    // Closes the connection; on the thread that used it, since Xlib can
    // hold a broken connection for the thread that was inside it when it
    // broke, and a close from another would wait for ever.
    void Close();
    // The descriptor to wait on; -1 once lost, which poll passes over (a
    // broken connection would read as ready forever).
    int Descriptor() const;
    // Waits on the server and the other descriptors together, up to the
    // timeout (milliseconds, -1 for none); whether the server has sent
    // something for the thread to read. Xlib reads what the server sent
    // whenever it sends (XFlush does), which leaves events in its queue and
    // none on the socket: this looks in the queue first and does not sleep
    // on them. The server found gone meanwhile is told as sent, once.
    bool Poll(pollfd* others, size_t count, int timeout) const;

    const XLibrary x;

  private:
    static void OnLost(Display* display, void* self);

    Display* display_ = nullptr;
    std::atomic<bool> lost_{false};
};

} // namespace Platform

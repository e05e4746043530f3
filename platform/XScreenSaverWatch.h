#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The X server's screen saver (the MIT-SCREEN-SAVER extension), on the
// watching thread through a connection of its own: the screen saver
// starting becomes the system command that starts it. Uses the X libraries
// SDL itself loaded. The server going away ends the watch alone.
class XScreenSaverWatch
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    explicit XScreenSaverWatch(Post post);
    ~XScreenSaverWatch();
    XScreenSaverWatch(const XScreenSaverWatch&) = delete;
    XScreenSaverWatch& operator=(const XScreenSaverWatch&) = delete;

    // Connects and asks for the screen saver's notices; false with a reason
    // why none can be had.
    bool Open(std::string& why);
    // Waits on the server and the other descriptors together, up to the
    // timeout (milliseconds, -1 for none); whether the server sent
    // something to read. Only the others once there is nothing to hear
    // (never opened, or the server is gone).
    bool Poll(pollfd* others, size_t count, int timeout) const;
    // Handles what the server sent; false once the server is gone, after
    // which there is nothing more to wait on.
    bool Read();
    // Closes the connection, on the watching thread: Xlib can hold a broken
    // connection for the thread that was inside it when it broke.
    void Close();

  private:
    struct Connection;
    Post post_;
    std::unique_ptr<Connection> connection_;
};

} // namespace Platform

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The X server's screen saver (the MIT-SCREEN-SAVER extension), on the
// watching thread through a connection of its own: the screen saver
// starting becomes the system command that starts it. Uses the X libraries
// SDL itself loaded.
class XScreenSaverWatch
{
  public:
    using Post = std::function<void(uint32_t message, uint32_t wParam)>;

    explicit XScreenSaverWatch(Post post);
    ~XScreenSaverWatch();
    XScreenSaverWatch(const XScreenSaverWatch&) = delete;
    XScreenSaverWatch& operator=(const XScreenSaverWatch&) = delete;

    // Connects and asks for the screen saver's notices; the descriptor to
    // wait on, or -1 with a reason why none can be had.
    int Open(std::string& why);
    // Handles what the server sent.
    void Read();

  private:
    struct Connection;
    Post post_;
    std::unique_ptr<Connection> connection_;
};

} // namespace Platform

#pragma once

#include <thread>

namespace Platform {

// Waits for a thread its owner started, as the owner goes. The owner can go
// on that very thread: exit() called there (as Xlib's default handlers do)
// runs the program's destructors on it, and a thread cannot wait for its
// own end. It is let go then, the process ending around it.
void JoinUnlessCurrent(std::thread& thread);

} // namespace Platform

/*
 * Joins the thread, or detaches it when called on that thread itself.
 */
#include "platform/Threads.h"

namespace Platform {

void JoinUnlessCurrent(std::thread& thread)
{
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
}

} // namespace Platform

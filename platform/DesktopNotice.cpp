#include "platform/DesktopNotice.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace Platform {

void TellUnreached(const std::string& line)
{
    // Never destroyed: the watching thread can tell of a server gone while
    // the process exits on another.
    static auto* lock = new std::mutex;
    static auto* told = new std::set<std::string>;
    std::lock_guard<std::mutex> hold(*lock);
    if (told->insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace Platform

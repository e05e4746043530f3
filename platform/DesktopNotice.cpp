#include "platform/DesktopNotice.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace Platform {

void TellUnreached(const std::string& line)
{
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(lock);
    if (told.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace Platform

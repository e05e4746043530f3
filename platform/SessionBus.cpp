/*
 * Works out the session bus address to give libdbus when the environment names none. That is the
 * runtime folder's bus socket, escaped as a D-Bus address, or "disabled:" when no socket is there.
 * KeepSessionBusUnlaunched sets it once, and SessionBusGiven tells whether a usable bus results.
 */
#include "platform/SessionBus.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform {

namespace {
// An address libdbus cannot open, and so starts no bus for.
constexpr char kNoBus[] = "disabled:";

// A D-Bus address value: bytes other than these are written %XX.
std::string Escaped(const std::string& value)
{
    std::string escaped;
    for (unsigned char c : value) {
        // Example: a space becomes "%20", while letters, digits and -_/.\* pass unchanged.
        if (std::isalnum(c) || std::strchr("-_/.\\*", c) != nullptr) {
            escaped += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02x", c);
        escaped += hex;
    }
    return escaped;
}
} // namespace

std::string UnlaunchedSessionAddress()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return kNoBus;
    const std::string path = std::string(runtime) + "/bus";
    struct stat status = {};
    // A missing path, or anything there but a socket, gives no bus.
    if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return kNoBus;
    return "unix:path=" + Escaped(path);
}

bool SessionBusGiven()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string given = address != nullptr ? address : UnlaunchedSessionAddress();
    // "disabled:", including one set earlier by KeepSessionBusUnlaunched, counts as no bus.
    return !given.empty() && given != kNoBus;
}

void KeepSessionBusUnlaunched()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            setenv("DBUS_SESSION_BUS_ADDRESS", UnlaunchedSessionAddress().c_str(), 0);
    });
}

} // namespace Platform

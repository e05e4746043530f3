#include "platform/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace Platform {

namespace {
bool BusInRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status{};
    return runtime != nullptr && *runtime != '\0' && stat((std::string(runtime) + "/bus").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}
} // namespace

void KeepSessionBusUnlaunched()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !BusInRuntimeFolder())
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    });
}

} // namespace Platform

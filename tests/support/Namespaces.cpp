/*
 * Moves the process into new namespaces, always including a mount namespace, and makes every mount
 * private so none reach the namespace it came from.
 */
#include "support/Namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {
bool WriteTo(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        close(fd);
    return written;
}
} // namespace

bool EnterNamespaces(int kinds)
{
    const std::string uid = std::to_string(geteuid());
    const std::string gid = std::to_string(getegid());
    kinds |= CLONE_NEWNS;
    // When a direct unshare is refused, a new user namespace is tried; its maps keep the effective
    // uid and gid, and setgroups is denied before gid_map is written.
    if (unshare(kinds) != 0) {
        if (unshare(CLONE_NEWUSER | kinds) != 0)
            return false;
        WriteTo("/proc/self/setgroups", "deny");
        if (!WriteTo("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !WriteTo("/proc/self/gid_map", gid + " " + gid + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

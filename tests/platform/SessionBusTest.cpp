/*
 * Checks the session bus address that is chosen when none is known. The test builds sibling
 * folders under a temporary folder, each holding a different kind of "bus" entry. It then points
 * XDG_RUNTIME_DIR at each folder in turn and compares the address it gets.
 */
#include "platform/SessionBus.h"

#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Binding creates the socket file, which stays on disk after the close. Nothing needs to accept on
// it.
void Listen(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Paths too long for sun_path are cut short, and the zeroed last byte keeps the result
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

// The address given when none is known: the runtime folder's socket, also
// through a link (which libdbus passes over, and would start a bus of its
// own), written as an address; else one libdbus cannot open.
TEST(SessionBus, TheRuntimeFoldersSocketElseNone)
{
    TemporaryFolder folder;
    mkdir((folder / "plain").c_str(), 0700);
    Listen(folder / "plain/bus");
    mkdir((folder / "a file").c_str(), 0700);
    folder.WriteText("a file/bus", "");
    mkdir((folder / "linked").c_str(), 0700);
    symlink((folder / "plain/bus").c_str(), (folder / "linked/bus").c_str());
    mkdir((folder / "odd, name").c_str(), 0700);
    Listen(folder / "odd, name/bus");
    mkdir((folder / "empty").c_str(), 0700);
    struct Case
    {
        const char* what;
        const char* runtime;
        std::string expected;
    };
    // The oddly named case expects the comma written as %2c and the space as %20 inside the
    // address.
    const std::vector<Case> cases = {
        {"no runtime folder", nullptr, "disabled:"},
        {"an empty runtime folder name", "", "disabled:"},
        {"no bus there", "empty", "disabled:"},
        {"a file there", "a file", "disabled:"},
        {"a socket", "plain", "unix:path=" + (folder / "plain/bus")},
        {"a link to a socket", "linked", "unix:path=" + (folder / "linked/bus")},
        {"a socket in a folder named oddly", "odd, name", "unix:path=" + (folder / "odd%2c%20name/bus")},
    };
    for (const Case& c : cases) {
        const std::string runtime = c.runtime && *c.runtime ? folder / c.runtime : "";
        // A null runtime unsets the variable, while an empty name sets it to an empty value.
        const ScopedVariable variable("XDG_RUNTIME_DIR", c.runtime ? runtime.c_str() : nullptr);
        EXPECT_EQ(Platform::UnlaunchedSessionAddress(), c.expected) << c.what;
    }
}
} // namespace

#include "support/XServer.h"
#include "support/ChildExit.h"
#include "support/Namespaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {
constexpr int kNoNamespace = 3;

std::string LockOf(const std::string& display)
{
    return "/tmp/.X" + display.substr(1) + "-lock";
}

// The process a display's lock file names; -1 when there is none.
pid_t LockHolder(const std::string& display)
{
    std::ifstream lock(LockOf(display));
    long holder = -1;
    lock >> holder;
    return lock ? static_cast<pid_t>(holder) : -1;
}

// The server holds its number as X servers do, with a lock file naming its
// process that every X server and xvfb-run -a honour; it takes it along
// as it ends.
TEST(XServerTest, HoldsItsNumberWithALockFileNamingItsProcess)
{
    auto server = std::make_unique<XServer>(24);
    ASSERT_TRUE(server->Running()) << server->error;
    EXPECT_EQ(LockHolder(server->display), server->Pid()) << "the lock of " << server->display;
    const std::string lock = LockOf(server->display);
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(lock)) << lock << " outlived its server";
}

// Abstract sockets are a network namespace's own and /tmp is everyone's:
// a server in another namespace that looks for our socket's file before we
// made it (here: with a socket folder of its own, where it never shows)
// takes another number all the same, and their keymaps compiled under the
// number do not meet.
TEST(XServerTest, AServerInAnotherNetworkNamespaceTakesAnotherNumber)
{
    XServer first(24);
    ASSERT_TRUE(first.Running()) << first.error;
    const ChildExit second = RunInChild([&first] {
        if (!EnterNamespaces(CLONE_NEWNET) ||
            mount("tmpfs", "/tmp/.X11-unix", "tmpfs", 0, "size=64k,mode=1777") != 0) {
            std::perror("no network namespace with a socket folder of its own");
            _exit(kNoNamespace);
        }
        XServer other(24);
        ASSERT_TRUE(other.Running()) << other.error;
        EXPECT_NE(other.display, first.display) << "two servers on one number";
    });
    if (second.code == kNoNamespace)
        GTEST_SKIP() << second.errorText;
    EXPECT_EQ(second.code, 0) << second.errorText;
}
} // namespace

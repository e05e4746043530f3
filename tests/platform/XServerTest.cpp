#include "support/XServer.h"
#include "support/ChildExit.h"
#include "support/Namespaces.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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

// A test's child that a fault ends at once (an _exit on another thread, an
// abort, a kill) runs no destructor: its server ends with it all the same,
// not left running for good.
TEST(XServerTest, TheServerEndsWithTheProcessThatStartedIt)
{
    // Where the server's messages go: its maker, killed, cannot remove them.
    const TemporaryFolder left;
    const ChildExit watched = RunInChild([&left] {
        setenv("TMPDIR", left.Path().c_str(), 1);
        // The server, orphaned, is this process's to see end.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const pid_t maker = StartWorkingChild([&ends] {
            XServer server(24);
            if (!server.Running()) {
                std::fprintf(stderr, "%s\n", server.error.c_str());
                std::fflush(stderr);
                _exit(1);
            }
            dprintf(ends[1], "%d %s\n", int(server.Pid()), server.display.c_str());
            for (;;)
                pause();
        });
        close(ends[1]);
        ASSERT_GT(maker, 0);
        FILE* told = fdopen(ends[0], "r");
        int server = -1;
        char display[16] = "";
        const bool started = std::fscanf(told, "%d %15s", &server, display) == 2;
        std::fclose(told);
        kill(maker, SIGKILL);
        waitpid(maker, nullptr, 0);
        ASSERT_TRUE(started) << "the server did not start";
        std::string how;
        if (!AdoptedEnds(server, how)) {
            ADD_FAILURE() << "the X server outlived the process that started it: " << how;
            // What a server killed leaves.
            std::filesystem::remove(LockOf(display));
            std::filesystem::remove("/tmp/.X11-unix/X" + std::string(display + 1));
        }
    });
    EXPECT_EQ(watched.code, 0) << watched.errorText;
}
} // namespace

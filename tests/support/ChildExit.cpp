/*
 * Runs test code in forked children and carries their outcome back to the parent test. EndChild
 * maps a child's return, exception or newly failed assertion to an exit code, and FailOnChildFault
 * turns the two fault codes into failures in the parent. RunInChild pipes the child's standard
 * error home and waits for both the pipe to close and the child to exit before one deadline.
 * StartWorkingChild returns only after its child signals through a pipe. Each forked child calls
 * EndWithParent first, so it dies with the test process.
 */
#include "support/ChildExit.h"

#include "support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// How many assertions of the running test have failed in this process.
int FailedAssertions()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return 0;
    int failed = 0;
    // Counts the failed parts of the current test's result; EndChild compares the count before and
    // after the body.
    for (int i = 0; i < test->result()->total_part_count(); ++i)
        failed += test->result()->GetTestPartResult(i).failed();
    return failed;
}

// Appends what the child writes until the pipe closes; false when it is
// still open at the deadline.
bool ReadUntilClosed(int fd, std::string& text, std::chrono::steady_clock::time_point deadline)
{
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        // A deadline already past gives a zero timeout, so poll looks only once instead of waiting
        // without end on a negative one.
        const int ready = poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready == 0)
            return false;
        // After a failed poll, got is -1 with poll's errno: EINTR loops again, while other errors
        // and end of file count as closed.
        const ssize_t got = ready > 0 ? read(fd, buffer, sizeof(buffer)) : -1;
        if (got == 0 || (got < 0 && errno != EINTR))
            return true;
        if (got > 0)
            text.append(buffer, size_t(got));
    }
}
} // namespace

void EndChild(const std::function<int()>& body)
{
    const int failedBefore = FailedAssertions();
    int code = kChildThrew;
    try {
        code = body();
    } catch (const std::exception& thrown) {
        std::fprintf(stderr, "the test's child process threw: %s\n", thrown.what());
    } catch (...) {
        std::fprintf(stderr, "the test's child process threw something other than an exception\n");
    }
    // A body that returned but added failures exits with kChildFailed: one failure before and two
    // after turns code 0 into 124.
    if (code != kChildThrew && FailedAssertions() > failedBefore)
        code = kChildFailed;
    // _exit runs no destructors and no stdio flushing, so buffered output is flushed here.
    std::fflush(nullptr);
    _exit(code);
}

void FailOnChildFault(int code, const std::string& said)
{
    if (code == kChildThrew)
        ADD_FAILURE() << (said.empty() ? "the test's child process threw (its output says what)" : said);
    else if (code == kChildFailed)
        ADD_FAILURE() << "an assertion failed in the test's child process (its output says which); it said: "
                      << said;
}

pid_t StartWorkingChild(const std::function<void()>& work)
{
    int begun[2];
    if (pipe(begun) != 0)
        return -1;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        EndWithParent(parent, SIGKILL);
        close(begun[0]);
        const char byte = 0;
        if (write(begun[1], &byte, 1) != 1)
            _exit(kChildFailed);
        close(begun[1]);
        EndChild([&work] {
            work();
            return 0;
        });
    }
    close(begun[1]);
    char byte = 0;
    // A child that dies before writing closes the pipe, so read gets 0, and the child is then
    // reaped and -1 returned.
    const bool working = child > 0 && read(begun[0], &byte, 1) == 1;
    close(begun[0]);
    if (child > 0 && !working)
        waitpid(child, nullptr, 0);
    return working ? child : -1;
}

ChildExit RunInChild(const std::function<void()>& statement, std::chrono::milliseconds patience)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, "no pipe"};
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // SDL catches SIGTERM: a child spinning under it would outlive a
        // test run stopped with it.
        EndWithParent(parent, SIGKILL);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        EndChild([&statement] {
            statement();
            return 0;
        });
    }
    close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    ChildExit exit{-1, ""};
    int status = 0;
    // Closing the pipe and reaping the child share one deadline; the second wait gets only the
    // time left.
    const bool ended =
        child > 0 && ReadUntilClosed(pipeEnds[0], exit.errorText, deadline) &&
        WaitUntil([&] { return waitpid(child, &status, WNOHANG) != 0; }, {},
                  std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    close(pipeEnds[0]);
    if (child > 0 && !ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ADD_FAILURE() << "the test's child process did not end within "
                      << std::chrono::duration_cast<std::chrono::seconds>(patience).count()
                      << " s, and was killed; it said: " << exit.errorText;
        return exit;
    }
    // A child ended by a signal keeps code -1, which FailOnChildFault ignores.
    if (child > 0 && WIFEXITED(status))
        exit.code = WEXITSTATUS(status);
    FailOnChildFault(exit.code, exit.errorText);
    return exit;
}

bool AdoptedEnds(pid_t orphan, std::string& how)
{
    int status = 0;
    pid_t waited = 0;
    // waitpid gives -1 when the orphan is not this process's child, which ends the wait and is
    // reported as not taken in.
    if (WaitUntil([&] { return (waited = waitpid(orphan, &status, WNOHANG)) != 0; })) {
        how = waited == orphan ? HowItEnded(status) : "not taken in";
        return waited == orphan;
    }
    kill(orphan, SIGKILL);
    waitpid(orphan, nullptr, 0);
    how = "still running after " + std::to_string(kLoadedMachinePatience.count()) + " s";
    return false;
}

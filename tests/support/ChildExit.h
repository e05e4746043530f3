#pragma once

#include "support/Eventually.h"

#include <chrono>
#include <functional>
#include <sys/types.h>
#include <string>

// How a statement run in a child process of its own ended: the exit code
// (-1 when a signal ended it) and what it wrote on standard error, caught
// through a pipe. For statements that end the process: gtest's death tests
// catch that stream in a file under /tmp, whatever TMPDIR says.
struct ChildExit
{
    int code;
    std::string errorText;
};

// A child whose statement throws, or fails an assertion of the test, ends
// with a code of its own: the exception must not reach the test framework
// in the child, which would run the rest of the suite there, and the
// assertion would be lost with the child.
constexpr int kChildThrew = 125;
constexpr int kChildFailed = 124;

// Ends a forked child with the code "body" returns, or with one of the two
// above, saying on standard error what was thrown.
[[noreturn]] void EndChild(const std::function<int()>& body);

// In the parent: the test fails when its child ended with either code,
// with what the child said.
void FailOnChildFault(int code, const std::string& said);

// How long RunInChild waits for its child: some children wait out
// kLoadedMachinePatience themselves, and a suite must still end well within
// ctest's limit.
constexpr std::chrono::seconds kChildPatience = 3 * kLoadedMachinePatience;

// A child's own failure or exception fails the test; its exit code is the
// caller's to judge otherwise. A child that has not ended within the
// patience (one spinning in a loop, deaf to SIGTERM) is killed and fails
// the test; it never outlives the test's process either.
ChildExit RunInChild(const std::function<void()>& statement,
                     std::chrono::milliseconds patience = kChildPatience);

// Forks a child that runs "work" until it is killed, and returns its pid
// once it has begun: a kill at a random moment after that meets it at work,
// however long a loaded machine takes to run a new process. -1 when no
// child could be had. It is killed with the test's process at the latest.
pid_t StartWorkingChild(const std::function<void()>& work);

// In a process that made itself a child subreaper: waits for an orphan it
// took in to end. One still running after the patience is killed and
// reaped all the same; whether it ended by itself, and how it ended.
bool AdoptedEnds(pid_t orphan, std::string& how);

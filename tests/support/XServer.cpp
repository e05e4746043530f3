#include "support/XServer.h"

#include "support/Eventually.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kFirstDisplay = 140;
constexpr int kAttempts = 40;
// A server starting on a loaded machine can take long to answer; one that
// cannot start ends, which ends the wait at once.
constexpr int kReadyMilliseconds =
    static_cast<int>(std::chrono::milliseconds(kLoadedMachinePatience).count());
// What the server says when another one holds its socket, or its lock.
constexpr const char* kTakenMeanwhile[] = {"Cannot establish any listening sockets",
                                           "Server is already active"};

std::string LockPath(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

std::string SocketPath(int number)
{
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// The process a lock file names, as X servers write it; -1 when none does.
pid_t LockHolder(int number)
{
    std::ifstream lock(LockPath(number));
    long holder = -1;
    lock >> holder;
    return lock ? static_cast<pid_t>(holder) : -1;
}

// Whether the server on the number's socket takes a client: it listens
// before its screen is set up, and answers once it is.
bool Answers(int number)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    SocketPath(number).copy(address.sun_path, sizeof(address.sun_path) - 1);
    // A client's first words: its byte order (least significant byte
    // first), protocol 11.0, no authorization.
    const unsigned char hello[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    pollfd answer{fd, POLLIN, 0};
    char accepted = 0;
    const bool answered =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        send(fd, hello, sizeof(hello), MSG_NOSIGNAL) == ssize_t(sizeof(hello)) &&
        poll(&answer, 1, kReadyMilliseconds) == 1 && read(fd, &accepted, 1) == 1 && accepted == 1;
    if (fd >= 0)
        close(fd);
    return answered;
}
} // namespace

std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "by signal " + std::to_string(WTERMSIG(status));
    return "with exit status " + std::to_string(WEXITSTATUS(status));
}

MessageFile::MessageFile() : path((std::filesystem::temp_directory_path() / "qs-messages-XXXXXX").string())
{
    fd = mkostemp(path.data(), O_CLOEXEC);
}

MessageFile::~MessageFile()
{
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
    }
}

std::string MessageFile::LastLines() const
{
    constexpr size_t kLines = 3;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
    }
    std::string joined;
    for (size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i)
        joined += (joined.empty() ? "" : "; ") + lines[i];
    return joined;
}

bool MessageFile::Says(const char* text) const
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

XServer::XServer(int depth)
{
    for (int number = kFirstDisplay; number < kFirstDisplay + kAttempts; ++number) {
        if (Held(number))
            continue;
        if (Start(number, depth))
            return;
        // A server that failed for a reason of its own would fail again.
        if (!Held(number) && std::none_of(std::begin(kTakenMeanwhile), std::end(kTakenMeanwhile),
                                          [this](const char* said) { return messages->Says(said); }))
            return;
    }
    error = "every display number from " + std::to_string(kFirstDisplay) + " to " +
            std::to_string(kFirstDisplay + kAttempts - 1) + " is held by another X server";
}

bool XServer::Running()
{
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        const std::string said = messages->LastLines();
        error = "the X server on " + display + " ended " + HowItEnded(status) + (said.empty() ? "" : ": " + said);
        display.clear();
    }
    return !display.empty();
}

void EndWithParent(pid_t parent, int signal)
{
    prctl(PR_SET_PDEATHSIG, signal);
    if (getppid() != parent)
        _exit(127);
}

bool XServer::Held(int number)
{
    return std::filesystem::exists(LockPath(number)) || std::filesystem::exists(SocketPath(number));
}

bool XServer::Start(int number, int depth)
{
    messages = std::make_unique<MessageFile>();
    const std::string name = ":" + std::to_string(number);
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        error = std::string("the X server could not be started: fork failed: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // A test's child process that a fault ends at once (exit() on
        // another thread, an abort) leaves its servers undestroyed: they end
        // with it, and none holds the test runner's output open meanwhile,
        // which would keep the runner waiting for an end that came.
        EndWithParent(parent, SIGTERM);
        dup2(messages->Fd(), STDOUT_FILENO);
        dup2(messages->Fd(), STDERR_FILENO);
        const std::string screen = "1024x768x" + std::to_string(depth);
        // Told no -displayfd, the server holds its number with a lock file
        // naming it, which every X server and xvfb-run honour: its socket
        // alone is no hold on a number for a server in another network
        // namespace, whose abstract socket is apart. A server resets when
        // its last client leaves and refuses clients meanwhile: a program
        // that looks at the desktop before it opens its window would find
        // no display.
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        std::fprintf(stderr, "Xvfb could not be run (is it installed?)\n");
        _exit(127);
    }
    const pid_t server = pid;
    bool ended = false;
    if (WaitUntil([&] { return LockHolder(number) == server && Answers(number); },
                  [&] { return ended = waitpid(server, nullptr, WNOHANG) == server; })) {
        display = name;
        return true;
    }
    if (ended)
        pid = -1;
    Stop();
    const std::string said = messages->LastLines();
    error = "Xvfb did not start on " + name + ": " +
            (said.empty() ? "no answer within " + std::to_string(kReadyMilliseconds / 1000) + " s, and not a word"
                          : said);
    return false;
}

void XServer::Stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

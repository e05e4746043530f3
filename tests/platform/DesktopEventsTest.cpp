#include "platform/DesktopEvents.h"

#include "platform/BatteryWatch.h"
#include "platform/DesktopNotice.h"
#include "platform/ScreenSaverSignal.h"
#include "platform/SleepInhibitors.h"
#include "platform/Window.h"

#include "support/CaughtStderr.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace Msg = Platform::Message;
namespace Power = Platform::PowerEvent;
using Posted = std::vector<std::pair<uint32_t, uint32_t>>;
using Fill = std::function<void(sd_bus_message*)>;

// A bus of no daemon's, one end of a socket pair: enough to build messages
// that read as a bus's would.
class MessageMaker
{
  public:
    MessageMaker()
    {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        sd_bus_new(&bus);
        sd_bus_set_fd(bus, ends[0], ends[0]);
        sd_bus_start(bus);
    }
    ~MessageMaker()
    {
        for (sd_bus_message* message : made)
            sd_bus_message_unref(message);
        sd_bus_close_unref(bus);
        close(ends[1]);
    }
    MessageMaker(const MessageMaker&) = delete;
    MessageMaker& operator=(const MessageMaker&) = delete;

    // A signal holding what fill appends, sealed and ready to read.
    sd_bus_message* Signal(const Fill& fill)
    {
        sd_bus_message* message = nullptr;
        sd_bus_message_new_signal(bus, &message, "/test", "test.Events", "Changed");
        fill(message);
        sd_bus_message_seal(message, ++cookie, 0);
        sd_bus_message_rewind(message, 1);
        made.push_back(message);
        return message;
    }

  private:
    int ends[2] = {-1, -1};
    sd_bus* bus = nullptr;
    uint64_t cookie = 0;
    std::vector<sd_bus_message*> made;
};

Fill Appended(const char* types, bool value)
{
    return [types, value](sd_bus_message* m) {
        if (std::strcmp(types, "b") == 0)
            sd_bus_message_append(m, "b", value);
        else
            sd_bus_message_append(m, types, value ? "true" : "false");
    };
}

// UPower's PropertiesChanged: the interface, the changes, none invalidated.
Fill Changes(const Fill& entries)
{
    return [entries](sd_bus_message* m) {
        sd_bus_message_append(m, "s", "org.freedesktop.UPower.Device");
        sd_bus_message_open_container(m, 'a', "{sv}");
        entries(m);
        sd_bus_message_close_container(m);
        sd_bus_message_append(m, "as", 0);
    };
}

Fill Level(uint32_t level, bool onBattery)
{
    return Changes([level, onBattery](sd_bus_message* m) {
        sd_bus_message_append(m, "{sv}", "OnBattery", "b", onBattery);
        sd_bus_message_append(m, "{sv}", "WarningLevel", "u", level);
    });
}

Platform::BatteryWatch::Post Into(Posted& posted)
{
    return [&posted](uint32_t message, uint32_t wParam) { posted.emplace_back(message, wParam); };
}

// Every signal the thread hears, in the shape the services send and in
// others: only the right shape posts a message, and a wrong one is dropped
// whole.
TEST(DesktopSignals, OnlyTheRightShapePostsItsMessage)
{
    const std::pair<uint32_t, uint32_t> suspend{Msg::PowerBroadcast, Power::Suspend};
    const std::pair<uint32_t, uint32_t> resume{Msg::PowerBroadcast, Power::ResumeAutomatic};
    const std::pair<uint32_t, uint32_t> screenSave{Msg::SysCommand, Platform::Command::ScreenSave};
    enum Source { Sleep, Saver };
    struct Case
    {
        const char* what;
        Source source;
        Fill fill;
        Posted expected;
    };
    const std::vector<Case> cases = {
        {"sleep announced", Sleep, Appended("b", true), {suspend}},
        {"woken", Sleep, Appended("b", false), {resume}},
        {"sleep as a string", Sleep, Appended("s", true), {}},
        {"sleep with nothing", Sleep, [](sd_bus_message*) {}, {}},
        {"screen saver started", Saver, Appended("b", true), {screenSave}},
        {"screen saver ended", Saver, Appended("b", false), {}},
        {"screen saver as a string", Saver, Appended("s", true), {}},
    };
    for (const Case& c : cases) {
        MessageMaker maker;
        Posted posted;
        Platform::SleepInhibitors sleep("test", Into(posted));
        Platform::ScreenSaverSignal saver(Into(posted));
        sd_bus_message* signal = maker.Signal(c.fill);
        if (c.source == Sleep)
            sleep.Prepare(signal);
        else
            saver.Changed(signal);
        EXPECT_EQ(posted, c.expected) << c.what;
    }
}

// The properties read from UPower: a known property of another type, or a
// message of another shape, leaves the state as it was.
TEST(DesktopSignals, BatteryPropertiesOfAnotherTypeChangeNothing)
{
    struct Case
    {
        const char* what;
        Fill fill;
        bool read;
        Platform::BatteryState expected;
    };
    const Platform::BatteryState before{false, 1};
    const std::vector<Case> cases = {
        {"both", Level(3, true), true, {true, 3}},
        {"other properties between",
         Changes([](sd_bus_message* m) {
             sd_bus_message_append(m, "{sv}", "IconName", "s", "battery-low");
             sd_bus_message_append(m, "{sv}", "WarningLevel", "u", 4u);
             sd_bus_message_append(m, "{sv}", "Percentage", "d", 5.0);
         }),
         true,
         {false, 4}},
        {"none", Changes([](sd_bus_message*) {}), true, before},
        {"level as a string", Changes([](sd_bus_message* m) {
             sd_bus_message_append(m, "{sv}", "OnBattery", "b", true);
             sd_bus_message_append(m, "{sv}", "WarningLevel", "s", "low");
         }),
         false, before},
        {"on battery as a number",
         Changes([](sd_bus_message* m) { sd_bus_message_append(m, "{sv}", "OnBattery", "u", 1u); }), false,
         before},
        {"no dictionary", [](sd_bus_message* m) { sd_bus_message_append(m, "ss", "a", "b"); }, false, before},
    };
    for (const Case& c : cases) {
        MessageMaker maker;
        sd_bus_message* message = maker.Signal(c.fill);
        const char* interface = nullptr;
        sd_bus_message_read(message, "s", &interface);
        Platform::BatteryState state = before;
        EXPECT_EQ(Platform::BatteryWatch::ReadProperties(message, state), c.read) << c.what;
        EXPECT_EQ(state.onBattery, c.expected.onBattery) << c.what;
        EXPECT_EQ(state.warningLevel, c.expected.warningLevel) << c.what;
    }
}

// Low, critical and action, on battery only.
TEST(DesktopSignals, TheBatteryIsLowOnlyOnBatteryAtLowOrWorse)
{
    for (uint32_t level = 0; level <= 6; ++level) {
        EXPECT_FALSE((Platform::BatteryState{false, level}.Low())) << level;
        EXPECT_EQ((Platform::BatteryState{true, level}.Low()), level >= 3 && level <= 5) << level;
    }
}

// The battery going low is told once each time it goes; one already low
// when the program starts (the first answer) is not.
TEST(DesktopSignals, TheBatteryGoingLowIsToldOnceEachTimeItGoes)
{
    MessageMaker maker;
    Posted posted;
    Platform::BatteryWatch watch("test", Into(posted));
    const std::pair<uint32_t, uint32_t> low{Msg::PowerBroadcast, Power::BatteryLow};
    auto take = [&](const Fill& fill, bool changed) {
        sd_bus_message* message = maker.Signal(fill);
        const char* interface = nullptr;
        sd_bus_message_read(message, "s", &interface);
        watch.Take(message, changed);
    };
    take(Level(4, true), false);
    EXPECT_EQ(posted, Posted{}) << "already low at start";
    take(Level(1, false), true);
    take(Level(3, true), true);
    EXPECT_EQ(posted, Posted{low});
    take(Level(5, true), true);
    EXPECT_EQ(posted, Posted{low}) << "still low";
    take(Level(3, false), true);
    take(Level(3, true), true);
    EXPECT_EQ(posted, (Posted{low, low})) << "low again after the charger was out and back";
}

// A dbus-daemon of the test's own, listening in its folder, where anyone
// may own any name and send anything (as a system bus lets anyone send
// signals).
class PrivateBus
{
  public:
    explicit PrivateBus(const TemporaryFolder& folder)
    {
        folder.WriteText("bus.conf",
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                         "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                         "<busconfig><type>session</type><listen>unix:path=" +
                             (folder / "bus") +
                             "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/>"
                             "<allow own=\"*\"/></policy></busconfig>");
        const std::string config = "--config-file=" + (folder / "bus.conf");
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        daemon = fork();
        if (daemon == 0) {
            dup2(out[1], 1);
            execlp("dbus-daemon", "dbus-daemon", "--nofork", config.c_str(), "--print-address=1", nullptr);
            _exit(127);
        }
        close(out[1]);
        // The address is printed once the daemon listens; a daemon that
        // never started closes the pipe.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(out[0]);
    }
    ~PrivateBus()
    {
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    std::string address;

  private:
    pid_t daemon = -1;
};

// A connection to the private bus, as a program or a service makes one.
struct Connection
{
    explicit Connection(const PrivateBus& on)
    {
        sd_bus_new(&bus);
        sd_bus_set_address(bus, on.address.c_str());
        sd_bus_set_bus_client(bus, 1);
        started = sd_bus_start(bus) >= 0;
    }
    ~Connection() { sd_bus_flush_close_unref(bus); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::string Name() const
    {
        const char* name = nullptr;
        sd_bus_get_unique_name(bus, &name);
        return name ? name : "";
    }
    // Once the daemon answers a call sent after them, every message sent
    // before it has been handed on.
    void RoundTrip() const
    {
        sd_bus_message* reply = nullptr;
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetId", nullptr, &reply, "");
        sd_bus_message_unref(reply);
    }
    // Everything sent to this connection before now, handled.
    void Drain() const
    {
        RoundTrip();
        while (sd_bus_process(bus, nullptr) > 0) {
        }
    }
    void Signal(const char* path, const char* interface, const char* member, const std::string& to,
                const Fill& fill) const
    {
        sd_bus_message* message = nullptr;
        sd_bus_message_new_signal(bus, &message, path, interface, member);
        if (!to.empty())
            sd_bus_message_set_destination(message, to.c_str());
        fill(message);
        sd_bus_send(bus, message, nullptr);
        sd_bus_message_unref(message);
        RoundTrip();
    }

    sd_bus* bus = nullptr;
    bool started = false;
};

// What each watch hears, and from whom: its service's signal.
struct Service
{
    const char* name;
    const char* interface;
    const char* member;
    Fill fill;
};

// Who is heard of sleep, the screen saver and the battery: the service
// holding the name, on its objects, broadcasting or sending to the program
// alone, also one that took the name after the program started listening;
// nobody else beside it, not even one that first tells the program, as the
// daemon would, that it took the name.
TEST(DesktopSignals, OnlyTheServiceIsHeard)
{
    const Service login{"org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                        Appended("b", true)};
    const Service saver{"org.freedesktop.ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
                        Appended("b", true)};
    const Service power{"org.freedesktop.UPower", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                        Level(3, true)};
    const Posted suspend{{Msg::PowerBroadcast, Power::Suspend}};
    const Posted screenSave{{Msg::SysCommand, Platform::Command::ScreenSave}};
    const Posted low{{Msg::PowerBroadcast, Power::BatteryLow}};
    const char* sleepObject = "/org/freedesktop/login1";
    const char* saverObject = "/org/freedesktop/ScreenSaver";
    const char* battery = "/org/freedesktop/UPower/devices/DisplayDevice";
    enum Sender { Owner, Successor, Other, Claimant };
    struct Case
    {
        const char* what;
        const Service& service;
        Sender sender;
        const char* path;
        bool direct;
        Posted expected;
    };
    const std::vector<Case> cases = {
        {"sleep", login, Owner, sleepObject, false, suspend},
        {"sleep to the program", login, Owner, sleepObject, true, suspend},
        {"sleep, login manager started later", login, Successor, sleepObject, false, suspend},
        {"sleep from another", login, Other, sleepObject, false, {}},
        {"sleep from another to the program", login, Other, sleepObject, true, {}},
        {"sleep from a claimant", login, Claimant, sleepObject, true, {}},
        {"screen saver", saver, Owner, saverObject, false, screenSave},
        {"screen saver, short object", saver, Owner, "/ScreenSaver", false, screenSave},
        {"screen saver to the program", saver, Owner, "/ScreenSaver", true, screenSave},
        {"screen saver started later", saver, Successor, saverObject, false, screenSave},
        {"screen saver, another object", saver, Owner, "/org/freedesktop/ScreenSaver/Other", false, {}},
        {"screen saver from another", saver, Other, saverObject, false, {}},
        {"screen saver from another, short object", saver, Other, "/ScreenSaver", false, {}},
        {"screen saver from another to the program", saver, Other, saverObject, true, {}},
        {"screen saver from a claimant", saver, Claimant, "/ScreenSaver", true, {}},
        {"battery", power, Owner, battery, false, low},
        {"battery to the program", power, Owner, battery, true, low},
        {"battery from another", power, Other, battery, false, {}},
        {"battery from another to the program", power, Other, battery, true, {}},
        {"battery from a claimant", power, Claimant, battery, true, {}},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        PrivateBus daemon(folder);
        Connection service(daemon), program(daemon), other(daemon);
        ASSERT_TRUE(service.started && program.started && other.started) << "no bus of the test's own";
        if (c.sender != Successor)
            sd_bus_request_name(service.bus, c.service.name, 0);
        CaughtStderr unanswered;
        Posted posted;
        Platform::SleepInhibitors sleepWatch("test", Into(posted));
        Platform::ScreenSaverSignal saverWatch(Into(posted));
        Platform::BatteryWatch batteryWatch("test", Into(posted));
        sleepWatch.Start(program.bus);
        saverWatch.Start(program.bus);
        batteryWatch.Start(program.bus);
        program.Drain();
        if (c.sender == Successor)
            sd_bus_request_name(service.bus, c.service.name, 0);
        const std::string otherName = other.Name();
        if (c.sender == Claimant)
            other.Signal("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", program.Name(),
                         [&](sd_bus_message* m) {
                             sd_bus_message_append(m, "sss", c.service.name, "", otherName.c_str());
                         });
        const Connection& from = c.sender == Owner || c.sender == Successor ? service : other;
        from.Signal(c.path, c.service.interface, c.service.member, c.direct ? program.Name() : "",
                    c.service.fill);
        program.Drain();
        EXPECT_EQ(posted, c.expected) << c.what;
    }
}

// A socket that takes connections and never answers: a bus daemon that
// hangs.
class SilentSocket
{
  public:
    explicit SilentSocket(const std::string& path) : fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 8);
    }
    ~SilentSocket()
    {
        if (client >= 0)
            close(client);
        close(fd);
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    // Whether a client connected within the deadline.
    bool Connected(int milliseconds)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, milliseconds) == 1)
            client = accept(fd, nullptr, nullptr);
        return client >= 0;
    }

  private:
    int fd;
    int client = -1;
};

// Nothing the buses do holds the program: with a bus that hangs and one
// missing, the watch ends at once once it waits on them, and tells on
// standard error what it could not reach.
// Each line is said once in the process's life: a test run again in the
// same process (--gtest_repeat) says its own.
std::string ThisRun(const char* name)
{
    static int runs = 0;
    return std::string(name) + " " + std::to_string(++runs);
}

TEST(DesktopEvents, BusesThatHangOrAreMissingHoldNothingUp)
{
    TemporaryFolder folder;
    SilentSocket hung(folder / "hung");
    const std::string hungAddress = "unix:path=" + (folder / "hung");
    const std::string missing = "unix:path=" + (folder / "missing");
    const ScopedVariable system("DBUS_SYSTEM_BUS_ADDRESS", hungAddress.c_str());
    const ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", missing.c_str());
    CaughtStderr caught;
    Posted posted;
    const std::string name = ThisRun("DesktopEventsTest");
    auto events = std::make_unique<Platform::DesktopEvents>(name.c_str(), Into(posted), false);
    ASSERT_TRUE(hung.Connected(60000)) << "the watch never reached the bus";
    const auto start = std::chrono::steady_clock::now();
    events.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Waiting for the hung bus would last until sd-bus's 25 s timeout.
    EXPECT_LT(seconds, 20.0);
    const std::string said = caught.Text();
    EXPECT_NE(said.find(name + ": the session bus cannot be reached"), std::string::npos) << said;
}

// A bus given but not there is told with the reason; a session bus not given
// at all (no address and no socket in the runtime folder, or the address
// given for none) is told as that, not by the refusal of the address put in
// its place. The watch opens its buses before it looks for its end.
TEST(DesktopEvents, ABusMissedIsToldAsGivenAndUnreachedOrNotGiven)
{
    TemporaryFolder folder;
    mkdir((folder / "empty").c_str(), 0700);
    mkdir((folder / "a file").c_str(), 0700);
    folder.WriteText("a file/bus", "");
    const std::string missing = "unix:path=" + (folder / "missing");
    const std::string notThere = "the session bus cannot be reached (No such file or directory)";
    const std::string notGiven = "no session bus was given";
    struct Case
    {
        const char* what;
        std::optional<std::string> address;
        const char* runtime;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"no address, nothing in the runtime folder", std::nullopt, "empty", notGiven},
        {"no address, a file in the runtime folder", std::nullopt, "a file", notGiven},
        {"the address given for none", "disabled:", "empty", notGiven},
        {"an empty address", "", "empty", notGiven},
        {"an address where no bus is", missing, "empty", notThere},
    };
    const ScopedVariable system("DBUS_SYSTEM_BUS_ADDRESS", missing.c_str());
    const std::string systemLine =
        ": the system bus cannot be reached (No such file or directory): sleep and the battery go unheard\n";
    for (const Case& c : cases) {
        const ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", c.address);
        const ScopedVariable runtime("XDG_RUNTIME_DIR", (folder / c.runtime).c_str());
        const std::string name = ThisRun("DesktopEventsTest");
        CaughtStderr caught;
        Posted posted;
        {
            const Platform::DesktopEvents events(name, Into(posted), false);
        }
        EXPECT_EQ(caught.Text(),
                  name + systemLine + name + ": " + c.why + ": the desktop's screen saver goes unheard\n")
            << c.what;
    }
}

TEST(DesktopNotice, EachLineIsToldOnce)
{
    const std::string name = ThisRun("DesktopNoticeTest");
    CaughtStderr caught;
    Platform::TellUnreached(name + ": a line");
    Platform::TellUnreached(name + ": another line");
    Platform::TellUnreached(name + ": a line");
    EXPECT_EQ(caught.Text(), name + ": a line\n" + name + ": another line\n");
}
} // namespace

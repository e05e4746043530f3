#!/usr/bin/python3
"""The desktop's sleep, battery and screen saver reach the real game, under
an X server without a window manager, on a system bus and a session bus of
the test's own (dbus-daemon), with the login manager and the power daemon
given by python3-dbusmock's templates:

- a sleep announced: the game asks to be iconified and stops drawing, and
  lets its delay inhibitor go; on waking it takes the delay again and, once
  the player comes back to it, draws again;
- the block inhibitor: taken while loading, held in full screen, let go in
  a window;
- the battery going low ends the game as a quit does, its files written;
- the X server's screen saver (xset s activate) and the desktop's signal
  iconify a windowed game and leave a full-screen one;
- signals of the wrong shape change nothing and stop nothing;
- another program on the buses saying what only the login manager or the
  screen saver service says, broadcast or sent to the game alone, changes
  nothing; the screen saver service is heard on both of its objects;
- with no session bus known the game leaves no bus of its own behind (a
  library's autolaunch would start dbus-launch and a dbus-daemon that
  outlive it, and write under its home), says once that none was given,
  and still finds one in its runtime folder;
- a login manager that never answers, and no bus at all: the game starts,
  plays and quits as it does without them, saying once what it could not
  reach.

    PowerEvents.py PROGRAM_DIR"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.lowlevel

from gamedriver import DEADLINE, BoardView, Game, temporary_data_home, wait_until
from PlayThrough import new_casual_game, new_player, play_button

LOGIN = "org.freedesktop.login1"
LOGIN_OBJECT = "/org/freedesktop/login1"
LOGIN_MANAGER = "org.freedesktop.login1.Manager"
POWER = "org.freedesktop.UPower"
POWER_OBJECT = "/org/freedesktop/UPower"
DISPLAY_DEVICE = "/org/freedesktop/UPower/devices/DisplayDevice"
SAVER = "org.freedesktop.ScreenSaver"
SAVER_OBJECT = "/org/freedesktop/ScreenSaver"
SAVER_SHORT_OBJECT = "/ScreenSaver"
DAEMON = "org.freedesktop.DBus"
DAEMON_OBJECT = "/org/freedesktop/DBus"
MOCK = "org.freedesktop.DBus.Mock"

failures = []


def check(condition, what):
    print(f"{'ok' if condition else 'FAIL'}: {what}", flush=True)
    if not condition:
        failures.append(what)
    return condition


# -- buses and services of the test's own ----------------------------------
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{kind}</type>
  <listen>unix:path={path}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Bus:
    """A dbus-daemon listening in the test's folder."""

    def __init__(self, folder, kind):
        config = os.path.join(folder, kind + ".conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(kind=kind, path=os.path.join(folder, kind + "-bus")))
        self.process = subprocess.Popen(["dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=1"],
                                        stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        self.connection = dbus.bus.BusConnection(self.address)

    def close(self):
        self.connection.close()
        self.process.terminate()
        self.process.wait()


class Service:
    """A dbusmock service on a bus; its log lists the calls it answered."""

    def __init__(self, bus, folder, name, arguments, system):
        self.bus, self.name = bus, name
        self.log = os.path.join(folder, name + ".log")
        variable = "DBUS_SYSTEM_BUS_ADDRESS" if system else "DBUS_SESSION_BUS_ADDRESS"
        env = dict(os.environ, **{variable: bus.address})
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--system" if system else "--session",
                                         "-l", self.log, *arguments], env=env)
        wait_until(f"{name} on the bus", lambda: bus.connection.name_has_owner(name), timeout=60)

    def object(self, path):
        return self.bus.connection.get_object(self.name, path)

    def mock(self, path):
        return dbus.Interface(self.object(path), MOCK)

    def logged(self, text):
        try:
            with open(self.log) as f:
                return [line for line in f if text in line]
        except OSError:
            return []

    def hang(self):
        """Stops the service where it stands: calls to it are never answered."""
        self.process.send_signal(signal.SIGSTOP)

    def close(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        self.process.wait()


class Desktop:
    """The two buses, the login manager, the power daemon and a screen saver
    service on the session bus; the game started after this finds them."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="qs-bus-")
        self.system = Bus(self.folder, "system")
        self.session = Bus(self.folder, "session")
        self.login = Service(self.system, self.folder, LOGIN, ["--template", "logind"], True)
        self.power = Service(self.system, self.folder, POWER, ["--template", "upower"], True)
        self.saver = Service(self.session, self.folder, SAVER, [SAVER, SAVER_OBJECT, SAVER], False)
        self.saver.mock(SAVER_OBJECT).AddObject(SAVER_SHORT_OBJECT, SAVER, {}, [])
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = self.system.address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session.address

    def inhibitors(self, mode):
        listed = self.login.object(LOGIN_OBJECT).ListInhibitors(dbus_interface=LOGIN_MANAGER)
        return [i for i in listed if str(i[0]) == "sleep" and str(i[3]) == mode]

    def sleep(self, sleeping, signature="b"):
        self.login.mock(LOGIN_OBJECT).EmitSignal(LOGIN_MANAGER, "PrepareForSleep", signature,
                                                 [sleeping if signature == "b" else str(sleeping)])

    def saver_active(self, signature="b", path=SAVER_OBJECT):
        self.saver.mock(path).EmitSignal(SAVER, "ActiveChanged", signature, [True if signature == "b" else "true"])

    def own_daemons(self):
        return {self.system.process.pid, self.session.process.pid}

    def set_power(self, path, interface, name, value):
        self.power.object(path).Set(interface, name, value, dbus_interface=dbus.PROPERTIES_IFACE)

    def close(self):
        for part in (self.saver, self.power, self.login, self.session, self.system):
            part.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Impostor:
    """A program of its own on a bus, not the service: it sends the
    service's signals, to everyone and to the game's connection alone."""

    def __init__(self, bus):
        self.connection = dbus.bus.BusConnection(bus.address)

    def game_connections(self, pid):
        daemon = self.connection.get_object(DAEMON, DAEMON_OBJECT)
        names = [str(n) for n in daemon.ListNames(dbus_interface=DAEMON) if str(n).startswith(":")]
        return [n for n in names if n != self.connection.get_unique_name() and
                daemon.GetConnectionUnixProcessID(n, dbus_interface=DAEMON) == pid]

    def say(self, path, interface, member, pid):
        """Once returned, the daemon has passed every copy on."""
        game = wait_until("the game on the bus", lambda: self.game_connections(pid), timeout=60)
        for to in [None, *game]:
            message = dbus.lowlevel.SignalMessage(path, interface, member)
            if to:
                message.set_destination(to)
            message.append(True, signature="b")
            self.connection.send_message(message)
        self.connection.get_object(DAEMON, DAEMON_OBJECT).GetId(dbus_interface=DAEMON)

    def close(self):
        self.connection.close()


# -- what the X server sees of the game --------------------------------------
class _Event(ctypes.Union):
    """An X event: its type first, a client message's fields after."""
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XWatch:
    """On a connection of its own: the requests to iconify a window (the
    WM_CHANGE_STATE message a window manager would act on, seen on the root
    window) and the drawing on the screen (the DAMAGE extension), where the
    game is all that draws."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        damage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x, self.display = x, x.XOpenDisplay(None)
        self.change_state = x.XInternAtom(self.display, b"WM_CHANGE_STATE", 0)
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), 1 << 19)  # SubstructureNotify
        base, error = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self.display, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_event = base.value
        # Every drawing on the screen reported: the game's window and any
        # made anew in its place.
        damage.XDamageCreate(self.display, x.XDefaultRootWindow(self.display), 0)
        x.XSync(self.display, 0)
        self.iconify_requests = 0
        self.frames = 0

    def read(self):
        event = _Event()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == 33:
                message = _ClientMessage.from_buffer(event)
                self.iconify_requests += message.message_type == self.change_state and message.data[0] == 3
            elif event.type == self.damage_event:
                self.frames += 1
        return self

    def wait_iconify(self, count, timeout=DEADLINE):
        return wait_until(f"{count} request(s) to iconify", lambda: self.read().iconify_requests >= count,
                          timeout=timeout, every=0.02, or_last=True)

    def drawing_time(self, frames=20):
        """How long the game takes to draw that many frames now."""
        start, first = time.monotonic(), self.read().frames
        wait_until(f"{frames} frames drawn", lambda: self.read().frames - first >= frames, every=0.01)
        return time.monotonic() - start

    def within(self, seconds):
        """What came in that time (for a check that nothing comes, over a
        time measured in the same run): frames drawn, requests to iconify."""
        frames, requests = self.read().frames, self.iconify_requests
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.02)
        self.read()
        return self.frames - frames, self.iconify_requests - requests


def started(program_dir, name):
    game = Game(program_dir, temporary_data_home(), name=name)
    game.start()
    return game


def loaded(game):
    game.wait_for("title", play_button)


def held(desktop, mode, wanted=True):
    """Whether the game holds an inhibitor of that mode (or, wanted false,
    holds none) once it has taken (let go of) it, within the deadline."""
    return wait_until(f"a {mode} inhibitor {'held' if wanted else 'let go'}",
                      lambda: bool(desktop.inhibitors(mode)) == wanted, timeout=60, or_last=True)


def ends_normally(game, label):
    game.close_window()
    status = game.wait_exit()
    check(status == 0, f"{label}: the game ends normally after (status {status})")


def stderr_lines(game, text):
    with open(game.output_path(), errors="replace") as f:
        return [line for line in f if text in line]


# -- the cases -------------------------------------------------------------
def sleep_and_wake(program_dir, desktop):
    game = started(program_dir, "sleep")
    watch = XWatch()
    loaded(game)
    check(held(desktop, "delay"), "sleep: a loaded game holds a delay for sleep")
    check(held(desktop, "block", False), "sleep: a loaded game in a window refuses no sleep")
    game.activate()
    baseline = watch.drawing_time()
    desktop.sleep(True)
    check(watch.wait_iconify(1), "sleep: the sleep announced has the game ask to be iconified")
    gone = held(desktop, "delay", False)
    check(gone, "sleep: the game lets its delay go once ready for sleep")
    quiet, _ = watch.within(max(5 * baseline, 1.0))
    check(quiet <= 1, f"sleep: nothing drawn while asleep ({quiet} frames where 20 took {baseline:.2f} s before)")
    desktop.sleep(False)
    check(held(desktop, "delay"),
          "wake: the delay is taken again for the next sleep")
    # The player comes back to the window, as a window manager's restore
    # would give it the focus: the game rebuilds its devices and draws.
    game.click(700, 100, pause=0)
    before = game.xshot("woken", keep=False)
    drawn = game.xshot("woken", until=lambda p: p.difference(before) > 0.5, timeout=60, keep=False)
    check(drawn.difference(before) > 0.5 and watch.drawing_time() < 60, "wake: the game draws again")
    ends_normally(game, "sleep")


def refusing(program_dir, desktop):
    game = started(program_dir, "refuse")
    watch = XWatch()
    loaded(game)
    check(wait_until("a block inhibitor asked for", lambda: desktop.login.logged('"block"'), timeout=60,
                     or_last=True), "loading: sleep is refused while the game loads")
    check(held(desktop, "block", False),
          "window: the block is let go once loaded, in a window")
    game.activate()
    start = time.monotonic()
    subprocess.run(["xset", "s", "activate"], check=True)
    check(watch.wait_iconify(1), "window: the X screen saver starting has the game ask to be iconified")
    latency = time.monotonic() - start
    subprocess.run(["xset", "s", "reset"], check=True)
    game.click(700, 100, pause=0)

    game.xdo("key", "--window", game.window, "alt+Return")
    check(held(desktop, "block"), "full screen: sleep is refused")
    game.activate()
    before = watch.read().iconify_requests
    subprocess.run(["xset", "s", "activate"], check=True)
    desktop.saver_active()
    span = max(10 * latency, 1.0)
    watch.within(span)
    requests = watch.iconify_requests - before
    check(requests == 0, f"full screen: neither screen saver iconifies the game ({requests} requests within "
                         f"{span:.1f} s, ten times the windowed game's {latency:.2f} s)")
    subprocess.run(["xset", "s", "reset"], check=True)
    # A sleep forced through in full screen is refused by the game, which
    # lets its delay go all the same, and takes it again on waking.
    before = watch.read().iconify_requests
    desktop.sleep(True)
    check(held(desktop, "delay", False), "full screen: a sleep forced through lets the delay go")
    desktop.sleep(False)
    check(held(desktop, "delay"), "full screen: the delay is taken again on waking")
    watch.within(span)
    requests = watch.iconify_requests - before
    check(requests == 0, f"full screen: the sleep does not iconify the game ({requests} requests)")
    game.xdo("key", "--window", game.window, "alt+Return")
    check(held(desktop, "block", False), "window again: the block is let go")
    game.activate()
    desktop.saver_active()
    check(watch.wait_iconify(2), "window: the desktop's screen saver signal has the game ask to be iconified")
    game.click(700, 100, pause=0)
    ends_normally(game, "refuse")


def wrong_shapes(program_dir, desktop):
    game = started(program_dir, "shapes")
    watch = XWatch()
    loaded(game)
    wait_until("the game listening to the power daemon",
               lambda: desktop.power.logged(f"GetAll {DISPLAY_DEVICE}"), timeout=60)
    game.activate()
    desktop.sleep(True, signature="s")
    desktop.saver_active(signature="s")
    desktop.set_power(POWER_OBJECT, POWER, "OnBattery", True)
    desktop.set_power(DISPLAY_DEVICE, POWER + ".Device", "WarningLevel", "low")
    # Heard after the wrong ones, on the same thread: what they did shows
    # by then.
    desktop.saver_active()
    watch.wait_iconify(1)
    check(watch.read().iconify_requests == 1 and game.running(),
          "wrong shapes: a sleep, screen saver or battery level of another type does nothing, and the next "
          "signal is still heard")
    game.click(700, 100, pause=0)
    ends_normally(game, "wrong shapes")


def impostors(program_dir, desktop):
    """Sleep and the screen saver said by another program: the game goes on
    drawing and is not iconified. The service's own screen saver signal on
    each of its objects, sent after them, is heard: by then the game has
    handled what came before it (on the system bus too, which the watching
    thread reads first)."""
    game = started(program_dir, "impostors")
    watch = XWatch()
    loaded(game)
    check(held(desktop, "delay"), "impostors: the game holds a delay for sleep")
    game.activate()
    system, session = Impostor(desktop.system), Impostor(desktop.session)
    system.say(LOGIN_OBJECT, LOGIN_MANAGER, "PrepareForSleep", game.process.pid)
    for path in (SAVER_OBJECT, SAVER_SHORT_OBJECT):
        session.say(path, SAVER, "ActiveChanged", game.process.pid)
    for count, path in enumerate((SAVER_OBJECT, SAVER_SHORT_OBJECT), 1):
        desktop.saver_active(path=path)
        check(watch.wait_iconify(count), f"impostors: the screen saver service is heard on {path}")
    # The player comes back, as after any screen saver: a game that took
    # the sleep for real would wait for a wake.
    game.click(700, 100, pause=0)
    start, first = time.monotonic(), watch.read().frames
    drawn = wait_until("20 frames drawn", lambda: watch.read().frames - first >= 20, timeout=60, every=0.01,
                       or_last=True)
    check(drawn, f"impostors: the game goes on drawing after another program's sleep "
                 f"({watch.frames - first} frames in {time.monotonic() - start:.1f} s)")
    check(watch.read().iconify_requests == 2,
          f"impostors: only the service's signals iconify the game ({watch.iconify_requests} requests for 2)")
    check(held(desktop, "delay"), "impostors: the delay for sleep is still held")
    system.close()
    session.close()
    ends_normally(game, "impostors")


def bus_processes(own):
    """The dbus-launch and dbus-daemon processes running as the test's
    children (orphans come to it: it is their subreaper), but its own."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, parent = stat[stat.rindex(")") + 2:].split()[:2]
        if name in ("dbus-launch", "dbus-daemon") and state != "Z" and int(parent) == os.getpid() \
                and int(entry) not in own:
            found.append((int(entry), name))
    return found


def without_session_bus(program_dir, desktop):
    """No session bus given: none is started for the game, nothing is
    written under its home, and the game says so as that, not as a bus it
    could not reach; one in its runtime folder is still found (the screen
    saver service is heard through it)."""
    for case, runtime_bus in (("no session bus", False), ("runtime folder's bus", True)):
        game = Game(program_dir, temporary_data_home(), name=case.replace(" ", "-"))
        game.wrapper = ["env", "-u", "DBUS_SESSION_BUS_ADDRESS"]
        if runtime_bus:
            runtime = os.path.join(game.data_home, ".runtime")
            os.makedirs(runtime, mode=0o700)
            os.symlink(os.path.join(desktop.folder, "session-bus"), os.path.join(runtime, "bus"))
        watch = XWatch()
        game.start()
        loaded(game)
        if runtime_bus:
            game.activate()
            desktop.saver_active()
            check(watch.wait_iconify(1), f"{case}: the screen saver service is heard")
            game.click(700, 100, pause=0)
        ends_normally(game, case)
        said = stderr_lines(game, "session bus")
        if runtime_bus:
            check(not said, f"{case}: says nothing of the session bus: {said}")
        else:
            check(len(said) == 1 and "no session bus was given: the desktop's screen saver goes unheard" in said[0],
                  f"{case}: says once that no session bus was given: {said}")
        left = bus_processes(desktop.own_daemons())
        check(not left, f"{case}: no bus left running after the game: {left}")
        # Ended, so that the next case starts from none.
        for pid, _ in left:
            os.kill(pid, signal.SIGKILL)
        wait_until("the buses left ended", lambda: not bus_processes(desktop.own_daemons()), timeout=60)
        written = os.path.join(game.data_home, ".dbus")
        check(not os.path.exists(written), f"{case}: nothing written in {written}")


def battery_low(program_dir, desktop):
    """A Casual game in play when the battery goes low: the game quits and
    keeps it, as a quit does."""
    desktop.set_power(POWER_OBJECT, POWER, "OnBattery", False)
    desktop.set_power(DISPLAY_DEVICE, POWER + ".Device", "WarningLevel", dbus.UInt32(1))
    game = started(program_dir, "battery")
    new_player(game)
    new_casual_game(game)
    game.wait_for("casual", lambda p: BoardView(p).distinct_cells() >= 48)
    wait_until("the game listening to the power daemon",
               lambda: len(desktop.power.logged(f"GetAll {DISPLAY_DEVICE}")) >= 2, timeout=60)
    profiles = os.path.join(game.data_home, "KEXGames", "Quorb Swap", "Profiles")
    kept = [os.path.join(profiles, "Tester", "casual.sav")] + \
        [os.path.join(profiles, name + ".hs") for name in ("Journey", "Normal", "Speed")]
    went_low = time.time() - 1  # the file system's times may lag a little behind
    desktop.set_power(POWER_OBJECT, POWER, "OnBattery", True)
    desktop.set_power(DISPLAY_DEVICE, POWER + ".Device", "WarningLevel", dbus.UInt32(3))
    status = game.wait_exit()
    check(status == 0, f"battery low: the game quits (status {status})")
    saved = [os.path.relpath(f, profiles) for f in kept if os.path.exists(f) and os.stat(f).st_mtime >= went_low]
    check(len(saved) == len(kept), f"battery low: the game in play and the lists are written as a quit writes "
                                   f"them ({', '.join(saved)})")


def without_services(program_dir, desktop, baseline_start):
    """A login manager that never answers, then no bus at all: start-up,
    play and quitting as without them."""
    desktop.login.hang()
    start = time.monotonic()
    game = started(program_dir, "hung")
    loaded(game)
    hung_start = time.monotonic() - start
    watch = XWatch()
    game.activate()
    desktop.saver_active()
    check(watch.wait_iconify(1), "hung login manager: the screen saver is still heard")
    game.click(700, 100, pause=0)
    start = time.monotonic()
    game.close_window()
    status = game.wait_exit()
    check(status == 0, f"hung login manager: the game quits at once ({time.monotonic() - start:.2f} s, status {status})")
    check(hung_start < baseline_start + 20,
          f"hung login manager: start-up to the title {hung_start:.2f} s, {baseline_start:.2f} s with the services")

    folder = tempfile.mkdtemp(prefix="qs-nobus-")
    os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + os.path.join(folder, "none")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(folder, "none")
    start = time.monotonic()
    game = started(program_dir, "nobus")
    loaded(game)
    alone_start = time.monotonic() - start
    game.close_window()
    status = game.wait_exit()
    check(status == 0, f"no bus: the game plays and quits (status {status})")
    for bus in ("system", "session"):
        said = stderr_lines(game, f"the {bus} bus cannot be reached")
        check(len(said) == 1, f"no bus: says once that the {bus} bus cannot be reached: {said}")
    check(alone_start < baseline_start + 20,
          f"no bus: start-up to the title {alone_start:.2f} s, {baseline_start:.2f} s with the services")
    shutil.rmtree(folder, ignore_errors=True)


def main():
    program_dir = sys.argv[1]
    # What the game's libraries leave running after it comes to the test.
    ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    desktop = Desktop()
    try:
        start = time.monotonic()
        game = started(program_dir, "baseline")
        loaded(game)
        baseline_start = time.monotonic() - start
        game.close_window()
        game.wait_exit()
        sleep_and_wake(program_dir, desktop)
        refusing(program_dir, desktop)
        wrong_shapes(program_dir, desktop)
        impostors(program_dir, desktop)
        without_session_bus(program_dir, desktop)
        battery_low(program_dir, desktop)
        without_services(program_dir, desktop, baseline_start)
    finally:
        desktop.close()
    print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

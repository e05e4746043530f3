#!/usr/bin/env python3
"""Print Screen alone puts the frame on the X clipboard, in the real program
under an X server of the test's own, in the software and the hardware
renderer: the clipboard offers image/png and image/bmp, the PNG has the
pixels of the Ctrl+Print Screen screenshot of the same frame and the BMP is
that screenshot's file; another program taking the clipboard ends the
game's ownership and the next Print Screen takes it back; a program that
asks for a large picture and stops reading its pieces, and one that asks
for a target nobody offers, neither hold up the game's loop (it takes a
Print Screen and saves a Ctrl+Print Screen screenshot while they stall) nor
keep a second program from the picture, and the game still quits at once.
Last, the X server ended under the game, before and after a Print Screen
opened the clipboard's own connection: the game ends as Xlib ends any
program whose server goes, with status 1 and no crash report.

    Clipboard.py PROGRAM_DIR SHOTS_DIR"""

import ctypes
import ctypes.util
import os
import signal
import socket
import struct
import subprocess
import sys
import time
import zlib

from gamedriver import DEADLINE, Game, temporary_data_home, wait_until
from PlayThrough import new_player
# Tries at one still frame: the title may move between two key presses.
TRIES = 20


def xclip(*args, check=True):
    run = subprocess.run(["xclip", "-selection", "clipboard", *args, "-o"], capture_output=True, timeout=DEADLINE)
    if check and run.returncode != 0:
        raise RuntimeError(f"xclip {' '.join(args)}: {run.stderr.decode(errors='replace').strip()}")
    return run.stdout if run.returncode == 0 else None


def targets():
    listed = xclip("-t", "TARGETS", check=False)
    return listed.decode().split() if listed else []


def decode_png(data):
    """Rows of (r, g, b) of an 8-bit RGB PNG, as the game writes them."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, packed, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            if (depth, colour) != (8, 2):
                raise ValueError(f"a PNG of depth {depth}, colour type {colour}")
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(packed), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def differing(png, shot):
    """How many pixels of the PNG differ from the screenshot's."""
    width, height, rows = png
    return sum(1 for y in range(height) for x in range(width)
               if tuple(rows[y][x * 3:x * 3 + 3]) != shot.pixel(x, y))


def to_main_menu(game):
    """The first start's way to the main menu, a screen that stands still
    (the title's loading sign turns for good)."""
    new_player(game)
    wait_still(game)


def wait_still(game):
    """Until two screenshots in a row are the same file."""
    shots = [game.screenshot("still", keep=False).data]

    def again():
        shots.append(game.screenshot("still", keep=False).data)
        return shots[-1] == shots[-2]

    wait_until("a still main menu", again)


def compare(game, renderer):
    """The clipboard's picture beside the screenshot of the same frame: a
    line of figures, or an AssertionError saying what differs."""
    stamp, last = None, "no try"
    for attempt in range(1, TRIES + 1):
        game.xdo("windowfocus", "--sync", game.window, "key", "Print")
        stamp = wait_until("the game's new offer", lambda: xclip("-t", "TIMESTAMP", check=False),
                           ready=lambda now: now is not None and now != stamp)
        png, bmp = xclip("-t", "image/png"), xclip("-t", "image/bmp")
        shot = game.screenshot(f"{renderer}-compared", keep=False)
        decoded = decode_png(png)
        if decoded[:2] != (shot.width, shot.height):
            raise AssertionError(f"{renderer}: the PNG is {decoded[0]} x {decoded[1]}, the screenshot "
                                 f"{shot.width} x {shot.height}")
        count = differing(decoded, shot)
        if count == 0 and bmp == shot.data:
            game.keep(shot, f"{renderer}-clipboard")
            return (f"{renderer}: {shot.width} x {shot.height}, {count} of {shot.width * shot.height} pixels "
                    f"differ, BMP identical ({len(bmp)} bytes), PNG {len(png)} bytes, try {attempt}")
        last = f"{count} pixels differ, BMP {'identical' if bmp == shot.data else 'different'}"
    raise AssertionError(f"{renderer}: no frame alike in {TRIES} tries, the last: {last}")


def taken_and_given_back(game):
    """Another program's text takes the clipboard; the next Print Screen
    takes it back, which that program sees as the end of its ownership."""
    other = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet", "-i"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    other.stdin.write(b"taken")
    other.stdin.close()
    wait_until("xclip owning the clipboard", lambda: xclip(check=False) == b"taken")
    if "image/png" in targets():
        raise AssertionError("the game still offers its picture after xclip took the clipboard")
    game.xdo("windowfocus", "--sync", game.window, "key", "Print")
    try:
        other.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        other.kill()
        raise AssertionError("xclip kept the clipboard after the second Print Screen") from None
    if not {"image/png", "image/bmp"} <= set(targets()):
        raise AssertionError(f"after the second Print Screen the clipboard offers {targets()}")


class Requestor:
    """A program that pastes and then stops: it asks for a target and reads
    nothing more until told to read on, holding its connection and window
    open."""

    x11 = None

    def __init__(self, target):
        x11 = Requestor.library()
        self.x11, self.display = x11, x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")
        self.window = x11.XCreateSimpleWindow(self.display, x11.XDefaultRootWindow(self.display), 0, 0, 1, 1, 0, 0, 0)
        atom = lambda name: x11.XInternAtom(self.display, name, 0)
        self.incr = atom(b"INCR")
        # Before the request, as the conventions ask: each piece of an INCR
        # transfer is told by a change of the property.
        x11.XSelectInput(self.display, self.window, 1 << 22)  # PropertyChangeMask
        x11.XConvertSelection(self.display, atom(b"CLIPBOARD"), atom(target), atom(b"PASTED"), self.window, 0)
        x11.XFlush(self.display)
        self.answer = wait_until(f"the answer to {target.decode()}", self.answered,
                                 ready=lambda answer: answer is not None)
        self.property = atom(b"PASTED")

    @classmethod
    def library(cls):
        if cls.x11 is None:
            x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
            pointer, ulong = ctypes.c_void_p, ctypes.c_ulong
            x11.XOpenDisplay.restype = pointer
            x11.XDefaultRootWindow.restype, x11.XDefaultRootWindow.argtypes = ulong, [pointer]
            x11.XCreateSimpleWindow.restype = ulong
            x11.XCreateSimpleWindow.argtypes = [pointer, ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ulong] * 2
            x11.XInternAtom.restype, x11.XInternAtom.argtypes = ulong, [pointer, ctypes.c_char_p, ctypes.c_int]
            x11.XConvertSelection.argtypes = [pointer, ulong, ulong, ulong, ulong, ulong]
            x11.XFlush.argtypes = x11.XPending.argtypes = x11.XCloseDisplay.argtypes = [pointer]
            x11.XNextEvent.argtypes = [pointer, pointer]
            x11.XGetWindowProperty.argtypes = [pointer, ulong, ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                               ulong, pointer, pointer, pointer, pointer, pointer]
            x11.XFree.argtypes = [pointer]
            x11.XSelectInput.argtypes = [pointer, ulong, ctypes.c_long]
            x11.XDeleteProperty.argtypes = [pointer, ulong, ulong]
            cls.x11 = x11
        return cls.x11

    def answered(self):
        """The property named by the owner's SelectionNotify (0: refused), or
        None while there is none."""
        event = (ctypes.c_long * 24)()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, event)
            if event[0] & 0xFFFFFFFF == 31:  # SelectionNotify; its property after 7 words
                return event[7]
        return None

    def read_on(self):
        """Whether, deleting the property as a reader of the next piece does,
        the owner writes that piece within the deadline: it does while it
        still serves the transfer, never once it gave the transfer up."""
        event = (ctypes.c_long * 24)()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, event)
        self.x11.XDeleteProperty(self.display, self.window, self.property)
        self.x11.XFlush(self.display)

        def written():
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, event)
                # A PropertyNotify: its atom after 5 words, its state (0, a
                # new value) after 7.
                if event[0] & 0xFFFFFFFF == 28 and event[5] == self.property and event[7] & 0xFFFFFFFF == 0:
                    return True
            return False

        return wait_until("the next piece", written, or_last=True)

    def type(self):
        kind, form, count, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        self.x11.XGetWindowProperty(self.display, self.window, self.property, 0, 1, 0, 0, ctypes.byref(kind),
                                    ctypes.byref(form), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        self.x11.XFree(data)
        return kind.value

    def close(self):
        self.x11.XCloseDisplay(self.display)


def stalled_and_refused(game):
    """Stalled readers of both pictures and a request for a target nobody
    offers: the game's loop takes a Print Screen, its clipboard the new
    offer, and saves a Ctrl+Print Screen screenshot meanwhile; a second
    program gets the picture.

    A loop held up by the stalled readers (its offer waiting on the
    clipboard's thread, say) is held until the game gives them up, so the
    screenshot coming at all proves nothing: the readers read on once it has
    come, and the next piece only comes while the game still serves them."""
    expected = xclip("-t", "image/png")
    stamp = xclip("-t", "TIMESTAMP")
    refused = Requestor(b"application/x-nothing")
    if refused.answer != 0:
        raise AssertionError("a target nobody offers was answered")
    stalled = [Requestor(b"image/png"), Requestor(b"image/bmp")]
    began = time.monotonic()
    if not all(r.type() == r.incr for r in stalled):
        raise AssertionError("a picture larger than one request of the server did not go by INCR")
    game.xdo("windowfocus", "--sync", game.window, "key", "Print")
    try:
        game.screenshot("stalled", keep=False)
    except TimeoutError as error:
        raise AssertionError(f"the game saved no Ctrl+Print Screen screenshot while readers stalled: "
                             f"{error}") from None
    answered = time.monotonic() - began
    for reader, kind in zip(stalled, ("PNG", "BMP")):
        if not reader.read_on():
            raise AssertionError(f"the loop was held while readers stalled: the game saved the Ctrl+Print "
                                 f"Screen screenshot {answered:.1f} s after they stalled, and the {kind}'s "
                                 f"reader, reading on then, got no next piece within {DEADLINE} s: the "
                                 f"game had given it up")
    wait_until("the game's offer of the Print Screen", lambda: xclip("-t", "TIMESTAMP", check=False),
               ready=lambda now: now is not None and now != stamp)
    if xclip("-t", "image/png") != expected:
        raise AssertionError("a second program did not get the picture while others stalled")
    return stalled + [refused], (f"readers of the PNG and the BMP stalled mid-INCR and a target refused: the game "
                                 f"took a Print Screen and saved a Ctrl+Print Screen screenshot {answered:.1f} s "
                                 f"later, and each reader then got its next piece; a second program got the same "
                                 f"PNG")


class OwnXServer:
    """An X server of the step's own, on the first free display number from
    FIRST_DISPLAY, to be ended under the game."""

    FIRST_DISPLAY = 160

    def __init__(self):
        self.process = None
        for number in range(self.FIRST_DISPLAY, self.FIRST_DISPLAY + 40):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            if self.start(number):
                self.display = f":{number}"
                return
        raise RuntimeError("no display number was free for an X server of the test's own")

    def start(self, number):
        """True once the server takes clients. Told no -displayfd, it holds
        its number with a lock file naming it, which every X server and
        xvfb-run honour: its socket alone holds no number for a server in
        another network namespace, whose abstract socket is apart."""
        self.process = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                         "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        settled = wait_until(f"the X server on :{number}",
                             lambda: self.process.poll() is not None or self.answers(number), every=0.01, or_last=True)
        if settled and self.process.poll() is None:
            return True
        self.end()
        return False

    def answers(self, number):
        """Whether our server holds the number's lock and takes a client: it
        listens before its screen is set up, and answers once it is."""
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                if int(lock.read()) != self.process.pid:
                    return False
            with socket.socket(socket.AF_UNIX) as client:
                client.settimeout(DEADLINE)
                client.connect(f"/tmp/.X11-unix/X{number}")
                # A client's first words: its byte order (least significant
                # byte first), protocol 11.0, no authorization.
                client.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
                return client.recv(1) == b"\x01"
        except (OSError, ValueError):
            return False

    def end(self):
        """As at a logout: its clients' connections break as at a crash, and
        the server takes its lock file and socket with it."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait()


def crash_reports(folder):
    return [os.path.join(place, name) for place, _, names in os.walk(folder) for name in names
            if name == "CrashReport.txt"]


def server_gone(program_dir, shots_dir, renderer, print_first):
    """The X server ended under the game on its title, with the screen
    saver's watch connected and, after a Print Screen, the clipboard's too:
    the game ends with Xlib's status 1, and writes no crash report."""
    server, display = OwnXServer(), os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = server.display
    game = Game(program_dir, temporary_data_home(), renderer, shots_dir, name=f"server-gone{renderer}")
    try:
        game.start()
        if print_first:
            game.xdo("windowfocus", "--sync", game.window, "key", "Print")
            wait_until("the game's offer", lambda: "image/png" in targets())
        server.end()
        status = game.wait_exit()
        reports = crash_reports(game.data_home)
        after = " after a Print Screen" if print_first else ""
        if status != 1 or reports:
            raise AssertionError(f"{renderer}: the X server ended{after}, the game ended with status {status}"
                                 f"{', writing ' + reports[0] if reports else ''}{game.output_tail()}")
        return f"{renderer}: the X server ended{after}: status 1, no crash report"
    finally:
        game.kill()
        server.end()
        if display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = display


def run(program_dir, shots_dir, renderer):
    game = Game(program_dir, temporary_data_home(), renderer, shots_dir, name=f"clipboard{renderer}")
    notes, clients = [], []
    try:
        game.start()
        to_main_menu(game)
        notes.append(compare(game, renderer))
        taken_and_given_back(game)
        notes.append(f"{renderer}: xclip -i took the clipboard and a second Print Screen took it back")
        clients, note = stalled_and_refused(game)
        notes.append(f"{renderer}: {note}")
        began = time.monotonic()
        game.close_window()
        status = game.wait_exit()
        if status != 0:
            raise AssertionError(f"{renderer}: the game exited with status {status}{game.output_tail()}")
        notes.append(f"{renderer}: quit with stalled readers open in {time.monotonic() - began:.2f} s")
        return notes
    finally:
        game.kill()
        for client in clients:
            client.close()


def main():
    program_dir, shots_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    notes = []
    for renderer in ("-software", "-hardware"):
        try:
            notes += run(program_dir, shots_dir, renderer)
            notes += [server_gone(program_dir, shots_dir, renderer, print_first) for print_first in (False, True)]
        except (AssertionError, RuntimeError, TimeoutError) as error:
            print(f"FAIL: {error}")
            return 1
    print("\n".join(notes))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The whole game as a player meets it: started under an X server, driven by
real clicks and keys, checked through its own screenshots.

    PlayThrough.py PROGRAM_DIR SHOTS_DIR

Two runs of the whole flow, one starting on each renderer and switched to
the other through the options (so every step is seen on both): first start,
a Casual game played by swaps (one by two quick clicks close together),
the window losing the focus mid-drag and mid-swap, pause and resume, the
options, the renderer restart, the saved game resumed, the window closed
mid-level and the save loaded next start, a journey (difficulty, map, a
level, back to the map), the records screen and its pages, quit. Then a run
with the data folder read-only."""

import glob
import os
import shutil
import struct
import subprocess
import sys
import time

from gamedriver import DEADLINE, BoardView, Game, LevelUpBanner, Rest, temporary_data_home, wait_until

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)
    return condition


# Where the screens put their buttons, in the game's 800 x 600 space.
TITLE_PLAY = (400, 350)
MAIN_NEW_GAME = (294, 512)
MAIN_RESUME = (512, 510)
MAIN_HIGH_SCORES = (81, 522)
MAIN_OPTIONS = (712, 525)
MAIN_EXIT = (769, 37)
PICK_JOURNEY = (400, 222)
PICK_CASUAL = (310, 381)
PICK_NORMAL = (465, 240)
TUTORIAL_OK = (734, 552)
BOARD_MENU = (400, 565)
POPUP_BACK_TO_GAME = (394, 154)
POPUP_OPTIONS = (300, 385)
POPUP_MAIN_MENU = (512, 369)
POPUP_JOURNEY_MAP = (210, 318)
QUESTION_YES = (307, 454)
MESSAGE_OK = (398, 452)
OPTIONS_VOLUME_Y = 271  # the volume track, x 320 to 612
OPTIONS_HARDWARE = (212, 402)
OPTIONS_SOFTWARE = (212, 431)
OPTIONS_DONE = (397, 504)
MAP_MENU = (745, 398)
TEXT_BOX = (225, 230, 575, 300)  # the message box's first lines
RECORDS_LEFT = (180, 552)
RECORDS_MAIN_MENU = (400, 552)
# Where a journey may start: a corner or the middle of an edge.
MAP_STARTS = ((8, 8), (0, 0), (8, 0), (0, 8), (4, 8), (8, 4), (0, 4), (4, 0))
OFF_BOARD = (60, 300)  # beside the board: a click there only resumes, or lets a hint or a chosen piece go
BOARD = (140, 40, 660, 560)  # the 8 x 8 grid; the meters beside it move on their own
SCORE = (340, 2, 460, 32)  # the score's digits above the board


def map_square(x, y):
    return 217 + 55 * x, 96 + 53 * y


# -- what a screen must show -------------------------------------------------
class ScreenError(Exception):
    """A step met a screen it did not expect."""


def looks_like_a_screen(game, picture, label, min_spread=12.0):
    check(picture.width * 3 == picture.height * 4,
          f"{game.name}/{label}: screenshot is 4:3 (got {picture.width} x {picture.height})")
    check(picture.spread() > min_spread, f"{game.name}/{label}: screen is not blank (spread {picture.spread():.1f})")
    return picture


def differs(game, picture, before, label, threshold=4.0):
    if before is not None and before.width == picture.width:
        check(picture.difference(before) > threshold,
              f"{game.name}/{label}: screen differs from the one before ({picture.difference(before):.1f})")
    return picture


def reach(game, label, *names):
    """The screen of one of those names once it shows and has settled.
    Until then the screen before may stay (the input not yet taken) and
    transitions pass; any other screen that stays a while, or the
    deadline, ends the step: it says which screen it saw and keeps its
    picture."""
    came_from = screen_name(game.last) if game.last is not None else None
    stray = Rest()  # of other screens

    def arrived(picture):
        seen = screen_name(picture, firm=True)
        if seen in (*names, came_from, UNKNOWN_SCREEN):
            stray.clear()
        else:
            stray.add(picture)
            if stray.whole():
                raise ScreenError(seen)
        return screen_name(picture) in names

    try:
        picture = game.settled(label, until=arrived)
    except ScreenError:
        picture = stray.pictures[-1]
    if screen_name(picture) not in names:
        game.keep(picture, label + "-unexpected")
        raise ScreenError(f"{label}: expected {' or '.join(names)}, saw {screen_name(picture)} "
                          f"(kept as {label}-unexpected)")
    looks_like_a_screen(game, picture, label)
    return picture


def green(rgb, margin=30):
    r, g, b = rgb
    return g > r + margin and g > b + margin


def play_button(picture):
    """The play button replaces the loading bar when loading is done."""
    return green(picture.mean_at(290, 330, 510, 380), 15)


def tutorial_shown(picture):
    """The tutorial page's green OK beside its blue "don't show" button."""
    r, g, b = picture.mean_at(560, 545, 640, 560)
    return green(picture.mean_at(700, 545, 770, 560)) and b > r + 30 and b > g + 10


def paused(picture):
    """The pause overlay: bright blue bands across the middle of the screen,
    over the board's frame and the backdrop at both sides."""
    sides = (picture.mean_at(0, 250, 60, 350), picture.mean_at(740, 250, 800, 350))
    return all(b > r + 80 and b > g + 80 for r, g, b in sides)


def start_banner(picture):
    """How much of a level's start banner ("Ready?", then "Go!") shows
    across the middle of the screen: the pixels of its dark purple outline,
    which neither the board nor its pieces have (at most about 25 of them
    look alike), about 175 at its full size."""
    return sum(1 for y in (285, 295, 305, 315) for x in range(200, 600, 2)
               if max(picture.at(x, y)) < 80 and picture.at(x, y)[0] > picture.at(x, y)[1] + 6 and
               picture.at(x, y)[2] > picture.at(x, y)[0] + 10)


# No more of the banner than this: it has gone, or nearly (the board takes
# no swap until it has).
BANNER_GONE = 60


def shows_pieces(picture):
    """Whether the 8 x 8 board shows its pieces, with no start banner or
    transition over them."""
    return view_of(picture).distinct_cells() >= 48 and start_banner(picture) <= BANNER_GONE


# What each screen shows: the mean colour of 20 x 20 squares of its art (by
# their top left corners in the game's 800 x 600 space), alike on both
# renderers and over whatever each screen opens on. One square at least of
# each lies outside the board's area, where a board shows its gold frame or
# what stands beside it, 60 or more apart in a channel from there on every
# board seen on either renderer: a board is never taken for one of these
# screens, whatever its pieces show. The others tell the screens apart, 40
# or more in a channel from every other screen's there.
SQUARE = 20
SQUARE_TOLERANCE = 25
# Beyond the board's top and bottom edges, dimmed to near black under a
# dialog over a screen.
DIMMED_TOP = ((640, 20), (8, 6, 20))
DIMMED_BOTTOM = ((620, 560), (6, 5, 8))
# The popup menu's cloud, beyond the board's left edge.
CLOUD = ((120, 260), (40, 28, 85))
SIGNS = {
    "the new player dialog": (((460, 200), (136, 116, 97)), ((320, 200), (141, 119, 96)),
                              ((520, 320), (115, 91, 121)), DIMMED_TOP),
    "the main menu": (((480, 420), (206, 191, 164)), ((320, 460), (158, 203, 140)), ((280, 420), (162, 175, 145)),
                      ((40, 480), (166, 209, 240))),
    "the options": (((320, 480), (245, 214, 137)), ((260, 500), (228, 173, 65)), ((480, 500), (228, 173, 65)),
                    ((360, 560), (8, 6, 36))),
    "the game picker": (((380, 240), (169, 119, 36)), ((460, 380), (172, 146, 80)), ((400, 180), (235, 214, 166)),
                        ((640, 20), (17, 13, 35))),
    # Speed greyed beside Casual (Journey is lit while a journey is saved).
    "the resume picker": (((300, 360), (159, 192, 139)), ((460, 360), (54, 46, 37)), ((440, 400), (42, 24, 28)),
                          ((640, 20), (17, 13, 35))),
    # A journey level's has a Map button too.
    "the level's popup menu": (((140, 320), (72, 136, 206)), ((580, 320), (186, 141, 64)),
                               ((320, 140), (154, 188, 133)), CLOUD),
    "the popup menu": (((300, 140), (160, 180, 144)), ((200, 160), (142, 119, 121)), ((380, 220), (173, 146, 104)),
                       CLOUD),
    # Its OK button, where a question has neither of its buttons.
    "a message box": (((400, 440), (151, 173, 137)), DIMMED_TOP, DIMMED_BOTTOM),
    "the difficulty picker": (((460, 240), (206, 166, 77)), ((340, 200), (171, 207, 156)),
                              ((380, 320), (171, 145, 153)), ((640, 20), (4, 3, 37))),
    "a question": (((440, 440), (233, 150, 156)), ((520, 440), (231, 136, 143)), ((260, 440), (148, 214, 120)),
                   DIMMED_TOP, DIMMED_BOTTOM),
    "the high scores": (((440, 20), (165, 145, 114)), ((580, 540), (83, 102, 164)), ((240, 560), (45, 88, 145))),
    "the statistics": (((680, 120), (89, 87, 200)), ((180, 180), (68, 66, 190)), ((300, 120), (19, 16, 177))),
    "the jigsaw page": (((720, 240), (186, 213, 236)), ((40, 240), (161, 185, 209)), ((660, 260), (148, 188, 225))),
    # The Menu and Jigsaw buttons beside it and the sky above them, which
    # no other screen has there (its start square is green as the main
    # menu's New Game button is, where a journey may start).
    "the journey map": (((720, 370), (247, 234, 199)), ((720, 480), (125, 135, 155)), ((700, 10), (98, 104, 137))),
}
# The board's gold frame at its top corners and bottom right, which a
# level-up or a level's end dims.
BOARD_FRAME = (((640, 20), (201, 168, 114)), ((220, 20), (195, 161, 95)), ((620, 560), (179, 138, 72)))
UNKNOWN_SCREEN = "a screen the suite does not know"


def square_colours(picture, squares):
    """Each square's mean colour beside the one it should have."""
    return [(picture.mean_at(x, y, x + SQUARE, y + SQUARE), colour) for (x, y), colour in squares]


def shows(picture, squares):
    return all(max(abs(a - b) for a, b in zip(seen, colour)) <= SQUARE_TOLERANCE
               for seen, colour in square_colours(picture, squares))


def board_dimmed(picture):
    """The board's frame darkened all over: something drawn over it."""
    return all(all(c < r - SQUARE_TOLERANCE for c, r in zip(seen, colour)) and max(seen) > 10
               for seen, colour in square_colours(picture, BOARD_FRAME))


def screen_name(picture, firm=False):
    """What a picture shows, in words, by the art each screen has; with
    firm, only a screen told by art no passing frame has (a screen fading
    in or out is dark all over, as a dimmed board is)."""
    for name, shown, told_firmly in RECOGNISERS:
        if shown(picture) and (told_firmly or not firm):
            return name
    return UNKNOWN_SCREEN


RECOGNISERS = (
    ("the pause overlay", lambda p: paused(p), True),
    *((name, lambda p, squares=squares: shows(p, squares), True) for name, squares in SIGNS.items()),
    ("the tutorial", lambda p: tutorial_shown(p), True),
    ("the title", lambda p: play_button(p), True),
    # Before the board, which shows under the banner as it leaves.
    ("the level-up", LevelUpBanner.shown, True),
    ("the board", lambda p: shows(p, BOARD_FRAME), True),
    ("the board under an overlay (a level's end)", board_dimmed, False),
)


# -- the board at rest ---------------------------------------------------------
# A cell's mean colour no darker than this, where no kind of piece reads: a
# piece pulsing white, not the board's dark between pieces nor a skull (at
# most 161 where a piece turns into one, and the game takes no press then).
PALE = 190


def view_of(picture):
    """The board read on a picture, once."""
    if not hasattr(picture, "board"):
        picture.board = BoardView(picture)
    return picture.board


def board_clear(picture):
    """The board with nothing over it, showing its pieces."""
    return screen_name(picture) == "the board" and shows_pieces(picture)


def cell_steady(cells):
    """Whether a cell shows one thing on pictures one after another: one
    kind of piece (too pale to read on some: a piece shining or pulsing
    white), or no piece, alike throughout. A piece falling in or passing
    shows another kind, or the dark of the board around it, on some."""
    kinds = {cell.kind for cell in cells if cell.kind is not None}
    if len(kinds) > 1:
        return False
    if kinds:
        # Shining, a piece is its own colour blended with white: never
        # darker than it reads plainly, where a piece passing shows the
        # board's dark beside it.
        plain = min(max(cell.colour) for cell in cells if cell.kind is not None)
        return all(cell.kind is not None or max(cell.colour) >= min(plain, PALE) for cell in cells)
    return all(BoardView.alike(cell, cells[0]) for cell in cells)


def unsteady_cells(pictures):
    views = [view_of(p) for p in pictures]
    return [(x, y) for x in range(8) for y in range(8) if not cell_steady([v.cells[x][y] for v in views])]


def hint_only(pictures):
    """Whether all that moves on the board is over two cells side by side
    (or one of them): the hint, which bobs over the edge two pieces share
    until the next press. A loaded machine draws few frames a second, so
    two pictures in a row may show it alike. A piece falling there instead
    costs only a press beside the board, after which the whole board must
    come to rest."""
    cells = unsteady_cells(pictures)
    return 0 < len(cells) <= 2 and (len(cells) == 1 or
                                    abs(cells[0][0] - cells[1][0]) + abs(cells[0][1] - cells[1][1]) == 1)


# The screen around the board, where pieces fly in from beyond its sides
# (the game takes no press until they land), and the meters stand; the
# skull meter's fill creeps up by less than this from one picture to the
# next, however long a loaded machine takes over a rest. The skull atop
# that meter is left out: its eyes glow on and off for as long as the
# meter is nearly full, on a board at rest.
BESIDE = ((0, 0, 800, 40), (0, 560, 800, 600), (0, 40, 140, 560),
          (660, 40, 800, 110), (660, 110, 690, 200), (660, 200, 800, 560))
BESIDE_STILL = 0.5
# The Casual meter left of the board: a swap fills it over a while, and a
# full one brings the level-up once it has filled.
METER = (45, 118, 105, 478)


def alike_in(picture, other, region):
    """Whether a region shows alike on two pictures, measured once (a rest
    takes many pictures, and a loaded machine measures slowly; a piece is
    wider than six pixels)."""
    if not hasattr(picture, "alike_in"):
        picture.alike_in = {}
    key = (id(other), region)
    if key not in picture.alike_in or picture.alike_in[key][0] is not other:  # an id is used again once it goes
        picture.alike_in[key] = (other, picture.width == other.width and
                                 picture.difference(other, *picture.box(region), step=6) < BESIDE_STILL)
    return picture.alike_in[key][1]


def standing(pictures, regions):
    """Whether the regions show alike on every picture as on the first."""
    return all(alike_in(p, pictures[0], region) for p in pictures for region in regions)


def nothing_passing(pictures, regions):
    """Whether the regions show alike on each picture as on the one before."""
    return all(alike_in(b, a, region) for a, b in zip(pictures, pictures[1:]) for region in regions)


def board_at_rest(game, label, meter=False, keep=True, hint=True):
    """Pictures of the board at rest since the last input, with nothing
    over it: no piece moving on it or beside it (and with meter, the meter
    standing still too). The hint arrow moves until a press: a press beside
    the board lets it go, as a player's would, where one may show (after a
    press on a piece none does, and one beside the board would let the
    piece go). A board that does not come to rest by the deadline fails the
    step, saying what shows instead."""
    deadline = time.monotonic() + DEADLINE

    def steady(pictures):
        # The hint's arrow over an edge row reaches beyond the board: once
        # seen, it is let go below before anything else is judged.
        if hint and hint_only(pictures):
            return True
        return not unsteady_cells(pictures) and nothing_passing(pictures, BESIDE) and \
            (not meter or standing(pictures, (METER,)))

    while True:
        pictures = game.at_rest(label, steady, ready=board_clear, timeout=max(deadline - time.monotonic(), 0),
                                keep=False)
        if pictures is None:
            seen = game.last
            moving = unsteady_cells([seen, game.previous]) if game.previous is not None else []
            game.keep(seen, label + "-unexpected")
            beside = game.previous is not None and not nothing_passing([game.previous, seen], BESIDE)
            raise ScreenError(f"{label}: expected the board at rest, saw {screen_name(seen)}"
                              f"{f' with cells {moving} moving' if moving else ''}"
                              f"{' with the screen beside it moving' if beside else ''} (kept as {label}-unexpected)")
        if not unsteady_cells(pictures):
            if keep:
                game.keep(pictures[-1], label)
            return pictures
        game.click(*OFF_BOARD, pause=0)


def board_on_screen(game, label):
    """The board once it shows its pieces at rest, after the screen before:
    a level's start banners take a while to go."""
    before = game.last
    pictures = board_at_rest(game, label)
    looks_like_a_screen(game, pictures[-1], label)
    differs(game, pictures[-1], before, label)
    return pictures


def menu_from_board(game, label, name="the popup menu"):
    """The board's Menu, pressed on the board at rest with nothing over it
    and its meter full no more (its level-up has come and gone): the popup
    menu."""
    board_at_rest(game, label + "-board", meter=True, keep=False)
    game.click(*BOARD_MENU, pause=0.3)
    return reach(game, label, name)


# Cells alike on two pictures of a board left alone (pieces glint now and then).
IDLE_ALIKE = 56


def same_board(a, b):
    """How many cells show the same piece on both pictures."""
    return same_board_on_some([a], [b])


def same_board_on_some(before, after):
    """How many cells show the same piece on some picture of each list:
    idle pieces shine in turn, paler for a moment, so on pictures a little
    apart every cell shows its piece plainly on one of them."""
    xs, ys = [view_of(p) for p in before], [view_of(p) for p in after]
    return sum(1 for i in range(8) for j in range(8)
               if any(BoardView.alike(x.cells[i][j], y.cells[i][j]) for x in xs for y in ys))


# -- steps ------------------------------------------------------------------
def leave_title(game, label, *names):
    title = game.wait_for("title", play_button)
    check(play_button(title), f"{game.name}/title: the play button shows once loading is done")
    game.click(*TITLE_PLAY, pause=0.3)
    return reach(game, label, *names)


def message_shown(picture):
    """The message box's green OK button."""
    return green(picture.mean_at(350, 440, 370, 465))


def dismiss_messages(game, label, ready):
    """Waits for the screen "ready" tells, clicking OK on each message box
    shown meanwhile; how many there were."""
    shown = 0
    while True:
        picture = game.wait_for(f"{label}-{shown}", lambda p: message_shown(p) or ready(p))
        if not message_shown(picture) or shown > 8:
            return shown
        shown += 1
        # A box that opens under a still pointer takes its click once the
        # pointer has moved. The box may show on a picture or two after
        # the click: the next one is looked for once it has gone.
        nudge = 3 * (shown % 2)
        press_until(game, MESSAGE_OK, lambda: game.move(MESSAGE_OK[0] + nudge, MESSAGE_OK[1]),
                    lambda p: not message_shown(p) or p.difference(picture, *p.box(TEXT_BOX)) > 2,
                    lambda pictures: True, f"{label}-{shown}-going")


def first_start(game):
    game.start()
    new_player(game)


def new_player(game):
    """From the title of a first start, the new player "Tester" made: the
    main menu."""
    leave_title(game, "new-profile", "the new player dialog")
    game.type("Tester")
    game.key("Return", pause=0.3)            # the dialog's create; then the transition to the menu
    return reach(game, "main-menu", "the main menu")


def new_casual_game(game):
    """From the main menu, a new Casual game past its tutorial page."""
    game.click(*MAIN_NEW_GAME, pause=0.3)
    reach(game, "game-picker", "the game picker")
    game.click(*PICK_CASUAL)
    game.wait_for("tutorial", tutorial_shown)
    game.click(*TUTORIAL_OK, pause=1.0)


def switch_renderer(game, software, label):
    """In the options (open): picks the renderer and leaves; the program
    restarts on it and comes back to its title screen."""
    game.click(*(OPTIONS_SOFTWARE if software else OPTIONS_HARDWARE), pause=0.3)
    game.click(*OPTIONS_DONE, pause=0.3)
    size = (640, 480) if software else (800, 600)
    game.reattach(size=size)
    picture = game.wait_for(label, play_button)
    check((picture.width, picture.height) == size,
          f"{game.name}/{label}: back on the {'software' if software else 'hardware'} renderer "
          f"({picture.width} x {picture.height})")
    check(play_button(picture), f"{game.name}/{label}: the restarted game comes back to its title")
    game.click(*TITLE_PLAY, pause=0.3)
    reach(game, "main-menu-after-restart", "the main menu")


def board_to_swap(game, label, keep=True):
    """A board at rest and the swaps on it: its last picture, and the swaps
    read alike on every picture of its rest with no line shown on any
    (something over a cell makes it read as another piece). A super piece
    pulsing white, too pale to tell its kind for most of each beat, may hold
    the board's only swaps: with none read alike, those read on the
    pictures together. Until the deadline on a board at rest afresh."""
    def look():
        pictures = board_at_rest(game, label, keep=False)
        views = [view_of(p) for p in pictures]
        if any(v.shows_a_line() for v in views):
            return pictures[-1], []
        moves = [m for m in views[0].moves() if all(m in v.moves() for v in views[1:])]
        return pictures[-1], moves or BoardView.on_some(pictures).moves()

    board, moves = wait_until(f"{label}: a swap on the board", look, ready=lambda seen: seen[1], every=0, or_last=True)
    if keep:
        game.keep(board, label)
    return board, moves


def choose(game, board, cell, label):
    """A press on a piece of the board at rest, and the board at rest again
    with that piece shown chosen (a ring around it)."""
    x, y = cell
    view = view_of(board)
    game.click(*view.centre(x, y), pause=0)
    after = board_at_rest(game, label, keep=False, hint=False)[-1]
    box = board.box((view.left + view.cell * x, view.top + view.cell * y,
                     view.left + view.cell * (x + 1), view.top + view.cell * (y + 1)))
    if after.difference(board, *box) < CHOSEN:
        game.keep(after, label + "-unexpected")
        raise ScreenError(f"{label}: the piece at ({x}, {y}) pressed on the board at rest is not shown chosen "
                          f"(its cell changed by {after.difference(board, *box):.1f}; kept as {label}-unexpected)")


# How much a piece's cell changes when the piece is chosen.
CHOSEN = 3.0


def swap_once(game, board, moves, label):
    """The middle one of the swaps read: its first piece chosen on the board
    at rest, then the second pressed."""
    (x0, y0), (x1, y1) = moves[len(moves) // 2]
    choose(game, board, (x0, y0), "choosing-" + label)
    game.click(*view_of(board).centre(x1, y1), pause=0)


def quick_swap_across_edge(game):
    """Two quick clicks 20 px apart, 10 px either side of the edge two pieces
    share, on the board at rest: a swap, not a double click."""
    board, moves = board_to_swap(game, "before-quick-swap")
    if not check(moves, f"{game.name}: a swap on the board before the quick clicks"):
        return
    (x0, y0), (x1, y1) = moves[-1]  # the second cell lies right of or below the first
    view = view_of(board)
    x, y = view.centre(x0, y0)
    if x1 > x0:
        edge = view.left + view.cell * x1
        first, second = (edge - 10, y), (edge + 10, y)
    else:
        edge = view.top + view.cell * y1
        first, second = (x, edge - 10), (x, edge + 10)
    game.xdo("mousemove", "--window", game.window, *game.to_window(*first), "click", "1",
             "sleep", "0.04", "mousemove", "--window", game.window, *game.to_window(*second), "click", "1")
    after = board_at_rest(game, "quick-swap")[-1]
    now = view_of(after)
    kept = sum(BoardView.alike(view.cells[i][j], now.cells[i][j]) for i, j in ((x0, y0), (x1, y1)))
    check(swap_went_through(board, after), f"{game.name}/quick-swap: two quick clicks across a cell edge swap "
          f"and score (score changed by {score_change(board, after):.1f}; {kept} of the two cells ({x0}, {y0}) "
          f"and ({x1}, {y1}) as before)")


def swap_went_through(before, after):
    """Whether the game took a swap between two pictures of the board at
    rest: a swap lines up three and scores. The two cells tell less, as the
    refill may bring their kinds back."""
    return score_change(before, after) > 0.5


def unscored(boards):
    """The swaps, numbered from 1, that did not score, of the pictures of the
    board at rest each swap was made on followed by the one after the last."""
    return [n for n in range(1, len(boards)) if not swap_went_through(boards[n - 1], boards[n])]


def score_change(before, after):
    """How far the score's digits differ between two pictures of a board."""
    return after.difference(before, *after.box(SCORE))


def play_swaps(game, count, label="swaps"):
    """Swaps pieces that line up three, found on the board at rest; each
    swap taken scores. A pair of pictures, the board swapped on and the
    board at rest after, is kept for each that did not."""
    began = time.time()
    boards = []
    board, moves = board_to_swap(game, "before-" + label, keep=False)
    while moves:
        swap_once(game, board, moves, label)
        boards.append(board)
        if len(boards) == count:
            board = board_at_rest(game, label)[-1]
            break
        board, moves = board_to_swap(game, "before-" + label, keep=False)
    boards.append(board)
    missed = unscored(boards)
    for n in missed:
        game.keep(boards[n - 1], f"{label}-{n}-unscored-before")
        game.keep(boards[n], f"{label}-{n}-unscored-after")
    made = len(boards) - 1
    check(made and not missed, f"{game.name}: each of the {label} scored (swaps {missed} of {made} did not)")
    print(f"{game.name}: {made} {label} in {time.time() - began:.1f} s", flush=True)
    return made


def resume(game):
    """Clicks beside the board until the pause overlay has gone. The game
    takes the focus back a moment after the X server gives it (SDL holds a
    focus-in back a little), and a click before that may not resume it; a
    click there once resumed does nothing."""
    def clicked():
        game.click(*OFF_BOARD, pause=0)
        return game.xshot("resuming", until=lambda p: not paused(p), timeout=5, keep=False)

    wait_until("the pause overlay going", clicked, ready=lambda p: not paused(p), every=0, or_last=True)


def paused_by_focus_loss(game, label):
    """The pause overlay once the focus, given to another window, has come
    back. The game sees the focus go only once it has stayed away a moment
    (SDL holds a change of focus back a little), and may draw the overlay
    only once it has the focus again: looked for while away first, for a
    while, then once back."""
    game.xshot(label, until=paused, timeout=10, keep=False)
    game.activate()
    return game.xshot(label, until=paused)


def pause_and_resume(game):
    """P pauses; the overlay is taken by X, as any key would resume."""
    board = board_at_rest(game, "before-pause")
    game.key("p", pause=0)
    overlay = game.xshot("paused", until=paused)
    check(paused(overlay), f"{game.name}/paused: the pause overlay shows")
    resume(game)
    after = board_on_screen(game, "resumed")
    check(same_board_on_some(board, after) >= IDLE_ALIKE, f"{game.name}/resumed: the board is the one paused")


def focus_lost_mid_drag(game):
    """A piece pressed, the focus lost, the button released elsewhere: the
    game pauses and no piece stays held."""
    board, moves = board_to_swap(game, "before-drag")
    if not check(moves, f"{game.name}: a swap on the board before the drag"):
        return
    view = view_of(board)
    (x0, y0), (x1, y1) = moves[0]             # a drag that lines up three
    a, b = view.centre(x0, y0), view.centre(x1, y1)
    game.move(*a)
    game.xdo("mousedown", "1")
    time.sleep(0.1)
    game.move(a[0] + 1, a[1] + 1)              # pressed, not yet a swap
    game.focus_away()
    game.move(*b)                              # a held piece would swap now
    game.xdo("mouseup", "1")
    overlay = paused_by_focus_loss(game, "focus-lost-mid-drag")
    check(paused(overlay), f"{game.name}/focus-lost-mid-drag: the game pauses")
    resume(game)
    game.move(*a)                              # and once resumed
    game.move(*b)
    after = board_on_screen(game, "after-focus-drag")[-1]
    unchanged = view_of(after)
    # A swap would change both cells; a glint may change one.
    kept = any(BoardView.alike(view.cells[x][y], unchanged.cells[x][y]) for x, y in ((x0, y0), (x1, y1)))
    check(kept and same_board(board, after) >= IDLE_ALIKE,
          f"{game.name}/after-focus-drag: no piece moved without a press "
          f"({same_board(board, after)} of 64 cells unchanged)")
    game.click(*OFF_BOARD, pause=0.2)       # the pressed piece stays chosen: let it go


def focus_lost_mid_swap(game):
    """The focus lost while two pieces change places: paused, then resumed,
    the swap ends and play goes on."""
    board, moves = board_to_swap(game, "before-swap")
    if not check(moves, f"{game.name}: a swap on the board before the focus is lost"):
        return
    view = view_of(board)
    (x0, y0), (x1, y1) = moves[0]
    choose(game, board, (x0, y0), "choosing-before-focus-loss")
    game.click(*view.centre(x1, y1), pause=0.0)
    game.focus_away()
    overlay = paused_by_focus_loss(game, "focus-lost-mid-swap")
    check(paused(overlay), f"{game.name}/focus-lost-mid-swap: the game pauses")
    resume(game)
    after = board_on_screen(game, "after-focus-swap")[-1]
    check(swap_went_through(board, after), f"{game.name}/after-focus-swap: the swap went through and scored "
          f"(score changed by {score_change(board, after):.1f})")


def casual_game(game, swaps, rough):
    game.click(*MAIN_NEW_GAME, pause=0.3)
    reach(game, "game-picker", "the game picker")
    game.click(*PICK_CASUAL, pause=0.3)
    tutorial = game.wait_for("tutorial", tutorial_shown)
    check(tutorial_shown(tutorial), f"{game.name}/tutorial: the tutorial page shows first")
    game.click(*TUTORIAL_OK, pause=0.3)
    board_on_screen(game, "casual")
    made = play_swaps(game, swaps // 2)
    quick_swap_across_edge(game)
    if rough:
        focus_lost_mid_drag(game)
        focus_lost_mid_swap(game)
        pause_and_resume(game)
    made += play_swaps(game, swaps - swaps // 2, "more-swaps")
    check(made >= swaps * 3 // 4, f"{game.name}: {swaps} swaps found on the board (made {made})")


def options_in_game(game, software):
    """The in-game menu, the options: the volume, then the other renderer;
    the game is saved as the program restarts."""
    menu_from_board(game, "popup-menu")
    game.click(*POPUP_OPTIONS, pause=0.3)
    options = reach(game, "options", "the options")
    thumb = volume_thumb(options)
    if check(thumb is not None, f"{game.name}/options: the volume slider's thumb shows"):
        game.drag(thumb, OPTIONS_VOLUME_Y, thumb - 120, OPTIONS_VOLUME_Y, pause=0)
        # The picture taken as the drag ends may show the game before it
        # acted on the drag.
        volume = game.wait_for("volume", lambda p: screen_name(p) == "the options" and thumb_moved(p, thumb))
        check(thumb_moved(volume, thumb), f"{game.name}/volume: the thumb follows the drag "
              f"(from {thumb} to {volume_thumb(volume)}, on {screen_name(volume)})")
    switch_renderer(game, software, "restarted")
    check(profile_file(game.data_home, "casual.sav") is not None, f"{game.name}: the Casual game was saved")


def thumb_moved(picture, thumb):
    """Whether the volume's thumb shows well left of where it was."""
    moved = volume_thumb(picture)
    return moved is not None and moved < thumb - 60


def volume_thumb(picture):
    """The middle of the white thumb on the volume track, or None."""
    white = [x for x in range(320, 612) if min(picture.at(x, OPTIONS_VOLUME_Y)) > 200]
    return (white[0] + white[-1]) // 2 if white else None


def resume_casual(game, label):
    game.click(*MAIN_RESUME, pause=0.3)
    reach(game, "resume-picker", "the resume picker")
    game.click(*PICK_CASUAL, pause=0.3)
    board_on_screen(game, label)


def closed_mid_level(game):
    game.close_window()
    status = game.wait_exit()
    check(status == 0, f"{game.name}: closed in a level, the game exits with status 0 (got {status})")
    check(profile_file(game.data_home, "casual.sav") is not None, f"{game.name}: the Casual game was saved")
    game.start()
    leave_title(game, "main-menu-again", "the main menu")
    resume_casual(game, "resumed-after-close")


def to_main_menu(game, label):
    """From a Casual game through the in-game menu; the game is saved."""
    menu_from_board(game, label + "-popup")
    game.click(*POPUP_MAIN_MENU, pause=0.3)
    message = reach(game, label + "-saved-message", "a message box")
    game.click(*MESSAGE_OK, pause=0.3)
    reach(game, label + "-main-menu", "the main menu")
    return message


def find_start(picture):
    """The journey's start square on the map: the green one; None on any
    other screen."""
    if screen_name(picture) != "the journey map":
        return None
    for x, y in MAP_STARTS:
        cx, cy = map_square(x, y)
        if green(picture.mean_at(cx - 15, cy - 15, cx + 15, cy + 15)):
            return cx, cy
    return None


def map_shown(game, label, start=None):
    """The map once its start square shows (the one given) and the
    transition's piece has left the middle. The start square glows and the
    tip beside it moves: the half of the map away from them is watched."""
    before = game.last
    game.wait_for(label, lambda picture: find_start(picture) is not None and start in (None, find_start(picture)))
    chart = game.settled(label, region=away_from(find_start(game.last)))
    looks_like_a_screen(game, chart, label)
    differs(game, chart, before, label)
    return chart


def away_from(start):
    """The half of the map away from its start square (the middle when
    none shows), which stands still while the map is left alone."""
    x, y = start or map_square(4, 4)
    if x != map_square(4, 4)[0]:
        return (190, 68, 400, 540) if x > 400 else (400, 68, 680, 540)
    return (190, 300, 680, 540) if y < 300 else (190, 68, 680, 300)


# How far the half of the map away from the start square may change while
# the map stands; a level opening grows its piece over the whole map.
MAP_STANDING = 2.0


def open_level(game, start):
    """Presses the map's start square until the level's tutorial page shows:
    that picture, or the last one at the deadline. The map takes the square
    under the pointer from the last move it saw, and sees none while it is
    busy: a fresh move before each press. Under a still pointer the map may
    show a square's tip, which reaches into any half of it: the map at rest
    is the map unchanged from the first picture of the rest, not from the
    one before the press."""
    away = away_from(start)
    apart = {}

    def standing(pictures):
        first = pictures[0]
        for picture in pictures[1:]:
            if (id(first), id(picture)) not in apart:
                apart[id(first), id(picture)] = (first, picture, picture.difference(first, *picture.box(away)))
        return find_start(pictures[-1]) == start and all(apart[id(first), id(p)][2] < MAP_STANDING
                                                          for p in pictures[1:])

    level = press_until(game, start, lambda: game.move(start[0] + 30, start[1] + 30), tutorial_shown, standing,
                        "journey-opening")
    game.keep(level, "journey-tutorial")
    return level


def press_until(game, point, before, outcome, unanswered, label):
    """Presses a point until a picture shows the outcome: that picture, or
    the last one at the deadline. Each press follows before() and is made
    again only once a Rest of pictures after it stand unanswered together
    (the press was not taken)."""
    deadline = time.monotonic() + DEADLINE
    while True:
        before()
        game.click(*point, pause=0)
        still = Rest(unanswered)
        while not still.whole():
            picture = game.screenshot(label, keep=False)
            if outcome(picture) or time.monotonic() >= deadline:
                return picture
            if picture.taken > game.input_at:
                still.add(picture)
            else:
                still.clear()
            time.sleep(0.2)


def journey(game):
    """A new journey at Normal, its start square, a level played a little
    and left for the map through the in-game menu, then the main menu."""
    game.click(*MAIN_NEW_GAME, pause=0.3)
    reach(game, "journey-picker", "the game picker")
    game.click(*PICK_JOURNEY, pause=0.3)
    reach(game, "difficulty", "the difficulty picker")
    game.click(*PICK_NORMAL, pause=0.3)
    chart = map_shown(game, "journey-map")
    start = find_start(chart)
    if not check(start is not None, f"{game.name}/journey-map: the start square shows"):
        return
    level = open_level(game, start)
    check(tutorial_shown(level), f"{game.name}/journey-tutorial: the level's tutorial page shows "
          f"(saw {screen_name(level)})")
    game.click(*TUTORIAL_OK, pause=0.3)
    board_on_screen(game, "journey-level")
    play_swaps(game, 2, "journey-swaps")
    menu_from_board(game, "journey-popup", "the level's popup menu")
    game.click(*POPUP_JOURNEY_MAP, pause=0.3)
    reach(game, "leave-level-question", "a question")
    game.click(*QUESTION_YES, pause=0.3)
    again = map_shown(game, "back-on-map", start)
    check(find_start(again) == start, f"{game.name}/back-on-map: the map is the journey's")
    game.click(*MAP_MENU, pause=0.3)
    reach(game, "map-popup", "the popup menu")
    game.click(*POPUP_MAIN_MENU, pause=0.3)
    reach(game, "journey-saved-message", "a message box")
    game.click(*MESSAGE_OK, pause=0.3)
    reach(game, "main-menu-after-journey", "the main menu")
    check(profile_file(game.data_home, "journey.sav") is not None, f"{game.name}: the journey was saved")


def records(game):
    """The records screen opens on the high scores; the arrow turns to the
    statistics, then the jigsaw page; the middle button goes back."""
    game.click(*MAIN_HIGH_SCORES, pause=0.3)
    pages = [reach(game, "high-scores", "the high scores")]
    for label, name in (("statistics", "the statistics"), ("jigsaw", "the jigsaw page")):
        game.click(*RECORDS_LEFT, pause=0.3)
        pages.append(reach(game, label, name))
    check(pages[2].difference(pages[0]) > 4, f"{game.name}/jigsaw: the third page is not the first again")
    game.click(*RECORDS_MAIN_MENU, pause=0.3)
    reach(game, "main-menu-after-records", "the main menu")


def quit_game(game):
    game.click(*MAIN_EXIT, pause=0.2)
    status = game.wait_exit()
    check(status == 0, f"{game.name}: Exit ends the game with status 0 (got {status})")


def profile_file(data_home, name):
    found = glob.glob(os.path.join(data_home, "**", "Profiles", "Tester", name), recursive=True)
    return found[0] if found else None


def progress_counts(data_home):
    """Pieces popped and Casual games played, from the progress block."""
    path = profile_file(data_home, "config.cfg")
    if path is None:
        return None
    with open(path, "rb") as f:
        block = f.read()
    if len(block) != 1284:
        return None
    return struct.unpack_from("<I", block, 4)[0], struct.unpack_from("<I", block, 40)[0]


def whole_flow(game, hardware_first, swaps, rough):
    first_start(game)
    if not hardware_first:
        game.click(*MAIN_OPTIONS, pause=0.3)
        reach(game, "main-options", "the options")
        switch_renderer(game, True, "software")
    casual_game(game, swaps, rough)
    options_in_game(game, hardware_first)
    resume_casual(game, "resumed")
    if rough:
        closed_mid_level(game)
    saved_message = to_main_menu(game, "casual")
    journey(game)
    records(game)
    quit_game(game)
    counts = progress_counts(game.data_home)
    check(counts is not None and counts[0] > 0 and counts[1] >= 1,
          f"{game.name}: the progress block counts pieces popped and Casual games played ({counts})")
    return saved_message


def without_write_rights():
    """Root writes into read-only folders: the game then runs without that
    right. Where this process holds no such right (a plain user, or CI's
    root, which keeps no capability it does not need), there is none to
    drop, nor the right to drop one."""
    with open("/proc/self/status") as status:
        effective = next(int(line.split()[1], 16) for line in status if line.startswith("CapEff:"))
    if not effective & (1 << 1 | 1 << 2):  # CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
        return []
    return ["setpriv", "--inh-caps=-dac_override,-dac_read_search", "--bounding-set=-dac_override,-dac_read_search"]


def read_only_data(program_dir, shots_dir, data_home, saved_message):
    """The data folder of an earlier run, made read-only: the game starts,
    names the folder it cannot write once, tells the player of each file it
    could not save, resumes, plays, says the game could not be saved, and
    quits cleanly, leaving every file as it was (but the test's own record
    of what the game printed)."""
    game = Game(program_dir, data_home, "-hardware", shots_dir, name="read-only")
    game.wrapper = without_write_rights()
    output = game.output_path()
    # Made before the listing: the game's output is the test's own record.
    open(output, "ab").close()
    files = sorted(glob.glob(os.path.join(data_home, "**"), recursive=True))
    before = {path: open(path, "rb").read() for path in files if os.path.isfile(path) and path != output}
    printed_before = os.path.getsize(output) if os.path.exists(output) else 0
    subprocess.run(["chmod", "-R", "a-w", data_home], check=True)
    # The test's record stays writable: only a root able to write anywhere
    # could write it in a read-only folder.
    os.chmod(output, 0o644)
    try:
        game.start()
        told = dismiss_messages(game, "title-messages", play_button)
        leave_title(game, "main-menu", "the main menu", "a message box")
        told += dismiss_messages(game, "main-menu-messages", lambda p: not message_shown(p))
        check(told >= 1, "read-only: the player is told of the files that could not be saved")
        resume_casual(game, "resumed")
        play_swaps(game, 2)
        menu_from_board(game, "popup-menu")
        game.click(*POPUP_MAIN_MENU, pause=0.3)
        message = reach(game, "not-saved-message", "a message box")
        if saved_message is not None:
            check(message.difference(saved_message, *message.box(TEXT_BOX)) > 2,
                  "read-only: the message is not the one of a game saved")
        game.click(*MESSAGE_OK, pause=0.3)
        reach(game, "main-menu-after", "the main menu", "a message box")
        check(dismiss_messages(game, "main-menu-after-messages", lambda p: not message_shown(p)) == 0,
              "read-only: each file is told once")
        quit_game(game)
        with open(output, "rb") as f:
            printed = f.read()[printed_before:].decode(errors="replace")
        check(printed.count("cannot be made or written") == 1,
              f"read-only: the game names the data folder it cannot write, once (it printed {printed!r})")
        after = {path: open(path, "rb").read() for path in before}
        check(after == before, "read-only: every file of the data folder is as it was")
        check(sorted(glob.glob(os.path.join(data_home, "**"), recursive=True)) == files,
              "read-only: no file was added")
    finally:
        game.kill()
        subprocess.run(["chmod", "-R", "u+w", data_home])


def main():
    program_dir, shots_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(shots_dir, ignore_errors=True)
    started = time.time()
    homes = []
    saved_message = None
    for hardware_first, swaps, rough in ((True, 20, True), (False, 6, False)):
        data_home = temporary_data_home()
        homes.append(data_home)
        name = "hardware-first" if hardware_first else "software-first"
        game = Game(program_dir, data_home, "-hardware", shots_dir, name=name)
        try:
            saved_message = whole_flow(game, hardware_first, swaps, rough)
        except Exception as error:  # a step that could not run is a failure, not a crash
            check(False, f"{game.name}: {error}")
        finally:
            game.kill()
        print(f"{name}: {time.time() - started:.0f} s", flush=True)
    try:
        read_only_data(program_dir, shots_dir, homes[-1], saved_message)
    except Exception as error:
        check(False, f"read-only: {error}")
    for home in homes:
        shutil.rmtree(home, ignore_errors=True)
    print(f"screenshots in {shots_dir}; {time.time() - started:.0f} s")
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

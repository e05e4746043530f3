#!/usr/bin/env python3
"""How the suites tell a screen, a screen at rest and a swap made, on
pictures made from the program's own art and on pictures as a slow game
saves them.

    ScreenReadersTest.py PROGRAM_DIR"""

import glob
import os
import subprocess
import sys
import tempfile

from gamedriver import REST_SPAN, Game, LevelUpBanner, Picture, report
from PlayThrough import MAP_STARTS, SCORE, find_start, map_square, screen_name, unscored

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def picture_of(*convert_args):
    """A picture made by ImageMagick's convert from the arguments given."""
    with tempfile.NamedTemporaryFile(suffix=".bmp", delete=False) as f:
        path = f.name
    try:
        subprocess.run(["convert", *convert_args, f"bmp3:{path}"], check=True, capture_output=True)
        return Picture(path)
    finally:
        os.remove(path)


def flat(colour):
    return picture_of("-size", "800x600", f"xc:{colour}")


def main_menu_under_a_transition(program_dir):
    """The main menu as the journey's map opens over it: its New Game button
    (green, where a journey may start) and High Scores showing below the
    transition's piece."""
    art = os.path.join(program_dir, "graphics", "mainmenu")
    return picture_of(os.path.join(art, "background.jpg"),
                      os.path.join(art, "newgame.png"), "-geometry", "+202+420", "-composite",
                      os.path.join(art, "highscores.png"), "-geometry", "+0+441", "-composite",
                      "-fill", "#e08a3c", "-draw", "rectangle 190,90 610,480")


def board_under(program_dir, banner, centre_y, dim=0.0, flash=0.0):
    """The board's background with a row of every kind of piece, dimmed
    with the level-up's dark blue and whitened by a firework's flash as
    much as asked, and a banner of the program's over it all, centred at
    the height given, as the game draws its level-up."""
    art = os.path.join(program_dir, "graphics")
    pieces = sorted(glob.glob(os.path.join(art, "quorbs", "qb[0-9]0.png")))
    row = []
    for i, piece in enumerate(pieces):
        row += [piece, "-geometry", f"+{140 + 65 * i}+{centre_y - 28}", "-composite"]
    return picture_of(os.path.join(art, "gameplay", "background.jpg"), "-resize", "800x600!", *row,
                      "-fill", "rgb(0,0,64)", "-colorize", f"{dim * 100:.0f}%",
                      "-fill", "white", "-colorize", f"{flash * 100:.0f}%",
                      os.path.join(art, "gameplay", f"{banner}.png"), "-gravity", "center",
                      "-geometry", f"+0{centre_y - 300:+d}", "-composite")


def map_of_a_new_journey(program_dir):
    """The journey map with its buttons where the game draws them, its start
    square at the middle of the left edge and locked squares at the other
    places a journey may start."""
    art = os.path.join(program_dir, "graphics", "map")
    squares = []
    for place in MAP_STARTS:
        x, y = map_square(*place)
        square = "start.png" if place == (0, 4) else "gridsquare_locked.png"
        squares += [os.path.join(art, square), "-geometry", f"+{x - 25}+{y - 24}", "-composite"]
    return picture_of(os.path.join(art, "background.jpg"),
                      os.path.join(art, "menu.png"), "-geometry", "+705+358", "-composite",
                      os.path.join(art, "puzzle.png"), "-geometry", "+705+448", "-composite", *squares)


class SlowGame:
    """A game that draws a frame only now and then, as one fallen behind
    does: each screenshot is the frame it drew last, and the pictures come
    a quarter of a second apart in its time."""

    def __init__(self, frames):
        self.frames = list(frames)
        self.clock = 0.0
        self.last = self.previous = None

    def screenshot(self, label, keep=True):
        frame = self.frames.pop(0) if len(self.frames) > 1 else self.frames[0]
        picture = Picture.__new__(Picture)
        picture.__dict__.update(frame.__dict__)
        self.clock += 0.25
        picture.taken = self.clock
        self.previous, self.last = self.last, picture
        return picture

    def keep(self, picture, label):
        pass


def main():
    program_dir = os.path.abspath(sys.argv[1])
    LevelUpBanner.learn(program_dir)

    # The map is known with its start square; the main menu is never the
    # map, whatever of it a transition leaves.
    chart = map_of_a_new_journey(program_dir)
    expect(screen_name(chart) == "the journey map" and find_start(chart) == map_square(0, 4),
           f"the map read as {screen_name(chart)} with its start square at {find_start(chart)}")
    menu = main_menu_under_a_transition(program_dir)
    expect(screen_name(menu) != "the journey map" and find_start(menu) is None,
           f"the main menu under a transition read as {screen_name(menu)} with its start square at "
           f"{find_start(menu)}")

    # A frame of a transition saved twice in a row is no screen at rest: the
    # screen the transition leads to is.
    passing, moved, screen = flat("#e08a3c"), flat("#a05020"), flat("#202060")
    game = SlowGame([passing, passing, passing, moved, screen])
    settled = Game.settled(game, "transition")
    expect(settled.mean() == screen.mean(), f"the screen at rest is the transition's frame "
           f"(mean colour {settled.mean()}, the screen's is {screen.mean()})")

    # A rest spans its seconds in the game's time, not only its count of
    # pictures: a loaded machine draws a frame now and then, and saves the
    # same one for many pictures in a row.
    game = SlowGame([passing] * 6 + [screen])
    settled = Game.settled(game, "transition")
    expect(settled.mean() == screen.mean(), f"a rest shorter than {REST_SPAN} s of the game's time is the "
           f"transition's frame (mean colour {settled.mean()}, the screen's is {screen.mean()})")

    # The screen the input leads to holds on every picture of its rest: a
    # sign seen, gone and seen again is not yet the screen at rest, however
    # little the rest of the picture moves.
    def marked(shown):
        return picture_of("-size", "800x600", "xc:#202060", *(["-fill", "white", "-draw", "rectangle 10,10 19,19"]
                                                             if shown else []))

    game = SlowGame([marked(True)] + [marked(False)] * 7 + [marked(True)])
    settled = Game.settled(game, "sign", until=lambda p: p.mean_at(10, 10, 20, 20)[0] > 200)
    unmarked_until = 8 * 0.25
    expect(settled.taken - unmarked_until >= REST_SPAN, f"settled on a sign held only "
           f"{settled.taken - unmarked_until:.2f} s of its rest (the rest spans {REST_SPAN} s)")

    # The level-up is told by its banner on every picture where it shows:
    # rising in from below, over the dimming and a firework's flash, and
    # leaving over the board at the top; the level's end banner, in the
    # same colours, never.
    for centre, dim, flash in ((620, 0.10, 0.0), (300, 0.42, 0.0), (300, 0.42, 0.6), (300, 0.42, 1.0),
                               (150, 0.2, 0.0), (-5, 0.0, 0.0)):
        picture = board_under(program_dir, "levelup", centre, dim, flash)
        expect(screen_name(picture) == "the level-up", f"the level-up at height {centre}, dimmed {dim}, flash "
               f"{flash}, read as {screen_name(picture)}")
    for centre in range(-40, 660, 20):
        picture = board_under(program_dir, "Win", centre)
        expect(not LevelUpBanner.shown(picture), f"the level's end banner at height {centre} read as the level-up")

    # A swap is read by the score: the refill may bring the kinds of every
    # cell it touched back, and then only the score tells it was made.
    def scoring(digits):
        return picture_of("-size", "800x600", "xc:#202060", "-fill", "white", "-draw",
                          f"rectangle {SCORE[0] + 10},{SCORE[1] + 5} {SCORE[0] + 10 + 20 * digits},{SCORE[3] - 5}")

    boards = [scoring(1), scoring(2), scoring(3), scoring(3)]
    expect(unscored(boards) == [3], f"swaps read by what the board's cells show, not by the score "
           f"(read as unscored: {unscored(boards)}; only the third was)")

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())

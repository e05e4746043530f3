#!/usr/bin/env python3
"""How the suites tell a screen, a screen at rest and a swap made, on
pictures made from the program's own art and on pictures as a slow game
saves them.

    ScreenReadersTest.py PROGRAM_DIR"""

import os
import subprocess
import sys
import tempfile

from gamedriver import Game, Picture, report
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

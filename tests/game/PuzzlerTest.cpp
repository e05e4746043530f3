// The records screen: page slides, dragging jigsaw pieces home through the
// input queue, hostile progress data and layout files, statistics texts.
#include "game/Puzzler.h"

#include "game/Game.h"
#include "game/Map.h"
#include "game/ProfileProgress.h"
#include "support/MenuSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace {
// Offset from the screen's piece coordinates to window pixels: a piece centred at (0, 0) sits at
// window pixel (168, 129), so (-168, -129) in piece coordinates is the window's top-left corner.
constexpr int kOrigin[2] = {168, 129};

// Links every entry of one folder into another, but the one named.
void LinkAllBut(const fs::path& from, const fs::path& to, const std::string& except)
{
    // Files become file links and folders become folder links, so everything but the skipped entry
    // stays reachable under the new folder.
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() == except)
            continue;
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), to / entry.path().filename());
        else
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }
}

// The first picture's layout file swapped for one with 25 pieces, all at
// (100, 50), in lower case, between other tags.
void WriteOversizedLayout()
{
    // The link is read before it is removed, because the real folder's path is needed to rebuild
    // the tree beside it; this throws if "graphics" is not a link.
    const fs::path real = fs::read_symlink("graphics");
    fs::remove("graphics");
    fs::create_directories("graphics/jigsaws/puzzle1");
    // Each level links all but the one entry replaced at the next level, down to puzzle1, where
    // only info.cfg is left out and written fresh.
    LinkAllBut(real, "graphics", "jigsaws");
    LinkAllBut(real / "jigsaws", "graphics/jigsaws", "puzzle1");
    LinkAllBut(real / "jigsaws" / "puzzle1", "graphics/jigsaws/puzzle1", "info.cfg");
    std::ofstream file("graphics/jigsaws/puzzle1/info.cfg");
    file << "<NAME>big</NAME>\n";
    // Five more pieces than the picture's first entries; the test expects piece 20's target to
    // come from its own sprite, not from these extras.
    for (int i = 0; i < 25; ++i)
        file << "<piece><SIZE>1,1</SIZE><pos>100,50</pos></piece>\n";
}
} // namespace

// Slides both ways, the layout file, hostile data, a quick drag, a drop at
// exactly 20 pixels, a focus loss in mid-drag, drops anywhere on the screen and off
// it, and the lock that completes a picture.
TEST(PuzzlerTest, PiecesAreDraggedHomeAndPagesSlideBothWays)
{
    GameAppHarness harness;
    // Swapped between the harness's setup and Start, so the app loads the oversized file.
    WriteOversizedLayout();
    ScriptedQuorbSwapApp& app = harness.Start();
    JigsawPieceRecord* loose = nullptr;
    Point home;
    int slideTicks = 0;
    float lastOffset = 0;
    bool fixedOnOpen = false;
    bool homesRead = false;
    bool slidRight = false;
    bool slidBack = false;
    bool stayedAt20 = false;
    bool keptWhereHeld = false;
    bool keptWhereDropped = false;
    bool keptOnScreen = false;
    bool locked = false;
    // Read on each call, because app.puzzler is null before the screen opens.
    auto puzzler = [&app] { return app.puzzler; };
    // A page slide is running while pageRemaining is not zero; steps that click or drag wait for
    // it to finish.
    auto atRest = [&] { return puzzler() != nullptr && puzzler()->pageRemaining == 0; };
    // Pointer moves that take the loose piece by its centre and drop its
    // centre at `to`: a small first step past the drag threshold, or at
    // once, a step that leaves the piece before the drag starts.
    auto dragTo = [&](Point to, bool release, bool quick = false) {
        // A piece's x and y are its centre, matching pieceTargets, which is a corner plus half the
        // sprite.
        const int cx = int(loose->x) + kOrigin[0];
        const int cy = int(loose->y) + kOrigin[1];
        app.input.Press(cx, cy);
        // The 3-pixel step starts the drag before the jump; a quick drag jumps straight from the
        // press.
        if (!quick)
            app.input.Move(cx + 3, cy);
        const int tx = int(to.x) + kOrigin[0];
        const int ty = int(to.y) + kOrigin[1];
        app.input.Move(tx, ty);
        // Left unreleased, the piece stays held for the focus-loss step.
        if (release)
            app.input.Release(tx, ty);
    };
    app.everyUpdate = [&] {
        if (puzzler() == nullptr)
            return;
        // Counts the updates in which page 0 moved, which is the length of a slide.
        if (puzzler()->pageOffsets[0] != lastOffset)
            ++slideTicks;
        lastOffset = puzzler()->pageOffsets[0];
    };
    app.When([&] { return Settled(app); }, [&] {
        EnterProfile(app);
        ProfileProgress& progress = app.progress;
        // An out-of-range picture index and a NaN and infinite position: opening the screen should
        // bring both back into range.
        progress.currentJigsaw = 0xFFFFFFFFu;
        // Every piece of the first picture is owned and placed except piece 19, so locking that
        // piece completes the picture.
        for (int i = 0; i < kJigsawPiecesPerPicture; ++i) {
            progress.pieces[i].owned = 1;
            progress.pieces[i].placed = 1;
        }
        loose = &progress.pieces[19];
        loose->placed = 0;
        loose->x = std::numeric_limits<float>::quiet_NaN();
        loose->y = std::numeric_limits<float>::infinity();
        app.GoToPuzzler(false);
        Puzzler* screen = puzzler();
        fixedOnOpen = progress.currentJigsaw == 0 && std::isfinite(loose->x) && std::isfinite(loose->y) &&
                      loose->x >= ProfileProgress::kLooseMinX && loose->y <= ProfileProgress::kLooseMaxY &&
                      screen->pictureOffsets[0] == 0 && !screen->complete[0] && screen->pageOffsets[2] == 0;
        const Sprite& first = app.jigsawPieceSprites[0];
        const Sprite& second = app.jigsawPieceSprites[20];
        home = screen->pieceTargets[19];
        // Target = layout position + half sprite: a 40-pixel-wide sprite at x 100 gives 120. Piece
        // 20 belongs to the next picture, whose layout is not swapped.
        homesRead = home.x == float(100 + app.jigsawPieceSprites[19].mWidth / 2) &&
                    home.y == float(50 + app.jigsawPieceSprites[19].mHeight / 2) &&
                    screen->pieceTargets[0].x == float(100 + first.mWidth / 2) &&
                    screen->pieceTargets[20].x == float(second.mWidth / 2) &&
                    screen->pieceTargets[20].y == float(second.mHeight / 2);
        // A known spot; the step after the drop waits for x to leave 300.
        loose->x = 300;
        loose->y = 300;
        // Baseline reset so that changes made while opening are not counted as a slide.
        lastOffset = screen->pageOffsets[0];
        slideTicks = 0;
    });
    app.When([&] { return atRest(); }, [&] { app.ClickOn(puzzler()->scrollRightButton); });
    app.When([&] { return atRest() && puzzler()->pageOffsets[0] == 0; }, [&] {
        // Opened on page 2, a right scroll brings page 0 in over 32 changing updates, leaves page
        // 1 at 800 and wraps page 2 to -800.
        slidRight = slideTicks == 32 && puzzler()->pageOffsets[1] == 800 && puzzler()->pageOffsets[2] == -800;
        slideTicks = 0;
        app.ClickOn(puzzler()->scrollLeftButton);
    });
    app.When([&] { return atRest() && puzzler()->pageOffsets[2] == 0; }, [&] {
        // The left scroll reverses it, and page 2 comes back with page 0 pushed to 800.
        slidBack = slideTicks == 32 && puzzler()->pageOffsets[0] == 800;
        app.ClickOn(puzzler()->scrollRightButton);
    });
    app.When([&] { return atRest() && puzzler()->pageOffsets[0] == 0; },
             [&] { dragTo(Point(home.x + 20, home.y), true, true); });
    app.When([&] { return !puzzler()->dragging && loose->x != 300; }, [&] {
        // A piece 20 pixels off does not lock, and the piece stays the dragged one after release.
        stayedAt20 = loose->x == home.x + 20 && loose->y == home.y && !loose->placed &&
                     puzzler()->draggedPiece == loose;
        dragTo(Point(home.x + 60, home.y + 40), false);
    });
    app.When([&] { return puzzler()->draggedPiece == loose && loose->x == home.x + 60; }, [&] {
        // The window loses focus with the button still held.
        app.SetActive(false);
        app.CancelMouse();
        app.SetActive(true);
        // A cancelled drag leaves the piece where it was held; it is neither sent back nor placed.
        keptWhereHeld = loose->x == home.x + 60 && loose->y == home.y + 40 && !loose->placed;
        dragTo(Point(560, 300), true); // far from where new pieces are scattered
    });
    app.When([&] { return !puzzler()->dragging; }, [&] {
        keptWhereDropped = loose->x == 560 && loose->y == 300;
        dragTo(Point(-250, -200), true); // released off the screen
    });
    app.When([&] { return !puzzler()->dragging; }, [&] {
        // The drop is clamped so that the piece's centre lands on the window's corner, not off the
        // screen.
        keptOnScreen = loose->x == -kOrigin[0] && loose->y == -kOrigin[1];
        // One pixel closer than the 20-pixel drop, and close enough to lock.
        dragTo(Point(home.x + 19, home.y), true);
    });
    app.When([&] { return loose->placed; }, [&] {
        // Locking snaps the piece exactly onto its target and marks the picture complete.
        locked = loose->x == home.x && loose->y == home.y && puzzler()->complete[0] &&
                 puzzler()->ownedPieces[0].Get(0) == loose;
        app.Quit();
    });
    harness.RunAndClose();
    EXPECT_TRUE(fixedOnOpen);
    EXPECT_TRUE(homesRead);
    EXPECT_TRUE(slidRight);
    EXPECT_TRUE(slidBack);
    EXPECT_TRUE(stayedAt20);
    EXPECT_TRUE(keptWhereHeld);
    EXPECT_TRUE(keptWhereDropped);
    EXPECT_TRUE(keptOnScreen);
    EXPECT_TRUE(locked);
}

TEST(PuzzlerTest, StatisticsShowEveryCounterInItsRow)
{
    // Each row names its counter by a member pointer, so one table both fills the progress and
    // checks the text.
    const struct
    {
        const char* label;
        uint32_t ProfileProgress::*counter;
        uint32_t value;
        const char* text;
    } rows[Puzzler::kStatisticRows] = {
        {"Quorbs Popped:", &ProfileProgress::quorbsPopped, 3000000000u, "-1294967296"}, // shown signed
        {"Journey Levels Unlocked:", &ProfileProgress::journeyLevelsUnlocked, 12, "12"},
        {"Journey Levels Lost:", &ProfileProgress::journeyLevelsLost, 5, "5"},
        {"Journey Levels Won:", &ProfileProgress::journeyLevelsWon, 7, "7"},
        {"Journeys Completed:", &ProfileProgress::journeysCompleted, 2, "2"},
        {"Super Quorbs Created:", &ProfileProgress::superQuorbsCreated, 31, "31"},
        {"Highest Cascade:", &ProfileProgress::highestCascade, 9, "9"},
        {"Grimbos Broken:", &ProfileProgress::grimbosBroken, 64, "64"},
        {"Bonus Items Collected:", &ProfileProgress::bonusItemsCollected, 15, "15"},
        {"Casual Games Played:", &ProfileProgress::casualGamesPlayed, 3, "3"},
        {"Speed Games Played:", &ProfileProgress::speedGamesPlayed, 4, "4"},
        {"Highest Casual Level Reached:", &ProfileProgress::highestCasualLevel, 11, "11"},
        {"Highest Speed Level Reached:", &ProfileProgress::highestSpeedLevel, 8, "8"},
        {"Highest Journey Level Reached:", &ProfileProgress::highestJourneyLevel, 44, "44"},
    };
    // Value-initialised, so every counter is 0 and every row should read "0".
    ProfileProgress fresh{};
    ProfileProgress played{};
    for (const auto& row : rows)
        played.*row.counter = row.value;
    // Row k of the table must match the screen's row k, in order.
    for (int k = 0; k < Puzzler::kStatisticRows; ++k) {
        EXPECT_STREQ(Puzzler::StatisticLabel(k), rows[k].label);
        EXPECT_EQ(Puzzler::StatisticText(fresh, k), "0") << k;
        EXPECT_EQ(Puzzler::StatisticText(played, k), rows[k].text) << k;
    }
}

// From the journey map's puzzle button onto the jigsaw page and back; a
// click while the switch fades out is taken, the second click of a quick
// double click on the menu button is not.
TEST(PuzzlerTest, OverTheGameOpensOnTheJigsawAndReturnsToTheGame)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    bool jigsawFirst = false;
    bool clickedWhileFading = false;
    bool backToGame = false;
    int returnedAt = 0;
    // The map is usable only once its reveals have played out and it is enabled; a click any
    // earlier might not reach the puzzle button.
    auto mapIdle = [&app] {
        return Settled(app) && app.game != nullptr && app.game->map != nullptr && app.game->board == nullptr &&
               app.game->map->revealQueue.empty() && !app.game->map->disabled;
    };
    app.When([&] { return Settled(app); }, [&] {
        EnterProfile(app);
        app.gameMode = GameMode::Journey;
        app.difficulty = Difficulty::Normal;
        app.resumeGame = false;
        app.GoToGame(false);
    });
    app.When(mapIdle, [&] { app.ClickOn(app.game->map->puzzleButton); });
    // The screen is up and the switch fades out: buttons take clicks.
    app.When([&] { return app.puzzler != nullptr && app.transition != nullptr && !app.transition->growing; },
             [&] { app.ClickOn(app.puzzler->nextPictureButton); });
    app.When([&] { return Settled(app) && app.puzzler != nullptr; }, [&] {
        Puzzler& screen = *app.puzzler;
        // Picture 1 shows that the click made during the fade-out was taken.
        clickedWhileFading = app.progress.currentJigsaw == 1;
        // The screen opens on the jigsaw page, with both scroll buttons moved off screen (negative
        // positions), the menu button drawn from strip 5, and the game kept alive beneath it.
        jigsawFirst = screen.pageOffsets[0] == 0 && screen.scrollLeftButton.rect.x < 0 &&
                      screen.scrollRightButton.rect.y < 0 && screen.menuButton.strip == &screen.strips[5] &&
                      app.game != nullptr;
        // Two clicks in one step, as a quick double click; only the first may start the way back.
        app.ClickOn(screen.menuButton);
        app.ClickOn(screen.menuButton);
    });
    app.When([&] { return Settled(app) && app.puzzler == nullptr; }, [&] { returnedAt = app.updates; });
    // Waiting 200 updates gives a second, unwanted switch time to show up as a new puzzler or
    // transition.
    app.When([&] { return app.updates > returnedAt + 200; }, [&] {
        backToGame = app.puzzler == nullptr && app.transition == nullptr && app.game != nullptr;
        app.Quit();
    });
    harness.RunAndClose();
    EXPECT_TRUE(jigsawFirst);
    EXPECT_TRUE(clickedWhileFading);
    EXPECT_TRUE(backToGame);
}

// A Casual game lost in the whole application, headless: the lose overlay's
// click asks for a name for the score, writes it, and goes on to the records.
#include "game/AddProfileDialog.h"
#include "game/Board.h"
#include "game/EnterYourName.h"
#include "game/Game.h"
#include "game/LoseOverlay.h"
#include "game/Puzzler.h"
#include "game/TitleScreen.h"

#include "platform/Window.h"
#include "support/GameAppHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
namespace VirtualKey = Platform::VirtualKey;

namespace
{
// Makes the first profile and starts a Casual game with its tutorial pages
// switched off.
void StartCasualGame(ScriptedQuorbSwapApp& app)
{
    // Waits until loading is over and the title screen has placed its play button (x above zero),
    // since a click aimed at a button that has not yet been laid out would land in the wrong
    // place.
    app.When([&] { return !app.loading && app.titleScreen && app.titleScreen->playButton.rect.x > 0; },
             [&] { app.ClickOn(app.titleScreen->playButton); });
    // Only types the name here; the create button is clicked in a later step, once the typed name
    // has enabled it.
    app.When([&] { return app.Find<AddProfileDialog>() != nullptr; }, [&] { app.input.Type("Ann"); });
    app.When([&] { return app.Find<AddProfileDialog>() && !app.Find<AddProfileDialog>()->createButton.disabled; },
             [&] { app.ClickOn(app.Find<AddProfileDialog>()->createButton); });
    // Runs once the title screen and its switch are both gone. Every tutorial page is marked as
    // shown so that none opens over the board, and a new Casual game is started rather than a
    // resumed one.
    app.When([&] { return app.titleScreen == nullptr && app.transition == nullptr; },
             [&] {
                 for (uint8_t& shown : app.progress.tutorialShown) {
                     shown = 1;
                 }
                 app.gameMode = GameMode::Casual;
                 app.resumeGame = false;
                 app.GoToGame(false);
             });
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    // Reads the whole file into a string. A missing file gives an empty string, so a later find
    // fails the check instead of throwing.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The board of the running game once its ready banner is gone.
Board* PlayingBoard(ScriptedQuorbSwapApp& app)
{
    Board* board = app.game ? app.game->board : nullptr;
    // The caller sets started to true, so this returns null from then on and the step it gates
    // runs only once.
    return board && board->started == false && !board->readyOverlay && board->initialised ? board : nullptr;
}
} // namespace

TEST(LevelOverlaysAppTest, ALostCasualGameTakesTheNameForItsScoreThenShowsTheRecords)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    StartCasualGame(app);
    Board* board = nullptr;
    bool namedBeforePrompt = false;
    bool recordsShown = false;
    app.When([&] { return PlayingBoard(app) != nullptr; },
             [&] {
                 board = PlayingBoard(app);
                 board->started = true;
                 board->levelScore = 654321;
                 // Nothing left to swap: the next settle loses the game.
                 board->pieces.DeleteAll();
                 // With no pieces left, raising movingCount by one gives PieceMoveDone a move to
                 // finish. The pending lose check then runs on the empty board.
                 board->loseCheckPending = true;
                 board->movingCount += 1;
                 board->PieceMoveDone();
             });
    app.When([&] { return board && board->loseOverlay; },
             [&] {
                 EXPECT_EQ(board->loseOverlay->reason, LoseReason::NoMoves);
                 EXPECT_EQ(app.game->deleteSave, 1);
                 // This first click comes while the prompt is still fading in. namedBeforePrompt
                 // records whether it opened the name dialog anyway, and the test expects that it
                 // did not.
                 app.ClickOn(*board->loseOverlay);
                 namedBeforePrompt = app.Find<EnterYourName>() != nullptr;
             });
    // Clicks again only once promptAlpha has reached 1, when the prompt is fully shown.
    app.When([&] { return board && board->loseOverlay && board->loseOverlay->promptAlpha >= 1.0f; },
             [&] { app.ClickOn(*board->loseOverlay); });
    app.When([&] { return app.Find<EnterYourName>() != nullptr; },
             [&] {
                 app.input.Type("Zed");
                 app.input.Char(VirtualKey::Return);
             });
    // The records screen is up once the puzzler exists and its switch has ended.
    app.When([&] { return app.puzzler != nullptr && app.transition == nullptr; },
             [&] {
                 EXPECT_STREQ(app.casualScores.GetName(0).CStr(), "Zed");
                 EXPECT_EQ(app.casualScores.GetScore(0), 654321);
                 // Already on disk: a game killed now keeps the score.
                 EXPECT_NE(ReadText(harness.DataPath("Profiles/Normal.hs")).find("Zed"), std::string::npos);
                 recordsShown = true;
                 // Quit ends the loop that RunAndClose runs, so the checks below see the final
                 // state.
                 app.Quit();
             });
    harness.RunAndClose();

    // Stays false if the records step never ran, for example when the run stopped before reaching
    // it.
    EXPECT_TRUE(recordsShown);
    EXPECT_FALSE(namedBeforePrompt) << "clicks wait for the prompt";
    EXPECT_FALSE(fs::exists(harness.DataPath("Profiles/Ann/casual.sav"))) << "a lost game leaves no save";
    EXPECT_NE(ReadText(harness.DataPath("Profiles/Normal.hs")).find("Zed"), std::string::npos);
}

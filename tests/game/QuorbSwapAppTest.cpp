// The whole application, headless: start-up and loading, the first profile,
// the switch to the next screen, the profile dialogs, quitting from inside
// every modal dialog, and the focus going in the middle of a move or of a
// screen switch.
#include "app/Graphics.h"
#include "game/AddProfileDialog.h"
#include "game/AppAsset.h"
#include "game/Board.h"
#include "game/EnterYourName.h"
#include "game/Game.h"
#include "game/InfoDialog.h"
#include "game/LoseOverlay.h"
#include "game/PauseOverlay.h"
#include "game/PopupMenu.h"
#include "game/Map.h"
#include "game/ProfileManagerDialog.h"
#include "game/Quorb.h"
#include "game/ReadyOverlay.h"
#include "game/TitleScreen.h"
#include "game/Tutor.h"
#include "game/Transition.h"

#include "platform/Window.h"
#include "support/FileModes.h"
#include "support/GameAppHarness.h"
#include "support/MenuSteps.h"
#include "support/SdlEventInjector.h"
#include "support/StrayGadgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace VirtualKey = Platform::VirtualKey;

namespace {

bool ReadyToPlay(ScriptedQuorbSwapApp& app)
{
    return !app.loading && app.titleScreen != nullptr && app.titleScreen->playButton.rect.x > 0;
}

void Backspace(ScriptedQuorbSwapApp& app, int times)
{
    for (int i = 0; i < times; ++i)
        app.input.Char(VirtualKey::Back); // the window delivers it as a character
}

// The board of the running game, settled, not paused, and its window active.
Board* IdleBoard(ScriptedQuorbSwapApp& app)
{
    Board* board = app.game ? app.game->board : nullptr;
    bool idle = board && board->initialised && !board->readyOverlay && board->movingCount == 0 &&
                !app.game->IsPaused() && app.active;
    return idle ? board : nullptr;
}

// The centre of a cell of the board's grid, in window pixels.
Point CellCentre(const Board& board, int column, int row)
{
    Point at = board.GetAbsolutePosition();
    return Point(at.x + board.gridRect.x + (column + 0.5f) * board.cellSize,
                 at.y + board.gridRect.y + (row + 0.5f) * board.cellSize);
}

Quorb* PieceIn(const Board& board, int column, int row)
{
    return board.PieceAt((column + 0.5f) * board.cellSize, (row + 0.5f) * board.cellSize);
}

// Once loaded, a new Casual game for a profile of its own.
void StartCasualGame(ScriptedQuorbSwapApp& app)
{
    app.When([&app] { return Settled(app); },
             [&app] {
                 EnterProfile(app);
                 app.gameMode = GameMode::Casual;
                 app.resumeGame = false;
                 app.GoToGame(false);
             });
}

} // namespace

TEST(QuorbSwapApp, FirstStartLoadsAsksForAProfileAndSwitchesOnTick44)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    ASSERT_FALSE(app.quit);

    float lastFraction = 0.0f;
    bool barWentBack = false;
    bool barPastFull = false;
    int transitionTick = -1;
    int switchTick = -1;
    bool createEnabledWhileEmpty = true;
    bool cancelEnabled = true;
    String typedName;
    app.everyUpdate = [&] {
        if (app.titleScreen != nullptr) {
            float p = app.titleScreen->LoadFraction();
            barWentBack |= p < lastFraction;
            barPastFull |= p > 1.0f;
            lastFraction = p;
        }
        if (transitionTick >= 0 && switchTick < 0 && app.titleScreen == nullptr)
            switchTick = app.updates - transitionTick;
    };
    app.When([&] { return ReadyToPlay(app); },
             [&] {
                 EXPECT_EQ(app.loadDone, app.loadTotal) << "every counted step and bundle step was made";
                 // While loading, the bar is empty until the total is known
                 // and never passes full.
                 const struct
                 {
                     int done, total;
                     float fraction;
                 } bars[] = {{0, 0, 0.0f}, {7, 0, 0.0f}, {5, 10, 0.5f}, {20, 10, 1.0f}};
                 int done = app.loadDone, total = app.loadTotal;
                 app.loading = true;
                 for (const auto& bar : bars) {
                     app.loadDone = bar.done;
                     app.loadTotal = bar.total;
                     EXPECT_FLOAT_EQ(app.titleScreen->LoadFraction(), bar.fraction);
                 }
                 app.loading = false;
                 app.loadDone = done;
                 app.loadTotal = total;
                 app.ClickOn(app.titleScreen->playButton); // runs the new-user dialog modally
                 transitionTick = app.updates;
             });
    app.When([&] { return app.Find<AddProfileDialog>() != nullptr; },
             [&] {
                 auto* dialog = app.Find<AddProfileDialog>();
                 createEnabledWhileEmpty = !dialog->createButton.disabled;
                 cancelEnabled = !dialog->cancelButton.disabled;
                 app.input.Type("Ann/e:");
             });
    // Create is enabled by the dialog's next update.
    app.When(
        [&] { return app.Find<AddProfileDialog>() && !app.Find<AddProfileDialog>()->createButton.disabled; },
        [&] {
            auto* dialog = app.Find<AddProfileDialog>();
            typedName = dialog->nameField.GetText();
            app.ClickOn(dialog->createButton);
        });
    app.When([&] { return switchTick >= 0 && app.transition == nullptr; }, [&] { app.Quit(); });
    harness.RunAndClose();

    EXPECT_FALSE(barWentBack);
    EXPECT_FALSE(barPastFull);
    EXPECT_FLOAT_EQ(lastFraction, 1.0f);
    EXPECT_FALSE(createEnabledWhileEmpty);
    EXPECT_FALSE(cancelEnabled) << "a first profile must be made";
    EXPECT_STREQ(typedName.CStr(), "Anne") << "characters a folder cannot hold are refused as typed";
    EXPECT_EQ(switchTick, 44);
    EXPECT_EQ(fs::file_size(harness.DataPath("Profiles/Anne/config.cfg")), 1284u);
    EXPECT_FALSE(fs::exists(harness.DataPath("Profiles/Nobody")));
}

TEST(QuorbSwapApp, QuitInsideAnyModalDialogLeavesNothingBehind)
{
    struct Case
    {
        const char* what;
        std::function<void(ScriptedQuorbSwapApp&)> open; // runs the dialog modally
        std::function<bool(ScriptedQuorbSwapApp&)> isOpen;
    };
    const Case cases[] = {
        {"new user from the title",
         [](ScriptedQuorbSwapApp& app) { app.ClickOn(app.titleScreen->playButton); },
         [](ScriptedQuorbSwapApp& app) { return app.Find<AddProfileDialog>() != nullptr; }},
        {"question",
         [](ScriptedQuorbSwapApp&) {
             InfoDialog question(InfoDialogKind::Question, "", "Sure?");
             EXPECT_EQ(question.answer, 0) << "closing the program is no yes";
         },
         [](ScriptedQuorbSwapApp& app) { return app.Find<InfoDialog>() != nullptr; }},
        {"user screen",
         [](ScriptedQuorbSwapApp& app) {
             ProfileManagerDialog dialog(&app.profiles);
             EXPECT_FALSE(dialog.result);
         },
         [](ScriptedQuorbSwapApp& app) { return app.Find<ProfileManagerDialog>() != nullptr; }},
        {"name entry",
         [](ScriptedQuorbSwapApp& app) { EnterYourName::EnterHighScore(&app, app.casualScores, 999999); },
         [](ScriptedQuorbSwapApp& app) { return app.Find<EnterYourName>() != nullptr; }},
        {"the lose screen's name entry",
         [](ScriptedQuorbSwapApp& app) {
             app.gameMode = GameMode::Casual;
             Game game(&app);
             Board board(&app, &game);
             board.levelScore = 999999;
             LoseOverlay lose(&board, LoseReason::NoMoves);
             lose.promptAlpha = 1.0f;
             lose.MouseDown(0, 0, -1);
             EXPECT_EQ(app.transition, nullptr) << "no records screen for a program that is closing";
         },
         [](ScriptedQuorbSwapApp& app) { return app.Find<EnterYourName>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameAppHarness harness;
        ScriptedQuorbSwapApp& app = harness.Start();
        bool transitionStarted = false;
        String bestCasual;
        app.When([&] { return ReadyToPlay(app); }, [&] { c.open(app); });
        app.When([&] { return c.isOpen(app); }, [&] { app.Quit(); });
        app.everyUpdate = [&] { transitionStarted |= app.transition != nullptr; };
        harness.RunAndClose();
        EXPECT_FALSE(transitionStarted);
        EXPECT_FALSE(fs::exists(harness.DataPath("Profiles/Nobody")))
            << "no progress for a profile nobody made";
        // The default table is saved at exit, without an empty name in it.
        std::ifstream scores(harness.DataPath("Profiles/Normal.hs"));
        std::string text((std::istreambuf_iterator<char>(scores)), {});
        EXPECT_NE(text.find("Tobb"), std::string::npos);
        EXPECT_EQ(text.find("999999"), std::string::npos);
    }
}

TEST(QuorbSwapApp, UserScreenCreatesSelectsDeletesAndScrolls)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    for (int i = 0; i < 12; ++i)
        app.profiles.Add(String::StringFormat("Player%d", i));
    app.profiles.SetCurrent(11);
    app.LoadConfig();
    app.progress.quorbsPopped = 321;

    ProfileManagerDialog* dialog = nullptr;
    auto user = [&] { return app.Find<ProfileManagerDialog>(); };
    auto info = [&] { return app.Find<InfoDialog>(); };
    auto adder = [&] { return app.Find<AddProfileDialog>(); };
    float lineHeight = 0.0f;
    bool result = false;
    // Caption and text of every message, as the player is asked.
    std::vector<std::pair<std::string, std::string>> asked;
    auto answer = [&](Button InfoDialog::*button) {
        asked.emplace_back(info()->caption.CStr(), info()->text.CStr());
        app.ClickOn(info()->*button);
    };

    app.When([&] { return ReadyToPlay(app); },
             [&] {
                 ProfileManagerDialog run(&app.profiles);
                 result = run.result;
             });
    // The list is longer than its area: the bar shows and the current
    // (last) row was scrolled into view.
    app.When([&] { return user() != nullptr && user()->initialised; },
             [&] {
                 dialog = user();
                 lineHeight = dialog->font.mLineHeight;
                 EXPECT_EQ(dialog->rows.size(), 12u);
                 EXPECT_EQ(dialog->selected, 11);
                 EXPECT_EQ(dialog->scrollBar.parent, dialog);
                 EXPECT_GT(dialog->scrollBar.value, 0.0f);
                 EXPECT_LE(dialog->RowTop(11) + lineHeight, 149 + 207);
                 EXPECT_GE(dialog->RowTop(11), 149 - lineHeight);
                 // The progress was saved when the screen opened.
                 EXPECT_TRUE(fs::exists(harness.DataPath("Profiles/Player11/config.cfg")));
                 // Delete the current profile.
                 app.ClickOn(dialog->deleteButton);
             });
    app.When([&] { return info() != nullptr; }, [&] { answer(&InfoDialog::yesButton); });
    app.When([&] { return info() == nullptr && dialog->rows.size() == 11; },
             [&] {
                 EXPECT_TRUE(dialog->noCurrent);
                 EXPECT_EQ(dialog->selected, 10);
                 EXPECT_FALSE(app.profiles.Exists("Player11"));
                 EXPECT_FALSE(fs::exists(harness.DataPath("Profiles/Player11")));
             });
    app.When([&] { return dialog->cancelButton.disabled; }, [&] { app.ClickOn(dialog->createButton); });
    // A name that differs only in case is refused with a message.
    app.When([&] { return adder() != nullptr; }, [&] { app.input.Type("player3"); });
    app.When([&] { return adder() && !adder()->createButton.disabled; },
             [&] { app.ClickOn(adder()->createButton); });
    app.When([&] { return info() != nullptr; }, [&] { answer(&InfoDialog::okButton); });
    // A shared file's name is refused as unusable, not as taken.
    app.When([&] { return info() == nullptr && adder() != nullptr; },
             [&] {
                 Backspace(app, 7);
                 app.input.Type("normal.HS");
                 app.input.Char(VirtualKey::Return);
             });
    app.When([&] { return info() != nullptr; }, [&] { answer(&InfoDialog::okButton); });
    // The box takes the longest name a profile may bear, and no more.
    const std::string longest(ProfileManager::kMaxNameBytes, '\'');
    app.When([&] { return info() == nullptr && adder() != nullptr; },
             [&] {
                 Backspace(app, 9);
                 app.input.Type(longest + "''");
             });
    app.When([&] { return adder() != nullptr; },
             [&] {
                 EXPECT_EQ(adder()->nameField.GetText().CStr(), longest);
                 Backspace(app, ProfileManager::kMaxNameBytes);
                 app.input.Type("...");
             });
    app.When([&] { return adder() != nullptr; },
             [&] {
                 EXPECT_TRUE(adder()->createButton.disabled) << "dots alone name no folder";
                 Backspace(app, 3);
                 app.input.Type("Zoe");
                 app.input.Char(VirtualKey::Return);
             });
    app.When([&] { return adder() == nullptr && dialog->rows.size() == 12; },
             [&] {
                 EXPECT_STREQ(app.profiles.GetCurrentName().CStr(), "Zoe");
                 EXPECT_EQ(dialog->selected, 11);
                 // Click the first row that is fully inside the list.
                 int row = 0;
                 while (dialog->RowTop(row) < 149)
                     ++row;
                 app.input.Click(300, int(dialog->RowTop(row) + lineHeight / 2));
                 EXPECT_EQ(dialog->selected, row);
                 app.ClickOn(dialog->selectButton);
             });
    app.When([&] { return user() == nullptr; }, [&] { app.Quit(); });
    harness.RunAndClose();

    const std::vector<std::pair<std::string, std::string>> questions = {
        {"Really Delete?", "Are you sure you want to delete this user?"},
        {"Already Exists!", "This profile name already exists!  Please choose another!"},
        {"Invalid Name!", "This profile name cannot be used!  Please choose another!"},
    };
    EXPECT_EQ(asked, questions);
    EXPECT_TRUE(result) << "a profile other than the one at opening was chosen";
    EXPECT_FALSE(fs::exists(harness.DataPath("Profiles/Player11")))
        << "the deleted profile's block was written back";
}

TEST(QuorbSwapApp, ClosingDuringLoadingEndsWithoutTheRemainingAssets)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    int doneAtQuit = -1;
    int doneAtEnd = -1;
    app.When([&] { return app.loading && app.loadDone > 0; },
             [&] {
                 doneAtQuit = app.loadDone;
                 app.Quit();
             });
    app.everyUpdate = [&] { doneAtEnd = app.loadDone; };
    bool completed = false;
    app.When([&] { return app.loaded.load(); }, [&] { completed = true; });
    harness.RunAndClose();
    ASSERT_GT(doneAtQuit, 0);
    EXPECT_LT(doneAtEnd, kAppLoadTotal) << "loading went on after the quit";
    EXPECT_FALSE(completed);
}

// Message boxes in a row, each opened where the last one's OK was and in the
// same place in memory, under a pointer that never moves: one click closes
// each, and once a box has closed nothing holds it or its buttons.
TEST(QuorbSwapApp, BoxesInARowUnderAStillPointerCloseOnOneClickEach)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    constexpr int kBoxes = 4;
    int opened = 0;
    int clicked = 0;
    std::vector<int> refusedClick;
    std::vector<std::string> strayOnceClosed;
    std::vector<std::string> strayOnceGone;
    int okX = 0;
    int okY = 0;
    app.everyUpdate = [&] {
        InfoDialog* box = app.Find<InfoDialog>();
        if (box == nullptr)
            return;
        if (clicked == opened) {
            refusedClick.push_back(opened);
            box->EndModal(0);
            return;
        }
        clicked = opened;
        app.input.Press(okX, okY);
        app.input.Release(okX, okY);
    };
    auto note = [](std::vector<std::string>& into, int box, const App& of) {
        for (const std::string& pointer : StrayGadgets(of))
            into.push_back("box " + std::to_string(box) + ": " + pointer);
    };
    // The pointer goes there through the window, which then knows it inside.
    app.When([&] { return ReadyToPlay(app); }, [&] {
        SpriteStrip okArt;
        okArt.LoadFromBundle(&app.bundleProfiles, "ok", 3);
        ASSERT_NE(okArt.GetFrame(0), nullptr);
        okX = 400;
        okY = 430 + okArt.GetFrame(0)->mHeight / 2;
        SdlEventInjector::MouseMotion(okX, okY);
    });
    app.When([&] { return app.mousePosition.x == float(okX) && app.mousePosition.y == float(okY); }, [&] {
        std::optional<InfoDialog> box;
        for (int i = 1; i <= kBoxes; ++i) {
            ++opened;
            box.emplace(InfoDialogKind::Message, "Could Not Read!", String::StringFormat("Box %d.", i));
            note(strayOnceClosed, i, app);
            box.reset();
            note(strayOnceGone, i, app);
        }
        app.Quit();
    });
    harness.RunAndClose();
    EXPECT_EQ(clicked, kBoxes);
    EXPECT_EQ(refusedClick, std::vector<int>{});
    EXPECT_EQ(strayOnceClosed, std::vector<std::string>{});
    EXPECT_EQ(strayOnceGone, std::vector<std::string>{});
}

// A file of the player's that cannot be read (here a pipe, which held the
// start for good) is told in the game's message box once loading is done,
// by its name in the data folder and why, once; the game goes on to its
// title and the file stays.
TEST(QuorbSwapApp, AFileThatCannotBeReadIsToldOnceLoadingIsDone)
{
    GameAppHarness harness;
    const fs::path scores = harness.DataPath("Profiles/Normal.hs");
    fs::create_directories(scores.parent_path());
    ASSERT_EQ(mkfifo(scores.c_str(), 0600), 0);
    ScriptedQuorbSwapApp& app = harness.Start();
    std::vector<std::string> told;
    bool toldBeforeLoaded = false;
    app.everyUpdate = [&] { toldBeforeLoaded |= app.Find<InfoDialog>() != nullptr && app.loading; };
    app.When([&] { return app.Find<InfoDialog>() != nullptr; }, [&] {
        told.push_back(app.Find<InfoDialog>()->text.CStr());
        app.ClickOn(app.Find<InfoDialog>()->okButton);
    });
    bool reachedTitle = false;
    app.When([&] { return ReadyToPlay(app) && app.Find<InfoDialog>() == nullptr; }, [&] {
        reachedTitle = true;
        app.Quit();
    });
    harness.RunAndClose();
    EXPECT_TRUE(reachedTitle);
    EXPECT_FALSE(toldBeforeLoaded);
    EXPECT_EQ(told, std::vector<std::string>{"The Casual high scores (\"Normal.hs\") could not be read: it is not a "
                                             "file. It is left as it is, and nothing is saved over it."});
    EXPECT_TRUE(fs::is_fifo(scores));
}

// A player's progress file that is there but cannot be read (no permission
// on it, or on the player's folder) is not taken for a missing one: it is
// kept, and the fresh progress the game starts with is not saved over it,
// not even once the file can be read again.
TEST(QuorbSwapApp, ProgressThatCannotBeReadIsNeverSavedOver)
{
    TemporaryFolder folder;
    QuorbSwapApp app;
    app.dataFolder = folder.Path().c_str();
    app.configPath = (folder / "config.cfg").c_str();
    const struct
    {
        const char* player; // each its own: a file kept stays kept for the run
        bool onFolder;
    } cases[] = {{"Ann", false}, {"Bob", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onFolder ? "no permission on the player's folder" : "no permission on the file");
        ASSERT_TRUE(app.profiles.Add(c.player));
        app.LoadConfig();
        for (uint8_t& off : app.progress.tutorialShown)
            off = 1;
        app.SaveConfig();
        const std::string progress = std::string("Profiles/") + c.player + "/config.cfg";
        const std::string played = folder.ReadText(progress);
        ASSERT_FALSE(played.empty());
        const std::string shut = c.onFolder ? folder / (std::string("Profiles/") + c.player) : folder / progress;
        ASSERT_EQ(chmod(shut.c_str(), 0), 0);
        const bool obeyed = RunObeyingFileModes([&] {
            app.LoadConfig();
            chmod(shut.c_str(), c.onFolder ? 0700 : 0600);
            app.SaveConfig();
            EXPECT_EQ(folder.ReadText(progress), played) << "saved over";
        });
        chmod(shut.c_str(), c.onFolder ? 0700 : 0600);
        if (!obeyed)
            GTEST_SKIP() << "the test's process cannot give up passing over the files' modes";
    }
}

namespace {

int CountPauseScreens(ScriptedQuorbSwapApp& app)
{
    int count = 0;
    for (int i = 0; i < app.rootGadgets.live.Count(); ++i)
        if (auto* pause = dynamic_cast<PauseOverlay*>(static_cast<Object*>(app.rootGadgets.live.Get(i))))
            count += pause->killed ? 0 : 1;
    return count;
}

// The focus change, taken by the window's own pump as a player's would be.
void ChangeFocus(ScriptedQuorbSwapApp& app, SdlEventInjector::WindowChange change)
{
    SdlEventInjector::Window(change);
    app.PumpMessages();
}

// A message of the desktop's, posted as the thread that hears the buses
// posts it, and taken by the window's pump.
void FromTheDesktop(ScriptedQuorbSwapApp& app, uint32_t message, uint32_t wParam)
{
    Platform::Window::PostFromThread(message, wParam, 0);
    app.PumpMessages();
}

// A new game of the mode once the screen has settled; a Speed game's clock
// started by a swap, taken or not. The mode is read when the step runs.
void NewGameWithItsClock(ScriptedQuorbSwapApp& app, const GameMode& mode)
{
    app.When([&] { return Settled(app); },
             [&] {
                 app.gameMode = mode;
                 app.resumeGame = false;
                 app.GoToGame(false);
             });
    app.When([&] { return mode != GameMode::Speed || IdleBoard(app) != nullptr; },
             [&] {
                 if (mode != GameMode::Speed)
                     return;
                 Board& board = *IdleBoard(app);
                 for (int column : {3, 4}) {
                     const Point at = CellCentre(board, column, 3);
                     app.input.Click(int(at.x), int(at.y));
                 }
             });
}

// Once the window is back, a click on the pause screen, where there is one.
void ResumeOnceBack(ScriptedQuorbSwapApp& app)
{
    app.When([&] { return app.active; },
             [&] {
                 if (PauseOverlay* pause = app.Find<PauseOverlay>())
                     app.ClickOn(*pause);
             });
}

} // namespace

// A press and the focus going, taken in one pump: the press is acted on
// first, the focus loss at once after it, and the pause screen that opens
// stays. A press on the neighbour of the chosen piece swaps the two; a press
// on a piece with none chosen holds it for a drag, which the focus loss
// ends.
TEST(QuorbSwapApp, APressJustBeforeTheFocusGoesIsActedOnBeforeThePause)
{
    struct Case
    {
        const char* what;
        bool chosenFirst; // the left piece of the pair is chosen before the press on its neighbour
        int row;          // of the pair, in columns 3 and 4
    };
    const Case cases[] = {{"a press on the second piece of a chosen pair", true, 3},
                          {"a press that begins a drag", false, 5}};
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    StartCasualGame(app);
    int pumpedAt = 0;
    for (const Case& c : cases) {
        app.When([&] { return IdleBoard(app) != nullptr; },
                 [&] {
                     Board& board = *IdleBoard(app);
                     Quorb* left = PieceIn(board, 3, c.row);
                     Quorb* right = PieceIn(board, 4, c.row);
                     const Point chosen = CellCentre(board, 3, c.row);
                     if (c.chosenFirst)
                         app.input.Click(int(chosen.x), int(chosen.y));
                     const Point press = c.chosenFirst ? CellCentre(board, 4, c.row) : chosen;
                     SdlEventInjector::MouseButton(int(press.x), int(press.y), SdlEventInjector::Button::Left,
                                                   true);
                     SdlEventInjector::Window(SdlEventInjector::WindowChange::FocusLost);
                     // Both in one pump, as a loaded machine hands them over,
                     // with no update between them; and what it did is seen
                     // before the next update could act on anything left over.
                     app.PumpMessages();
                     pumpedAt = app.updates;
                     EXPECT_FALSE(app.active) << c.what << ": the focus loss is acted on in its pump";
                     if (c.chosenFirst) {
                         EXPECT_EQ(board.swapFirst, left) << c.what << ": the pair swaps";
                         EXPECT_EQ(board.swapSecond, right) << c.what << ": the pair swaps";
                     } else {
                         EXPECT_EQ(board.selected, left) << c.what << ": the press takes the piece";
                         EXPECT_FALSE(board.pressed) << c.what << ": the drag ends";
                         EXPECT_EQ(app.captureGadget, nullptr) << c.what << ": the drag ends";
                     }
                 });
        // A press left queued would reach the pause screen in the first of
        // these updates.
        app.When([&] { return app.updates >= pumpedAt + 10; },
                 [&] {
                     EXPECT_TRUE(app.game->IsPaused()) << c.what << ": the game pauses";
                     EXPECT_NE(app.Find<PauseOverlay>(), nullptr) << c.what << ": the pause screen stays";
                     EXPECT_EQ(app.buttonsDown, 0) << c.what;
                     SdlEventInjector::Window(SdlEventInjector::WindowChange::FocusGained);
                 });
        ResumeOnceBack(app);
    }
    app.When([&] { return !app.game->IsPaused(); }, [&] { app.Quit(); });
    harness.RunAndClose();
}

// The game refuses to pause while a screen switch runs; a pause asked then
// (the window gone to the background, or minimized for the screen saver or
// a sleep) is asked again of the game that has arrived once the switch
// ends: it arrives paused, under one pause screen, and what runs down in it
// stands still until the player is back. A window back before the end
// leaves the game running.
TEST(QuorbSwapApp, AGameArrivingWhileTheWindowIsAwayArrivesPaused)
{
    using Change = SdlEventInjector::WindowChange;
    using App = ScriptedQuorbSwapApp;
    struct Case
    {
        const char* what;
        GameMode mode;
        // Starts the switch from a game of that mode, at rest.
        std::function<void(App&)> start;
        // What runs down in the game that arrives, while it plays.
        std::function<float(App&)> clock;
        std::function<void(App&)> away;
        std::function<void(App&)> back;
        bool backBeforeTheEnd;
    };
    const auto resume = [](App& app) {
        app.GoToMainMenu(false); // writes the game, its clock started
        app.resumeGame = true;
        app.GoToGame(true);
    };
    const auto levelFromTheMap = [](LevelType type) {
        return [type](App& app) {
            app.game->levelType = type;
            app.game->mapDifficulty = 50;
            app.game->StartLevel(true);
        };
    };
    const auto pressure = [](App& app) { return app.game->board->pressure; };
    const auto readyBanner = [](App& app) { return app.game->board->readyOverlay->phase; };
    const auto focusLost = [](App& app) { ChangeFocus(app, Change::FocusLost); };
    const auto focusBack = [](App& app) { ChangeFocus(app, Change::FocusGained); };
    const auto screenSaver = [](App& app) {
        FromTheDesktop(app, Platform::Message::SysCommand, Platform::Command::ScreenSave);
    };
    const auto sleep = [](App& app) {
        FromTheDesktop(app, Platform::Message::PowerBroadcast, Platform::PowerEvent::Suspend);
    };
    const auto wake = [](App& app) {
        FromTheDesktop(app, Platform::Message::PowerBroadcast, Platform::PowerEvent::ResumeAutomatic);
        ChangeFocus(app, Change::FocusGained);
    };
    const Case cases[] = {
        {"a Speed game resumed, the focus gone", GameMode::Speed, resume, pressure, focusLost, focusBack, false},
        {"a duel started from the journey's map, the focus gone", GameMode::Journey,
         levelFromTheMap(LevelType::Duel), readyBanner, focusLost, focusBack, false},
        {"a Speed game resumed, the screen saver started", GameMode::Speed, resume, pressure, screenSaver,
         focusBack, false},
        {"a level started from the journey's map, the machine gone to sleep", GameMode::Journey,
         levelFromTheMap(LevelType::Meter), readyBanner, sleep, wake, false},
        {"a Speed game resumed, the window back before the switch ends", GameMode::Speed, resume, pressure,
         focusLost, focusBack, true},
    };
    GameAppHarness harness;
    App& app = harness.Start();
    app.When([&] { return Settled(app); }, [&] { EnterProfile(app); });
    int markedAt = 0;
    float marked = 0.0f;
    for (const Case& c : cases) {
        NewGameWithItsClock(app, c.mode);
        app.When([&] { return c.mode == GameMode::Journey ? app.game->map != nullptr : IdleBoard(app) != nullptr; },
                 [&] { c.start(app); });
        // The moment after the click, before the game it leads to exists.
        app.When([&] { return app.transition != nullptr; },
                 [&] {
                     c.away(app);
                     EXPECT_FALSE(app.active) << c.what;
                 });
        if (c.backBeforeTheEnd)
            app.When([&] { return app.transition != nullptr && !app.transition->growing; }, [&] { c.back(app); });
        app.When([&] { return app.transition == nullptr; },
                 [&] {
                     EXPECT_EQ(app.game->IsPaused(), !c.backBeforeTheEnd) << c.what;
                     EXPECT_EQ(CountPauseScreens(app), c.backBeforeTheEnd ? 0 : 1) << c.what;
                     markedAt = app.updates;
                     marked = c.clock(app);
                 });
        if (!c.backBeforeTheEnd) {
            app.When([&] { return app.updates >= markedAt + 50; },
                     [&] {
                         EXPECT_EQ(c.clock(app), marked) << c.what << ": it ran on while the player was away";
                         EXPECT_EQ(CountPauseScreens(app), 1) << c.what;
                         c.back(app);
                     });
            ResumeOnceBack(app);
        }
        // What stood still was a clock that runs: once played, it moves.
        app.When([&] { return !app.game->IsPaused() && c.clock(app) != marked; },
                 [&] { app.CloseAllScreens(); });
    }
    app.When([&] { return app.game == nullptr; }, [&] { app.Quit(); });
    harness.RunAndClose();
}

// A tutorial page or the menu holds the game paused, and a pause asked
// meanwhile finds it paused already. Closed by a click as the window goes,
// in one pump, the page or menu gives the game back paused, under one pause
// screen, its clock standing still until the player is back.
TEST(QuorbSwapApp, AGameGivenBackAsTheWindowGoesStaysPaused)
{
    using App = ScriptedQuorbSwapApp;
    struct Case
    {
        const char* what;
        GameMode mode;
        // Opens what holds the game, from a game at rest.
        std::function<void(App&)> open;
        // Its button that gives the game back, once it stands to be clicked.
        std::function<const Gadget*(App&)> closer;
        // What runs down in the game given back, while it plays.
        std::function<float(App&)> clock;
    };
    const Case cases[] = {
        {"a duel's tutorial page, from the journey's map", GameMode::Journey,
         [](App& app) {
             std::fill(std::begin(app.progress.tutorialShown), std::end(app.progress.tutorialShown), 0);
             app.game->levelType = LevelType::Duel;
             app.game->mapDifficulty = 50;
             app.game->StartLevel(true);
         },
         [](App& app) -> const Gadget* {
             const Tutor* tutor = app.transition ? nullptr : app.game->tutor;
             return tutor && tutor->page > 0 && tutor->okButton.initialised ? &tutor->okButton : nullptr;
         },
         [](App& app) {
             const ReadyOverlay* banner = app.game->board->readyOverlay;
             return banner ? banner->phase : -1.0f;
         }},
        {"the menu over a Speed game", GameMode::Speed, [](App& app) { app.game->OpenPopupMenu(); },
         [](App& app) -> const Gadget* {
             const PopupMenu* menu = app.popupMenu;
             return menu && menu->backToGameButton.initialised ? &menu->backToGameButton : nullptr;
         },
         [](App& app) { return app.game->board->pressure; }},
    };
    GameAppHarness harness;
    App& app = harness.Start();
    app.When([&] { return Settled(app); }, [&] { EnterProfile(app); });
    int markedAt = 0;
    float marked = 0.0f;
    for (const Case& c : cases) {
        NewGameWithItsClock(app, c.mode);
        // The Speed game's clock runs before its menu opens.
        app.When([&] { return c.mode == GameMode::Journey ? app.game->map != nullptr
                                                          : IdleBoard(app) != nullptr && c.clock(app) > 0.0f; },
                 [&] { c.open(app); });
        app.When([&] { return c.closer(app) != nullptr; },
                 [&] {
                     const Gadget& button = *c.closer(app);
                     const Point at = button.GetAbsolutePosition();
                     const int x = int(at.x + button.rect.w / 2), y = int(at.y + button.rect.h / 2);
                     SdlEventInjector::MouseMotion(x, y);
                     SdlEventInjector::MouseButton(x, y, SdlEventInjector::Button::Left, true);
                     SdlEventInjector::MouseButton(x, y, SdlEventInjector::Button::Left, false);
                     SdlEventInjector::Window(SdlEventInjector::WindowChange::FocusLost);
                     app.PumpMessages();
                     EXPECT_FALSE(app.active) << c.what;
                     markedAt = app.updates;
                     marked = c.clock(app);
                 });
        app.When([&] { return app.updates >= markedAt + 50; },
                 [&] {
                     EXPECT_EQ(c.closer(app), nullptr) << c.what << ": the click closed it";
                     EXPECT_TRUE(app.game->IsPaused()) << c.what;
                     EXPECT_EQ(CountPauseScreens(app), 1) << c.what;
                     EXPECT_EQ(c.clock(app), marked) << c.what << ": it ran on while the player was away";
                     ChangeFocus(app, SdlEventInjector::WindowChange::FocusGained);
                 });
        ResumeOnceBack(app);
        // What stood still was a clock that runs: once played, it moves.
        app.When([&] { return !app.game->IsPaused() && c.clock(app) != marked; },
                 [&] {
                     std::fill(std::begin(app.progress.tutorialShown), std::end(app.progress.tutorialShown), 1);
                     app.CloseAllScreens();
                 });
    }
    app.When([&] { return app.game == nullptr; }, [&] { app.Quit(); });
    harness.RunAndClose();
}

// Alt+Enter back to a window passes through an inactive window, which
// pauses the game. Made in one pump with what came before it, it acts after
// that input: a press on the second piece of a chosen pair swaps the pair
// before the pause, and a P before it pauses the game, where the switch's
// pause screen would otherwise take the P and play on.
TEST(QuorbSwapApp, AltEnterBackToAWindowActsAfterTheInputBeforeIt)
{
    struct Case
    {
        const char* what;
        bool pressOnThePair; // or P typed
    };
    const Case cases[] = {{"a press on the second piece of a chosen pair", true}, {"P typed", false}};
    const auto altEnter = [] {
        SdlEventInjector::Key("Return", true, true);
        SdlEventInjector::Key("Return", false, true);
    };
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    StartCasualGame(app);
    int pumpedAt = 0;
    for (const Case& c : cases) {
        app.When([&] { return IdleBoard(app) != nullptr; },
                 [&] {
                     altEnter();
                     app.PumpMessages();
                     EXPECT_TRUE(theGraphics.mFullscreen) << c.what;
                 });
        app.When([&] { return IdleBoard(app) != nullptr; },
                 [&] {
                     Board& board = *IdleBoard(app);
                     Quorb* left = PieceIn(board, 3, 3);
                     Quorb* right = PieceIn(board, 4, 3);
                     if (c.pressOnThePair) {
                         const Point chosen = CellCentre(board, 3, 3);
                         app.input.Click(int(chosen.x), int(chosen.y));
                         const Point press = CellCentre(board, 4, 3);
                         SdlEventInjector::MouseButton(int(press.x), int(press.y), SdlEventInjector::Button::Left,
                                                       true);
                     } else {
                         SdlEventInjector::Key("P", true);
                         SdlEventInjector::Text("p");
                         SdlEventInjector::Key("P", false);
                     }
                     altEnter();
                     app.PumpMessages();
                     pumpedAt = app.updates;
                     EXPECT_FALSE(theGraphics.mFullscreen) << c.what;
                     if (c.pressOnThePair) {
                         EXPECT_EQ(board.swapFirst, left) << c.what << ": the pair swaps";
                         EXPECT_EQ(board.swapSecond, right) << c.what << ": the pair swaps";
                     }
                 });
        // Input left queued would reach the pause screen in the first of
        // these updates.
        app.When([&] { return app.updates >= pumpedAt + 10; },
                 [&] {
                     EXPECT_TRUE(app.game->IsPaused()) << c.what << ": the game stays paused";
                     EXPECT_EQ(CountPauseScreens(app), 1) << c.what;
                     if (PauseOverlay* pause = app.Find<PauseOverlay>())
                         app.ClickOn(*pause);
                 });
    }
    app.When([&] { return !app.game->IsPaused(); }, [&] { app.Quit(); });
    harness.RunAndClose();
}

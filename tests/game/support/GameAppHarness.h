#pragma once
// The whole game application, headless: its window under the dummy video
// driver, the generated assets, a private data folder, and a script of
// steps that run inside the application's own updates (so they also run
// while a modal dialog waits).

#include "game/QuorbSwapApp.h"
#include "support/QueuedInput.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryDesktop.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What a script through the menus and a game needs once loaded, with room
// to spare for the waits that go at the machine's pace (a jingle, a
// modal dialog's frames); loading is bounded apart, by wall-clock time.
constexpr int kUpdateLimit = 30000;

class ScriptedQuorbSwapApp : public QuorbSwapApp
{
  public:
    struct Step
    {
        std::function<bool()> ready; // the step waits until this holds
        std::function<void()> action;
    };

    ScriptedQuorbSwapApp();

    void Update() override;
    // The game has seen loading end: LoadComplete ran, on the main thread.
    // The loader's own flags change in the middle of an update.
    void LoadComplete() override;
    // Holds the loader as loadDelay and holdLoadingUntil ask, then loads.
    void LoadAsset(const AppAsset& asset) override;
    // With handDrawnOnly, the main loop's frames draw nothing: only DrawByHand draws, so
    // that drawing takes no random numbers between the frames a test looks at.
    void Draw() override;
    void DrawByHand();

    // Adds a step that runs once its condition holds, at the earliest one
    // update after the step before it.
    void When(std::function<bool()> ready, std::function<void()> action);
    // The first root gadget of that class, or null.
    template <typename T> T* Find()
    {
        for (int i = 0; i < rootGadgets.live.Count(); ++i)
            if (auto* found = dynamic_cast<T*>(static_cast<Object*>(rootGadgets.live.Get(i))))
                if (!found->killed)
                    return found;
        return nullptr;
    }
    // Click at the centre of a gadget given in screen coordinates.
    void ClickOn(const Gadget& gadget);

    // Runs after every update, before the steps.
    std::function<void()> everyUpdate;
    QueuedInput input{*this};
    std::vector<Step> steps;
    size_t nextStep = 0;
    // Every update, loading or not; read by the loader too.
    std::atomic<int> updates{0};
    // The run is ended by force after this many updates once loaded. The
    // game's clock runs at its own pace while the loader goes at the
    // machine's, so loading is bounded by wall-clock time instead.
    int updateLimit = kUpdateLimit;
    int updatesLoaded = 0;
    bool loadCompleted = false;
    bool timedOut = false;
    bool handDrawnOnly = false;
    // To show the scripts wait for loading however long it takes: a sleep
    // before each asset (QS_TEST_LOAD_DELAY_MS), and a hold of the loader
    // until the game has made that many updates.
    std::chrono::milliseconds loadDelay;
    std::atomic<int> holdLoadingUntil{0};
    // What a machine many times oversubscribed needs, below the suite's
    // own limit, plus the delay asked for.
    std::chrono::seconds loadingLimit;

  private:
    // Whether this update ends the run: loading past its time, or the
    // script past its updates.
    bool OutOfTime();
    void HoldLoader();

    bool drawingByHand = false;
    std::chrono::steady_clock::time_point loadingStarted;
};

// Runs one application in a fresh working folder with the program's asset
// folders linked in and a private data folder.
class GameAppHarness
{
  public:
    GameAppHarness();
    ~GameAppHarness();

    // Builds and initialises a new application (the previous one must be
    // gone), on the renderer the switch names.
    ScriptedQuorbSwapApp& Start(const char* rendererSwitch = "-hardware");
    // Runs the main loop until the script quits, then deletes the
    // application as the program's entry point does.
    void RunAndClose();

    // A file of the data folder (the application's own folder in it).
    std::filesystem::path DataPath(const std::string& relative) const;

    ScriptedQuorbSwapApp* app = nullptr;

  private:
    TemporaryDesktop desktop;
    TemporaryFolder work;
    const ScopedVariable dataHome{"XDG_DATA_HOME", work / "userdata"};
    std::filesystem::path previousFolder;
    std::string appFolderName;
};

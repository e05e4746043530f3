// The harness's bounds on a script: loading goes at the machine's pace and is
// bounded by wall-clock time, the script once loaded by the game's updates;
// and a script's wait for loading ends when the game has seen it end.
#include "support/GameAppHarness.h"

#include "game/TitleScreen.h"
#include "support/MenuSteps.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(GameAppHarness, UpdatesWhileLoadingDoNotCountTowardTheLimit)
{
    constexpr int kLimit = 50;
    const struct
    {
        const char* what;
        bool quitsOnceLoaded;
    } cases[] = {{"a script that ends once loaded", true}, {"a script that never ends", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameAppHarness harness;
        ScriptedQuorbSwapApp& app = harness.Start();
        app.updateLimit = kLimit;
        // Loading outlasts the limit whatever the machine's pace.
        app.holdLoadingUntil = 3 * kLimit;
        int loadedAt = -1;
        app.When([&] { return app.loaded.load(); },
                 [&] {
                     loadedAt = app.updates;
                     if (c.quitsOnceLoaded)
                         app.Quit();
                 });
        app.When([] { return false; }, [] {});
        app.Go();
        EXPECT_GE(loadedAt, 3 * kLimit) << "the script saw the end of loading";
        EXPECT_EQ(app.timedOut, !c.quitsOnceLoaded);
        if (!c.quitsOnceLoaded) {
            EXPECT_EQ(app.updatesLoaded, kLimit + 1) << "the limit still ends a script once loaded";
        }
    }
}

TEST(GameAppHarness, LoadingPastItsTimeFailsWithWhyAndEndsTheRun)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    app.loadingLimit = 1s;
    // Some ten seconds of the game's clock at the least, far past the limit.
    app.holdLoadingUntil = 4000;
    EXPECT_NONFATAL_FAILURE(app.Go(), "loading did not finish within 1 s");
    EXPECT_TRUE(app.timedOut);
    EXPECT_FALSE(app.loaded.load() && app.loadDone == app.loadTotal) << "the quit cut loading short";
}

// The loader ends when it will, here in the middle of an update, after the
// game's own look at it and before the script's steps: a script that waits
// for loading acts only once the game has seen it end.
TEST(GameAppHarness, AScriptActsOnceTheGameHasSeenLoadingEnd)
{
    constexpr int kLetGoAt = 20;
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    app.holdLoadingUntil = kLetGoAt;
    app.everyUpdate = [&] {
        const auto deadline = std::chrono::steady_clock::now() + app.loadingLimit;
        while (app.updates == kLetGoAt && !app.loaded && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    };
    bool buttonPlaced = false;
    app.When([&] { return Settled(app); },
             [&] {
                 buttonPlaced = app.titleScreen != nullptr && app.titleScreen->playButton.rect.x > 0;
                 app.Quit();
             });
    harness.RunAndClose();
    EXPECT_TRUE(buttonPlaced) << "the script acted before the game's end of loading placed the title's button";
}

// The harness's bounds on a script: loading goes at the machine's pace and is
// bounded by wall-clock time, the script once loaded by the game's updates.
#include "support/GameAppHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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

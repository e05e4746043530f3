// The options menu over the main menu, driven through the input queue.
#include "game/OptionsMenu.h"

#include "app/Audio.h"
#include "app/Graphics.h"
#include "app/RunApplication.h"
#include "app/SoundInstance.h"
#include "game/MainMenu.h"
#include "platform/Sound.h"
#include "support/MenuSteps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// The main menu with the options menu opened from it.
void OpenOptions(ScriptedQuorbSwapApp& app)
{
    // Waits for the app to settle before entering the profile. The options button is clicked in a
    // separate step, once mainMenu exists.
    app.When([&app] { return Settled(app); }, [&app] {
        EnterProfile(app);
        app.GoToMainMenu(false);
    });
    app.When([&app] { return app.mainMenu != nullptr; }, [&app] { app.ClickOn(app.mainMenu->optionsButton); });
}
} // namespace

// The volume, the full-screen choices, the renderer choice in safe mode and
// with the renderer in use, and the slot of a menu that goes while a newer
// one is open, in turn.
TEST(OptionsMenuTest, EveryChoiceTakesEffectAsItShould)
{
    GameAppHarness harness;
    ScriptedQuorbSwapApp& app = harness.Start();
    SoundInstance* voice = nullptr;
    float startValue = -1.0f;
    bool sliderShown = false;
    float volumeSet = -1.0f;
    int32_t attenuation = 0;
    bool fullScreen = false;
    bool windowed = false;
    bool restartInSafeMode = true;
    bool restartForSameRenderer = true;
    OptionsMenu* older = nullptr;
    OptionsMenu* newer = nullptr;
    OptionsMenu* slotAfterOlder = nullptr;
    OpenOptions(app);
    app.When([&] { return Top<OptionsMenu>(app) != nullptr; }, [&] {
        // Loops a sound on voice 0 so the volume change can be checked on a voice that is playing.
        voice = app.sndWarningLoop.GetVoice(0);
        voice->PlayLooped(1.0f);
        Slider& slider = app.optionsMenu->volumeSlider;
        startValue = slider.value;
        sliderShown = !slider.invisible;
        // Presses at the thumb's centre and drags it 100 pixels left. From a start value of 1.0,
        // the volume must end below 0.9.
        Point corner = slider.GetAbsolutePosition();
        const int x = static_cast<int>(corner.x + slider.GetThumbCenter());
        const int y = static_cast<int>(corner.y + slider.rect.h / 2);
        app.input.Move(x, y);
        app.input.Press(x, y);
        app.input.Move(x - 100, y);
        app.input.Release(x - 100, y);
        volumeSet = theAudio.GetSoundVolume();
        // The voice's buffer attenuation must equal Audio::VolumeToAttenuation of the new volume,
        // which shows that the change reached the voice already playing.
        attenuation = voice->GetBuffer()->GetVolume();
        // The full-screen flag is read straight after each click, so each choice must take effect
        // within the click itself.
        app.ClickOn(app.optionsMenu->fullScreenOnButton);
        fullScreen = theGraphics.mFullscreen;
        app.ClickOn(app.optionsMenu->fullScreenOffButton);
        windowed = !theGraphics.mFullscreen;
        // In safe mode the other renderer may be chosen, but done never
        // restarts.
        theGraphics.mSafeModeRecommended = true;
        // Clicks the button of whichever renderer is not in use, so the choice is a real change.
        // Even so, with safe mode recommended, restart must stay false.
        app.ClickOn(theGraphics.mSoftware ? app.optionsMenu->hardwareOnButton : app.optionsMenu->hardwareOffButton);
        app.ClickOn(app.optionsMenu->doneButton);
        restartInSafeMode = app.restart;
    });
    app.When([&] { return app.optionsMenu == nullptr && Top<MainMenu>(app) != nullptr; }, [&] {
        theGraphics.mSafeModeRecommended = false;
        theGraphics.mSafeModeRequired = false;
        // With both safe-mode flags cleared, opening the menu and pressing done without any change
        // must still not ask for a restart.
        app.ClickOn(app.mainMenu->optionsButton);
        app.ClickOn(app.optionsMenu->doneButton);
        restartForSameRenderer = app.restart;
        // Opens two menus directly, then kills the older one. The slot must keep pointing at the
        // newer menu, not be cleared by the older one going.
        OptionsMenu::Open(&app);
        older = app.optionsMenu;
        OptionsMenu::Open(&app);
        newer = app.optionsMenu;
        older->Kill();
    });
    // Waits until the killed menu is in neither the live list nor the graveyard, so it has been
    // fully removed.
    app.When([&] { return app.rootGadgets.live.IndexOf(older) < 0 && app.rootGadgets.graveyard.IndexOf(older) < 0; },
             [&] {
                 slotAfterOlder = app.optionsMenu;
                 app.ClickOn(app.optionsMenu->doneButton);
             });
    app.When([&] { return app.optionsMenu == nullptr; }, [&] { app.Quit(); });
    harness.RunAndClose();
    // theAudio is global and outlives the harness, so the changed volume is reset for later tests.
    theAudio.ResetSoundVolume();
    EXPECT_TRUE(sliderShown);
    EXPECT_FLOAT_EQ(startValue, 1.0f);
    EXPECT_LT(volumeSet, 0.9f);
    EXPECT_EQ(attenuation, Audio::VolumeToAttenuation(volumeSet));
    EXPECT_TRUE(fullScreen);
    EXPECT_TRUE(windowed);
    EXPECT_FALSE(restartInSafeMode);
    EXPECT_FALSE(restartForSameRenderer);
    EXPECT_NE(newer, older);
    EXPECT_EQ(slotAfterOlder, newer);
}

// The restart loop builds a new application, which starts in the renderer
// chosen: software at 640 x 480.
TEST(OptionsMenuTest, ChoosingTheOtherRendererRestartsTheApplicationInIt)
{
    GameAppHarness harness;
    const std::filesystem::path folder = std::filesystem::current_path();
    int built = 0;
    bool chosenInFirst = false;
    bool softwareAfter = false;
    int widthAfter = 0;
    // -hardware starts the first application in the hardware renderer, which the first step waits
    // for through !mSoftware.
    const char* argv[] = {"QuorbSwap", "-hardware"};
    // RunApplication calls this factory for each application it builds. built counts them: 2 means
    // the first one plus the one built by the restart.
    int status = RunApplication(2, argv, [&]() -> App* {
        // Each build restores the saved working folder, so both applications start from the same
        // place.
        std::filesystem::current_path(folder);
        auto* app = new ScriptedQuorbSwapApp();
        if (built++ == 0) {
            OpenOptions(*app);
            app->When([app] { return Top<OptionsMenu>(*app) != nullptr && !theGraphics.mSoftware; }, [&, app] {
                app->ClickOn(app->optionsMenu->hardwareOffButton);
                // wantHardware is read right after the software choice is clicked, before done
                // triggers the restart.
                chosenInFirst = !app->optionsMenu->wantHardware;
                app->ClickOn(app->optionsMenu->doneButton);
            });
        } else {
            app->When([app] { return Settled(*app); }, [&, app] {
                softwareAfter = theGraphics.mSoftware;
                widthAfter = theGraphics.mWidth;
                app->Quit();
            });
        }
        return app;
    });
    // theGraphics outlives both applications, so its pending-mode flag is cleared after the run.
    theGraphics.mPendingMode = false;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(chosenInFirst);
    EXPECT_TRUE(softwareAfter);
    EXPECT_EQ(widthAfter, 640);
}

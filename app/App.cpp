/*
 * Builds and tears down the one application object. The constructor registers it as theApp, loads
 * four system cursors and checks for cheats. Initialize brings up the folders, command line,
 * window and devices in a fixed order. The destructor releases them so the window outlives the
 * graphics device. Quit and Restart only set flags and hide the window.
 */
#include "app/App.h"

#include "app/Audio.h"
#include "app/CrashCatcher.h"
#include "app/FileHelpers.h"
#include "app/Gadget.h"
#include "app/Graphics.h"
#include "app/InputManager.h"
#include "app/Keyboard.h"
#include "app/Random.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/DesktopEvents.h"
#include "platform/Instance.h"
#include "platform/Shell.h"
#include "platform/Window.h"

// Null before the constructor runs and again after the destructor ends.
App* theApp = nullptr;

App::App() : clock(&Platform::Clock::Milliseconds), sleep(&Platform::Clock::Sleep)
{
    theGraphics.ResetState();
    theApp = this;
    if (theRandom != nullptr)
        instanceNumber = theRandom->Get(999999, true);
    creationTime = clock();
    theCrashCatcher.Install();
    SetName("Unnamed App");
    arrowCursor = Platform::Cursors::LoadSystem(Platform::Cursors::System::Arrow);
    waitCursor = Platform::Cursors::LoadSystem(Platform::Cursors::System::Wait);
    handCursor = Platform::Cursors::LoadSystem(Platform::Cursors::System::Hand);
    ibeamCursor = Platform::Cursors::LoadSystem(Platform::Cursors::System::IBeam);
    currentCursor = arrowCursor;
    // Cheat keys work only when a file of this name lies on the user's desktop.
    cheatsEnabled = FileExists(GetDesktopFilePath("tarnquill.cheat"));
}

// The window goes last: the graphics device still draws into it while it
// shuts down.
App::~App()
{
    // Joined before anything is released, because the loader thread calls Load on this object.
    if (loader.joinable())
        loader.join();
    desktopEvents.reset();
    instance.reset();
    rootGadgets.PurgeKilled();
    theAudio.Shutdown();
    theInputManager.Shutdown();
    theGraphics.Shutdown();
    inputQueue.clear();
    if (window)
        window->Destroy();
    window.reset();
    FreeCursors();
    theCrashCatcher.KeepApplication(*this);
    theApp = nullptr;
}

void App::Initialize()
{
    ResolveDataFolder();
    ReadCommandLine();
    // With -crash, the crash reporter runs before any window exists.
    if (crashSwitch)
        theCrashCatcher.RunNow();
    CreateCursors();
    CheckCacheVersion();
    // This may end the process when another copy already runs, so it comes before the window is
    // made.
    RefuseSecondInstance();
    CreateAppWindow();
    // A failed window creation has already called Quit, so no device is started without a window.
    if (quit)
        return;
    if (!theGraphics.Startup(window->NativeHandle()))
        Quit();
    theInputManager.Initialize();
    theKeyboard.Initialize(window.get());
    theAudio.Initialize(window->NativeHandle());
    BringToFront();
    WatchDesktop();
}

void App::SetName(const String& s)
{
    name = s;
    SetTitle(s);
}

void App::SetTitle(const String& s)
{
    title = s;
    if (window)
        window->SetTitle(title.CStr());
}

void App::SetVersion(const String& s)
{
    version = s;
}

// The window disappears at once but is destroyed with the application, after
// the graphics device has let go of it.
bool App::Quit()
{
    // A second call does nothing; the result is true either way.
    if (quit)
        return true;
    if (window)
        window->Hide();
    quit = true;
    return true;
}

bool App::Restart()
{
    restart = true;
    return Quit();
}

bool App::OpenURL(const String& url)
{
    // The pointer is released and moved off every gadget before the shell takes focus, so no press
    // or hover is left hanging.
    MouseUp(kNowhere, kNowhere, -1);
    MouseMove(kNowhere, kNowhere);
    return Platform::Shell::Open(url.CStr());
}

String App::GetExtendedInfo()
{
    return String();
}

// Hooks for subclasses; the base versions do nothing.
void App::PostUpdate() {}
void App::PreDraw() {}
void App::PostDraw() {}
void App::Load() {}
void App::LoadComplete() {}
void App::ExtraCheatKeys() {}
void App::UpdateFractional(float) {}

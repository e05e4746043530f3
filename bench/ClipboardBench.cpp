// The game's frame times around Print Screen and while a slow program pastes
// the whole frame, beside the same frames without either: a mid-game board
// drawn and presented through the game's own code, on both renderers, in a
// window on an X server of the benchmark's own (Xvfb, no 3D hardware). Print
// Screen costs the frame one copy; the encoding and every piece pasted are
// the clipboard thread's. A server that does not start is an error naming
// why, never a figure.
#include "app/Graphics.h"
#include "platform/Window.h"
#include "SlowPaster.h"
#include "support/BoardScene.h"
#include "support/XServer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 600;
// The game's pace: a frame each update, 100 a second. Unpaced, a renderer
// that draws behind the program's back (a software OpenGL) queues hundreds
// of frames, and the first read-back waits for them all.
constexpr std::chrono::milliseconds kFrameTime{10};
// Print Screen this often, in frames, in the run that presses it.
constexpr int kPressEvery = 100;
// How long the slow paster takes over each piece.
constexpr std::chrono::milliseconds kReadPause{20};

struct Figures
{
    double median = 0, p99 = 0, worst = 0, pressed = 0; // milliseconds
};

Figures Summarise(std::vector<double> times, const std::vector<double>& pressed)
{
    std::sort(times.begin(), times.end());
    Figures figures;
    figures.median = times[times.size() / 2];
    figures.p99 = times[times.size() * 99 / 100];
    figures.worst = times.back();
    for (const double t : pressed)
        figures.pressed = std::max(figures.pressed, t);
    return figures;
}

class Bench
{
  public:
    Bench(bool software, const std::string& display) : display(display)
    {
        std::ofstream("config.cfg") << (software ? "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                                   "DX::Fullscreen=false\r\nDX::SafeMode=true\r\n"
                                                 : "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                                   "DX::Fullscreen=false\r\n");
        window.Create("Clipboard benchmark", 0, 0, 800, 600);
        app = std::make_unique<QuorbSwapApp>();
        app->configPath = "config.cfg";
        if (!software)
            app->arguments = {"-hardware"};
        theGraphics.SetLogicalResolution(800, 600);
        theGraphics.Startup(window.NativeHandle());
        BoardScene::LoadBoardArt(*app);
        board = BoardScene::MakeMidGameBoard(*app, nullptr);
    }
    ~Bench()
    {
        board.reset();
        theGraphics.Shutdown();
        app.reset();
        theGraphics.ResetState();
        window.Destroy();
    }

    // Each frame's time, drawing to present, and with Print Screen after
    // the present when pressing, as the window's key-up comes between frames.
    Figures Run(bool pressing)
    {
        std::vector<double> times, pressed;
        Clock::time_point next = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            std::this_thread::sleep_until(next);
            next += kFrameTime;
            const Clock::time_point start = Clock::now();
            BoardScene::DrawFrame(*board);
            theGraphics.Present();
            const bool press = pressing && frame % kPressEvery == kPressEvery / 2;
            if (press)
                theGraphics.CopyToClipboard();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            times.push_back(ms);
            if (press)
                pressed.push_back(ms);
        }
        return Summarise(times, pressed);
    }

    std::string display;

  private:
    Platform::Window window;
    std::unique_ptr<QuorbSwapApp> app;
    std::unique_ptr<Board> board;
};

void Print(const char* renderer, const char* run, const Figures& f, bool pressing)
{
    std::printf("%-9s %-34s %8.2f %8.2f %8.2f", renderer, run, f.median, f.p99, f.worst);
    if (pressing)
        std::printf("   Print Screen frames up to %.2f", f.pressed);
    std::printf("\n");
}

} // namespace

int main()
{
    XServer server(24);
    if (!server.Running()) {
        std::fprintf(stderr, "no X server for the benchmark: %s\n", server.error.c_str());
        return 1;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("qs-clipboard-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    BoardScene::LinkAssetFolders(QS_PROGRAM_FOLDER);

    std::printf("\nFrame times of a mid-game board, %d frames a run at 100 a second, milliseconds\n", kFrames);
    std::printf("%-9s %-34s %8s %8s %8s\n", "renderer", "run", "median", "p99", "worst");
    for (const bool software : {true, false}) {
        const char* renderer = software ? "software" : "hardware";
        Bench bench(software, server.display);
        bench.Run(false); // warm-up: caches, first uploads
        Print(renderer, "plain", bench.Run(false), false);
        Print(renderer, "Print Screen every 100 frames", bench.Run(true), true);
        size_t pasted = 0;
        Figures slow;
        {
            SlowPaster paster(server.display, kReadPause);
            slow = bench.Run(false);
            pasted = paster.Pasted();
        }
        Print(renderer, "a slow program pasting the frame", slow, false);
        std::printf("%-9s   (it pasted %zu bytes meanwhile, a piece every %lld ms)\n", "",
                    pasted, static_cast<long long>(kReadPause.count()));
        Print(renderer, "plain again", bench.Run(false), false);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}

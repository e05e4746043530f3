#include "app/App.h"
#include "app/Graphics.h"
#include "app/Image.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"

#include "support/CaughtStderr.h"
#include "support/Eventually.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"
#include "support/XServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
// After the test framework: the X library's macros (None, Bool) would
// rename its words.
#include "support/XRequestor.h"

namespace fs = std::filesystem;
namespace Msg = Platform::Message;
using Platform::PixelFormat;
using Platform::Surface;

namespace {

// Every raw value a 16-bit pixel can hold, and a spread of 32-bit ones.
void FillWithEveryValue(Surface& frame)
{
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint32_t raw = static_cast<uint32_t>(y * frame.GetWidth() + x);
            const uint32_t value = frame.GetFormat().bitsPerPixel == 16 ? raw : raw * 0x9E3779B1u;
            std::memcpy(frame.GetRow(y) + x * frame.GetFormat().BytesPerPixel(), &value,
                        frame.GetFormat().BytesPerPixel());
        }
    }
}

const struct
{
    const char* name;
    PixelFormat format;
} kFormats[] = {{"XRGB8888", PixelFormat::XRGB8888()},
                {"RGB565", PixelFormat::RGB565()},
                {"RGB555", PixelFormat::RGB555()}};

// The pixels of the PNG, as the game's own reader decodes them, beside the
// frame's: how many differ.
int PixelsUnlike(const XRequestor::Bytes& png, const Surface& frame)
{
    Image image;
    image.DecodePNG(png.data(), png.size());
    if (!image.HasPixels())
        return -1;
    int unlike = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            unlike += *image.GetPixelPtr(x, y) != (frame.GetPixel(x, y) | 0xFF000000u);
    return unlike;
}

TEST(GraphicsClipboard, ThePNGHasTheFramesPixelsInEveryDisplayFormat)
{
    for (const auto& layout : kFormats) {
        Surface frame(256, 256, layout.format);
        FillWithEveryValue(frame);
        const std::vector<uint8_t> png = Graphics::EncodePNG(frame);
        EXPECT_EQ(PixelsUnlike(png, frame), 0) << layout.name;
    }
}

// The clipboard takes the frame as it was at the key: drawing on after it
// changes nothing pasted later.
TEST(GraphicsClipboard, TheFrameIsCopiedAtTheKey)
{
    XServer server(24);
    ASSERT_TRUE(server.Running()) << server.error;
    const ScopedVariable display("DISPLAY", server.display.c_str());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    // However the test ends, what uses the server ends before it does.
    struct Ending
    {
        ~Ending()
        {
            theGraphics.mClipboard.reset();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } ending;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    theGraphics.mClipboardRefused = false;
    for (const auto& layout : kFormats) {
        Surface frame(300, 200, layout.format), kept(300, 200, layout.format);
        FillWithEveryValue(frame);
        kept.CopyFrom(frame);
        ASSERT_TRUE(theGraphics.CopyToClipboard(&frame)) << layout.name;
        frame.FillRect(0, 0, 300, 200, 0);
        XRequestor paster(server.display);
        // The offer before this one may still be on the clipboard a moment.
        XRequestor::Bytes bmp;
        ASSERT_TRUE(WaitUntil([&] { return (bmp = paster.Paste("image/bmp")) == Graphics::EncodeBMP(kept); }))
            << layout.name << ": the BMP pasted is not the frame at the key";
        EXPECT_EQ(PixelsUnlike(paster.Paste("image/png"), kept), 0) << layout.name;
    }
}

class PrintScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        oldFolder = fs::current_path();
        fs::current_path(work.Path());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        Platform::Keyboard::ReportKey(SDL_SCANCODE_LCTRL, false);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fs::current_path(oldFolder);
    }

    TemporaryFolder work;
    fs::path oldFolder;
};

// Alone, on its key-up, Print Screen copies to the clipboard (on the dummy
// driver there is none, which is said once); with Control it saves the
// screenshot; the key-up is queued either way.
TEST_F(PrintScreen, AloneCopiesWithControlSavesAndBothAreQueued)
{
    App app;
    theGraphics.mClipboard.reset();
    theGraphics.mClipboardRefused = false;
    const std::string refusal = "Print Screen copies nothing to the clipboard: the video driver is dummy, not X11\n";
    const struct
    {
        bool control;
        std::string said;
        bool saved;
    } presses[] = {{false, refusal, false}, {false, "", false}, {true, "", true}};
    size_t queued = 0;
    for (const auto& press : presses) {
        fs::remove_all("Screenshots");
        Platform::Keyboard::ReportKey(SDL_SCANCODE_LCTRL, press.control);
        CaughtStderr caught;
        app.WindowProc(nullptr, Msg::KeyUp, Platform::VirtualKey::Snapshot, 0);
        const std::string said = caught.Text();
        EXPECT_EQ(said.find("clipboard") == std::string::npos ? "" : said, press.said) << press.control;
        EXPECT_EQ(fs::exists("Screenshots"), press.saved) << press.control;
        ASSERT_EQ(app.inputQueue.size(), ++queued);
        EXPECT_EQ(app.inputQueue.back().message, Msg::KeyUp);
        EXPECT_EQ(app.inputQueue.back().wParam, Platform::VirtualKey::Snapshot);
    }
}

} // namespace

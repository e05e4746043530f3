/*
 * Builds, tears down and rebuilds the display side of Graphics: it picks the pixel format, creates
 * either a hardware back buffer or software surfaces, sets texture limits and resets cached render
 * state. Frames run through BeginScene, EndScene and Present. Two flags handle device loss:
 * mInvalidated makes Present call RebuildDevice, which redoes the whole mode, and mRecoverPending
 * makes RecoverDevices restore every registered GraphicDevice. SetFullscreen and SwitchMode raise
 * mModeSwitching and suspend devices, then RemakeForMode rebuilds the surfaces, recovers and
 * lowers the counter. It also writes a surface out as a 24-bit BMP and rounds texture sizes to
 * powers of two.
 */
#include "app/Graphics.h"

#include "app/App.h"
#include "app/AppLock.h"
#include "app/Console.h"
#include "app/GraphicDevice.h"
#include "app/Math.h"
#include "app/VertexBuffer2D.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Vertex capacity of each of the two scratch buffers made in CreateScratchBuffers.
constexpr int kScratchVertices = 25;

bool AppQuitting()
{
    // With no app object this is false, so graphics work goes ahead.
    return theApp && theApp->quit;
}

bool AppActive()
{
    // With no app object this counts as active, so recovery and rebuild are not held back.
    return !theApp || theApp->active;
}

void WriteLE16(std::vector<uint8_t>& out, uint16_t value)
{
    // Low byte first: 0x1234 is written as 0x34 then 0x12.
    out.push_back(value & 0xFF);
    out.push_back(value >> 8);
}

void WriteLE32(std::vector<uint8_t>& out, uint32_t value)
{
    // Least significant byte first: 54 becomes 36 00 00 00.
    for (int i = 0; i < 4; ++i) {
        out.push_back((value >> (8 * i)) & 0xFF);
    }
}

// Calls the callable on each GraphicDevice in the list, in list order.
template <typename Call> void ForEachDevice(List& devices, Call call)
{
    for (GraphicDevice* device : LIST_LOOP(GraphicDevice, devices)) {
        call(device);
    }
}
} // namespace

Platform::PixelFormat Graphics::GetDisplayFormat() const
{
    // Only full screen honours 16 or 15 bits; a window always gets XRGB8888, whatever mColorDepth
    // is.
    if (mFullscreen && mColorDepth == 16) {
        return Platform::PixelFormat::RGB565();
    }
    // 15 bits is the other 16-bit layout some cards gave in full screen.
    if (mFullscreen && mColorDepth == 15) {
        return Platform::PixelFormat::RGB555();
    }
    return Platform::PixelFormat::XRGB8888();
}

void Graphics::CreateSurfaces()
{
    if (AppQuitting()) {
        return;
    }
    // While this is false RecoverDevices returns at once, so nothing is restored onto half-built
    // surfaces; it is set again at the end.
    mStarted = false;
    ReleaseDeviceObjects();
    if (mSoftware) {
        // The software renderer always runs at 640x480, whatever mode was asked for.
        mWidth = 640;
        mHeight = 480;
    }
    FitWindowToDesktop();

    // A window needs a 16- or 32-bit desktop. Otherwise the reason is recorded, full screen is
    // forced and the build restarts. The recursion ends because the second call has mFullscreen
    // true.
    if (!mFullscreen && !IsDepthAllowed(Platform::GetDesktopMode().bitsPerPixel)) {
        mWindowNotAllowedReason = kDepthReason;
        mWindowNotAllowed = true;
        mFullscreen = true;
        CreateSurfaces();
        return;
    }
    Platform::SetWindowFullscreen(mWindow, mFullscreen);
    MakeOutput();
    mPrimaryDesc.width = mWidth;
    mPrimaryDesc.height = mHeight;
    mPrimaryDesc.format = GetDisplayFormat();
    // Pitch is rounded up to a multiple of 4 bytes: 641 pixels at 2 bytes is 1282, which becomes
    // 1284.
    mPrimaryDesc.pitch = (mWidth * mPrimaryDesc.format.BytesPerPixel() + 3) & ~3;

    if (!mSoftware && !CreateHardwareDevice()) {
        // The driver cannot draw for us: the software renderer takes over,
        // for this run and, through the settings, for later ones.
        mSoftware = true;
        mSafeModeRequired = true;
        mSafeModeRecommended = true;
        mWidth = 640;
        mHeight = 480;
        mPrimaryDesc.width = mWidth;
        mPrimaryDesc.height = mHeight;
        mPrimaryDesc.pitch = (mWidth * mPrimaryDesc.format.BytesPerPixel() + 3) & ~3;
        // Called again because the size changed to 640x480, so a windowless offscreen output is
        // remade at that size.
        MakeOutput();
    }
    if (mSoftware) {
        CreateSoftwareSurfaces();
    } else {
        // The hardware path still passes the description on to the software helper.
        CopyPrimaryDescToSoftwareRenderer();
    }

    ApplyWindowStyle();
    SetDeviceLimits();
    mFramesPresented = 0;
    SetLogicalResolution(mLogicalWidth, mLogicalHeight);
    ResetDeviceStates();
    CreateScratchBuffers();
    // The desktop's rate goes through SetRefreshRate's clamp.
    SetRefreshRate(Platform::GetDesktopMode().refreshRate);
    mStarted = true;
}

bool Graphics::IsDepthAllowed(int depth)
{
    return depth == 16 || depth == 32;
}

// Without a window the frame goes to memory of the screen size.
void Graphics::MakeOutput()
{
    if (!mDisplay) {
        return;
    }
    // The output is replaced only when there is no window and the size differs. If creation fails,
    // the old output stays.
    if (!mWindow && (mDisplay->GetOutputWidth() != mWidth || mDisplay->GetOutputHeight() != mHeight)) {
        auto output = Platform::Renderer::CreateOffscreen(mWidth, mHeight);
        if (output) {
            mDisplay = std::move(output);
        }
    }
    // Vsync applies only in full screen.
    mDisplay->SetVSync(mVSync && mFullscreen);
}

bool Graphics::CreateHardwareDevice()
{
    if (!mDisplay) {
        return false;
    }
    // One retry: a target can fail once while the driver settles.
    if (!mDisplay->CreateBackBuffer(mWidth, mHeight) && !mDisplay->CreateBackBuffer(mWidth, mHeight)) {
        theConsole->Printf("Error[mDirectDraw->CreateSurface(2)]: %s", DXErrorName(DXResult::Generic).CStr());
        return false;
    }
    // mDevice is a non-owning pointer to the display object. If both attempts above fail it stays
    // null, as ReleaseDeviceObjects left it, and CreateSurfaces falls back to software.
    mDevice = mDisplay.get();
    if (mDevice->BeginFrame()) {
        // The new buffer is cleared to white when a frame can begin.
        mDevice->Clear(0xFFFFFFFF);
    }
    return true;
}

void Graphics::CreateSoftwareSurfaces()
{
    // A full-mode-size surface owned by mBackBuffer. If it cannot be made, the error is fatal.
    mBackBuffer.reset(CreateSurface(mWidth, mHeight));
    if (!mBackBuffer) {
        theConsole->Printf("Error[mDirectDraw->CreateSurface(2)]: %s",
                           DXErrorName(DXResult::OutOfMemory).CStr());
        FatalDeviceError("Failed: mDirectDraw->CreateSurface().  A render surface could not be created.  The "
                         "program cannot continue.");
        return;
    }
    mSWHelper.CreateSurface();
}

void Graphics::CopyPrimaryDescToSoftwareRenderer()
{
    // The cursor's span copies read the display format from here.
    mSWHelper.SetSurfaceDesc(mPrimaryDesc);
}

void Graphics::SetDeviceLimits()
{
    if (mDevice) {
        const Platform::AdapterInfo info = mDevice->GetAdapterInfo();
        mMinTextureWidth = 1.0f;
        mMinTextureHeight = 1.0f;
        mMaxTextureWidth = static_cast<float>(info.maxTextureWidth);
        mMaxTextureHeight = static_cast<float>(info.maxTextureWidth);
        // The renderer takes textures of any proportions up to its limit.
        mMaxTextureAspect = static_cast<float>(info.maxTextureWidth);
        mHasAlphaTextureFormat = true;
    } else {
        mMinTextureWidth = 1.0f;
        mMinTextureHeight = 1.0f;
        mMaxTextureWidth = 32767.0f;
        mMaxTextureHeight = 32767.0f;
        mMaxTextureAspect = 2048.0f;
    }
    // An aspect of zero means no limit was reported. Software then treats aspect as effectively
    // unbounded, and hardware allows only square textures.
    if (mMaxTextureAspect == 0.0f) {
        mMaxTextureAspect = mSoftware ? 65535.0f : 1.0f;
    }
    // If both maxima are zero, textures fall back to sizes from 2 to 256.
    if (mMaxTextureWidth == 0.0f && mMaxTextureHeight == 0.0f) {
        mMinTextureWidth = 2.0f;
        mMinTextureHeight = 2.0f;
        mMaxTextureWidth = 256.0f;
        mMaxTextureHeight = 256.0f;
    }
    // Whatever was reported, the maxima are never below 256.
    mMaxTextureWidth = std::max(mMaxTextureWidth, 256.0f);
    mMaxTextureHeight = std::max(mMaxTextureHeight, 256.0f);
}

void Graphics::CreateScratchBuffers()
{
    // Made only when absent. ReleaseDeviceObjects deletes and nulls both, so each CreateSurfaces
    // gets fresh ones.
    if (!mColorStrip) {
        mColorStrip = new VertexBuffer2D();
        mColorStrip->mVertexFormat = kFVFColored;
        mColorStrip->Create(kScratchVertices);
    }
    if (!mTexturedStrip) {
        mTexturedStrip = new VertexBuffer2D();
        mTexturedStrip->mVertexFormat = kFVFTextured;
        mTexturedStrip->Create(kScratchVertices);
    }
}

void Graphics::SetRefreshRate(int hertz)
{
    // 144 Hz gives 100 and 10 ms. 50 Hz gives 60 and 16 ms, because integer division truncates
    // 16.67.
    mRefreshRate = std::clamp(hertz, 60, 100);
    mRefreshMs = 1000 / mRefreshRate;
}

void Graphics::ResetDeviceStates()
{
    // The cached state values are zeroed here together with the device's own states below, so the
    // two start out alike.
    SetColorRGBA(1, 1, 1, 1);
    mMaterial = Material{};
    mSpriteModeCache = 0;
    mCullCache = 0;
    mDepthCache = 0;
    mAlphaBlendCache = 0;
    mAddressCache = 0;
    mBlendMode = 0;
    mFilterCache = 0;
    if (mDevice) {
        mDevice->SetBlendMode(Platform::BlendMode::None);
        mDevice->SetLinearFiltering(true);
        // The viewport covers the whole mode. Without a device it is 640x480, the size the
        // software renderer always uses.
        mViewport = Rect(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight));
    } else {
        mViewport = Rect(0, 0, 640, 480);
    }
    mWorld.Identity();
    mView.Identity();
    mProjection.Identity();
    // Rebuilds the combined matrix from the three identities just set.
    RebuildViewProjection();
}

void Graphics::BeginScene()
{
    mTextureSwitches = 0;
    // A pending recovery is tried first. If it is still pending, for example in full screen with
    // the app inactive, the frame is skipped, and EndScene also returns early.
    if (mRecoverPending) {
        RecoverDevices();
        if (mRecoverPending) {
            return;
        }
    }
    if (mDevice) {
        // A failed BeginFrame schedules recovery instead of drawing.
        if (!mDevice->BeginFrame()) {
            mRecoverPending = true;
            return;
        }
        mDevice->SetTexture(nullptr, false);
        mDevice->SetLinearFiltering(true);
    } else if (mSoftware) {
        mSWHelper.Lock();
    }
    // Matches the SetLinearFiltering(true) sent above.
    mFilterCache = 1;
    // The frame starts with no texture on either renderer: the next shader
    // must bind its own, even the one the last frame ended with.
    mBoundTexture = nullptr;
    mBoundSurface = nullptr;
    ResetClip();
}

void Graphics::EndScene()
{
    if (mRecoverPending || mInvalidated) {
        return;
    }
    if (mSoftware) {
        mSWHelper.ClearTexture();
        mSWHelper.Unlock();
    } else if (mDevice) {
        mDevice->SetTexture(nullptr, false);
    }
}

void Graphics::Present(int unused)
{
    (void)unused;
    // Invalidation takes priority and means a full rebuild. If RebuildDevice could not run
    // (quitting, inactive or mid-switch), nothing is shown this frame.
    if (mInvalidated) {
        RebuildDevice();
        if (mInvalidated) {
            return;
        }
    }
    if (mRecoverPending) {
        RecoverDevices();
        if (mRecoverPending) {
            return;
        }
    }
    if (!mDisplay) {
        return;
    }
    mPresenting = true;
    bool shown;
    // In software mode, a 1-pixel black border is painted on all four edges of the back buffer
    // before the whole surface is handed to the display.
    if (mSoftware && mBackBuffer) {
        mSWHelper.Present();
        const int w = mBackBuffer->GetWidth();
        const int h = mBackBuffer->GetHeight();
        mBackBuffer->FillRect(0, 0, w, 1, 0);
        mBackBuffer->FillRect(0, h - 1, w, 1, 0);
        mBackBuffer->FillRect(0, 0, 1, h, 0);
        mBackBuffer->FillRect(w - 1, 0, 1, h, 0);
        shown = mDisplay->PresentSurface(*mBackBuffer);
    } else {
        shown = mDevice && mDevice->PresentBackBuffer();
    }
    // A failed present or a reported loss invalidates the devices, so the next Present rebuilds.
    if (!shown || mDisplay->TakeDeviceLost()) {
        InvalidateDevices();
    }
    // The frame is counted even when the present failed.
    ++mFramesPresented;
    mPresenting = false;
}

void Graphics::SetActive(bool active)
{
    ForEachDevice(mDevices, [active](GraphicDevice* device) { device->OnActivate(active); });
    // Deactivating cancels a pending recovery. Reactivating schedules one, unless a mode switch is
    // running; RemakeForMode recovers on its own.
    if (!active) {
        mRecoverPending = false;
    } else if (mModeSwitching == 0) {
        mRecoverPending = true;
    }
}

void Graphics::SuspendDevices()
{
    ForEachDevice(mDevices, [](GraphicDevice* device) { device->OnSuspend(); });
}

void Graphics::InvalidateDevices()
{
    mInvalidated = true;
    // Every device is flagged. RebuildDevice later calls Restore on each one.
    ForEachDevice(mDevices, [](GraphicDevice* device) { device->mNeedsRecovery = 1; });
}

void Graphics::RecoverDevices()
{
    if (!mStarted || (mFullscreen && !AppActive()) || mInvalidated || AppQuitting()) {
        return;
    }
    AppLock lock;
    // In full screen the mode is reapplied even though it is unchanged. mForceModeSwitch makes
    // SetFullscreen act, and the nested RecoverDevices sees it set and skips this block.
    if (mFullscreen && !mForceModeSwitch) {
        mForceModeSwitch = true;
        mKeepWindow = true;
        SetFullscreen(true);
        mForceModeSwitch = false;
        mKeepWindow = false;
    }
    // A driver reset takes the back buffer's contents, or the buffer itself.
    if (mDisplay && mDisplay->TakeDeviceLost() && mDevice) {
        mDevice->CreateBackBuffer(mWidth, mHeight);
    }
    ForEachDevice(mDevices, [](GraphicDevice* device) { device->Restore(); });
    ResetDeviceStates();
    mRecoverPending = false;
}

void Graphics::RebuildDevice()
{
    // When skipped, mInvalidated stays set, so Present tries again on the next frame.
    if (AppQuitting() || !AppActive() || mModeSwitching > 0) {
        return;
    }
    {
        AppLock lock;
        FitWindowToDesktop();
        mForceModeSwitch = true;
        SetFullscreen(mFullscreen);
        mForceModeSwitch = false;
        mRecoverPending = false;
        // Both flags are cleared only here. The RecoverDevices inside the switch returned early
        // because mInvalidated was still true, so the devices are restored below instead.
        mInvalidated = false;
    }
    ForEachDevice(mDevices, [](GraphicDevice* device) {
        device->mNeedsRecovery = 1;
        device->Restore();
    });
}

void Graphics::SetFullscreen(bool fullscreen)
{
    // A switch requested during another switch is ignored.
    if (mModeSwitching > 0) {
        return;
    }
    // When CheckDesktopForWindow fails, full screen is used regardless of the request.
    const bool target = CheckDesktopForWindow() ? fullscreen : true;
    if (target == mFullscreen && !mForceModeSwitch) {
        return;
    }
    // The counter stays raised until RemakeForMode lowers it, and SetActive schedules no recovery
    // meanwhile.
    ++mModeSwitching;
    SuspendDevices();
    mFullscreen = target;
    RemakeForMode();
}

void Graphics::SwitchMode(int width, int height, bool fullscreen)
{
    if (mModeSwitching > 0) {
        return;
    }
    const bool target = CheckDesktopForWindow() ? fullscreen : true;
    if (width == mWidth && height == mHeight && target == mFullscreen && !mForceModeSwitch) {
        return;
    }
    ++mModeSwitching;
    SuspendDevices();
    if (width * height > mWidth * mHeight) {
        mModeGrew = true;
    }
    mWidth = width;
    mHeight = height;
    mFullscreen = target;
    RemakeForMode();
}

// The second half of every mode change.
void Graphics::RemakeForMode()
{
    CreateSurfaces();
    // This runs after CreateSurfaces has set mStarted again, so recovery is not skipped for that
    // reason.
    RecoverDevices();
    --mModeSwitching;
    if (mFullscreen && theApp) {
        theApp->BringToFront();
    }
}

Platform::Surface* Graphics::CreateSurface(int width, int height, Platform::SurfaceDesc* out)
{
    // The surface takes the display's format, not a format chosen by the caller.
    Platform::Surface* surface = NewSurface(width, height, GetDisplayFormat());
    if (!surface) {
        theConsole->Printf("CreateSurface Error: %s", DXErrorName(DXResult::OutOfMemory).CStr());
        return nullptr;
    }
    if (out) {
        *out = surface->GetDesc();
    }
    return surface;
}

Platform::Surface* Graphics::NewSurface(int width, int height, const Platform::PixelFormat& format)
{
    // Allocation failure returns null instead of throwing.
    try {
        return new Platform::Surface(width, height, format);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Platform::Surface* Graphics::CreateOffscreenSurface(int width, int height, Platform::SurfaceDesc* out)
{
    return CreateSurface(width, height, out);
}

bool Graphics::SaveBMP(const char* file, Platform::Surface* surface)
{
    std::unique_ptr<Platform::Surface> readBack;
    if (!surface) {
        // With no surface given, the shown frame is read back. readBack owns that copy until this
        // method returns.
        surface = ShownFrame(readBack);
    }
    if (!surface) {
        return false;
    }
    const std::vector<uint8_t> bytes = EncodeBMP(*surface);
    return Platform::Files::WriteWhole(file, bytes.data(), bytes.size());
}

// A 24-bit bottom-up BMP. The declared image size counts rows padded to a
// multiple of 8 pixels, as the screenshots always have; the rows themselves
// use the usual 4-byte stride, so every reader finds them.
std::vector<uint8_t> Graphics::EncodeBMP(const Platform::Surface& surface)
{
    const int width = surface.GetWidth();
    const int height = surface.GetHeight();
    // The rows are counted at ceil(width/8)*24 bytes. Width 10 gives 48 bytes against a 32-byte
    // stride. Since 24 is a multiple of 4, this is never less than the stride, so every row fits
    // in the resized buffer.
    const uint32_t imageSize = static_cast<uint32_t>((width + 7) / 8) * 24 * height;
    const uint32_t stride = static_cast<uint32_t>((width * 3 + 3) & ~3);
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    WriteLE32(out, 14 + 40 + imageSize);
    WriteLE16(out, 0);
    WriteLE16(out, 0);
    WriteLE32(out, 54);
    WriteLE32(out, 40);
    WriteLE32(out, static_cast<uint32_t>(width));
    // A positive height marks the rows as stored bottom-up.
    WriteLE32(out, static_cast<uint32_t>(height));
    WriteLE16(out, 1);
    WriteLE16(out, 24);
    WriteLE32(out, 0); // uncompressed
    WriteLE32(out, imageSize);
    WriteLE32(out, 0);
    WriteLE32(out, 0);
    WriteLE32(out, 0);
    WriteLE32(out, 0);
    // Everything past the 54-byte header is zero-filled, so row padding and any slack stay zero.
    out.resize(54 + static_cast<size_t>(imageSize), 0);
    for (int y = 0; y < height; ++y) {
        // Source row 0, the top, lands in the last row of the file.
        uint8_t* row = out.data() + 54 + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = surface.GetPixel(x, y);
            // The low three bytes are written blue, green, red; alpha is dropped.
            row[x * 3 + 0] = argb & 0xFF;
            row[x * 3 + 1] = (argb >> 8) & 0xFF;
            row[x * 3 + 2] = (argb >> 16) & 0xFF;
        }
    }
    return out;
}

void Graphics::ReleaseDeviceObjects()
{
    delete mColorStrip;
    delete mTexturedStrip;
    mColorStrip = nullptr;
    mTexturedStrip = nullptr;
    mModeGrew = false;
    if (mDevice) {
        // The back buffer is released while mDevice still points at the display, before it is
        // cleared.
        mDevice->ReleaseBackBuffer();
    }
    mSWHelper.ReleaseSurface();
    mBackBuffer.reset();
    mDevice = nullptr;
    mBoundTexture = nullptr;
    mBoundSurface = nullptr;
}

void Graphics::ApplyWindowStyle()
{
    if (mFullscreen) {
        Platform::SetWindowFullscreen(mWindow, true);
    } else if (!mKeepWindow) {
        Platform::SetWindowFullscreen(mWindow, false);
        if (!theApp || !theApp->captionedWindow) {
            Platform::SetWindowClientSize(mWindow, mWindowX, mWindowY, mWidth, mHeight);
        }
    }
}

void Graphics::GetTextureSize(Point& out, int width, int height)
{
    // With aspect 2, a 100x20 request gives 128x32; then 32*2 < 128 doubles the height to 64, so
    // the result is 128x64.
    float pw = static_cast<float>(Math::NextPowerOfTwo(width));
    float ph = static_cast<float>(Math::NextPowerOfTwo(height));
    const float r = mMaxTextureAspect;
    if (ph > pw) {
        while (pw * r < ph) {
            pw *= 2;
        }
    } else if (pw > ph) {
        while (ph * r < pw) {
            ph *= 2;
        }
    }
    out = Point(pw, ph);
}

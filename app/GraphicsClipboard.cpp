/*
 * Puts the shown frame, or a given surface, on the clipboard as PNG and BMP. ShownFrame picks the
 * software renderer's back buffer, or reads the hardware back buffer into a new XRGB surface.
 * CopyToClipboard opens the clipboard on first use, keeps the pixels in a surface held through a
 * shared pointer, and offers two encoders that share that surface. EncodePNG writes through libpng
 * into a byte vector by way of the two callbacks at the top.
 */
#include "app/Graphics.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {
// libpng's write callback: the io pointer is the vector EncodePNG registered, so each chunk of
// output is appended to it in order.
void AppendToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// png_set_write_fn requires a flush callback; the output is already in memory, so there is nothing
// to flush.
void FlushNothing(png_structp) {}

// The pixels as the player sees them, in the display's own format: a copy
// of the surface, the one cost the frame pays for Print Screen.
std::unique_ptr<Platform::Surface> CopyOf(const Platform::Surface& source)
{
    auto copy = std::make_unique<Platform::Surface>(source.GetWidth(), source.GetHeight(), source.GetFormat());
    copy->CopyFrom(source);
    return copy;
}
} // namespace

Platform::Surface* Graphics::ShownFrame(std::unique_ptr<Platform::Surface>& readBack)
{
    if (mSoftware) {
        return mBackBuffer.get();
    }
    if (!mDevice) {
        return nullptr;
    }
    // Read back at the current mode size. If the read fails the surface is dropped, so the caller
    // gets null instead of unfilled pixels.
    readBack = std::make_unique<Platform::Surface>(mWidth, mHeight, Platform::PixelFormat::XRGB8888());
    if (!mDevice->ReadBackBuffer(*readBack)) {
        readBack.reset();
    }
    return readBack.get();
}

bool Graphics::CopyToClipboard(Platform::Surface* surface)
{
    // Opened only once. After a refusal mClipboardRefused stays set, so the reason is printed a
    // single time and no later call tries again.
    if (!mClipboard && !mClipboardRefused) {
        std::string why;
        mClipboard = Platform::Clipboard::ForWindow(why);
        mClipboardRefused = !mClipboard;
        if (mClipboardRefused) {
            std::fprintf(stderr, "Print Screen copies nothing to the clipboard: %s\n", why.c_str());
        }
    }
    if (!mClipboard) {
        return false;
    }
    std::unique_ptr<Platform::Surface> readBack;
    const Platform::Surface* source = surface ? surface : ShownFrame(readBack);
    if (!source) {
        return false;
    }
    // A read-back is already a private copy, so it is moved in. Any other source is copied,
    // because the encoders hold the frame through the shared pointer and may run after this call,
    // when the surface could have been drawn over or freed.
    const std::shared_ptr<const Platform::Surface> frame = readBack ? std::move(readBack) : CopyOf(*source);
    mClipboard->Offer({{"image/png", [frame] { return EncodePNG(*frame); }},
                       {"image/bmp", [frame] { return EncodeBMP(*frame); }}});
    return true;
}

std::vector<uint8_t> Graphics::EncodePNG(const Platform::Surface& surface)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int width = surface.GetWidth();
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // libpng reports errors by jumping back here. The structures are then destroyed and an empty
    // vector is returned, which is also the result when either structure could not be made.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    // A picture is pasted once, soon after it was taken: fast compression.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(surface.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.GetHeight(); ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha is dropped: 0xFF336699 gives the bytes 0x33, 0x66, 0x99.
            const uint32_t argb = surface.GetPixel(x, y);
            row[x * 3 + 0] = static_cast<png_byte>(argb >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(argb >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(argb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

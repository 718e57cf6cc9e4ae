/*
 * Decodes pictures stored as RCDATA resources into 32-bit top-down DIB sections through the
 * Windows Imaging Component, and blends them onto a device context by their per-pixel alpha.
 * FromResource finds the bytes in the module, wraps them in a WIC stream, converts the first frame
 * to premultiplied BGRA and copies it straight into the DIB's memory, which Pixel then reads. A
 * Picture alone owns its HBITMAP: copies are deleted, moves hand the handle on and empty the
 * source, and the destructor deletes it.
 */
#include "notice/win/Pictures.h"

#include <wincodec.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace norvela {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// Turns a failed HRESULT into std::runtime_error naming the resource and the decoding step, so
// FromResource reads as a straight line of steps.
void Check(HRESULT result, int resourceId, const char* step) {
    if (FAILED(result)) {
        throw std::runtime_error("picture " + std::to_string(resourceId) + ": " + step +
                                 " failed (0x" +
                                 std::to_string(static_cast<unsigned long>(result)) + ")");
    }
}

// COM for the decoding calls, on whatever thread loads a picture.
class ComScope {
public:
    // S_FALSE, when the thread already has COM, also counts as success and is balanced by
    // CoUninitialize; a failed call skips it.
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }

private:
    HRESULT result_;
};

}  // namespace

// Leaves other empty, so only one destructor ever deletes the bitmap.
Picture::Picture(Picture&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)),
      bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        // The bitmap held so far is deleted before the other's is taken; moving into itself
        // changes nothing.
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        bits_ = std::exchange(other.bits_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

Picture::~Picture() {
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
}

Picture Picture::FromResource(HMODULE module, int resourceId) {
    // Type 10 is RT_RCDATA. The locked bytes belong to the loaded module and need no freeing.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    auto* data = loaded != nullptr ? static_cast<BYTE*>(LockResource(loaded)) : nullptr;
    if (data == nullptr) {
        throw std::runtime_error("picture " + std::to_string(resourceId) +
                                 " is not in the program");
    }
    const DWORD size = SizeofResource(module, found);

    // Declared before the interfaces, so they are all released before CoUninitialize runs at the
    // end of the call.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
          resourceId, "imaging factory");
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(stream.Out()), resourceId, "stream");
    Check(stream->InitializeFromMemory(data, size), resourceId, "stream");
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                           decoder.Out()),
          resourceId, "decoder");
    ComPtr<IWICBitmapFrameDecode> frame;
    // Only frame 0 is decoded, so an animated GIF shows its first frame.
    Check(decoder->GetFrame(0, frame.Out()), resourceId, "frame");
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.Out()), resourceId, "converter");
    // PBGRA lays each pixel out as B, G, R, A bytes, which a little-endian uint32 reads as
    // 0xAARRGGBB, the form Pixel and AlphaBlend expect.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom),
          resourceId, "conversion");
    UINT width = 0;
    UINT height = 0;
    Check(converter->GetSize(&width, &height), resourceId, "size");

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Created before the pixels are copied, so when CopyPixels fails and throws, the Picture's
    // destructor frees the bitmap.
    Picture picture;
    picture.bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture.bitmap_ == nullptr) {
        throw std::runtime_error("picture " + std::to_string(resourceId) + ": no bitmap");
    }
    picture.bits_ = static_cast<const std::uint32_t*>(bits);
    picture.width_ = static_cast<int>(width);
    picture.height_ = static_cast<int>(height);
    // Four bytes per pixel with no row padding: a 40-pixel-wide picture gives rows of 160 bytes.
    Check(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)),
          resourceId, "pixels");
    return picture;
}

// Row y starts y times width entries in: at width 40, pixel (3, 2) is entry 83. Coordinates must
// lie inside the picture.
std::uint32_t Picture::Pixel(int x, int y) const {
    return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Picture::Draw(HDC dc, int x, int y) const {
    if (bitmap_ == nullptr) {
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    // SourceConstantAlpha 255 with AC_SRC_ALPHA blends by each pixel's own premultiplied alpha
    // only.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, width_, height_, source, 0, 0, width_, height_, blend);
    // The memory DC's original bitmap goes back in before the DC is deleted, so bitmap_ is not
    // left selected.
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace norvela

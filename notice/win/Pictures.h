#pragma once
// The notice's pictures: decoded from the program's resources into 32-bit bitmaps with
// premultiplied alpha. The transparent colour of a GIF becomes alpha 0, so drawing with
// AlphaBlend lets the layers below show through.

#include <windows.h>

#include <cstdint>

namespace norvela {

class Picture {
public:
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();

    // Decodes the RCDATA resource `resourceId` of `module` (GIF, JPEG or any format the
    // system decodes). Throws std::runtime_error when the resource is missing or cannot
    // be decoded.
    static Picture FromResource(HMODULE module, int resourceId);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Premultiplied 0xAARRGGBB of pixel (x, y), rows from the top.
    std::uint32_t Pixel(int x, int y) const;

    // Draws the picture unscaled with its top-left corner at (x, y), blending by alpha.
    void Draw(HDC dc, int x, int y) const;

private:
    HBITMAP bitmap_ = nullptr;
    const std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace norvela

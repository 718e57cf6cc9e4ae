#pragma once
// Colour values and the colour scheme record.

#include <array>
#include <cstdint>
#include <string>

namespace norvela {

// 0x00BBGGRR. A value with the top bit set names a desktop system colour by the
// index in its low byte; such values are kept unchanged and resolved when painting.
using Color = std::uint32_t;

inline constexpr Color kSysButtonFace = 0x8000000F;
inline constexpr Color kSysButtonText = 0x80000012;
inline constexpr Color kSysTooltipBack = 0x80000018;
inline constexpr Color kSysWindow = 0x80000005;
inline constexpr Color kSysWindowText = 0x80000008;

inline constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }

// A named set of thirteen colours; field names are the settings key stems.
struct ColorScheme {
    std::string CSN;              // name
    Color CSF = 0;                // window and frame background
    Color CSNa = 0;               // captions and label text
    Color CSDB = 0;               // date/time box background
    Color CSDF = 0;               // date/time box text
    Color CST = 0;                // temperature text
    std::array<Color, 2> CSI{};   // indicator square: first, second
    std::array<Color, 2> CSL{};   // credit line, its shadow
    Color CSOWB = 0;              // options value boxes: background
    Color CSOWF = 0;              // options value boxes: text
    Color CSOBB = 0;              // options button boxes: background
    Color CSOBF = 0;              // options button boxes: text

    bool operator==(const ColorScheme&) const = default;
};

}  // namespace norvela

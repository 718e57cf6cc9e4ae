#pragma once
// Colour values as every program stores them.

#include <cstdint>

namespace norvela {

// 0x00BBGGRR. A value with the top bit set names a desktop system colour by the
// index in its low byte; such values are kept unchanged and resolved when painting.
using Color = std::uint32_t;

inline constexpr Color kSysButtonFace = 0x8000000F;
inline constexpr Color kSysButtonText = 0x80000012;
inline constexpr Color kSysTooltipBack = 0x80000018;
inline constexpr Color kSysWindow = 0x80000005;
inline constexpr Color kSysWindowText = 0x80000008;

inline constexpr bool IsSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

}  // namespace norvela

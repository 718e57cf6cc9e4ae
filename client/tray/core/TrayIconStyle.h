#pragma once
// The look of the tray icon.

#include <array>
#include <cstdint>

#include "client/settings/core/ColorScheme.h"

namespace norvela {

struct TrayIconStyle {
    std::int16_t Transparent = 0;   // 0: the back colour stays opaque; else transparent
    std::int16_t IconKind = 0;      // 1: digital; anything else: classic program icon
    std::array<Color, 4> Colors{};  // [0] digits, [1] back at or above 0; [2], [3] below 0
    std::uint8_t Bold = 0;          // 1: bold digits

    bool operator==(const TrayIconStyle&) const = default;
};

}  // namespace norvela

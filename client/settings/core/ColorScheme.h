#pragma once
// The colour scheme record.

#include <array>
#include <string>

#include "common/core/Color.h"

namespace norvela {

// A named set of thirteen colours; field names are the settings key stems.
struct ColorScheme {
    std::string CSN;             // name
    Color CSF = 0;               // window and frame background
    Color CSNa = 0;              // captions and label text
    Color CSDB = 0;              // date/time box background
    Color CSDF = 0;              // date/time box text
    Color CST = 0;               // temperature text
    std::array<Color, 2> CSI{};  // indicator square: first, second
    std::array<Color, 2> CSL{};  // credit line, its shadow
    Color CSOWB = 0;             // options value boxes: background
    Color CSOWF = 0;             // options value boxes: text
    Color CSOBB = 0;             // options button boxes: background
    Color CSOBF = 0;             // options button boxes: text

    bool operator==(const ColorScheme&) const = default;
};

}  // namespace norvela

#include "client/tray/core/TrayDigits.h"

#include <charconv>
#include <cmath>

namespace norvela {

namespace {

// |t| to whole degrees, halves away from zero. The value is first cut to 15
// significant digits, so a sum such as 12.4 + 0.1 that lands just below 12.5
// rounds as the 12.5 it stands for.
long WholeDegrees(double t) {
    char buf[40];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(t), std::chars_format::general, 15).ptr;
    double cut = 0;
    std::from_chars(buf, end, cut);
    return std::lround(cut);
}

}  // namespace

TrayDigits MakeTrayDigits(double t, const TrayIconStyle& style) {
    const std::size_t index = t >= 0 ? 0 : 2;
    TrayDigits d;
    d.Fore = style.Colors[index];
    d.Back = style.Colors[index + 1];
    d.Bold = style.Bold != 0;
    d.Text = std::to_string(WholeDegrees(t));
    if (!(d.Bold && d.Text.size() > 1)) {
        d.Text += "°";
    }
    return d;
}

}  // namespace norvela

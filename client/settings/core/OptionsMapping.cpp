/*
 * Converts between the options dialog's scroll-bar positions and the stored values of the poll
 * period, temperature correction and age-notice period and duration, and builds the label text
 * each position shows. The ...Position functions place a bar from a stored value when the dialog
 * opens, the ...Text functions give its label after each change, and the poll and correction
 * mappings also turn a position back into the value to store.
 */
#include "client/settings/core/OptionsMapping.h"

#include <array>
#include <cmath>

#include "client/settings/core/TextForms.h"

namespace norvela {

namespace {

int RoundHalfEven(double v) {
    // std::nearbyint rounds in the current rounding mode; in the default mode halves go to the
    // even neighbour, so -59.5 becomes -60.
    return static_cast<int>(std::nearbyint(v));
}

int PollA(int position) {
    return position + 64;
}

}  // namespace

int PollPositionFromTimeOut(std::int32_t timeOut) {
    if (timeOut < 30) {
        return RoundHalfEven(timeOut / 5.0 - 63 - 1);
    }
    // For example 60 s: 60 / 30 - 61 = -59, so a = 5, which shows "1" and maps back to 30 * 5 - 90
    // = 60.
    return RoundHalfEven(timeOut / 30.0 - 63 + 2);
}

std::string PollText(int position, char decimalSeparator) {
    const int a = PollA(position);
    if (a < 4) {
        return std::to_string(a * 5) + "s";
    }
    return WriteReal(a / 2.0 - 1.5, decimalSeparator);
}

std::int32_t TimeOutFromPollPosition(int position) {
    const int a = PollA(position);
    return a < 4 ? 5 * a : 30 * a - 90;
}

std::optional<int> PollSnapPosition(int position, bool modifierHeld) {
    if (modifierHeld || PollA(position) > 3) {
        return std::nullopt;
    }
    // Bottom + 3 is -60, i.e. a = 4, the 0.5-minute position.
    return kPollBar.Bottom + 3;
}

int CorrectionPosition(double tCorrect) {
    // For example TCorrect 2.5: -25 - 101 = -126, and CorrectionFromPosition(-126) gives (1260 -
    // 1010) / 100 = 2.5 back.
    return RoundHalfEven(-10 * tCorrect - 101);
}

double CorrectionFromPosition(int position) {
    return (-10.0 * position - 1010) / 100;
}

std::string CorrectionText(int position, char decimalSeparator) {
    return WriteReal(CorrectionFromPosition(position), decimalSeparator);
}

namespace {
constexpr std::array<int, 6> kPeriodSeconds{3, 5, 10, 15, 30, 60};
}  // namespace

int MsgPeriodPosition(std::int32_t noticePeriodMs) {
    // The period is compared in whole seconds, so 10000 ms matches entry 2 and opens at position
    // 3, which shows 60 / 10 = 6.
    const int seconds = RoundHalfEven(noticePeriodMs / 1000.0);
    for (std::size_t i = 0; i < kPeriodSeconds.size(); ++i) {
        if (kPeriodSeconds[i] == seconds) {
            return static_cast<int>(i) + 1;
        }
    }
    return kMsgPeriodBar.Top;
}

std::string MsgPeriodText(int position) {
    // A position outside 1..6 makes at() throw std::out_of_range.
    return std::to_string(60 / kPeriodSeconds.at(position - 1));
}

int MsgTOutPosition(std::int32_t noticeDurationMs) {
    return RoundHalfEven(noticeDurationMs / -500.0);
}

std::string MsgTOutText(int position, char decimalSeparator) {
    const int tenths = -5 * position;
    // For position -3 tenths is 15, giving "1", the separator and "5": "1.5".
    return std::to_string(tenths / 10) + decimalSeparator + std::to_string(tenths % 10);
}

}  // namespace norvela

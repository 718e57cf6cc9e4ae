#pragma once
// The options dialog's value rules: what each scroll-bar position shows and stores,
// the positions the stored values open at, and the closing action's first-run rule.
//
// Positions are the bars' own numbers. On every vertical bar the up arrow moves
// towards the `Top` value, so the shown number grows:
//   poll bar        top -1,   bottom -63   (a = p + 64, 1..63)
//   correction bar  top -201, bottom -1
//   notice period   top 1,    bottom 6
//   notice duration top -6,   bottom -1
//   transparency    0..80 (horizontal)

#include <cstdint>
#include <optional>
#include <string>

namespace norvela {

struct BarRange {
    int Top;
    int Bottom;
    int LargeStep;
};

// +1 where the bar's own numbers grow like the platform's (Top is the smaller end),
// -1 where they run the other way; platform position = sign x position.
inline constexpr int PlatformSign(const BarRange& range) {
    return range.Top <= range.Bottom ? 1 : -1;
}

inline constexpr BarRange kPollBar{-1, -63, 5};
inline constexpr BarRange kCorrectionBar{-201, -1, 5};
inline constexpr BarRange kMsgPeriodBar{1, 6, 2};
inline constexpr BarRange kMsgTOutBar{-6, -1, 2};
inline constexpr BarRange kTransBar{0, 80, 10};

// Poll period. Below 30 s: round(T / 5 - 64); else round(T / 30 - 61), halves to even
// (so 45 s opens at the 0.5-minute position).
int PollPositionFromTimeOut(std::int32_t timeOut);
// "5s", "10s", "15s" for a = 1..3, else a / 2 - 1.5 minutes as real text ("0.5" .. "30").
std::string PollText(int position, char decimalSeparator);
// 5 a seconds below a = 4, else 30 a - 90.
std::int32_t TimeOutFromPollPosition(int position);
// The position a change of the poll bar moves to instead, if any: without a modifier
// key the bar does not go below 0.5 minutes (a = 4).
std::optional<int> PollSnapPosition(int position, bool modifierHeld);

// Correction: round(-10 TCorrect - 101), halves to even; shown and stored as
// (-10 p - 1010) / 100 ("0" at -101, "10" at -201, "-10" at -1).
int CorrectionPosition(double tCorrect);
double CorrectionFromPosition(int position);
std::string CorrectionText(int position, char decimalSeparator);

// Age-notice period: position 1..6 shows 20, 12, 6, 4, 2, 1 times a minute. A period
// that is none of 3, 5, 10, 15, 30, 60 s opens at the design position 1.
int MsgPeriodPosition(std::int32_t noticePeriodMs);
std::string MsgPeriodText(int position);

// Age-notice duration: position round(ms / -500), halves to even; shown as -0.5 p
// with one decimal ("3.0" .. "0.5"); stored as TOutTime -p, held as -500 p ms.
int MsgTOutPosition(std::int32_t noticeDurationMs);
std::string MsgTOutText(int position, char decimalSeparator);

// The closing action stores the ordinary options on OK, and on Cancel too during a
// first run; schemes and tray style only on OK.
inline bool ClosingStoresOptions(bool confirm, bool firstRun) {
    return confirm || firstRun;
}
inline bool ClosingStoresSchemesAndTray(bool confirm) {
    return confirm;
}

}  // namespace norvela

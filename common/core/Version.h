#pragma once
// The client's own version and the comparison of version texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace norvela {

inline constexpr std::int16_t kClientMajor = 1;
inline constexpr std::int16_t kClientMinor = 8;

// Major, ",", minor with a leading "0" when it is 9 or less:
// (1, 8) -> "1,08", (1, 10) -> "1,10", (2, 0) -> "2,00", (1, 100) -> "1,100".
std::string Ver2Str(std::int16_t major, std::int16_t minor);

// Both texts read as decimal numbers with "," as decimal separator and compared as
// single-precision values; true only when candidate is strictly greater. A text that
// is not such a number is never newer.
bool IsNewerVersion(std::string_view candidate, std::string_view own);

// The same against the client's own version.
bool IsNewerThanClient(std::int16_t major, std::int16_t minor);

}  // namespace norvela

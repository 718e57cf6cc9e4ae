#pragma once
// The text forms of stored values: how each kind of value is written and read back.
// Readers of the strict forms return nothing for a text they cannot read, so the
// caller can fall back to the key's default.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/settings/core/ColorScheme.h"

namespace norvela {

// integer: the whole text as a number (blanks around allowed); a fractional text
// rounds half to even ("2.5" -> 2, "3.5" -> 4).
std::optional<std::int64_t> ReadInteger(std::string_view text);
std::string WriteInteger(std::int64_t value);

// loose integer: the longest leading number after leading blanks, "." as decimal point,
// rounded half to even; no number gives 0 ("3x" -> 3, "abc" -> 0, "" -> 0).
std::int64_t ReadLooseInteger(std::string_view text);

// boolean: "True"/"False" in any letter case, or a number (0 is false).
std::optional<bool> ReadBoolean(std::string_view text);
std::string WriteBoolean(bool value);  // "True" / "False"

// real: written shortest (up to 15 significant digits) with the user's decimal
// separator ("0", "-1.5", "10"); read with either "." or "," as decimal separator.
std::optional<double> ReadReal(std::string_view text);
std::string WriteReal(double value, char decimalSeparator);
std::string WriteReal(double value);  // with LocaleDecimalSeparator()

// The user's decimal separator for written reals; "." until the UI layer sets it.
char LocaleDecimalSeparator();
void SetLocaleDecimalSeparator(char separator);

// colour: a 32-bit value as a signed decimal integer (0x8000000F <-> "-2147483633").
std::optional<Color> ReadColor(std::string_view text);
std::string WriteColor(Color value);

// colour pair: two colours joined by "+", split at the first "+".
std::optional<std::array<Color, 2>> ReadColorPair(std::string_view text);
std::string WriteColorPair(const std::array<Color, 2>& pair);

}  // namespace norvela

#pragma once
// Numbers as text, the one way the socket component reads and writes them: decimal
// only, with "." as the decimal point whatever the C locale says (a Qt program takes
// LC_NUMERIC from the environment, where the point may be ",").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvela {

// A decimal number: optional blanks (space, tab) around it, an optional sign, digits
// with an optional "." and fraction (at least one digit in all), an optional exponent
// ("e" or "E", optional sign, digits). Nothing for any other text, including "inf",
// "nan", hexadecimal forms and numbers beyond the range of a double.
std::optional<double> ReadDecimalNumber(std::string_view text);

// A whole number as decimal digits, with "-" when negative.
std::string WriteWholeNumber(std::int64_t value);

}  // namespace norvela

#pragma once
// The datagrams exchanged with the temperature server: the poll request with its
// checksum byte, the version request, and the two kinds of reply told apart by length.
// Texts are byte strings, one byte per character; any byte value 0..255 is kept as is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvela {

inline constexpr std::string_view kBuildTagNorvela = "Vorn_A_";
inline constexpr std::string_view kBuildTagNorvelaX = "Vorn_X_";
inline constexpr std::string_view kVersionRequest = "v";
inline constexpr int kServerPort = 25002;

// One byte: the sum of all bytes of text modulo 256 ("abc" -> "&"; "" -> "\0").
std::string RequestChecksum(std::string_view text);

// Major, ".", minor with at least two digits: (1, 8) -> "1.08".
std::string VersionText(int major, int minor);

// "tx" + buildTag + VersionText + RequestChecksum(buildTag + VersionText).
std::string BuildRequestText(std::string_view buildTag, int major, int minor);

// The first "," turned into "." / the first "." turned into ","; nothing else changes.
std::string ToDotDecimal(std::string_view text);
std::string ToCommaDecimal(std::string_view text);

enum class ReplyKind {
    Ignored,    // 0 or more than 30 bytes: not even fetched
    Version,    // 1..5 bytes
    Discarded,  // 6..17 bytes: fetched and dropped
    Data,       // 18..30 bytes
};
ReplyKind ClassifyReply(std::int32_t bytesTotal);

// The number at the start of text with "." as decimal point: blanks are skipped,
// reading stops at the first character that cannot continue the number, and a text
// without a number gives 0 ("-3,5" -> -3, " +12.25xyz" -> 12.25).
double LeadingNumber(std::string_view text);

struct DataReply {
    std::string DateText;  // characters before the first space
    std::string TimeText;  // characters between the first and the second space
    double Temper = 0;     // LeadingNumber of the rest

    bool operator==(const DataReply&) const = default;
};
// Splits "dd.mm.yyyy hh:mm t"; nothing when the first space stands before position
// 11 or the second before position 17 (positions counted from 1), or one is missing.
std::optional<DataReply> ParseDataReply(std::string_view text);

struct VersionPair {
    std::int16_t Major = 0;
    std::int16_t Minor = 0;

    bool operator==(const VersionPair&) const = default;
};
// "2" -> (2, 0); "1.09" and "1,09" -> (1, 9); "1.1" -> (1, 1); "1.10" -> (1, 10).
// Nothing for a text that is not a decimal number, a separator at position 1, or a
// part that does not fit 16 bits signed.
std::optional<VersionPair> ParseVersionReply(std::string_view text);

}  // namespace norvela

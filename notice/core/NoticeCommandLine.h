#pragma once
// The command line of Brisnel: "/v" followed by the version, e.g. "/v1.09".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvela {

// VerCif: the digit before the point and the two after it, each 0..9.
using VersionDigits = std::array<int, 3>;

// The command-line text: the arguments (without the program) joined by single spaces.
std::u32string JoinArguments(const std::vector<std::u32string>& arguments);

// The command-line text where the process gets its whole command line as one string
// (Windows): what follows the program path, without the blanks in between. The path ends
// at the next double quote when it starts with one, otherwise at the first blank. UTF-16
// in; an unpaired surrogate becomes U+FFFD.
std::u32string ArgumentsAfterProgramPath(std::u16string_view commandLine);

// The digits to show for a command-line text, or nothing when the text holds no "/v"
// (case-sensitive), in which case the program ends without a window.
//
// VerText is everything after the first "/v". The digit before the point is its first
// character, or the second when the first is a space; the two after the point are the two
// characters after the first "." found from there on (the first two characters of VerText
// when there is none). Any position holding no digit, or lying past the end, gives 0.
std::optional<VersionDigits> ParseNoticeCommandLine(std::u32string_view cmd);

}  // namespace norvela

/*
 * Turns the arguments into one UTF-32 text, either by joining Qt's argument list or by cutting the
 * program path off a raw Windows command line. It then reads three version digits after "/v"
 * through DigitAt, which turns anything that is not an ASCII digit into 0.
 */
#include "notice/core/NoticeCommandLine.h"

namespace norvela {

namespace {

// Digit value of the character at `index`, 0 for anything else or past the end.
int DigitAt(std::u32string_view text, std::size_t index) {
    if (index >= text.size() || text[index] < U'0' || text[index] > U'9') {
        return 0;
    }
    return static_cast<int>(text[index] - U'0');
}

}  // namespace

std::u32string JoinArguments(const std::vector<std::u32string>& arguments) {
    std::u32string cmd;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Spaces go only between arguments: {"/v1.09"} gives "/v1.09", and {"/v", "1.09"} gives
        // "/v 1.09".
        if (i > 0) {
            cmd += U' ';
        }
        cmd += arguments[i];
    }
    return cmd;
}

std::u32string ArgumentsAfterProgramPath(std::u16string_view commandLine) {
    std::size_t i = 0;
    if (commandLine.starts_with(u'"')) {
        const std::size_t closing = commandLine.find(u'"', 1);
        // With no closing quote, the whole line counts as the path and no arguments remain.
        i = closing == std::u16string_view::npos ? commandLine.size() : closing + 1;
    }
    // Characters attached to the closing quote still belong to the path.
    while (i < commandLine.size() && commandLine[i] != u' ' && commandLine[i] != u'\t') {
        ++i;
    }
    while (i < commandLine.size() && (commandLine[i] == u' ' || commandLine[i] == u'\t')) {
        ++i;
    }

    std::u32string text;
    for (; i < commandLine.size(); ++i) {
        const char16_t unit = commandLine[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < commandLine.size() && commandLine[i + 1] >= 0xDC00 &&
            commandLine[i + 1] <= 0xDFFF) {
            // A surrogate pair decodes to one code point. For example, D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            text += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) +
                                          (commandLine[i + 1] - 0xDC00));
            ++i;
        } else if (high || low) {
            text += U'\uFFFD';
        } else {
            text += static_cast<char32_t>(unit);
        }
    }
    return text;
}

std::optional<VersionDigits> ParseNoticeCommandLine(std::u32string_view cmd) {
    const std::size_t marker = cmd.find(U"/v");
    if (marker == std::u32string_view::npos) {
        return std::nullopt;
    }
    const std::u32string_view VerText = cmd.substr(marker + 2);

    // One space between "/v" and the number is skipped ("/v 2.10"). Only a leading one:
    // a space further on belongs to whatever follows the version ("/v1.09 /v3.00").
    const std::size_t first = VerText.starts_with(U' ') ? 1 : 0;
    // For "/v1.09", VerText is "1.09", first is 0, point is 1 and after is 2, giving {1, 0, 9}.
    // "/v3" has no point, so after is 0, giving {3, 3, 0}.
    const std::size_t point = VerText.find(U'.', first);
    const std::size_t after = point == std::u32string_view::npos ? 0 : point + 1;

    return VersionDigits{DigitAt(VerText, first), DigitAt(VerText, after),
                         DigitAt(VerText, after + 1)};
}

}  // namespace norvela

#pragma once
// Every settings key: its name, section, text form and default text.

#include <span>
#include <string_view>

namespace norvela {

enum class TextForm { Integer, LooseInteger, Boolean, Real, Colour, ColourPair, Text };

struct KeyInfo {
    std::string_view Name;     // for indexed keys the stem ("CSN" -> "CSN2")
    std::string_view Section;  // "Settings", "Color" or "History"
    TextForm Form;
    // The default text when the key is absent. For the keys whose default is
    // computed at start-up (Temper: -34.6 minus TCorrect; the user-scheme keys: from
    // the built-in "Default") this is the starting point of that computation or "".
    std::string_view Default;
    // For the README's key table (tools/settings-keys): what the key means, its unit
    // and the values it takes ("" where none applies).
    std::string_view Meaning;
    std::string_view Unit;
    std::string_view Values;
    bool Indexed = false;  // user-scheme keys: stem followed by the scheme index
};

// All keys, section Settings first, in the order of the key table.
std::span<const KeyInfo> AllKeys();

// The entry of a key or indexed stem; throws std::out_of_range for an unknown name.
const KeyInfo& FindKey(std::string_view name);

}  // namespace norvela

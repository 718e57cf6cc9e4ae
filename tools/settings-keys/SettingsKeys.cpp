// Prints the README's table of the settings keys of [Settings] and [Color] from the key
// table itself (client/settings/core/KeyTable.cpp), so that the two cannot drift apart:
//   norvela-settings-keys > table.md
// The test SettingsKeysTableInReadme compares the README's copy with this output.

#include <iostream>
#include <string>
#include <string_view>

#include "client/settings/core/KeyTable.h"

namespace {

using norvela::KeyInfo;
using norvela::TextForm;

std::string_view FormName(TextForm form) {
    switch (form) {
        case TextForm::Integer:
        case TextForm::LooseInteger:
            return "integer";
        case TextForm::Boolean:
            return "boolean";
        case TextForm::Real:
            return "number";
        case TextForm::Colour:
        case TextForm::ColourPair:
        case TextForm::Text:
            break;
    }
    return "text";
}

std::string DefaultCell(const KeyInfo& key) {
    if (key.Default.empty()) {
        return key.Indexed ? "from the scheme \"Default\"" : "empty";
    }
    return "`" + std::string(key.Default) + "`" +
           (key.Form == TextForm::Text && key.Indexed ? "*i*" : "");
}

}  // namespace

int main() {
    for (const std::string_view section : {"Settings", "Color"}) {
        std::cout << "| `[" << section << "]` key | Meaning | Unit | Values | Default |\n"
                  << "|---|---|---|---|---|\n";
        for (const KeyInfo& key : norvela::AllKeys()) {
            if (key.Section != section) {
                continue;
            }
            const bool colour = key.Form == TextForm::Colour || key.Form == TextForm::ColourPair;
            std::cout << "| `" << key.Name << "`" << (key.Indexed ? "*i*" : "") << " | "
                      << key.Meaning << " | " << key.Unit << " | "
                      << (key.Values.empty() ? (colour ? "" : FormName(key.Form)) : key.Values)
                      << " | " << DefaultCell(key) << " |\n";
        }
        if (section == "Settings") {
            std::cout << "\n";
        }
    }
}

#include "client/settings/core/KeyTable.h"

#include <stdexcept>
#include <string>

namespace norvela {
namespace {

using enum TextForm;
constexpr std::string_view S = "Settings";
constexpr std::string_view C = "Color";
constexpr std::string_view H = "History";

constexpr KeyInfo kKeys[] = {
    {"NumIP", S, LooseInteger, ""},
    {"TimeOut", S, LooseInteger, "60"},
    {"TCorrect", S, Real, "0"},
    {"ARun", S, Boolean, "False"},
    {"VerChk", S, Boolean, "True"},
    {"Visible", S, LooseInteger, "1"},
    {"FormView", S, LooseInteger, "0"},
    {"Top", S, Real, "1000"},
    {"Left", S, Real, "1000"},
    {"Date", S, Text, "07.12.2012"},
    {"Time", S, Text, "09:24"},
    {"Temper", S, Real, "-34.6"},  // minus TCorrect when read
    {"InetIP", S, Text, ""},
    {"TmprFrmt", S, LooseInteger, "0"},
    {"IfNotUpd", S, Boolean, "True"},
    {"TimeColor", S, Colour, "255"},
    {"TOutTime", S, Integer, "3"},
    {"TViewPeriod", S, Integer, "4"},
    {"ViewDiffTime", S, Integer, "1"},
    {"FormTrans", S, Integer, "0"},
    {"TrayTrans", S, Integer, "1"},
    {"TIShow", S, Integer, "0"},
    {"TIBold", S, Integer, "0"},
    {"TICol0", S, Colour, "255"},
    {"TICol1", S, Colour, "16776960"},
    {"TICol2", S, Colour, "16711680"},
    {"TICol3", S, Colour, "65535"},
    {"DefCScheme", C, Integer, "0"},
    {"CSchemeCount", C, Integer, "2"},
    // User scheme i (2 and up); defaults come from the built-in "Default" at read time.
    {"CSN", C, Text, "csName", true},  // followed by i
    {"CSF", C, Colour, "", true},
    {"CSNa", C, Colour, "", true},
    {"CSDB", C, Colour, "", true},
    {"CSDF", C, Colour, "", true},
    {"CST", C, Colour, "", true},
    {"CSI", C, ColourPair, "", true},  // first indicator colour of "Default" + "+0"
    {"CSL", C, ColourPair, "0+0", true},
    {"CSOWB", C, Colour, "", true},
    {"CSOWF", C, Colour, "", true},
    {"CSOBB", C, Colour, "", true},
    {"CSOBF", C, Colour, "", true},
    // The history window's options; every one that changes a look starts off.
    {"TrayTipToday", H, Boolean, "False"},
    {"StaleTray", H, Boolean, "False"},
    {"FrostAlert", H, Boolean, "False"},
    {"FrostLevel", H, Real, "0"},
    {"HeatAlert", H, Boolean, "False"},
    {"HeatLevel", H, Real, "30"},
    {"ChartPeriod", H, Integer, "0"},
};

}  // namespace

std::span<const KeyInfo> AllKeys() {
    return kKeys;
}

const KeyInfo& FindKey(std::string_view name) {
    for (const KeyInfo& key : AllKeys()) {
        if (key.Name == name) {
            return key;
        }
    }
    throw std::out_of_range("unknown settings key " + std::string(name));
}

}  // namespace norvela

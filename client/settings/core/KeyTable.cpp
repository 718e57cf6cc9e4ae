/*
 * Holds one constant table describing every settings key. Each row gives the key's section, how
 * its text is read and written, its default text, and the descriptive texts for the key list.
 * AllKeys hands out the whole table as a span, and FindKey scans it by exact name. The table and
 * every string_view in it are static, so spans, references and views taken from it stay valid for
 * the whole run.
 */
#include "client/settings/core/KeyTable.h"

#include <stdexcept>
#include <string>

namespace norvela {
namespace {

using enum TextForm;
// Short names for the three section texts, so the rows stay compact; the Section field of each row
// holds one of these views.
constexpr std::string_view S = "Settings";
constexpr std::string_view C = "Color";
constexpr std::string_view H = "History";

// Rows follow KeyInfo's field order: name, section, form, default, meaning, unit, values, and true
// for Indexed on the user-scheme stems. Sections run Settings, Color, History in that order, as
// AllKeys promises. An empty default on an indexed colour key means the value comes from the
// built-in scheme when read; "csName" and "0+0" are only the starting texts of that computation.
// NumIP and InetIP have plainly empty defaults.
constexpr KeyInfo kKeys[] = {
    {"NumIP", S, LooseInteger, "",
     "the provider polled, a row of the provider table; absent or empty on a first run, which "
     "picks one from the machine's own address and opens the options dialog",
     "", "0 to 4 (3: \"Интернет\")"},
    {"TimeOut", S, LooseInteger, "60", "poll period (absent, empty or 0 gives 60)", "s",
     "5, 10, 15, or 30 to 1800 in steps of 30"},
    {"TCorrect", S, Real, "0", "correction added to every shown temperature", "°C",
     "-10.0 to 10.0 in steps of 0.1"},
    {"ARun", S, Boolean, "False", "start at log-on wanted (mirrors the options check box)", "",
     "True, False"},
    {"VerChk", S, Boolean, "True",
     "the new-version check is on (off while the notice program is missing)", "", "True, False"},
    {"Visible", S, LooseInteger, "1",
     "the window of the current view is shown (0: only the tray icon)", "", "0, 1"},
    {"FormView", S, LooseInteger, "0", "the view: 0 full, 1 compact", "", "0, 1"},
    {"Top", S, Real, "1000", "top edge of the window of the current view", "twips", ""},
    {"Left", S, Real, "1000", "left edge of the window of the current view", "twips", ""},
    {"Date", S, Text, "07.12.2012", "date of the last measurement, as received", "", "dd.mm.yyyy"},
    {"Time", S, Text, "09:24", "time of the last measurement, as received", "", "hh:mm"},
    {"Temper", S, Real, "-34.6",
     "last measured temperature without the correction (default: -34.6 minus `TCorrect`)", "°C",
     ""},  // minus TCorrect when read
    {"InetIP", S, Text, "",
     "replaces the first server address of provider 3 (\"Интернет\"); read only at start, never "
     "written by the client",
     "", "a host name or a dotted IPv4 address"},
    {"TmprFrmt", S, LooseInteger, "0", "temperature format, the menu's ten formats in order", "",
     "0 to 9"},
    {"IfNotUpd", S, Boolean, "True",
     "the age notice only when no measurement came for over 17 minutes", "", "True, False"},
    {"TimeColor", S, Colour, "255", "colour of the age notice", "colour", ""},
    {"TOutTime", S, Integer, "3", "how long each age notice stays", "half-seconds", "1 to 6"},
    {"TViewPeriod", S, Integer, "4",
     "how often the age notice shows: 3, 5, 10, 15, 30 or 60 seconds", "", "1 to 6"},
    {"ViewDiffTime", S, Integer, "1", "the age notice is on", "", "0, 1"},
    {"FormTrans", S, Integer, "0", "transparency of the full and compact windows", "%", "0 to 80"},
    {"TrayTrans", S, Integer, "1", "the digital tray icon's background is transparent", "", "0, 1"},
    {"TIShow", S, Integer, "0", "tray icon kind: 0 the classic icon, 1 digits", "", "0, 1"},
    {"TIBold", S, Integer, "0", "bold digits in the tray icon", "", "0, 1"},
    {"TICol0", S, Colour, "255", "tray digits at 0 °C and above", "colour", ""},
    {"TICol1", S, Colour, "16776960", "tray icon background at 0 °C and above", "colour", ""},
    {"TICol2", S, Colour, "16711680", "tray digits below 0 °C", "colour", ""},
    {"TICol3", S, Colour, "65535", "tray icon background below 0 °C", "colour", ""},
    {"DefCScheme", C, Integer, "0",
     "the current colour scheme: 0 \"Default\", 1 \"Windows\", 2 and up the user's", "",
     "0 to `CSchemeCount` - 1"},
    {"CSchemeCount", C, Integer, "2", "number of colour schemes, the two built-in ones included",
     "", "2 and up"},
    // User scheme i (2 and up); defaults come from the built-in "Default" at read time.
    {"CSN", C, Text, "csName", "name of user scheme i (i from 2)", "", "", true},  // followed by i
    {"CSF", C, Colour, "", "scheme i: background of the windows", "colour", "", true},
    {"CSNa", C, Colour, "", "scheme i: captions", "colour", "", true},
    {"CSDB", C, Colour, "", "scheme i: background of the date and time boxes", "colour", "", true},
    {"CSDF", C, Colour, "", "scheme i: text of the date and time boxes", "colour", "", true},
    {"CST", C, Colour, "", "scheme i: the temperature", "colour", "", true},
    {"CSI", C, ColourPair, "", "scheme i: the two colours of the blinking activity square",
     "colour pair", "", true},  // first indicator colour of "Default" + "+0"
    {"CSL", C, ColourPair, "0+0", "scheme i: the credit line and its shadow", "colour pair", "",
     true},
    {"CSOWB", C, Colour, "", "scheme i: background of the options dialog's value boxes", "colour",
     "", true},
    {"CSOWF", C, Colour, "", "scheme i: text of the options dialog's value boxes", "colour", "",
     true},
    {"CSOBB", C, Colour, "", "scheme i: background of the options dialog's buttons", "colour", "",
     true},
    {"CSOBF", C, Colour, "", "scheme i: text of the options dialog's buttons", "colour", "", true},
    // The history window's options; every one that changes a look starts off.
    {"TrayTipToday", H, Boolean, "False",
     "a third line in the tray tooltip: today's range and the trend", "", "True, False"},
    {"StaleTray", H, Boolean, "False", "grey tray digits when the data is stale", "",
     "True, False"},
    {"FrostAlert", H, Boolean, "False", "a notification below `FrostLevel`", "", "True, False"},
    {"FrostLevel", H, Real, "0", "the frost alert's level", "°C", "-60 to 60"},
    {"HeatAlert", H, Boolean, "False", "a notification above `HeatLevel`", "", "True, False"},
    {"HeatLevel", H, Real, "30", "the heat alert's level", "°C", "-60 to 60"},
    {"ChartPeriod", H, Integer, "0", "the history window's period: 24 hours, 7, 30 or 365 days", "",
     "0 to 3"},
};

}  // namespace

// The array converts to a span over all its rows; nothing is copied.
std::span<const KeyInfo> AllKeys() {
    return kKeys;
}

// A linear scan over the rows; each name appears once, so the first match is the only one.
const KeyInfo& FindKey(std::string_view name) {
    for (const KeyInfo& key : AllKeys()) {
        // The comparison is exact and case-sensitive, and an indexed key must be looked up by its
        // stem: "CSN" is found, "CSN2" is not.
        if (key.Name == name) {
            return key;
        }
    }
    // The unknown name goes into the message; the lookup never falls back to a default row.
    throw std::out_of_range("unknown settings key " + std::string(name));
}

}  // namespace norvela

/*
 * Builds the two fixed colour schemes and the design tray style; InitBuiltInSchemes installs all
 * three in the client state.
 */
#include "client/settings/core/BuiltInSchemes.h"

#include "client/core/ClientState.h"

namespace norvela {

ColorScheme DefaultScheme() {
    ColorScheme s;
    s.CSN = "Default";
    s.CSF = 0x00C00000;
    s.CSNa = 0x0000FFFF;
    s.CSDB = 0x00FF0000;
    s.CSDF = 0x00C0FFC0;
    s.CST = 0x00C0FFFF;
    s.CSI = {0x0000FF00, 0x00FF00FF};
    s.CSL = {0x00C0FFFF, 0x00000080};
    s.CSOWB = 0x00FFFF00;
    s.CSOWF = 0x00FF0000;
    s.CSOBB = 0x00FFFF00;
    s.CSOBF = kSysButtonText;
    return s;
}

ColorScheme WindowsScheme() {
    ColorScheme s;
    s.CSN = "Windows";
    s.CSF = kSysButtonFace;
    s.CSNa = kSysButtonText;
    s.CSDB = kSysButtonFace;
    s.CSDF = kSysButtonText;
    s.CST = kSysButtonText;
    s.CSI = {kSysTooltipBack, kSysButtonFace};
    s.CSL = {0x00808080, 0x00FFFFFF};
    s.CSOWB = kSysButtonFace;
    s.CSOWF = kSysButtonText;
    s.CSOBB = kSysButtonFace;
    s.CSOBF = kSysButtonText;
    return s;
}

TrayIconStyle DefaultTrayStyle() {
    TrayIconStyle t;
    t.Transparent = 1;
    t.IconKind = 0;
    t.Colors = {0x000000FF, 0x00FFFF00, 0x00FF0000, 0x0000FFFF};
    t.Bold = 0;
    return t;
}

void InitBuiltInSchemes(ClientState& state) {
    // The order gives the indices the DefCScheme setting uses: 0 is "Default", 1 is "Windows", and
    // user schemes follow from 2.
    state.Schemes = {DefaultScheme(), WindowsScheme()};
    // The count is set to match the vector just assigned; the two must stay equal.
    state.CSchemeCount = 2;
    state.TrayStyle = DefaultTrayStyle();
}

}  // namespace norvela

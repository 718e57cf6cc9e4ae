#pragma once
// The options dialog's controls, written once. Both faces build the dialog from this
// table: the Qt face creates its widgets from it, the Win32 face builds its dialog
// template from it at run time. Places are in twips, relative to the control's frame
// (or to the dialog), as the dialog's design gives them; the table's order is the
// order of creation, which is also the tab order.

#include <cstdint>
#include <span>
#include <string_view>

#include "client/settings/core/OptionsMapping.h"
#include "common/core/TwipsRect.h"

namespace norvela {

// A control of the dialog; the Win32 face uses it as the dialog item's id.
using ControlId = int;

// The controls by the names the dialog gives them; arrays are functions of the index.
namespace ctl {
inline constexpr ControlId kDialog = 0;
// The never-seen buttons that give Enter and Esc their meaning: the platform's own
// ids of the default and the cancel button (1 and 2 on Win32).
constexpr ControlId cmdOkCancel(int i) {
    return i == 1 ? 1 : 2;
}
constexpr ControlId fram(int i) {
    return 1000 + i;
}  // 0..7
constexpr ControlId lbl(int i) {
    return 1010 + i;
}  // 0..18
inline constexpr ControlId cmbProv = 1030;
inline constexpr ControlId chkAutoRun = 1031;
inline constexpr ControlId chkVer = 1032;
inline constexpr ControlId lblTimeOpros = 1033;
inline constexpr ControlId scrlTimeOpros = 1034;
inline constexpr ControlId lblTCor = 1035;
inline constexpr ControlId scrlT = 1036;
inline constexpr ControlId chkDiffTime = 1037;
inline constexpr ControlId chkIfNotUpdate = 1038;
inline constexpr ControlId lblMsgPeriod = 1039;
inline constexpr ControlId scrlMsgPeriod = 1040;
inline constexpr ControlId picMsgColor = 1041;
inline constexpr ControlId lblMsgTime = 1042;
inline constexpr ControlId scrlMsgTOut = 1043;
constexpr ControlId picTIconColor(int i) {
    return 1044 + i;
}  // 0..3
constexpr ControlId optIconTray(int i) {
    return 1048 + i;
}  // 0..1
inline constexpr ControlId chkTransparent = 1050;
inline constexpr ControlId chkFontBold = 1051;
inline constexpr ControlId scrlTrans = 1052;
inline constexpr ControlId cmbColor = 1053;
constexpr ControlId picCStyle(int k) {
    return 1060 + k;
}  // 0..8
constexpr ControlId chkEditColor(int i) {
    return 1070 + i;
}  // 0..2
constexpr ControlId chkOkCancel(int i) {
    return 1073 + i;
}  // 0..1
}  // namespace ctl

enum class ControlKind {
    Frame,         // a captioned frame; its children are placed inside it
    Label,         // a caption
    ValueBox,      // a bordered box showing the text of a bar's position
    List,          // a drop-down list; the value is the selected index
    CheckBox,      // the value is 1 when checked
    OptionButton,  // the value is 1 when selected
    VScrollBar,    // the value is the position in the bar's own numbers (Range)
    HScrollBar,
    ColorBox,      // a box filled with one colour, the value; a click picks another
    ButtonBox,     // a check box drawn as a push button: it unchecks itself and acts
    CommandButton  // a push button, default (Enter) or cancel (Esc)
};

inline constexpr bool IsScrollBar(ControlKind kind) {
    return kind == ControlKind::VScrollBar || kind == ControlKind::HScrollBar;
}

enum class ControlFont {
    Dialog,  // the dialog's face, "Microsoft Sans Serif" 8.25 (the design's "MS Sans Serif")
    Bold,    // the same, bold: value boxes, lists, button-like boxes
    Serif    // "Times New Roman" 12 bold
};

// Flags of a control.
inline constexpr unsigned kTabStop = 1;   // reached with the Tab key
inline constexpr unsigned kGroup = 2;     // starts a group (option buttons, arrow keys)
inline constexpr unsigned kDisabled = 4;  // disabled at design
inline constexpr unsigned kDefault = 8;   // the default button (Enter)
inline constexpr unsigned kCancel = 16;   // the cancel button (Esc)

struct OptionsControl {
    ControlId Id;
    ControlKind Kind;
    ControlId Parent;  // a frame, or ctl::kDialog
    TwipsRect Place;   // relative to the parent
    std::string_view Caption;
    std::string_view ToolTip;
    std::int64_t Initial = 0;  // design value: check state, position, colour
    ControlFont Font = ControlFont::Dialog;
    unsigned Flags = 0;
    BarRange Range{};  // scroll bars only
};

inline constexpr int kOptionsWidthTwips = 3840;
inline constexpr int kOptionsHeightTwips = 7740;

// Every control, in creation (and tab) order.
std::span<const OptionsControl> OptionsTable();
// The control with this id; nullptr for an id that is none of the dialog's.
const OptionsControl* OptionsTableEntry(ControlId id);

}  // namespace norvela

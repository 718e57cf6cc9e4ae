// The options dialog for a keyboard user: the controls the Tab key reaches, in order,
// as the table gives them to both faces. Every value the dialog sets has a stop (the
// scroll bars of the poll period, the correction, the notice's timing and the
// transparency included); the never-seen OK and Cancel have none, Enter and Esc reach
// them.
#include <gtest/gtest.h>

#include <vector>

#include "client/settings/core/OptionsLayout.h"

namespace norvela::testing {
namespace {

using namespace ctl;

TEST(OptionsTabOrder, EveryValueIsReachedWithTheTabKeyAndNothingUnseen) {
    const std::vector<ControlId> expected{
        cmbProv,         chkAutoRun,      chkVer,         scrlTimeOpros, scrlT,
        chkIfNotUpdate,  scrlMsgPeriod,   scrlMsgTOut,    chkDiffTime,   optIconTray(0),
        chkTransparent,  chkFontBold,     scrlTrans,      cmbColor,      chkEditColor(0),
        chkEditColor(1), chkEditColor(2), chkOkCancel(1), chkOkCancel(0)};
    std::vector<ControlId> stops;
    for (const OptionsControl& c : OptionsTable()) {
        if ((c.Flags & kTabStop) != 0) {
            stops.push_back(c.Id);
        }
    }
    EXPECT_EQ(stops, expected);
    for (const OptionsControl& c : OptionsTable()) {
        if (c.Kind == ControlKind::CommandButton) {
            EXPECT_EQ(c.Flags & kTabStop, 0u) << c.Id;
            EXPECT_NE(c.Flags & (kDefault | kCancel), 0u) << c.Id;
        }
    }
}

}  // namespace
}  // namespace norvela::testing

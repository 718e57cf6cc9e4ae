// The version check: its two-hour spacing, the switch, and starting the notice program.
#include "tests/client/core/ClientCoreFixture.h"

namespace norvela::testing {
namespace {

// The first data reply sends "v" and stamps LastVerCheck with now. After 7199 s nothing is sent;
// one more second reaches 7200 s and a second "v" goes out.
TEST_F(ClientCoreTest, VersionCheckRunsOnDataRepliesTwoHoursApart) {
    state.TimeOut = 3600;
    Start();
    ReplyData("12.12.2026 12:00 +1.0");
    EXPECT_EQ(CountSent("v"), 1);
    EXPECT_EQ(state.LastVerCheck, clock.Now());

    AdvanceSeconds(7199);
    ReplyData("12.12.2026 14:00 +1.0");
    EXPECT_EQ(CountSent("v"), 1);
    AdvanceSeconds(1);
    ReplyData("12.12.2026 14:00 +1.0");
    EXPECT_EQ(CountSent("v"), 2);
}

// Even with the check switched off, LastVerCheck moves to now, so the spacing counts from the last
// data reply either way.
TEST_F(ClientCoreTest, VersionCheckOffStillMovesLastCheck) {
    state.VerChk = false;
    Start();
    ReplyData("12.12.2026 12:00 +1.0");
    EXPECT_EQ(CountSent("v"), 0);
    EXPECT_EQ(state.LastVerCheck, clock.Now());
}

// When the launcher reports the notice program missing, VerChk is cleared in memory only: nothing
// is written under Settings/VerChk and no request is sent.
TEST_F(ClientCoreTest, MissingNoticeProgramSwitchesCheckOffInMemory) {
    launcher.noticeExists = false;
    Start();
    ReplyData("12.12.2026 12:00 +1.0");
    EXPECT_FALSE(state.VerChk);
    EXPECT_EQ(CountSent("v"), 0);
    EXPECT_FALSE(store.Has("Settings", "VerChk"));
}

TEST_F(ClientCoreTest, VersionRequestDoesNotStartReplyTimeout) {
    // With BLPK selected, the last datagram sent is "v", and the reply time-out timer stays off
    // after it.
    state.NumIP = kProvBLPK;
    Start();
    ReplyData("12.12.2026 12:00 +1.0");
    EXPECT_EQ(socket.sent.back().data, "v");
    EXPECT_FALSE(core->tmr().Enabled(kReplyTimeoutTimer));
}

// A newer reply starts the program from the install folder with one argument, "/v" plus the major
// and a two-digit minor: "2" gives "/v2.00" and "108" gives "/v108.00". "1,08" and "1.1" (minor 1)
// start nothing.
TEST_F(ClientCoreTest, NewerVersionReplyStartsNoticeProgramWithArgumentVector) {
    Start();
    struct Case {
        const char* reply;
        const char* argument;  // nullptr: not newer
    };
    for (const Case& c : {Case{"1.09", "/v1.09"}, Case{"1.1", nullptr}, Case{"1,08", nullptr},
                          Case{"2", "/v2.00"}, Case{"1.10", "/v1.10"}, Case{"108", "/v108.00"}}) {
        SCOPED_TRACE(c.reply);
        launcher.started.clear();
        ReplyData(c.reply);
        if (c.argument == nullptr) {
            EXPECT_TRUE(launcher.started.empty());
        } else {
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_EQ(launcher.started[0].first, "/opt/norvela/" NORVELA_NOTICE_PROGRAM);
            EXPECT_EQ(launcher.started[0].second, std::vector<std::string>{c.argument});
        }
    }
}

TEST_F(ClientCoreTest, VersionReplyActsEvenWithCheckOff) {
    // The switch only governs sending "v"; a version reply that arrives still starts the notice
    // program.
    state.VerChk = false;
    Start();
    ReplyData("1.09");
    EXPECT_EQ(launcher.started.size(), 1u);
}

}  // namespace
}  // namespace norvela::testing

// The poll cycle over a fake socket: periods, address rotation, the reply time-out,
// the counters and which datagrams count as replies.
#include "tests/client/core/ClientCoreFixture.h"

namespace norvela::testing {
namespace {

// A provider with a single address sends one request every TimeOut seconds, starting with the poll
// at start-up. The reply time-out timer is never armed, because there is no other address to try.
TEST_F(ClientCoreTest, SingleAddressProviderPollsOncePerPeriodWithoutTimeout) {
    state.TimeOut = 60;
    Start();
    ASSERT_EQ(socket.sent.size(), 1u);  // the first poll at start-up
    EXPECT_EQ(socket.sent[0].host, "192.168.3.42");
    EXPECT_EQ(socket.sent[0].port, 25002);
    EXPECT_EQ(socket.sent[0].data, state.RequestText);
    // The tip counts datagrams sent (Out) and datagrams received (In).
    EXPECT_EQ(view.indicatorTip, "Out=1 - In=0");

    AdvanceSeconds(59);
    EXPECT_EQ(socket.sent.size(), 1u);
    AdvanceSeconds(1);
    EXPECT_EQ(socket.sent.size(), 2u);
    // At t = 600 s this makes eleven sends, one for each multiple of 60 s.
    AdvanceSeconds(600 - 60);
    EXPECT_EQ(socket.sent.size(), 11u);  // 0, 60, ..., 600
    EXPECT_FALSE(core->tmr().Enabled(kReplyTimeoutTimer));
    EXPECT_EQ(state.PaketsOut, 11);
}

// The provider's three addresses are tried in the order 63, 61, 62, each after a 2 s wait for a
// reply. At 1.9 s only the first request has been sent.
TEST_F(ClientCoreTest, UnansweredProviderIsTriedAtEveryAddressTwoSecondsApart) {
    state.NumIP = kProvBLPK;
    state.TimeOut = 60;
    Start();
    AdvanceSeconds(1.9);
    EXPECT_EQ(socket.Hosts(), (std::vector<std::string>{"10.0.0.63"}));
    AdvanceSeconds(0.1);
    AdvanceSeconds(2);
    EXPECT_EQ(socket.Hosts(), (std::vector<std::string>{"10.0.0.63", "10.0.0.61", "10.0.0.62"}));
    EXPECT_EQ(state.PaketsOut, 3);

    // After the last address: back to the first, silence until TimeOut after the third send.
    AdvanceSeconds(2);
    // Once the third wait runs out, the rotation goes back to the first address and the reply
    // timer stops until the next period.
    EXPECT_EQ(state.Providers[kProvBLPK].CurrentAddress, 0);
    EXPECT_FALSE(core->tmr().Enabled(kReplyTimeoutTimer));
    AdvanceSeconds(57);  // t = 63 s; the third request went at 4 s
    EXPECT_EQ(socket.sent.size(), 3u);
    AdvanceSeconds(1);
    EXPECT_EQ(socket.Hosts().back(), "10.0.0.63");
    EXPECT_EQ(state.PaketsOut, 4);
}

// A reply from the second address ends that poll. It resets CurrentAddress to 0 and stops the
// reply timer, so the next period starts again at 63.
TEST_F(ClientCoreTest, OnlySecondAddressAnsweringEndsEachPollThere) {
    state.NumIP = kProvBLPK;
    Start();
    for (int poll = 0; poll < 2; ++poll) {
        AdvanceSeconds(2);
        EXPECT_EQ(socket.Hosts().back(), "10.0.0.61");
        ReplyData("12.12.2026 12:00 -5.0");
        EXPECT_EQ(state.Providers[kProvBLPK].CurrentAddress, 0);
        EXPECT_FALSE(core->tmr().Enabled(kReplyTimeoutTimer));
        AdvanceSeconds(60);  // the next period starts at the first address again
        EXPECT_EQ(socket.Hosts().back(), "10.0.0.63");
    }
    // The version request after the first reply goes to the (reset) current address.
    EXPECT_EQ(socket.Hosts(), (std::vector<std::string>{"10.0.0.63", "10.0.0.61", "10.0.0.63",
                                                        "10.0.0.63", "10.0.0.61", "10.0.0.63"}));
    // Only the first data reply sends the "v" request; the second poll's reply sends nothing more.
    EXPECT_EQ(socket.sent[2].data, "v");
}

// A poll asked for while a reply is still awaited is ignored, and LastPoll is not moved.
TEST_F(ClientCoreTest, PollWhileReplyAwaitedSendsNothing) {
    state.NumIP = kProvBLPK;
    Start();
    const DateTime firstPoll = state.LastPoll;
    AdvanceSeconds(1);
    core->Opros();  // a double-click on the activity square
    EXPECT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(state.LastPoll, firstPoll);
}

// A send the socket refuses is not counted in PaketsOut and leaves the waiting tip in place.
// LastPoll is still set, so the next attempt waits a full period, until t = 60 s.
TEST_F(ClientCoreTest, RefusedSendIsSilentButStillCountsAsPoll) {
    socket.refuseSends = true;
    Start();
    EXPECT_EQ(state.PaketsOut, 0);
    EXPECT_EQ(view.indicatorTip, "Жду изменений...");
    EXPECT_EQ(state.LastPoll, clock.Now());
    socket.refuseSends = false;
    AdvanceSeconds(60);
    EXPECT_EQ(state.PaketsOut, 1);
}

TEST_F(ClientCoreTest, ActivitySquareAlternatesIndicatorColoursEverySecond) {
    Start();
    AdvanceSeconds(3);
    // Each second the square switches between the two indicator colours, starting with the first.
    EXPECT_EQ(view.indicatorColors, (std::vector<Color>{0x00FF00FF, 0x0000FF00, 0x00FF00FF}));
}

TEST_F(ClientCoreTest, OnlyDatagramsFromServerPortOfARequestedAddressAreReplies) {
    state.NumIP = kProvBLPK;
    Start();
    struct Case {
        const char* ip;
        int port;
    };
    // Not asked, wrong port, wrong address: counted, nothing else.
    for (const Case& c :
         {Case{"10.0.0.61", 25002}, Case{"10.0.0.63", 40000}, Case{"127.0.0.1", 25002}}) {
        SCOPED_TRACE(std::string(c.ip) + ":" + std::to_string(c.port));
        const int before = state.PaketsIn;
        socket.Deliver("12.12.2026 12:00 +7.0", c.ip, c.port);
        EXPECT_EQ(state.PaketsIn, before + 1);
        EXPECT_TRUE(core->tmr().Enabled(kReplyTimeoutTimer));
        EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    }
    EXPECT_EQ(view.indicatorTip, "Out=1 - In=3");
    socket.Deliver("12.12.2026 12:00 +7.0", "10.0.0.63");
    EXPECT_DOUBLE_EQ(state.Temper, 7.0);
    EXPECT_FALSE(core->tmr().Enabled(kReplyTimeoutTimer));
}

// Provider 3 is sent requests by host name. A reply from the address that name resolves to is
// accepted as that host's reply.
TEST_F(ClientCoreTest, ReplyFromResolvedAddressOfHostNameIsAccepted) {
    state.NumIP = 3;  // "Интернет": host name first
    socket.resolve["localhost"] = "127.0.0.1";
    Start();
    EXPECT_EQ(socket.sent[0].host, "localhost");
    socket.Deliver("12.12.2026 11:59 +1.5", "127.0.0.1");
    EXPECT_DOUBLE_EQ(state.Temper, 1.5);
}

// A data reply updates the labels, the tray tip and the stored date and time, then sends "v". That
// request makes Out reach 2.
TEST_F(ClientCoreTest, DataReplyShowsSavesAndChecksVersion) {
    Start();
    ReplyData("12.12.2026 11:58 -12.34");
    EXPECT_EQ(view.date, "12.12.2026");
    EXPECT_EQ(view.time, "11:58");
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.back().Text, "-12.3");
    EXPECT_EQ(view.shown.back().TrayTip, "-12.3 °C\r\n12.12.2026 в 11:58");
    EXPECT_EQ(store.ReadSetting("Settings", "Date", ""), "12.12.2026");
    EXPECT_EQ(store.ReadSetting("Settings", "Time", ""), "11:58");
    EXPECT_EQ(CountSent("v"), 1);
    EXPECT_EQ(view.indicatorTip, "Out=2 - In=1");
}

// The tray tip adds " °C" only where the format shows no unit, as in 0 and 5. Format 1 keeps its
// bare "°".
TEST_F(ClientCoreTest, TrayTipAddsUnitOnlyToFormatsWithoutOne) {
    struct Case {
        int format;
        const char* firstLine;
    };
    for (const Case& c : {Case{0, "+0.0 °C"}, Case{5, "+0 °C"}, Case{4, "+0.0 °C"},
                          Case{3, "+0.0°C"}, Case{1, "+0.0°"}}) {
        state.Temper = 0;
        state.TmprFrmt = static_cast<std::int16_t>(c.format);
        EXPECT_EQ(ComposeTemperatureDisplay(state).TrayTip,
                  std::string(c.firstLine) + "\r\n07.12.2012 в 09:24")
            << "format " << c.format;
    }
    // TCorrect is added before formatting: -2 + 0.5 shows as "-1.5". The compact tip holds only
    // the date line.
    state.TCorrect = 0.5;
    state.Temper = -2;
    state.TmprFrmt = 0;
    EXPECT_EQ(ComposeTemperatureDisplay(state).Text, "-1.5");
    EXPECT_EQ(ComposeTemperatureDisplay(state).CompactTip, "07.12.2012 в 09:24");
}

// A socket error always cancels the default error display. Only when rebinding is asked for does
// the socket close and bind again after the first Bind.
TEST_F(ClientCoreTest, SocketErrorCancelsDisplayAndRebindsOnlyWhenAsked) {
    for (bool rebind : {true, false}) {
        SCOPED_TRACE(rebind);
        socket.calls.clear();
        core.reset();
        Start(rebind);
        bool cancel = false;
        socket.Error(10054, "Connection reset", cancel);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(socket.calls, rebind ? (std::vector<std::string>{"Bind", "CloseSck", "Bind"})
                                       : (std::vector<std::string>{"Bind"}));
    }
}

}  // namespace
}  // namespace norvela::testing

/*
 * Drives HandleReply with the state, a byte count, a callback that fetches the datagram text, a
 * fake clock and a set of effects. The byte count alone decides whether the text is fetched at
 * all. Fetched text is either a data reply of the form "dd.mm.yyyy hh:mm ±t", which fills the
 * state and runs the effects in a fixed order, or a version number, whose major and minor are
 * handed to VersionReply. RecordingEffects logs each effect call so the order can be compared.
 */
#include "client/core/ReplyHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "client/core/ClientState.h"
#include "tests/support/FakeTime.h"

namespace norvela {
namespace {

// Appends each effect's name in call order and collects version pairs. With failRefresh set,
// RefreshTemperature records itself and then throws, so a test can see how far handling got.
class RecordingEffects final : public ReplyEffects {
public:
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> versions;
    bool failRefresh = false;

    void IndPaketCount() override { calls.push_back("IndPaketCount"); }
    void StopReplyTimeout() override { calls.push_back("StopReplyTimeout"); }
    void RefreshTemperature() override {
        calls.push_back("RefreshTemperature");
        if (failRefresh) {
            throw std::runtime_error("refresh failed");
        }
    }
    void SaveTemper2Reg() override { calls.push_back("SaveTemper2Reg"); }
    void CheckNewVer() override { calls.push_back("CheckNewVer"); }
    void VersionReply(std::int16_t major, std::int16_t minor) override {
        calls.push_back("VersionReply");
        versions.emplace_back(major, minor);
    }
};

class ReplyHandlerTest : public ::testing::Test {
protected:
    // NumIP 2 selects provider row 2. Its CurrentAddress is set to 2 so the tests can watch a
    // fetched reply reset it to 0.
    void SetUp() override {
        state.Providers = BuildProviderTable("h", "127.0.0.1");
        state.NumIP = 2;
        state.Providers[2].CurrentAddress = 2;
    }

    // Delivers text as one datagram; returns how often it was fetched.
    int Deliver(const std::string& text) {
        return DeliverCounted(static_cast<std::int32_t>(text.size()), text);
    }

    // bytesTotal may differ from the text, so a test can report 0 bytes. The lambda counts its
    // calls, showing whether the handler read the datagram at all.
    int DeliverCounted(std::int32_t bytesTotal, const std::string& text) {
        int fetches = 0;
        HandleReply(
            state, bytesTotal,
            [&] {
                ++fetches;
                return text;
            },
            clock, effects);
        return fetches;
    }

    using Calls = std::vector<std::string>;
    ClientState state;
    testing::FakeClock clock;
    RecordingEffects effects;
};

TEST_F(ReplyHandlerTest, DataReplyRunsEveryEffectInOrder) {
    // "07.12.2012 09:24 -34.6" is 22 bytes. It is fetched once, counted in PaketsIn and resets the
    // address, and MeasuredAt is built from its date and time.
    EXPECT_EQ(Deliver("07.12.2012 09:24 -34.6"), 1);
    EXPECT_EQ(effects.calls, (Calls{"IndPaketCount", "StopReplyTimeout", "RefreshTemperature",
                                    "SaveTemper2Reg", "CheckNewVer"}));
    EXPECT_EQ(state.PaketsIn, 1);
    EXPECT_EQ(state.Providers[2].CurrentAddress, 0);
    EXPECT_EQ(state.DateText, "07.12.2012");
    EXPECT_EQ(state.TimeText, "09:24");
    EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2012, 12, 7, 9, 24));
}

TEST_F(ReplyHandlerTest, LengthDecidesWhatHappens) {
    // 31 bytes: counted only, never fetched.
    EXPECT_EQ(Deliver("07.12.2012 09:24 -34.6000000000"), 0);
    EXPECT_EQ(effects.calls, Calls{"IndPaketCount"});
    EXPECT_EQ(state.Providers[2].CurrentAddress, 2);
    // 0 bytes: the same.
    EXPECT_EQ(DeliverCounted(0, ""), 0);
    // Both the 31-byte and the 0-byte datagrams were counted though neither was read.
    EXPECT_EQ(state.PaketsIn, 2);

    // 17 bytes: fetched, stops the time-out, resets the address, nothing else.
    effects.calls.clear();
    // The date and temperature expected below are the state's earlier values; this 17-byte text
    // changes neither.
    EXPECT_EQ(Deliver("07.12.2012 09:24 "), 1);
    EXPECT_EQ(effects.calls, (Calls{"IndPaketCount", "StopReplyTimeout"}));
    EXPECT_EQ(state.Providers[2].CurrentAddress, 0);
    EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    EXPECT_EQ(state.DateText, "07.12.2012");

    // 30 bytes: a data reply.
    effects.calls.clear();
    // 10 + 1 + 5 + 1 + 13 characters = 30 bytes, so 30 is still read as data while 31 is not.
    EXPECT_EQ(Deliver("08.12.2012 10:00 +1.5000000000"), 1);
    EXPECT_EQ(state.TimeText, "10:00");
    EXPECT_DOUBLE_EQ(state.Temper, 1.5);
}

TEST_F(ReplyHandlerTest, MalformedDataRepliesLeaveOnlyTheCountersTrace) {
    // A one-digit day, a one-digit hour, and dashes in place of spaces are each fetched and reset
    // the address, but fill no field and run no later effect.
    for (const char* text :
         {"7.12.2012 09:24 -34.6", "07.12.2012 9:24 -34.6", "07.12.2012-09:24-34.6"}) {
        effects.calls.clear();
        state.Providers[2].CurrentAddress = 1;
        Deliver(text);
        EXPECT_EQ(effects.calls, (Calls{"IndPaketCount", "StopReplyTimeout"})) << text;
        EXPECT_EQ(state.Providers[2].CurrentAddress, 0);
        EXPECT_EQ(state.DateText, "07.12.2012");
        EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    }
}

// The texts and temperature are assigned before the date is converted. Day 32 of month 13 fails
// that conversion, so MeasuredAt keeps its old value and nothing after StopReplyTimeout runs.
TEST_F(ReplyHandlerTest, InvalidDateKeepsWhatWasAssignedAndStops) {
    state.MeasuredAt = MakeDateTime(2012, 1, 1);
    Deliver("32.13.2012 09:24 +5.5");
    EXPECT_EQ(state.DateText, "32.13.2012");
    EXPECT_EQ(state.TimeText, "09:24");
    EXPECT_DOUBLE_EQ(state.Temper, 5.5);
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2012, 1, 1));
    EXPECT_EQ(effects.calls, (Calls{"IndPaketCount", "StopReplyTimeout"}));

    effects.calls.clear();
    Deliver("07.12.2012 9:7xyz +5.5");  // the time text "9:7xyz" is not a time
    EXPECT_EQ(effects.calls, (Calls{"IndPaketCount", "StopReplyTimeout"}));
}

// The exception from RefreshTemperature is caught inside HandleReply. MeasuredAt was already set
// before it, and SaveTemper2Reg and CheckNewVer never run.
TEST_F(ReplyHandlerTest, AnErrorInAnEffectEndsTheHandlingSilently) {
    effects.failRefresh = true;
    EXPECT_NO_THROW(Deliver("07.12.2012 09:24 -3.0"));
    EXPECT_EQ(effects.calls.back(), "RefreshTemperature");
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2012, 12, 7, 9, 24));
}

TEST_F(ReplyHandlerTest, WhileTheAgeNoticeIsShownTheDisplayIsLeftAlone) {
    // While AgeShown is set, only RefreshTemperature is skipped; saving and the version check
    // still run.
    state.AgeShown = true;
    Deliver("07.12.2012 09:24 -1.0");
    EXPECT_EQ(effects.calls,
              (Calls{"IndPaketCount", "StopReplyTimeout", "SaveTemper2Reg", "CheckNewVer"}));
}

TEST_F(ReplyHandlerTest, VersionCheckEveryTwoHoursAtMost) {
    // 7,199,000 ms is one second short of two hours, so no check runs. At exactly 7,200,000 ms it
    // runs, so the limit is inclusive.
    state.LastVerCheck = AddMilliseconds(clock.Now(), -7'199'000);
    Deliver("07.12.2012 09:24 -1.0");
    EXPECT_EQ(effects.calls.back(), "SaveTemper2Reg");
    state.LastVerCheck = AddMilliseconds(clock.Now(), -7'200'000);
    Deliver("07.12.2012 09:24 -1.0");
    EXPECT_EQ(effects.calls.back(), "CheckNewVer");
}

TEST_F(ReplyHandlerTest, VersionRepliesHandTheirPairOn) {
    // "1,10" shows a comma is accepted, "2" gives minor 0, and "1.1" gives minor 1, not 10. "abc",
    // ",5" and 99999 (larger than any int16) give no VersionReply. Yet all seven are counted and
    // reset the address.
    for (const char* text : {"1.09", "1,10", "2", "1.1", "abc", ",5", "99999"}) {
        Deliver(text);
    }
    EXPECT_EQ(effects.versions,
              (std::vector<std::pair<int, int>>{{1, 9}, {1, 10}, {2, 0}, {1, 1}}));
    EXPECT_EQ(state.PaketsIn, 7);
    EXPECT_EQ(state.Providers[2].CurrentAddress, 0);
}

}  // namespace
}  // namespace norvela

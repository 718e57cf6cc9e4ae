// The measurement-age notice on a fake clock: when it shows, how long, and what the
// display does around it.
#include "tests/client/core/ClientCoreFixture.h"

namespace norvela::testing {
namespace {

// The fixture helper places the measurement time relative to the first period tick, which falls 15
// s after Start.
class AgeNoticeTest : public ClientCoreTest {
protected:
    // The measurement is `ageAtFirstTick` seconds old at the first period tick (15 s).
    void MeasuredBeforeFirstTick(std::int64_t ageAtFirstTick) {
        // With ageAtFirstTick 1020 this gives (15 - 1020) * 1000 = -1005000 ms, so the measurement
        // is 1005 s old at start and 1020 s old at the tick.
        state.MeasuredAt = AddMilliseconds(clock.Now(), (15 - ageAtFirstTick) * 1000);
    }
};

// These are the boundary cases: at age 1020 no notice appears, and at age 1021 a red "0:17"
// appears, because 1021 s is 17 whole minutes.
TEST_F(AgeNoticeTest, StaleOnlyNoticeStartsAfter1020Seconds) {
    for (std::int64_t age : {1020, 1021}) {
        SCOPED_TRACE(age);
        // Each pass rebuilds the core and clears the recorded ages. MeasuredAt is recomputed from
        // the current fake time, so the time left over from the previous pass does not matter.
        core.reset();
        view.ages.clear();
        MeasuredBeforeFirstTick(age);
        Start();
        AdvanceSeconds(15);
        if (age == 1020) {
            EXPECT_TRUE(view.ages.empty());
            EXPECT_FALSE(state.AgeShown);
        } else {
            ASSERT_EQ(view.ages.size(), 1u);
            EXPECT_EQ(view.ages[0].first, "0:17");
            EXPECT_EQ(view.ages[0].second, 255u);  // red
            EXPECT_TRUE(state.AgeShown);
        }
    }
}

// The notice lasts 1.5 s. At 1.4 s it is still shown and nothing is redrawn. At 1.5 s the
// temperature is redrawn once and the duration timer is gone. The data is still stale, so the next
// period shows the notice again.
TEST_F(AgeNoticeTest, NoticeLastsItsDurationThenTemperatureReturns) {
    MeasuredBeforeFirstTick(2000);
    Start();
    AdvanceSeconds(15);
    const auto refreshes = view.shown.size();
    AdvanceSeconds(1.4);
    EXPECT_TRUE(state.AgeShown);
    EXPECT_EQ(view.shown.size(), refreshes);
    AdvanceSeconds(0.1);
    EXPECT_FALSE(state.AgeShown);
    EXPECT_EQ(view.shown.size(), refreshes + 1);
    EXPECT_FALSE(core->tmr().Exists(kNoticeDurationTimer));
    AdvanceSeconds(15);  // every period
    EXPECT_EQ(view.ages.size(), 2u);
}

// When IfNotUpd is false, fresh data also gets a notice. A measurement taken 165 s before start is
// 180 s old at the tick, which shows as "0:03".
TEST_F(AgeNoticeTest, FreshDataShowsEveryPeriodWhenNotOnlyForStale) {
    state.IfNotUpd = false;
    state.MeasuredAt = AddMilliseconds(clock.Now(), -165 * 1000);
    Start();
    AdvanceSeconds(15);
    ASSERT_EQ(view.ages.size(), 1u);
    EXPECT_EQ(view.ages[0].first, "0:03");
}

// A period tick 1 s into the notice restarts the full 1.5 s, so the notice ends at 2.5 s instead
// of 1.5 s.
TEST_F(AgeNoticeTest, TickDuringNoticeProlongsItByAFullDuration) {
    MeasuredBeforeFirstTick(2000);
    Start();
    AdvanceSeconds(15);
    AdvanceSeconds(1);
    core->Age().PeriodTick();
    AdvanceSeconds(1.4);  // 2.4 s after the first notice began
    EXPECT_TRUE(state.AgeShown);
    AdvanceSeconds(0.1);
    EXPECT_FALSE(state.AgeShown);
}

// With ViewDiffTime set to 0, CorrectDifTimer drops only the period timer. The running notice
// still ends at 1.5 s, and no new notice appears in the following 60 s.
TEST_F(AgeNoticeTest, DisablingDuringNoticeLetsItEndNormally) {
    MeasuredBeforeFirstTick(2000);
    Start();
    AdvanceSeconds(15);
    state.ViewDiffTime = 0;
    core->CorrectDifTimer();
    EXPECT_FALSE(core->tmr().Exists(kNoticePeriodTimer));
    EXPECT_TRUE(core->tmr().Exists(kNoticeDurationTimer));
    AdvanceSeconds(1.5);
    EXPECT_FALSE(state.AgeShown);
    AdvanceSeconds(60);
    EXPECT_EQ(view.ages.size(), 1u);
}

// A reply during a notice updates the date box and the stored temperature setting at once, but the
// temperature is redrawn only when the notice ends.
TEST_F(AgeNoticeTest, ReplyDuringNoticeIsShownWhenNoticeEnds) {
    MeasuredBeforeFirstTick(2000);
    Start();
    AdvanceSeconds(15);
    const auto refreshes = view.shown.size();
    ReplyData("12.12.2026 12:00 +3.0");
    EXPECT_EQ(view.shown.size(), refreshes);  // the notice stays on screen
    EXPECT_EQ(view.date, "12.12.2026");       // the date and time boxes follow at once
    EXPECT_EQ(store.ReadSetting("Settings", "Temper", ""), "3");
    AdvanceSeconds(1.5);
    ASSERT_EQ(view.shown.size(), refreshes + 1);
    EXPECT_EQ(view.shown.back().Text, "+3.0");
    AdvanceSeconds(15);  // fresh now: no further notice
    EXPECT_EQ(view.ages.size(), 1u);
}

// If the notice is disabled from the start, no period timer is ever created, even for data that is
// 5000 s old.
TEST_F(AgeNoticeTest, DisabledNoticeHasNoPeriodTimer) {
    state.ViewDiffTime = 0;
    MeasuredBeforeFirstTick(5000);
    Start();
    EXPECT_FALSE(core->tmr().Exists(kNoticePeriodTimer));
    AdvanceSeconds(120);
    EXPECT_TRUE(view.ages.empty());
}

}  // namespace
}  // namespace norvela::testing

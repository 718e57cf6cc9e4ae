#include "notice/core/NoticeAnimation.h"

#include <gtest/gtest.h>

#include <set>

namespace norvela {
namespace {

using Kind = AnimEffect::Kind;

TEST(NoticeAnimation, StepsShowTheAnnouncementThenTheVersionThenEnd) {
    NoticeAnimation anim({1, 0, 9}, [] { return 0.5; });
    const struct {
        Kind kind;
        int place;
        int glyph;
    } expected[] = {
        {Kind::SetBackdrop, 0, 0}, {Kind::ShowText, 0, 0},  {Kind::ShowDigit, 0, 1},
        {Kind::ShowPoint, 0, 0},   {Kind::ShowDigit, 1, 0}, {Kind::ShowDigit, 2, 9},
        {Kind::RemoveTimer, 0, 0}, {Kind::Nothing, 0, 0},
    };
    for (std::size_t step = 0; step < std::size(expected); ++step) {
        EXPECT_EQ(anim.AnimStep(), static_cast<int>(step));
        const AnimEffect effect = anim.AnimationTick();
        EXPECT_EQ(effect.kind, expected[step].kind) << "step " << step;
        if (effect.kind == Kind::ShowDigit) {
            EXPECT_EQ(effect.place, expected[step].place) << "step " << step;
            EXPECT_EQ(effect.glyph, expected[step].glyph) << "step " << step;
        }
    }
    EXPECT_EQ(anim.AnimStep(), 8);
}

TEST(NoticeAnimation, BackdropIsTheWholePartOfSixTimesTheDraw) {
    const struct {
        double r;
        int backdrop;
    } cases[] = {{0.0, 0},    {0.1666, 0},  {1.0 / 6, 1}, {0.5, 3},
                 {0.8334, 5}, {0.99999, 5}, {1.0, 5}};
    for (const auto& c : cases) {
        NoticeAnimation anim({0, 0, 0}, [&] { return c.r; });
        EXPECT_EQ(anim.AnimationTick().backdrop, c.backdrop) << "r " << c.r;
    }
}

TEST(NoticeAnimation, ClockSeededDrawReachesEveryBackdrop) {
    std::set<int> seen;
    for (int i = 0; i < 300 && seen.size() < kBackdropCount; ++i) {
        NoticeAnimation anim({0, 0, 0});
        const int backdrop = anim.AnimationTick().backdrop;
        ASSERT_GE(backdrop, 0);
        ASSERT_LT(backdrop, kBackdropCount);
        seen.insert(backdrop);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kBackdropCount));
}

TEST(NoticeAnimation, LineIsBlankFirstThenTheTextEntersFromTheRight) {
    NoticeAnimation anim({1, 0, 9});
    const std::u32string message = anim.MsgText().substr(kVisibleChars);
    EXPECT_EQ(anim.Caption(), U"");  // nothing before the first tick

    ASSERT_FALSE(anim.CountdownTick());
    EXPECT_EQ(anim.Caption(), std::u32string(45, U' '));

    ASSERT_FALSE(anim.CountdownTick());
    EXPECT_EQ(anim.Caption(), std::u32string(44, U' ') + message.substr(0, 1));

    for (int i = 0; i < 9; ++i) {
        anim.CountdownTick();
    }
    EXPECT_EQ(anim.Caption(), std::u32string(35, U' ') + message.substr(0, 10));
    EXPECT_EQ(anim.Caption().size(), 45u);
}

TEST(NoticeAnimation, ScrollingRepeatsAfterOneFullCycle) {
    NoticeAnimation anim({0, 0, 0});
    const std::u32string start = anim.MsgText();
    anim.MsgChangePoz();
    const std::u32string firstCaption = anim.Caption();
    for (std::size_t i = 1; i < start.size(); ++i) {
        anim.MsgChangePoz();
        EXPECT_EQ(anim.MsgText().size(), start.size());
    }
    EXPECT_EQ(anim.MsgText(), start);
    anim.MsgChangePoz();
    EXPECT_EQ(anim.Caption(), firstCaption);
}

TEST(NoticeAnimation, CountdownClosesOnTheTickThatReachesZeroWithoutScrolling) {
    EXPECT_EQ(NoticeAnimation({0, 0, 0}).TagText(), "9900000");

    NoticeAnimation anim({0, 0, 0}, {}, 3);
    EXPECT_FALSE(anim.CountdownTick());
    EXPECT_EQ(anim.TagText(), "2");
    EXPECT_FALSE(anim.CountdownTick());
    const std::u32string caption = anim.Caption();
    const std::u32string text = anim.MsgText();

    EXPECT_TRUE(anim.CountdownTick());
    EXPECT_EQ(anim.TagText(), "0");
    EXPECT_EQ(anim.Caption(), caption);
    EXPECT_EQ(anim.MsgText(), text);
}

}  // namespace
}  // namespace norvela

// The chart's time axis in the user's zone: for each period and zone, around both changes
// of daylight saving, the marks are exactly the calendar times the period marks (found by
// walking every hour of the period), in order, inside the period, labelled with their own
// local time; a midnight that daylight saving skips is marked where its day begins.
#include <gtest/gtest.h>

#include <ctime>

#include "client/history/core/HistoryView.h"
#include "tests/client/history/core/ScopedZone.h"

namespace norvela::testing {
namespace {

LocalSeconds Wall(int y, int mo, int d, int h = 0, int mi = 0) {
    return ToLocalSeconds(MakeDateTime(y, mo, d, h, mi));
}

UtcSeconds From(UtcSeconds to, int period) {
    return to - kChartPeriodDays[static_cast<std::size_t>(period)] * kSecondsPerDay + 1;
}

std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) {
        labels.push_back(tick.Label);
    }
    return labels;
}

// Whether a local time is one the period marks, and its label (from the C library).
bool Marked(const std::tm& local, int period) {
    if (local.tm_min != 0 || local.tm_sec != 0) {
        return false;
    }
    switch (period) {
        case 0:
            return local.tm_hour % 3 == 0;
        case 1:
            return local.tm_hour == 0;
        case 2:
            return local.tm_hour == 0 && local.tm_mday % 5 == 1 && local.tm_mday <= 26;
        default:
            return local.tm_hour == 0 && local.tm_mday == 1;
    }
}

std::string LabelOf(const std::tm& local, int period) {
    char text[16];
    const char* format = period == 0 ? "%H:%M" : period == 3 ? "%m.%Y" : "%d.%m";
    std::strftime(text, sizeof text, format, &local);
    return text;
}

TEST(TimeTicks, MarkEveryCalendarTimeOfThePeriodInTheUsersZone) {
    const char* zones[] = {"UTC", "Europe/Moscow", "Asia/Yekaterinburg", "Europe/Berlin",
                           "America/New_York"};
    // Ends of the shown period, as wall times of each zone: December; just after the
    // spring change in Berlin and in New York; the autumn change in Berlin (in the repeated
    // hour) and a midnight, the day New York's clocks go back.
    const LocalSeconds ends[] = {Wall(2026, 12, 12, 14), Wall(2026, 3, 29, 3, 30),
                                 Wall(2026, 3, 8, 12),   Wall(2026, 10, 25, 2, 30),
                                 Wall(2026, 11, 1, 0),   Wall(2026, 4, 2, 23, 59)};
    for (const char* name : zones) {
        ScopedZone zone(name);
        for (const LocalSeconds end : ends) {
            const UtcSeconds to = UtcOf(end);
            for (int period = 0; period < 4; ++period) {
                SCOPED_TRACE(std::string(name) + " " + WallText(end) + " period " +
                             std::to_string(period));
                const UtcSeconds from = From(to, period);
                const auto ticks = TimeTicks(from, to, period);
                // Every zone here changes its offset by whole hours: every whole local hour
                // is a whole UTC hour.
                std::vector<AxisTick> expected;
                for (UtcSeconds t = from + 3599 - (from + 3599) % 3600; t <= to; t += 3600) {
                    const std::tm local = LocalCalendar(static_cast<std::time_t>(t));
                    if (Marked(local, period)) {
                        expected.push_back({static_cast<double>(t), LabelOf(local, period)});
                    }
                }
                EXPECT_EQ(ticks, expected);
                const std::size_t fewest[] = {7, 6, 5, 12};
                EXPECT_GE(ticks.size(), fewest[period]);
            }
        }
    }
}

TEST(TimeTicks, ReadAsDaysWithoutGapsAcrossDaylightSaving) {
    struct Case {
        const char* zone;
        LocalSeconds end;
        int period;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // The autumn day has 25 hours: the marks stay on the clock's whole hours.
        {"Europe/Berlin",
         Wall(2026, 10, 25, 12),
         0,
         {"15:00", "18:00", "21:00", "00:00", "03:00", "06:00", "09:00", "12:00"}},
        {"Europe/Berlin",
         Wall(2026, 3, 29, 12),
         0,
         {"12:00", "15:00", "18:00", "21:00", "00:00", "03:00", "06:00", "09:00", "12:00"}},
        {"Europe/Berlin",
         Wall(2026, 10, 28, 12),
         1,
         {"22.10", "23.10", "24.10", "25.10", "26.10", "27.10", "28.10"}},
        {"America/New_York",
         Wall(2026, 3, 12, 12),
         1,
         {"06.03", "07.03", "08.03", "09.03", "10.03", "11.03", "12.03"}},
        // Santiago's clocks skip 6 September's midnight: that day is marked at 01:00,
        // where it begins.
        {"America/Santiago",
         Wall(2026, 9, 8, 12),
         1,
         {"02.09", "03.09", "04.09", "05.09", "06.09", "07.09", "08.09"}},
        {"America/Santiago",
         Wall(2026, 9, 6, 12),
         0,
         {"12:00", "15:00", "18:00", "21:00", "01:00", "03:00", "06:00", "09:00", "12:00"}},
        {"Europe/Moscow",
         Wall(2026, 12, 12, 14),
         1,
         {"06.12", "07.12", "08.12", "09.12", "10.12", "11.12", "12.12"}},
        {"Europe/Moscow",
         Wall(2026, 12, 12, 14),
         2,
         {"16.11", "21.11", "26.11", "01.12", "06.12", "11.12"}},
        {"Europe/Moscow",
         Wall(2026, 3, 12, 14),
         2,
         {"11.02", "16.02", "21.02", "26.02", "01.03", "06.03", "11.03"}},
        {"America/New_York",
         Wall(2026, 12, 12, 14),
         3,
         {"01.2026", "02.2026", "03.2026", "04.2026", "05.2026", "06.2026", "07.2026", "08.2026",
          "09.2026", "10.2026", "11.2026", "12.2026"}},
    };
    for (const Case& c : cases) {
        ScopedZone zone(c.zone);
        const UtcSeconds to = UtcOf(c.end);
        EXPECT_EQ(Labels(TimeTicks(From(to, c.period), to, c.period)), c.labels)
            << c.zone << " " << WallText(c.end) << " period " << c.period;
    }
}

}  // namespace
}  // namespace norvela::testing

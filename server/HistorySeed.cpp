// temper-history-seed: fills a client's history file with the simulated daily curve of
// temper-server, one reading a minute for the last days up to now, so the demo's history
// window shows a curve at once. Readings already there are kept.
//
//   temper-history-seed FILE [DAYS]     (DAYS: 1 to 400, default 7)

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/SqliteHistoryStore.h"
#include "server/ServerCore.h"

namespace {

// A wall time as the calendar fields the curve takes.
norvela::server::LocalTime Civil(norvela::LocalSeconds t) {
    using namespace std::chrono;
    const sys_seconds at{seconds{t}};
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss clock{at - day};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count())};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: temper-history-seed FILE [DAYS]\n");
        return 2;
    }
    int days = 7;
    if (argc == 3) {
        const std::string_view text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
        if (error != std::errc() || end != text.data() + text.size() || days < 1 || days > 400) {
            std::fprintf(stderr, "temper-history-seed: DAYS must be 1 to 400\n");
            return 2;
        }
    }
    try {
        const std::filesystem::path file = argv[1];
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path());
        }
        // One reading a minute, as a server in this machine's zone would have sent them.
        const norvela::UtcSeconds now = norvela::NowUtc();
        const norvela::UtcSeconds last = now - now % 60;
        std::vector<norvela::Reading> readings;
        for (norvela::UtcSeconds t = last - days * norvela::kSecondsPerDay + 60; t <= last;
             t += 60) {
            const norvela::LocalSeconds wall = norvela::LocalOf(t);
            const double celsius = norvela::server::SimulatedCelsius(Civil(wall));
            readings.push_back({t, wall, t, std::round(celsius * 10) / 10, "127.0.0.1"});
        }
        norvela::SqliteHistoryStore store(file.string(), norvela::SqliteHistoryStore::Mode::Write,
                                          2000);
        const auto added = store.InsertAll(readings);
        std::printf("temper-history-seed: %lld new readings in %s\n", static_cast<long long>(added),
                    file.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "temper-history-seed: %s\n", error.what());
        return 1;
    }
}

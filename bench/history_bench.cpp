// History window figures: the time to open the window on a history of one-minute
// readings covering 1, 30 and 365 days (the last about 525 000 rows), showing the
// matching period (24 hours, 30 days, 365 days); target under 100 ms. The chart is
// reduced to what the screen shows (lowest and highest reading per pixel column). The
// 24-hour chart reads its rows from the file; the longer ones take the ten-minute
// buckets the recorder keeps in memory (read once, on the recorder's own thread, when the
// client starts). Printed, each the median of several runs after a warm-up, as
// wall-clock and CPU time (the CPU time is the steadier figure on a busy machine):
//   file     the rows of the period read from the file and reduced (for comparison)
//   window   the whole window: reduction, chart, first paint ("first": the first history
//            window of the process, which also sets up the chart module)
//   start    the recorder's read of the last year at start-up (not on the UI thread)
// Usage: norvela_history_bench (Linux: the Qt window, offscreen by default; Windows: the
// GDI+ window, under wine for information only).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/HistoryBenchFace.h"
#include "client/history/core/HistoryMath.h"
#include "client/history/core/SqliteHistoryStore.h"

using namespace norvela;
using norvela::bench::CpuMs;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 7;
constexpr int kColumns = 800;

// Median wall-clock and CPU milliseconds of a body, after one run that warms up.
struct Figures {
    double wall, cpu;
    double first;  // wall-clock time of the warm-up run
};
Figures Median(const std::function<void()>& body) {
    const auto warmUp = Clock::now();
    body();
    const double first = std::chrono::duration<double, std::milli>(Clock::now() - warmUp).count();
    std::vector<double> walls, cpus;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        const double cpu = CpuMs();
        body();
        cpus.push_back(CpuMs() - cpu);
        walls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2], first};
}

}  // namespace

int main(int argc, char** argv) {
    bench::StartFace(argc, argv);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("norvela-history-bench-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const UtcSeconds now = UtcOf(ToLocalSeconds(MakeDateTime(2026, 12, 12, 12, 0)));
    std::printf("%-5s %7s  %-17s %-26s %-17s\n", "days", "rows", "file (ms)", "window (ms)",
                "start (ms)");
    std::printf("%-5s %7s  %-17s %-26s %-17s\n", "", "", "wall    cpu", "wall    cpu  first",
                "wall    cpu");
    for (const auto& [days, period] : {std::pair{1, 0}, std::pair{30, 2}, std::pair{365, 3}}) {
        const std::string path = (dir / ("history-" + std::to_string(days) + ".sqlite")).string();
        {
            std::vector<Reading> readings;
            for (UtcSeconds t = now - days * kSecondsPerDay + 60; t <= now; t += 60) {
                const double hours = static_cast<double>(t % kSecondsPerDay) / 3600.0;
                readings.push_back({t, LocalOf(t), t,
                                    std::round(50 * std::sin(hours / 24 * 6.283)) / 10,
                                    "127.0.0.1"});
            }
            SqliteHistoryStore(path, SqliteHistoryStore::Mode::Write, 1000).InsertAll(readings);
        }
        std::size_t rows = 0;
        const Figures file = Median([&] {
            SqliteHistoryStore store(path, SqliteHistoryStore::Mode::Read, 100);
            ChartReducer reducer(now - days * kSecondsPerDay + 1, now, kColumns);
            store.Scan(now - days * kSecondsPerDay + 1, now, false,
                       [&reducer](const StoredReading& r) { reducer.Add(r.Instant, r.Value); });
            rows = reducer.Finish().Count;
        });
        const auto openWrite = [&path](std::string&) {
            return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Write,
                                                        1000);
        };
        const Figures start = Median([&] { HistoryRecorder(openWrite, now).Flush(); });
        HistoryRecorder recorder(openWrite, now);
        recorder.WantBuckets();  // as when the window opens
        recorder.Flush();
        HistoryOptions options;
        options.ChartPeriod = period;
        const Figures window = Median([&] {
            bench::OpenHistoryWindow(
                {[&path]() -> std::unique_ptr<HistoryStore> {
                     return std::make_unique<SqliteHistoryStore>(
                         path, SqliteHistoryStore::Mode::Read, 100);
                 },
                 [&recorder](UtcSeconds from, UtcSeconds to, ChartReducer& reducer) {
                     return recorder.FeedChart(from, to, reducer);
                 },
                 [] { return HistoryRecorder::Status{}; }, [] { return DayStats{}; },
                 [now] { return now; }},
                options, kColumns);
        });
        std::printf("%-5d %7zu  %6.1f %6.1f    %6.1f %6.1f %6.1f    %6.1f %6.1f\n", days, rows,
                    file.wall, file.cpu, window.wall, window.cpu, window.first, start.wall,
                    start.cpu);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    bench::EndFace();
    return 0;
}

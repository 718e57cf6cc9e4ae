// The platform's pump as the application drives it: posted tasks and stopping it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "TestPump.h"  // posix/ or win/, as CMake picks

namespace norvela::testing {
namespace {

// A Quit that comes from another thread before Run starts (a stop signal at start-up)
// stops that Run.
TEST(PumpTest, QuitBeforeRunStopsIt) {
    TestPump pump;
    std::thread([&pump] { pump.Quit(); }).join();

    // Guard against the fault under test: without it Run would never return.
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool rescued = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) {
            rescued = true;
            pump.Quit();
        }
    });
    pump.Run();
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    changed.notify_all();
    guard.join();
    EXPECT_FALSE(rescued);

    // The Quit is used up: the next Run runs until its own Quit.
    int ran = 0;
    pump.Post([&] {
        ++ran;
        pump.Quit();
    });
    pump.Run();
    EXPECT_EQ(ran, 1);
}

// Posted tasks run in order, also those posted by a task; a task posted from another
// thread wakes a pump that waits for it.
TEST(PumpTest, PostedTasksRunInOrderFromAnyThread) {
    TestPump pump;
    std::vector<int> order;
    pump.Post([&] {
        order.push_back(1);
        pump.Post([&] { order.push_back(3); });
    });
    pump.Post([&] { order.push_back(2); });
    ASSERT_TRUE(pump.RunUntil([&] { return order.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    std::thread other([&] { pump.Post([&] { order.push_back(4); }); });
    EXPECT_TRUE(pump.RunUntil([&] { return order.size() == 4; }, std::chrono::seconds(10)));
    other.join();
}

}  // namespace
}  // namespace norvela::testing

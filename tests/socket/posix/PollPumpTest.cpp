// The poll pump: readiness and nested waits, and what wakes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "socket/PollPump.h"

namespace norvela {
namespace {

// Two descriptors ready at one wait; the first one's callback waits for events itself
// (as a dialog would) and the second is handled in there. Afterwards the outer wait must
// not hand the second callback the readiness it saw before: it has been dealt with.
TEST(PollPumpTest, ReadinessHandledInANestedWaitIsNotDeliveredAgain) {
    PollPump pump;
    int pipes[2][2];
    ASSERT_EQ(::pipe2(pipes[0], O_NONBLOCK), 0);
    ASSERT_EQ(::pipe2(pipes[1], O_NONBLOCK), 0);
    int calls[2] = {0, 0};
    bool nested = false;
    for (int i = 0; i < 2; ++i) {
        pump.Watch(pipes[i][0], DescriptorPump::Readable, [&, i](unsigned) {
            ++calls[i];
            char byte = 0;
            EXPECT_EQ(::read(pipes[i][0], &byte, 1), 1) << "called with nothing to read";
            if (!nested) {
                nested = true;
                pump.RunOnce(1000);
            }
        });
    }
    char byte = 1;
    ASSERT_EQ(::write(pipes[0][1], &byte, 1), 1);
    ASSERT_EQ(::write(pipes[1][1], &byte, 1), 1);
    pump.RunOnce(1000);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    for (auto& p : pipes) {
        pump.Unwatch(p[0]);
        ::close(p[0]);
        ::close(p[1]);
    }
}

// Tasks posted on the pump's own thread run without waking the pump through its
// descriptors; a task posted from another thread wakes a pump that waits.
TEST(PollPumpTest, PostedTasksWakeThePumpOnlyAcrossThreads) {
    PollPump pump;
    std::vector<int> order;
    pump.Post([&] {
        order.push_back(1);
        pump.Post([&] { order.push_back(3); });
    });
    pump.Post([&] { order.push_back(2); });
    while (order.size() < 3) {
        ASSERT_GT(pump.RunOnce(1000), 0);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pump.WakeUps(), 0u);

    std::thread other([&] { pump.Post([&] { order.push_back(4); }); });
    pump.RunUntil([&] { return order.size() == 4; }, std::chrono::seconds(10));
    other.join();
    EXPECT_EQ(order.back(), 4);
    EXPECT_GT(pump.WakeUps(), 0u);
}

}  // namespace
}  // namespace norvela

// Sensor files on POSIX: FIFOs, kernel files and devices.
#include "server/posix/SensorFile.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/stat.h>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

// A FIFO is not read: its opening would wait for a writer.
TEST_F(FileSourceTest, AFifoIsNotRead) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(FileSource(fifo, kNow).Read(error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(ModificationTimeFollowsContent, NotForKernelFilesAndDevices) {
    const struct {
        long fileSystem;
        mode_t mode;
        bool follows;
    } cases[] = {
        {EXT4_SUPER_MAGIC, S_IFREG, true}, {TMPFS_MAGIC, S_IFREG, true},
        {SYSFS_MAGIC, S_IFREG, false},     {PROC_SUPER_MAGIC, S_IFREG, false},
        {TMPFS_MAGIC, S_IFCHR, false},  // a device node in /dev
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModificationTimeFollowsContent(c.fileSystem, c.mode), c.follows)
            << std::hex << c.fileSystem << " " << c.mode;
    }
}

// A kernel file keeps its modification time while its content changes: the time of
// the reading is the time of the measurement.
TEST(FileSource, AKernelFileIsMeasuredWhenRead) {
    const fs::path number = "/proc/sys/kernel/pid_max";  // a plain whole number
    std::string error;
    const auto m = FileSource(number, kNow).Read(error);
    if (!m && error.find("cannot read") != std::string::npos) {
        GTEST_SKIP() << error;
    }
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->at, ToLocalTime(kReadAt));
}

}  // namespace
}  // namespace norvela::server

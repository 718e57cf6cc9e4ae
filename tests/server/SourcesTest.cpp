#include "server/Sources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <linux/magic.h>
#include <sys/stat.h>

namespace norvela::server {
namespace {

namespace fs = std::filesystem;

// A reading time far from any file's modification time.
const SystemTime kReadAt = std::chrono::sys_days{std::chrono::year{2031} / 5 / 6} +
                           std::chrono::hours{7} + std::chrono::minutes{8};
const NowFunction kNow = [] { return kReadAt; };

class FileSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("temper-server-test-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& text, SystemTime modified) {
        const fs::path path = dir_ / "w1_slave";
        std::ofstream(path, std::ios::binary) << text;
        fs::last_write_time(path, std::chrono::file_clock::from_sys(modified));
        return path;
    }

    fs::path dir_;
};

TEST_F(FileSourceTest, ReadsTheFileAtEveryRequestWithItsModificationTime) {
    const SystemTime first =
        std::chrono::sys_days{std::chrono::year{2023} / 3 / 4} + std::chrono::hours{5};
    const fs::path path = Write(
        "72 01 4b 46 7f ff 0e 10 57 : crc=57 YES\n72 01 4b 46 7f ff 0e 10 57 t=23125\n", first);
    FileSource source(path, kNow);
    std::string error;
    auto m = source.Read(error);
    ASSERT_TRUE(m) << error;
    EXPECT_DOUBLE_EQ(m->celsius, 23.125);
    EXPECT_EQ(m->at, ToLocalTime(first));

    const SystemTime second = first + std::chrono::minutes{90};
    Write("-4.5\n", second);
    m = source.Read(error);
    ASSERT_TRUE(m) << error;
    EXPECT_DOUBLE_EQ(m->celsius, -4.5);
    EXPECT_EQ(m->at, ToLocalTime(second));
}

TEST_F(FileSourceTest, SaysWhatWentWrong) {
    std::string error;
    EXPECT_FALSE(FileSource(dir_ / "missing", kNow).Read(error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(FileSource(Write("garbage", std::chrono::system_clock::now()), kNow).Read(error));
    EXPECT_NE(error.find("garbage"), std::string::npos) << error;

    // Neither a folder nor a FIFO (whose opening would wait for a writer) is read.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {dir_, fifo}) {
        error.clear();
        EXPECT_FALSE(FileSource(path, kNow).Read(error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

TEST_F(FileSourceTest, SaysSoWhenALongFileHasNoNumberInWhatIsRead) {
    std::string error;
    const fs::path path =
        Write(std::string(5000, ' ') + "21.5\n", std::chrono::system_clock::now());
    EXPECT_FALSE(FileSource(path, kNow).Read(error));
    EXPECT_NE(error.find("no number in the first 4 KiB"), std::string::npos) << error;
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

TEST(ToLocalTime, AppliesTheLocalTimeZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC-3", 1);  // three hours east of UTC
    tzset();
    const SystemTime t = std::chrono::sys_days{std::chrono::year{2012} / 12 / 31} +
                         std::chrono::hours{22} + std::chrono::minutes{30} +
                         std::chrono::seconds{59};
    EXPECT_EQ(ToLocalTime(t), (LocalTime{2013, 1, 1, 1, 30}));
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(FixedAndSimulatedSources, MeasureNow) {
    const SystemTime now =
        std::chrono::sys_days{std::chrono::year{2024} / 7 / 1} + std::chrono::hours{12};
    std::string error;
    const auto fixed = FixedSource(-7.25, [&] { return now; }).Read(error);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->at, ToLocalTime(now));
    EXPECT_DOUBLE_EQ(fixed->celsius, -7.25);

    const auto simulated = SimulatedSource([&] { return now; }).Read(error);
    ASSERT_TRUE(simulated);
    EXPECT_EQ(simulated->at, ToLocalTime(now));
    EXPECT_DOUBLE_EQ(simulated->celsius, SimulatedCelsius(ToLocalTime(now)));
}

}  // namespace
}  // namespace norvela::server

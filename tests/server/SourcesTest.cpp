/*
 * Tests the temperature sources on real temporary files and injected clocks. FileSource reads its
 * file again on each Read and stamps the reading with the file's modification time. Its errors
 * name the cause and the path. ToLocalTime follows TZ, and the fixed and simulated sources stamp
 * their readings with the injected time.
 */
#include "server/Sources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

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
    // The stamp is the file's time, not kNow: kReadAt lies years away from first, so the two
    // cannot be confused.
    EXPECT_EQ(m->at, ToLocalTime(first));

    const SystemTime second = first + std::chrono::minutes{90};
    // The same source object must see the new content and the new time, so nothing is kept between
    // reads.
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
    // The error quotes the content that could not be read as a number.
    EXPECT_NE(error.find("garbage"), std::string::npos) << error;

    // A folder is not read.
    error.clear();
    EXPECT_FALSE(FileSource(dir_, kNow).Read(error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(FileSourceTest, SaysSoWhenALongFileHasNoNumberInWhatIsRead) {
    std::string error;
    // 5000 blanks push the number past the 4 KiB that is read, so the file has no number as far as
    // the parser sees.
    const fs::path path =
        Write(std::string(5000, ' ') + "21.5\n", std::chrono::system_clock::now());
    EXPECT_FALSE(FileSource(path, kNow).Read(error));
    EXPECT_NE(error.find("no number in the first 4 KiB"), std::string::npos) << error;
}

TEST(ToLocalTime, AppliesTheLocalTimeZone) {
    // In POSIX TZ syntax "UTC-3" lies east of UTC: 22:30:59 on 31 Dec 2012 becomes 01:30 on 1 Jan
    // 2013, with the seconds dropped.
    const ScopedTimeZone zone("UTC-3");  // three hours east of UTC
    const SystemTime t = std::chrono::sys_days{std::chrono::year{2012} / 12 / 31} +
                         std::chrono::hours{22} + std::chrono::minutes{30} +
                         std::chrono::seconds{59};
    EXPECT_EQ(ToLocalTime(t), (LocalTime{2013, 1, 1, 1, 30}));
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
    // The simulated value is SimulatedCelsius of the same local time the reading is stamped with.
    EXPECT_DOUBLE_EQ(simulated->celsius, SimulatedCelsius(ToLocalTime(now)));
}

}  // namespace
}  // namespace norvela::server

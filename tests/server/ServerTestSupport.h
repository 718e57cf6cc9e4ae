#pragma once
// What the server's tests share: a folder for sensor files, and a time zone for a test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "server/Sources.h"

namespace norvela::server {

// Sets the process's time zone (a TZ value) for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string saved_;
    bool wasSet_ = false;
};

// Whether a reply sent with the address to leave from (IP_PKTINFO) leaves from there.
// Windows and Linux do so; wine ignores the address and sends from the bound one.
bool SendsFromTheAddressGiven();

namespace fs = std::filesystem;

// A reading time far from any file's modification time.
inline const SystemTime kReadAt = std::chrono::sys_days{std::chrono::year{2031} / 5 / 6} +
                                  std::chrono::hours{7} + std::chrono::minutes{8};
inline const NowFunction kNow = [] { return kReadAt; };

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

}  // namespace norvela::server

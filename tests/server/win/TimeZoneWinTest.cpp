#include <gtest/gtest.h>

#include "server/TimeZone.h"

namespace norvela::server {
namespace {

// Windows has no IANA database: --reply-zone is refused with the way to go instead.
TEST(TimeZone, IsRefusedOnWindowsWithTheWayToGo) {
    std::string error;
    EXPECT_FALSE(TimeZone::Load("Europe/Moscow", error));
    EXPECT_NE(error.find("set the machine's own time zone"), std::string::npos) << error;
}

}  // namespace
}  // namespace norvela::server

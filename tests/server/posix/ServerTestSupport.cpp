/*
 * Gives POSIX versions of the test helpers: ScopedTimeZone sets TZ and later restores or removes
 * the earlier value, calling tzset each time so the C time functions see the change.
 */
#include <cstdlib>
#include <ctime>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        saved_ = old;
        wasSet_ = true;
    }
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (wasSet_) {
        setenv("TZ", saved_.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

bool SendsFromTheAddressGiven() {
    // On this build a reply always leaves from the address it was given.
    return true;
}

}  // namespace norvela::server

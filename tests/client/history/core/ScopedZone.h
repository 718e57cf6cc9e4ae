#pragma once
// A time zone for the process while a test runs, by IANA name (POSIX: the Windows C
// runtime reads only its own TZ form).

#include <cstdlib>
#include <ctime>
#include <string>

namespace norvela::testing {

// Sets TZ for the process (the C library and Qt read it) and puts the old one back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
            had_ = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (had_) {
            ::setenv("TZ", old_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace norvela::testing

#include <windows.h>

#include <cstdlib>
#include <ctime>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {

// The C library's own TZ (an empty value removes it).
ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        saved_ = old;
        wasSet_ = true;
    }
    _putenv_s("TZ", zone);
    _tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    _putenv_s("TZ", wasSet_ ? saved_.c_str() : "");
    _tzset();
}

// Windows itself does; wine (known by its own export of ntdll) does not.
bool SendsFromTheAddressGiven() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

}  // namespace norvela::server

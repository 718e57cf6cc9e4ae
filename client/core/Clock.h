#pragma once
// Time enters the client through a Clock, so every timing rule can run on a fake one.

#include "client/core/DateTime.h"
#include "client/core/TimeZone.h"

namespace norvela {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
    // The same moment as an instant (UTC seconds): unlike the local wall clock, it does not
    // repeat an hour when daylight saving ends.
    virtual UtcSeconds NowUtcSeconds() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    DateTime Now() const override { return NowLocal(); }
    UtcSeconds NowUtcSeconds() const override { return NowUtc(); }
};

}  // namespace norvela

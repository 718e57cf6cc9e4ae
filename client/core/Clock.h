#pragma once
// Time enters the client through a Clock, so every timing rule can run on a fake one.

#include "client/core/DateTime.h"

namespace norvela {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    DateTime Now() const override { return NowLocal(); }
};

}  // namespace norvela

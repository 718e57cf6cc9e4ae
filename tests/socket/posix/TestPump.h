#pragma once
// The pump of the socket tests on POSIX systems.
#include "socket/PollPump.h"

namespace norvela::testing {
using TestPump = PollPump;
}

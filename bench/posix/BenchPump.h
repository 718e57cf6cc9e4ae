#pragma once
// The pump the socket benchmark runs the component on, on POSIX systems.
#include "socket/PollPump.h"

namespace norvela::bench {
using BenchPump = PollPump;
}

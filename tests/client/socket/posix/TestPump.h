#pragma once
// The pump of the socket tests on POSIX systems.
#include "client/socket/PollPump.h"

namespace norvela::testing {
using TestPump = PollPump;
}

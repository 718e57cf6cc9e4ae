#pragma once
// The pump of the socket tests on Windows.
#include "socket/win/MessagePump.h"

namespace norvela::testing {
using TestPump = MessagePump;
}

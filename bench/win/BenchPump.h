#pragma once
// The pump the socket benchmark runs the component on, on Windows.
#include "socket/win/MessagePump.h"

namespace norvela::bench {
using BenchPump = MessagePump;
}

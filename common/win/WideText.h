#pragma once
// The core speaks UTF-8, the Win32 W functions UTF-16: conversions at the edge.

#include <string>
#include <string_view>

namespace norvela {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace norvela

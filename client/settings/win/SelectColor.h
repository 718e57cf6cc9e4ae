#pragma once
// The questions of the options dialog on Win32: the colour chooser and the input box.

#include <windows.h>

#include <string>
#include <string_view>

#include "client/settings/core/ColorScheme.h"

namespace norvela {

// The colour chooser: the full chooser owned by `owner` with `initial` preselected;
// `initial` when cancelled. The sixteen custom colours live for the whole process.
Color SelectColor(Color initial, HWND owner);

// The input box of the scheme editor; empty when cancelled or left empty.
std::string ShowInputBox(HWND owner, std::string_view prompt, std::string_view title,
                         std::string_view proposed);

}  // namespace norvela

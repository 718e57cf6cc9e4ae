#pragma once
// Libraries that are not among the system's known DLLs, loaded from the system folder
// only. A program that imports them directly gets whatever file of that name the loader
// finds first, the program's own folder (a download folder, say) included.

#include <windows.h>

namespace norvela {

// The function of a library in the system folder; nullptr where there is none.
FARPROC SystemFunction(const wchar_t* library, const char* name);

// The classic look for a control (uxtheme's SetWindowTheme with empty names): check
// boxes and option buttons then paint their captions in the control's colour.
void SetClassicLook(HWND control);

}  // namespace norvela

/*
 * Resolves functions from system-folder libraries at run time, and uses this to call
 * SetWindowTheme without importing uxtheme.
 */
#include "common/win/SystemLibrary.h"

#include <uxtheme.h>

namespace norvela {

FARPROC SystemFunction(const wchar_t* library, const char* name) {
    // Loaded once and kept for the process's life, as an import would be.
    HMODULE module = GetModuleHandleW(library);
    // Only a library not yet loaded is loaded, and LOAD_LIBRARY_SEARCH_SYSTEM32 limits the search
    // to the system folder.
    if (module == nullptr) {
        module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

void SetClassicLook(HWND control) {
    using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    // Resolved on the first call and then kept; the cast through void(*)() turns FARPROC into the
    // real signature.
    static const auto setWindowTheme = reinterpret_cast<SetWindowThemeFunction>(
        reinterpret_cast<void (*)()>(SystemFunction(L"uxtheme.dll", "SetWindowTheme")));
    if (setWindowTheme != nullptr) {
        setWindowTheme(control, L"", L"");
    }
}

}  // namespace norvela

/*
 * Writes and removes this program's start-at-log-on value under the Run key given at construction.
 * The value's text is the quoted program path.
 */
#include "client/settings/win/RunKeyAutorun.h"

#include <windows.h>

#include "client/win/ProgramFolder.h"
#include "common/win/WideText.h"

namespace norvela {

// For example, C:\Apps\x.exe becomes the text "C:\Apps\x.exe" with the quotes as part of it.
std::string RunValueText(std::string_view programPath) {
    // A Windows path cannot contain '"', so plain quotes are enough.
    return "\"" + std::string(programPath) + "\"";
}

// True only when the key opened and the value was stored; the size passed includes the terminating
// null.
bool RunKeyAutorun::WriteEntry(const std::string& entryText) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, runKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring value = Widen(entryText);
    const LSTATUS status = RegSetValueExW(handle, kRunValueName, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool RunKeyAutorun::RemoveEntry() {
    // False also when the value is already absent, since deleting a missing value fails.
    return RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey_.c_str(), kRunValueName) == ERROR_SUCCESS;
}

std::string CurrentAutorunEntry() {
    return RunValueText(ProgramPath());
}

}  // namespace norvela

/*
 * Finds the running program's path and folder, and the per-user path of the measurement history.
 */
#include "client/win/ProgramFolder.h"

#include <windows.h>
// After windows.h:
#include <shlobj.h>

#include "common/win/WideText.h"

namespace norvela {

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut off, so the buffer is doubled
        // (260, then 520) and the call repeated.
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty.
    return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string HistoryDatabasePath() {
    std::wstring folder(MAX_PATH, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    // A length of 0 means the variable is unset, and one not below the size means the buffer is
    // too small; either way the known-folder path is used.
    if (length > 0 && length < folder.size()) {
        folder.resize(length);
    } else {
        folder.clear();
        wchar_t* known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known))) {
            folder = known;
        }
        CoTaskMemFree(known);
    }
    return Narrow(folder) + "\\Norvela\\history.sqlite";
}

}  // namespace norvela

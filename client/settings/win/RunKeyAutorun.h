#pragma once
// Start at log-on on Windows: the value "Pelunor" under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run. The per-user key
// needs no elevation (a write to HKEY_LOCAL_MACHINE fails for a normal user), and the
// program path is quoted: unquoted, a path under "C:\Program Files" would first run
// "C:\Program.exe".

#include <string>

#include "client/settings/core/Autorun.h"

namespace norvela {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Pelunor";

// The Run value for a program: its full path in double quotes.
std::string RunValueText(std::string_view programPath);

class RunKeyAutorun final : public AutorunTarget {
public:
    explicit RunKeyAutorun(std::wstring runKey = kRunKey) : runKey_(std::move(runKey)) {}
    bool WriteEntry(const std::string& entryText) override;
    bool RemoveEntry() override;

private:
    std::wstring runKey_;
};

// The Run value that starts this program.
std::string CurrentAutorunEntry();

}  // namespace norvela

#include "notice/win/PreviousInstance.h"

#include <sddl.h>

#include <vector>

namespace norvela {

namespace {

// The string form of the user's security identifier, empty when it cannot be read.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::wstring text;
    LPWSTR sid = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

}  // namespace

std::wstring InstanceMutexName() {
    return L"Local\\Brisnel-" + UserSid();
}

bool TakeInstanceMutex(InstanceHandle& held, const std::wstring& name) {
    held.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (held && GetLastError() == ERROR_ALREADY_EXISTS) {
        held.reset();
        return false;
    }
    // A mutex that cannot be made at all does not stop the notice: it shows, as it would
    // where the test is not available.
    return true;
}

}  // namespace norvela

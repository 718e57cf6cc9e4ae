#pragma once
// The previous-instance test of Brisnel: a named mutex of this user's session. The system
// closes a process's handles when it ends, however it ends, so a notice that crashed
// never blocks the next one.

#include <windows.h>

#include <memory>
#include <string>

namespace norvela {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using InstanceHandle = std::unique_ptr<void, HandleCloser>;

// "Local\Brisnel-" and the user's security identifier.
std::wstring InstanceMutexName();

// Takes the mutex of a running notice into `held`, to be kept for the life of the
// process. False when another process holds it: a notice is running already.
bool TakeInstanceMutex(InstanceHandle& held, const std::wstring& name = InstanceMutexName());

}  // namespace norvela

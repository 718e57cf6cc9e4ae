/*
 * Turns a Windows error number into text. It asks FormatMessageW for US English first, then for
 * language 0, and narrows the first message found. It trims trailing line breaks, spaces and full
 * stops, then appends the number in parentheses, using "system error" when no message comes back.
 */
#include "server/win/SystemError.h"

#include <windows.h>

#include "common/win/WideText.h"

namespace norvela::server {

std::string SystemErrorText(unsigned long error) {
    std::string text;
    for (const DWORD language :
         {static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), DWORD{0}}) {
        wchar_t* words = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, language, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
        if (length != 0 && words != nullptr) {
            text = Narrow(std::wstring_view(words, length));
            ::LocalFree(words);
            break;
        }
    }
    // For example, "Access is denied.\r\n" becomes "Access is denied" before the number is added.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return (text.empty() ? std::string("system error") : text) + " (" + std::to_string(error) + ")";
}

}  // namespace norvela::server

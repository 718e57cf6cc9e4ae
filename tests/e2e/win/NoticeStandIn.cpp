// Stands in for the notice program in the end-to-end tests: copied next to the client
// as "Brisnel.dll", it writes the command line it was started with (UTF-8) into
// notice-command-line.txt beside itself and ends.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/win/WideText.h"

int wmain() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    std::ofstream(std::filesystem::path(folder + L"notice-command-line.txt"), std::ios::binary)
        << norvela::Narrow(GetCommandLineW());
    return 0;
}

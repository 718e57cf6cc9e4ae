// Brisnel: the notice that a newer Norvela has been published. Started by the client as
// "Brisnel.dll" /v1.09; shows the number until the user double-clicks the announcement,
// closes the window or the countdown runs out.

#include <windows.h>

#include <string_view>

#include "notice/core/NoticeCommandLine.h"
#include "notice/win/PreviousInstance.h"
#include "notice/win/frmBrisnel.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A notice is already open: it carries on and this one ends without a window.
    norvela::InstanceHandle instance;
    if (!norvela::TakeInstanceMutex(instance)) {
        return 0;
    }

    const std::wstring_view line = GetCommandLineW();
    const std::u16string_view commandLine(reinterpret_cast<const char16_t*>(line.data()),
                                          line.size());
    const auto VerCif =
        norvela::ParseNoticeCommandLine(norvela::ArgumentsAfterProgramPath(commandLine));
    if (!VerCif) {
        return 0;
    }

    try {
        norvela::frmBrisnel window(*VerCif);
        window.Unloaded = [] { PostQuitMessage(0); };
        window.Show();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } catch (const std::exception&) {
        // The pictures or the window could not be made: there is nothing to show.
        return 1;
    }
    return 0;
}

#include "client/win/ClientApp.h"

#include <windows.h>

#include "client/settings/win/RegistrySettingsStore.h"
#include "client/settings/win/frmOptions.h"
#include "client/win/ProgramFolder.h"
#include "client/win/WinProgramLauncher.h"
#include "client/win/WinTimerFactory.h"
#include "client/win/frmMain.h"
#include "common/win/WideText.h"

namespace norvela {

int RunClient(const ClientBuild& build) {
    UseLocaleDecimalSeparator();
    RegistrySettingsStore store;
    WinTimerFactory timers;
    WinProgramLauncher launcher;
    SystemClock clock;
    std::unique_ptr<ClientSocket> socket = build.makeSocket();

    frmMain main(frmMain::Platform{
        {clock, timers, *socket, launcher, store, build.buildTag, build.rebindOnError,
         ProgramFolder(), HistoryDatabasePath()},
        // Owned by the client's window and topmost itself, so that the always-on-top
        // temperature window never covers it.
        [&main](const std::string& title, const std::string& text) {
            MessageBoxW(main.OwnerWindow(), Widen(text).c_str(), Widen(title).c_str(),
                        MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
        },
        [&store](frmMain& window) {
            ShowOptionsDialog(window.Window(), window.State(), store, window.Rules());
        },
    });
    if (!main.Load()) {
        // The bind failed (nothing saved), or the program was ended during the start-up.
        return main.ExitStatus();
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return main.ExitStatus();
}

}  // namespace norvela

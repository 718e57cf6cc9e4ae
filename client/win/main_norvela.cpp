// Norvela: the client on our own socket component.
#include "client/win/norvela/SocketMasterAdapter.h"  // first: winsock2.h before windows.h

#include "client/core/Exchange.h"
#include "client/win/ClientApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return norvela::RunClient({norvela::kBuildTagNorvela, true,
                               [] { return std::make_unique<norvela::SocketMasterAdapter>(); }});
}

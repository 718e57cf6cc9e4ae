// Norvela: the client on our own socket component.
#include "client/win/norvela/SocketMasterAdapter.h"  // first: winsock2.h before windows.h

#include "client/win/ClientApp.h"
#include "common/core/Exchange.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return norvela::RunClient({norvela::kBuildTagNorvela, true,
                               [] { return std::make_unique<norvela::SocketMasterAdapter>(); }});
}

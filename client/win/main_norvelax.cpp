// NorvelaX: the client on a thin UDP adapter directly over Windows Sockets.
#include "client/win/norvelax/WinsockUdpSocket.h"  // first: winsock2.h before windows.h

#include "client/win/ClientApp.h"
#include "common/core/Exchange.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return norvela::RunClient({norvela::kBuildTagNorvelaX, false,
                               [] { return std::make_unique<norvela::WinsockUdpSocket>(); }});
}

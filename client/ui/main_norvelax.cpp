// NorvelaX: the client on Qt's UDP socket.
#include "client/ui/ClientApp.h"
#include "client/ui/norvelax/UdpSocketAdapter.h"
#include "common/core/Exchange.h"

// Starts the shared client with NorvelaX's tag, false where Norvela passes true, and a factory for
// the Qt UDP adapter.
int main(int argc, char** argv) {
    return norvela::RunClient(argc, argv, {norvela::kBuildTagNorvelaX, false, [] {
                                               return std::make_unique<norvela::UdpSocketAdapter>();
                                           }});
}

// Norvela: the client on our own socket component.
#include "client/core/Exchange.h"
#include "client/ui/ClientApp.h"
#include "client/ui/norvela/SocketMasterAdapter.h"

int main(int argc, char** argv) {
    return norvela::RunClient(argc, argv,
                              {norvela::kBuildTagNorvela, true,
                               [] { return std::make_unique<norvela::SocketMasterAdapter>(); }});
}

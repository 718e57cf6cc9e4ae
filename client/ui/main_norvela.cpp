// Norvela: the client on our own socket component.
#include "client/ui/ClientApp.h"
#include "client/ui/norvela/SocketMasterAdapter.h"
#include "common/core/Exchange.h"

int main(int argc, char** argv) {
    return norvela::RunClient(argc, argv,
                              {norvela::kBuildTagNorvela, true,
                               [] { return std::make_unique<norvela::SocketMasterAdapter>(); }});
}

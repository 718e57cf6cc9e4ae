#pragma once
// The body of both Windows client programs: they differ only in the socket and the
// build tag.

#include <functional>
#include <memory>
#include <string_view>

#include "client/core/ClientSocket.h"

namespace norvela {

struct ClientBuild {
    std::string_view buildTag;  // "Vorn_A_" or "Vorn_X_"
    bool rebindOnError;         // the socket's Error event closes and binds it again
    std::function<std::unique_ptr<ClientSocket>()> makeSocket;
};

int RunClient(const ClientBuild& build);

}  // namespace norvela

#pragma once
// The one exception type of the socket component: an error raised to the caller with
// its number, its source ("CSocketMaster.Bind", "modSocketMaster.RegisterSocket", ...)
// and its description. Numbers are the Windows Sockets numbers (10035, 10048, 11001,
// ...) on every platform, or the component's own (40006, 40014, 40018, 40020, 7).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace norvela {

class SocketError : public std::runtime_error {
public:
    SocketError(std::int32_t number, std::string source, std::string description)
        : std::runtime_error(source + ": " + description),
          number_(number),
          source_(std::move(source)),
          description_(std::move(description)) {}

    std::int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
};

}  // namespace norvela

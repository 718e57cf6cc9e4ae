#pragma once
// The provider table: five fixed rows of temperature-server addresses.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvela {

struct ProviderEntry {
    std::string Name;                    // display name (UTF-8)
    std::int16_t AddressCount = 0;       // at least 1
    std::vector<std::string> Addresses;  // host names or dotted IPv4 texts
    std::int16_t CurrentAddress = 0;     // index of the address used for the next request

    bool operator==(const ProviderEntry&) const = default;
};

inline constexpr int kProviderCount = 5;
using ProviderTable = std::array<ProviderEntry, kProviderCount>;

// The five rows built from the flat list of names, counts and addresses; every
// CurrentAddress is 0. `serverHost` and `serverIp` are the deployment values of the
// temperature server's host name and public IPv4 address.
ProviderTable BuildProviderTable(std::string_view serverHost, std::string_view serverIp);

// The same with the values this build was configured with.
ProviderTable BuildProviderTable();

// A non-empty InetIP replaces address 0 of row 3; other rows never change.
void ApplyInetIP(ProviderTable& providers, std::string_view inetIP);

// Provider chosen on a first run from the local IPv4 address text.
std::int16_t ProviderFromLocalIP(std::string_view ipText);

}  // namespace norvela

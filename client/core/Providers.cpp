/*
 * Builds the fixed provider table from a flat list of names, address counts and addresses. A
 * configured Internet address can replace the first address of row 3. A provider index is guessed
 * from the prefix of the local IP.
 */
#include "client/core/Providers.h"

#include <charconv>

namespace norvela {

ProviderTable BuildProviderTable(std::string_view serverHost, std::string_view serverIp) {
    // For each row: name, address count, then that many addresses.
    const std::string_view flat[] = {
        "Телеос-1",    "3",         "10.17.32.16",  serverHost, "10.22.25.2",
        "Логика",      "1",         "192.168.3.42", "БЛПК",     "3",
        "10.0.0.63",   "10.0.0.61", "10.0.0.62",    "Интернет", "2",
        serverHost,    serverIp,    "Локальный",    "4",        "192.168.0.5",
        "192.168.0.1", "127.0.0.1", "192.168.1.1",
    };
    static_assert(std::size(flat) == 23);

    ProviderTable table;
    std::size_t pos = 0;
    // Each row's count decides how many of the following entries it consumes, so the counts and
    // the flat list must agree.
    for (ProviderEntry& row : table) {
        row.Name = std::string(flat[pos++]);
        const std::string_view count = flat[pos++];
        std::from_chars(count.data(), count.data() + count.size(), row.AddressCount);
        for (int i = 0; i < row.AddressCount; ++i) {
            row.Addresses.emplace_back(flat[pos++]);
        }
        row.CurrentAddress = 0;
    }
    return table;
}

ProviderTable BuildProviderTable() {
    return BuildProviderTable(NORVELA_SERVER_HOST, NORVELA_SERVER_IP);
}

void ApplyInetIP(ProviderTable& providers, std::string_view inetIP) {
    if (!inetIP.empty()) {
        providers[3].Addresses[0] = std::string(inetIP);
    }
}

std::int16_t ProviderFromLocalIP(std::string_view ipText) {
    if (ipText.substr(0, 3) == "192") {
        return 1;
    }
    if (ipText.substr(0, 3) == "10." && ipText.size() > 3 && ipText[3] == '0') {
        return 2;
    }
    return 0;
}

}  // namespace norvela

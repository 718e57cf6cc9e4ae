/*
 * Checks the provider table that BuildProviderTable makes from a host and an address, and the two
 * ways the table is changed or chosen from: ApplyInetIP swaps in an address, and
 * ProviderFromLocalIP picks the provider for a first run from the machine's local address.
 */
#include "client/core/Providers.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

TEST(Providers, TableRowsFollowTheFlatList) {
    const ProviderTable t = BuildProviderTable("host.example", "203.0.113.9");
    const std::vector<std::vector<std::string>> addresses{
        {"10.17.32.16", "host.example", "10.22.25.2"},
        {"192.168.3.42"},
        {"10.0.0.63", "10.0.0.61", "10.0.0.62"},
        {"host.example", "203.0.113.9"},
        {"192.168.0.5", "192.168.0.1", "127.0.0.1", "192.168.1.1"},
    };
    const char* names[] = {"Телеос-1", "Логика", "БЛПК", "Интернет", "Локальный"};
    // Each row must start at address 0, and AddressCount must equal the length of its list,
    // narrowed to int16.
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].Name, names[i]);
        EXPECT_EQ(t[i].Addresses, addresses[i]);
        EXPECT_EQ(t[i].AddressCount, static_cast<std::int16_t>(addresses[i].size()));
        EXPECT_EQ(t[i].CurrentAddress, 0);
    }
}

TEST(Providers, ThisBuildUsesLoopbackForTheServer) {
    // Built without arguments, the Internet row (index 3) holds only loopback names.
    const ProviderTable t = BuildProviderTable();
    EXPECT_EQ(t[3].Addresses, (std::vector<std::string>{"localhost", "127.0.0.1"}));
}

TEST(Providers, InetIPReplacesOnlyTheFirstInternetAddress) {
    const ProviderTable before = BuildProviderTable("h", "1.2.3.4");
    ProviderTable t = before;
    // An empty address leaves the table exactly as it was.
    ApplyInetIP(t, "");
    EXPECT_EQ(t, before);
    ApplyInetIP(t, "127.0.0.1");
    EXPECT_EQ(t[3].Addresses, (std::vector<std::string>{"127.0.0.1", "1.2.3.4"}));
    t[3] = before[3];
    EXPECT_EQ(t, before);
}

TEST(Providers, FirstRunProviderFollowsTheLocalAddress) {
    // 10.17.32.x picks 0, 10.0.x picks 2 and 192.168.x picks 1. Anything else falls back to 0:
    // loopback, empty, cut-off prefixes, or 100.0.0.1.
    const std::pair<const char*, int> cases[] = {
        {"10.17.32.5", 0}, {"10.0.5.1", 2}, {"192.168.1.7", 1}, {"127.0.0.1", 0},
        {"", 0},           {"10.", 0},      {"19", 0},          {"100.0.0.1", 0},
    };
    for (const auto& [ip, provider] : cases) {
        EXPECT_EQ(ProviderFromLocalIP(ip), provider) << ip;
    }
}

}  // namespace
}  // namespace norvela

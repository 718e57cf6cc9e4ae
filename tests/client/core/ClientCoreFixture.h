#pragma once
// A ClientCore over the fakes of tests/support: clock and timers, socket, view, launcher.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/core/Version.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {

inline constexpr int kProvLogika = 1;  // one address
inline constexpr int kProvBLPK = 2;    // three addresses

class ClientCoreTest : public ::testing::Test {
protected:
    ClientCoreTest() {
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
        state.AppFolder = "/opt/norvela/";
        state.RequestText = BuildRequestText(kBuildTagNorvela, kClientMajor, kClientMinor);
        state.NumIP = kProvLogika;
        state.IndicatorColors = {0x0000FF00, 0x00FF00FF};
    }

    // The client as start-up leaves it: bound, first poll sent, timers running.
    ClientCore& Start(bool rebindOnError = true) {
        core.emplace(state, ClientCore::Services{clock, timers, socket, view, launcher, store},
                     rebindOnError);
        core->BindSocket();
        core->StartPolling();
        return *core;
    }
    void AdvanceSeconds(double s) { timers.Advance(static_cast<std::int64_t>(s * 1000)); }
    // A data reply measured `ageSeconds` before now, from the address last sent to.
    void ReplyData(const std::string& text, std::optional<std::string> from = std::nullopt) {
        socket.Deliver(text, from.value_or(socket.RemoteHostIP()));
    }
    int CountSent(const std::string& data) const {
        int n = 0;
        for (const auto& s : socket.sent)
            n += s.data == data ? 1 : 0;
        return n;
    }

    ClientState state;
    FakeClock clock;  // 12.12.2026 12:00:00
    FakeTimerFactory timers{clock};
    FakeSocket socket;
    FakeView view;
    FakeLauncher launcher;
    MemorySettingsStore store;
    std::optional<ClientCore> core;
};

}  // namespace norvela::testing

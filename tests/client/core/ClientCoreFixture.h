#pragma once
// A ClientCore over fakes: clock and timers, a socket that records what it sends and
// delivers datagrams on request (nothing leaves the process), a view and a launcher
// that record their calls.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/core/ClientCore.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "common/core/Exchange.h"
#include "common/core/Version.h"
#include "tests/support/FakeTime.h"
#include "tests/support/MemorySettingsStore.h"

namespace norvela::testing {

class FakeSocket final : public ClientSocket {
public:
    struct Sent {
        std::string host;
        int port;
        std::string data;
    };
    std::vector<Sent> sent;
    std::vector<std::string> calls;              // Bind, CloseSck
    std::map<std::string, std::string> resolve;  // host name -> address
    bool refuseSends = false;
    std::optional<SocketFailure> bindFailure;
    std::optional<SocketFailure> localIPFailure;
    std::optional<Datagram> waiting;

    void SetProtocol(SocketProtocol) override {}
    void Bind() override {
        calls.push_back("Bind");
        if (bindFailure) {
            throw *bindFailure;
        }
    }
    std::string LocalIP() override {
        if (localIPFailure) {
            throw *localIPFailure;
        }
        return "127.0.0.1";
    }
    void SetRemoteHost(const std::string& host) override { host_ = host; }
    void SetRemotePort(int port) override { port_ = port; }
    void SendData(std::string_view bytes) override {
        if (refuseSends) {
            throw SocketFailure(10051, "Network is unreachable");
        }
        sent.push_back({host_, port_, std::string(bytes)});
        auto it = resolve.find(host_);
        resolvedIP_ = it == resolve.end() ? host_ : it->second;
    }
    std::string RemoteHostIP() const override { return resolvedIP_; }
    Datagram GetData() override {
        Datagram d = waiting.value_or(Datagram{});
        waiting.reset();
        return d;
    }
    void CloseSck() override { calls.push_back("CloseSck"); }

    // A datagram arrives from ip:port.
    void Deliver(const std::string& data, const std::string& ip, int port = kServerPort) {
        waiting = Datagram{data, ip, port};
        DataArrival(static_cast<std::int32_t>(data.size()));
        waiting.reset();
    }
    std::vector<std::string> Hosts() const {
        std::vector<std::string> hosts;
        for (const auto& s : sent)
            hosts.push_back(s.host);
        return hosts;
    }

private:
    std::string host_;
    int port_ = 0;
    std::string resolvedIP_;
};

class FakeView final : public ClientView {
public:
    std::string indicatorTip = "Жду изменений...";
    std::vector<Color> indicatorColors;
    std::vector<TemperatureDisplay> shown;
    std::vector<std::pair<std::string, Color>> ages;
    std::string date, time;
    int trayRefreshes = 0;

    void SetIndicatorTip(const std::string& tip) override { indicatorTip = tip; }
    void SetIndicatorColor(Color color) override { indicatorColors.push_back(color); }
    void ShowMeasurementTexts(const std::string& d, const std::string& t) override {
        date = d;
        time = t;
    }
    void ShowTemperature(const TemperatureDisplay& display) override { shown.push_back(display); }
    void ShowAge(const std::string& text, Color color) override { ages.emplace_back(text, color); }
    void RefreshTrayIcon() override { ++trayRefreshes; }
};

class FakeLauncher final : public ProgramLauncher {
public:
    bool noticeExists = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;

    bool FileExists(const std::string&) override { return noticeExists; }
    void StartDetached(const std::string& program, const std::vector<std::string>& args) override {
        started.emplace_back(program, args);
    }
};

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

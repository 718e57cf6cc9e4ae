#pragma once
// Fakes of what the client talks to: a socket that records what it sends and delivers
// datagrams on request (nothing leaves the process), a view and a launcher that record
// their calls, and the platform the main window is built on (all of them together).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/core/ClientCore.h"
#include "client/core/Exchange.h"
#include "client/core/MainWindow.h"
#include "tests/support/FakeTime.h"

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
    std::string localIP = "127.0.0.1";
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
        return localIP;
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
        for (const auto& s : sent) {
            hosts.push_back(s.host);
        }
        return hosts;
    }

private:
    std::string host_;
    int port_ = 0;
    std::string resolvedIP_;
};

// Records what the client's rules show; Base is ClientView or an interface built on it.
template <class Base>
class RecordingView : public Base {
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

using FakeView = RecordingView<ClientView>;

class FakeLauncher final : public ProgramLauncher {
public:
    bool noticeExists = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;

    bool FileExists(const std::string&) override { return noticeExists; }
    void StartDetached(const std::string& program, const std::vector<std::string>& args) override {
        started.emplace_back(program, args);
    }
};

// Everything a main window is built on, faked: clock, timers, socket, launcher and a
// settings store that holds the stored provider "Логика" (so no first run).
struct FakeClientPlatform {
    FakeClientPlatform() { store.WriteSetting("Settings", "NumIP", "1"); }

    // otherStore: settings that outlive this platform (several runs of the client).
    MainWindow::Services Services(std::string_view buildTag = kBuildTagNorvelaX,
                                  bool rebindOnError = false, SettingsStore* otherStore = nullptr) {
        return {clock,    timers,        socket,         launcher, otherStore ? *otherStore : store,
                buildTag, rebindOnError, "/opt/norvela/"};
    }

    FakeClock clock;  // 12.12.2026 12:00:00
    FakeTimerFactory timers{clock};
    FakeSocket socket;
    FakeLauncher launcher;
    MemorySettingsStore store;
};

}  // namespace norvela::testing

/*
 * Ties the timer array, poll cycle, age notice and version check together over one shared
 * ClientState, and routes socket events and timer ticks to them. The constructor hooks the
 * socket's handlers and creates the disabled heartbeat timer. BindSocket comes before
 * StartPolling, and Stop undoes the timers and hooks. Replies go from DataArrival through
 * HandleReply, which calls back into the core through the Effects adapter.
 */
#include "client/core/ClientCore.h"

#include <exception>

#include "client/core/DisplayFormat.h"
#include "client/core/ReplyHandler.h"
#include "client/settings/core/SettingsLoad.h"
#include "common/core/Exchange.h"

namespace norvela {

namespace {
constexpr Color kTemperatureDesignColor = 0x00C0FFFF;
}

TemperatureDisplay ComposeTemperatureDisplay(const ClientState& state) {
    TemperatureDisplay d;
    // The shown value includes TCorrect, while the stored Temper stays without it.
    d.Text = FormatTemperature(state.Temper + state.TCorrect, state.TmprFrmt);
    d.CompactTip = state.DateText + " в " + state.TimeText;
    // Only the two formats without a unit of their own get one in the tooltip.
    const bool noUnit = state.TmprFrmt == 0 || state.TmprFrmt == 5;
    d.TrayTip = d.Text + (noUnit ? " °C" : "") + "\r\n" + d.CompactTip;
    // A DefCScheme that is negative or past the end of Schemes falls back to the design colour
    // instead of indexing out of range.
    const auto scheme = static_cast<std::size_t>(state.DefCScheme);
    d.TextColor = state.DefCScheme >= 0 && scheme < state.Schemes.size() ? state.Schemes[scheme].CST
                                                                         : kTemperatureDesignColor;
    return d;
}

BindFailureMessage BindFailureText(int number, const std::string& description) {
    // Error 87 gets its own message about a blocked port. Every other number shows the generic
    // load error with its number and description.
    if (number == 87) {
        return {"Блокировано открытие порта...",
                "Какая-то программа защиты не даёт работать с сетью.\r\n"
                "Возможно антивирус или фаервол.\r\n"
                "Работа программы невозможна!"};
    }
    return {"Ошибка загрузки: Form_Load Error",
            "Номер: " + std::to_string(number) + "\r\n" + description};
}

// Gives HandleReply access to the core's parts. The core owns it through effects_, and it holds a
// reference back to the core.
class ClientCore::Effects final : public ReplyEffects {
public:
    explicit Effects(ClientCore& core) : core_(core) {}
    void IndPaketCount() override { core_.poll_.IndPaketCount(); }
    void StopReplyTimeout() override { core_.poll_.StopReplyTimeout(); }
    void RefreshTemperature() override { core_.RefreshTemperature(); }
    void SaveTemper2Reg() override {
        core_.SaveTemper2Reg();
        // The hook runs only after the measurement is saved, and it receives replyFrom_, which
        // DataArrival recorded before calling HandleReply.
        if (core_.DataReplyAccepted) {
            core_.DataReplyAccepted(core_.replyFrom_);
        }
    }
    void CheckNewVer() override { core_.version_.CheckNewVer(); }
    void VersionReply(std::int16_t major, std::int16_t minor) override {
        core_.version_.VersionReply(major, minor);
    }

private:
    ClientCore& core_;
};

// Members are built in declaration order, so tmr_ exists before age_ and poll_ are given it. Every
// timer of the array reports its index to Tick.
ClientCore::ClientCore(ClientState& state, const Services& services, bool rebindOnError)
    : state_(state),
      services_(services),
      rebindOnError_(rebindOnError),
      tmr_(services.timers, [this](int index) { Tick(index); }),
      poll_(state, services.clock, services.socket, tmr_, services.view),
      age_(state, services.clock, tmr_, services.view, [this] { RefreshTemperature(); }),
      version_(state, services.clock, services.launcher,
               [this](std::string_view text) { return poll_.Send(text); }),
      effects_(std::make_unique<Effects>(*this)) {
    // tmr(0) exists from the start, disabled, like a timer designed with the window.
    tmr_.Create(kHeartbeatTimer).SetInterval(kHeartbeatMs);
    // Both lambdas capture this, so Stop clears them before the core is destroyed.
    services_.socket.DataArrival = [this](std::int32_t bytesTotal) { DataArrival(bytesTotal); };
    services_.socket.Error = [this](int number, const std::string& text, bool& cancel) {
        SocketError(number, text, cancel);
    };
}

ClientCore::~ClientCore() {
    Stop();
}

void ClientCore::BindSocket() {
    services_.socket.SetProtocol(SocketProtocol::Udp);
    services_.socket.Bind();
}

void ClientCore::StartPolling() {
    poll_.CreateTimers();
    RefreshTemperature();
    poll_.Opros();
    poll_.StartHeartbeat();
    age_.CorrectDifTimer();
}

void ClientCore::Stop() {
    // Every index below TimerArray::kSize is removed, not only those Tick handles.
    for (int i = 0; i < TimerArray::kSize; ++i) {
        tmr_.Remove(i);
    }
    services_.socket.DataArrival = nullptr;
    services_.socket.Error = nullptr;
}

void ClientCore::RefreshTemperature() {
    services_.view.ShowTemperature(ComposeTemperatureDisplay(state_));
    services_.view.RefreshTrayIcon();
}

void ClientCore::SaveTemper2Reg() {
    norvela::SaveTemper2Reg(state_, services_.store);
}

void ClientCore::DataArrival(std::int32_t bytesTotal) {
    // A reply that ClassifyReply marks as Ignored from its size alone is handed on without
    // fetching. Its data reader yields an empty string, and the datagram is discarded when this
    // handler returns.
    if (ClassifyReply(bytesTotal) == ReplyKind::Ignored) {
        HandleReply(
            state_, bytesTotal, [] { return std::string(); }, services_.clock, *effects_);
        return;
    }
    Datagram datagram;
    bool fetched = true;
    try {
        datagram = services_.socket.GetData();
    } catch (const std::exception&) {
        fetched = false;
    }
    // A datagram that could not be fetched, or that did not come from the server port of an
    // address a request went to, is not a reply: it is only counted.
    if (!fetched || !poll_.IsRequestedPeer(datagram.FromIP, datagram.FromPort)) {
        ++state_.PaketsIn;
        poll_.IndPaketCount();
        return;
    }
    replyFrom_ = datagram.FromIP;
    HandleReply(
        state_, bytesTotal, [&datagram] { return datagram.Data; }, services_.clock, *effects_);
    // The date and time captions are redrawn after each handled reply, whether or not HandleReply
    // changed them.
    services_.view.ShowMeasurementTexts(state_.DateText, state_.TimeText);
}

void ClientCore::SocketError(int, const std::string&, bool& cancelDisplay) {
    // The display is cancelled in both modes, so the socket does not show the error itself.
    cancelDisplay = true;
    if (!rebindOnError_) {
        return;
    }
    // A failing re-bind leaves the socket closed; nothing is shown.
    try {
        services_.socket.CloseSck();
        services_.socket.Bind();
    } catch (const std::exception&) {
    }
}

void ClientCore::Tick(int index) {
    // Timer handlers end silently on any error, like every handler of the client.
    try {
        // Any other index does nothing.
        switch (index) {
            case kHeartbeatTimer:
                poll_.HeartbeatTick();
                break;
            case kNoticePeriodTimer:
                age_.PeriodTick();
                break;
            case kNoticeDurationTimer:
                age_.DurationTick();
                break;
            case kReplyTimeoutTimer:
                poll_.ReplyTimeoutTick();
                break;
            default:
                break;
        }
    } catch (const std::exception&) {
    }
}

}  // namespace norvela

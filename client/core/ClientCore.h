#pragma once
// The client's rules tied together: the timer array tmr, the poll cycle, the age notice,
// the version check and the reply handler, over one ClientState. The main window owns
// one ClientCore and forwards the socket's events and its own actions to it.

#include <functional>
#include <memory>
#include <string>

#include "client/core/AgeNotice.h"
#include "client/core/ClientSocket.h"
#include "client/core/ClientState.h"
#include "client/core/ClientView.h"
#include "client/core/Clock.h"
#include "client/core/PollCycle.h"
#include "client/core/TimerArray.h"
#include "client/core/VersionCheck.h"
#include "client/settings/core/SettingsStore.h"

namespace norvela {

// What RefreshTemperature shows for the state.
TemperatureDisplay ComposeTemperatureDisplay(const ClientState& state);

// The message box of a failed bind at start-up: title and text (lines joined by CR LF).
struct BindFailureMessage {
    std::string Title;
    std::string Text;
};
BindFailureMessage BindFailureText(int number, const std::string& description);

class ClientCore {
public:
    struct Services {
        const Clock& clock;
        TimerFactory& timers;
        ClientSocket& socket;
        ClientView& view;
        ProgramLauncher& launcher;
        SettingsStore& store;
    };
    // rebindOnError: the socket's Error event closes and binds the socket again (the
    // build on our own socket component); otherwise the event only cancels the display.
    ClientCore(ClientState& state, const Services& services, bool rebindOnError);
    ~ClientCore();
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // Step 22: UDP, bind to any address. Throws SocketFailure.
    void BindSocket();
    // Steps 25 and 26 (without transparency): the reply time-out timer, the stored
    // measurement, the first poll, the heartbeat and the age-notice timer.
    void StartPolling();
    // Shutdown: removes every timer and detaches the socket's events; nothing of the
    // client runs after this.
    void Stop();

    void Opros() { poll_.Opros(); }
    bool Send(std::string_view text) { return poll_.Send(text); }
    void CheckNewVer() { version_.CheckNewVer(); }
    void CorrectDifTimer() { age_.CorrectDifTimer(); }
    void RefreshTemperature();
    void SaveTemper2Reg();

    // Socket events.
    void DataArrival(std::int32_t bytesTotal);
    void SocketError(int number, const std::string& description, bool& cancelDisplay);

    // Called after each accepted data reply, once the measurement is in the state and
    // written to the settings, with the address the reply came from.
    std::function<void(const std::string& fromAddress)> DataReplyAccepted;

    const TimerArray& tmr() const { return tmr_; }
    PollCycle& Poll() { return poll_; }
    AgeNotice& Age() { return age_; }
    VersionCheck& Version() { return version_; }

private:
    class Effects;
    void Tick(int index);

    ClientState& state_;
    Services services_;
    bool rebindOnError_;
    TimerArray tmr_;
    PollCycle poll_;
    AgeNotice age_;
    VersionCheck version_;
    std::unique_ptr<Effects> effects_;
    std::string replyFrom_;  // sender of the reply being handled
};

}  // namespace norvela

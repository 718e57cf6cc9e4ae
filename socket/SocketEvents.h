#pragma once
// The events of CSocketMaster and Socket. Each event is a member named after the event,
// assigned a callable (a lambda, a std::function) or nullptr; an empty member means
// nobody listens. Handlers run synchronously on the socket's thread, from inside the
// router's delivery of a socket message or from inside a call the owner made (Error
// during SendData or Bind), and may call back into the socket: close it, bind it again,
// replace the handler, even destroy it.
//
// Error's Description and CancelDisplay are passed by reference: what a handler writes
// into them reaches the socket (CancelDisplay is preset true; set it false to have the
// error shown in a message box, see modSocketMaster::SetErrorMessageBox).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace norvela {

template <class Signature>
class SocketEvent;

// One event's handler. The callable is stored once, when it is assigned; a call keeps it
// alive until it returns, so a handler that replaces itself or destroys its socket runs
// to its end, and raising an event copies and allocates nothing. Copies share the
// callable through a plain count: an event and its copies belong to the socket's thread.
template <class... Args>
class SocketEvent<void(Args...)> {
public:
    using Function = std::function<void(Args...)>;

    SocketEvent() = default;
    SocketEvent(std::nullptr_t) {}
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, SocketEvent> &&
             std::is_invocable_r_v<void, F&, Args...>) SocketEvent(F&& handler) {
        Function function(std::forward<F>(handler));
        if (function) {
            target_ = new Target{std::move(function)};
        }
    }
    SocketEvent(const SocketEvent& other) : target_(other.target_) {
        if (target_ != nullptr) {
            ++target_->users;
        }
    }
    SocketEvent(SocketEvent&& other) noexcept : target_(std::exchange(other.target_, nullptr)) {}
    SocketEvent& operator=(SocketEvent other) noexcept {
        std::swap(target_, other.target_);
        return *this;
    }
    ~SocketEvent() { Release(target_); }

    explicit operator bool() const { return target_ != nullptr; }
    void operator()(Args... args) const {
        struct Use {
            Target* target;
            ~Use() { Release(target); }
        } running{target_};
        ++running.target->users;
        running.target->function(std::forward<Args>(args)...);
    }

private:
    struct Target {
        Function function;
        std::size_t users = 1;
    };
    static void Release(Target* target) {
        if (target != nullptr && --target->users == 0) {
            Destroy(target);
        }
    }
    // Out of line: the last release is rare, and GCC, seeing the delete inlined beside a
    // later release of a copy, warns falsely of a use after free.
    [[gnu::noinline]] static void Destroy(Target* target) { delete target; }

    Target* target_ = nullptr;
};

struct SocketEvents {
    // TCP: the peer closed a connected socket (state 7 to 8).
    SocketEvent<void()> CloseSck;
    // TCP: a connection attempt succeeded.
    SocketEvent<void()> Connect;
    // TCP: a listening socket accepted a connection; call Accept(requestID) on another
    // object in state 0 from inside the handler to take it.
    SocketEvent<void(std::int32_t requestID)> ConnectionRequest;
    // Data are waiting: UDP the waiting byte count, TCP the whole receive queue length.
    SocketEvent<void(std::int32_t bytesTotal)> DataArrival;
    SocketEvent<void(std::int16_t Number, std::string& Description, std::int32_t sCode,
                     const std::string& Source, const std::string& HelpFile,
                     std::int32_t HelpContext, bool& CancelDisplay)>
        Error;
    // TCP: the send queue became empty.
    SocketEvent<void()> SendComplete;
    // TCP: part of the send queue went out.
    SocketEvent<void(std::int32_t bytesSent, std::int32_t bytesRemaining)> SendProgress;
};

}  // namespace norvela

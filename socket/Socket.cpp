/*
 * Implements Socket on top of the CSocketMaster it owns. The constructor points each inner event
 * at a lambda that raises the same event on the Socket's own Events. The lambda reads the owner's
 * handler only when the event fires, so handlers assigned later are still reached. ReadProperties
 * and WriteProperties map a name-to-text bag onto the setters and getters, and MemberDescription
 * looks a name up in a fixed table.
 */
#include "socket/Socket.h"

#include <array>
#include <climits>
#include <cmath>
#include <utility>

#include "socket/NumberText.h"
#include "socket/SocketError.h"

namespace norvela {
namespace {

// A stored number: a whole decimal number within the 32-bit range.
std::int32_t NumberOr(const Socket::PropertyBag& bag, const char* name, std::int32_t fallback) {
    // An absent name gives the fallback without parsing. A present value must read as a whole
    // decimal number that fits 32 bits: "8080" gives 8080, while "80.5" fails the trunc test and
    // "3000000000" exceeds INT32_MAX, and both raise 40014.
    auto it = bag.find(name);
    if (it == bag.end()) {
        return fallback;
    }
    const std::optional<double> value = ReadDecimalNumber(it->second);
    if (!value || *value != std::trunc(*value) || *value < INT32_MIN || *value > INT32_MAX) {
        throw SocketError(40014, "Socket.ReadProperties",
                          "The argument passed to a function was not in the correct format or in "
                          "the specified range.");
    }
    return static_cast<std::int32_t>(*value);
}

// An absent name gives an empty string; text is never checked, so this cannot throw.
std::string TextOr(const Socket::PropertyBag& bag, const char* name) {
    auto it = bag.find(name);
    return it == bag.end() ? std::string() : it->second;
}

}  // namespace

Socket::Socket() : cmSocket(std::make_unique<CSocketMaster>()) {
    // The lambdas hold a reference to this Socket's Events; they are stored in cmSocket, which the
    // Socket owns, so they do not outlast it.
    SocketEvents& mine = Events;
    SocketEvents& inner = cmSocket->Events;
    inner.CloseSck = [&mine] {
        // The handler is copied before it runs and mine is not read after the call, so the owner
        // may reassign the event or destroy this Socket from inside the handler. Each event below
        // follows the same pattern.
        auto handler = mine.CloseSck;
        if (handler) {
            handler();
        }
    };
    inner.Connect = [&mine] {
        auto handler = mine.Connect;
        if (handler) {
            handler();
        }
    };
    inner.ConnectionRequest = [&mine](std::int32_t requestID) {
        auto handler = mine.ConnectionRequest;
        if (handler) {
            handler(requestID);
        }
    };
    inner.DataArrival = [&mine](std::int32_t bytesTotal) {
        auto handler = mine.DataArrival;
        if (handler) {
            handler(bytesTotal);
        }
    };
    // description and cancelDisplay pass through as references, so what the owner's handler writes
    // reaches cmSocket.
    inner.Error = [&mine](std::int16_t number, std::string& description, std::int32_t sCode,
                          const std::string& source, const std::string& helpFile,
                          std::int32_t helpContext, bool& cancelDisplay) {
        auto handler = mine.Error;
        if (handler) {
            handler(number, description, sCode, source, helpFile, helpContext, cancelDisplay);
        }
    };
    inner.SendComplete = [&mine] {
        auto handler = mine.SendComplete;
        if (handler) {
            handler();
        }
    };
    inner.SendProgress = [&mine](std::int32_t bytesSent, std::int32_t bytesRemaining) {
        auto handler = mine.SendProgress;
        if (handler) {
            handler(bytesSent, bytesRemaining);
        }
    };
}

Socket::~Socket() = default;

// Each setter runs before the next property is parsed, so a bad number stops part way. A malformed
// "RemotePort" throws after LocalPort, Protocol and RemoteHost are already set, and Tag is left
// unchanged.
void Socket::ReadProperties(const PropertyBag& bag) {
    LocalPort(NumberOr(bag, "LocalPort", 0));
    Protocol(NumberOr(bag, "Protocol", 0));
    RemoteHost(TextOr(bag, "RemoteHost"));
    RemotePort(NumberOr(bag, "RemotePort", 0));
    Tag(TextOr(bag, "Tag"));
}

// Values equal to their default (0 or empty) are left out. ReadProperties fills absent names with
// those same defaults, so reading the written bag back restores all five properties.
Socket::PropertyBag Socket::WriteProperties() const {
    PropertyBag bag;
    auto number = [&bag](const char* name, std::int32_t value) {
        if (value != 0) {
            bag[name] = WriteWholeNumber(value);
        }
    };
    auto text = [&bag](const char* name, const std::string& value) {
        if (!value.empty()) {
            bag[name] = value;
        }
    };
    number("LocalPort", LocalPort());
    number("Protocol", Protocol());
    text("RemoteHost", RemoteHost());
    number("RemotePort", RemotePort());
    text("Tag", Tag());
    return bag;
}

// A linear, case-sensitive search over the 21 entries. The returned view refers to a string
// literal, so it stays valid for the program's life; an unknown name gives an empty view.
std::string_view Socket::MemberDescription(std::string_view member) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kDescriptions{{
        {"RemotePort", "Returns/Sets the port to be connected to on the remote computer"},
        {"RemoteHost", "Returns/Sets the name used to identify the remote computer"},
        {"RemoteHostIP", "Returns the remote host IP address"},
        {"LocalPort", "Returns/Sets the port used on the local computer"},
        {"State", "Returns the state of the socket connection"},
        {"LocalHostName", "Returns the local machine name"},
        {"LocalIP", "Returns the local machine IP address"},
        {"BytesReceived", "Returns the number of bytes received on this connection"},
        {"SocketHandle", "Returns the socket handle"},
        {"Tag", "Returns or sets an expression that stores any extra data needed for your program"},
        {"Protocol", "Returns/Sets the socket protocol"},
        {"Accept", "Accept an incoming connection request"},
        {"Bind", "Binds socket to specific port and adapter"},
        {"CloseSck", "Close current connection"},
        {"Connect", "Connect to the remote computer"},
        {"PeekData", "Look at incoming data without removing it from the buffer"},
        {"ConnectionRequest", "Occurs when a remote client is attempting to connect"},
        {"DataArrival", "Occurs when data has been received from the remote computer"},
        {"Error", "Error occurred"},
        {"SendComplete", "Occurs after a send operation has completed"},
        {"SendProgress", "Occurs during process of sending data"},
    }};
    for (const auto& [name, text] : kDescriptions) {
        if (name == member) {
            return text;
        }
    }
    return {};
}

}  // namespace norvela

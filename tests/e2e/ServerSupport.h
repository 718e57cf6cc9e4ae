/*
 * Starts temper-server with "--port 0" ahead of the test's own arguments, reads the port it
 * reports on its "listening on" line, and lets a test's UDP peer send requests there and wait for
 * the answer.
 */
#pragma once
// temper-server started by a test on loopback, on a port of the system's choice.

#include <QRegularExpression>

#include <optional>

#include "client/core/Exchange.h"
#include "tests/e2e/E2eSupport.h"

namespace norvela::e2e {

using namespace std::chrono_literals;

inline const QString kServer = QStringLiteral(NORVELA_E2E_SERVER);

inline QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
// The poll the other tests send by default, built for kBuildTagNorvela.
inline const QByteArray kPoll = Bytes(BuildRequestText(kBuildTagNorvela, 1, 8));

// Port says which; 0 when the server did not start listening.
class RunningServer {
public:
    explicit RunningServer(QStringList args, const QProcessEnvironment& env =
                                                 QProcessEnvironment::systemEnvironment()) {
        program.Start(kServer, QStringList{"--port", "0"} + args, env);
        // If that line does not appear within 5 seconds, port stays 0, which the tests check with
        // ASSERT_NE.
        if (program.WaitForStdout("listening on", 5s)) {
            const auto match =
                QRegularExpression("listening on [0-9.]+:(\\d+)").match(program.Stdout());
            port = static_cast<quint16>(match.captured(1).toUInt());
        }
    }
    std::optional<QByteArray> Ask(UdpPeer& peer, const QByteArray& request,
                                  milliseconds limit = 2s) {
        peer.Send(request, QHostAddress::LocalHost, port);
        const auto reply = peer.Next(limit);
        // No reply within limit gives nullopt, so a test can assert that a request went
        // unanswered.
        return reply ? std::optional(reply->data) : std::nullopt;
    }

    Program program;
    quint16 port = 0;
};

}  // namespace norvela::e2e

// Both builds' sockets as the client uses them, over real loopback sockets: where a
// datagram to a host name goes, and which address the reply check is given.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <functional>
#include <memory>

#include "client/ui/norvela/SocketMasterAdapter.h"
#include "client/ui/norvelax/UdpSocketAdapter.h"

namespace norvela {
namespace {

using Resolver = std::function<QHostAddress(const std::string&)>;

struct Build {
    const char* name;
    std::function<std::unique_ptr<ClientSocket>(Resolver)> make;
};

void PrintTo(const Build& build, std::ostream* os) {
    *os << build.name;
}

class SocketAdapters : public ::testing::TestWithParam<Build> {};

// A name whose lookups take turns between two addresses, as a round-robin name server
// answers: each send looks up once, and the address recorded is the one that got it.
TEST_P(SocketAdapters, EachSendResolvesOnceAndRecordsWhereTheDatagramWent) {
    QUdpSocket first;
    ASSERT_TRUE(first.bind(QHostAddress("127.0.0.21"), 0));
    QUdpSocket second;
    ASSERT_TRUE(second.bind(QHostAddress("127.0.0.22"), first.localPort()));
    int lookups = 0;
    const std::unique_ptr<ClientSocket> socket =
        GetParam().make([&lookups](const std::string& host) {
            EXPECT_EQ(host, "rotating.test");
            return QHostAddress(++lookups % 2 == 1 ? "127.0.0.21" : "127.0.0.22");
        });
    socket->SetProtocol(SocketProtocol::Udp);
    socket->Bind();
    for (int send = 1; send <= 4; ++send) {
        socket->SetRemoteHost("rotating.test");
        socket->SetRemotePort(first.localPort());
        socket->SendData("poll");
        EXPECT_EQ(lookups, send);
        QUdpSocket& target = socket->RemoteHostIP() == "127.0.0.21" ? first : second;
        QUdpSocket& other = &target == &first ? second : first;
        ASSERT_TRUE(target.waitForReadyRead(2000)) << socket->RemoteHostIP() << ", send " << send;
        EXPECT_EQ(target.receiveDatagram().data(), "poll");
        EXPECT_FALSE(other.hasPendingDatagrams());
    }
}

TEST_P(SocketAdapters, ANameThatDoesNotResolveSendsNothing) {
    const std::unique_ptr<ClientSocket> socket =
        GetParam().make([](const std::string&) { return QHostAddress(); });
    socket->SetProtocol(SocketProtocol::Udp);
    socket->Bind();
    socket->SetRemoteHost("nowhere.invalid");
    socket->SetRemotePort(25002);
    try {
        socket->SendData("poll");
        ADD_FAILURE() << "no error";
    } catch (const SocketFailure& failure) {
        EXPECT_EQ(failure.Number(), 11001);
    }
}

const Build kBuilds[] = {
    {"Norvela", [](Resolver r) { return std::make_unique<SocketMasterAdapter>(std::move(r)); }},
    {"NorvelaX", [](Resolver r) { return std::make_unique<UdpSocketAdapter>(std::move(r)); }},
};

INSTANTIATE_TEST_SUITE_P(Builds, SocketAdapters, ::testing::ValuesIn(kBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace norvela

// temper-server as a program: its command line, and what it answers on loopback.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "client/core/Exchange.h"
#include "tests/e2e/ServerSupport.h"

namespace norvela::e2e {
namespace {

using namespace std::chrono_literals;

// Each case runs its own server process: --help and --version end with 0, and every malformed
// option ends with 2.
TEST(ServerCommandLine, HelpVersionAndBadOptions) {
    const struct {
        QStringList args;
        int exitCode;
        const char* output;  // on stdout for 0, on stderr otherwise
    } cases[] = {
        {{"--help"}, 0, "Usage: temper-server"},
        {{"--version"}, 0, "temper-server 1.08\n"},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{"--port", "70000"}, 2, "bad port"},
        {{"--file"}, 2, "needs a value"},
    };
    for (const auto& c : cases) {
        Program p;
        p.Start(kServer, c.args);
        EXPECT_EQ(p.WaitForExit(5s), c.exitCode) << c.args.join(' ').toStdString();
        // The expected text is looked for on stdout when the exit code is 0 and on stderr
        // otherwise; both streams are printed on failure.
        EXPECT_TRUE((c.exitCode == 0 ? p.Stdout() : p.Stderr()).contains(c.output))
            << p.Stdout().toStdString() << p.Stderr().toStdString();
    }
}

// The squatter binds port 0, so the system picks a free port; the server is then told to listen on
// that same, now taken, port.
TEST(ServerCommandLine, APortInUseEndsWithItsOwnExitCode) {
    UdpPeer squatter;
    ASSERT_TRUE(squatter.Bind("127.0.0.1", 0));
    Program p;
    p.Start(kServer, {"--port", QString::number(squatter.Port())});
    EXPECT_EQ(p.WaitForExit(5s), 3);
    EXPECT_TRUE(
        p.Stderr().contains("cannot listen on 127.0.0.1:" + QString::number(squatter.Port())))
        << p.Stderr().toStdString();
}

// With --fixed -3.46 the reply is a "DD.MM.YYYY HH:MM" stamp and the value rounded to one decimal,
// so -3.46 shows as -3.5.
TEST(ServerOnLoopback, AnswersPollsAndVersionRequests) {
    RunningServer server({"--fixed", "-3.46", "--latest-version", "1.09", "--verbose"});
    ASSERT_NE(server.port, 0) << server.program.Stderr().toStdString();
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));

    const auto data = server.Ask(peer, kPoll);
    ASSERT_TRUE(data);
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d -3\\.5$")
                    .match(*data)
                    .hasMatch())
        << data->toStdString();
    // A poll with the kBuildTagNorvelaX tag gets the same data reply as kPoll.
    EXPECT_EQ(server.Ask(peer, Bytes(BuildRequestText(kBuildTagNorvelaX, 1, 8))), *data);
    // The request "v" is answered with the --latest-version text.
    EXPECT_EQ(server.Ask(peer, "v"), QByteArray("1.09"));

    // The verbose log line can show up after the reply, so stderr is polled for up to 2 seconds.
    ASSERT_TRUE(
        WaitFor([&] { return server.program.Stderr().contains("version \"v\" -> \"1.09\""); }, 2s))
        << server.program.Stderr().toStdString();
    EXPECT_TRUE(server.program.Stderr().contains("poll \"txVorn_A_1.08"));
}

// Junk of every shape gets no reply and does not disturb the server; a burst of polls
// gets one reply each.
TEST(ServerOnLoopback, IgnoresJunkAndAnswersEveryPollOfABurst) {
    RunningServer server({"--fixed", "20"});
    ASSERT_NE(server.port, 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));

    // A valid poll with its last byte raised by one.
    QByteArray wrongSum = kPoll;
    wrongSum.back() = static_cast<char>(wrongSum.back() + 1);
    std::vector<QByteArray> junk = {
        wrongSum, "", "V", "vv", "tx", QByteArray(2000, 'v'), QByteArray(65000, 'x'), kPoll + "x"};
    // A fixed seed makes the random junk the same on every run.
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 79 bytes.
        QByteArray bytes(static_cast<qsizetype>(random() % 80), '\0');
        for (auto& b : bytes) {
            b = static_cast<char>(random());
        }
        // A random datagram that happens to be "v" is a real version request and would get a
        // reply.
        if (bytes != "v") {
            junk.push_back(bytes);
        }
    }
    for (const auto& datagram : junk) {
        peer.Send(datagram, QHostAddress::LocalHost, server.port);
    }
    // Silence for 300 ms after the last junk datagram means none of them was answered.
    EXPECT_FALSE(peer.Next(300ms)) << "a reply to junk";

    constexpr int kBurst = 20;
    for (int i = 0; i < kBurst; ++i) {
        peer.Send(kPoll, QHostAddress::LocalHost, server.port);
    }
    int replies = 0;
    // Replies are counted until a whole second passes without one, so exactly kBurst shows that no
    // poll was dropped and none was answered twice.
    while (peer.Next(1s)) {
        ++replies;
    }
    EXPECT_EQ(replies, kBurst);
    EXPECT_TRUE(server.program.Running());
}

TEST(ServerOnLoopback, AnUnreadableSensorGivesNoReplyAndOneMessage) {
    // The sensor path lies in a fresh empty folder, so the file does not exist yet.
    QTemporaryDir dir;
    const QString sensor = dir.path() + "/w1_slave";
    RunningServer server({"--file", sensor});
    ASSERT_NE(server.port, 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(server.Ask(peer, kPoll, 200ms));
    }
    // Five failed reads must produce one "cannot read" message, not one per poll.
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains("cannot read"); }, 2s));
    EXPECT_EQ(server.program.Stderr().count("cannot read " + sensor), 1)
        << server.program.Stderr().toStdString();

    // Creating the file lets the next poll be answered without restarting the server.
    QFile file(sensor);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("aa 01 4b 46 7f ff 0e 10 57 : crc=57 YES\naa 01 4b 46 7f ff 0e 10 57 t=-1250\n");
    file.close();
    const auto data = server.Ask(peer, kPoll);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->endsWith(" -1.3")) << data->toStdString();  // -1.25 rounds away from zero
}

// The sockets a process holds: "socket:[inode] ...".
std::string SocketsOf(qint64 pid) {
    QStringList sockets;
    const QString folder = QString("/proc/%1/fd").arg(pid);
    // Entries such as "." and ".." are not links, so readlink fails on them and they are skipped.
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System)) {
        // readlink does not add a terminator; the zeroed buffer and the size minus one keep target
        // terminated.
        char target[64] = {};
        const QByteArray path = (folder + "/" + fd).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            QString(target).startsWith("socket:")) {
            sockets << target;
        }
    }
    // Sorting makes the string independent of descriptor order, so two snapshots can be compared
    // directly.
    sockets.sort();
    return sockets.join(' ').toStdString();
}

// Sends one UDP datagram with a source port of 0, which no ordinary socket can do.
// False when raw sockets are not allowed here.
bool SendFromPortZero(quint16 port, const std::string& payload) {
    // Raw sockets usually need extra privilege, hence the false return.
    const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (raw < 0) {
        return false;
    }
    // The UDP header is 8 bytes: source port at 0, destination at 2, length at 4 and checksum at
    // 6, all in network byte order.
    std::string packet(8, '\0');  // source port 0, checksum 0 (none)
    const quint16 destination = htons(port);
    // The length counts the header and the payload, so the payload "v" gives 9.
    const quint16 length = htons(static_cast<quint16>(8 + payload.size()));
    std::memcpy(packet.data() + 2, &destination, 2);
    std::memcpy(packet.data() + 4, &length, 2);
    packet += payload;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // Without IP_HDRINCL the kernel adds the IP header itself, so only the destination address is
    // given here.
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool sent = ::sendto(raw, packet.data(), packet.size(), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0;
    ::close(raw);
    return sent;
}

// A reply the system refuses to send (to port 0) is that requester's loss: the
// listening socket stays the same, the others are answered, and the drops are told
// once a minute, not once each.
TEST(ServerOnLoopback, ARequesterThatCannotBeAnsweredLeavesTheSocketAlone) {
    RunningServer server({"--fixed", "1"});
    ASSERT_NE(server.port, 0);
    const std::string socketsBefore = SocketsOf(server.program.Pid());
    ASSERT_FALSE(socketsBefore.empty());

    const std::string poll = BuildRequestText(kBuildTagNorvela, 1, 8);
    // The 100 datagrams alternate polls and "v", 50 of each, and every reply to them goes to port
    // 0.
    for (int i = 0; i < 100; ++i) {
        if (!SendFromPortZero(server.port, i % 2 == 0 ? poll : "v")) {
            // GTEST_SKIP returns from the test, so nothing below runs on a host without raw
            // sockets.
            GTEST_SKIP() << "no raw sockets here: " << std::strerror(errno);
        }
    }
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));
    // A normal peer is still answered after all the failed sends.
    EXPECT_TRUE(server.Ask(peer, kPoll)) << server.program.Stderr().toStdString();
    // An unchanged socket set shows that the listening socket was neither closed nor replaced.
    EXPECT_EQ(SocketsOf(server.program.Pid()), socketsBefore);
    EXPECT_EQ(server.program.Stderr().count("not sent"), 1)
        << server.program.Stderr().toStdString();
    EXPECT_FALSE(server.program.Stderr().contains("socket error"));

    // On stopping, the server reports the total of unsent replies, all 100 here.
    server.program.Terminate();
    EXPECT_EQ(server.program.WaitForExit(5s), 0);
    EXPECT_TRUE(server.program.Stdout().contains("stopped (100 replies could not be sent)"))
        << server.program.Stdout().toStdString();
}

// Listening on every address, the server answers from the address it was asked at,
// the only sender the client accepts a reply from.
TEST(ServerOnLoopback, RepliesFromTheAddressTheRequestReached) {
    RunningServer server({"--address", "0.0.0.0", "--fixed", "2"});
    ASSERT_NE(server.port, 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));
    for (const char* asked : {"127.0.0.2", "127.0.0.1", "127.1.2.3"}) {
        peer.Send("v", QHostAddress(asked), server.port);
        const auto reply = peer.Next(2s);
        ASSERT_TRUE(reply) << asked;
        EXPECT_EQ(reply->from.toString().toStdString(), asked);
        EXPECT_EQ(reply->port, server.port);
    }
}

TEST(ServerOnLoopback, StopsCleanlyOnSigintAndSigterm) {
    // Each signal gets a fresh server, which must end with exit code 0 and report "stopped" on
    // stdout.
    for (const int signal : {SIGINT, SIGTERM}) {
        RunningServer server({});
        ASSERT_NE(server.port, 0);
        ::kill(static_cast<pid_t>(server.program.Pid()), signal);
        EXPECT_EQ(server.program.WaitForExit(5s), 0) << signal;
        EXPECT_TRUE(server.program.Stdout().contains("temper-server: stopped"));
    }
}

}  // namespace
}  // namespace norvela::e2e

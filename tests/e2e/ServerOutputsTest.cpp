// temper-server against the real programs it speaks to, each started here on
// loopback: a mosquitto broker (published to with mosquitto_pub), a Prometheus scraper's
// view (promtool check metrics) and the service manager's notification socket; and
// kernel sensor files as the program reads them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>

#include "tests/e2e/ServerSupport.h"

namespace norvela::e2e {
namespace {

// A TCP port nobody listens on now, for a program that needs one given.
quint16 FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    ::close(fd);
    return ntohs(local.sin_port);
}

// Runs a program to its end; its exit code (-1: it did not end in time).
int RunToEnd(const QString& program, const QStringList& args, QString* output = nullptr,
             const QByteArray& input = {}) {
    Program p;
    p.Start(program, args);
    if (!input.isEmpty()) {
        p.Process().write(input);
    }
    p.Process().closeWriteChannel();
    const auto code = p.WaitForExit(10s);
    if (output != nullptr) {
        *output = p.Stdout() + p.Stderr();
    }
    return code.value_or(-1);
}

// mosquitto on 127.0.0.1 with a port of its own, without persistence.
class Broker {
public:
    explicit Broker(QString extraConfig = {})
        : port(FreeTcpPort()), extra_(std::move(extraConfig)) {
        Start();
    }
    void Start() {
        QFile config(dir_.filePath("mosquitto.conf"));
        config.open(QIODevice::WriteOnly);
        config.write(QString("listener %1 127.0.0.1\npersistence false\nlog_dest stderr\n%2\n")
                         .arg(port)
                         .arg(extra_.isEmpty() ? "allow_anonymous true" : extra_)
                         .toUtf8());
        config.close();
        program_ = std::make_unique<Program>();
        program_->Start("mosquitto", {"-c", config.fileName()});
        ASSERT_TRUE(
            WaitFor([&] { return program_->Stderr().contains("listen socket on port"); }, 5s))
            << program_->Stderr().toStdString();
    }
    void Stop() {
        program_->Terminate();
        program_->WaitForExit(5s);
    }
    // mosquitto_pub's own exit code.
    int Publish(const QString& topic, const QByteArray& payload, QStringList extra = {}) {
        return RunToEnd("mosquitto_pub",
                        QStringList{"-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-t",
                                    topic, "-m", QString::fromUtf8(payload)} +
                            extra);
    }
    QString Folder() const { return dir_.path(); }

    const quint16 port;

private:
    QString extra_;
    QTemporaryDir dir_;
    std::unique_ptr<Program> program_;
};

// The server's reply to a poll within limit, asking every 100 ms.
std::optional<QByteArray> AskUntil(RunningServer& server, UdpPeer& peer,
                                   const std::function<bool(const QByteArray&)>& good,
                                   milliseconds limit = 5s) {
    std::optional<QByteArray> last;
    WaitFor(
        [&] {
            last = server.Ask(peer, kPoll, 100ms);
            return last && good(*last);
        },
        limit);
    return last;
}
bool EndsWith(const QByteArray& reply, const char* value) {
    return reply.endsWith(QByteArray(" ") + value);
}

class MqttSourceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Bind("127.0.0.1", 0)); }
    QStringList Source(const QString& topic) {
        return {"--mqtt", "127.0.0.1:" + QString::number(broker.port), "--topic", topic};
    }
    Broker broker;
    UdpPeer peer;
};

// A retained number is there at once; junk leaves the last reading standing; an
// impossible one is no reading at all.
TEST_F(MqttSourceTest, RetainedNumbersJunkAndImpossibleValues) {
    ASSERT_EQ(broker.Publish("home/out", "-3.4", {"-r"}), 0);
    RunningServer server(Source("home/out"));
    ASSERT_NE(server.port, 0) << server.program.Stderr().toStdString();
    auto reply = AskUntil(server, peer, [](const QByteArray& r) { return EndsWith(r, "-3.4"); });
    ASSERT_TRUE(reply && EndsWith(*reply, "-3.4")) << server.program.Stderr().toStdString();

    for (const QByteArray junk : {"warm", "{\"temperature\": 3}", "1e", "nan"}) {
        ASSERT_EQ(broker.Publish("home/out", junk), 0);
    }
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains("message ignored"); }, 3s));
    reply = server.Ask(peer, kPoll);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(EndsWith(*reply, "-3.4")) << reply->toStdString();
    // One line for the first junk message: repeats within a minute are held back.
    EXPECT_EQ(server.program.Stderr().count("message ignored"), 1)
        << server.program.Stderr().toStdString();
    EXPECT_TRUE(server.program.Stderr().contains("not a number: \"warm\""));

    ASSERT_EQ(broker.Publish("home/out", "5000"), 0);
    ASSERT_TRUE(WaitFor([&] { return !server.Ask(peer, kPoll, 100ms); }, 3s));
    ASSERT_TRUE(WaitFor(
        [&] {
            return server.program.Stderr().contains(
                "impossible reading 5000 °C from MQTT topic "
                "home/out on 127.0.0.1:" +
                QString::number(broker.port));
        },
        2s))
        << server.program.Stderr().toStdString();
}

// A field of a JSON payload, reached by a dotted name, with the message's own time.
TEST_F(MqttSourceTest, JsonFieldsAndTheMessagesOwnTime) {
    RunningServer server(Source("tele/station/SENSOR") +
                         QStringList{"--json-field", "AM2301.Temperature"});
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains("connected"); }, 5s));
    ASSERT_EQ(
        broker.Publish(
            "tele/station/SENSOR",
            R"({"Time":"x","time":"2026-01-02T03:04:05","AM2301":{"Temperature":-12.25,"Humidity":80}})"),
        0);
    const auto reply = AskUntil(server, peer, [](const QByteArray& r) { return !r.isEmpty(); });
    ASSERT_TRUE(reply) << server.program.Stderr().toStdString();
    EXPECT_EQ(*reply, "02.01.2026 03:04 -12.3");
}

// The server comes up before the broker, outlives a broker restart, and stops answering
// once the topic has said nothing for --max-silence.
TEST_F(MqttSourceTest, BrokerLateAndRestartedThenSilence) {
    broker.Stop();
    RunningServer server(Source("t") + QStringList{"--max-silence", "3"});
    ASSERT_NE(server.port, 0) << server.program.Stderr().toStdString();
    EXPECT_FALSE(server.Ask(peer, kPoll, 200ms));  // nothing yet
    broker.Start();
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().count("connected") >= 1; }, 10s))
        << server.program.Stderr().toStdString();
    ASSERT_EQ(broker.Publish("t", "1.5"), 0);
    ASSERT_TRUE(AskUntil(server, peer, [](const QByteArray& r) { return EndsWith(r, "1.5"); }));

    broker.Stop();
    broker.Start();
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().count(": connected") >= 2; }, 10s))
        << server.program.Stderr().toStdString();
    EXPECT_TRUE(server.program.Stderr().contains("no connection"));
    ASSERT_EQ(broker.Publish("t", "2.5"), 0);
    ASSERT_TRUE(AskUntil(server, peer, [](const QByteArray& r) { return EndsWith(r, "2.5"); }));

    // Then nothing more comes: after three seconds the polls go unanswered.
    ASSERT_TRUE(WaitFor([&] { return !server.Ask(peer, kPoll, 100ms); }, 6s));
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains("no reading for"); }, 2s))
        << server.program.Stderr().toStdString();
}

// A broker that wants a user name and password: the password comes from a file and is
// never on the command line nor in the log.
TEST(MqttSourceLogin, PasswordFromAFileNeverShown) {
    QTemporaryDir dir;  // readable by the broker, which drops root for its own user
    QFile::setPermissions(dir.path(),
                          QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    const QString users = dir.filePath("users");
    ASSERT_EQ(RunToEnd("mosquitto_passwd", {"-b", "-c", users, "station", "s3cret-Pa55"}), 0);
    Broker broker("allow_anonymous false\npassword_file " + users);
    const auto writeFile = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };
    const QString good = writeFile("good", "s3cret-Pa55\n");
    const QString bad = writeFile("bad", "guess\n");
    const QStringList source = {"--mqtt",
                                "127.0.0.1:" + QString::number(broker.port),
                                "--topic",
                                "t",
                                "--mqtt-user",
                                "station",
                                "--mqtt-password-file"};

    RunningServer refused(source + QStringList{bad});
    ASSERT_NE(refused.port, 0);
    ASSERT_TRUE(WaitFor([&] { return refused.program.Stderr().contains("refused"); }, 5s))
        << refused.program.Stderr().toStdString();

    RunningServer server(source + QStringList{good});
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains(": connected"); }, 5s));
    ASSERT_EQ(broker.Publish("t", "7", {"-u", "station", "-P", "s3cret-Pa55"}), 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));
    ASSERT_TRUE(AskUntil(server, peer, [](const QByteArray& r) { return EndsWith(r, "7.0"); }));

    QFile cmdline(QString("/proc/%1/cmdline").arg(server.program.Pid()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cmdline.readAll().contains("s3cret"));
    server.program.Terminate();
    server.program.WaitForExit(5s);
    EXPECT_FALSE((server.program.Stdout() + server.program.Stderr()).contains("s3cret"));

    Program missing;
    missing.Start(kServer, source + QStringList{dir.filePath("none")});
    EXPECT_EQ(missing.WaitForExit(5s), 2);
    EXPECT_TRUE(missing.Stderr().contains("cannot read the password file"));
}

// A broker that speaks only TLS, with a certificate authority made here: the server
// that trusts that authority reads the topic; one that trusts only the system's does
// not get in.
TEST(MqttSourceTls, TrustsTheAuthorityGiven) {
    QTemporaryDir dir;  // readable by the broker, which drops root for its own user
    QFile::setPermissions(dir.path(),
                          QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    const QString ca = dir.filePath("ca.pem"), caKey = dir.filePath("ca.key");
    const QString cert = dir.filePath("server.pem"), key = dir.filePath("server.key");
    const QString csr = dir.filePath("server.csr"), ext = dir.filePath("san.ext");
    QFile extFile(ext);
    ASSERT_TRUE(extFile.open(QIODevice::WriteOnly));
    extFile.write("subjectAltName=IP:127.0.0.1\n");
    extFile.close();
    QString out;
    ASSERT_EQ(RunToEnd("openssl",
                       {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=test authority", "-keyout", caKey, "-out", ca},
                       &out),
              0)
        << out.toStdString();
    ASSERT_EQ(RunToEnd("openssl",
                       {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                        key, "-out", csr},
                       &out),
              0)
        << out.toStdString();
    ASSERT_EQ(RunToEnd("openssl",
                       {"x509", "-req", "-in", csr, "-CA", ca, "-CAkey", caKey, "-CAcreateserial",
                        "-days", "2", "-extfile", ext, "-out", cert},
                       &out),
              0)
        << out.toStdString();
    QFile::setPermissions(key, QFile::permissions(key) | QFile::ReadOther);
    Broker broker(
        QString("allow_anonymous true\ncafile %1\ncertfile %2\nkeyfile %3").arg(ca, cert, key));
    const QStringList source = {"--mqtt", "127.0.0.1:" + QString::number(broker.port), "--topic",
                                "t"};

    RunningServer server(source + QStringList{"--mqtt-cafile", ca});
    ASSERT_NE(server.port, 0) << server.program.Stderr().toStdString();
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains(": connected"); }, 5s))
        << server.program.Stderr().toStdString();
    ASSERT_EQ(broker.Publish("t", "-8.5", {"--cafile", ca}), 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));
    ASSERT_TRUE(AskUntil(server, peer, [](const QByteArray& r) { return EndsWith(r, "-8.5"); }));

    RunningServer untrusting(source + QStringList{"--mqtt-tls"});
    ASSERT_NE(untrusting.port, 0);
    // The handshake fails in the connecting call or on the library's thread.
    ASSERT_TRUE(WaitFor(
        [&] {
            const QString log = untrusting.program.Stderr();
            return log.contains("cannot connect yet") || log.contains("no connection") ||
                   log.contains("OpenSSL Error");
        },
        10s))
        << untrusting.program.Stderr().toStdString();
    EXPECT_FALSE(untrusting.program.Stderr().contains(": connected"));
}

// One HTTP exchange with the metrics side; the whole response.
QByteArray Http(quint16 port, const QByteArray& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) ==
            request.size()) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            response.append(buffer, static_cast<qsizetype>(got));
        }
    }
    ::close(fd);
    return response;
}

quint16 MetricsPort(RunningServer& server) {
    if (!server.program.WaitForStdout("/metrics", 5s)) {
        return 0;
    }
    return static_cast<quint16>(QRegularExpression("metrics on http://127.0.0.1:(\\d+)/metrics")
                                    .match(server.program.Stdout())
                                    .captured(1)
                                    .toUInt());
}

// Scraped while the UDP side is busy, the figures pass promtool and count every reply;
// a scraper that connects and says nothing holds up no poll.
TEST(Metrics, ScrapedUnderLoadTheyPassPromtoolAndCountTheReplies) {
    RunningServer server({"--fixed", "-3.5", "--metrics", "127.0.0.1:0"});
    ASSERT_NE(server.port, 0);
    const quint16 metrics = MetricsPort(server);
    ASSERT_NE(metrics, 0) << server.program.Stdout().toStdString();
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));

    int replies = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 200; ++i) {
            peer.Send(i % 10 == 0 ? QByteArray("v") : kPoll, QHostAddress::LocalHost, server.port);
        }
        const QByteArray response = Http(metrics, "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(response.startsWith("HTTP/1.1 200 OK\r\n")) << response.toStdString();
        const QByteArray body = response.mid(response.indexOf("\r\n\r\n") + 4);
        QString promtool;
        EXPECT_EQ(RunToEnd("promtool", {"check", "metrics"}, &promtool, body), 0)
            << promtool.toStdString() << body.toStdString();
        EXPECT_TRUE(body.contains("temper_temperature_celsius -3.5\n"));
        while (peer.Next(300ms)) {
            ++replies;
        }
    }
    EXPECT_EQ(replies, 1000);
    const QByteArray body = Http(metrics, "GET /metrics HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(body.contains("temper_requests_answered_total{kind=\"poll\"} 900\n"));
    EXPECT_TRUE(body.contains("temper_requests_answered_total{kind=\"version\"} 100\n"));

    // A connection that never sends its request; the polls are answered meanwhile.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(metrics);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const auto start = Clock::now();
    EXPECT_TRUE(server.Ask(peer, kPoll, 1s));
    EXPECT_LT(Clock::now() - start, 500ms);
    ::close(silent);

    // It reads no more than a request head needs.
    EXPECT_TRUE(Http(metrics, "GET /metrics HTTP/1.1\r\nX: " + QByteArray(10000, 'a') + "\r\n\r\n")
                    .startsWith("HTTP/1.1 431"));
    EXPECT_TRUE(Http(metrics, "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
}

// The metrics listener is off unless asked for.
TEST(Metrics, OffByDefault) {
    RunningServer server({"--fixed", "1"});
    ASSERT_NE(server.port, 0);
    EXPECT_FALSE(server.program.Stdout().contains("metrics"));
}

// The service manager's socket: ready once listening, a watchdog ping from the loop,
// stopping at the end.
TEST(Supervision, NotifiesReadyWatchdogAndStopping) {
    QTemporaryDir dir;
    const QString path = dir.filePath("notify");
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const timeval limit{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const auto next = [&] {
        char buffer[512];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        return got > 0 ? QByteArray(buffer, static_cast<qsizetype>(got)) : QByteArray();
    };

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOTIFY_SOCKET", path);
    env.insert("WATCHDOG_USEC", "200000");
    RunningServer server({"--fixed", "1"}, env);
    ASSERT_NE(server.port, 0);
    const QByteArray ready = next();
    EXPECT_TRUE(ready.startsWith("READY=1\nSTATUS=listening on 127.0.0.1:")) << ready.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next(), "WATCHDOG=1");
    }
    server.program.Terminate();
    EXPECT_EQ(server.program.WaitForExit(5s), 0);
    QByteArray got;
    do {
        got = next();
    } while (got == "WATCHDOG=1");
    EXPECT_EQ(got, "STOPPING=1");
    ::close(fd);
}

// A hwmon file read as the program reads it; impossible readings of changing values
// give no reply and one log line a minute, naming value and source.
TEST(KernelSensorFiles, HwmonMillidegreesAndImpossibleReadings) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("hwmon2"));
    const QString sensor = dir.filePath("hwmon2/temp1_input");
    const auto write = [&](const QByteArray& text) {
        QFile file(sensor);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    };
    write("45000\n");
    RunningServer server({"--file", sensor});
    ASSERT_NE(server.port, 0);
    UdpPeer peer;
    ASSERT_TRUE(peer.Bind("127.0.0.1", 0));
    const auto reply = server.Ask(peer, kPoll);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(EndsWith(*reply, "45.0")) << reply->toStdString();

    for (const QByteArray value : {"-3500000\n", "12345678000\n", "1000000\n"}) {
        write(value);
        EXPECT_FALSE(server.Ask(peer, kPoll, 200ms)) << value.toStdString();
    }
    ASSERT_TRUE(WaitFor([&] { return server.program.Stderr().contains("impossible"); }, 2s));
    EXPECT_EQ(server.program.Stderr().count("impossible reading"), 1)
        << server.program.Stderr().toStdString();
    EXPECT_TRUE(server.program.Stderr().contains("impossible reading -3500 °C from file " + sensor))
        << server.program.Stderr().toStdString();
}

}  // namespace
}  // namespace norvela::e2e

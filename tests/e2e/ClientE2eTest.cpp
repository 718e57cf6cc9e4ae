// The real clients against a stand-in server on loopback: what crosses the wire and
// what lands in Temper.ini. Each test gives the client a private settings folder whose
// provider 3 ("Интернет") has its first address on a loopback address of the test's
// own, so no test hears another test's client.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QNetworkInterface>

#include <csignal>
#include <random>

#include "client/core/Exchange.h"
#include "tests/e2e/E2eSupport.h"

namespace norvela::e2e {
namespace {

using namespace std::chrono_literals;

struct Build {
    const char* name;
    const char* path;
    std::string_view tag;
};

void PrintTo(const Build& build, std::ostream* os) {
    *os << build.name;
}

// A temperature as the client stores it: with the decimal separator of the user's locale,
// which this test shares with the client it starts.
QString Real(QString text) {
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// No interface but loopback is up: a first run, which picks a provider of private
// addresses, cannot reach another machine even if it went on to poll.
bool OnlyLoopback() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsUp) &&
            !interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            return false;
        }
    }
    return true;
}

// The program has installed its own SIGTERM handler.
bool CatchesSigterm(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        }
    }
    return false;
}

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

class ClientE2e : public ::testing::TestWithParam<Build> {
protected:
    // The client is copied into a folder of the test's own, next to a stand-in notice
    // program that writes its arguments to NoticeArgsPath().
    void SetUp() override {
        const QString app = sandbox_.Path() + "/app";
        QDir().mkpath(app);
        clientPath_ = app + "/" + GetParam().name;
        ASSERT_TRUE(QFile::copy(GetParam().path, clientPath_));
        QFile notice(app + "/Brisnel");
        ASSERT_TRUE(notice.open(QIODevice::WriteOnly));
        notice.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + NoticeArgsPath() + ".new'\nmv '" +
                      NoticeArgsPath() + ".new' '" + NoticeArgsPath() + "'\n")
                         .toUtf8());
        notice.close();
        for (const QString& program : {clientPath_, app + "/Brisnel"}) {
            QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        }
    }

    void TearDown() override {
        if (client_.Running()) {
            client_.Terminate();
            client_.WaitForExit(5s);
        }
    }

    QString NoticeArgsPath() const { return sandbox_.Path() + "/notice-args.txt"; }

    // Starts the client with provider 3 and InetIP = address.
    void StartClient(const QString& address) {
        sandbox_.WriteSettings({{"NumIP", "3"}, {"InetIP", address}});
        client_.Start(clientPath_, {}, sandbox_.Environment());
        ASSERT_TRUE(client_.Running()) << client_.Process().errorString().toStdString();
    }

    // A stand-in server on address:25002.
    void Listen(UdpPeer& peer, const QString& address) {
        ASSERT_TRUE(peer.Bind(address, kServerPort))
            << "cannot bind " << address.toStdString() << ":25002 (in use by another test?)";
    }

    QByteArray PollRequest() const { return Bytes(BuildRequestText(GetParam().tag, 1, 8)); }

    // Waits for the client's next datagram and checks its bytes.
    Datagram Expect(UdpPeer& peer, const QByteArray& bytes, milliseconds limit = 5s) {
        const auto d = peer.Next(limit);
        if (!d) {
            ADD_FAILURE() << "no datagram " << bytes.toStdString()
                          << "; client stderr: " << client_.Stderr().toStdString();
            return {};
        }
        EXPECT_EQ(d->data.toHex(), bytes.toHex());
        return *d;
    }

    bool WaitForSetting(const QString& key, const QString& value, milliseconds limit = 3s) {
        return WaitFor([&] { return sandbox_.ReadSettings()[key] == value; }, limit);
    }

    ClientSandbox sandbox_;
    QString clientPath_;
    Program client_;
};

TEST_P(ClientE2e, SendsThePollRequestAtStart) {
    UdpPeer server;
    Listen(server, "127.0.0.11");
    StartClient("127.0.0.11");
    const Datagram first = Expect(server, PollRequest());
    // "tx", the build tag, "1.08" and the sum of tag and version modulo 256.
    const QByteArray tagAndVersion = Bytes(GetParam().tag) + "1.08";
    int sum = 0;
    for (const char c : tagAndVersion) {
        sum += static_cast<unsigned char>(c);
    }
    EXPECT_EQ(first.data, "tx" + tagAndVersion + char(sum % 256));
}

TEST_P(ClientE2e, StoresADataReplyThenAsksForTheVersion) {
    UdpPeer server;
    Listen(server, "127.0.0.12");
    StartClient("127.0.0.12");
    server.Reply(Expect(server, PollRequest()), "21.12.2023 14:05 -7.3");

    const Datagram versionRequest = Expect(server, "v", 3s);
    EXPECT_TRUE(WaitForSetting("Temper", Real("-7.3"))) << sandbox_.IniBytes().toStdString();
    const auto settings = sandbox_.ReadSettings();
    EXPECT_EQ(settings.at("Date"), "21.12.2023");
    EXPECT_EQ(settings.at("Time"), "14:05");

    // The client's own version is not newer: no notice.
    server.Reply(versionRequest, "1.08");
    EXPECT_FALSE(WaitFor([&] { return QFile::exists(NoticeArgsPath()); }, 1500ms));
}

TEST_P(ClientE2e, ANewerVersionStartsTheNoticeProgram) {
    UdpPeer server;
    Listen(server, "127.0.0.13");
    StartClient("127.0.0.13");
    server.Reply(Expect(server, PollRequest()), "21.12.2023 14:05 -7.3");
    server.Reply(Expect(server, "v", 3s), "1.10");

    ASSERT_TRUE(WaitFor([&] { return QFile::exists(NoticeArgsPath()); }, 3s));
    QFile args(NoticeArgsPath());
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "/v1.10\n");
}

// Provider 3's second address is the deployment's public address, 127.0.0.1 in test
// builds. With nobody answering at the first, the request reaches the second 2 s later.
TEST_P(ClientE2e, TriesTheSecondAddressAfterTwoSeconds) {
    if (std::string_view(NORVELA_E2E_SERVER_IP) != "127.0.0.1") {
        GTEST_SKIP() << "the build's server address is not 127.0.0.1";
    }
    UdpPeer silent;  // records the first request, never answers
    Listen(silent, "127.0.0.2");
    UdpPeer server;
    Listen(server, "127.0.0.1");
    StartClient("127.0.0.2");

    const Datagram first = Expect(silent, PollRequest());
    const Datagram second = Expect(server, PollRequest());
    const auto gap = std::chrono::duration_cast<milliseconds>(second.at - first.at);
    EXPECT_GE(gap, 1800ms);
    EXPECT_LE(gap, 3000ms);
    EXPECT_EQ(second.port, first.port);  // the same client socket

    server.Reply(second, "05.06.2023 07:08 15.5");
    EXPECT_TRUE(WaitForSetting("Temper", Real("15.5")));
}

TEST_P(ClientE2e, JunkAndMalformedRepliesChangeNothing) {
    UdpPeer server;
    Listen(server, "127.0.0.14");
    StartClient("127.0.0.14");
    const Datagram poll = Expect(server, PollRequest());
    server.Reply(poll, "01.02.2023 03:04 5.6");
    ASSERT_TRUE(WaitForSetting("Temper", Real("5.6")));
    const QByteArray before = sandbox_.IniBytes();

    // Replies of the shapes the client ignores.
    for (const QByteArray& malformed : {
             QByteArray("01.02.2023 03:04"),                         // 16 bytes: neither kind
             QByteArray("1.02.2023 03:04 9.9"),                      // first space too early
             QByteArray("01.02.2023 3:04 9.9"),                      // second space too early
             QByteArray("01.02.2023_03:04_9.9"),                     // no spaces
             QByteArray("01.02.2023 03:04 ") + QByteArray(14, '9'),  // 31 bytes
             QByteArray(""),                                         // empty
             QByteArray("abc"), QByteArray(",5"),                    // not a version
         }) {
        server.Reply(poll, malformed);
    }
    // A flood from another port: no spaces, digits or separators, so nothing in it can
    // read as a reply of either kind.
    UdpPeer flooder;
    ASSERT_TRUE(flooder.Bind("127.0.0.1", 0));
    std::mt19937 random(4321);
    for (int i = 0; i < 500; ++i) {
        QByteArray junk(static_cast<qsizetype>(random() % 100), '\0');
        for (auto& b : junk) {
            do {
                b = static_cast<char>(random());
            } while (b == ' ' || b == '.' || b == ',' || (b >= '0' && b <= '9'));
        }
        flooder.Reply(poll, junk);
    }
    WaitFor([] { return false; }, 1s);
    EXPECT_TRUE(client_.Running());
    EXPECT_EQ(sandbox_.IniBytes().toStdString(), before.toStdString());
    EXPECT_FALSE(QFile::exists(NoticeArgsPath()));

    // Still listening: a good reply lands. Repeated because a datagram that follows a
    // fetched one may be dropped unread by the client's socket.
    EXPECT_TRUE(WaitFor(
        [&] {
            server.Reply(poll, "02.02.2023 04:05 6.7");
            return sandbox_.ReadSettings()["Temper"] == Real("6.7");
        },
        3s));
}

TEST_P(ClientE2e, SigtermWritesTheWindowStateAndTheLastMeasurement) {
    UdpPeer server;
    Listen(server, "127.0.0.15");
    StartClient("127.0.0.15");
    server.Reply(Expect(server, PollRequest()), "03.03.2023 10:11 -1.2");
    ASSERT_TRUE(WaitForSetting("Temper", Real("-1.2")));

    // Take the keys out of the file: only the shutdown can bring them back.
    sandbox_.WriteSettings({{"NumIP", "3"}, {"InetIP", "127.0.0.15"}});
    client_.Terminate();
    EXPECT_EQ(client_.WaitForExit(5s), 0) << client_.Stderr().toStdString();

    const auto settings = sandbox_.ReadSettings();
    for (const char* key : {"FormView", "Visible", "Top", "Left"}) {
        EXPECT_TRUE(settings.contains(key)) << key << "\n" << sandbox_.IniBytes().toStdString();
    }
    EXPECT_EQ(settings.at("FormView"), "0");
    EXPECT_EQ(settings.at("Date"), "03.03.2023");
    EXPECT_EQ(settings.at("Time"), "10:11");
    EXPECT_EQ(settings.at("Temper"), Real("-1.2"));
}

// A first run waits in the options dialog; SIGTERM ends it there at once, the same
// orderly way as later: window state and measurement written, the dialog's values not.
TEST_P(ClientE2e, SigtermDuringTheFirstRunDialogEndsInOrder) {
    if (!OnlyLoopback()) {
        GTEST_SKIP() << "a first run needs a network namespace with only loopback";
    }
    sandbox_.WriteSettings({{"InetIP", "127.0.0.17"}});  // no NumIP: the first run
    client_.Start(clientPath_, {}, sandbox_.Environment());
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(client_.Pid()); }, 5s));
    EXPECT_FALSE(client_.WaitForExit(300ms).has_value());  // waits for the user

    client_.Terminate();
    EXPECT_EQ(client_.WaitForExit(3s), 0) << client_.Stderr().toStdString();
    const auto settings = sandbox_.ReadSettings();
    for (const char* key : {"FormView", "Visible", "Top", "Left", "Date", "Time", "Temper"}) {
        EXPECT_TRUE(settings.contains(key)) << key << "\n" << sandbox_.IniBytes().toStdString();
    }
    EXPECT_FALSE(settings.contains("NumIP")) << sandbox_.IniBytes().toStdString();
}

// The first-run provider guess reads the machine's interfaces, not its host name: a host
// name that does not resolve leaves the client waiting in the options dialog.
TEST_P(ClientE2e, FirstRunWithAHostNameThatDoesNotResolve) {
    if (!OnlyLoopback() || QProcess::execute("unshare", {"-u", "true"}) != 0) {
        GTEST_SKIP() << "needs a network namespace with only loopback and unshare -u";
    }
    sandbox_.WriteSettings({{"InetIP", "127.0.0.18"}});
    client_.Start(
        "unshare",
        {"-u", "sh", "-c", "hostname norvela-nowhere.invalid && exec \"$0\"", clientPath_},
        sandbox_.Environment());
    ASSERT_TRUE(WaitFor([&] { return CatchesSigterm(client_.Pid()); }, 5s));
    client_.Terminate();  // handled only once the start-up waits in the dialog
    EXPECT_EQ(client_.WaitForExit(3s), 0) << client_.Stderr().toStdString();
}

// The real pair: temper-server with a fixed value and the client.
TEST_P(ClientE2e, ShowsTheMeasurementOfTemperServer) {
    Program server;
    server.Start(NORVELA_E2E_SERVER, {"--address", "127.0.0.16", "--fixed", "-12.5"});
    ASSERT_TRUE(server.WaitForStdout("listening on", 5s)) << server.Stderr().toStdString();
    StartClient("127.0.0.16");

    ASSERT_TRUE(WaitForSetting("Temper", Real("-12.5"), 5s)) << sandbox_.IniBytes().toStdString();
    const QString date = sandbox_.ReadSettings()["Date"];
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(date == today.toString("dd.MM.yyyy") ||
                date == today.addDays(-1).toString("dd.MM.yyyy"))  // just past midnight
        << date.toStdString();
}

// The chart libraries belong to the history window module, which the client loads only
// when the window is first opened: a running client that has polled has none of them.
TEST_P(ClientE2e, TheChartLibrariesWaitForTheHistoryWindow) {
    UdpPeer server;
    Listen(server, "127.0.0.18");
    StartClient("127.0.0.18");
    server.Reply(Expect(server, PollRequest()), "21.12.2023 14:05 -7.3");
    ASSERT_TRUE(WaitForSetting("Temper", Real("-7.3")));
    QFile maps(QString("/proc/%1/maps").arg(client_.Pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libQt6Charts")) << "Qt Charts loaded at start";
    EXPECT_FALSE(mapped.contains("libQt6OpenGLWidgets")) << "Qt OpenGL Widgets loaded at start";
}

const Build kBuilds[] = {{"Norvela", NORVELA_E2E_CLIENT, kBuildTagNorvela},
                         {"NorvelaX", NORVELA_E2E_CLIENTX, kBuildTagNorvelaX}};

INSTANTIATE_TEST_SUITE_P(Builds, ClientE2e, ::testing::ValuesIn(kBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace norvela::e2e

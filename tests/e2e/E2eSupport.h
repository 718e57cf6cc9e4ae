#pragma once
// Helpers for tests that run the real programs: a UDP peer on loopback, a program run
// with its output collected, a private settings folder for a client, and bounded waits
// that keep the Qt event loop turning.

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace norvela::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Turns the event loop until done() is true or limit has passed; returns done().
bool WaitFor(const std::function<bool()>& done, milliseconds limit);

struct Datagram {
    QByteArray data;
    QHostAddress from;
    quint16 port = 0;
    Clock::time_point at;
};

// A UDP socket on loopback that keeps what arrives, in order, with arrival times.
class UdpPeer {
public:
    UdpPeer();
    bool Bind(const QString& address, quint16 port);
    quint16 Port() const { return socket_.localPort(); }
    // The next datagram, waiting at most limit.
    std::optional<Datagram> Next(milliseconds limit);
    // Everything that arrived so far.
    std::deque<Datagram> TakeAll();
    void Send(const QByteArray& data, const QHostAddress& to, quint16 port);
    void Reply(const Datagram& to, const QByteArray& data) { Send(data, to.from, to.port); }

private:
    void ReadPending();
    QUdpSocket socket_;
    std::deque<Datagram> received_;
};

// One run of a program; killed when the object goes.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    void Start(const QString& path, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    // Waits for the program to end; its exit code, or nothing when it is still running
    // (or crashed).
    std::optional<int> WaitForExit(milliseconds limit);
    bool WaitForStdout(const QString& text, milliseconds limit);
    QString Stdout();
    QString Stderr();
    void Terminate() { process_.terminate(); }
    qint64 Pid() const { return process_.processId(); }
    QProcess& Process() { return process_; }

private:
    QProcess process_;
    QString out_;
    QString err_;
};

// A settings folder and runtime folder of the client's own, in a temporary folder.
class ClientSandbox {
public:
    ClientSandbox();
    QString Path() const { return dir_.path(); }
    QString IniPath() const;
    // Writes Temper.ini with these [Settings] keys (nothing else).
    void WriteSettings(const std::map<QString, QString>& settings);
    // The [Settings] keys as they are in the file now.
    std::map<QString, QString> ReadSettings() const;
    QByteArray IniBytes() const;
    QProcessEnvironment Environment() const;

private:
    QTemporaryDir dir_;
};

}  // namespace norvela::e2e

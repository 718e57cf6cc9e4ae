/*
 * Support for tests that drive real programs, built on the Qt event loop. WaitFor is the one
 * polling loop: it turns events in 10 ms steps, and that is what lets UdpPeer's readyRead handler
 * queue datagrams and lets Program's QProcess update its state. A UdpPeer must be bound before
 * anything can arrive, and Next consumes datagrams in arrival order. ClientSandbox gives a client
 * private XDG folders and reads and writes its Temper.ini.
 */
#include "tests/e2e/E2eSupport.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTest>

namespace norvela::e2e {

bool WaitFor(const std::function<bool()>& done, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // done() is checked before the deadline, so a condition already true succeeds even with a zero
    // limit, and the last check happens after the deadline has passed.
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

UdpPeer::UdpPeer() {
    // Arrivals are collected only while the event loop turns, as it does inside WaitFor.
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { ReadPending(); });
}

bool UdpPeer::Bind(const QString& address, quint16 port) {
    return socket_.bind(QHostAddress(address), port);
}

void UdpPeer::ReadPending() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_.receiveDatagram();
        // The arrival time is taken when the datagram is read, so it can lag the real arrival by
        // up to one event-loop step.
        received_.push_back(
            {d.data(), d.senderAddress(), static_cast<quint16>(d.senderPort()), Clock::now()});
    }
}

std::optional<Datagram> UdpPeer::Next(milliseconds limit) {
    if (!WaitFor([this] { return !received_.empty(); }, limit)) {
        return std::nullopt;
    }
    Datagram d = received_.front();
    received_.pop_front();
    return d;
}

std::deque<Datagram> UdpPeer::TakeAll() {
    // Drains the socket first so datagrams not yet announced by readyRead are included.
    ReadPending();
    return std::exchange(received_, {});
}

void UdpPeer::Send(const QByteArray& data, const QHostAddress& to, quint16 port) {
    socket_.writeDatagram(data, to, port);
}

Program::~Program() {
    // Kills outright rather than terminating, so a test that fails midway leaves no child behind.
    if (Running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void Program::Start(const QString& path, const QStringList& args, const QProcessEnvironment& env) {
    process_.setProcessEnvironment(env);
    process_.start(path, args);
    process_.waitForStarted(5000);
}

std::optional<int> Program::WaitForExit(milliseconds limit) {
    // A crash counts as no exit code, the same as still running after limit.
    if (!WaitFor([this] { return !Running(); }, limit) ||
        process_.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return process_.exitCode();
}

bool Program::WaitForStdout(const QString& text, milliseconds limit) {
    return WaitFor([&] { return Stdout().contains(text); }, limit);
}

QString Program::Stdout() {
    // Reading drains QProcess's buffer, so output is kept here and each call returns everything
    // seen so far.
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    return out_;
}

QString Program::Stderr() {
    err_ += QString::fromUtf8(process_.readAllStandardError());
    return err_;
}

ClientSandbox::ClientSandbox() {
    QDir(dir_.path()).mkpath("config/Temper");
    QDir(dir_.path()).mkpath("runtime");
    // The runtime folder is made accessible to its owner only, as an XDG runtime folder is
    // expected to be.
    QFile::setPermissions(dir_.path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ClientSandbox::IniPath() const {
    return dir_.path() + "/config/Temper/Temper.ini";
}

void ClientSandbox::WriteSettings(const std::map<QString, QString>& settings) {
    QByteArray text = "[Settings]\n";
    for (const auto& [key, value] : settings) {
        // std::map writes the keys in sorted order; the file is truncated, so keys not given
        // disappear.
        text += (key + "=" + value + "\n").toUtf8();
    }
    QFile file(IniPath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

QByteArray ClientSandbox::IniBytes() const {
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::map<QString, QString> ClientSandbox::ReadSettings() const {
    std::map<QString, QString> settings;
    bool inSettings = false;
    for (const QString& raw : QString::fromUtf8(IniBytes()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            // A section header switches the reader on only for [Settings]; keys in any other
            // section are ignored.
            inSettings = line == "[Settings]";
        } else if (const auto eq = line.indexOf('='); inSettings && eq > 0) {
            QString value = line.mid(eq + 1).trimmed();
            // A value wrapped in double quotes, e.g. "-7,3", is read without them.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            settings[line.left(eq).trimmed()] = value;
        }
    }
    return settings;
}

QProcessEnvironment ClientSandbox::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
    env.insert("XDG_DATA_HOME", dir_.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", dir_.path() + "/runtime");
    // The offscreen platform lets the client show its windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace norvela::e2e

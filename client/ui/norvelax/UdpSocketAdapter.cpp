/*
 * Implements the client's socket on QUdpSocket. Bind opens an IPv4 port chosen by the system, and
 * SendData resolves the remote host and writes one datagram. On readyRead, DataArrival is called
 * once per pending datagram, and the handler reads it with GetData. Qt errors become Windows
 * Sockets numbers, thrown as SocketFailure from calls and passed to Error when they arrive
 * asynchronously.
 */
#include "client/ui/norvelax/UdpSocketAdapter.h"

#include <QNetworkDatagram>

namespace norvela {

namespace {

// The Windows Sockets numbers of the errors QUdpSocket reports.
int WinsockNumber(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::AddressInUseError:
            return 10048;
        case QAbstractSocket::SocketAccessError:
            return 10013;
        case QAbstractSocket::SocketResourceError:
            return 10055;
        case QAbstractSocket::HostNotFoundError:
            return 11001;
        case QAbstractSocket::NetworkError:
            return 10051;
        case QAbstractSocket::DatagramTooLargeError:
            return 10040;
        case QAbstractSocket::ConnectionRefusedError:
            return 10061;
        case QAbstractSocket::UnsupportedSocketOperationError:
            return 10045;
        default:
            // Any error not listed above is reported as 10022.
            return 10022;
    }
}

}  // namespace

UdpSocketAdapter::UdpSocketAdapter(Resolver resolve) : resolve_(std::move(resolve)) {
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { OnReadyRead(); });
    QObject::connect(&socket_, &QUdpSocket::errorOccurred, [this] { OnError(); });
}

void UdpSocketAdapter::SetProtocol(SocketProtocol protocol) {
    // Only UDP is accepted; any other protocol throws.
    if (protocol != SocketProtocol::Udp) {
        throw SocketFailure(10043, "Protocol not supported");
    }
}

void UdpSocketAdapter::Bind() {
    // Port 0 lets the system choose a free port.
    if (!socket_.bind(QHostAddress::AnyIPv4, 0)) {
        throw SocketFailure(WinsockNumber(socket_.error()), socket_.errorString().toStdString());
    }
}

void UdpSocketAdapter::SendData(std::string_view bytes) {
    // Host names are resolved synchronously, as the client expects.
    const QHostAddress address = resolve_(remoteHost_);
    if (address.isNull()) {
        throw SocketFailure(11001, "Authoritative answer: Host not found");
    }
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (socket_.writeDatagram(data, address, static_cast<quint16>(remotePort_)) < 0) {
        throw SocketFailure(WinsockNumber(socket_.error()), socket_.errorString().toStdString());
    }
    // Set only after a successful write, to the resolved address as text.
    remoteIP_ = address.toString().toStdString();
}

Datagram UdpSocketAdapter::GetData() {
    const QNetworkDatagram datagram = socket_.receiveDatagram();
    // Marks the datagram as fetched, so OnReadyRead does not discard the next one.
    fetched_ = true;
    const QByteArray data = datagram.data();
    // The sender is rebuilt from its IPv4 value, so the address comes out as dotted IPv4 text.
    return {std::string(data.constData(), static_cast<std::size_t>(data.size())),
            QHostAddress(datagram.senderAddress().toIPv4Address()).toString().toStdString(),
            datagram.senderPort()};
}

void UdpSocketAdapter::OnReadyRead() {
    while (socket_.hasPendingDatagrams()) {
        // A negative size, reported when none is known, is passed to the handler as 0.
        const auto size = static_cast<std::int32_t>(socket_.pendingDatagramSize());
        fetched_ = false;
        if (DataArrival) {
            DataArrival(size < 0 ? 0 : size);
        }
        // The datagram is dropped so the loop can go on; otherwise hasPendingDatagrams would stay
        // true and the loop would never end.
        if (!fetched_) {
            socket_.receiveDatagram();  // not fetched by the handler: discarded
        }
    }
}

void UdpSocketAdapter::OnError() {
    bool cancelDisplay = false;
    if (Error) {
        // The handler gets the number, the text and the cancelDisplay flag.
        Error(WinsockNumber(socket_.error()), socket_.errorString().toStdString(), cancelDisplay);
    }
}

}  // namespace norvela

// The least a Qt tray client can be, the baseline of the footprint benchmark: a label in
// a window, a tray icon, a 1-second timer and one datagram to the server at start.
//
//   norvela_minimal_tray [PORT]     (the server is 127.0.0.1, PORT 25002 by default)

#include <QApplication>
#include <QHostAddress>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUdpSocket>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto port = static_cast<quint16>(argc > 1 ? QString(argv[1]).toUShort() : 25002);

    QLabel label(QStringLiteral("-3.5 °C"));
    label.show();

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.show();

    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    socket.writeDatagram(QByteArrayLiteral("tx"), QHostAddress::LocalHost, port);
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            socket.readDatagram(nullptr, 0);
        }
    });

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&label] { label.update(); });
    timer.start(1000);
    return QApplication::exec();
}

/*
 * Turns host text into an IPv4 address, and finds a non-loopback IPv4 address of this machine,
 * with Qt's network classes.
 */
#include "client/ui/ResolveIPv4.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace norvela {

QHostAddress ResolveIPv4(const std::string& host) {
    const QString text = QString::fromStdString(host);
    QHostAddress address;
    // Numeric IPv6 text fails this test and goes on to the name lookup.
    if (address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        return address;
    }
    // QHostInfo::fromName blocks until the lookup ends, and the first IPv4 result is taken.
    for (const QHostAddress& found : QHostInfo::fromName(text).addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) {
            return found;
        }
    }
    return {};
}

std::string FirstLocalIPv4() {
    // The first match in the order Qt lists the interfaces wins.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress& address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                return address.toString().toStdString();
            }
        }
    }
    return "127.0.0.1";
}

}  // namespace norvela

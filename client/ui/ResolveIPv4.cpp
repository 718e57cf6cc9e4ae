#include "client/ui/ResolveIPv4.h"

#include <QHostInfo>

namespace norvela {

QHostAddress ResolveIPv4(const std::string& host) {
    const QString text = QString::fromStdString(host);
    QHostAddress address;
    if (address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        return address;
    }
    for (const QHostAddress& found : QHostInfo::fromName(text).addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) {
            return found;
        }
    }
    return {};
}

}  // namespace norvela

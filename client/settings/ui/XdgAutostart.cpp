/*
 * Writes and removes the desktop entry that starts this program at log-on. The entry sits in the
 * autostart folder under the user's generic config location, and its text is built from the
 * current program path and arguments.
 */
#include "client/settings/ui/XdgAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace norvela {

QString XdgAutostart::EntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + QString::fromUtf8(kAutorunFileName);
}

bool XdgAutostart::WriteEntry(const std::string& entryText) {
    const QString path = EntryPath();
    // The autostart folder may not exist yet; mkpath creates it, and it also succeeds when the
    // folder is already there.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    // QSaveFile replaces the entry only on commit, so a failed write leaves an earlier entry
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(entryText.data(), static_cast<qint64>(entryText.size()));
    return file.commit();
}

bool XdgAutostart::RemoveEntry() {
    return QFile::remove(EntryPath());
}

std::string CurrentAutorunEntry() {
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    // Index 0 is the program itself, which is passed separately as the executable path.
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toStdString());
    }
    return AutorunDesktopEntry(QCoreApplication::applicationFilePath().toStdString(), arguments);
}

}  // namespace norvela

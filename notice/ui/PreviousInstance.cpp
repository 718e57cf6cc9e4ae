#include "notice/ui/PreviousInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace norvela {

QString DefaultInstanceLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return dir + "/Brisnel.lock";
}

std::unique_ptr<QLockFile> TakeInstanceLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone (QLockFile checks the process id and
    // name). Without this, a lock older than the default 30 s would count as stale where
    // the holder's flock cannot protect it, and a second notice would take it over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

}  // namespace norvela

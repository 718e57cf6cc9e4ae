#pragma once
// The previous-instance test of Brisnel: a per-user lock file in $XDG_RUNTIME_DIR, held
// for the life of the process.

#include <QLockFile>
#include <QString>

#include <memory>

namespace norvela {

// The lock file of this user's notice: $XDG_RUNTIME_DIR/Brisnel.lock.
QString DefaultInstanceLockPath();

// Takes the lock at `path`; nullptr when another running process holds it. A lock left by
// a process that no longer runs is taken over, however old or young it is; a lock held by
// a running notice is never taken, however long it has run.
std::unique_ptr<QLockFile> TakeInstanceLock(const QString& path = DefaultInstanceLockPath());

}  // namespace norvela

// The instance lock on one path: the kernel's exclusive flock on a regular file of
// this user's own. Nothing at the path can hold the caller up: the file is opened
// without following a link and without waiting, and whatever else stands there (a
// FIFO, a link, a device, a directory, a file of another user's or with more than
// one name) is renamed aside once; what cannot be renamed makes the path unusable.
#pragma once

#include <QString>

namespace morlo::core {

enum class LockOutcome {
    Taken,     // this process holds it; `fd` keeps it until closed
    Held,      // a live process holds it
    Unusable,  // no lock can be made at this path
};

struct LockResult {
    LockOutcome outcome = LockOutcome::Unusable;
    int fd = -1;
};

LockResult takeLockFile(const QString& path);

// Removes the file while still holding it, when it is still the one at `path`, and
// lets go. A start that opened it just then finds, once it has the lock, that it no
// longer holds the file at the path, and tries again.
void releaseLockFile(int fd, const QString& path);

}  // namespace morlo::core

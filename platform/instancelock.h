#pragma once
// Single instance: one copy of the program per user holds an exclusive lock on
// a file in the runtime folder for as long as it runs. The kernel drops the
// lock when the process ends, also when it crashes or is killed.

#include <QString>

namespace zeva {

// The folder of the lock files: $XDG_RUNTIME_DIR when it is set and is a
// folder (no link) of this user's that no one else can write into. Else a
// private folder of the user's own (mode 0700, made when it is not there):
// <temporary folder>/zeva-runtime-<user id> when that is this user's folder
// and no link, else <cache home>/zeva-runtime, so that a name another user
// made first in the shared temporary folder never stops the program. Empty
// when there is none.
QString instanceLockFolder();

// The lock file for `name`: <name>.lock in instanceLockFolder(); empty when
// there is no folder for it.
QString instanceLockPath(const QString& name);

// Takes the lock for `name` and keeps it for the rest of the process. TRUE
// when another holder has it, also a second call in the same process, and when
// the lock file cannot be opened (the program then refuses to start rather than
// run twice).
bool takeInstanceLock(const QString& name);

}  // namespace zeva

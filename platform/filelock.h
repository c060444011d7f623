#pragma once
// An exclusive lock on a shared file or folder for the time of one
// read-test-write, so that two copies of the program working on one data
// folder do not interleave their updates. The lock is an advisory flock, and
// the kernel drops it when its holder ends, also on a crash.
//
// Two kinds:
// - on an existing file or folder, as it is (nothing is made beside it).
//   Writers replace files through a temporary file and a rename; a taker whose
//   lock landed on a file no longer at the name takes it again on the file
//   there now;
// - on a lock file of its own, made when missing and opened for reading and
//   writing: an NFS mount grants an exclusive lock only on a descriptor open
//   for writing, which a folder never gives. The file stays once made (its
//   removal could race with another copy's lock on NFS); a taker whose lock
//   landed on a file no longer at the name takes it again on the one there.
//
// "No locks here" (go on without one) is said only where the file system
// keeps none at all; every other failure is told with its reason.

#include <QString>

namespace zeva {

class FileLock {
public:
    enum class State {
        Held,         // the lock is ours until the object goes
        Unsupported,  // the file system keeps no locks: go on without one
        Busy,         // another holder kept it for the whole wait
        NoFile,       // it cannot be opened or made (missing, no permission,
                      // neither a plain file nor a folder): reason() says why
        Failed,       // the lock call failed for another reason: reason()
    };
    enum class Kind {
        Existing,  // the file or folder at the path
        LockFile,  // a lock file of its own at the path, made when missing
    };

    // Waits at most `waitMs` milliseconds for the lock (0: one try).
    FileLock(const QString& path, int waitMs, Kind kind = Kind::Existing);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    bool busy() const { return state_ == State::Busy; }
    // The work may go on: the lock is held, or the file system keeps none.
    bool mayProceed() const { return state_ == State::Held || state_ == State::Unsupported; }
    // Why the lock could not be had (NoFile, Failed): the path and the
    // system's reason. Empty otherwise.
    QString reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::NoFile;
    QString reason_;
};

// TRUE when a lock call's failure (its errno `error`) says that the file
// system keeps no locks for descriptor `fd`: none at all (ENOLCK,
// EOPNOTSUPP), or, on an NFS mount, none of the exclusive kind on a
// descriptor open only for reading (EBADF).
bool lockUnsupported(int error, int fd);

// TRUE when a lock call's failure (its errno `error`) says that the file
// system keeps no locks at all (ENOLCK, EOPNOTSUPP, ENOTSUP).
bool noLocksKept(int error);

namespace testhooks {

using FileLockCall = int (*)(int fd, int operation);
// The call FileLock takes its locks with (flock unless set); a null call puts
// flock back.
void setFileLockCall(FileLockCall call);

}  // namespace testhooks

}  // namespace zeva

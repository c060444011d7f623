#pragma once
// Whole-file replacement that never leaves a half-written file behind: the
// bytes go into a temporary file in the target's folder, are flushed to disk,
// and the temporary file is renamed over the target. When any step fails the
// target keeps its old content (or stays absent) and the temporary file is
// removed.
//
// A file its user may not write is never replaced, although the rename would
// let anyone who may write the folder do it: the write fails and the file
// keeps its bytes. A file with no write bit at all counts as read-only for
// everyone, root included. A target that is a symbolic link is written
// through: the file it names is replaced (or created, when the link points to
// a file not there yet) and the link stays.

#include <QByteArray>
#include <QString>

namespace zeva {

// The writer itself (writeFileAtomically) is declared in platform/storewrite.h,
// for the output guard (platform/outputguard.h), through which every file a
// run or a window saves is written, and for the program's own stores.

// TRUE when `path` (through any symbolic links) names an existing file that
// writeFileAtomically refuses to replace: one without any write bit, or one
// this process may not write.
bool writeProtected(const QString& path);

// Why writeFileAtomically cannot put a file at `path` (links followed), in
// the program's words, to stand after the name and ": "; empty when it can:
// nothing is there yet and its folder exists and may be written, or a plain
// file this process may write is there, in a folder it may write. Refused:
// a folder, a pipe, a device or a socket at the name, a link chain that does
// not end (a loop), a link into a folder that is not there, a file that may
// not be written, a folder that may not be written. Nothing is opened, so a
// command can tell the user before it changes anything.
QString replaceRefusal(const QString& path);

// The template of the temporary file a write over the file `name` in
// `folder` makes: hidden, the target's name (cut short where the folder's
// file system needs it), ".zeva-" and six random letters or digits.
QString atomicTemporaryTemplate(const QString& folder, const QString& name);
// TRUE when `name` is the name of such a temporary file of a write over
// `target` in `folder`: exactly the template's pattern, letter case included.
bool atomicTemporaryOf(const QString& folder, const QString& name, const QString& target);

// The file `path` stands for once its symbolic links are followed; `path`
// itself, made absolute, when it is no link.
QString linkedFilePath(const QString& path);

// Test-only fault injection. Tests run as root, where permission bits stop
// nothing, so a failure is made on request instead.
namespace testhooks {

enum class WriteFault {
    None,    // no fault pending
    Write,   // writing the temporary file fails
    Rename,  // the rename over the target fails
};

// The next call of writeFileAtomically (or the next file a set of the output
// guard writes) after `skip` calls that succeed fails at
// `stage`. One fault at a time; a new request replaces a pending one.
void failAtomicWrite(WriteFault stage, int skip = 0);
// Drops a pending fault.
void clearAtomicWriteFault();
// TRUE while a requested fault has not fired yet.
bool atomicWriteFaultPending();

}  // namespace testhooks
}  // namespace zeva

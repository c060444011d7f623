#pragma once
// The raw whole-file writer (see platform/atomicfile.h for how it writes).
// Only two kinds of code may include this header, and tests/platform/
// writeroutes_test.cpp holds them to it:
//
// - the output guard (platform/outputguard.cpp), which hands out the writers
//   of every file a run or a window saves (reports, charts, workbooks,
//   exports, zeva-solve's files, an engine's model file);
// - the program's own stores, which replace a file the program itself keeps
//   and reads back, never a file a run makes from others: the settings
//   (settingsstore), INI files (inifile), the DBF tables and their indexes the
//   user edits (dbf, ntx, refmatrixedit), the backups of those tables (backup)
//   and the log (logfile). A store writes one file it owns in place of its
//   own earlier bytes, so there is no input it could be taken for.
//
// Everything else writes through an OutputGuard.

#include <QByteArray>
#include <QString>

namespace zeva {

// Writes `bytes` to `path` through a temporary file and a rename. An existing
// target keeps its permission bits. Returns false and sets `error` (when given)
// on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The first half of writeFileAtomically, for a set of files written all or
// none: the bytes in a flushed temporary file beside the target (links
// followed), not yet renamed.
struct StagedFile {
    QString target;     // the file the rename replaces (links followed)
    QString temporary;  // the temporary file; empty when nothing is staged
    bool failRename = false;  // a test's fault to strike at the rename
};

// Writes the temporary file; FALSE with `error` (the reason, as
// writeFileAtomically gives it) and nothing left behind on failure. Counts as
// one call for testhooks::failAtomicWrite.
bool stageFileAtomically(const QString& path, const QByteArray& bytes, StagedFile* staged, QString* error);
// Renames a staged file over its target; FALSE with `error` when it fails
// (the temporary file stays until dropStagedFile).
bool commitStagedFile(StagedFile* staged, QString* error);
// Removes a staged temporary file that was not renamed.
void dropStagedFile(StagedFile* staged);

}  // namespace zeva

/*
 * Refuses to let a run write an output onto one of its inputs or onto another of its outputs,
 * comparing files by device and inode when they exist and by real folder and case-folded name when
 * they do not. OutputGuard gathers one run's inputs and outputs; write() checks each output, then
 * either replaces the file at once or, while collecting, keeps its bytes until commit() writes
 * them as one set that is put back when a rename fails. Scope makes a guard its thread's current
 * one, so writeOutputFile reaches it unpassed.
 */
#include "platform/outputguard.h"

#include "platform/atomicfile.h"
#include "platform/dbf.h"
#include "platform/storewrite.h"
#include "platform/turkishtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace zeva {

namespace {

// What a path stands for: the device and inode of the file its links lead
// to, or, when none is there yet, its real folder and its name.
struct OutputGuardIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    QString folder;
    QString name;
};

// Links are resolved first, and a name found under another letter case stands for that file, so
// two spellings of one file get one identity.
OutputGuardIdentity outputGuardIdentity(const QString& path)
{
    QString target = linkedFilePath(path);
    // A name already there under another letter case is that file.
    if (const QString existing = findExistingPath(target); !existing.isEmpty())
        target = linkedFilePath(existing);
    OutputGuardIdentity id;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        return id;
    }
    // For a file not there yet, the folder is matched in its on-disk letter case and made
    // canonical; when even the folder cannot be resolved, the cleaned absolute path is used.
    const QFileInfo info(target);
    const QString existingFolder = findExistingPath(info.absolutePath());
    id.folder = QFileInfo(existingFolder.isEmpty() ? info.absolutePath() : existingFolder).canonicalFilePath();
    if (id.folder.isEmpty())
        id.folder = QDir::cleanPath(info.absolutePath());
    id.name = info.fileName();
    return id;
}

// An existing file never matches one that is not there; two missing ones match by folder and name
// key.
bool sameIdentity(const OutputGuardIdentity& a, const OutputGuardIdentity& b)
{
    if (a.exists || b.exists)
        return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
    return a.folder == b.folder && fileNameKey(a.name) == fileNameKey(b.name);
}

QString shown(const RunFile& f)
{
    return QStringLiteral("\"%1\" (%2)").arg(f.path, f.role);
}

}  // namespace

QString fileNameKey(const QString& name)
{
    // Lowers with turkishLower before case folding, then maps the dotless ı to i, so names
    // differing only in ı and i get one key.
    QString key = turkishLower(name).toCaseFolded();
    key.replace(QChar(0x0131), QLatin1Char('i'));
    return key;
}

bool sameRunFile(const QString& a, const QString& b)
{
    return sameIdentity(outputGuardIdentity(a), outputGuardIdentity(b));
}

// Each identity is taken once. Every output is checked against all inputs first, then against the
// outputs before it; the first clash found names both files with their roles, and no clash gives
// an empty text.
QString sameFileRefusal(const QList<RunFile>& inputs, const QList<RunFile>& outputs)
{
    QList<OutputGuardIdentity> inputIds;
    for (const RunFile& f : inputs)
        inputIds << outputGuardIdentity(f.path);
    QList<OutputGuardIdentity> outputIds;
    for (const RunFile& f : outputs)
        outputIds << outputGuardIdentity(f.path);
    for (qsizetype o = 0; o < outputs.size(); ++o) {
        for (qsizetype i = 0; i < inputs.size(); ++i)
            if (sameIdentity(outputIds.at(o), inputIds.at(i)))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(inputs.at(i)));
        for (qsizetype other = 0; other < o; ++other)
            if (sameIdentity(outputIds.at(o), outputIds.at(other)))
                return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs.at(o)), shown(outputs.at(other)));
    }
    return {};
}

namespace {

// Each thread has its own current guard, set and restored by Scope.
thread_local OutputGuard* currentGuard = nullptr;

QString notWrittenText(const QList<OutputBytes>& files, const QString& first)
{
    QString text = first;
    if (files.size() > 1) {
        text += QStringLiteral("\nYazılmayan dosyalar (eskileri yerinde kaldı):");
        for (const OutputBytes& f : files)
            text += QLatin1Char('\n') + f.file.path;
    }
    return text;
}

}  // namespace

// Goes through inputs() and outputs() so empty paths are dropped and repeated output paths kept
// once.
OutputGuard::OutputGuard(QList<RunFile> inputs, QList<RunFile> outputs)
{
    this->inputs(inputs);
    this->outputs(outputs);
}

OutputGuard& OutputGuard::input(const QString& role, const QString& path)
{
    if (!path.isEmpty())
        inputs_.append({role, path});
    return *this;
}

OutputGuard& OutputGuard::output(const QString& role, const QString& path)
{
    if (!path.isEmpty())
        registerOutput({role, path});
    return *this;
}

OutputGuard& OutputGuard::inputs(const QList<RunFile>& files)
{
    for (const RunFile& f : files)
        input(f.role, f.path);
    return *this;
}

OutputGuard& OutputGuard::outputs(const QList<RunFile>& files)
{
    for (const RunFile& f : files)
        output(f.role, f.path);
    return *this;
}

// Paths are matched as written, not by identity: two spellings of one file make two entries, which
// the refusal then catches. Answers the entry's index.
qsizetype OutputGuard::registerOutput(const RunFile& file)
{
    for (qsizetype i = 0; i < outputs_.size(); ++i)
        if (outputs_.at(i).path == file.path)
            return i;
    outputs_.append(file);
    return outputs_.size() - 1;
}

QString OutputGuard::refusal() const
{
    return sameFileRefusal(inputs_, outputs_);
}

// The file is registered even when refused. Identities are taken anew on each call, so a file made
// since an earlier check is seen as it is now.
QString OutputGuard::refusal(const RunFile& file)
{
    const qsizetype at = registerOutput(file);
    const OutputGuardIdentity id = outputGuardIdentity(file.path);
    for (const RunFile& in : inputs_)
        if (sameIdentity(id, outputGuardIdentity(in.path)))
            return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs_.at(at)), shown(in));
    for (qsizetype o = 0; o < outputs_.size(); ++o)
        if (o != at && sameIdentity(id, outputGuardIdentity(outputs_.at(o).path)))
            return QStringLiteral("%1 ile %2 aynı dosya.").arg(shown(outputs_.at(at)), shown(outputs_.at(o)));
    return {};
}

bool OutputGuard::write(const RunFile& file, const QByteArray& bytes, QString* why)
{
    if (const QString refused = refusal(file); !refused.isEmpty()) {
        if (why)
            *why = refused;
        return false;
    }
    // While collecting, a second write to the same path replaces the bytes kept before; nothing
    // reaches disk until commit().
    if (collecting_) {
        // What cannot be written at all is told now, by the writer that
        // asked, as the writer itself would tell it.
        if (const QString refused = replaceRefusal(file.path); !refused.isEmpty()) {
            if (why)
                *why = file.path + QStringLiteral(": ") + refused;
            return false;
        }
        for (OutputBytes& kept : kept_)
            if (kept.file.path == file.path) {
                kept.bytes = bytes;
                return true;
            }
        kept_.append({file, bytes});
        return true;
    }
    return writeFileAtomically(file.path, bytes, why);
}

bool OutputGuard::writeSet(const QList<OutputBytes>& files, QString* error)
{
    for (const OutputBytes& f : files)
        if (const QString refused = refusal(f.file); !refused.isEmpty()) {
            *error = refused;
            return false;
        }
    // Every temporary file first: a full disk stops the set before any
    // file is replaced.
    QList<StagedFile> staged;
    QString why;
    const auto dropAll = [&staged] {
        for (StagedFile& s : staged)
            dropStagedFile(&s);
    };
    for (const OutputBytes& f : files) {
        StagedFile s;
        if (!stageFileAtomically(f.file.path, f.bytes, &s, &why)) {
            dropAll();
            *error = notWrittenText(files, f.file.path + QStringLiteral(": yazılamadı: ") + why);
            return false;
        }
        staged.append(s);
    }
    // The old bytes, to put back should a rename fail after others were
    // done (an absent file is removed again).
    QList<std::optional<QByteArray>> old;
    for (const StagedFile& s : staged) {
        QFile f(s.target);
        if (f.exists() && f.open(QIODevice::ReadOnly))
            old.append(f.readAll());
        else
            old.append(std::nullopt);
    }
    // Renames go in the set's order; when one fails, the remaining temporaries are dropped and
    // each file already renamed gets its old bytes back, or is removed when it was absent before.
    for (qsizetype i = 0; i < staged.size(); ++i) {
        if (commitStagedFile(&staged[i], &why))
            continue;
        dropAll();
        for (qsizetype done = 0; done < i; ++done) {
            if (old.at(done))
                writeFileAtomically(staged.at(done).target, *old.at(done));
            else
                QFile::remove(staged.at(done).target);
        }
        *error = notWrittenText(files, files.at(i).file.path + QStringLiteral(": yazılamadı: ") + why);
        return false;
    }
    return true;
}

bool OutputGuard::commit(QString* error)
{
    collecting_ = false;
    // kept_ is emptied before writing, so a failed set is not kept for another commit; collecting
    // stops, so later writes go straight to disk.
    const QList<OutputBytes> files = std::exchange(kept_, {});
    return files.isEmpty() || writeSet(files, error);
}

QByteArray OutputGuard::collected(const QString& path) const
{
    for (const OutputBytes& kept : kept_)
        if (kept.file.path == path)
            return kept.bytes;
    return {};
}

OutputGuard* OutputGuard::current()
{
    return currentGuard;
}

// Each Scope restores the guard it found, so scopes must end in the reverse order they began.
OutputGuard::Scope::Scope(OutputGuard& guard) : previous_(currentGuard)
{
    currentGuard = &guard;
}

OutputGuard::Scope::~Scope()
{
    currentGuard = previous_;
}

// With a current guard, the inputs join it for the rest of the run and the write goes through it,
// collected or not; without one, a guard of its own checks the file against these inputs only.
bool writeOutputFile(const RunFile& file, const QByteArray& bytes, QString* why, const QList<RunFile>& inputs)
{
    if (OutputGuard* run = OutputGuard::current()) {
        run->inputs(inputs);
        return run->write(file, bytes, why);
    }
    OutputGuard own(inputs);
    return own.write(file, bytes, why);
}

}  // namespace zeva

#pragma once
// The one guard of every file a run writes (zeva-solve's outputs, a plan's
// reports): before anything is written, each file the run will write is
// compared with every file it reads and with every other file it writes,
// after following links, by device and inode; a file not there yet by its
// real folder and its name, letter case aside (as Unicode folds it and by the
// Turkish rules), as a file system that folds case would take it. A name that
// differs from an existing file only in letter case is that file.

#include <QByteArray>
#include <QList>
#include <QString>

namespace zeva {

struct RunFile {
    QString role;  // how the user knows it: "problem dosyası", "--feeds-csv", ...
    QString path;
};

// The refusal when an output is an input or another output ("FILE (role) ile
// FILE (role) aynı dosya."), else an empty text.
QString sameFileRefusal(const QList<RunFile>& inputs, const QList<RunFile>& outputs);

// TRUE when the two paths name the same file by the rule above.
bool sameRunFile(const QString& a, const QString& b);

// The key under which a file system that folds letter case, as Unicode does
// it or by the Turkish rules, could take two file names as one: lower case
// with every dotted and dotless i the same ("PİLİÇ", "piliç", "PILIÇ").
QString fileNameKey(const QString& name);

// One output's bytes, for a set written all or none.
struct OutputBytes {
    RunFile file;
    QByteArray bytes;
};

class OutputGuard {
public:
    OutputGuard() = default;
    explicit OutputGuard(QList<RunFile> inputs, QList<RunFile> outputs = {});

    // Registers a file the run reads or one it writes (an empty path: none).
    OutputGuard& input(const QString& role, const QString& path);
    OutputGuard& output(const QString& role, const QString& path);
    OutputGuard& inputs(const QList<RunFile>& files);
    OutputGuard& outputs(const QList<RunFile>& files);
    const QList<RunFile>& inputFiles() const { return inputs_; }
    const QList<RunFile>& outputFiles() const { return outputs_; }

    // sameFileRefusal over every registered file: empty when none clashes.
    QString refusal() const;
    // The refusal of one output (registered now when it is not yet) against
    // every input and every other output; empty when it may be written.
    QString refusal(const RunFile& file);

    // Writes one output (registered now when it is not yet) through a
    // temporary file and a rename: FALSE with `why` (to stand after
    // "FILE: yazılamadı: ") when it is an input or another output, or the
    // write fails; the file keeps its bytes then. While the guard collects
    // (collectUntilCommit), the bytes are kept for commit() instead; a file
    // that cannot be written at all (a folder at its name, a protected file:
    // replaceRefusal) is refused at once, "FILE: why".
    bool write(const RunFile& file, const QByteArray& bytes, QString* why = nullptr);

    // Writes the files as a set: every temporary file first, then the
    // renames. When one cannot be written none is, the old files stay, and
    // `error` has "FILE: yazılamadı: why" and, for more than one file, every
    // file not written, one a line. Refused as a whole, nothing written, when
    // one of them is an input or another output (`error` as refusal()).
    bool writeSet(const QList<OutputBytes>& files, QString* error);

    // From now on write() keeps each file's bytes (a later write of the same
    // file replaces them); commit() writes them as one set (writeSet).
    void collectUntilCommit() { collecting_ = true; }
    bool collecting() const { return collecting_; }
    bool commit(QString* error);
    // The bytes kept so far for `path`, or a null array.
    QByteArray collected(const QString& path) const;

    // The guard of the run in progress on this thread, set by a Scope, or
    // nullptr; writers deep in an engine (a report, a tool's table) write
    // through it, so that the run's inputs are known to them.
    static OutputGuard* current();
    class Scope {
    public:
        explicit Scope(OutputGuard& guard);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OutputGuard* previous_;
    };

private:
    qsizetype registerOutput(const RunFile& file);
    QList<RunFile> inputs_;
    QList<RunFile> outputs_;
    bool collecting_ = false;
    QList<OutputBytes> kept_;
};

// Writes one output through the run's guard (OutputGuard::current()), or,
// outside a run, through a guard of its own with `inputs`: FALSE with `why`
// as OutputGuard::write gives it.
bool writeOutputFile(const RunFile& file, const QByteArray& bytes, QString* why = nullptr,
                     const QList<RunFile>& inputs = {});

}  // namespace zeva

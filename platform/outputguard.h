#pragma once
// The one guard of every file a run writes (zeva-solve's outputs, a plan's
// reports): before anything is written, each file the run will write is
// compared with every file it reads and with every other file it writes,
// after following links, by device and inode; a file not there yet by its
// real folder and its name, letter case aside (as Unicode folds it and by the
// Turkish rules), as a file system that folds case would take it. A name that
// differs from an existing file only in letter case is that file.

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

}  // namespace zeva

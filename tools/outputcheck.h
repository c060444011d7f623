#pragma once
// zeva-solve's outputs never overwrite its inputs or each other: before
// anything is written, every file the run will write is compared with the
// files it reads and with the other files it writes, after following links,
// by device and inode (a file not there yet: by its real folder and name).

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

}  // namespace zeva

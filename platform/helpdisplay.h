#pragma once
// The help display: the program's help file and the viewer that shows it at a
// topic ("HelpIndex", "HelpContents", or the topic of a window). A help file
// may need files beside it (a compiled collection and its documentation):
// the display counts as missing when any of them is.

#include <QString>
#include <QStringList>

#include <memory>

namespace zeva {

// Hands a file to whatever shows it. Tests give a recording fake.
class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;
    // FALSE when nothing could show the file.
    virtual bool launch(const QString& file, const QString& topic) = 0;
};

class HelpDisplay {
public:
    enum class Shown {
        Opened,     // handed to the viewer
        Missing,    // the file does not exist
        NoViewer,   // the file exists, nothing could show it
    };

    HelpDisplay(const QString& file, std::shared_ptr<HelpLauncher> launcher, const QStringList& companions = {});

    // The file as named; it may differ in letter case from the file on disk.
    QString fileName() const { return file_; }
    // The file on disk, found without regard to letter case; empty when none.
    QString existingFile() const;
    // The first of the file and its companions that is not there; empty when
    // all are.
    QString missingFile() const;
    Shown show(const QString& topic) const;

private:
    QString file_;
    QStringList companions_;
    std::shared_ptr<HelpLauncher> launcher_;
};

}  // namespace zeva

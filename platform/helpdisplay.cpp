/*
 * Looks for the help file without regard to letter case and hands it to a launcher at a topic;
 * show() answers Missing unless the file and each companion is a plain file, and NoViewer when
 * there is no launcher or it declines.
 */
#include "platform/helpdisplay.h"

#include "platform/dbf.h"

#include <QFileInfo>

namespace zeva {

HelpDisplay::HelpDisplay(const QString& file, std::shared_ptr<HelpLauncher> launcher, const QStringList& companions)
    : file_(file), companions_(companions), launcher_(std::move(launcher))
{
}

QString HelpDisplay::existingFile() const
{
    if (file_.isEmpty())
        return QString();
    const QString found = findExistingPath(QFileInfo(file_).absoluteFilePath());
    return QFileInfo(found).isFile() ? found : QString();
}

QString HelpDisplay::missingFile() const
{
    if (existingFile().isEmpty())
        return QFileInfo(file_).absoluteFilePath();
    // Companions are tested as given, without the letter-case search the main file gets.
    for (const QString& companion : companions_)
        if (!QFileInfo(companion).isFile())
            return QFileInfo(companion).absoluteFilePath();
    return QString();
}

HelpDisplay::Shown HelpDisplay::show(const QString& topic) const
{
    const QString file = existingFile();
    if (file.isEmpty() || !missingFile().isEmpty())
        return Shown::Missing;
    if (!launcher_ || !launcher_->launch(file, topic))
        return Shown::NoViewer;
    return Shown::Opened;
}

}  // namespace zeva

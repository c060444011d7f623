#pragma once
// A device of the test's own for the cases that put a device where a file
// should be. The node is made in the test's temporary folder with the numbers
// of the machine's null device: reading it gives nothing and writing to it
// keeps nothing, and a rename or a removal that a faulty program makes at the
// name replaces or removes only this node, never a device of the machine.
// Never link to a device under /dev instead: run as root, a program that
// takes the link for a file and renames a file over it replaces the device
// for every later user of the machine.
//
//   const QString why = test::makeDeviceNode(path);
//   if (!why.isEmpty())
//       GTEST_SKIP() << why.toStdString();

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace zeva::test {

// Makes the node at `path`; "" when made, else why it could not be made
// (making a device needs a right that not every test run has).
inline QString makeDeviceNode(const QString& path)
{
    struct stat null {};
    if (::stat("/dev/null", &null) != 0 || !S_ISCHR(null.st_mode))
        return QStringLiteral("no null device on this machine to copy the numbers of");
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, null.st_rdev) != 0)
        return QStringLiteral("a device node cannot be made here (") + QString::fromLocal8Bit(std::strerror(errno))
               + QStringLiteral("): the device case is left out");
    return QString();
}

// Puts at `path` what is not a file: a named pipe, or (pipe false) a link to
// a device node of the test's own made at `node`. "" when placed, else why
// not; `*skip` is set when it is only that no device node can be made here,
// so that the test tries the pipe first and skips only the device.
//
//   bool skip = false;
//   const QString why = test::placePipeOrDevice(path, pipe, node, &skip);
//   if (skip)
//       GTEST_SKIP() << why.toStdString();
//   ASSERT_EQ(why, QString());
inline QString placePipeOrDevice(const QString& path, bool pipe, const QString& node, bool* skip)
{
    *skip = false;
    if (!pipe) {
        if (const QString why = makeDeviceNode(node); !why.isEmpty()) {
            *skip = true;
            return why;
        }
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray nodeName = QFile::encodeName(node);
    if ((pipe ? ::mkfifo(name.constData(), 0644) : ::symlink(nodeName.constData(), name.constData())) != 0)
        return QString::fromLatin1(pipe ? "mkfifo " : "symlink ") + path + QStringLiteral(": ")
               + QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

}  // namespace zeva::test

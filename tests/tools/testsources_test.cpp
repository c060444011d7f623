// The tests themselves: none links a name of its own to a fixed path of the
// machine (a device under /dev, a system file). Run as root, a faulty program
// that takes such a link for its file and renames a file over it would
// replace the machine's file for every later user; a test puts what it needs
// in its temporary folder (see support/devicenode.h).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(TestSources, NoTestLinksToAFixedPathOfTheMachine)
{
    const QRegularExpression fixedLink(
        QStringLiteral(R"((symlink|::link|QFile::link)\s*\(\s*(QStringLiteral\(|QLatin1String\()?"/)"));
    QStringList found;
    int files = 0;
    QDirIterator it(QStringLiteral(ZEVA_SOURCE_DIR "/tests"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (fixedLink.match(lines.at(i)).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines.at(i).trimmed());
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

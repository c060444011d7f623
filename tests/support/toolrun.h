#pragma once
// The command-line tools run as a user runs them, for the tests that check
// what they print, write and exit with.

#include "support/waits.h"
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeva::test {

struct ToolRun {
    int exitCode = -1;  // -1: it did not end of itself within two minutes
    QByteArray out;     // standard output as written
    QString err;        // standard error
};

// Runs `program` with `args`, `input` on its standard input, and, when
// `epoch` is given, SOURCE_DATE_EPOCH set to it (the clock of its reports).
inline ToolRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                          std::optional<qint64> epoch = std::nullopt)
{
    QProcess p;
    if (epoch) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::number(*epoch));
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(zeva::test::scaledMs(120000)) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace zeva::test

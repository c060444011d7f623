#pragma once
// Reports compared byte for byte with their golden files; with
// ZEVA_UPDATE_GOLDEN=1 in the environment the golden files are written anew
// instead.

#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "support/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace zeva::test {

// Compares `bytes` with the golden file `name` in `folder`; a difference is
// reported at its first differing line, or as bytes where the lines agree.
inline void expectGolden(const QByteArray& bytes, const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (qEnvironmentVariableIntValue("ZEVA_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(writeFileAtomically(path, bytes));
        return;
    }
    const QByteArray want = readAll(path);
    ASSERT_FALSE(want.isEmpty()) << path.toStdString();
    if (bytes == want)
        return;
    const QStringList got = reportLines(bytes);
    const QStringList exp = reportLines(want);
    for (int i = 0; i < std::max(got.size(), exp.size()); ++i)
        if (got.value(i) != exp.value(i)) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << "\n  got:  [" << got.value(i).toStdString()
                          << "]\n  want: [" << exp.value(i).toStdString() << "]";
            return;
        }
    ADD_FAILURE() << name.toStdString() << ": same lines, different bytes";
}

}  // namespace zeva::test

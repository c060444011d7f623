#pragma once
// Everything of a problem a user could lose (its tables, name lists, header,
// changed flags, matrix revision, current report and the bytes of its open
// file), as comparable text: a test that an engine left the open problem
// alone compares it before and after.

#include "core/activeproblem.h"
#include "core/problemfile.h"

#include <QString>
#include <QStringList>

namespace zeva::test {

// Everything of the active problem a user could lose, as comparable text.
inline QStringList problemState(const ActiveProblem& p)
{
    QStringList s;
    const auto table = [&s](const char* name, const Table& t) {
        for (const Row& r : t)
            s << QString::fromLatin1(name) + QLatin1Char('|') + r.join(QLatin1Char('|'));
    };
    table("YM", p.AYMTABLE);
    table("BM", p.ABMTABLE);
    table("BMO", p.ABMOTABLE);
    table("MAT", p.AMATRIX);
    s << QStringLiteral("YMNAMES|") + p.AYMNAMES.join(QLatin1Char('|'))
      << QStringLiteral("BMNAMES|") + p.ABMNAMES.join(QLatin1Char('|'))
      << QStringLiteral("BMUNITS|") + p.ABMUNITS.join(QLatin1Char('|'))
      << QStringLiteral("PARAMS|") + p.APARAMS.join(QLatin1Char('|'))
      << QStringLiteral("FLAGS|%1%2%3%4%5")
             .arg(p.LPARAMCHANGED)
             .arg(p.LYMCHANGED)
             .arg(p.LBMCHANGED)
             .arg(p.LBMOCHANGED)
             .arg(p.LMATCHANGED)
      << QStringLiteral("REVISION|%1").arg(p.matrixRevision) << QStringLiteral("REPORT|") + p.CREPORTFILE;
    for (const KmmPair& k : p.AKMMDATA)
        s << QStringLiteral("KMM|") + k.first + QLatin1Char('|') + k.second;
    if (p.OPROBSERVER)
        s << QStringLiteral("FILE|") + p.OPROBSERVER->path() + QLatin1Char('|')
                 + QString::fromLatin1(p.OPROBSERVER->table().toBytes().toHex());
    return s;
}

}  // namespace zeva::test

/*
 * Parses the --sweep value and runs a parametric sweep of one price or limit on the open problem,
 * writing the solved steps as CSV. runSweepOption splits the value, reads both bounds through
 * readSweepBound, checks the step count, checks the range with checkSweepRange and resolves the
 * target in G() with findSweepTarget. runSweep is called only after all of these pass. Any failure
 * before the sweep prints a message through bad and gives status 2. The steps go to standard
 * output or, when a path is given, through writeToolTable.
 */
#include "tools/sweepoption.h"

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/sweep.h"
#include "tools/outputwriter.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace zeva {

namespace {

int bad(const QString& text)
{
    // Every parse error carries the same "--sweep: " prefix on standard error, and every one of
    // them gives exit status 2.
    std::fprintf(stderr, "--sweep: %s\n", text.toUtf8().constData());
    return 2;
}

}  // namespace

QString readSweepBound(const QString& text, double* value)
{
    const QString t = text.trimmed();
    double v = 0.0;
    // parseListNumber classifies the trimmed text. Only Ok stores the value directly; every other
    // outcome answers a Turkish message that quotes the text.
    switch (parseListNumber(t, QLatin1Char(';'), &v, true)) {
    case ListNumber::Ok:
        *value = v;
        return {};
    case ListNumber::Ambiguous: {
        // "0.125" cannot be a thousands point: nobody writes 125 so.
        static const QRegularExpression belowOne(QStringLiteral("^[+-]?0\\.[0-9]{3}$"));
        // Ambiguous text is still accepted when its whole part is zero and it has exactly three
        // decimals, e.g. "0.125" or "-0.500", read with the point as decimal mark (0.125).
        if (belowOne.match(t).hasMatch()) {
            bool ok = false;
            *value = t.toDouble(&ok);
            if (ok)
                return {};
        }
        return QStringLiteral("\"%1\" belirsiz (nokta binler ayracı mı, ondalık ayracı mı?); ondalık için virgül "
                              "kullanın, binler ayracı koymayın.")
            .arg(t);
    }
    case ListNumber::TooLarge:
        return QStringLiteral("\"%1\" çok büyük.").arg(t);
    case ListNumber::TooSmall:
        return QStringLiteral("\"%1\" çok küçük.").arg(t);
    // A non-number and a logical value both fall through to the general message after the switch.
    case ListNumber::NotNumber:
    case ListNumber::Boolean:
        break;
    }
    return QStringLiteral("başlangıç ve bitiş değerleri sayı olmalı (\"%1\"; ondalık ayracı virgül ya da nokta).")
        .arg(t);
}

int runSweepOption(const QString& given, CsvForm form, const QString& outPath)
{
    // The name may hold ':' itself: kind first, the three numbers last.
    QStringList parts = given.split(QLatin1Char(':'));
    // Fewer than five parts cannot hold a kind, a name and three numbers, e.g. "price:Arpa:1:2"
    // has only four.
    if (parts.size() < 5)
        return bad(QStringLiteral("beklenen biçim price:YEM:BAŞLANGIÇ:BİTİŞ:ADIM ya da "
                                  "limit:SATIR:BAŞLANGIÇ:BİTİŞ:ADIM"));
    // The kind is taken from the front and the step, end and start from the back, so
    // "limit:A:B:0:10:20" leaves the name "A:B".
    const QString kindText = parts.takeFirst();
    const QString stepsText = parts.takeLast();
    const QString toText = parts.takeLast();
    const QString fromText = parts.takeLast();
    const QString name = parts.join(QLatin1Char(':'));
    SweepTarget::Kind kind;
    if (kindText == QLatin1String("price"))
        kind = SweepTarget::Kind::Price;
    else if (kindText == QLatin1String("limit"))
        kind = SweepTarget::Kind::Limit;
    else
        return bad(QStringLiteral("\"%1\": price ya da limit olmalı.").arg(kindText));
    double from = 0.0, to = 0.0;
    if (const QString why = readSweepBound(fromText, &from); !why.isEmpty())
        return bad(why);
    if (const QString why = readSweepBound(toText, &to); !why.isEmpty())
        return bad(why);
    bool okSteps = false;
    // toInt takes only a whole number, so text such as "10.0" or "on" is refused here. The upper
    // bound of the count is left to checkSweepRange.
    const int steps = stepsText.toInt(&okSteps);
    if (!okSteps)
        return bad(QStringLiteral("adım sayısı bir tam sayı olmalı."));
    // Both bounds and the count are checked together before the problem is looked at.
    if (const QString why = checkSweepRange(from, to, steps); !why.isEmpty())
        return bad(why);
    QString error;
    // An unknown feed or row comes back as a null target, with its reason in error.
    const auto target = findSweepTarget(kind, name, &error, G());
    if (!target)
        return bad(error);

    // The CSV holds the steps: the chart's exact changes are not needed.
    SweepOptions options;
    options.exactChanges = false;
    const SweepResult r = runSweep(G(), *target, from, to, steps, options);
    // Status 1 is returned only when no step solved at all. A sweep with some refused steps is
    // still written, and r.refusal holds the message for the all-refused case.
    if (std::none_of(r.steps.begin(), r.steps.end(), [](const SweepStep& s) { return s.solved; })) {
        std::fprintf(stderr, "%s\n", r.refusal.toUtf8().constData());
        return 1;
    }
    // writeToolTable gets a builder so it can ask for the table in whichever CSV form it writes; a
    // failed write maps to status 3.
    if (!outPath.isEmpty())
        return writeToolTable(outPath, form, QStringLiteral("Tarama"),
                              [&](CsvForm f) { return sweepCsv(r, f); })
                   ? 0
                   : 3;
    const QByteArray csv = sweepCsv(r, form);
    // The CSV is written as raw bytes and flushed before status 0 is returned.
    std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace zeva

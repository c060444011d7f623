#include "tools/relaxoption.h"

#include "core/activeproblem.h"
#include "core/diagnosis.h"
#include "core/ranging.h"
#include "tools/outputwriter.h"
#include "tools/solveoutputs.h"

#include <cstdio>

namespace zeva {

bool takeRelaxWeight(QStringList& weights, const QString& given)
{
    DiagnosisOptions check;
    if (const QString why = addDiagnosisWeight(check, given); !why.isEmpty()) {
        std::fprintf(stderr, "--relax-weight: %s\n", qPrintable(why));
        return false;
    }
    weights << given;
    return true;
}

bool writeRelaxOutputs(const QString& relaxCsvFile, const QStringList& weights, const QString& feedsCsvFile,
                       CsvForm form)
{
    DiagnosisOptions options;
    for (const QString& w : weights)
        addDiagnosisWeight(options, w);
    const Diagnosis d = diagnose(G(), options);
    switch (d.outcome) {
    case Diagnosis::Outcome::Relaxed:
        break;
    case Diagnosis::Outcome::HeldConflict: {
        QStringList names;
        for (int i : d.conflict)
            names << d.limits[i].name + QLatin1Char('#') + d.limits[i].kind;
        std::fprintf(stderr, "Besin maddesi ve oran sınırlıkları gevşetilse de çözüm yok; sabit tutulan şu "
                             "satırlar birlikte sağlanamaz: %s\n",
                     qPrintable(names.join(QStringLiteral(", "))));
        return true;
    }
    case Diagnosis::Outcome::NotRun:
        std::fprintf(stderr, "%s\n", qPrintable(d.refusal));
        return true;
    case Diagnosis::Outcome::HasOptimum:
        return true;
    case Diagnosis::Outcome::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(QString(diagnosis_text::kFailed).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return true;
    }
    QStringList moved, conflict;
    for (int i : d.movedLimits()) {
        const DiagnosisLimit& l = d.limits[i];
        const auto pct = l.changePercent();
        moved << QStringLiteral("%1#%2 %3 -> %4%5")
                     .arg(l.name, l.kind, QString::number(l.limit, 'g', 10), QString::number(l.shown, 'f', l.decimals),
                          pct ? QStringLiteral(" (%1 %)").arg(*pct, 0, 'f', 2) : QString());
    }
    for (int i : d.conflict)
        conflict << d.limits[i].name + QLatin1Char('#') + d.limits[i].kind;
    std::fprintf(stderr, "En az gevşetme: %s\nÇelişen sınırlıklar: %s\n", qPrintable(moved.join(QStringLiteral(", "))),
                 qPrintable(conflict.join(QStringLiteral(", "))));
    bool ok = writeToolTable(relaxCsvFile, form, QStringLiteral("Gevşetme"),
                             [&](CsvForm f) { return relaxationCsv(d, f); });
    if (!feedsCsvFile.isEmpty()) {
        const Ranges r = computeRanges(*d.relaxed);
        ok = (r.valid ? writeToolTable(feedsCsvFile, form, QStringLiteral("Yemler"),
                                       [&](CsvForm f) { return feedsCsv(r, f); })
                      : false)
             && ok;
        if (!r.valid)
            std::fprintf(stderr, "%s\n", qPrintable(ranges_text::kNoRanges));
    }
    return ok;
}

}  // namespace zeva

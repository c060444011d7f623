#include "tools/safetyoption.h"

#include "exchange/importsource.h"

#include "core/activeproblem.h"
#include "core/csvfile.h"
#include "core/pricelist.h"
#include "core/safety.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "tools/consoleport.h"
#include "tools/outputwriter.h"
#include "tools/solveoutputs.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <cstdio>

namespace zeva {

namespace {

int badSafetyOption(const QString& text)
{
    std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", text.toUtf8().constData());
    return 2;
}

// The safe formula and its limits through the program's one CSV writer:
// numbers unrounded, a value the solver counts as zero written 0.
QByteArray safeFeedsCsv(const SafeResult& r, CsvForm form)
{
    const ActiveProblem& p = G();
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Yem Maddesi"), QStringLiteral("Fiyat"), QStringLiteral("Miktar"),
                QStringLiteral("Ortalama Formül Miktarı")});
    for (int f = 0; f < r.feeds.size(); ++f)
        csv.addRow({r.feeds.at(f), csv.number(Val(p.AYMTABLE.value(r.feedTableRows[f]).value(YMPRICE))),
                    csv.number(r.amounts[f]), csv.number(r.meanAmounts[f])});
    return csv.bytes();
}

QByteArray safeLimitsCsv(const SafeResult& r, CsvForm form)
{
    CsvWriter csv(form);
    csv.addRow({QStringLiteral("Besin Maddesi"), QStringLiteral("Tip"), QStringLiteral("Sınır"),
                QStringLiteral("İstenen Olasılık"), QStringLiteral("Ortalama"), QStringLiteral("Standart Sapma"),
                QStringLiteral("Ulaşılan Olasılık"), QStringLiteral("Gölge Fiyat")});
    for (const SafeLimit& l : r.limits)
        csv.addRow({l.nutrient, l.kind, csv.number(l.limit), csv.number(l.probability), csv.number(l.mean),
                    csv.number(l.sd), csv.number(l.reached), csv.number(l.shadow)});
    return csv.bytes();
}

}  // namespace

int runSafetyOption(const SafetyRequest& request)
{
    // Everything is read and checked before anything is written.
    std::optional<double> probability;
    if (!request.probability.isEmpty()) {
        // Read as the lists read a number: a decimal comma as a ";" list
        // takes it, a decimal point as a "," list does (a value below 1
        // cannot hold a thousands point).
        const QString text = request.probability.trimmed();
        const QChar separator = text.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
        double p = 0.0;
        if (parseListNumber(text, separator, &p) != ListNumber::Ok || !std::isfinite(p) || p < kMinProbability
            || p > kMaxProbability)
            return badSafetyOption(QStringLiteral(
                "--probability: 0.5 ile 0.9999 arasında bir sayı olmalı (ondalık ayracı nokta ya da virgül)."));
        probability = p;
        if (request.sdFile.isEmpty())
            return badSafetyOption(QStringLiteral("--probability yalnız --sd FILE.csv ile birlikte verilir."));
    }
    SafetyData data;
    QString error;
    if (!readSafetyData(safetyFile(), &data, &error))
        return badSafetyOption(safety_text::kFileUnreadable + error);
    if (!request.sdFile.isEmpty()) {
        // A list file or an .xlsx or .ods sheet; the problem's feeds are the
        // names the header rule knows.
        ListFile rows;
        if (!readListSource(request.sdFile, request.sdFile, &rows, &error))
            return badSafetyOption(error);
        const ActiveProblem& p = G();
        const FeedNameIndex feedIndex(p.AYMNAMES);
        QList<SafetyData::Deviation> list;
        if (!readSafetyCsv(rows, request.sdFile, &list, &error,
                           [&](const QString& name) { return feedIndex.knows(name); }))
            return badSafetyOption(error);
        if (probability && list.isEmpty())
            return badSafetyOption(request.sdFile + QStringLiteral(": listede standart sapma yok (--probability)."));
        // Names are matched as a list's names are (the Turkish key, a longer
        // feed name by its first 15 characters) and take the problem's
        // spelling.
        QHash<QString, QString> nutrients;
        for (const QString& n : p.ABMNAMES)
            nutrients.insert(turkishNameKey(n), n);
        for (const SafetyData::Deviation& d : list) {
            const QList<int> found = feedIndex.find(d.feed);
            const QString feed = found.isEmpty() ? QString() : p.AYMNAMES.at(found.first());
            const QString nutrient = nutrients.value(turkishNameKey(d.nutrient));
            if (feed.isEmpty())
                std::fprintf(stderr, "%s: \"%s\" yem maddesi problemde yok\n", qPrintable(request.sdFile),
                             qPrintable(d.feed));
            if (nutrient.isEmpty())
                std::fprintf(stderr, "%s: \"%s\" besin maddesi problemde yok\n", qPrintable(request.sdFile),
                             qPrintable(d.nutrient));
            data.setSd(feed.isEmpty() ? d.feed : feed, nutrient.isEmpty() ? d.nutrient : nutrient, d.sd);
        }
    }
    if (probability) {
        for (const SafetyData::Deviation& d : data.deviations)
            for (const QString& kind : {QStringLiteral("Alt"), QStringLiteral("Üst")})
                data.setProbability(d.nutrient, kind, *probability);
    }

    const SafeResult r = solveSafe(G(), data);
    if (!r.solved) {
        std::fprintf(stderr, "%s\n", qPrintable(r.refusal));
        return 1;
    }
    QDateTime when = QDateTime::currentDateTime();
    if (const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH"); !epoch.isEmpty())
        when = QDateTime::fromSecsSinceEpoch(epoch.toLongLong(), Qt::UTC);
    ConsolePort port;
    bool written = !writeSafetyReport(port, r, when).isEmpty();
    if (r.optimum) {
        if (!request.feedsCsv.isEmpty())
            written = writeToolTable(request.feedsCsv, request.csvForm, QStringLiteral("Yemler"),
                                     [&](CsvForm f) { return safeFeedsCsv(r, f); })
                      && written;
        if (!request.limitsCsv.isEmpty())
            written = writeToolTable(request.limitsCsv, request.csvForm, QStringLiteral("Sınırlar"),
                                     [&](CsvForm f) { return safeLimitsCsv(r, f); })
                      && written;
    }
    if (!written)
        return 3;
    if (!r.optimum) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(safety_text::kNoOptimum).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return 4;
    }
    if (r.capped) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(safety_text::kCapped).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return 4;
    }
    return 0;
}

}  // namespace zeva

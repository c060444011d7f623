#include "tools/safetyoption.h"

#include "core/activeproblem.h"
#include "core/csvfile.h"
#include "core/pricelist.h"
#include "core/safety.h"
#include "platform/atomicfile.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "tools/consoleport.h"
#include "tools/sheetoutput.h"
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

bool writeOut(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    std::fprintf(stderr, "%s: yazılamadı: %s\n", qPrintable(path), qPrintable(error));
    return false;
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
        QByteArray bytes;
        if (readRegularFile(request.sdFile, &bytes, kMaxListFileSize, &error) != FileRead::Read)
            return badSafetyOption(request.sdFile + QStringLiteral(": ") + error);
        QList<SafetyData::Deviation> list;
        if (!readSafetyCsv(bytes, request.sdFile, &list, &error))
            return badSafetyOption(error);
        if (probability && list.isEmpty())
            return badSafetyOption(request.sdFile + QStringLiteral(": listede standart sapma yok (--probability)."));
        // Names are matched by the Turkish key and take the problem's spelling.
        const ActiveProblem& p = G();
        QHash<QString, QString> feeds, nutrients;
        for (const QString& n : p.AYMNAMES)
            feeds.insert(turkishNameKey(n), n);
        for (const QString& n : p.ABMNAMES)
            nutrients.insert(turkishNameKey(n), n);
        for (const SafetyData::Deviation& d : list) {
            const QString feed = feeds.value(turkishNameKey(d.feed));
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

    const SafeResult r = solveSafe(data);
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
        // A workbook is made from the plain CSV form; a CSV file takes the asked one.
        const auto formFor = [&](const QString& path) { return isSheetPath(path) ? CsvForm::Plain : request.csvForm; };
        if (!request.feedsCsv.isEmpty())
            written = writeOut(request.feedsCsv, tableOutputBytes(request.feedsCsv, safeFeedsCsv(r, formFor(request.feedsCsv)),
                                                                  QStringLiteral("Yemler")))
                && written;
        if (!request.limitsCsv.isEmpty())
            written = writeOut(request.limitsCsv,
                               tableOutputBytes(request.limitsCsv, safeLimitsCsv(r, formFor(request.limitsCsv)),
                                                QStringLiteral("Sınırlar")))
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

#include "planning/planlist.h"

#include "planning/exactbatch.h"

#include "core/pricelist.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace zeva::planning {

namespace {

// A number cell: empty gives none; FALSE with `why` when it does not read.
bool planNumberCell(const ListFile& file, const ListLine& line, int column, OptNum* out, QString* why)
{
    out->reset();
    const QString text = line.cells.value(column).trimmed();
    if (text.isEmpty())
        return true;
    double v = 0.0;
    switch (listCellNumber(file, line, column, &v)) {
    case ListNumber::Ok:
        *out = v;
        return true;
    case ListNumber::Ambiguous:
        *why = QStringLiteral("\"%1\" belirsiz (binlik ayracı mı, ondalık mı?); ondalık için virgül kullanın")
                   .arg(text);
        return false;
    case ListNumber::TooLarge:
    case ListNumber::TooSmall:
        *why = QStringLiteral("\"%1\" okunamayacak kadar büyük ya da küçük").arg(text);
        return false;
    case ListNumber::NotNumber:
    case ListNumber::Boolean:
        break;
    }
    *why = QStringLiteral("\"%1\" bir sayı değil").arg(text);
    return false;
}

// A period cell: empty gives none; else a whole number from 1.
bool planPeriodCell(const ListFile& file, const ListLine& line, int column, OptNum* out, QString* why)
{
    if (!planNumberCell(file, line, column, out, why))
        return false;
    if (*out && (*out < 1 || *out > kMaxPlanPeriods || **out != std::floor(**out))) {
        *why = QStringLiteral("dönem 1 ile %1 arasında bir tam sayı olmalı").arg(kMaxPlanPeriods);
        return false;
    }
    return true;
}

// A number cell that must not be below 0.
bool planAmountCell(const ListFile& file, const ListLine& line, int column, OptNum* out, QString* why)
{
    if (!planNumberCell(file, line, column, out, why))
        return false;
    if (*out && *out < 0) {
        *why = QStringLiteral("sıfırdan küçük olamaz");
        return false;
    }
    return true;
}

// Walks the data lines of the shared list reader: `take` gets each line and
// answers FALSE with `why` to refuse it.
template <typename Take>
bool walk(ListKind kind, const ListFile& file, const QString& fileName, const KnownName& known, QString* error,
          Take take)
{
    const ListRows rows = listRows(kind, file, fileName, known);
    if (!rows.error.isEmpty()) {
        *error = rows.error;
        return false;
    }
    for (const ListLine& line : rows.lines) {
        QString why;
        if (!take(line, &why)) {
            *error = listRefusal(fileName, line, why);
            return false;
        }
    }
    return true;
}

}  // namespace

bool readPlanList(const ListFile& file, const QString& fileName, QList<PlanLine>* lines, QString* error,
                  const KnownName& known)
{
    QList<PlanLine> out;
    const bool ok = walk(ListKind::Plan, file, fileName, known, error, [&](const ListLine& line, QString* why) {
        PlanLine l;
        l.line = line.number;
        l.problemFile = line.cells.at(0).trimmed();
        if (l.problemFile.isEmpty()) {
            *why = QStringLiteral("problem dosyası yok");
            return false;
        }
        OptNum amount;
        OptNum period;
        if (!planNumberCell(file, line, 1, &amount, why) || !planNumberCell(file, line, 2, &l.capacity, why)
            || !planPeriodCell(file, line, 3, &period, why))
            return false;
        l.period = period ? static_cast<int>(*period) : 0;
        if (!amount || *amount <= 0) {
            *why = QStringLiteral("miktar sıfırdan büyük olmalı");
            return false;
        }
        l.amount = *amount;
        // What the plan file's fields cannot hold is refused here, not
        // planned into a false "no optimum".
        if (const QString f = fieldFault(l); !f.isEmpty()) {
            *why = f;
            return false;
        }
        out << l;
        return true;
    });
    if (ok)
        *lines = out;
    return ok;
}

bool readStockList(const ListFile& file, const QString& fileName, QList<StockLine>* stock, QString* error,
                   const KnownName& known)
{
    QList<StockLine> out;
    const bool ok = walk(ListKind::Stock, file, fileName, known, error, [&](const ListLine& line, QString* why) {
        StockLine s;
        s.line = line.number;
        s.name = line.cells.at(0).trimmed();
        if (s.name.isEmpty()) {
            *why = QStringLiteral("ham madde adı yok");
            return false;
        }
        if (!planNumberCell(file, line, 1, &s.available, why) || !planNumberCell(file, line, 2, &s.least, why)
            || !planNumberCell(file, line, 3, &s.step, why)
            || !planNumberCell(file, line, 4, &s.leastWeighing, why))
            return false;
        // A step or least weighing no scale has: refused with its line.
        if (s.step && *s.step > 0) {
            if (const QString f = stepFault(*s.step); !f.isEmpty()) {
                *why = QStringLiteral("tartım adımı: ") + f;
                return false;
            }
        }
        if (s.leastWeighing && *s.leastWeighing >= 0) {
            if (const QString f = leastWeighingFault(*s.leastWeighing); !f.isEmpty()) {
                *why = QStringLiteral("en az tartım: ") + f;
                return false;
            }
        }
        if (const QString f = fieldFault(s); !f.isEmpty()) {
            *why = f;
            return false;
        }
        out << s;
        return true;
    });
    if (ok)
        *stock = out;
    return ok;
}

bool readStoreList(const ListFile& file, const QString& fileName, QList<StoreLine>* store, QString* error,
                   const KnownName& known)
{
    QList<StoreLine> out;
    const bool ok = walk(ListKind::Store, file, fileName, known, error, [&](const ListLine& line, QString* why) {
        StoreLine s;
        s.line = line.number;
        s.name = line.cells.at(0).trimmed();
        if (s.name.isEmpty()) {
            *why = QStringLiteral("ham madde adı yok");
            return false;
        }
        OptNum opening, holding;
        if (!planAmountCell(file, line, 1, &opening, why) || !planAmountCell(file, line, 2, &s.capacity, why)
            || !planAmountCell(file, line, 3, &holding, why))
            return false;
        s.opening = opening.value_or(0.0);
        s.holding = holding.value_or(0.0);
        // Optional: the closing stock, the safety stock and whether the
        // closing stock is exact ("tam") or the least ("en az", empty).
        if (!planAmountCell(file, line, 4, &s.closing, why) || !planAmountCell(file, line, 5, &s.safety, why))
            return false;
        const QString kind = turkishNameKey(line.cells.value(6).simplified());
        if (kind == QStringLiteral("TAM"))
            s.closingExact = true;
        else if (!kind.isEmpty() && kind != QStringLiteral("EN AZ")) {
            *why = QStringLiteral("kapanış türü \"tam\" ya da \"en az\" olmalı");
            return false;
        }
        StoreLine numbers = s;  // a long name reaches its feed by its first characters
        numbers.name.clear();
        if (const QString f = fieldFault(numbers); !f.isEmpty()) {
            *why = f;
            return false;
        }
        if (QString bad = storeTargetFault(s); !bad.isEmpty()) {
            bad.chop(1);  // the sentence's full stop: the line follows
            *why = bad;
            return false;
        }
        out << s;
        return true;
    });
    if (ok)
        *store = out;
    return ok;
}

bool readPeriodPriceList(const ListFile& file, const QString& fileName, QList<PeriodPrice>* prices,
                         QString* error, const KnownName& known)
{
    QList<PeriodPrice> out;
    QHash<QString, int> seen;
    const bool ok =
        walk(ListKind::PeriodPrices, file, fileName, known, error, [&](const ListLine& line, QString* why) {
            PeriodPrice p;
            p.line = line.number;
            p.name = line.cells.at(0).trimmed();
            if (p.name.isEmpty()) {
                *why = QStringLiteral("ham madde adı yok");
                return false;
            }
            OptNum period, price;
            if (!planPeriodCell(file, line, 1, &period, why) || !planAmountCell(file, line, 2, &price, why))
                return false;
            if (!period) {
                *why = QStringLiteral("dönem verilmedi");
                return false;
            }
            if (!price) {
                *why = QStringLiteral("fiyat verilmedi");
                return false;
            }
            p.period = static_cast<int>(*period);
            p.price = *price;
            PeriodPrice numbers = p;  // a long name reaches its feed by its first characters
            numbers.name.clear();
            if (const QString f = fieldFault(numbers); !f.isEmpty()) {
                *why = f;
                return false;
            }
            p.source = QFileInfo(fileName).fileName();
            const QString key = turkishNameKey(p.name) + QLatin1Char('\n') + QString::number(p.period);
            if (const auto before = seen.constFind(key); before != seen.constEnd()) {
                *why = QStringLiteral("%1. dönem fiyatı %2. satırda da verildi").arg(p.period).arg(*before);
                return false;
            }
            seen.insert(key, p.line);
            out << p;
            return true;
        });
    if (ok)
        *prices = out;
    return ok;
}

bool periodPricesOfSheet(const PriceList& sheet, int period, const QString& fileName, QList<PeriodPrice>* prices,
                         QString* error)
{
    if (!sheet.error.isEmpty()) {
        *error = sheet.error;
        return false;
    }
    if (period < 1 || period > kMaxPlanPeriods) {
        *error = QStringLiteral("Dönem 1 ile %1 arasında bir tam sayı olmalı.").arg(kMaxPlanPeriods);
        return false;
    }
    if (sheet.prices.isEmpty()) {
        *error = QStringLiteral("%1: hiç fiyat yok.").arg(fileName);
        return false;
    }
    QList<PeriodPrice> out;
    for (const PriceEntry& e : sheet.prices) {
        PeriodPrice p;
        p.name = e.name;
        p.period = period;
        p.price = e.price;
        p.line = e.line;
        p.source = fileName;
        out << p;
    }
    *prices = out;
    return true;
}

bool addPeriodPrices(QList<PeriodPrice>* prices, const QList<PeriodPrice>& more, QString* error)
{
    QHash<QString, const PeriodPrice*> given;
    const auto keyOf = [](const PeriodPrice& p) {
        return turkishNameKey(p.name) + QLatin1Char('\n') + QString::number(p.period);
    };
    const auto where = [](const PeriodPrice& p) {
        return (p.source.isEmpty() ? QStringLiteral("Dönem Fiyatları") : p.source)
               + (p.line > 0 ? QStringLiteral(", %1. satır").arg(p.line) : QString());
    };
    for (const PeriodPrice& p : *prices)
        given.insert(keyOf(p), &p);
    for (const PeriodPrice& p : more)
        if (const auto before = given.constFind(keyOf(p)); before != given.constEnd()) {
            *error = QStringLiteral("Dönem fiyatları: %1 ham maddesinin %2. dönem fiyatı hem %3 hem %4 verildi.")
                         .arg(p.name.trimmed())
                         .arg(p.period)
                         .arg(where(**before), where(p));
            return false;
        }
    *prices += more;
    return true;
}

bool readPlanList(const QByteArray& bytes, const QString& fileName, QList<PlanLine>* lines, QString* error,
                  const KnownName& known)
{
    return readPlanList(readListFile(bytes, fileName), fileName, lines, error, known);
}

bool readStockList(const QByteArray& bytes, const QString& fileName, QList<StockLine>* stock, QString* error,
                   const KnownName& known)
{
    return readStockList(readListFile(bytes, fileName), fileName, stock, error, known);
}

}  // namespace zeva::planning

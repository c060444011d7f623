#include "planning/planlist.h"

#include "core/pricelist.h"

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
        if (!planNumberCell(file, line, 1, &amount, why) || !planNumberCell(file, line, 2, &l.capacity, why))
            return false;
        if (!amount || *amount <= 0) {
            *why = QStringLiteral("miktar sıfırdan büyük olmalı");
            return false;
        }
        l.amount = *amount;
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
        out << s;
        return true;
    });
    if (ok)
        *stock = out;
    return ok;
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

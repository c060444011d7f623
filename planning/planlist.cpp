#include "planning/planlist.h"

#include "core/pricelist.h"

namespace zeva::planning {

namespace {

// A number cell: empty gives none; FALSE with `why` when it does not read.
bool planNumberCell(const QString& cell, QChar sep, OptNum* out, QString* why)
{
    out->reset();
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return true;
    double v = 0.0;
    switch (parseListNumber(text, sep, &v)) {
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
        break;
    }
    *why = QStringLiteral("\"%1\" bir sayı değil").arg(text);
    return false;
}

// Walks the lines of the shared list reader: `take` gets the cells of each
// line and answers FALSE with `why` to refuse. The first line is a header
// when none of `numberCells` holds a digit and one of them holds text.
template <typename Take>
bool walk(const QByteArray& bytes, const QString& fileName, int minCells, int maxCells, const QList<int>& numberCells,
          const QString& expected, QString* error, Take take)
{
    const ListFile file = readListFile(bytes, fileName);
    if (!file.error.isEmpty()) {
        *error = file.error;
        return false;
    }
    bool first = true;
    for (const ListLine& line : file.lines) {
        auto bad = [&](const QString& why) {
            *error = fileName + QLatin1Char(':') + QString::number(line.number) + QStringLiteral(": ") + why
                     + QStringLiteral(": ") + line.text;
            return false;
        };
        const QStringList& cells = line.cells;
        if (cells.size() < minCells || cells.size() > maxCells)
            return bad(expected + QStringLiteral(" bekleniyor"));
        if (first) {
            first = false;
            bool digits = false, text = false;
            for (int c : numberCells) {
                const QString cell = cells.value(c).trimmed();
                digits = digits || hasDigit(cell);
                text = text || !cell.isEmpty();
            }
            if (!digits && text)
                continue;  // a header line
        }
        QString why;
        if (!take(cells, file.separator, &why))
            return bad(why);
    }
    return true;
}

}  // namespace

bool readPlanList(const QByteArray& bytes, const QString& fileName, QList<PlanLine>* lines, QString* error)
{
    QList<PlanLine> out;
    const bool ok = walk(bytes, fileName, 2, 3, {1, 2}, QStringLiteral("\"problem dosyası;miktar\""), error,
                         [&](const QStringList& cells, QChar sep, QString* why) {
                             PlanLine l;
                             l.problemFile = cells.at(0).trimmed();
                             if (l.problemFile.isEmpty()) {
                                 *why = QStringLiteral("problem dosyası yok");
                                 return false;
                             }
                             OptNum amount;
                             if (!planNumberCell(cells.at(1), sep, &amount, why) ||
                                 !planNumberCell(cells.value(2), sep, &l.capacity, why))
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

bool readStockList(const QByteArray& bytes, const QString& fileName, QList<StockLine>* stock, QString* error)
{
    QList<StockLine> out;
    const bool ok = walk(bytes, fileName, 2, 4, {1, 2, 3}, QStringLiteral("\"ham madde;mevcut;en az\""), error,
                         [&](const QStringList& cells, QChar sep, QString* why) {
                             StockLine s;
                             s.name = cells.at(0).trimmed();
                             if (s.name.isEmpty()) {
                                 *why = QStringLiteral("ham madde adı yok");
                                 return false;
                             }
                             if (!planNumberCell(cells.at(1), sep, &s.available, why) ||
                                 !planNumberCell(cells.value(2), sep, &s.least, why) ||
                                 !planNumberCell(cells.value(3), sep, &s.step, why))
                                 return false;
                             out << s;
                             return true;
                         });
    if (ok)
        *stock = out;
    return ok;
}

}  // namespace zeva::planning

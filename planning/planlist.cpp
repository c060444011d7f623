#include "planning/planlist.h"

#include "platform/codec.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace zeva::planning {

namespace {

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp1254::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool splitLine(const QString& line, QChar sep, QStringList* cells)
{
    cells->clear();
    QString cell;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
        } else if (ch == sep) {
            *cells << cell;
            cell.clear();
            wasQuoted = false;
        } else if (ch == QLatin1Char('"') && cell.trimmed().isEmpty() && !wasQuoted) {
            cell.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted && ch != QLatin1Char(' ')) {
            return false;
        } else {
            cell += ch;
        }
    }
    if (quoted)
        return false;
    *cells << cell;
    return true;
}

QChar separatorOf(const QString& line)
{
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(';') && !quoted)
            return QLatin1Char(';');
    }
    return QLatin1Char(',');
}

bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// A number cell: empty gives none; FALSE with `why` when it does not read.
bool numberCell(QString text, QChar sep, OptNum* out, QString* why)
{
    text = text.trimmed();
    out->reset();
    if (text.isEmpty())
        return true;
    static const QRegularExpression kPlain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$|^\\.[0-9]+$"));
    static const QRegularExpression kThousands(QStringLiteral("^[0-9]{1,3}\\.[0-9]{3}$"));
    if (sep == QLatin1Char(';')) {
        if (kThousands.match(text).hasMatch()) {
            *why = QStringLiteral("\"%1\" belirsiz (binlik ayracı mı, ondalık mı?); ondalık için virgül "
                                  "kullanın")
                       .arg(text);
            return false;
        }
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (!kPlain.match(text).hasMatch()) {
        *why = QStringLiteral("\"%1\" bir sayı değil").arg(text);
        return false;
    }
    const double v = text.toDouble();
    if (!std::isfinite(v)) {
        *why = QStringLiteral("\"%1\" çok büyük").arg(text);
        return false;
    }
    *out = v;
    return true;
}

// Walks the lines: `take` gets the cells and the separator of each line and
// answers FALSE with `why` to refuse. `numberCells` are the positions of the
// number cells (for the header test).
template <typename Take>
bool walk(const QByteArray& bytes, const QString& fileName, int minCells, int maxCells, const QList<int>& numberCells,
          const QString& expected, QString* error, Take take)
{
    if (bytes.contains('\0')) {
        *error = fileName + QStringLiteral(": bir metin dosyası değil (NUL baytı var).");
        return false;
    }
    const QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    bool first = true;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        auto bad = [&](const QString& why) {
            *error = fileName + QLatin1Char(':') + QString::number(n + 1) + QStringLiteral(": ") + why
                     + QStringLiteral(": ") + line;
            return false;
        };
        const QChar sep = separatorOf(line);
        QStringList cells;
        if (!splitLine(line, sep, &cells))
            return bad(QStringLiteral("tırnak hatası"));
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
        if (!take(cells, sep, &why))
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
                             if (!numberCell(cells.at(1), sep, &amount, why) ||
                                 !numberCell(cells.value(2), sep, &l.capacity, why))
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
                             if (!numberCell(cells.at(1), sep, &s.available, why) ||
                                 !numberCell(cells.value(2), sep, &s.least, why) ||
                                 !numberCell(cells.value(3), sep, &s.step, why))
                                 return false;
                             out << s;
                             return true;
                         });
    if (ok)
        *stock = out;
    return ok;
}

}  // namespace zeva::planning

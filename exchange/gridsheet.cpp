#include "exchange/gridsheet.h"

#include "core/pricelist.h"
#include "editing/barrayserver.h"
#include "editing/browserrules.h"
#include "platform/codec.h"

#include <QLocale>
#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace zeva {

namespace {

// A cell's text as the tables store it: numbers in a plain form with a point.
bool storedNumber(const QString& text, double* value)
{
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return false;
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && std::isfinite(*value);
}

QString cellName(int rec, int column)
{
    return QStringLiteral("%1. satır, %2. sütun").arg(rec).arg(column + 1);
}

}  // namespace

Sheet gridSheet(const BARRAYSERVER& server, const BrowserRules& rules, const GridColumns& columns,
                const QString& name)
{
    Sheet sheet;
    sheet.name = name;
    SheetRow header;
    for (const QString& caption : columns.captions)
        header.append(SheetCell::ofText(caption.trimmed()));
    sheet.rows.append(header);
    for (int rec = 1; rec <= server.LastRec(); ++rec) {
        SheetRow row;
        for (int field : columns.fields) {
            const QString text = field > 0 ? server.cellAt(rec, field) : QString();
            double value = 0;
            if (rules.numericCell(rec, field) && storedNumber(text, &value))
                row.append(SheetCell::ofNumber(value));
            else
                row.append(SheetCell::ofText(text.trimmed()));
        }
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        sheet.rows.append(row);
    }
    return sheet;
}

QList<QStringList> tabBlock(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QList<QStringList> rows;
    if (t.isEmpty())
        return rows;
    for (const QString& line : t.split(QLatin1Char('\n')))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

PasteResult pasteBlock(BARRAYSERVER& server, BrowserRules& rules, const GridColumns& columns, int startRec,
                       int startColumn, const QString& text, const RowGrowth& growth)
{
    PasteResult result;
    const QList<QStringList> block = tabBlock(text);
    bool anything = false;
    for (const QStringList& row : block)
        for (const QString& cell : row)
            anything = anything || !cell.trimmed().isEmpty();
    if (!anything) {
        result.error = QStringLiteral("Panoda yapıştırılacak bir blok yok.");
        return result;
    }
    int width = 0;
    for (const QStringList& row : block)
        width = qMax(width, int(row.size()));
    result.rows = int(block.size());
    result.columns = width;
    const int gridColumns = int(columns.fields.size());
    if (startRec < 1 || startRec > server.LastRec() || startColumn < 0 || startColumn >= gridColumns) {
        result.error = QStringLiteral("Blok yapıştırmak için önce tablonun bir hücresini seçin.");
        return result;
    }
    // The rows the block fills: up to its last row with something in it.
    int usedRows = 0;
    for (int r = 0; r < block.size(); ++r)
        for (const QString& cell : block[r])
            if (!cell.trimmed().isEmpty())
                usedRows = r + 1;
    const int lastRec = startRec + usedRows - 1;
    const int maxRows = growth.canGrow() ? (growth.maxRows ? growth.maxRows() : INT_MAX) : server.LastRec();
    if (growth.canGrow() && lastRec > server.LastRec() && lastRec > maxRows && startColumn + width <= gridColumns) {
        result.error = QStringLiteral("%1 satır, %2 sütunluk blok tabloya sığmıyor: tablo en çok %3 satır alır, "
                                      "seçili hücreden sonra %4 satır yazılabilir. Hiçbir şey yapıştırılmadı.")
                           .arg(result.rows)
                           .arg(width)
                           .arg(maxRows)
                           .arg(qMax(0, maxRows - startRec + 1));
        return result;
    }
    if ((!growth.canGrow() && startRec + result.rows - 1 > server.LastRec()) || startColumn + width > gridColumns) {
        result.error = QStringLiteral("%1 satır, %2 sütunluk blok tabloya sığmıyor: seçili hücreden sonra %3 satır, "
                                      "%4 sütun var. Hiçbir şey yapıştırılmadı.")
                           .arg(result.rows)
                           .arg(width)
                           .arg(server.LastRec() - startRec + 1)
                           .arg(gridColumns - startColumn);
        return result;
    }

    // Every cell checked before any is written.
    struct Write {
        int rec;
        int field;
        QString text;
    };
    QList<Write> writes;
    for (int r = 0; r < block.size(); ++r) {
        for (int c = 0; c < block[r].size(); ++c) {
            const QString cell = block[r][c].trimmed();
            if (cell.isEmpty())
                continue;
            const int rec = startRec + r;
            const int column = startColumn + c;
            const int field = columns.fields[column];
            const QString where = cellName(rec, column);
            if (field <= 0) {
                result.error = QStringLiteral("%1 yazılamayan bir hücre. Hiçbir şey yapıştırılmadı.").arg(where);
                return result;
            }
            if (rules.numericCell(rec, field)) {
                double value = 0;
                const ListNumber n = parseListNumber(cell, QLatin1Char(';'), &value, true);
                if (n == ListNumber::Ambiguous) {
                    result.error = QStringLiteral("%1: \"%2\" binlik ayraçlı mı ondalıklı mı belli değil. "
                                                  "Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell);
                    return result;
                }
                if (n != ListNumber::Ok) {
                    result.error = QStringLiteral("%1 sayı olmalı, blokta \"%2\" var. Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell);
                    return result;
                }
                if (value < 0) {
                    result.error = QStringLiteral("%1 eksi sayı alamaz, blokta \"%2\" var. Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell);
                    return result;
                }
                if (value >= 1e11) {
                    result.error = QStringLiteral("%1: \"%2\" hücreye sığmıyor. Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell);
                    return result;
                }
                writes.append({rec, field, QString::number(value, 'f', QLocale::FloatingPointShortest)});
            } else {
                if (!cp1254::canEncode(cell)) {
                    result.error = QStringLiteral("%1: \"%2\" programın yazamadığı bir harf içeriyor. "
                                                  "Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell);
                    return result;
                }
                const int length = server.fieldSpec(field).length;
                if (length > 0 && cell.size() > length) {
                    result.error = QStringLiteral("%1: \"%2\" %3 karakterden uzun. Hiçbir şey yapıştırılmadı.")
                                       .arg(where, cell)
                                       .arg(length);
                    return result;
                }
                writes.append({rec, field, cell});
            }
        }
    }
    // The rows past the end, added as the window's row command adds them.
    while (server.LastRec() < lastRec) {
        if (!growth.append || !growth.append()) {
            result.error = QStringLiteral("Tabloya yeni satır eklenemedi. Blok yapıştırılmadı.");
            return result;
        }
    }
    for (const Write& w : writes) {
        CellEdit edit;
        edit.nRec = w.rec;
        edit.nCol = w.field;
        edit.text = w.text;
        edit.modified = true;
        edit.key = 13;
        rules.commit(server, edit);
    }
    server.GoTo(startRec);
    if (!writes.isEmpty())
        rules.afterCommit();
    return result;
}

}  // namespace zeva

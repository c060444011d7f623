#pragma once
// Helpers of the spreadsheet tests: cells in short, rows as comparable text,
// and the independent writers and readers of tests/exchange/sheetfixtures.py.

#include "support/waits.h"
#include "exchange/sheet.h"

#include "support/tempdir.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace zeva::test {

inline SheetCell T(const char* utf8) { return SheetCell::ofText(QString::fromUtf8(utf8)); }
inline SheetCell N(double v) { return SheetCell::ofNumber(v); }
inline SheetCell E() { return SheetCell(); }

// Rows as one text, each cell marked with its kind: a failing comparison
// shows the whole sheet.
inline std::string rowsText(const QList<SheetRow>& rows)
{
    QString s;
    for (int r = 0; r < rows.size(); ++r) {
        s += QStringLiteral("%1:").arg(r + 1);
        for (const SheetCell& c : rows[r]) {
            switch (c.kind) {
            case SheetCell::Kind::Empty:
                s += QStringLiteral(" _");
                break;
            case SheetCell::Kind::Text:
                s += QStringLiteral(" \"%1\"").arg(c.text);
                break;
            case SheetCell::Kind::Number:
                s += QStringLiteral(" #%1").arg(QString::number(c.number, 'g', 17));
                break;
            case SheetCell::Kind::Refused:
                s += QStringLiteral(" !%1").arg(c.text);
                break;
            }
        }
        s += QLatin1Char('\n');
    }
    return s.toStdString();
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the fixture script with Debian's Python (which has openpyxl and odfpy).
inline Run python(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(ZEVA_SOURCE_DIR "/tests/exchange/sheetfixtures.py")} + args);
    p.waitForFinished(zeva::test::scaledMs(120000));
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A workbook of one sheet "S" made by hand: the sheet's XML as given, and
// shared strings when given; its parts deflated, or `stored` as they are.
inline QString handMadeXlsx(TempDir& dir, const QString& name, const QString& sheetXml,
                            const QString& sharedStrings = QString(), bool stored = false)
{
    auto part = [&](const QString& file, const QString& text) {
        QFile f(dir.file(name + QLatin1Char('.') + file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    QString rels = QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>");
    if (!sharedStrings.isEmpty())
        rels += QStringLiteral(
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"/xl/sharedStrings.xml\"/>");
    rels += QStringLiteral("</Relationships>");
    QStringList args = {
        stored ? QStringLiteral("zip-stored") : QStringLiteral("zip"), dir.file(name),
        QStringLiteral("xl/workbook.xml=") +
            part(QStringLiteral("wb"),
                 QStringLiteral("<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")),
        QStringLiteral("xl/_rels/workbook.xml.rels=") + part(QStringLiteral("rels"), rels),
        QStringLiteral("xl/worksheets/sheet1.xml=") + part(QStringLiteral("sheet"), sheetXml),
    };
    if (!sharedStrings.isEmpty())
        args << QStringLiteral("xl/sharedStrings.xml=") + part(QStringLiteral("sst"), sharedStrings);
    const Run run = python(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return dir.file(name);
}

}  // namespace zeva::test

// zeva-solve writes its feeds and limits tables as workbooks when the output
// file is named .xlsx or .ods: the same cells as its CSV form, read by
// independent readers, numbers as numbers.

#include "support/waits.h"
#include "exchange/sheettestutil.h"

#include "support/tempdir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace zeva {
namespace {

test::Run runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(zeva::test::scaledMs(120000));
    test::Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QJsonArray readWith(const char* command, const QString& path)
{
    const test::Run r = test::python({QString::fromLatin1(command), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
    return doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("rows")).toArray();
}

TEST(SolveSheets, WorkbooksHoldTheCsvCellsWithNumbersAsNumbers)
{
    test::TempDir dir;
    const test::Run made = runTool(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString problem = dir.file(QStringLiteral("Data/SUTINEGI.ZVF"));
    const QString solve = QStringLiteral(ZEVA_BIN_DIR "/zeva-solve");
    test::Run r = runTool(solve, {problem, QStringLiteral("--feeds-csv"), dir.file(QStringLiteral("yem.csv")),
                                  QStringLiteral("--limits-csv"), dir.file(QStringLiteral("sinir.csv"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runTool(solve, {problem, QStringLiteral("--feeds-csv"), dir.file(QStringLiteral("yem.xlsx")),
                        QStringLiteral("--limits-csv"), dir.file(QStringLiteral("sinir.ods"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const struct {
        const char* csv;
        const char* sheet;
        const char* reader;
    } pairs[] = {{"yem.csv", "yem.xlsx", "read-xlsx"}, {"sinir.csv", "sinir.ods", "read-ods"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.sheet);
        const QJsonArray csv = readWith("read-csv", dir.file(QString::fromLatin1(p.csv)));
        const QJsonArray sheet = readWith(p.reader, dir.file(QString::fromLatin1(p.sheet)));
        ASSERT_GT(csv.size(), 2);
        ASSERT_EQ(sheet.size(), csv.size());
        int numbers = 0;
        for (int row = 0; row < csv.size(); ++row) {
            const QJsonArray want = csv[row].toArray();
            const QJsonArray got = sheet[row].toArray();
            for (int c = 0; c < want.size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << row + 1 << " column " << c + 1);
                const QString text = want[c].toString();
                const QJsonArray cell = got.at(c).toArray();
                bool isNumber = false;
                const double v = text.toDouble(&isNumber);
                if (text.isEmpty()) {
                    EXPECT_TRUE(cell.isEmpty() || cell[0].isNull());
                } else if (isNumber) {
                    ++numbers;
                    EXPECT_EQ(cell[0].toString(), QStringLiteral("n"));
                    EXPECT_EQ(cell[1].toDouble(), v);
                } else {
                    EXPECT_EQ(cell[0].toString(), QStringLiteral("s"));
                    EXPECT_EQ(cell[1].toString(), text);
                }
            }
        }
        EXPECT_GT(numbers, csv.size());
    }
}

TEST(SolveSheets, TheSweepTableAsAWorkbookHoldsTheStandardOutputsCells)
{
    test::TempDir dir;
    const test::Run made = runTool(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString problem = dir.file(QStringLiteral("Data/BROYLER.ZVF"));
    const QString solve = QStringLiteral(ZEVA_BIN_DIR "/zeva-solve");
    const QString sweep = QStringLiteral("price:MISIR:8:14:6");
    const test::Run out = runTool(solve, {problem, QStringLiteral("--sweep"), sweep});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    const QString csvPath = dir.file(QStringLiteral("tarama.csv"));
    {
        QFile f(csvPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(out.out.toUtf8());
    }
    const QString book = dir.file(QStringLiteral("tarama.xlsx"));
    const test::Run written =
        runTool(solve, {problem, QStringLiteral("--sweep"), sweep, QStringLiteral("--sweep-out"), book});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());

    const QJsonArray csv = readWith("read-csv", csvPath);
    const QJsonArray sheet = readWith("read-xlsx", book);
    ASSERT_EQ(csv.size(), 8);
    ASSERT_EQ(sheet.size(), csv.size());
    for (int row = 0; row < csv.size(); ++row) {
        const QJsonArray want = csv[row].toArray();
        const QJsonArray got = sheet[row].toArray();
        for (int c = 0; c < want.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1 << " column " << c + 1);
            const QString text = want[c].toString();
            bool isNumber = false;
            const double v = text.toDouble(&isNumber);
            const QJsonArray cell = got.at(c).toArray();
            if (text.isEmpty())
                EXPECT_TRUE(cell.isEmpty() || cell[0].isNull());
            else if (isNumber)
                EXPECT_EQ(cell[1].toDouble(), v);
            else
                EXPECT_EQ(cell[1].toString(), text);
        }
    }

    // Without --sweep the option is a usage error.
    EXPECT_EQ(runTool(solve, {problem, QStringLiteral("--sweep-out"), book}).exitCode, 2);
}

}  // namespace
}  // namespace zeva

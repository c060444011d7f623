// zeva-solve --relax-csv: with no optimum, the smallest move of the limits as
// CSV (read back by Python's csv module) and the relaxed formula through
// --feeds-csv; the solution report and the exit status stay those of no
// optimum; bad weights refused with their reason.
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

ToolRun run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    return zeva::test::runProgram(program, args, input);
}

using zeva::test::readAll;

// The example broiler with its energy's lower limit raised from 3000 to
// `energy`, made into the program's files in `dir`.
bool makeBroiler(const zeva::test::TempDir& tmp, int energy)
{
    const QString src = tmp.file(QStringLiteral("src"));
    QDir().mkpath(src + QStringLiteral("/examples"));
    for (const char* name : {"MATKUMAD.csv", "MATNRC.csv", "examples/SUTINEGI.txt"})
        QFile::copy(QStringLiteral(ZEVA_SOURCE_DATA "/") + QLatin1String(name), src + QLatin1Char('/') + QLatin1String(name));
    QByteArray text = readAll(QStringLiteral(ZEVA_SOURCE_DATA "/examples/BROYLER.txt"));
    const QByteArray from = "ME_KA,KCal/Kg,,3000,";
    if (!text.contains(from))
        return false;
    text.replace(from, "ME_KA,KCal/Kg,," + QByteArray::number(energy) + ",");
    QFile out(src + QStringLiteral("/examples/BROYLER.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return false;
    out.close();
    return run(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {src, tmp.file(QStringLiteral("out"))}).exitCode == 0;
}

// Prints every CSV row's cells joined by '|', then for the feeds file the
// sum of the amounts.
const char* kReader = R"PY(
import csv, sys
for path in sys.argv[1:]:
    with open(path, encoding='utf-8', newline='') as f:
        rows = list(csv.reader(f))
    for r in rows:
        print('|'.join(r))
    if rows and rows[0][0] == 'Yem Maddesi':
        print('sum %.6f' % sum(float(r[2]) for r in rows[1:]))
)PY";

}  // namespace

TEST(RelaxTool, SmallestMoveAndRelaxedFormula)
{
    zeva::test::TempDir tmp;
    ASSERT_TRUE(makeBroiler(tmp, 3300));
    const QString problem = tmp.file(QStringLiteral("out/Data/BROYLER.ZVF"));
    const QString relax = tmp.file(QStringLiteral("relax.csv"));
    const QString feeds = tmp.file(QStringLiteral("feeds.csv"));

    // Unweighted: energy gives way; weighted ten times, protein does.
    struct Case {
        QStringList extra;
        const char* line;  // the one limit moved, up to the reached value's integer part
    } cases[] = {
        {{}, "ME_KA|Alt|3300|3225."},
        {{QStringLiteral("--relax-weight"), QStringLiteral("ME_KA#Alt=10")}, "HP|Alt|22|18."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(relax);
        QFile::remove(feeds);
        const ToolRun r = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                              QStringList{problem, QStringLiteral("--relax-csv"), relax, QStringLiteral("--feeds-csv"),
                                          feeds} + c.extra);
        EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
        // The solution report is the usual one of no optimum.
        EXPECT_TRUE(readAll(tmp.file(QStringLiteral("out/Data/BROYLER.TXT"))).contains("Optimum \xc7\xf6z\xfcm Bulunamad\xfd."));
        const ToolRun read = run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), relax, feeds});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        const QStringList lines = QString::fromUtf8(read.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2 + 1 + 11 + 1) << read.out.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Sınırlık|Tür|Sınır|Ulaşılan|Değişim (%)"));
        EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(c.line))) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].section(QLatin1Char('|'), 4).startsWith(QLatin1Char('-'))) << lines[1].toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("sum 1.000000"));
    }
}

TEST(RelaxTool, OptimumWritesNoRelaxationAndBadWeightsAreRefused)
{
    zeva::test::TempDir tmp;
    ASSERT_TRUE(makeBroiler(tmp, 3000));
    const QString problem = tmp.file(QStringLiteral("out/Data/BROYLER.ZVF"));
    const QString relax = tmp.file(QStringLiteral("relax.csv"));
    const ToolRun ok = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), {problem, QStringLiteral("--relax-csv"), relax});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_FALSE(QFile::exists(relax));

    struct Case {
        const char* value;
        const char* message;
    } cases[] = {
        {"ME_KA=-1", "ağırlık 0'dan büyük bir sayı olmalı."},
        {"ME_KA=0", "ağırlık 0'dan büyük bir sayı olmalı."},
        {"ME_KA#Alt=0,0", "ağırlık 0'dan büyük bir sayı olmalı."},
        {"ME_KA=", "ağırlık 0'dan büyük bir sayı olmalı."},
        {"ME_KA", "beklenen biçim"},
        {"ME_KA#Orta=2", "tür Sabit, Alt ya da Üst olmalı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ToolRun r = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                              {problem, QStringLiteral("--relax-csv"), relax, QStringLiteral("--relax-weight"),
                               QString::fromUtf8(c.value)});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(relax));
    }
    const ToolRun usage = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), {});
    EXPECT_TRUE(usage.err.contains(QStringLiteral("--relax-csv FILE"))) << usage.err.toStdString();
}

// The relaxation and the relaxed formula through zeva-solve's one writer:
// --csv-tr gives the Turkish form (a BOM, ';', decimal commas), a name
// ending .xlsx a workbook.
TEST(RelaxTool, TurkishFormAndWorkbookAsAsked)
{
    zeva::test::TempDir tmp;
    ASSERT_TRUE(makeBroiler(tmp, 3300));
    const QString problem = tmp.file(QStringLiteral("out/Data/BROYLER.ZVF"));
    const QString relax = tmp.file(QStringLiteral("relax.csv"));
    const QString feeds = tmp.file(QStringLiteral("feeds.xlsx"));
    const ToolRun r = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {problem, QStringLiteral("--csv-tr"), QStringLiteral("--relax-csv"), relax,
                           QStringLiteral("--feeds-csv"), feeds});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    const QByteArray bytes = readAll(relax);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sınırlık;Tür;Sınır;Ulaşılan;Değişim (%)\r\nME_KA;Alt;3300;3225,")))
        << text.toStdString();
    EXPECT_TRUE(readAll(feeds).startsWith("PK\x03\x04"));
}

// zeva-solve --sweep: the steps as CSV on standard output, read back by
// Python's csv module; bad values refused with their reason, the problem file
// untouched.
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

ToolRun sweeptoolRun(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    return zeva::test::runProgram(program, args, input);
}

const auto sweeptoolDigest = zeva::test::fileDigest;

// Reads the CSV from standard input and prints what the checks need:
// the header's first four names, the number of feed columns, the rows, the
// first and last value, the cost at the first and last step, and the step
// values at which the set of feeds in the mix changes.
const char* kSweeptoolReader = R"PY(
import csv, io, sys
rows = list(csv.reader(io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')))
head, body = rows[0], rows[1:]
assert all(len(r) == len(head) for r in body), 'ragged rows'
mix = lambda r: tuple(float(a or 0) > 1e-7 for a in r[4:])
changes = [body[i][1] for i in range(1, len(body)) if mix(body[i]) != mix(body[i - 1])]
print('|'.join(head[:4]))
print(len(head) - 4, len(body), body[0][1], body[-1][1], body[0][2], body[-1][2], ' '.join(changes))
print(sum(1 for r in body if r[3] == 'Optimum'))
)PY";

}  // namespace

TEST(SweepTool, CsvReadByPython)
{
    zeva::test::TempDir tmp;
    const ToolRun made = sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString broiler = tmp.file(QStringLiteral("Data/BROYLER.ZVF"));
    const QByteArray before = sweeptoolDigest(broiler);

    const ToolRun sweep = sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {broiler, QStringLiteral("--sweep"), QStringLiteral("price:MISIR:8:14:60")});
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err.toStdString();
    EXPECT_EQ(sweeptoolDigest(broiler), before);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("Data/BROYLER.TXT"))));

    const ToolRun read = sweeptoolRun(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kSweeptoolReader)}, sweep.out);
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QStringList lines = QString::fromUtf8(read.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Adım|Değer|Maliyet|Durum"));
    const QStringList f = lines[1].split(QLatin1Char(' '));
    ASSERT_GE(f.size(), 7) << lines[1].toStdString();
    EXPECT_EQ(f[0], QStringLiteral("11"));  // the example's eleven feeds
    EXPECT_EQ(f[1], QStringLiteral("61"));  // 60 steps: 61 values
    EXPECT_EQ(f[2], QStringLiteral("8"));
    EXPECT_EQ(f[3], QStringLiteral("14"));
    EXPECT_LT(f[4].toDouble(), f[5].toDouble());  // dearer maize, dearer mix
    // The first change of formula: maize keeps its place up to 11.38.
    EXPECT_EQ(f[6], QStringLiteral("11.4")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("61"));

    // A limit: protein's lower limit, with steps the mix cannot meet.
    const ToolRun limit = sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {broiler, QStringLiteral("--sweep"), QStringLiteral("limit:HP#Alt:20:60:4")});
    ASSERT_EQ(limit.exitCode, 0) << limit.err.toStdString();
    const ToolRun readLimit =
        sweeptoolRun(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kSweeptoolReader)}, limit.out);
    ASSERT_EQ(readLimit.exitCode, 0) << readLimit.err.toStdString();
    const QStringList l = QString::fromUtf8(readLimit.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("11 5 20 60 "))) << l[1].toStdString();
    EXPECT_EQ(l[2], QStringLiteral("1"));  // only 20: above 23.5 the upper limit cannot hold
}

TEST(SweepTool, BadValuesRefused)
{
    zeva::test::TempDir tmp;
    ASSERT_EQ(sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()})
                  .exitCode,
              0);
    const QString broiler = tmp.file(QStringLiteral("Data/BROYLER.ZVF"));
    struct Case {
        const char* value;
        const char* message;
    } cases[] = {
        {"price:MISIR:8:14:201", "Adım sayısı en çok 200 olabilir."},
        {"price:MISIR:8:14", "beklenen biçim"},
        {"price:ARPA:8:14:10", "\"ARPA\" adlı yem maddesi problemde yok."},
        {"limit:HP#Sabit:8:14:10", "\"HP\" satırının Sabit sınırı yok."},
        {"cost:MISIR:8:14:10", "price ya da limit olmalı."},
        {"price:MISIR:8,5x:14:10", "sayı olmalı"},
        {"price:MISIR:-1:14:10", "sıfırdan küçük olamaz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ToolRun r = sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {broiler, QStringLiteral("--sweep"), QString::fromUtf8(c.value)});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // The usage text names the option.
    const ToolRun usage = sweeptoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), {});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("--sweep price:FEED:FROM:TO:STEPS"))) << usage.err.toStdString();
}

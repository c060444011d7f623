// zeva-solve --sd / --probability with --csv-tr: the safe formula's feeds and
// limits files in the Turkish form (BOM, ';' between cells, decimal comma),
// cell for cell the plain files' values, as Python's csv module reads both.
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

ToolRun safetycsvtrRun(const QString& program, const QStringList& args) { return zeva::test::runProgram(program, args); }

// Each pair: a plain file and its Turkish twin. Every cell of the twin is the
// plain one, a number with a decimal comma instead of its point.
const char* kCompare = R"PY(
import csv, sys
args = sys.argv[1:]
for plain, tr in zip(args[0::2], args[1::2]):
    raw = open(tr, 'rb').read()
    assert raw.startswith(b'\xef\xbb\xbf'), tr + ': no BOM'
    a = list(csv.reader(open(plain, encoding='utf-8', newline=''), delimiter=','))
    b = list(csv.reader(open(tr, encoding='utf-8-sig', newline=''), delimiter=';'))
    assert len(a) == len(b) and len(a) > 1, (len(a), len(b))
    numbers = 0
    for ra, rb in zip(a, b):
        assert len(ra) == len(rb) and len(ra) > 3, (ra, rb)
        for x, y in zip(ra, rb):
            try:
                float(x)
                numbers += 1
                assert y == x.replace('.', ','), (x, y)
                assert '.' not in y, y
            except ValueError:
                assert y == x, (x, y)
    print(len(a) - 1, numbers)
)PY";

const QByteArray kList = "mısır;HP;0,5\r\nsoya küspesi 48;HP;1,2\r\nbalık unu;HP;2\r\n"
                         "mısır;lızın;0,02\r\nsoya küspesi 48;lızın;0,12\r\n";

}  // namespace

TEST(SafetyTool, TurkishCsvFormOfTheSafeFormula)
{
    zeva::test::TempDir tmp;
    ASSERT_EQ(safetycsvtrRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()}).exitCode, 0);
    const QString broiler = tmp.file(QStringLiteral("Data/BROYLER.ZVF"));
    {
        QFile f(tmp.file(QStringLiteral("ss.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kList);
    }
    QStringList files;
    for (const bool turkish : {false, true}) {
        const QString feeds = tmp.file(turkish ? QStringLiteral("yem-tr.csv") : QStringLiteral("yem.csv"));
        const QString limits = tmp.file(turkish ? QStringLiteral("sinir-tr.csv") : QStringLiteral("sinir.csv"));
        QStringList args{broiler, QStringLiteral("--sd"), tmp.file(QStringLiteral("ss.csv")),
                         QStringLiteral("--probability"), QStringLiteral("0.95"), QStringLiteral("--feeds-csv"), feeds,
                         QStringLiteral("--limits-csv"), limits};
        if (turkish)
            args << QStringLiteral("--csv-tr");
        const ToolRun r = safetycsvtrRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        files << feeds << limits;
    }
    // yem.csv, yem-tr.csv; sinir.csv, sinir-tr.csv
    const ToolRun cmp = safetycsvtrRun(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), QString::fromUtf8(kCompare), files[0], files[2], files[1], files[3]});
    ASSERT_EQ(cmp.exitCode, 0) << cmp.err.toStdString();
    const QStringList counts = QString::fromUtf8(cmp.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(counts.size(), 2);
    // Feeds with their price and two amounts; HP's two limits and lysine's
    // lower one, six numbers each.
    EXPECT_GE(counts[0].section(QLatin1Char(' '), 0, 0).toInt(), 3);
    EXPECT_EQ(counts[1], QStringLiteral("3 18"));
}

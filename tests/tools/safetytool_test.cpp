// zeva-solve --sd / --probability: the safe formula of the broiler example,
// its limits file read back by Python's csv module with every limit met at
// the probability asked; bad lists and values refused with nothing written.
#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using zeva::test::ToolRun;

ToolRun safetytoolRun(const QString& program, const QStringList& args) { return zeva::test::runProgram(program, args); }

const auto digest = zeva::test::fileDigest;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Protein and lysine of five feeds; names in lower case and with a decimal
// comma, as a spreadsheet in Turkish saves them.
const QByteArray kSafetytoolList = "Yem;Besin;SS\r\n"
                         "mısır;HP;0,5\r\nbuğday;HP;0,8\r\nsoya küspesi 48;HP;1,2\r\ntam yağlı soya;HP;1\r\n"
                         "balık unu;HP;2\r\nmısır;lızın;0,02\r\nbuğday;lızın;0,03\r\nsoya küspesi 48;lızın;0,12\r\n"
                         "tam yağlı soya;lızın;0,1\r\nbalık unu;lızın;0,25\r\n";

const char* kSafetytoolReader = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
for r in rows[1:]:
    print(r[0], r[1], r[3], r[6])
)PY";

}  // namespace

TEST(SafetyTool, BroilerAt95PercentReadByPython)
{
    zeva::test::TempDir tmp;
    ASSERT_EQ(safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()}).exitCode, 0);
    const QString broiler = tmp.file(QStringLiteral("Data/BROYLER.ZVF"));
    const QByteArray before = digest(broiler);
    writeFile(tmp.file(QStringLiteral("ss.csv")), kSafetytoolList);
    const QString limits = tmp.file(QStringLiteral("sinirlar.csv"));
    const ToolRun r = safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                          {broiler, QStringLiteral("--sd"), tmp.file(QStringLiteral("ss.csv")),
                           QStringLiteral("--probability"), QStringLiteral("0.95"), QStringLiteral("--limits-csv"), limits});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();  // every name matched
    EXPECT_EQ(digest(broiler), before);
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("Data/BROYLER_GUVENLI.TXT"))));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("Data/BROYLER_SS.DBF"))));

    const ToolRun read = safetytoolRun(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kSafetytoolReader), limits});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QStringList lines = QString::fromUtf8(read.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // HP's lower and upper limits and lysine's lower one, each met with 95 %.
    ASSERT_EQ(lines.size(), 3) << read.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("HP Alt ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("HP Üst ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("LIZIN Alt ")));
    for (const QString& l : lines) {
        const QStringList f = l.split(QLatin1Char(' '));
        EXPECT_NEAR(f[2].toDouble(), 0.95, 1e-12) << l.toStdString();
        EXPECT_GE(f[3].toDouble(), 0.95 - 1e-8) << l.toStdString();
    }
}

TEST(SafetyTool, BadListsAndValuesRefusedWithNothingWritten)
{
    zeva::test::TempDir tmp;
    ASSERT_EQ(safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()}).exitCode, 0);
    const QString broiler = tmp.file(QStringLiteral("Data/BROYLER.ZVF"));
    writeFile(tmp.file(QStringLiteral("good.csv")), kSafetytoolList);
    writeFile(tmp.file(QStringLiteral("bad.csv")), "MISIR;HP;0,5\nSOYA KÜSPESİ 48;HP;1.200\n");
    struct Case {
        const char* sd;
        const char* probability;
        const char* message;
    } cases[] = {
        {"bad.csv", "0.95", "bad.csv:2:"},
        {"good.csv", "1", "--probability"},
        {"good.csv", "0,95", "--probability"},
        {"good.csv", "0.3", "--probability"},
        {"yok.csv", "0.95", "yok.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sd + std::string(" ") + c.probability);
        const QString limits = tmp.file(QStringLiteral("sinirlar.csv"));
        const ToolRun r = safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                              {broiler, QStringLiteral("--sd"), tmp.file(QString::fromUtf8(c.sd)),
                               QStringLiteral("--probability"), QString::fromUtf8(c.probability),
                               QStringLiteral("--limits-csv"), limits});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(limits));
        EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("Data/BROYLER_GUVENLI.TXT"))));
    }
    // Not with a sweep; the usage text names the options.
    const ToolRun both = safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                             {broiler, QStringLiteral("--probability"), QStringLiteral("0.95"), QStringLiteral("--sweep"),
                              QStringLiteral("price:MISIR:8:14:10")});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.err.contains(QStringLiteral("--sd FILE.csv --probability P"))) << both.err.toStdString();
}

// zeva-solve --sd / --probability: the safe formula of the broiler example,
// its limits file read back by Python's csv module with every limit met at
// the probability asked; bad lists and values refused with nothing written.
#include "platform/codec.h"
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
    writeFile(tmp.file(QStringLiteral("empty.csv")), "");
    writeFile(tmp.file(QStringLiteral("header.csv")), "Yem;Besin;SS\r\n");
    struct Case {
        const char* sd;
        const char* probability;
        const char* message;
    } cases[] = {
        {"bad.csv", "0.95", "bad.csv:2:"},
        {"good.csv", "1", "--probability"},
        {"good.csv", "0,3", "--probability"},
        {"good.csv", "0.3", "--probability"},
        {"good.csv", "0,9,5", "--probability"},
        {"yok.csv", "0.95", "yok.csv"},
        // A list without a single deviation gives the probability nothing to hold.
        {"empty.csv", "0.95", "empty.csv: listede standart sapma yok"},
        {"header.csv", "0.95", "header.csv: listede standart sapma yok"},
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
    // Not without a list of deviations.
    {
        const QString limits = tmp.file(QStringLiteral("sinirlar.csv"));
        const ToolRun r = safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                        {broiler, QStringLiteral("--probability"), QStringLiteral("0.95"),
                                         QStringLiteral("--limits-csv"), limits});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("--probability yalnız --sd"))) << r.err.toStdString();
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

namespace {

// Name, kind, the probability asked, the mix's standard deviation and the one reached, per
// limit of a limits file.
const char* kSafetytoolCertainReader = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
for r in rows[1:]:
    print('|'.join([r[0], r[1], r[3], r[5], r[6]]))
)PY";

}  // namespace

TEST(SafetyTool, LimitMetWithCertaintyIsReachedWithCertainty)
{
    zeva::test::TempDir tmp;
    ASSERT_EQ(safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp.path()}).exitCode, 0);
    // Lists where a binding limit's varying feeds all stay out of the safe
    // formula (HP of the broiler feed, NDF of the ration), beside limits that
    // do vary; each was seen reported at 50 % (or near 0 %) while met.
    struct Case {
        const char* problem;
        const char* probability;
        const char* list;
        const char* limit;  // "name|kind" that must be met with certainty
    } cases[] = {
        {"BROYLER", "0.99",
         "SOYA KÜSPESİ 48;ME_KA;3\nDL-METİYONİN;ME_KA;0.05\nBUĞDAY;HP;1\nTUZ;KALSIYUM;1\nBUĞDAY;KALSIYUM;0.05\n"
         "DİKALS.FOSFAT;FFOSFOR;0.01\nSOYA KÜSPESİ 48;FFOSFOR;3\nKİREÇ TAŞI;LIZIN;3\nMISIR;LIZIN;0.01\n"
         "DL-METİYONİN;LIZIN;0.01\nSOYA YAĞI;METIONIN;0.2\nMISIR;METIONIN;0.01\n",
         "HP|Alt"},
        {"SUTINEGI", "0,9",
         "ARPA;NEL;0.01\nTUZ;HP;3\nAYÇİÇEK KÜSP 28;HP;3\nBUĞDAY SAMANI;NDF;0.2\nBUĞDAY KEPEĞİ;NDF;3\n"
         "KİREÇ TAŞI;ADF;0.05\nMISIR SİLAJI;ADF;0.05\nBUĞDAY KEPEĞİ;ADF;0.01\nTUZ;HY;1\nMISIR;HY;3\n"
         "MISIR SİLAJI;HY;0.01\nKİREÇ TAŞI;KALSIYUM;0.2\nSOYA KÜSPESİ 44;KALSIYUM;3\nDİKALS.FOSFAT;KALSIYUM;0.2\n"
         "ARPA;FOSFOR;1\nAYÇİÇEK KÜSP 28;FOSFOR;1\nSOYA KÜSPESİ 44;FOSFOR;0.01\n",
         "NDF|Üst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const QString problem = tmp.file(QStringLiteral("Data/%1.ZVF").arg(QLatin1String(c.problem)));
        writeFile(tmp.file(QStringLiteral("ss.csv")), c.list);
        const QString limits = tmp.file(QStringLiteral("sinirlar.csv"));
        QFile::remove(limits);
        const ToolRun r = safetytoolRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                        {problem, QStringLiteral("--sd"), tmp.file(QStringLiteral("ss.csv")),
                                         QStringLiteral("--probability"), QString::fromUtf8(c.probability),
                                         QStringLiteral("--limits-csv"), limits});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const ToolRun read = safetytoolRun(QStringLiteral("/usr/bin/python3"),
                                           {QStringLiteral("-c"), QString::fromUtf8(kSafetytoolCertainReader), limits});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        bool seen = false;
        for (const QString& l : QString::fromUtf8(read.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = l.split(QLatin1Char('|'));
            ASSERT_EQ(f.size(), 5) << l.toStdString();
            // Every limit is met as asked (to the solve's tolerance, well
            // within the report's 0.01 %); one with no deviation in the mix is
            // met with certainty.
            EXPECT_GE(f[4].toDouble(), f[2].toDouble() - 1e-5) << l.toStdString();
            if (f[3].toDouble() == 0.0) {
                EXPECT_EQ(f[4], QStringLiteral("1")) << l.toStdString();
            }
            seen = seen || f[0] + QLatin1Char('|') + f[1] == QString::fromUtf8(c.limit);
            if (f[0] + QLatin1Char('|') + f[1] == QString::fromUtf8(c.limit)) {
                EXPECT_EQ(f[3], QStringLiteral("0")) << l.toStdString();
            }
        }
        EXPECT_TRUE(seen) << read.out.toStdString();
        // The report says so too: 100.00 reached.
        const QString report = zeva::cp1254::decode(
            zeva::test::readAll(tmp.file(QStringLiteral("Data/%1_GUVENLI.TXT").arg(QLatin1String(c.problem)))));
        const QStringList want = QString::fromUtf8(c.limit).split(QLatin1Char('|'));
        int lines = 0;
        for (const QString& line : report.split(QStringLiteral("\r\n"))) {
            const QStringList cells = line.simplified().split(QLatin1Char(' '));
            if (cells.size() == 8 && cells[0] == want[0] && cells[1] == want[1]) {
                EXPECT_EQ(cells[6], QStringLiteral("100.00")) << line.toStdString();
                ++lines;
            }
        }
        EXPECT_EQ(lines, 1);
    }
}

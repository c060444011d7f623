// zeva-solve for scripts: the solution and its ranges as CSV files, read back
// by Python's csv module; the ranges report; a price list applied for one
// solve, and a bad price list that stops everything.
#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/optimizer.h"
#include "core/ranging.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "tools/consoleport.h"
#include "tools/exampleproblem.h"

#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstring>

#include <gtest/gtest.h>

using namespace zeva;

namespace {

constexpr qint64 kEpoch = 1709802303;

using test::readAll;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result run(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::number(kEpoch));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

Result solveTool(const QStringList& args)
{
    return run(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
}

// Python's csv module reads the two files; the rows come back as JSON.
const char* kReader = R"PY(
import csv, json, sys
out = []
for path in sys.argv[1:]:
    with open(path, newline='', encoding='utf-8') as f:
        out.append(list(csv.reader(f, strict=True)))
print(json.dumps(out))
)PY";

QList<QList<QStringList>> readCsvWithPython(const QStringList& files)
{
    const Result r = run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(kReader)} + files);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QList<QStringList>> out;
    for (const QJsonValue& file : QJsonDocument::fromJson(r.out.toUtf8()).array()) {
        QList<QStringList> rows;
        for (const QJsonValue& row : file.toArray()) {
            QStringList cells;
            for (const QJsonValue& c : row.toArray())
                cells << c.toString();
            rows << cells;
        }
        out << rows;
    }
    return out;
}

// The ranges of the same solve in this process.
Ranges rangesInProcess(const QString& path)
{
    ConsolePort port;
    port.quiet = true;
    Ranges r;
    if (!FileCommands(port).DOOPENFILE(path))
        return r;
    OptimizerOptions o;
    o.reportStep = [&r](Optimizer& opt) {
        r = computeRanges(opt);
        return true;
    };
    if (G().APARAMS.value(PRM_TYPE) == QLatin1String("G"))
        GR_OPTIMIZER opt(port, o);
    else
        KY_OPTIMIZER opt(port, o);
    G().reset();
    return r;
}

::testing::AssertionResult sameCell(const QString& cell, const OptReal& v)
{
    if (!v) {
        if (cell.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "[" << cell.toStdString() << "] for an unbounded end";
    }
    bool ok = false;
    const double d = cell.toDouble(&ok);
    if (ok && std::fabs(d - *v) <= 1e-9 * std::max(1.0, std::fabs(*v)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "[" << cell.toStdString() << "] vs " << *v;
}

class SolveCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        G().reset();
        // The two examples, and the broiler feed with a feed whose name
        // holds a comma and quotes.
        const Result made = run(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        QString error;
        ASSERT_TRUE(loadExampleProblem(QStringLiteral(ZEVA_SOURCE_DATA "/examples/BROYLER.txt"), &error))
            << error.toStdString();
        G().AYMTABLE[2][YMNAME] = QStringLiteral("SOYA \"48\", KÜS").leftJustified(kYmNameWidth);
        G().rebuildFeedNames();
        ConsolePort port;
        port.quiet = true;
        ASSERT_TRUE(writeExampleProblem(data(QStringLiteral("ADLAR.ZVF")), port, &error)) << error.toStdString();
        G().reset();
    }
    void TearDown() override { G().reset(); }

    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }

    test::TempDir tmp_;
};

}  // namespace

TEST_F(SolveCsvTest, CsvFilesReadBackByPythonEqualTheRanges)
{
    for (const QString& name : {QStringLiteral("ADLAR"), QStringLiteral("SUTINEGI")}) {
        SCOPED_TRACE(name.toStdString());
        const QString problem = data(name + QStringLiteral(".ZVF"));
        const QString feeds = tmp_.file(name + QStringLiteral("-yem.csv"));
        const QString limits = tmp_.file(name + QStringLiteral("-sinir.csv"));
        const QByteArray before = readAll(problem);
        const Result r = solveTool({problem, QStringLiteral("--feeds-csv"), feeds, QStringLiteral("--limits-csv"),
                                    limits, QStringLiteral("--ranges")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(data(name + QStringLiteral(".TXT"))));
        EXPECT_TRUE(QFile::exists(data(name + QStringLiteral(".ARL"))));
        EXPECT_EQ(readAll(problem), before);

        const Ranges want = rangesInProcess(problem);
        ASSERT_TRUE(want.valid);
        const QList<QList<QStringList>> csv = readCsvWithPython({feeds, limits});
        ASSERT_EQ(csv.size(), 2);
        const QList<QStringList>& f = csv[0];
        ASSERT_EQ(f.size(), static_cast<int>(want.feeds.size()) + 1);
        EXPECT_EQ(f[0], (QStringList{"Yem Maddesi", "Fiyat", "Miktar", "En Düşük Fiyat", "En Yüksek Fiyat"}));
        for (size_t i = 0; i < want.feeds.size(); ++i) {
            const FeedRange& w = want.feeds[i];
            const QStringList& row = f[static_cast<int>(i) + 1];
            ASSERT_EQ(row.size(), 5);
            EXPECT_EQ(row[0], w.name);
            EXPECT_TRUE(sameCell(row[1], w.price));
            EXPECT_TRUE(sameCell(row[2], w.amount));
            EXPECT_TRUE(sameCell(row[3], w.lowPrice));
            EXPECT_TRUE(sameCell(row[4], w.highPrice));
        }
        const QList<QStringList>& l = csv[1];
        ASSERT_EQ(l.size(), static_cast<int>(want.limits.size()) + 1);
        EXPECT_EQ(l[0], (QStringList{"Sınırlık", "Tipi", "Sınır Değeri", "Hesaplanan Değer", "Gölge Fiyat",
                                     "En Düşük Değer", "En Yüksek Değer"}));
        for (size_t i = 0; i < want.limits.size(); ++i) {
            const LimitRange& w = want.limits[i];
            const QStringList& row = l[static_cast<int>(i) + 1];
            ASSERT_EQ(row.size(), 7);
            EXPECT_EQ(row[0], w.name);
            EXPECT_EQ(row[1], w.kind);
            EXPECT_TRUE(sameCell(row[2], w.limit));
            EXPECT_TRUE(sameCell(row[3], w.reached));
            EXPECT_TRUE(sameCell(row[4], w.shadow));
            EXPECT_TRUE(sameCell(row[5], w.lowLimit));
            EXPECT_TRUE(sameCell(row[6], w.highLimit));
        }
    }
    // The broiler example: maize stays in the mix up to 11.38 TL/Kg; the
    // name with a comma and quotes comes back whole.
    const QList<QList<QStringList>> broiler = readCsvWithPython({tmp_.file(QStringLiteral("ADLAR-yem.csv"))});
    ASSERT_EQ(broiler.size(), 1);
    ASSERT_GT(broiler[0].size(), 3);
    EXPECT_EQ(broiler[0][1][0], QStringLiteral("MISIR"));
    EXPECT_NEAR(broiler[0][1][4].toDouble(), 11.38, 0.005);
    EXPECT_EQ(broiler[0][3][0], QStringLiteral("SOYA \"48\", KÜS"));
}

// A price list re-solves the problem at its prices without changing the
// problem file; a feed the problem lacks is named.
TEST_F(SolveCsvTest, PriceListTakesThePricesForThisSolve)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(writeFile(list, "Yem Maddesi;Fiyat\r\nMISIR;12,75\r\n\r\n\"BUĞDAY\";9.5\r\nYULAF;8\r\n"));
    const QString feeds = tmp_.file(QStringLiteral("yem.csv"));
    const Result r = solveTool({problem, QStringLiteral("--prices"), list, QStringLiteral("--feeds-csv"), feeds});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, list + QStringLiteral(": \"YULAF\" yem maddesi problemde yok\n"
                                           "2 fiyat alındı; listedeki 1 ad problemde yok.\n"));
    EXPECT_EQ(readAll(problem), before);
    const QString report = cp1254::decode(readAll(data(QStringLiteral("BROYLER.TXT"))));
    EXPECT_TRUE(report.contains(QStringLiteral("MISIR                     12.750"))) << report.toStdString();
    const QList<QList<QStringList>> csv = readCsvWithPython({feeds});
    ASSERT_EQ(csv.size(), 1);
    EXPECT_EQ(csv[0][1].mid(0, 2), (QStringList{"MISIR", "12.75"}));
    EXPECT_EQ(csv[0][2].mid(0, 2), (QStringList{"BUĞDAY", "9.5"}));
}

// A bad line of the price list is named with its number and nothing at all
// is written: no report, no CSV, the problem file as it was.
TEST_F(SolveCsvTest, BadPriceListLineWritesNothing)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    const QString feeds = tmp_.file(QStringLiteral("yem.csv"));
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"MISIR;abc", "fiyat bir sayı değil"},
        {"MISIR;-5", "fiyat bir sayı değil"},
        {"MISIR", "bekleniyor"},
        {"MISIR;10;11", "bekleniyor"},
        {"\"MISIR;10", "tırnak hatası"},
        {";10", "yem maddesi adı yok"},
        {"MISIR;123456789", "fiyat çok büyük"},
        {"MISIR;1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000",
         "fiyat çok büyük"},
        {"MISIR;1.234", "belirsiz"},
        {"buğday;8", "2. satırda da fiyat var"},
        {"MISIR\t\x01;5\x00", "NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray line(c.line, static_cast<qsizetype>(std::strlen(c.line)) + (QByteArray(c.why) == "NUL"));
        ASSERT_TRUE(writeFile(list, QByteArray("ad;fiyat\nBUĞDAY;9\n") + line + "\nTUZ;3\n"));
        const Result r = solveTool({problem, QStringLiteral("--prices"), list, QStringLiteral("--ranges"),
                                    QStringLiteral("--feeds-csv"), feeds});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith(list + QStringLiteral(":3: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.why))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        EXPECT_EQ(QDir(tmp_.file(QStringLiteral("Data"))).entryList({QStringLiteral("BROYLER.*")}, QDir::Files),
                  QStringList{QStringLiteral("BROYLER.ZVF")});
        EXPECT_FALSE(QFile::exists(feeds));
    }
}

// Every option is in the usage text; an option given twice is a usage error.
TEST_F(SolveCsvTest, UsageNamesEveryOption)
{
    const Result r = solveTool({});
    EXPECT_EQ(r.exitCode, 2);
    for (const char* option : {"--amount", "--currency", "--weight", "--prices", "--ranges", "--feeds-csv",
                               "--limits-csv"})
        EXPECT_TRUE(r.err.contains(QLatin1String(option))) << option;
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    EXPECT_EQ(solveTool({problem, QStringLiteral("--ranges"), QStringLiteral("--ranges")}).exitCode, 2);
    EXPECT_EQ(solveTool({problem, QStringLiteral("--feeds-csv")}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER.TXT"))));
}

// No optimum: the solution report is written, the ranges and CSV files are
// not, and the exit status tells it.
TEST_F(SolveCsvTest, NoOptimumWritesOnlyTheSolutionReport)
{
    QString error;
    ASSERT_TRUE(loadExampleProblem(QStringLiteral(ZEVA_SOURCE_DATA "/examples/BROYLER.txt"), &error));
    for (Row& r : G().ABMTABLE)
        if (AllTrim(r[BMNAME]) == QLatin1String("HP"))
            r[BMLLIMIT] = QStringLiteral("    80.0000");
    ConsolePort port;
    port.quiet = true;
    const QString problem = data(QStringLiteral("OLMAZ.ZVF"));
    ASSERT_TRUE(writeExampleProblem(problem, port, &error)) << error.toStdString();
    G().reset();
    const QString feeds = tmp_.file(QStringLiteral("yem.csv"));
    const Result r = solveTool({problem, QStringLiteral("--ranges"), QStringLiteral("--feeds-csv"), feeds});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLMAZ.TXT"))));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("OLMAZ.ARL"))));
    EXPECT_FALSE(QFile::exists(feeds));
}

// A list as Excel saves it on a Turkish Windows: Windows-1254, names in
// lower case with Turkish letters, decimal commas, CR LF. Both examples are
// solved at the new prices; standard error ends with the summary line.
TEST_F(SolveCsvTest, Windows1254PriceListResolvesBothExamples)
{
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(writeFile(list, cp1254::encode(QStringLiteral(
                                    "Yem Maddesi;Fiyat (TL/Kg)\r\nmısır;11,25\r\nsoya küspesi 48;23,5\r\n"
                                    "dl-metiyonin;95\r\nmısır silajı;3,1\r\narpa;9,75\r\nsoya küspesi 44;20,25\r\n"))));
    const struct {
        const char* problem;
        const char* lines;  // lines the report must show
        const char* summary;
    } cases[] = {
        {"BROYLER", "MISIR                     11.250|DL-METİYONİN              95.000",
         "3 fiyat alındı; listedeki 3 ad problemde yok."},
        {"SUTINEGI", "MISIR SİLAJI              3.100|ARPA                      9.750",
         "4 fiyat alındı; listedeki 2 ad problemde yok."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const QString problem = data(QString::fromLatin1(c.problem) + QStringLiteral(".ZVF"));
        const QByteArray before = readAll(problem);
        const Result r = solveTool({problem, QStringLiteral("--prices"), list});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(QString::fromUtf8(c.summary) + QLatin1Char('\n'))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        const QString report = cp1254::decode(readAll(data(QString::fromLatin1(c.problem) + QStringLiteral(".TXT"))));
        for (const QString& line : QString::fromUtf8(c.lines).split(QLatin1Char('|')))
            EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n" << report.toStdString();
    }
}

// A list of which no price is taken, or whose first line is a price that is
// not a number, writes nothing and says why.
TEST_F(SolveCsvTest, PriceListWithNothingTakenWritesNothing)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"Yem;Fiyat\nYULAF;3\nmisir;4\n", "0 fiyat alındı; listedeki 2 ad problemde yok.\n"},
        {"MISIR;99.5x\nBUĞDAY;9\n", ":1: fiyat bir sayı değil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(writeFile(list, c.text));
        const Result r = solveTool({problem, QStringLiteral("--prices"), list, QStringLiteral("--ranges")});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        EXPECT_EQ(QDir(tmp_.file(QStringLiteral("Data"))).entryList({QStringLiteral("BROYLER.*")}, QDir::Files),
                  QStringList{QStringLiteral("BROYLER.ZVF")});
    }
}

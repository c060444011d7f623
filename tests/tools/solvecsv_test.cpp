// zeva-solve for scripts: the solution and its ranges as CSV files, read back
// by Python's csv module; the ranges report; a price list applied for one
// solve, and a bad price list that stops everything.
#include "core/activeproblem.h"
#include "core/filecommands.h"
#include "core/optimizer.h"
#include "core/ranging.h"
#include "core/sweep.h"
#include "platform/codec.h"
#include "platform/runtime.h"
#include "tools/consoleport.h"
#include "tools/exampleproblem.h"

#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include <gtest/gtest.h>

using namespace zeva;

namespace {

constexpr qint64 kEpoch = 1709802303;

using test::readAll;

bool solvecsvWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as written
};

Result solvecsvRun(const QString& program, const QStringList& args)
{
    const test::ToolRun r = test::runProgram(program, args, {}, kEpoch);
    return {r.exitCode, QString::fromUtf8(r.out), r.err, r.out};
}

Result solveTool(const QStringList& args)
{
    return solvecsvRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
}

// Python's csv module reads the two files; the rows come back as JSON.
const char* kSolvecsvReader = R"PY(
import csv, json, sys
out = []
for path in sys.argv[1:]:
    with open(path, newline='', encoding='utf-8') as f:
        out.append(list(csv.reader(f, strict=True)))
print(json.dumps(out))
)PY";

QList<QList<QStringList>> readCsvWithPython(const QStringList& files)
{
    const Result r = solvecsvRun(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(kSolvecsvReader)} + files);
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
        GR_OPTIMIZER opt(port, G(), o);
    else
        KY_OPTIMIZER opt(port, G(), o);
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
        const Result made = solvecsvRun(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"), {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()});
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
            const FeedRange w = withPriceFloor(want.feeds[i], want.cost);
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

    // Maize's range reaches below 0: the CSV and the report say 0, and the
    // report's cost at that end is the cost of the same shares with maize
    // free, summed here from the CSV's prices and shares.
    EXPECT_EQ(broiler[0][1][3], QStringLiteral("0"));
    double costWithFreeMaize = 0.0;
    for (int i = 2; i < broiler[0].size(); ++i)
        costWithFreeMaize += broiler[0][i][1].toDouble() * broiler[0][i][2].toDouble();
    const QStringList report = cp1254::decode(readAll(data(QStringLiteral("ADLAR.ARL")))).split(QStringLiteral("\r\n"));
    bool seen = false;
    for (const QString& line : report) {
        if (line.contains(QStringLiteral("SINIRLIK ARALIKLARI")))
            break;  // shadow prices may be below 0; prices may not
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        for (const QString& c : cells)
            EXPECT_FALSE(c.startsWith(QLatin1Char('-')) && c.size() > 1 && c.at(1).isDigit()) << line.toStdString();
        if (cells.size() == 7 && cells[0] == QLatin1String("MISIR")) {
            seen = true;
            EXPECT_EQ(cells[3], QStringLiteral("0.000"));
            EXPECT_NEAR(cells[5].toDouble(), costWithFreeMaize, 0.0015) << line.toStdString();
        }
    }
    EXPECT_TRUE(seen);
}

// A price list re-solves the problem at its prices without changing the
// problem file; a feed the problem lacks is named.
TEST_F(SolveCsvTest, PriceListTakesThePricesForThisSolve)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(solvecsvWriteFile(list, "Yem Maddesi;Fiyat\r\nMISIR;12,75\r\n\r\n\"BUĞDAY\";9.5\r\nYULAF;8\r\n"));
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
        ASSERT_TRUE(solvecsvWriteFile(list, QByteArray("ad;fiyat\nBUĞDAY;9\n") + line + "\nTUZ;3\n"));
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
// not, and the exit status tells it whatever options are given.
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
    const QList<QStringList> optionSets{
        {},
        {QStringLiteral("--ranges")},
        {QStringLiteral("--ranges"), QStringLiteral("--feeds-csv"), feeds},
        {QStringLiteral("--amount"), QStringLiteral("2000")},
    };
    for (const QStringList& options : optionSets) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        QFile::remove(data(QStringLiteral("OLMAZ.TXT")));
        const Result r = solveTool(QStringList{problem} + options);
        EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Optimum çözüm bulunamadı"))) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(data(QStringLiteral("OLMAZ.TXT"))));
        EXPECT_FALSE(QFile::exists(data(QStringLiteral("OLMAZ.ARL"))));
        EXPECT_FALSE(QFile::exists(feeds));
    }
}

// No output may be an input or another output, through links and letter
// case too: refused before anything is written, every file as it was.
TEST_F(SolveCsvTest, OutputsNeverOverwriteInputsOrEachOther)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = readAll(problem);
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    const QByteArray listBytes("MISIR;12\n");
    ASSERT_TRUE(solvecsvWriteFile(list, listBytes));
    const QString link = tmp_.file(QStringLiteral("problem-link.csv"));
    ASSERT_TRUE(QFile::link(problem, link));
    const QString arl = data(QStringLiteral("BROYLER.ARL"));
    const QString sameCsv = tmp_.file(QStringLiteral("ikisi.csv"));
    const QString feeds = QStringLiteral("--feeds-csv");
    const QString limits = QStringLiteral("--limits-csv");
    const QList<QStringList> cases{
        {feeds, problem},
        {limits, data(QStringLiteral("broyler.zvf"))},
        {feeds, link},
        {feeds, tmp_.file(QStringLiteral("Data/../Data/BROYLER.ZVF"))},
        {feeds, sameCsv, limits, sameCsv},
        {limits, data(QStringLiteral("BROYLER.TXT"))},
        {QStringLiteral("--ranges"), feeds, arl},
        {QStringLiteral("--prices"), list, feeds, list},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const Result r = solveTool(QStringList{problem} + options);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("aynı dosya"))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        EXPECT_EQ(readAll(list), listBytes);
        EXPECT_EQ(QDir(tmp_.file(QStringLiteral("Data"))).entryList({QStringLiteral("BROYLER.*")}, QDir::Files),
                  QStringList{QStringLiteral("BROYLER.ZVF")});
        EXPECT_FALSE(QFile::exists(sameCsv));
    }
    // Different files are fine.
    const Result ok = solveTool({problem, QStringLiteral("--ranges"), feeds, tmp_.file(QStringLiteral("y.csv")),
                                 limits, tmp_.file(QStringLiteral("s.csv"))});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(readAll(problem), before);
}

// A list as Excel saves it on a Turkish Windows: Windows-1254, names in
// lower case with Turkish letters, decimal commas, CR LF. Both examples are
// solved at the new prices; standard error ends with the summary line.
TEST_F(SolveCsvTest, Windows1254PriceListResolvesBothExamples)
{
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(solvecsvWriteFile(list, cp1254::encode(QStringLiteral(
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
        ASSERT_TRUE(solvecsvWriteFile(list, c.text));
        const Result r = solveTool({problem, QStringLiteral("--prices"), list, QStringLiteral("--ranges")});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        EXPECT_EQ(QDir(tmp_.file(QStringLiteral("Data"))).entryList({QStringLiteral("BROYLER.*")}, QDir::Files),
                  QStringList{QStringLiteral("BROYLER.ZVF")});
    }
}

namespace {

// Python's csv module reads a --csv-tr file as a spreadsheet in a Turkish
// locale would: ';' between cells, UTF-8 after a BOM; the rows as JSON.
const char* kTurkishReader = R"PY(
import csv, json, sys
out = []
for path in sys.argv[1:]:
    raw = open(path, 'rb').read()
    assert raw.startswith(b'\xef\xbb\xbf'), 'no BOM'
    with open(path, newline='', encoding='utf-8-sig') as f:
        out.append(list(csv.reader(f, delimiter=';', strict=True)))
print(json.dumps(out))
)PY";

// A Turkish number cell: decimal comma, never a point.
::testing::AssertionResult sameTurkishCell(const QString& cell, const OptReal& v)
{
    if (cell.contains(QLatin1Char('.')))
        return ::testing::AssertionFailure() << "[" << cell.toStdString() << "] has a point";
    return sameCell(QString(cell).replace(QLatin1Char(','), QLatin1Char('.')), v);
}

}  // namespace

// --csv-tr: ';' between cells, decimal commas and a BOM, the same numbers.
TEST_F(SolveCsvTest, TurkishCsvFilesOpenAsColumns)
{
    for (const QString& name : {QStringLiteral("ADLAR"), QStringLiteral("SUTINEGI")}) {
        SCOPED_TRACE(name.toStdString());
        const QString problem = data(name + QStringLiteral(".ZVF"));
        const QString feeds = tmp_.file(name + QStringLiteral("-yem.csv"));
        const QString limits = tmp_.file(name + QStringLiteral("-sinir.csv"));
        const Result r = solveTool({problem, QStringLiteral("--csv-tr"), QStringLiteral("--feeds-csv"), feeds,
                                    QStringLiteral("--limits-csv"), limits});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Ranges want = rangesInProcess(problem);
        ASSERT_TRUE(want.valid);
        const Result read = solvecsvRun(QStringLiteral("/usr/bin/python3"),
                                QStringList{QStringLiteral("-c"), QString::fromUtf8(kTurkishReader), feeds, limits});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        const QJsonArray files = QJsonDocument::fromJson(read.out.toUtf8()).array();
        ASSERT_EQ(files.size(), 2);
        const QJsonArray f = files[0].toArray();
        ASSERT_EQ(f.size(), static_cast<int>(want.feeds.size()) + 1);
        for (size_t i = 0; i < want.feeds.size(); ++i) {
            const QJsonArray row = f[static_cast<int>(i) + 1].toArray();
            ASSERT_EQ(row.size(), 5);
            EXPECT_EQ(row[0].toString(), want.feeds[i].name);
            EXPECT_TRUE(sameTurkishCell(row[1].toString(), want.feeds[i].price));
            EXPECT_TRUE(sameTurkishCell(row[2].toString(), want.feeds[i].amount));
            EXPECT_TRUE(sameTurkishCell(row[3].toString(), withPriceFloor(want.feeds[i], want.cost).lowPrice));
        }
        const QJsonArray l = files[1].toArray();
        ASSERT_EQ(l.size(), static_cast<int>(want.limits.size()) + 1);
        for (size_t i = 0; i < want.limits.size(); ++i) {
            const QJsonArray row = l[static_cast<int>(i) + 1].toArray();
            ASSERT_EQ(row.size(), 7);
            EXPECT_TRUE(sameTurkishCell(row[4].toString(), want.limits[i].shadow));
            EXPECT_TRUE(sameTurkishCell(row[5].toString(), want.limits[i].lowLimit));
        }
    }
}

// The sweep's CSV carries the amounts unrounded (the same doubles as the
// sweep in this process, a zero of the solver written 0), says when they are
// dry matter, and takes --csv-tr too.
TEST_F(SolveCsvTest, SweepCsvAmountsUnroundedAndDryMatterSaid)
{
    const QString broiler = data(QStringLiteral("BROYLER.ZVF"));
    const Result r = solveTool({broiler, QStringLiteral("--sweep"), QStringLiteral("price:MISIR:8:14:6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ConsolePort port;
    port.quiet = true;
    ASSERT_TRUE(FileCommands(port).DOOPENFILE(broiler));
    QString error;
    const auto target = findSweepTarget(SweepTarget::Kind::Price, QStringLiteral("MISIR"), &error, G());
    ASSERT_TRUE(target) << error.toStdString();
    const SweepResult want = runSweep(G(), *target, 8, 14, 6);
    G().reset();
    const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<int>(want.steps.size()) + 1);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("kuru madde")));
    int small = 0;
    for (size_t k = 0; k < want.steps.size(); ++k) {
        const QStringList cells = lines[static_cast<int>(k) + 1].split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 4 + static_cast<int>(want.feeds.size()));
        for (size_t j = 0; j < want.steps[k].amounts.size(); ++j) {
            const double a = want.steps[k].amounts[j];
            const double expected = std::fabs(a) < 1e-7 ? 0.0 : a;
            EXPECT_EQ(cells[4 + static_cast<int>(j)].toDouble(), expected) << k << " " << j;
            if (expected > 0 && expected < 0.01)
                ++small;
        }
    }
    EXPECT_GT(small, 0);  // the small amounts (DL-METİYONİN's) are there to be checked

    const QString ration = data(QStringLiteral("SUTINEGI.ZVF"));
    const Result tr =
        solveTool({ration, QStringLiteral("--csv-tr"), QStringLiteral("--sweep"), QStringLiteral("price:ARPA:8:10:2")});
    ASSERT_EQ(tr.exitCode, 0) << tr.err.toStdString();
    ASSERT_TRUE(tr.outBytes.startsWith("\xEF\xBB\xBF")) << tr.out.left(20).toStdString();
    const QStringList rl = QString::fromUtf8(tr.outBytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rl.size(), 4);
    EXPECT_TRUE(rl[0].startsWith(QStringLiteral("Adım;Değer;Maliyet;Durum;MISIR SİLAJI (kuru madde);")))
        << rl[0].toStdString();
    EXPECT_TRUE(rl[2].startsWith(QStringLiteral("1;9;"))) << rl[2].toStdString();
    EXPECT_FALSE(rl[2].contains(QLatin1Char('.'))) << rl[2].toStdString();
}

namespace {

// A supplier's sheet as LibreOffice saves it on a Turkish Windows: Windows-1254
// (the lira sign, which it cannot hold, written "?"), ';' between cells, every
// line as wide as the widest, a title, a units row, a running number and a
// code before the name, a subtotal and a footnote.
QByteArray suppliersSheet1254()
{
    return cp1254::encode(QStringLiteral("ABC Yem Ticaret - Haftalık Fiyat Listesi;;;;\r\n"
                                         "Tarih: 07.12.2026;;;;\r\n"
                                         "Sıra;Kod;Ürün Adı;Birim;Fiyat\r\n"
                                         ";;;;TL/kg\r\n"
                                         "1;HM-001;mısır;kg;11,25 ₺\r\n"
                                         "2;HM-002;soya küspesi 48;kg;22,40 ₺\r\n"
                                         "3;HM-003;Keten tohumu;kg;7,50 ₺\r\n"
                                         ";;Ara Toplam;;41,15 ₺\r\n"
                                         "* Fiyatlara KDV dahil değildir.;;;;\r\n"));
}

// The same prices in a workbook of two sheets, the prices' sheet with a
// hidden row; written by openpyxl.
const char* kTwoSheetWorkbook = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Fiyatlar'
rows = [['ABC Yem - Fiyat Listesi'], None, ['Sıra', 'Kod', 'Ürün Adı', 'Fiyat (TL/kg)'],
        [1, 'HM-001', 'Mısır', 11.25], [2, 'HM-002', 'Soya Küspesi 48', '22,40 ₺'], [3, 'HM-003', 'Keten tohumu', 7.5],
        [None, None, 'Genel Toplam', 41.15], ['* KDV hariç']]
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row or [], start=1):
        if v is not None:
            ws.cell(row=r, column=c, value=v)
ws.row_dimensions[6].hidden = True
wb.create_sheet('Notlar').cell(row=1, column=1, value='Teslim: fabrikada')
wb.save(sys.argv[1])
)PY";

}  // namespace

// zeva-solve reads a price sheet as suppliers send it, by what its columns
// mean (the window's guess), or by the layout the script gives.
TEST_F(SolveCsvTest, PriceSheetsAsSuppliersSendThem)
{
    const QString problem = data(QStringLiteral("BROYLER.ZVF"));
    const QString report = data(QStringLiteral("BROYLER.TXT"));
    const QString csv = tmp_.file(QStringLiteral("tedarikci.csv"));
    ASSERT_TRUE(solvecsvWriteFile(csv, suppliersSheet1254()));
    const QString twoCells = tmp_.file(QStringLiteral("iki.csv"));
    ASSERT_TRUE(solvecsvWriteFile(twoCells, QStringLiteral("Yem;Fiyat\nMISIR;11,25 ₺\nSOYA KÜSPESİ 48;TL 22,40\n").toUtf8()));
    // Two columns as LibreOffice saves them: a title, a total and a footnote.
    const QString narrow = tmp_.file(QStringLiteral("dar.csv"));
    ASSERT_TRUE(solvecsvWriteFile(narrow, cp1254::encode(QStringLiteral(
                                              "ABC Yem - Fiyat Listesi;\r\nÜrün;Fiyat\r\nMISIR;11,25 ₺\r\n"
                                              "SOYA KÜSPESİ 48;22,40 ₺\r\nToplam;33,65 ₺\r\n* KDV hariç;\r\n"))));
    const QString book = tmp_.file(QStringLiteral("tedarikci.xlsx"));
    const Result made =
        solvecsvRun(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kTwoSheetWorkbook), book});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString name = QStringLiteral("--name-column");
    const QString price = QStringLiteral("--price-column");
    const QString sheet = QStringLiteral("--sheet");
    const struct {
        QStringList options;
        int exitCode;
        const char* says;  // on standard error, '|' between parts
    } cases[] = {
        {{csv}, 0, "Toplam satırları atlandı: 1 (8. satır)|dipnot satırları atlandı: 1 (9. satır)|2 fiyat alındı;"},
        {{twoCells}, 0, "2 fiyat alındı; listedeki 0 ad problemde yok."},
        {{narrow}, 0, "Başlığın üstündeki satırlar atlandı: 1 (1. satır)|Toplam satırları atlandı: 1 (5. satır)|2 fiyat alındı;"},
        {{book}, 2, "tedarikci.xlsx: çalışma kitabında 2 sayfa var (Fiyatlar, Notlar); okunacak sayfayı --sheet ile verin."},
        {{book, sheet, QStringLiteral("Fiyatlar")}, 0, "gizli olan satırlar da okundu: 1 (6. satır)|2 fiyat alındı;"},
        {{book, sheet, QStringLiteral("Fiyatlar"), price, QStringLiteral("D"), name, QStringLiteral("ürün adı")}, 0,
         "2 fiyat alındı;"},
        {{csv, QStringLiteral("--header-row"), QStringLiteral("3"), price, QStringLiteral("Fiyat")}, 0, "2 fiyat alındı;"},
        // The code column chosen as the names: no name reaches a feed.
        {{csv, name, QStringLiteral("Kod")}, 2, "0 fiyat alındı; listedeki 3 ad problemde yok."},
        // The running number chosen as the price by hand is read as asked.
        {{csv, price, QStringLiteral("A")}, 0, "2 fiyat alındı;"},
        {{csv, price, QStringLiteral("İskonto")}, 2, "--price-column \"İskonto\": 3. satırdaki başlıklarda yok"},
        {{csv, sheet, QStringLiteral("Fiyatlar")}, 2, "--sheet yalnız .xlsx ve .ods"},
    };
    const QByteArray before = readAll(problem);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        QFile::remove(report);
        const Result r = solveTool(QStringList{problem, QStringLiteral("--prices")} + c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        for (const QString& part : QString::fromUtf8(c.says).split(QLatin1Char('|')))
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("başlığı fiyat diyen"))) << r.err.toStdString();
        EXPECT_EQ(readAll(problem), before);
        EXPECT_EQ(QFile::exists(report), c.exitCode == 0);
        if (c.exitCode != 0)
            continue;
        const QString text = cp1254::decode(readAll(report));
        if (c.options.contains(QStringLiteral("A"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("MISIR                      1.000"))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("MISIR                     11.250"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("SOYA KÜSPESİ 48           22.400"))) << text.toStdString();
        }
    }
    // Two columns whose headers name a price: the guess takes the first and
    // says so, with the option that takes the other; the option given, the
    // run says nothing of it.
    const QString twoPrices = tmp_.file(QStringLiteral("iki_fiyat.csv"));
    ASSERT_TRUE(solvecsvWriteFile(twoPrices, cp1254::encode(QStringLiteral(
                                                 "Sıra;Ürün Adı;Liste Fiyatı;Birim Fiyat\r\n1;MISIR;12,00;11,25\r\n"
                                                 "2;SOYA KÜSPESİ 48;23,00;22,40\r\n"))));
    const struct {
        QStringList options;
        bool told;
        const char* misir;
    } twoPriceCases[] = {
        {{twoPrices}, true, "MISIR                     12.000"},
        {{twoPrices, price, QStringLiteral("Birim Fiyat")}, false, "MISIR                     11.250"},
    };
    for (const auto& c : twoPriceCases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const Result r = solveTool(QStringList{problem, QStringLiteral("--prices")} + c.options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(twoPrices + QStringLiteral(": başlığı fiyat diyen 2 kolon var (C \"Liste Fiyatı\", "
                                                            "D \"Birim Fiyat\"); C kolonu alındı. Başka bir kolon için "
                                                            "--price-column verin.")),
                  c.told)
            << r.err.toStdString();
        EXPECT_TRUE(cp1254::decode(readAll(report)).contains(QString::fromUtf8(c.misir)));
    }
    // The layout's options go with --prices, a header row is a number.
    for (const QStringList& bad : {QStringList{problem, sheet, QStringLiteral("Fiyatlar")},
                                   QStringList{problem, QStringLiteral("--supplier"), QStringLiteral("Akyem")},
                                   QStringList{problem, QStringLiteral("--prices"), csv, QStringLiteral("--header-row"),
                                               QStringLiteral("üç")}}) {
        SCOPED_TRACE(bad.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(solveTool(bad).exitCode, 2);
    }
}
}  // namespace

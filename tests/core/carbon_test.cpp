// The carbon footprint factors: the list read by the one list reader (a
// Turkish spreadsheet's ';' list in Windows-1254 with decimal commas, a
// header whose "CO2e" holds a digit, İ/ı in names) and the companion table
// beside a reference matrix, written and read back, and read by Python's
// dbfread as another program would.
#include "core/carbon.h"
#include "core/userport.h"
#include "platform/codec.h"
#include "support/fakeport.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace zeva;

struct CarbonListCase {
    const char* what;
    QByteArray bytes;
    QStringList feeds;      // read, in order; empty: refused
    QList<double> co2e;
    QList<double> luc;      // -1: left empty, not known
    const char* refusal;    // part of the refusal
};

TEST(CarbonList, TurkishListsAndTheirRefusals)
{
    const auto tr = [](const char* text) { return cp1254::encode(QString::fromUtf8(text)); };
    const CarbonListCase cases[] = {
        {"Windows-1254, decimal commas, a header with CO2e, LUC left empty, a source",
         tr("Yem maddesi;CO2e (kg/kg);LUC;Kaynak\r\nİNCE KEPEK;0,2500;0,01;GFLI 2.3\r\nmısır;0,45;;\r\n"),
         {QStringLiteral("İNCE KEPEK"), QStringLiteral("mısır")}, {0.25, 0.45}, {0.01, -1}, ""},
        {"UTF-8, ',' cells, points, no header",
         "MISIR,0.45,0.05\nBU\xc4\x9e" "DAY,1.5,0\n", {QStringLiteral("MISIR"), QStringLiteral("BUĞDAY")}, {0.45, 1.5},
         {0.05, 0.0}, ""},
        {"a bad third line", tr("Yem;CO2e;LUC\r\nMISIR;0,45;0\r\nBUĞDAY;kırk;0\r\n"), {}, {}, {}, "k.csv:3: "},
        {"a feed twice by the Turkish key", tr("MISIR;0,4\r\nmısır;0,5\r\n"), {}, {}, {}, "k.csv:2: "},
        {"a negative factor", tr("MISIR;-0,4\r\n"), {}, {}, {}, "k.csv:1: "},
        {"beyond the table's field", tr("MISIR;12345678;0\r\n"), {}, {}, {}, "sığmıyor"},
        {"an empty name", tr("Yem;CO2e\r\n;0,4\r\n"), {}, {}, {}, "k.csv:2: "},
    };
    for (const CarbonListCase& c : cases) {
        SCOPED_TRACE(c.what);
        QList<CarbonFactor> out;
        QString error;
        const bool ok = readCarbonList(readListFile(c.bytes, QStringLiteral("k.csv")), QStringLiteral("k.csv"), &out, &error);
        if (c.feeds.isEmpty()) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(out.isEmpty());
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        ASSERT_EQ(out.size(), c.feeds.size());
        for (int i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].feed, c.feeds[i]);
            EXPECT_DOUBLE_EQ(out[i].co2e, c.co2e[i]);
            EXPECT_EQ(out[i].lucKnown, c.luc[i] >= 0.0);
            EXPECT_DOUBLE_EQ(out[i].luc, std::max(c.luc[i], 0.0));
        }
    }
}

TEST(CarbonTable, NamedBesideItsTable)
{
    EXPECT_EQ(referenceCarbonFileName(QStringLiteral("MATNRC.DBF")), QStringLiteral("MATNRC_KARBON.DBF"));
    EXPECT_EQ(referenceCarbonFileName(QStringLiteral("MatKumad.dbf")), QStringLiteral("MatKumad_KARBON.DBF"));
}

// Written and read back; Python's dbfread reads the same names and values in
// Windows-1254.
TEST(CarbonTable, WrittenReadBackAndReadByDbfread)
{
    test::TempDir tmp;
    const QString path = tmp.file(QStringLiteral("MATNRC_KARBON.DBF"));
    const QList<CarbonFactor> factors{{QStringLiteral("İNCE KEPEK"), 0.25, 0.01, QStringLiteral("GFLI 2.3")},
                                      {QStringLiteral("ARPA ıslak"), 1.2345, 0.0, QString()},
                                      {QStringLiteral("MISIR"), 0.35, 0.0, QStringLiteral("Adom 2012"), false}};
    QString error;
    ASSERT_TRUE(writeCarbonTable(path, factors, &error)) << error.toStdString();
    QList<CarbonFactor> back;
    ASSERT_TRUE(readCarbonTable(path, &back, &error)) << error.toStdString();
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].feed, factors[i].feed);
        EXPECT_DOUBLE_EQ(back[i].co2e, factors[i].co2e);
        EXPECT_DOUBLE_EQ(back[i].luc, factors[i].luc);
        EXPECT_EQ(back[i].lucKnown, factors[i].lucKnown);
        EXPECT_EQ(back[i].source, factors[i].source);
    }
    const test::ToolRun py = test::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, dbfread\n"
                        "for r in dbfread.DBF(sys.argv[1], encoding='cp1254'):\n"
                        "    print(r['YM_ADI'], r['CO2E'], r['LUC'], r['KAYNAK'], sep='|')\n"),
         path});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(py.out), QStringLiteral("İNCE KEPEK|0.25|0.01|GFLI 2.3\nARPA ıslak|1.2345|0.0|\nMISIR|0.35|None|Adom 2012\n"));
}

// A refused write leaves the file as it was; a missing table is no factors,
// a damaged one is refused, a feed twice is refused with its record.
TEST(CarbonTable, RefusalsChangeNothing)
{
    test::TempDir tmp;
    const QString path = tmp.file(QStringLiteral("MATNRC_KARBON.DBF"));
    QList<CarbonFactor> out;
    QString error;
    ASSERT_TRUE(readCarbonTable(path, &out, &error));
    EXPECT_TRUE(out.isEmpty());

    ASSERT_TRUE(writeCarbonTable(path, {{QStringLiteral("MISIR"), 0.45, 0.05, QString()}}, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const QList<QList<CarbonFactor>> bad{
        {{QString(26, QLatin1Char('A')), 0.1, 0.0, QString()}},
        {{QStringLiteral("MISIR"), -0.1, 0.0, QString()}},
        {{QStringLiteral("MISIR"), 1e9, 0.0, QString()}},
        {{QStringLiteral("MISIR Ж"), 0.1, 0.0, QString()}},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(writeCarbonTable(path, b, &error)) << b.first().feed.toStdString();
        EXPECT_FALSE(error.isEmpty());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
    }

    ASSERT_TRUE(writeCarbonTable(path, {{QStringLiteral("MISIR"), 0.45, 0.05, QString()},
                                        {QStringLiteral("mısır"), 0.5, 0.0, QString()}},
                                 &error));
    EXPECT_FALSE(readCarbonTable(path, &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Kayıt 2"))) << error.toStdString();

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no table here");
    f.close();
    error.clear();
    EXPECT_FALSE(readCarbonTable(path, &out, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("MATNRC_KARBON.DBF: "))) << error.toStdString();
}

// The save re-reads the table first: a change another program made since it
// was read is written over only when the user agrees; declined, both the file
// and the fingerprint stay.
TEST(CarbonTable, SaveAsksBeforeWritingOverAnotherProgramsChange)
{
    test::TempDir tmp;
    const QString path = tmp.file(QStringLiteral("MATNRC_KARBON.DBF"));
    QString error;
    ASSERT_TRUE(writeCarbonTable(path, {{QStringLiteral("MISIR"), 0.45, 0.05, QString()}}, &error));
    QList<CarbonFactor> read;
    FileFingerprint fp;
    ASSERT_TRUE(readCarbonTable(path, &read, &error, &fp));
    const QList<CarbonFactor> mine{{QStringLiteral("MISIR"), 0.5, 0.05, QStringLiteral("ölçüm")}};
    // Unchanged on disk: saved without a question.
    test::FakePort port;
    ASSERT_TRUE(saveCarbonTable(port, path, mine, &fp));
    EXPECT_TRUE(port.boxes.isEmpty());
    // Another program writes it; then the user declines, then agrees.
    ASSERT_TRUE(writeCarbonTable(path, {{QStringLiteral("ARPA"), 0.3, 0.0, QString()}}, &error));
    const QList<CarbonFactor> theirs{{QStringLiteral("ARPA"), 0.3, 0.0, QString()}};
    for (int reply : {REPLY_NO, REPLY_YES}) {
        port.replies = {reply};
        const bool saved = saveCarbonTable(port, path, mine, &fp);
        EXPECT_EQ(saved, reply == REPLY_YES);
        ASSERT_TRUE(readCarbonTable(path, &read, &error));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read.first().feed, (reply == REPLY_YES ? mine : theirs).first().feed);
    }
    EXPECT_EQ(port.boxes.size(), 2);
}

}  // namespace

namespace {

// The LUC lines of the footprint report: a LUC share left empty is not known,
// never 0. Feeds with a factor but no LUC share make the LUC totals lower
// bounds and are named; when no feed of the formula has one, the LUC totals
// are not known at all. The total without LUC stays whole either way.
TEST(CarbonReport, ALucShareLeftEmptyIsNotKnown)
{
    using zeva::Footprint;
    using zeva::FootprintLine;
    const auto line = [](const char* feed, double amount, double co2e, std::optional<double> luc) {
        FootprintLine l;
        l.feed = QString::fromUtf8(feed);
        l.amount = amount;
        l.co2e = co2e;
        l.luc = luc;
        l.total = amount * co2e;
        l.lucTotal = luc ? amount * *luc : 0.0;
        return l;
    };
    struct Case {
        const char* what;
        std::vector<FootprintLine> lines;
        QStringList lucUnknown;
        const char* withLuc;  // the "Toplam, LUC dahil" line's value
        bool named;           // the feeds without a LUC share are listed
    } const cases[] = {
        {"every share known", {line("MISIR", 600, 0.4, 0.1), line("SOYA KÜSPESİ 48", 400, 0.5, 1.0)}, {},
         ": 900.0000 kg CO2e/ton", false},
        {"one unknown", {line("MISIR", 600, 0.4, std::nullopt), line("SOYA KÜSPESİ 48", 400, 0.5, 1.0)},
         {QStringLiteral("MISIR")}, ": en az 840.0000 kg CO2e/ton", true},
        {"none known", {line("MISIR", 600, 0.4, std::nullopt), line("BUĞDAY", 400, 0.3, std::nullopt)},
         {QStringLiteral("MISIR"), QStringLiteral("BUĞDAY")}, ": bilinmiyor (LUC payı yok)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Footprint f;
        f.lines = c.lines;
        f.lucUnknown = c.lucUnknown;
        for (const FootprintLine& l : f.lines) {
            f.total += l.total;
            f.luc += l.lucTotal;
        }
        const QString text =
            zeva::footprintReport(f, QStringLiteral("X.ZVF"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)), std::nullopt)
                .lines()
                .join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("Toplam, LUC dahil             ") + QString::fromUtf8(c.withLuc)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Toplam, LUC hariç             : en az"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("LUC payı bilinmeyen yem maddeleri")), c.named) << text.toStdString();
        if (c.named) {
            for (const QString& feed : c.lucUnknown)
                EXPECT_TRUE(text.contains(QStringLiteral("\n  ") + feed)) << text.toStdString();
        }
    }
}

}  // namespace

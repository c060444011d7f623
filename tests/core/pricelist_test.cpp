// The list-file reader, the number of a list cell, the Turkish name key and
// the price list read from and matched against a problem's feeds, on files
// as a Turkish spreadsheet saves them.
#include "core/pricelist.h"

#include "platform/codec.h"

#include "support/qstringprint.h"

#include <gtest/gtest.h>

using namespace zeva;

namespace {

const QString kFile = QStringLiteral("fiyat.csv");

// The refusal's "FILE:N: " prefix, or an empty text when none.
QString refusedAt(const QString& error)
{
    if (!error.startsWith(kFile + QLatin1Char(':')))
        return {};
    return error.section(QLatin1Char(':'), 1, 1);
}

}  // namespace

// Valid UTF-8 (with or without BOM) is UTF-8; anything else is the
// Windows-1254 of the program's own files, as a Turkish Excel saves a list.
TEST(ListFile, DecodesUtf8ElseWindows1254)
{
    const QString names = QStringLiteral("Yem Maddesi;Fiyat\r\nBUĞDAY;9,5\r\nŞEKER PANCARI KÜSPESİ;4\r\nİÇ YAĞ;30\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"1254", cp1254::encode(names), false},
        {"UTF-8", names.toUtf8(), true},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + names.toUtf8(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ListFile f = readListFile(c.bytes, kFile);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_EQ(f.utf8, c.utf8);
        EXPECT_EQ(f.separator, QLatin1Char(';'));
        ASSERT_EQ(f.lines.size(), 4);
        EXPECT_EQ(f.lines[0].cells, (QStringList{"Yem Maddesi", "Fiyat"}));
        EXPECT_EQ(f.lines[1].cells, (QStringList{"BUĞDAY", "9,5"}));
        EXPECT_EQ(f.lines[2].cells.at(0), QStringLiteral("ŞEKER PANCARI KÜSPESİ"));
        EXPECT_EQ(f.lines[3].cells.at(0), QStringLiteral("İÇ YAĞ"));
    }
}

// Line numbers count every line whatever its end (CR LF, LF, a lone CR) and
// blank lines; a NUL or a quote left open refuses the file at its line.
TEST(ListFile, KeepsLineNumbersAndRefusesBadLines)
{
    const ListFile f = readListFile("a;1\r\n\r\nb;2\rc;3\n\n \"d;e\" ; 4\n", kFile);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.lines.size(), 4);
    EXPECT_EQ(f.lines[0].number, 1);
    EXPECT_EQ(f.lines[1].number, 3);
    EXPECT_EQ(f.lines[2].number, 4);
    EXPECT_EQ(f.lines[3].number, 6);
    EXPECT_EQ(f.lines[3].cells, (QStringList{"d;e", " 4"}));

    const struct {
        QByteArray bytes;
        const char* line;
        const char* why;
    } bad[] = {
        {QByteArray("a;1\nb;2\nMISIR\0;3\n", 17), "3", "NUL"},
        {QByteArray("a;1\n\n\"MISIR;3\n"), "3", "tırnak"},
        {QByteArray("a;1\n\"MISIR\"x;3\n"), "2", "tırnak"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ListFile r = readListFile(c.bytes, kFile);
        EXPECT_EQ(refusedAt(r.error), QLatin1String(c.line)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.why))) << r.error.toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
    }
}

// The separator is the one outside quotes, and a quoted cell keeps the
// separator it holds, in ',' lists as in ';' lists.
TEST(ListFile, SeparatorOutsideQuotes)
{
    const struct {
        QByteArray bytes;
        char separator;
        QStringList cells;
    } cases[] = {
        {"\"MISIR; SARI\",12.5\n", ',', {"MISIR; SARI", "12.5"}},
        {"\"MISIR, SARI\",12.5\n", ',', {"MISIR, SARI", "12.5"}},
        {"\"A;B\",\"C,D\",7\n", ',', {"A;B", "C,D", "7"}},
        {"MISIR;\"1,5\"\n", ';', {"MISIR", "1,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ListFile f = readListFile(c.bytes, kFile);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_EQ(f.separator, QLatin1Char(c.separator));
        ASSERT_EQ(f.lines.size(), 1);
        EXPECT_EQ(f.lines[0].cells, c.cells);
    }
}

// The separator is read off the whole file: a title or a footnote with a
// ',' or with no separator at all beside a ';' list leaves it a ';' list,
// a footnote with a ';' under a ',' list leaves that a ',' list.
TEST(ListFile, SeparatorOfTheLinesNotOfATitle)
{
    const struct {
        QByteArray bytes;
        char separator;
        QList<QStringList> lines;
    } cases[] = {
        {"Yem Fiyatlar\xc4\xb1\nMISIR;0,75\nARPA;9,5\n", ';', {{"Yem Fiyatları"}, {"MISIR", "0,75"}, {"ARPA", "9,5"}}},
        {"Fiyat listesi, Aral\xc4\xb1k 2026\nMISIR;0,75\n", ';', {{"Fiyat listesi, Aralık 2026"}, {"MISIR", "0,75"}}},
        {"MISIR;0,75\nARPA;9,5\n* KDV dahil, nakliye hari\xc3\xa7\n", ';',
         {{"MISIR", "0,75"}, {"ARPA", "9,5"}, {"* KDV dahil, nakliye hariç"}}},
        {"MISIR,0.75\nARPA,9.5\nNot: KDV dahil; nakliye hari\xc3\xa7\n", ',',
         {{"MISIR", "0.75"}, {"ARPA", "9.5"}, {"Not: KDV dahil; nakliye hariç"}}},
        {"\"A;B\",1\nC,2\n", ',', {{"A;B", "1"}, {"C", "2"}}},
        {"Yem Fiyatlar\xc4\xb1\nMISIR\n", ',', {{"Yem Fiyatları"}, {"MISIR"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ListFile f = readListFile(c.bytes, kFile);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_EQ(f.separator, QLatin1Char(c.separator));
        ASSERT_EQ(f.lines.size(), c.lines.size());
        for (int i = 0; i < f.lines.size(); ++i)
            EXPECT_EQ(f.lines[i].cells, c.lines[i]) << i;
    }
}

// A list cell's number: a decimal comma in ';' lists, never a thousands
// point taken as a decimal one, nothing the reader cannot hold read as 0.
TEST(ListNumberTest, ReadsCellsAsATurkishSpreadsheetWritesThem)
{
    const QString huge = QStringLiteral("1") + QString(309, QLatin1Char('0'));
    const QString tiny = QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    const struct {
        QString cell;
        char sep;
        bool sign;
        ListNumber want;
        double value;
    } cases[] = {
        {"12,75", ';', false, ListNumber::Ok, 12.75},
        {" 9.5 ", ';', false, ListNumber::Ok, 9.5},
        {"1.2345", ';', false, ListNumber::Ok, 1.2345},
        {",5", ';', false, ListNumber::Ok, 0.5},
        {".234", ';', false, ListNumber::Ok, 0.234},
        {"0", ';', false, ListNumber::Ok, 0.0},
        {"1.234,50", ';', false, ListNumber::Ok, 1234.5},
        {"12.345.678,9", ';', false, ListNumber::Ok, 12345678.9},
        {"1.234", ';', false, ListNumber::Ambiguous, 0},
        {"12.345.678", ';', false, ListNumber::Ambiguous, 0},
        {"1.234", ',', false, ListNumber::Ok, 1.234},
        {"1,5", ',', false, ListNumber::NotNumber, 0},
        {"12.34,5", ';', false, ListNumber::NotNumber, 0},
        // A thousands group holds three digits, no more, no fewer.
        {"1.2345,6", ';', false, ListNumber::NotNumber, 0},
        {"12.3456.789,1", ';', false, ListNumber::NotNumber, 0},
        {"1234.567,8", ';', false, ListNumber::NotNumber, 0},
        {"1.2345.678", ';', false, ListNumber::NotNumber, 0},
        {"1,2,3", ';', false, ListNumber::NotNumber, 0},
        {"12,", ';', false, ListNumber::NotNumber, 0},
        {"99.5x", ';', false, ListNumber::NotNumber, 0},
        {"1e3", ',', false, ListNumber::NotNumber, 0},
        {"inf", ',', false, ListNumber::NotNumber, 0},
        {"", ';', false, ListNumber::NotNumber, 0},
        {"-5", ';', false, ListNumber::NotNumber, 0},
        {"-5,5", ';', true, ListNumber::Ok, -5.5},
        {"+2", ',', true, ListNumber::Ok, 2.0},
        {huge, ';', false, ListNumber::TooLarge, 0},
        {tiny, ';', false, ListNumber::TooSmall, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.left(40).toStdString() + " sep " + c.sep);
        double v = -999.0;
        EXPECT_EQ(parseListNumber(c.cell, QLatin1Char(c.sep), &v, c.sign), c.want);
        if (c.want == ListNumber::Ok)
            EXPECT_DOUBLE_EQ(v, c.value);
        else
            EXPECT_EQ(v, -999.0);
    }
}

// Turkish case rules and nothing else: i/İ and ı/I pair, Ü is not U.
TEST(TurkishNameKey, FoldsTurkishCaseOnly)
{
    EXPECT_EQ(turkishNameKey(QStringLiteral(" mısır ")), QStringLiteral("MISIR"));
    EXPECT_EQ(turkishNameKey(QStringLiteral("dl-metiyonin")), QStringLiteral("DL-METİYONİN"));
    EXPECT_EQ(turkishNameKey(QStringLiteral("soya küspesi")), turkishNameKey(QStringLiteral("SOYA KÜSPESİ")));
    EXPECT_NE(turkishNameKey(QStringLiteral("misir")), turkishNameKey(QStringLiteral("MISIR")));
    EXPECT_NE(turkishNameKey(QStringLiteral("KUSPE")), turkishNameKey(QStringLiteral("KÜSPE")));
    EXPECT_NE(turkishNameKey(QStringLiteral("SOYA  KÜSPESİ")), turkishNameKey(QStringLiteral("SOYA KÜSPESİ")));
}

// The first line is a header only when its price cell holds no digit; every
// other refusal names its line, and a refused list gives no price at all.
TEST(PriceListTest, HeaderRuleAndRefusedLines)
{
    const PriceList good = readPriceList(QByteArray("Yem Maddesi;Fiyat (TL/Kg)\nMISIR;12,75\nmısır küspesi;3\n"), kFile);
    ASSERT_TRUE(good.error.isEmpty()) << good.error.toStdString();
    ASSERT_EQ(good.prices.size(), 2);
    EXPECT_EQ(good.prices[0].name, QStringLiteral("MISIR"));
    EXPECT_EQ(good.prices[0].line, 2);
    EXPECT_DOUBLE_EQ(good.prices[0].price, 12.75);
    EXPECT_EQ(good.prices[1].key, QStringLiteral("MISIR KÜSPESİ"));

    const struct {
        const char* text;
        const char* line;
        const char* why;
    } cases[] = {
        {"MISIR;99.5x\nBUĞDAY;9\n", "1", "sayı değil"},
        {"Yem;Fiyat 2024\nMISIR;9\n", "1", "sayı değil"},
        {"Yem;Fiyat\nMISIR;Fiyat\n", "2", "sayı değil"},
        {"Yem;Fiyat\nMISIR;1.234\n", "2", "belirsiz"},
        {"Yem;Fiyat\nMISIR;5\n\nmısır;6\n", "4", "2. satırda"},
        {"Yem;Fiyat\nMISIR;12345678,5\n", "2", "çok büyük"},
        {"Yem;Fiyat\nMISIR;0,0004\n", "2", "çok küçük"},
        {"Yem;Fiyat\n;4\n", "2", "adı yok"},
        {"Yem;Fiyat\nMISIR;4;5\n", "2", "bekleniyor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PriceList r = readPriceList(QByteArray(c.text), kFile);
        EXPECT_EQ(refusedAt(r.error), QLatin1String(c.line)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.why))) << r.error.toStdString();
        EXPECT_TRUE(r.prices.isEmpty());
    }
    // "1.234,50" is never 1.234.
    const PriceList grouped = readPriceList(QByteArray("MISIR;1.234,50\n"), kFile);
    if (grouped.error.isEmpty()) {
        ASSERT_EQ(grouped.prices.size(), 1);
        EXPECT_DOUBLE_EQ(grouped.prices[0].price, 1234.5);
    }
}

// Matching against the problem's padded feed names: Turkish case, the
// missing names in list order, two feeds answering one name refused with
// both feed lines.
TEST(PriceListTest, MatchesTheProblemsFeeds)
{
    const QStringList feeds{QStringLiteral("MISIR                    "), QStringLiteral("BUĞDAY"),
                            QStringLiteral("DL-METİYONİN"), QString()};
    const PriceList list =
        readPriceList(cp1254::encode(QStringLiteral("Yulaf;3\nbuğday;9,5\nArpa;4\ndl-metiyonin;80\n")), kFile);
    ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    const PriceMatch m = matchPriceList(list, feeds, kFile);
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    ASSERT_EQ(m.takes.size(), 2);
    EXPECT_EQ(m.takes[0].feed, 1);
    EXPECT_DOUBLE_EQ(m.takes[0].price, 9.5);
    EXPECT_EQ(m.takes[1].feed, 2);
    EXPECT_EQ(m.missing, (QStringList{"Yulaf", "Arpa"}));
    EXPECT_EQ(priceListSummary(m), QStringLiteral("2 fiyat alındı; listedeki 2 ad problemde yok."));

    const QStringList twice{QStringLiteral("ARPA"), QStringLiteral("MISIR"), QStringLiteral("Mısır   ")};
    const PriceMatch t = matchPriceList(readPriceList(QByteArray("ARPA;4\nmisir;3\nMISIR;5\n"), kFile), twice, kFile);
    EXPECT_EQ(refusedAt(t.error), QStringLiteral("3")) << t.error.toStdString();
    EXPECT_TRUE(t.error.contains(QStringLiteral("2. ve 3. satır"))) << t.error.toStdString();
    EXPECT_TRUE(t.takes.isEmpty());
}

// A list's name longer than the 15 characters a problem keeps reaches the
// one feed stored under its first 15; never two, never a shorter name.
TEST(FeedNameIndexTest, LongerNamesReachTheFeedTheProblemCut)
{
    const QStringList feeds{QStringLiteral("SODYUM BİKARBON"), QStringLiteral("MISIR"),
                            QStringLiteral("KALSİYUM FOSFAT"), QStringLiteral("Kalsiyum fosfat"),
                            QStringLiteral("DL-METİYONİN 99")};
    const FeedNameIndex index(feeds);
    const struct {
        const char* name;
        QList<int> feeds;
    } cases[] = {
        {"Sodyum Bikarbonat", {0}},        // cut to its 15 characters, Turkish case
        {"  SODYUM BİKARBONAT  ", {0}},    // trimmed first
        {"SODYUM BİKARBO", {}},            // shorter: no reach
        {"SODYUM BİKARBONX", {0}},         // any longer name with those 15
        {"mısır", {1}},
        {"KALSİYUM FOSFATI", {}},          // two feeds under the 15: none
        {"kalsiyum fosfat", {2, 3}},       // the exact name: both (the caller refuses)
        {"DL-METİYONİN 99 %", {4}},
        {"DL-METIYONIN 99 %", {}},         // I is not İ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.find(QString::fromUtf8(c.name)), c.feeds);
    }
}

// Matching: a long name reaches its feed and is no longer missing; two lines
// of the list reaching one feed are refused with both lines; prices are
// rounded to the price cell's three decimals, not cut.
TEST(PriceListTest, LongNamesRoundedPricesAndTwoLinesForOneFeed)
{
    const QStringList feeds{QStringLiteral("MISIR"), QStringLiteral("SODYUM BİKARBON")};
    const PriceList list = readPriceList(
        QByteArray("Yem;Fiyat\nSODYUM BİKARBONAT;12,3456789\nMISIR;0,0005\nARPA;1,2344\n"), kFile);
    ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    EXPECT_DOUBLE_EQ(list.prices[0].price, 12.346);
    EXPECT_DOUBLE_EQ(list.prices[1].price, 0.001);
    EXPECT_DOUBLE_EQ(list.prices[2].price, 1.234);
    const PriceMatch m = matchPriceList(list, feeds, kFile);
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    ASSERT_EQ(m.takes.size(), 2);
    EXPECT_EQ(m.takes[0].feed, 1);
    EXPECT_EQ(m.missing, QStringList{QStringLiteral("ARPA")});

    const PriceMatch twice = matchPriceList(
        readPriceList(QByteArray("SODYUM BİKARBON;3\nMISIR;4\nSODYUM BİKARBONAT;5\n"), kFile), feeds, kFile);
    EXPECT_EQ(refusedAt(twice.error), QStringLiteral("3")) << twice.error.toStdString();
    EXPECT_TRUE(twice.error.contains(QStringLiteral("1. satır"))) << twice.error.toStdString();
    EXPECT_TRUE(twice.takes.isEmpty());
}

// The header rule with the names a run knows: a first line naming a known
// feed is data (and refused when bad); an unknown name over text is a
// header; a digit where the price belongs is data whatever the name.
TEST(PriceListTest, HeaderRuleKnowsTheRunsNames)
{
    const KnownName feeds = [](const QString& name) { return turkishNameKey(name) == QStringLiteral("MISIR"); };
    const struct {
        const char* text;
        const char* refusedAt;  // "" : read, `prices` lines
        int prices;
    } cases[] = {
        {"MISIR;x\nBUĞDAY;9,80\n", "1", 0},
        {"mısır;\nBUĞDAY;9,80\n", "1", 0},
        {"Yem adı;Fiyat\nBUĞDAY;9,80\n", "", 1},
        {"Yem adı;\nBUĞDAY;9,80\n", "1", 0},  // a header names its price column
        {"ARPA;9,80\nBUĞDAY;9,80\n", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PriceList r = readPriceList(QByteArray(c.text), kFile, feeds);
        EXPECT_EQ(refusedAt(r.error), QLatin1String(c.refusedAt)) << r.error.toStdString();
        EXPECT_EQ(r.prices.size(), c.prices);
    }
}

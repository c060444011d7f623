// Every list a user brings, through zeva-solve's door, as a Turkish
// spreadsheet saves it (a ';' list) and as a workbook (.xlsx): the one header
// rule (a first line is a header only when none of its cells reads as data
// of the list) and the file's own line numbers in every refusal. The routes
// are taken from the reader's registry of list kinds, so that a kind added
// later without a route here fails this test.

#include "core/pricelist.h"
#include "exchange/sheettestutil.h"
#include "planfixture.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

struct ListRoute {
    ListKind kind;
    const char* option;
    // The command line around the list file.
    std::function<QStringList(const QString& dir, const QString& list)> args;
    QStringList header;  // a header line: no number, no name the run knows
    QStringList good;    // a data line the list takes
    QStringList knownBad;  // a first cell the run knows, text where a number belongs
};

QStringList listRoutePlanArgs(const QString& /*dir*/, const QString& list)
{
    return {QStringLiteral("--plan"), list};
}

const QList<ListRoute>& listRoutes()
{
    static const QList<ListRoute> all{
        {ListKind::Prices, "--prices",
         [](const QString& dir, const QString& list) {
             return QStringList{dir + QStringLiteral("/problemler/BROYLER.ZVF"), QStringLiteral("--prices"), list};
         },
         {"Yem", "Fiyat"}, {"MISIR", "12,5"}, {"MISIR", "on iki"}},
        {ListKind::Plan, "--plan", listRoutePlanArgs, {"Problem", "Miktar"}, {"problemler/BROYLER.ZVF", "1000"},
         {"problemler/BROYLER.ZVF", "bin"}},
        {ListKind::Stock, "--stock",
         [](const QString& dir, const QString& list) {
             return QStringList{QStringLiteral("--plan"), dir + QStringLiteral("/PLAN.csv"), QStringLiteral("--stock"),
                                list};
         },
         {"Ham madde", "Mevcut", "En az"}, {"BUĞDAY", "700", ""}, {"MISIR", "sekiz bin", ""}},
        {ListKind::Deviations, "--sd",
         [](const QString& dir, const QString& list) {
             return QStringList{dir + QStringLiteral("/problemler/BROYLER.ZVF"), QStringLiteral("--sd"), list};
         },
         {"Yem", "Besin", "SS"}, {"Mısır", "HP", "0,5"}, {"MISIR", "HP", "yarım"}},
        {ListKind::Store, "--store",
         [](const QString& dir, const QString& list) {
             return QStringList{QStringLiteral("--plan"), dir + QStringLiteral("/PLAN.csv"), QStringLiteral("--store"),
                                list};
         },
         {"Ham madde", "Açılış stoğu", "Kapasite"}, {"MISIR", "700", "2000"}, {"BUĞDAY", "yedi yüz", ""}},
        {ListKind::PeriodPrices, "--period-prices",
         [](const QString& dir, const QString& list) {
             return QStringList{QStringLiteral("--plan"), dir + QStringLiteral("/PLAN.csv"),
                                QStringLiteral("--period-prices"), list};
         },
         {"Ham madde", "Dönem", "Fiyat"}, {"MISIR", "1", "12"}, {"BUĞDAY", "1", "on bir"}},
        // The feeds' carbon footprint factors; the header's "CO2e" holds a
        // digit of its own and is still a header.
        {ListKind::Carbon, "--co2e",
         [](const QString& dir, const QString& list) {
             return QStringList{dir + QStringLiteral("/problemler/BROYLER.ZVF"), QStringLiteral("--co2e"), list};
         },
         {"Yem", "CO2e", "LUC"}, {"MISIR", "0,45", ""}, {"MISIR", "kırk beş", ""}},
        // A supplier's sheet as a period's prices: read as the re-pricing
        // reads a supplier's price list.
        {ListKind::Prices, "--period-sheet",
         [](const QString& dir, const QString& list) {
             return QStringList{QStringLiteral("--plan"), dir + QStringLiteral("/PLAN.csv"),
                                QStringLiteral("--period-sheet"), QStringLiteral("1=") + list};
         },
         {"Yem", "Fiyat"}, {"MISIR", "12,5"}, {"MISIR", "on iki"}},
    };
    return all;
}

struct ListRouteRun {
    int exitCode = -1;
    QString err;
};

ListRouteRun listRouteSolve(const QStringList& args)
{
    const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
    return {r.exitCode, r.err};
}

// One cell of a workbook row: a text, a number, a boolean, a formula's error
// or a date.
struct ListRouteCell {
    char kind;  // 's', 'n', 'b', 'e', 'd'
    QString text;
};

QString listRouteEscaped(QString s)
{
    return s.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

QString listRouteSheetXml(const QList<QList<ListRouteCell>>& rows)
{
    QString x = QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        x += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            const ListRouteCell& cell = rows[r][c];
            if (cell.text.isEmpty())
                continue;
            const QString ref = QChar(QLatin1Char('A').unicode() + c) + QString::number(r + 1);
            if (cell.kind == 's')
                x += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, listRouteEscaped(cell.text));
            else
                x += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                         .arg(ref,
                              cell.kind == 'b'   ? QStringLiteral(" t=\"b\"")
                              : cell.kind == 'e' ? QStringLiteral(" t=\"e\"")
                              : cell.kind == 'd' ? QStringLiteral(" t=\"d\"")
                                                 : QString(),
                              cell.text);
        }
        x += QStringLiteral("</row>");
    }
    return x + QStringLiteral("</sheetData></worksheet>");
}

QList<ListRouteCell> listRouteTexts(const QStringList& cells)
{
    QList<ListRouteCell> out;
    for (const QString& c : cells)
        out << ListRouteCell{'s', c};
    return out;
}

class ListRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(tmp_.file(QStringLiteral("problemler"))));
        for (const ProductFixture& s : twoFeeds())
            ASSERT_TRUE(writeProduct(tmp_.file(QStringLiteral("problemler")), s));
        write(QStringLiteral("PLAN.csv"), "problemler/BROYLER.ZVF;1000\nproblemler/YUMURTA.ZVF;2000\n");
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(tmp_.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString csv(const QString& name, const QList<QStringList>& lines)
    {
        QByteArray bytes;
        for (const QStringList& l : lines)
            bytes += l.join(QLatin1Char(';')).toUtf8() + "\r\n";
        return write(name, bytes);
    }
    QString xlsx(const QString& name, const QList<QList<ListRouteCell>>& rows)
    {
        return handMadeXlsx(tmp_, name, listRouteSheetXml(rows));
    }

    TempDir tmp_;
};

// The routes cover every kind of list the reader knows.
TEST_F(ListRoutes, EveryKindOfListHasItsRoute)
{
    QSet<int> covered;
    for (const ListRoute& r : listRoutes())
        covered.insert(static_cast<int>(r.kind));
    for (const ListKindInfo& k : listKinds())
        EXPECT_TRUE(covered.contains(static_cast<int>(k.kind))) << k.title.toStdString() << " has no route here";
}

// A header, a good line and a bad third line: refused at line 3 as the file
// counts it (header and blank line included); a first line whose first cell
// names what the run knows is data, refused at line 1; a true header is
// skipped and the run goes on.
TEST_F(ListRoutes, HeaderRuleAndLineNumbersOnEveryRoute)
{
    for (const ListRoute& route : listRoutes()) {
        SCOPED_TRACE(route.option);
        const QString dir = tmp_.path();
        QStringList bad = route.good;
        bad[listKindInfo(route.kind).numberColumns.first()] = QStringLiteral("x");
        const struct {
            const char* what;
            QString file;
            const char* at;  // "" : taken
        } cases[] = {
            {"csv: bad third line", csv(QStringLiteral("a.csv"), {route.header, route.good, bad}), ":3: "},
            {"csv: blank line counted", csv(QStringLiteral("b.csv"), {route.header, {}, bad}), ":3: "},
            {"csv: a known name is no header", csv(QStringLiteral("c.csv"), {route.knownBad, route.good}), ":1: "},
            {"csv: header skipped", csv(QStringLiteral("d.csv"), {route.header, route.good}), ""},
            {"xlsx: bad third row", xlsx(QStringLiteral("a.xlsx"), {listRouteTexts(route.header), listRouteTexts(route.good), listRouteTexts(bad)}),
             ":3: "},
            {"xlsx: a known name is no header", xlsx(QStringLiteral("c.xlsx"), {listRouteTexts(route.knownBad), listRouteTexts(route.good)}),
             ":1: "},
            {"xlsx: header skipped", xlsx(QStringLiteral("d.xlsx"), {listRouteTexts(route.header), listRouteTexts(route.good)}), ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const ListRouteRun r = listRouteSolve(route.args(dir, c.file));
            if (*c.at) {
                EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
                EXPECT_TRUE(r.err.startsWith(c.file + QString::fromLatin1(c.at))) << r.err.toStdString();
            } else {
                EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            }
        }
    }
}

// A workbook's number typed as text follows the ';' list's rules on every
// route; a number cell is its number; a boolean is no number.
TEST_F(ListRoutes, WorkbookCellsFollowTheListRules)
{
    for (const ListRoute& route : listRoutes()) {
        SCOPED_TRACE(route.option);
        const int numberCol = listKindInfo(route.kind).numberColumns.first();
        const struct {
            const char* what;
            ListRouteCell cell;
            const char* says;  // "" : taken
        } cases[] = {
            {"decimal comma", {'s', QStringLiteral("12,50")}, ""},
            {"grouped with a decimal comma", {'s', QStringLiteral("1.850,00")}, ""},
            {"a number cell with three decimals", {'n', QStringLiteral("1.425")}, ""},
            {"a point and three digits typed as text", {'s', QStringLiteral("1.420")}, "belirsiz"},
            {"a boolean", {'b', QStringLiteral("1")}, ":2: "},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QList<ListRouteCell> row = listRouteTexts(route.good);
            row[numberCol] = c.cell;
            const QString file = xlsx(QStringLiteral("n.xlsx"), {listRouteTexts(route.header), row});
            const ListRouteRun r = listRouteSolve(route.args(tmp_.path(), file));
            if (*c.says) {
                EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
                EXPECT_TRUE(r.err.startsWith(file + QStringLiteral(":2: "))) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
            } else {
                EXPECT_NE(r.exitCode, 2) << r.err.toStdString();
                EXPECT_FALSE(r.err.contains(file + QLatin1Char(':'))) << r.err.toStdString();
            }
        }
    }
}

// A formula's error or a date where a list's cell stands is refused with its
// sheet, row and column on every route, never read as an empty cell (an
// empty capacity is no limit, an empty stock 0).
TEST_F(ListRoutes, ErrorAndDateCellsAreRefusedWhereTheyStand)
{
    for (const ListRoute& route : listRoutes()) {
        SCOPED_TRACE(route.option);
        const int numberCol = listKindInfo(route.kind).numberColumns.first();
        const struct {
            const char* what;
            int column;
            ListRouteCell cell;
            const char* says;
        } cases[] = {
            {"#N/A as the number", numberCol, {'e', QStringLiteral("#N/A")}, "hata hücresi (#N/A)"},
            {"#DIV/0! as the number", numberCol, {'e', QStringLiteral("#DIV/0!")}, "hata hücresi (#DIV/0!)"},
            {"a date as the number", numberCol, {'d', QStringLiteral("2026-12-13T00:00:00")}, "tarih hücresi"},
            {"#VALUE! as the name", 0, {'e', QStringLiteral("#VALUE!")}, "hata hücresi (#VALUE!)"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QList<ListRouteCell> row = listRouteTexts(route.good);
            row[c.column] = c.cell;
            const QString file = xlsx(QStringLiteral("e.xlsx"), {listRouteTexts(route.header), listRouteTexts(route.good), row});
            const ListRouteRun r = listRouteSolve(route.args(tmp_.path(), file));
            EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
            const QString where = file + QStringLiteral(", S, satır 3, sütun ") + QChar(QLatin1Char('A').unicode() + c.column)
                                  + QStringLiteral(": ") + QString::fromUtf8(c.says);
            EXPECT_TRUE(r.err.contains(where)) << r.err.toStdString() << "\nexpected: " << where.toStdString();
        }
    }
}

// A value its file's field cannot hold (a number of 21 digits, a name of 300
// characters) is refused with its line on every route, never taken into a
// false "no optimum".
TEST_F(ListRoutes, WhatTheFieldCannotHoldIsRefusedWithItsLine)
{
    for (const ListRoute& route : listRoutes()) {
        SCOPED_TRACE(route.option);
        const int numberCol = listKindInfo(route.kind).numberColumns.first();
        const struct {
            const char* what;
            int column;
            QString cell;
            const char* says;  // "" : any refusal of the line
        } cases[] = {
            {"1e20", numberCol, QStringLiteral("100000000000000000000"), ""},
            {"a long name", 0, QString(300, QLatin1Char('A')), "en çok 254 karakter"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QStringList row = route.good;
            row[c.column] = c.cell;
            const QString file = csv(QStringLiteral("w.csv"), {route.header, row});
            const ListRouteRun r = listRouteSolve(route.args(tmp_.path(), file));
            EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(file + QStringLiteral(":2: "))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
            EXPECT_LT(r.err.size(), 1000);
        }
    }
}

}  // namespace

namespace {

// A fault found after reading (a raw material twice) names the stock file's
// own line, its header counted.
TEST_F(ListRoutes, LaterChecksNameTheFilesLine)
{
    const QString stock = csv(QStringLiteral("s.csv"), {{"Ham madde", "Mevcut"}, {"BUĞDAY", "700"}, {"buğday", "800"}});
    const ListRouteRun r = listRouteSolve({QStringLiteral("--plan"), tmp_.file(QStringLiteral("PLAN.csv")),
                                QStringLiteral("--stock"), stock});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Stok, 3. satır"))) << r.err.toStdString();
}

}  // namespace

namespace {

// A stock name longer than the 15 characters a problem keeps reaches the
// feed stored under them (its limit then holds: 100 kg cannot meet the
// product's 500 kg, no optimum); two stock lines reaching one feed are
// refused with both of their lines.
TEST_F(ListRoutes, LongStockNamesReachTheFeedTheProblemCut)
{
    ProductFixture salt;
    salt.file = QStringLiteral("TUZLU.ZVF");
    salt.feeds = {{QStringLiteral("SODYUM BİKARBON"), 1.0, 500.0, {}}, {QStringLiteral("Mısır"), 2.0, {}, {}}};
    salt.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1}}};
    ASSERT_TRUE(writeProduct(tmp_.file(QStringLiteral("problemler")), salt));
    const QString plan = csv(QStringLiteral("t.csv"), {{"problemler/TUZLU.ZVF", "1000"}});
    const struct {
        const char* what;
        QList<QStringList> stock;
        int exitCode;
        const char* says;
    } cases[] = {
        {"reached", {{"Ham madde", "Mevcut"}, {"Sodyum Bikarbonat", "100"}}, 4, ""},
        {"two lines, one feed", {{"Ham madde", "Mevcut"}, {"SODYUM BİKARBON", "100"}, {"SODYUM BİKARBONAT", "50"}}, 1,
         "Stok, 2. ve 3. satır"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ListRouteRun r = listRouteSolve(
            {QStringLiteral("--plan"), plan, QStringLiteral("--stock"), csv(QStringLiteral("ts.csv"), c.stock)});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("hiçbir üründe yem maddesi değil"))) << r.err.toStdString();
    }
}

}  // namespace

// The program's routes that read a price list (Fiyat Listesi Al's preview
// of a supplier's sheet, the strict list reader under it, and Toplu Fiyat
// Güncelleme's source), from a ';' list and from a workbook: the lists' one
// header rule (a first line naming a feed the run knows is data, refused when
// bad) and the file's own line numbers, while a supplier's title rows and
// footnotes are left out. zeva-solve's routes for every kind of list are in
// tests/planning/listroutes_test.cpp.
#include "core/activeproblem.h"
#include "core/problembuilder.h"
#include "core/problemfile.h"
#include "exchange/importsource.h"
#include "exchange/refimport.h"
#include "exchange/reprice.h"
#include "exchange/sheettestutil.h"
#include "support/files.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace zeva {
namespace {

ImportTable priceRoutesTable()
{
    ImportTable t;
    t.name = QStringLiteral("MATKUMAD.DBF");
    t.fields = {{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0}};
    t.rows = {{QStringLiteral("BIRIM"), QStringLiteral("TL/Kg")},
              {QStringLiteral("MISIR"), QStringLiteral("     10.500")},
              {QStringLiteral("BUĞDAY"), QStringLiteral("      9.000")}};
    return t;
}

class PriceListRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(tmp_.path()).mkpath(QStringLiteral("Data")));
        test::ProblemBuilder b;
        b.feed(QStringLiteral("MISIR"), 10.5).feed(QStringLiteral("BUĞDAY"), 9.0);
        b.nutrient(QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1});
        b.apply();
        DbfTable t = newProblemTable(1);
        YMKAYDI(t);
        BMKAYDI(t);
        BMOKAYDI(t);
        MATRIXKAYDI(t);
        ASSERT_TRUE(writeDbfFile(tmp_.path() + QStringLiteral("/Data/A.ZVF"), t));
        G().reset();
        G().CDATAPATH = tmp_.path();
    }
    void TearDown() override { G().reset(); }

    QString csv(const QString& name, const QByteArray& bytes)
    {
        test::writeAll(tmp_.file(name), bytes);
        return tmp_.file(name);
    }
    QString xlsx(const QString& name, const QList<QStringList>& rows)
    {
        QString x = QStringLiteral("<worksheet><sheetData>");
        for (int r = 0; r < rows.size(); ++r) {
            x += QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (int c = 0; c < rows[r].size(); ++c)
                x += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                         .arg(QChar(QLatin1Char('A').unicode() + c))
                         .arg(r + 1)
                         .arg(rows[r][c]);
            x += QStringLiteral("</row>");
        }
        return test::handMadeXlsx(tmp_, name, x + QStringLiteral("</sheetData></worksheet>"));
    }

    test::TempDir tmp_;
};

TEST_F(PriceListRoutes, HeaderRuleAndLineNumbersOnEveryProgramRoute)
{
    const struct {
        const char* route;
        bool asArrives;  // takes a supplier's sheet as it arrives (title rows, footnotes)
        std::function<QString(const QString&)> error;  // the route's refusal of the file; empty: taken
    } routes[] = {
        {"Fiyat Listesi Al", true,
         [](const QString& path) {
             auto source = std::make_shared<ImportSource>();
             source->kind = ImportKind::Prices;
             source->fileName = QFileInfo(path).fileName();
             source->table = priceRoutesTable();
             QString error;
             if (!readImportRows(path, &source->rows, &error))
                 return error;
             return previewSheetImport(source, ImportChoices()).error;
         }},
        {"the strict list reader", false,
         [](const QString& path) {
             ListFile rows;
             QString error;
             if (!readImportRows(path, &rows, &error))
                 return error;
             return previewImport(ImportKind::Prices, rows, QFileInfo(path).fileName(), priceRoutesTable()).error;
         }},
        {"Toplu Fiyat Güncelleme", true,
         [](const QString& path) { return repriceSourceFromFile(path, G().CDATAPATH).error; }},
    };
    const struct {
        const char* what;
        QString file;
        const char* at;  // "" : taken
        bool asArrives = false;  // a supplier's sheet: only the routes that take one
    } cases[] = {
        {"csv: bad third line", csv(QStringLiteral("a.csv"), "Yem;Fiyat\nBUĞDAY;9,80\nMISIR;x\n"), ":3: "},
        {"csv: blank line counted", csv(QStringLiteral("b.csv"), "Yem;Fiyat\n\nMISIR;x\n"), ":3: "},
        {"csv: a known name is no header", csv(QStringLiteral("c.csv"), "mısır;x\nBUĞDAY;9,80\n"), ":1: "},
        {"csv: header skipped", csv(QStringLiteral("d.csv"), "Yem;Fiyat\nBUĞDAY;9,80\n"), ""},
        {"xlsx: bad third row", xlsx(QStringLiteral("a.xlsx"), {{"Yem", "Fiyat"}, {"BUĞDAY", "9,80"}, {"MISIR", "x"}}),
         ":3: "},
        {"xlsx: a known name is no header", xlsx(QStringLiteral("c.xlsx"), {{"MISIR", "x"}, {"BUĞDAY", "9,80"}}),
         ":1: "},
        {"xlsx: ambiguous text", xlsx(QStringLiteral("e.xlsx"), {{"Yem", "Fiyat"}, {"MISIR", "1.420"}}), ":2: "},
        {"xlsx: header skipped", xlsx(QStringLiteral("d.xlsx"), {{"Yem", "Fiyat"}, {"BUĞDAY", "1.850,00"}}), ""},
        {"xlsx: a price with its currency", xlsx(QStringLiteral("f.xlsx"), {{"Yem", "Fiyat"}, {"BUĞDAY", "11,25 ₺"}}),
         "", true},
        // A supplier's sheet: a title above, a footnote below, both left out;
        // a bad line among the data refused with its line; a known name below
        // the last price is data, not a footnote.
        {"csv: title and footnote left out",
         csv(QStringLiteral("g.csv"), "ABC Yem - Fiyat Listesi;\nYem;Fiyat\nBUĞDAY;9,80\n* KDV hariç;\n"), "", true},
        {"csv: a bad line among the data",
         csv(QStringLiteral("h.csv"), "ABC Yem - Fiyat Listesi;\nYem;Fiyat\nMISIR;yok\nBUĞDAY;9,80\n* KDV hariç;\n"),
         ":3: ", true},
        {"csv: a known name after the last price",
         csv(QStringLiteral("i.csv"), "ABC Yem - Fiyat Listesi;\nYem;Fiyat\nBUĞDAY;9,80\nMISIR;yok\n* KDV hariç;\n"),
         ":4: ", true},
        {"csv: no header, a known name first",
         csv(QStringLiteral("j.csv"), "ABC Yem - Fiyat Listesi;\nmısır;yok\nBUĞDAY;9,80\n"), ":2: ", true},
        // A title typed without a ';' (or with a ',') does not make the ';'
        // list a ',' one: the bad line is still found at its place.
        {"csv: a title without a separator",
         csv(QStringLiteral("k.csv"), "ABC Yem Fiyat Listesi\nYem;Fiyat\nMISIR;yok\nBUĞDAY;9,80\n"), ":3: ", true},
        {"csv: a title with a comma",
         csv(QStringLiteral("l.csv"), "ABC Yem, Aralık 2026\nYem;Fiyat\nMISIR;yok\nBUĞDAY;9,80\n"), ":3: ", true},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        for (const auto& c : cases) {
            if (c.asArrives && !route.asArrives)
                continue;
            SCOPED_TRACE(c.what);
            const QString error = route.error(c.file);
            if (*c.at)
                EXPECT_TRUE(error.startsWith(QFileInfo(c.file).fileName() + QString::fromLatin1(c.at)))
                    << error.toStdString();
            else
                EXPECT_EQ(error, QString());
        }
    }
}

}  // namespace
}  // namespace zeva

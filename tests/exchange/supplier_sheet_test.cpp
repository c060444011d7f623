// A supplier's sheet as it arrives, without a display: the header row, the
// name column and the price (or nutrient) columns guessed; title rows, a
// units row, empty rows, footnotes and extra columns left out and counted;
// prices with a currency read; a name the table lacks offered the table's
// nearest names; the user's choices kept in a supplier mapping that an
// independent reader (python3-dbfread) reads back.
#include "exchange/importlayout.h"
#include "exchange/importsource.h"
#include "exchange/refimport.h"
#include "exchange/sheet.h"
#include "exchange/sheettestutil.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"
#include "exchange/ui/sheetlayoutpanel.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "support/waits.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zeva {
namespace {

ListFile supplierList(const char* utf8)
{
    return readListFile(QByteArray(utf8), QStringLiteral("tedarikci.csv"));
}

// The laid-out lines as "line|cell|cell..." and what was left out as
// "T1 E5 F9" (Title, Units, Empty, NoValue, Footnote, then the line).
QString laidText(const LaidOutRows& r)
{
    QStringList out;
    for (const ListLine& l : r.list.lines)
        out << QString::number(l.number) + QLatin1Char('|') + l.cells.join(QLatin1Char('|'));
    QStringList left;
    for (const SkippedLine& s : r.skipped)
        left << QStringLiteral("TUENFSL").at(static_cast<int>(s.why)) + QString::number(s.line);
    QStringList extra;
    for (int c : r.extraColumns)
        extra << QString::number(c);
    return out.join(QLatin1Char(' ')) + QStringLiteral(" / ") + left.join(QLatin1Char(' ')) + QStringLiteral(" / ")
           + extra.join(QLatin1Char(','));
}

TEST(SupplierSheet, TheGuessFindsTheHeaderAndLeavesOutWhatIsNotData)
{
    struct Case {
        ImportKind kind;
        const char* text;
        ImportLayout layout;   // the guess
        const char* laidOut;   // laidText of the rows laid out by it
    };
    const Case cases[] = {
        // A title, a date, a header over a running number, the name, a pack
        // and the price; a section's heading, a blank line, currencies, and
        // two footnotes.
        {ImportKind::Prices,
         "ABC Yem Ticaret - Haftalık Fiyat Listesi;;;\n"
         "Tarih: 07.12.2026;;;\n"
         "\n"
         "Sıra;Ürün;Ambalaj;Fiyat (TL/kg)\n"
         ";TAHILLAR;;\n"
         "1;Mısır;50 kg;11,25 ₺\n"
         "\n"
         "2;Soya Küspesi %48;50 kg;TL 22,40\n"
         "3;Arpa;;9,10 TL\n"
         "* Fiyatlara KDV dahil değildir.;;;\n"
         "Geçerlilik: 7 gün;;;\n",
         {4, 1, {3}},
         "6|Mısır|11,25 8|Soya Küspesi %48|22,40 9|Arpa|9,10 / T1 T2 N5 E7 F10 F11 / 0,2"},
        // The header names the price: its column is taken over a code column.
        {ImportKind::Prices, "Kod;Yem;Fiyat\n101;MISIR;11,5\n", {1, 1, {2}}, "2|MISIR|11,5 /  / 0"},
        // No header at all: the data start at once; a last line without a
        // number where the price belongs is a footnote.
        {ImportKind::Prices, "MISIR;11\nARPA;9,5\nARPA;x\n", {0, 0, {1}}, "1|MISIR|11 2|ARPA|9,5 / F3 / "},
        // An analysis: a units row under the header, a column without a
        // header left out, and a text column left out of the nutrients.
        {ImportKind::Analysis,
         "Laboratuvar raporu;;;;\n"
         "Yem;HP;KMO;Menşei;\n"
         "Birim;%;%;;\n"
         "MISIR;8,9;88;Ukrayna;x1\n"
         "ARPA;11,2;;;\n",
         {2, 0, {1, 2}},
         "2|Yem|HP|KMO 4|MISIR|8,9|88 5|ARPA|11,2| / T1 U3 / 3,4"},
        // The values stay in the file's columns, so that a message names
        // the file's column; the names come first.
        {ImportKind::Analysis, "Kod;HP;;KMO;Yem\n7;8,9;x;88;MISIR\n", {1, 4, {0, 1, 3}},
         "1|Yem|HP||KMO|Kod 2|MISIR|8,9||88|7 /  / 2"},
        // The program's own reference-matrix export: its unit row BIRIM under the
        // field names.
        {ImportKind::Analysis,
         "YM_ADI,FIATI,KMO,HP\nBIRIM,TL/Kg,%,%\nMISIR,10.5,89,8.5\n",
         {1, 0, {1, 2, 3}},
         "1|YM_ADI|FIATI|KMO|HP 3|MISIR|10.5|89|8.5 / U2 / "},
    };
    for (const Case& c : cases) {
        const ListFile rows = supplierList(c.text);
        ASSERT_EQ(rows.error, QString()) << c.text;
        const ImportLayout guess = guessImportLayout(c.kind, rows);
        EXPECT_EQ(guess.headerLine, c.layout.headerLine) << c.text;
        EXPECT_EQ(guess.nameColumn, c.layout.nameColumn) << c.text;
        EXPECT_EQ(guess.valueColumns, c.layout.valueColumns) << c.text;
        const LaidOutRows laid = layOutImport(c.kind, rows, guess, QStringLiteral("tedarikci.csv"));
        EXPECT_EQ(laid.error, QString()) << c.text;
        EXPECT_EQ(laidText(laid), QString::fromUtf8(c.laidOut)) << c.text;
    }
}

// What the headers say decides: the price is the column whose header names
// it, the name the column whose header names the product, never a column of
// running numbers; total rows are left out and counted.
TEST(SupplierSheet, TheHeadersMeaningDecidesAndTotalsAreLeftOut)
{
    const struct {
        const char* text;
        ImportLayout layout;  // the guess
        const char* laidOut;
    } cases[] = {
        // As LibreOffice saves it in Windows-1254: the lira sign lost as "?".
        {"ABC Yem Ticaret - Fiyat Listesi;;;;\n"
         "Tarih: 07.12.2026;;;;\n"
         "Sıra;Kod;Ürün Adı;Birim;Fiyat\n"
         ";;;;TL/kg\n"
         "1;HM-001;MISIR;kg;11,25 ?\n"
         "2;HM-002;ARPA;kg;9,80 ?\n"
         "3;HM-003;BUĞDAY;kg;10,10 ?\n"
         ";;Ara Toplam;;31,15 ?\n"
         "* KDV hariç;;;;\n",
         {3, 2, {4}},
         "5|MISIR|11,25 6|ARPA|9,80 7|BUĞDAY|10,10 / T1 T2 U4 S8 F9 / 0,1,3"},
        // A running number without a header saying so, a price header
        // naming the unit; TOPLAM and Genel Toplam rows.
        {"Kod;Ürün;Adet;Birim Fiyat (TL/kg)\n"
         "K1;MISIR;1;11,25\n"
         "K2;ARPA;2;9,8\n"
         "TOPLAM;;3;21,05\n"
         "K3;BUĞDAY;4;10\n"
         "Genel Toplam;;;31,05\n",
         {1, 1, {3}},
         "2|MISIR|11,25 3|ARPA|9,8 5|BUĞDAY|10 / S4 S6 / 0,2"},
        // No price header: the first number column that is no running number.
        // (codes that go up by one are no price either).
        {"No;Hammadde;Kod;Değer\n1;MISIR;101;11,5\n2;ARPA;102;9\n3;BUĞDAY;103;10\n", {1, 1, {3}},
         "2|MISIR|11,5 3|ARPA|9 4|BUĞDAY|10 /  / 0,2"},
        {"#;Yem Maddesi;Fiyat;Açıklama\n1;MISIR;11,5;dökme\n", {1, 1, {2}}, "2|MISIR|11,5 /  / 0,3"},
    };
    for (const auto& c : cases) {
        const ListFile rows = supplierList(c.text);
        ASSERT_EQ(rows.error, QString()) << c.text;
        const ImportLayout guess = guessImportLayout(ImportKind::Prices, rows);
        EXPECT_EQ(guess.headerLine, c.layout.headerLine) << c.text;
        EXPECT_EQ(guess.nameColumn, c.layout.nameColumn) << c.text;
        EXPECT_EQ(guess.valueColumns, c.layout.valueColumns) << c.text;
        const LaidOutRows laid = layOutImport(ImportKind::Prices, rows, guess, QStringLiteral("tedarikci.csv"));
        EXPECT_EQ(laid.error, QString()) << c.text;
        EXPECT_EQ(laidText(laid), QString::fromUtf8(c.laidOut)) << c.text;
    }
    // A price cell of the chosen column that cannot be read is refused with
    // its line, never taken from another column; a row the user leaves out
    // is not read at all.
    const ListFile rows = supplierList("Sıra;Ürün Adı;Fiyat\n1;MISIR;11,25 ?\n2;ARPA;yok\n3;BUĞDAY;10\n");
    const ImportLayout guess = guessImportLayout(ImportKind::Prices, rows);
    EXPECT_EQ(guess.valueColumns, QList<int>{2});
    const LaidOutRows bad = layOutImport(ImportKind::Prices, rows, guess, QStringLiteral("l.csv"));
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("l.csv:3: \"yok\""))) << bad.error.toStdString();
    const LaidOutRows left = layOutImport(ImportKind::Prices, rows, guess, QStringLiteral("l.csv"), {}, {3});
    EXPECT_EQ(laidText(left), QStringLiteral("2|MISIR|11,25 4|BUĞDAY|10 / L3 / 0"));
    EXPECT_TRUE(left.notes().contains(QStringLiteral("Dışarıda bırakılan satırlar: 1 (3. satır)")))
        << left.notes().join('\n').toStdString();
}

TEST(SupplierSheet, AChosenLayoutIsTakenAndABadOneIsRefusedWithItsReason)
{
    const ListFile rows = supplierList("Liste;;\nYem;Fiyat;Eski fiyat\nMISIR;11,5;10\nARPA;yok;9\nBUĞDAY;8;7\n");
    // The old price's column chosen instead of the guess.
    const LaidOutRows old = layOutImport(ImportKind::Prices, rows, {2, 0, {2}}, QStringLiteral("l.csv"));
    EXPECT_EQ(laidText(old), QStringLiteral("3|MISIR|10 4|ARPA|9 5|BUĞDAY|7 / T1 / 1"));
    // Among priced rows a price that is no number is refused with its line.
    const LaidOutRows guessed =
        layOutImport(ImportKind::Prices, rows, guessImportLayout(ImportKind::Prices, rows), QStringLiteral("l.csv"));
    EXPECT_TRUE(guessed.error.startsWith(QStringLiteral("l.csv:4: "))) << guessed.error.toStdString();
    struct Bad {
        ImportKind kind;
        ImportLayout layout;
    };
    const Bad bad[] = {
        {ImportKind::Prices, {2, 0, {}}},       // no price column
        {ImportKind::Prices, {2, 1, {1}}},      // the price column is the name column
        {ImportKind::Analysis, {2, 0, {1, -3}}},  // no such column
        {ImportKind::Prices, {9, 0, {1}}},      // no such line
        {ImportKind::Analysis, {0, 0, {1}}},    // an analysis needs its header
        {ImportKind::Prices, {2, 2, {0}}},      // names that are numbers: no number in the chosen column
    };
    for (const Bad& b : bad) {
        const LaidOutRows r = layOutImport(b.kind, rows, b.layout, QStringLiteral("l.csv"));
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("l.csv"))) << b.layout.headerLine << " " << b.layout.nameColumn;
        EXPECT_TRUE(r.list.lines.isEmpty());
    }
}

// Whatever the rows and whatever the layout chosen, each line of the file is
// the header, data, or left out, once; a blank line between data lines is
// left out as empty; the preview made from it names only data lines. Rows of
// random cells come first (with the layout guessed, or one the user might
// pick), then lists shaped as a supplier's are (a header, names with numbers,
// blank lines between, a note after) with the layout guessed, so that most
// rounds come to the preview's changes: a reader or a layout refusing all
// would check nothing, and fails.
TEST(SupplierSheet, EveryLineIsAccountedForOnceWhateverTheRowsAndTheLayout)
{
    const char* tokens[] = {"", "", "MISIR", "Arpa", "Fiyat", "Birim", "11,25 ₺", "7", "9,5", "x", "TL",
                            "1.234", "-3", "* dipnot", "HP", "%"};
    ImportTable table;
    table.name = QStringLiteral("MATNRC.DBF");
    table.fields = {{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0},
                    {QStringLiteral("HP"), 'C', 11, 0}};
    table.rows = {{"BIRIM", "TL/Kg", "%"}, {"MISIR", "     10.500", "     8.5000"}, {"ARPA", "      9.100", ""}};
    const FeedNameIndex feeds({QStringLiteral("MISIR"), QStringLiteral("ARPA")});
    const KnownName known = [&feeds](const QString& n) { return feeds.knows(n); };
    const char* names[] = {"MISIR", "Arpa", "BUGDAY", "Soya Küspesi"};
    const char* numbers[] = {"11.25 ₺", "7", "9.5", "12", "0.75"};
    const auto pick = [&](QRandomGenerator& r, const auto& from) {
        return QString::fromUtf8(from[r.bounded(static_cast<int>(std::size(from)))]);
    };
    QRandomGenerator random(68);
    const int randomRounds = 3000;
    const int rounds = 2 * randomRounds;
    int checked = 0;  // rounds that came to the preview's changes
    for (int round = 0; round < rounds; ++round) {
        QString text;
        int lineCount = 0;
        if (round < randomRounds) {
            lineCount = static_cast<int>(random.bounded(12));
            for (int l = 0; l < lineCount; ++l) {
                const int cells = static_cast<int>(random.bounded(5));
                QStringList line;
                for (int c = 0; c < cells; ++c)
                    line << pick(random, tokens);
                text += line.join(QLatin1Char(';')) + QLatin1Char('\n');
            }
        } else {
            QStringList lines{QStringLiteral("Yem;HP;Fiyat")};
            const int data = 1 + static_cast<int>(random.bounded(6));
            for (int d = 0; d < data; ++d) {
                if (d > 0 && random.bounded(4) == 0)
                    lines << QString();
                lines << pick(random, names) + QLatin1Char(';') + pick(random, numbers) + QLatin1Char(';')
                             + pick(random, numbers);
            }
            if (random.bounded(2))
                lines << QStringLiteral("* dipnot");
            lineCount = static_cast<int>(lines.size());
            text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        const ListFile rows = readListFile(text.toUtf8(), QStringLiteral("r.csv"));
        if (!rows.error.isEmpty())
            continue;
        const ImportKind kind = round % 2 ? ImportKind::Prices : ImportKind::Analysis;
        ImportLayout layout = guessImportLayout(kind, rows);
        if (round < randomRounds && round % 3 == 0) {  // a layout the user might pick, sound or not
            layout.headerLine = static_cast<int>(random.bounded(lineCount + 2));
            layout.nameColumn = static_cast<int>(random.bounded(6)) - 1;
            layout.valueColumns.clear();
            for (int c = 0; c < 5; ++c)
                if (random.bounded(2))
                    layout.valueColumns << c;
        }
        // Laid out alone, and with the table's feeds known as the preview
        // lays it out (a line naming one is data wherever it stands).
        const LaidOutRows alone = layOutImport(kind, rows, layout, QStringLiteral("r.csv"));
        const LaidOutRows laid = layOutImport(kind, rows, layout, QStringLiteral("r.csv"), known);
        auto source = std::make_shared<ImportSource>();
        source->kind = kind;
        source->rows = rows;
        source->fileName = QStringLiteral("r.csv");
        source->table = table;
        ImportChoices choices;
        choices.layout = layout;
        const ImportPreview p = previewSheetImport(source, choices);
        // What the layout refuses, the preview refuses.
        if (!laid.error.isEmpty()) {
            EXPECT_FALSE(p.error.isEmpty()) << text.toStdString();
        }
        QSet<int> data;
        for (const LaidOutRows* r : {&alone, &laid}) {
            if (!r->error.isEmpty()) {
                EXPECT_TRUE(r->list.lines.isEmpty()) << text.toStdString();
                continue;
            }
            QList<int> seen;
            data.clear();
            for (const ListLine& l : r->list.lines)
                if (l.number != layout.headerLine) {
                    seen << l.number;
                    data.insert(l.number);
                }
            if (layout.headerLine > 0)
                seen << layout.headerLine;
            for (const SkippedLine& s : r->skipped)
                seen << s.line;
            std::sort(seen.begin(), seen.end());
            QList<int> expected;
            for (const ListLine& l : rows.lines)
                expected << l.number;
            // Blank lines between data lines come in as empty ones.
            for (const SkippedLine& s : r->skipped)
                if (s.why == SkippedLine::Why::Empty && !expected.contains(s.line))
                    expected << s.line;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(seen, expected) << text.toStdString();
        }
        if (!laid.error.isEmpty())
            continue;
        ++checked;
        for (const ImportChange& c : p.changes)
            EXPECT_TRUE(data.contains(c.line)) << text.toStdString();
        for (const ImportNewFeed& f : p.newFeeds) {
            EXPECT_TRUE(data.contains(f.line)) << text.toStdString();
            EXPECT_FALSE(f.take);
        }
    }
    EXPECT_GT(checked, rounds / 2) << "rounds that came to the preview's changes, of " << rounds;
}

TEST(SupplierSheet, APriceWithACurrencyIsReadAndANameIsNot)
{
    struct Case {
        const char* cell;
        QChar separator;
        bool number;
        const char* bare;
    };
    const Case cases[] = {
        {"11,25 ₺", QLatin1Char(';'), true, "11,25"},   {"₺11,25", QLatin1Char(';'), true, "11,25"},
        {"TL 9,80", QLatin1Char(';'), true, "9,80"},     {"7,5 TRY", QLatin1Char(';'), true, "7,5"},
        {"12 tl", QLatin1Char(';'), true, "12"},         {"1.234,50 TL", QLatin1Char(';'), true, "1.234,50"},
        {"12.5", QLatin1Char(','), true, "12.5"},        {"TL", QLatin1Char(';'), false, "TL"},
        {"₺", QLatin1Char(';'), false, "₺"},             {"MISIR", QLatin1Char(';'), false, "MISIR"},
        {"TL/kg", QLatin1Char(';'), false, "TL/kg"},     {"11,25 $", QLatin1Char(';'), false, "11,25 $"},
        {"50 kg", QLatin1Char(';'), false, "50 kg"},
        // The lira sign a Windows-1254 file could not hold, a price per kilo.
        {"11,25 ?", QLatin1Char(';'), true, "11,25"},    {"? 11,25", QLatin1Char(';'), true, "11,25"},
        {"9,80 TL/kg", QLatin1Char(';'), true, "9,80"},  {"9,80 ₺/Kg", QLatin1Char(';'), true, "9,80"},
        {"?", QLatin1Char(';'), false, "?"},             {"11,25 ??", QLatin1Char(';'), false, "11,25 ??"},
    };
    for (const Case& c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(looksLikeNumber(cell, c.separator), c.number) << c.cell;
        EXPECT_EQ(withoutCurrency(cell), QString::fromUtf8(c.bare)) << c.cell;
    }
}

TEST(SupplierSheet, ANameTheTableLacksIsOfferedItsNearestNames)
{
    const QStringList table = {"MISIR",         "SOYA KÜSPESİ 48", "SOYA KÜSPESİ 44", "ARPA",
                               "BUĞDAY",        "MISIR GLUTENİ",   "PİRİNÇ KEPEĞİ",   "PİRİNÇ KIRIĞI"};
    struct Case {
        const char* name;
        QStringList nearest;
    };
    const Case cases[] = {
        {"Mısir", {"MISIR"}},
        {"MİSİR", {"MISIR"}},
        {"Soya Küspesi %48", {"SOYA KÜSPESİ 48", "SOYA KÜSPESİ 44"}},
        {"soya kuspesi 44", {"SOYA KÜSPESİ 44", "SOYA KÜSPESİ 48"}},
        {"Bugday", {"BUĞDAY"}},
        // Typed without Turkish letters: İ and I, Ç and C, Ğ and G fold together.
        {"Pirinc Kirigi", {"PİRİNÇ KIRIĞI", "PİRİNÇ KEPEĞİ"}},
        {"Yulaf", {}},
        {"%", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestNames(QString::fromUtf8(c.name), table), c.nearest) << c.name;
}

TEST(SupplierSheet, TheRepricingReadsASuppliersListAsItArrivesThroughTheMapping)
{
    test::TempDir tmp;
    const QString path = tmp.file(QStringLiteral("liste.csv"));
    test::writeAll(path, "Haftalık liste;;\nÜrün;Fiyat;Not\nMısir;11,25 ₺;dökme\nARPA;9,10 TL;\nBuğday;8;\n"
                         "* KDV hariç;;\n");
    // "Mısir" chosen once for MISIR; "Buğday" mapped to ARPA is not taken,
    // the list naming ARPA itself.
    const SupplierMapping mapping = {{turkishNameKey(QStringLiteral("Mısir")), QStringLiteral("MISIR")},
                                     {turkishNameKey(QStringLiteral("Buğday")), QStringLiteral("ARPA")}};
    PriceList list;
    QStringList notes;
    ASSERT_TRUE(readSupplierPrices(path, QString(), mapping, &list, &notes)) << list.error.toStdString();
    QStringList read;
    for (const PriceEntry& e : list.prices)
        read << QStringLiteral("%1:%2:%3").arg(e.line).arg(e.key).arg(e.price);
    EXPECT_EQ(read, (QStringList{"3:MISIR:11.25", "4:ARPA:9.1", "5:BUĞDAY:8"}));
    EXPECT_EQ(notes.size(), 3) << notes.join('\n').toStdString();  // the title, the footnote, the extra column
    // A price that is no number among the priced rows: refused with its line.
    test::writeAll(path, "Ürün;Fiyat\nMISIR;11\nARPA;yok\nBUĞDAY;8\n");
    EXPECT_FALSE(readSupplierPrices(path, QString(), {}, &list));
    EXPECT_TRUE(list.error.startsWith(QStringLiteral("liste.csv:3: "))) << list.error.toStdString();
}

// A workbook's price typed as text is read by the list's rules, its currency
// dropped ("11,25 ₺" is 11.25; "1.420" ambiguous); a number cell is its
// number; a boolean is no price. Each refusal names the file's line.
TEST(SupplierSheet, AWorkbooksTextPriceIsReadByTheListRules)
{
    const struct {
        SheetCell cell;
        double price;    // MISIR's price read
        const char* at;  // the refusal's start; "": read
    } cases[] = {
        {SheetCell::ofText(QStringLiteral("11,25 ₺")), 11.25, ""},
        {SheetCell::ofText(QStringLiteral("TL 1.850,00")), 1850.0, ""},
        {SheetCell::ofText(QStringLiteral("12,5 TL")), 12.5, ""},
        {SheetCell::ofNumber(1.425), 1.425, ""},
        {SheetCell::ofText(QStringLiteral("1.420")), 0.0, "liste.xlsx:2: "},
        {SheetCell::ofBoolean(true), 0.0, "liste.xlsx:2: "},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        sheet.rows = {{SheetCell::ofText(QStringLiteral("Yem")), SheetCell::ofText(QStringLiteral("Fiyat"))},
                      {SheetCell::ofText(QStringLiteral("MISIR")), c.cell},
                      {SheetCell::ofText(QStringLiteral("ARPA")), SheetCell::ofNumber(9)}};
        ListFile rows = sheetAsListFile(sheet);
        rows.workbook = true;  // as readImportRows gives a workbook's rows
        const QString name = QStringLiteral("liste.xlsx");
        const PriceList list =
            supplierPrices(rows, name, guessImportLayout(ImportKind::Prices, rows), SupplierMapping());
        const std::string shown = c.cell.listText().toStdString();
        if (*c.at) {
            EXPECT_TRUE(list.error.startsWith(QString::fromLatin1(c.at))) << shown << ": " << list.error.toStdString();
            EXPECT_TRUE(list.prices.isEmpty()) << shown;
            continue;
        }
        ASSERT_EQ(list.error, QString()) << shown;
        ASSERT_EQ(list.prices.size(), 2) << shown;
        EXPECT_EQ(list.prices.at(0).key, QStringLiteral("MISIR")) << shown;
        EXPECT_DOUBLE_EQ(list.prices.at(0).price, c.price) << shown;
        EXPECT_DOUBLE_EQ(list.prices.at(1).price, 9.0) << shown;
    }
}

// A row the workbook hides (.xlsx hidden="1", .ods collapsed or filtered,
// each file written by an independent writer) is read as any other, told in
// the notes and marked in the preview's rows.
TEST(SupplierSheet, AWorkbooksHiddenRowsAreReadAndMarked)
{
    test::TempDir tmp;
    for (const char* kind : {"hidden-xlsx", "hidden-ods"}) {
        SCOPED_TRACE(kind);
        const QString path =
            tmp.file(QStringLiteral("gizli.") + (QString::fromLatin1(kind).endsWith("ods") ? "ods" : "xlsx"));
        const test::Run made = test::python({QString::fromLatin1(kind), path});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ListFile rows;
        QString error;
        ASSERT_TRUE(readImportRows(path, &rows, &error)) << error.toStdString();
        QList<int> hidden;
        for (const ListLine& l : rows.lines)
            if (l.hidden)
                hidden << l.number;
        EXPECT_EQ(hidden, (QList<int>{3, 5}));

        const ImportLayout layout = guessImportLayout(ImportKind::Prices, rows);
        LaidOutRows laid;
        const PriceList list = supplierPrices(rows, QFileInfo(path).fileName(), layout, SupplierMapping(), &laid);
        ASSERT_EQ(list.error, QString());
        QStringList read;
        for (const PriceEntry& e : list.prices)
            read << QStringLiteral("%1:%2:%3").arg(e.line).arg(e.key).arg(e.price);
        EXPECT_EQ(read, (QStringList{"2:MISIR:11.5", "3:ARPA:9.25", "4:BUĞDAY:8", "5:YULAF:7.5"}));
        EXPECT_EQ(laid.hiddenLines, (QList<int>{3, 5}));
        EXPECT_TRUE(laid.notes().contains(QStringLiteral("Dosyada gizli olan satırlar da okundu: 2 (3, 5. satır)")))
            << laid.notes().join('\n').toStdString();

        SheetLayoutPanel panel(nullptr, ImportKind::Prices, rows);
        panel.showLayout(layout, laid.skipped, laid.notes(), true);
        QStringList states;
        for (int r = 0; r < panel.rows()->rowCount(); ++r)
            states << panel.rows()->item(r, 0)->text();
        EXPECT_EQ(states, (QStringList{"başlık", "veri", "veri (gizli satır)", "veri", "veri (gizli satır)"}));
    }
}

// The mapping file as python3-dbfread reads it: LISTEADI -> YM_ADI.
QJsonObject readMappingIndependently(const QString& path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')\n"
                             "print(json.dumps({r['LISTEADI']: r['YM_ADI'] for r in t}))\n"),
              path});
    if (!test::waitForEnd(py, "python3-dbfread reading the mapping"))
        return {};
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

TEST(SupplierMapping, ChoicesAreKeptInAWindows1254TableBesideTheReferenceTable)
{
    test::TempDir tmp;
    const QString path = supplierMappingPath(tmp.file(QStringLiteral("MATNRC.DBF")));
    EXPECT_EQ(path, tmp.file(QStringLiteral("YMESLEME.DBF")));
    SupplierMapping m;
    ASSERT_TRUE(readSupplierMapping(path, &m));  // none yet: empty
    EXPECT_TRUE(m.isEmpty());

    int kept = 0;
    QString error;
    ASSERT_TRUE(saveSupplierMapping(path,
                                    {{QStringLiteral("Mısir"), QStringLiteral("MISIR")},
                                     {QStringLiteral("Soya Küspesi %48"), QStringLiteral("SOYA KÜSPESİ 48")},
                                     {QStringLiteral("Arpa ₺"), QStringLiteral("ARPA")}},
                                    &error, &kept))
        << error.toStdString();
    EXPECT_EQ(kept, 2);  // "₺" has no place in Windows-1254: not kept
    QJsonObject back = readMappingIndependently(path);
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(back.value(QStringLiteral("Mısir")).toString(), QStringLiteral("MISIR"));
    EXPECT_EQ(back.value(QStringLiteral("Soya Küspesi %48")).toString(), QStringLiteral("SOYA KÜSPESİ 48"));
    // Text on disk is Windows-1254.
    EXPECT_TRUE(test::readAll(path).contains(cp1254::encode(QStringLiteral("SOYA KÜSPESİ 48"))));

    // A name chosen again takes its new feed; the others stay.
    ASSERT_TRUE(saveSupplierMapping(path, {{QStringLiteral("mısir "), QStringLiteral("MISIR GLUTENİ")}}, &error));
    back = readMappingIndependently(path);
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(back.value(QStringLiteral("Mısir")).toString(), QStringLiteral("MISIR GLUTENİ"));
    ASSERT_TRUE(readSupplierMapping(path, &m));
    EXPECT_EQ(m.value(turkishNameKey(QStringLiteral("mısir"))), QStringLiteral("MISIR GLUTENİ"));

    // A file there that is no table is not written over.
    test::writeAll(path, "not a table");
    EXPECT_FALSE(readSupplierMapping(path, &m, &error));
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    EXPECT_FALSE(saveSupplierMapping(path, {{QStringLiteral("Arpa"), QStringLiteral("ARPA")}}, &error));
    EXPECT_EQ(test::readAll(path), QByteArray("not a table"));
}


// A file's name key leaves out its dates, numbers and separators and folds
// the Turkish way; the supplier offered is the name's own words without
// those that name a list.
TEST(SupplierLayout, AFilesNameKeyAndTheSupplierItSuggests)
{
    const struct {
        const char* file;
        const char* key;
        const char* supplier;
    } cases[] = {
        {"Akyem fiyat 2026-12-07.xlsx", "AKYEM FIYAT", "Akyem"},
        {"AKYEM FİYAT 14.12.2026.xlsx", "AKYEM FIYAT", "AKYEM"},
        {"/veri/akyem_fiyat_hafta50.ods", "AKYEM FIYAT", "akyem"},
        {"Çağrı Yem Fiyat Listesi (2).csv", "CAGRI YEM FIYAT LISTESI", "Çağrı Yem"},
        {"fiyat listesi.xlsx", "FIYAT LISTESI", "fiyat listesi"},
        {"2026-12-07.csv", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(supplierFileKey(QString::fromUtf8(c.file)), QString::fromUtf8(c.key));
        EXPECT_EQ(supplierFromFileName(QString::fromUtf8(c.file)), QString::fromUtf8(c.supplier));
    }
}

// A kept layout finds its columns again by their headers' texts wherever the
// header row now stands, by their letters where they had no header; one whose
// text is gone, or whose prices cannot be read, does not fit.
TEST(SupplierLayout, AKeptLayoutFitsBySheetHeadersOrLetters)
{
    KeptLayout byText;
    byText.supplier = QStringLiteral("Akyem");
    byText.headerLine = 2;
    byText.nameHeader = QStringLiteral("Ürün");
    byText.priceHeader = QStringLiteral("Yeni Fiyat");
    byText.nameColumn = 0;
    byText.priceColumn = 2;
    KeptLayout byLetter;
    byLetter.supplier = QStringLiteral("Bereket");
    byLetter.headerLine = 0;
    byLetter.nameColumn = 1;
    byLetter.priceColumn = 2;
    const struct {
        const char* what;
        const KeptLayout& kept;
        const char* rows;
        int header;  // -1: does not fit
        int name;
        int price;
    } cases[] = {
        {"as kept", byText, "Akyem\nÜrün;Eski Fiyat;Yeni Fiyat\nMISIR;12;13,5\n", 2, 0, 2},
        {"a row more, columns moved", byText, "Akyem\nHafta 50\nNot;ÜRÜN;Yeni  fiyat;Eski Fiyat\n;MISIR;13,5;12\n", 3, 1,
         2},
        {"the header renamed", byText, "Akyem\nÜrün;Eski Fiyat;Güncel Fiyat\nMISIR;12;13,5\n", -1, 0, 0},
        {"no price under it", byText, "Ürün;Eski Fiyat;Yeni Fiyat\nMISIR;12;yok\n", -1, 0, 0},
        {"by letters", byLetter, "1;MISIR;13,5\n2;ARPA;9,75\n", 0, 1, 2},
        {"letters beyond the row", byLetter, "MISIR;13,5\n", -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ImportLayout> fit = fitKeptLayout(c.kept, supplierList(c.rows));
        if (c.header < 0) {
            EXPECT_FALSE(fit.has_value());
            continue;
        }
        ASSERT_TRUE(fit.has_value());
        EXPECT_EQ(fit->headerLine, c.header);
        EXPECT_EQ(fit->nameColumn, c.name);
        EXPECT_EQ(fit->valueColumns, QList<int>{c.price});
    }
}

// The layouts are kept in a Windows-1254 table of their own, one record a
// supplier (by the Turkish case rules), a file's key going to the supplier
// last named for it; a file there that is no table is not written over.
TEST(SupplierLayout, LayoutsAreKeptOneASupplierInAWindows1254Table)
{
    test::TempDir tmp;
    const QString path = supplierLayoutPath(tmp.file(QStringLiteral("MATNRC.DBF")));
    EXPECT_EQ(path, tmp.file(QStringLiteral("YMDUZEN.DBF")));
    const ListFile rows = supplierList("Akyem Yem\nÜrün Adı;Açıklama;Fiyat (TL/kg)\nMISIR;dökme;13,5\n");
    KeptLayout k = keptLayoutOf(rows, ImportLayout{2, 0, {2}});
    EXPECT_EQ(k.nameHeader, QStringLiteral("Ürün Adı"));
    EXPECT_EQ(k.priceHeader, QStringLiteral("Fiyat (TL/kg)"));
    k.supplier = QStringLiteral("Çağrı Yem");
    k.fileKey = supplierFileKey(QStringLiteral("cagri 07.12.2026.xlsx"));
    ASSERT_TRUE(keepSupplierLayout(path, k));
    EXPECT_TRUE(test::readAll(path).contains(cp1254::encode(QStringLiteral("Ürün Adı"))));
    // The same supplier written otherwise: its one record changed. Another
    // supplier named for the same file takes its key.
    KeptLayout again = k;
    again.supplier = QStringLiteral("ÇAĞRI YEM");
    again.priceColumn = 1;
    again.priceHeader = QStringLiteral("Açıklama");
    ASSERT_TRUE(keepSupplierLayout(path, again));
    KeptLayout other;
    other.supplier = QStringLiteral("Bereket");
    other.fileKey = k.fileKey;
    ASSERT_TRUE(keepSupplierLayout(path, other));
    QList<KeptLayout> layouts;
    ASSERT_TRUE(readKeptLayouts(path, &layouts));
    ASSERT_EQ(layouts.size(), 2);
    EXPECT_EQ(layouts.at(0).priceHeader, QStringLiteral("Açıklama"));
    EXPECT_EQ(layouts.at(0).fileKey, QString());
    EXPECT_FALSE(layouts.at(1).hasLayout());
    EXPECT_EQ(supplierForFile(layouts, QStringLiteral("CAGRI 14.12.2026.xlsx")), QStringLiteral("Bereket"));
    EXPECT_EQ(knownSuppliers(layouts, {QStringLiteral("bereket"), QStringLiteral("Akyem")}),
              (QStringList{"Akyem", "Bereket", "Çağrı Yem"}));
    // A name the field cannot hold is refused, nothing written.
    const QByteArray before = test::readAll(path);
    KeptLayout tooLong = k;
    tooLong.supplier = QString(41, QLatin1Char('A'));
    QString error;
    EXPECT_FALSE(keepSupplierLayout(path, tooLong, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("en çok 40 karakter"))) << error.toStdString();
    EXPECT_EQ(test::readAll(path), before);

    test::writeAll(path, "not a table");
    EXPECT_FALSE(readKeptLayouts(path, &layouts, &error));
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    EXPECT_FALSE(keepSupplierLayout(path, k, &error));
    EXPECT_FALSE(forgetSupplierLayouts(path, {supplierKey(k.supplier)}, &error));
    EXPECT_EQ(test::readAll(path), QByteArray("not a table"));
}

}  // namespace
}  // namespace zeva

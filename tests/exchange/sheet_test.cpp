// Spreadsheet files read and written: files of independent writers read
// right, our files read right by independent readers, and hostile files
// refused without a crash.

#include "exchange/sheet.h"

#include "core/pricelist.h"
#include "platform/codec.h"
#include "exchange/sheettestutil.h"

#include "support/inchild.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace zeva {
namespace {

using test::N;
using test::T;
using test::E;
using test::python;
using test::rowsText;

// One value of E(), built once and reused wherever the expected rows below need it.
const SheetCell kE = E();

// A workbook made by the helper's "xlsx" command is read back cell by cell. A read with no sheet
// name gives the first sheet; a name picks another sheet or fails.
TEST(SheetRead, WorkbookOfAnIndependentWriterReadsAsStored)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("fiyat.xlsx"));
    // The helper must exit with 0 before its file is used; any other exit stops the test here.
    ASSERT_EQ(python({QStringLiteral("xlsx"), path}).exitCode, 0);

    // No sheet name is passed, so the rows are those of the first sheet, as the name check two
    // lines down shows.
    const SheetRead r = readSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sheetNames, (QStringList{QStringLiteral("Fiyatlar"), QStringLiteral("Analiz")}));
    EXPECT_EQ(r.sheet.name, QStringLiteral("Fiyatlar"));
    // Dates (a built-in and a custom date format) are refused cells, never
    // numbers; a number shown with a currency text stays a number; a formula
    // never computed is empty; a boolean is 1.
    const SheetCell date = SheetCell::ofRefused(QStringLiteral("tarih hücresi"));
    const QList<SheetRow> expected = {
        {T("Yem adı"), T("Fiyat"), T("Tarih")},
        {T("MISIR"), N(6.75), date},
        {T("Arpa (İç Anadolu)"), N(5), date, N(12.5)},
        {T("ıslak küspe  iki boşluk"), N(-0.125), T("metin")},
        {},
        {kE, kE, kE, kE, N(1234567.891)},
        {},
        {N(1)},
    };
    // Both sides are compared through rowsText, so a mismatch is reported as text rather than as
    // opaque cell objects.
    EXPECT_EQ(rowsText(r.sheet.rows), rowsText(expected));

    // Naming the second sheet reads it alone; its rows share nothing with the first sheet's.
    const SheetRead second = readSheetFile(path, QStringLiteral("Analiz"));
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(rowsText(second.sheet.rows),
              rowsText({{T("Yem"), T("HP"), T("ME")}, {T("SOYA KÜSPESİ"), N(44.5), N(2230)}}));

    // A name the workbook lacks is an error naming the file and the sheet, and the result carries
    // no rows.
    const SheetRead missing = readSheetFile(path, QStringLiteral("Yok"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, QStringLiteral("fiyat.xlsx: \"Yok\" adlı bir sayfa yok"));
    EXPECT_TRUE(missing.sheet.rows.isEmpty());
}

// The same check for an .ods file made by the helper's "ods" command: both sheet names come back
// in order, and the first sheet is read by default.
TEST(SheetRead, SpreadsheetOfAnIndependentWriterReadsAsStored)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("fiyat.ods"));
    ASSERT_EQ(python({QStringLiteral("ods"), path}).exitCode, 0);

    const SheetRead r = readSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sheetNames, (QStringList{QStringLiteral("Fiyatlar"), QStringLiteral("Analiz")}));
    // Repeated cells and rows stand as often as repeated; the million empty
    // rows at the end add nothing; the date is a refused cell; runs of spaces
    // and a tab come back as written.
    const QList<SheetRow> expected = {
        {T("Yem adı"), T("Fiyat")},
        {T("MISIR"), N(6.75), SheetCell::ofRefused(QStringLiteral("tarih hücresi"))},
        {T("ıslak   küspe\tİÇ"), kE, kE, N(2), N(2), N(2)},
        {T("aynı")},
        {T("aynı")},
    };
    // Each repeated row or cell gets its own entry, so the value 2 stands three times after the
    // two empties, and "aynı" stands on two rows.
    EXPECT_EQ(rowsText(r.sheet.rows), rowsText(expected));

    const SheetRead second = readSheetFile(path, QStringLiteral("Analiz"));
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(rowsText(second.sheet.rows), rowsText({{T("SOYA KÜSPESİ"), N(44.5)}}));
}

// LibreOffice's .ods keeps a formula's error as a string cell marked
// calcext:value-type="error"; a float whose value cannot be read, a date and
// such an error are refused cells, and a list refuses them with the sheet,
// row and column (a store's capacity #N/A is no "no limit").
TEST(SheetRead, AnOdsErrorDateOrUnreadableNumberIsRefusedWhereItStands)
{
    // The content part is written by hand so that the reader meets these exact attributes: a
    // string cell marked as an error, a float value out of range and a date.
    test::TempDir dir;
    QFile content(dir.file(QStringLiteral("content.xml")));
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Sayfa1\">"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Ham madde</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>Açılış</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>Kapasite</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>MISIR</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"700\"><text:p>700</text:p></table:table-cell>"
        "<table:table-cell table:formula=\"of:=NA()\" office:value-type=\"string\" office:string-value=\"\" "
        "calcext:value-type=\"error\"><text:p>#N/A</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>ARPA</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1e999\"><text:p>?</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2026-12-07\"><text:p>07.12.2026</text:p>"
        "</table:table-cell></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>");
    content.close();
    // The mimetype part holds the spreadsheet media type, as the .ods format expects beside
    // content.xml.
    QFile mime(dir.file(QStringLiteral("mimetype")));
    ASSERT_TRUE(mime.open(QIODevice::WriteOnly));
    mime.write("application/vnd.oasis.opendocument.spreadsheet");
    mime.close();
    const QString path = dir.file(QStringLiteral("DEPO.ods"));
    // The helper's "zip" command packs the parts, each given as archive-name=file, into the
    // archive at path.
    ASSERT_EQ(python({QStringLiteral("zip"), path, QStringLiteral("mimetype=") + mime.fileName(),
                      QStringLiteral("content.xml=") + content.fileName()})
                  .exitCode,
              0);
    // The read itself succeeds: refused cells stay in place, and only a later use of the sheet as
    // a list turns one into an error.
    const SheetRead r = readSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // "1e999" is well formed but overflows a double, so the cell is refused with the raw value in
    // its reason; the display text "?" is not used.
    EXPECT_EQ(rowsText(r.sheet.rows),
              rowsText({{T("Ham madde"), T("Açılış"), T("Kapasite")},
                        {T("MISIR"), N(700), SheetCell::ofRefused(QStringLiteral("hata hücresi (#N/A)"))},
                        {T("ARPA"), SheetCell::ofRefused(QStringLiteral("sayı okunamadı (\"1e999\")")),
                         SheetCell::ofRefused(QStringLiteral("tarih hücresi"))}}));
    // Used as a store list, the sheet is refused at row 2, column C, the earliest of its three
    // refused cells, and no lines are returned.
    const ListFile list = sheetAsListFile(r.sheet);
    const ListRows rows = listRows(ListKind::Store, list, QStringLiteral("DEPO.ods"));
    EXPECT_EQ(rows.error, QStringLiteral("DEPO.ods, Sayfa1, satır 2, sütun C: hata hücresi (#N/A)"));
    EXPECT_TRUE(rows.lines.isEmpty());
}

// A workbook with shared strings (rich runs, a phonetic reading that is not
// the text), cells without addresses and XML spread over lines.
TEST(SheetRead, SharedStringsAndUnaddressedCells)
{
    // The sheet part breaks lines between elements, and both of its rows mix addressed and
    // unaddressed cells.
    test::TempDir dir;
    // The first row has no r attribute, so it is row 1. Its first cell is shared string 1 and its
    // second a plain number.
    const QString sheetXml = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
        "<sheetData>\n<row><c t=\"s\"><v>1</v></c><c><v>3.5</v></c></row>\n"
        "<row r=\"3\"><c r=\"C3\" t=\"s\"><v> 0 </v></c><c t=\"str\"><v>İ</v></c></row>\n</sheetData></worksheet>");
    const QString shared = QStringLiteral(
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><r><t xml:space=\"preserve\">SOYA </t></r><r><rPr><b/></rPr><t>KÜSPESİ</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>okunuş</t></rPh></si><si><t>Mısır</t></si></sst>");
    // handMadeXlsx packs the given sheet XML and shared strings into a workbook in dir and returns
    // its path.
    const QString path = test::handMadeXlsx(dir, QStringLiteral("ortak.xlsx"), sheetXml, shared);
    const SheetRead r = readSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // String 1 is "Mısır". " 0 ", spaces and all, still picks string 0, whose two rich runs join
    // into "SOYA KÜSPESİ" without the phonetic run. Row 3 leaves a blank row 2; C3 pads A and B,
    // and the unaddressed str cell after it lands in D.
    EXPECT_EQ(rowsText(r.sheet.rows),
              rowsText({{T("Mısır"), N(3.5)}, {}, {kE, kE, T("SOYA KÜSPESİ"), T("İ")}}));
}

// A list saved by a Turkish spreadsheet: Windows-1254, ';', decimal commas,
// a blank line; its cells stay texts, read as numbers with the list's rules.
TEST(SheetRead, Windows1254ListWithDecimalCommas)
{
    // cp1254::encode gives the bytes a Windows-1254 program would save; the dotless ı and the
    // dotted İ need that code page to round trip.
    const QByteArray bytes =
        cp1254::encode(QStringLiteral("Yem adı;Fiyat\r\n\r\nMISIR;6,75\r\n\"İç Anadolu; ARPA\";1.234,50\r\n"));
    // No separator is passed in; the read reports ';' for this data.
    const SheetRead r = readSheetBytes(bytes, SheetFormat::Csv, QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sheet.separator, QLatin1Char(';'));
    // The blank second line is left out of the rows, and the quoted field keeps its ';' as text.
    // Numbers stay texts here.
    EXPECT_EQ(rowsText(r.sheet.rows), rowsText({{T("Yem adı"), T("Fiyat")},
                                                {T("MISIR"), T("6,75")},
                                                {T("İç Anadolu; ARPA"), T("1.234,50")}}));
    EXPECT_EQ(r.sheet.lineNumbers, (QList<int>{1, 3, 4}));

    // The price-list reader parses the texts. "6,75" gives 6.75; "1.234,50", with '.' grouping
    // thousands and ',' as the decimal mark, gives 1234.5.
    const PriceList prices = readPriceList(sheetAsListFile(r.sheet), QStringLiteral("fiyat.csv"));
    ASSERT_TRUE(prices.error.isEmpty()) << prices.error.toStdString();
    ASSERT_EQ(prices.prices.size(), 2);
    EXPECT_EQ(prices.prices[0].price, 6.75);
    EXPECT_EQ(prices.prices[0].line, 3);
    EXPECT_EQ(prices.prices[1].name, QStringLiteral("İç Anadolu; ARPA"));
    EXPECT_EQ(prices.prices[1].price, 1234.5);
    EXPECT_EQ(prices.prices[1].line, 4);
}

// A supplier's workbook: its numbers reach the price-list reader as numbers,
// whatever the thousands.
TEST(SheetRead, WorkbookPriceListReachesThePriceReader)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("tedarikçi.xlsx"));
    // The helper's "prices-xlsx" command writes the supplier workbook at path.
    ASSERT_EQ(python({QStringLiteral("prices-xlsx"), path}).exitCode, 0);
    const SheetRead r = readSheetFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const PriceList prices = readPriceList(sheetAsListFile(r.sheet), path);
    ASSERT_TRUE(prices.error.isEmpty()) << prices.error.toStdString();
    ASSERT_EQ(prices.prices.size(), 3);
    EXPECT_EQ(prices.prices[0].price, 6.75);
    EXPECT_EQ(prices.prices[1].price, 1234.5);
    EXPECT_EQ(prices.prices[1].name, QStringLiteral("Arpa (İç Anadolu)"));
    EXPECT_EQ(prices.prices[2].price, 5.0);
    EXPECT_EQ(prices.prices[2].line, 4);
}

// Our .csv: the form a Turkish spreadsheet opens, and our reader reads back.
TEST(SheetWrite, ListReadsBackWithTheListRules)
{
    // One text holds ';', one holds quotes, and the numbers include a fraction with three decimals
    // and a negative value.
    Sheet sheet;
    sheet.rows = {{T("Yem adı"), T("Not; ayraçlı"), T("\"tırnaklı\"")},
                  {T("MISIR"), N(6.75), N(1234567.891)},
                  {T("İÇ"), N(0.1), kE, N(-2)}};
    const QByteArray bytes = sheetFileBytes(sheet, SheetFormat::Csv);
    // The bytes begin with a UTF-8 byte order mark. A field holding ';' is quoted, quotes inside a
    // field are doubled, numbers use a decimal comma with no thousands grouping, and lines end in
    // CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFYem adı;\"Not; ayraçlı\";\"\"\"tırnaklı\"\"\"\r\nMISIR;6,75;1234567,891\r\n"))
        << bytes.toStdString();
    const SheetRead back = readSheetBytes(bytes, SheetFormat::Csv, QStringLiteral("k.csv"));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    // The read-back sheet must have as many rows as the written one, and each row as many cells.
    ASSERT_EQ(back.sheet.rows.size(), sheet.rows.size());
    for (int r = 0; r < sheet.rows.size(); ++r) {
        ASSERT_EQ(back.sheet.rows[r].size(), sheet.rows[r].size()) << r;
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            const SheetCell& want = sheet.rows[r][c];
            const SheetCell& got = back.sheet.rows[r][c];
            // Written numbers come back as texts, so they are parsed with the list rules and the
            // separator read back. The result must equal the written double exactly, so the text
            // must keep every digit needed.
            if (want.kind == SheetCell::Kind::Number) {
                double v = 0;
                EXPECT_EQ(parseListNumber(got.text, back.sheet.separator, &v, true), ListNumber::Ok) << got.text.toStdString();
                EXPECT_EQ(v, want.number);
            } else {
                // Texts and the empty cell must come back equal as whole cells, kind and content
                // alike.
                EXPECT_TRUE(got == want) << got.text.toStdString();
            }
        }
    }
}

// One hostile file: a label for the trace, a builder that writes the file into a temporary
// directory, and a piece of the expected error.
struct Refusal {
    const char* what;
    std::function<QString(test::TempDir&)> make;  // the file's path
    const char* says;                             // a part of the message
};

// Runs a helper command with the target path put in as its second argument. EXPECT is used rather
// than ASSERT, because gtest's ASSERT macros work only in functions returning void. The path is
// returned even after a failed run.
QString fromPython(test::TempDir& dir, const QString& name, const QStringList& args)
{
    const QString path = dir.file(name);
    const test::Run run = python(QStringList{args.first(), path} + args.mid(1));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return path;
}

// Writes raw bytes to a file in dir and returns its full path; the file is closed when f goes out
// of scope.
QString writeBytes(test::TempDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// Wraps the given table XML in an OpenDocument content part and zips it as the archive's only
// part, content.xml, with no mimetype part.
QString odsOf(test::TempDir& dir, const QString& name, const QString& tableXml)
{
    const QString content =
        QStringLiteral("<?xml version=\"1.0\"?><office:document-content "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                       "<office:spreadsheet>%1</office:spreadsheet></office:body></office:document-content>")
            .arg(tableXml);
    // The part is written beside the archive under name + ".content", so it cannot clash with the
    // archive itself.
    const QString part = writeBytes(dir, name + QStringLiteral(".content"), content.toUtf8());
    return fromPython(dir, name, {QStringLiteral("zip"), QStringLiteral("content.xml=") + part});
}

// A float cell of value 1. It serves as a filled cell after rows that are only repeated or empty.
const QString kCell1 = QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"1\"/>");

// Each case builds its file in a fresh temporary directory. The read must fail, its error must
// contain the case's text, and no rows may come back.
TEST(SheetRead, HostileAndBrokenFilesAreRefusedWithTheirReason)
{
    // The first "file" starts with the zip local file header signature and then has plain text, so
    // a check of the signature alone would not refuse it.
    const QList<Refusal> cases = {
        {"no zip at all", [](test::TempDir& d) { return writeBytes(d, "a.xlsx", "PK\3\4 bu bir tablo değil"); },
         "a.xlsx: dosya bozuk ya da bu türden değil (zip kabı açılamadı)"},
        {"an empty file", [](test::TempDir& d) { return writeBytes(d, "a.ods", QByteArray()); },
         "a.ods: dosya bozuk ya da bu türden değil (zip kabı açılamadı)"},
        {"a sheet unpacking to 200 MB",
         [](test::TempDir& d) { return fromPython(d, "bomba.xlsx", {QStringLiteral("bomb-xlsx")}); },
         "bomba.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümünde 4 MB'tan uzun bir XML öğesi var; dosya okunmadı"},
        {"a sheet of a million rows",
         [](test::TempDir& d) { return fromPython(d, "milyon.xlsx", {QStringLiteral("rows-xlsx"), QStringLiteral("1000000")}); },
         "milyon.xlsx: sayfada 100000 satırdan fazlası var"},
        {"a row repeated a million times",
         [](test::TempDir& d) {
             // One row of a single cell is repeated 1,000,000 times, ten times the 100000 rows the
             // message names.
             return odsOf(d, "tekrar.ods",
                          QStringLiteral("<table:table table:name=\"A\"><table:table-row table:number-rows-repeated=\"1000000\">") +
                              kCell1 + QStringLiteral("</table:table-row></table:table>"));
         },
         "tekrar.ods: sayfada 100000 satırdan fazlası var"},
        {"a cell repeated past the columns",
         [](test::TempDir& d) {
             // 99999999999999 repeats cannot fit a 32-bit int; the refusal names the column limit
             // of 1024.
             return odsOf(d, "genis.ods",
                          QStringLiteral("<table:table table:name=\"A\"><table:table-row>"
                                         "<table:table-cell table:number-columns-repeated=\"99999999999999\" "
                                         "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
                                         "</table:table-row></table:table>"));
         },
         "genis.ods: sayfada 1024 sütundan fazlası var"},
        {"spaces past every limit",
         [](test::TempDir& d) {
             // text:s with c="4000000000" asks for more spaces than a signed 32-bit int holds.
             // That is far more than the 32-million-character text limit in the message.
             return odsOf(d, "bosluk.ods",
                          QStringLiteral("<table:table table:name=\"A\"><table:table-row><table:table-cell "
                                         "office:value-type=\"string\"><text:p><text:s text:c=\"4000000000\"/>"
                                         "</text:p></table:table-cell></table:table-row></table:table>"));
         },
         "bosluk.ods: sayfanın yazıları 32 milyon karakterden uzun"},
        {"broken XML",
         [](test::TempDir& d) {
             return test::handMadeXlsx(d, QStringLiteral("bozuk.xlsx"),
                                       QStringLiteral("<?xml version=\"1.0\"?>\n<worksheet><sheetData>\n<row><c><v>1</v></row>"));
         },
         "bozuk.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümü bozuk (XML hatası, satır 3"},
        {"a shared string that is not there",
         [](test::TempDir& d) {
             // The cell points at shared string 7, but the table holds only string 0; the message
             // names the cell, B2.
             return test::handMadeXlsx(d, QStringLiteral("ortak.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"B2\" t=\"s\"><v>7</v></c></row>"
                                                      "</sheetData></worksheet>"),
                                       QStringLiteral("<sst><si><t>a</t></si></sst>"));
         },
         "ortak.xlsx: B2 hücresi olmayan bir yazıyı gösteriyor; dosya bozuk"},
        {"a number that is none",
         [](test::TempDir& d) {
             // A workbook value is read without the list rules, so "1,5" is no number, and the
             // message quotes it.
             return test::handMadeXlsx(d, QStringLiteral("sayi.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"A1\"><v>1,5</v></c></row>"
                                                      "</sheetData></worksheet>"));
         },
         "sayi.xlsx: A1 hücresindeki sayı okunamadı: \"1,5\""},
        {"no workbook",
         [](test::TempDir& d) {
             // A zip holding only docProps/app.xml has no xl/workbook.xml, which the read needs to
             // find any sheet.
             const QString part = writeBytes(d, "x", "<a/>");
             return fromPython(d, "kitapsiz.xlsx", {QStringLiteral("zip"), QStringLiteral("docProps/app.xml=") + part});
         },
         "kitapsiz.xlsx: dosyada \"xl/workbook.xml\" bölümü yok"},
        {"no table", [](test::TempDir& d) { return odsOf(d, "bos.ods", QString()); }, "bos.ods: dosyada hiç sayfa yok"},
        {"a cell in the last column of every row",
         [](test::TempDir& d) { return fromPython(d, "uzak.xlsx", {QStringLiteral("far-xlsx"), QStringLiteral("5000")}); },
         "uzak.xlsx: sayfanın dolu hücreleri, aralarındaki boş hücrelerle birlikte 4 milyon hücreden geniş bir alana "
         "yayılıyor"},
        {"a reference with a sign",
         [](test::TempDir& d) {
             // A cell address must be letters followed by digits; "A+5" here and "A 1" below are
             // both refused as unreadable.
             return test::handMadeXlsx(d, QStringLiteral("arti.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"A+5\"><v>1</v></c></row>"
                                                      "</sheetData></worksheet>"));
         },
         "arti.xlsx: \"A+5\" hücre adresi okunamadı; dosya bozuk"},
        {"a reference with a space",
         [](test::TempDir& d) {
             return test::handMadeXlsx(d, QStringLiteral("bosluklu.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"A 1\"><v>1</v></c></row>"
                                                      "</sheetData></worksheet>"));
         },
         "bosluklu.xlsx: \"A 1\" hücre adresi okunamadı; dosya bozuk"},
        {"a row number with a sign",
         [](test::TempDir& d) {
             // A row's r attribute gets the same strict reading: "+3" is refused, though a lenient
             // integer parse would accept it.
             return test::handMadeXlsx(d, QStringLiteral("satir.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row r=\"+3\"><c><v>1</v></c></row>"
                                                      "</sheetData></worksheet>"));
         },
         "satir.xlsx: \"+3\" satır numarası okunamadı; dosya bozuk"},
        {"the last row number, then rows counted on from it",
         [](test::TempDir& d) {
             // 9223372036854775807 is the largest signed 64-bit value. The two rows after it are
             // numbered on from it, and the read must end in the row-limit refusal.
             return test::handMadeXlsx(d, QStringLiteral("son.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row r=\"9223372036854775807\"/><row/>"
                                                      "<row><c><v>1</v></c></row></sheetData></worksheet>"));
         },
         "son.xlsx: sayfada 100000 satırdan fazlası var"},
        {"a column past every limit",
         [](test::TempDir& d) {
             // Sixteen letters give a column number past 26^16, beyond a signed 64-bit count. The
             // read refuses it with the 1024-column message.
             return test::handMadeXlsx(d, QStringLiteral("sutun.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"ZZZZZZZZZZZZZZZZ1\"><v>1</v>"
                                                      "</c></row></sheetData></worksheet>"));
         },
         "sutun.xlsx: sayfada 1024 sütundan fazlası var"},
        {"rows repeated past every limit, then a cell",
         [](test::TempDir& d) {
             // Forty rows each repeated the 64-bit maximum overflow any running sum many times
             // over. The one filled row after them must still lead to the row-limit refusal.
             QString rows;
             for (int i = 0; i < 40; ++i)
                 rows += QStringLiteral("<table:table-row table:number-rows-repeated=\"9223372036854775807\"/>");
             return odsOf(d, "tasma.ods",
                          QStringLiteral("<table:table table:name=\"A\">") + rows +
                              QStringLiteral("<table:table-row>") + kCell1 +
                              QStringLiteral("</table:table-row></table:table>"));
         },
         "tasma.ods: sayfada 100000 satırdan fazlası var"},
        {"elements nested past every limit",
         [](test::TempDir& d) {
             // 300 nested <x> elements, past the depth of 256 in the message. Each attribute value
             // holds "/>", so the tags are still opening tags, not empty elements.
             return test::handMadeXlsx(d, QStringLiteral("derin.xlsx"),
                                       QStringLiteral("<worksheet><sheetData><row><c r=\"A1\"><v>1</v>") +
                                           QStringLiteral("<x a=\"/>\">").repeated(300) +
                                           QStringLiteral("</x>").repeated(300) +
                                           QStringLiteral("</c></row></sheetData></worksheet>"));
         },
         "derin.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümünde XML öğeleri 256 kattan derin iç içe"},
        {"an external entity",
         [](test::TempDir& d) {
             // The DOCTYPE declares an entity naming a local file. The read refuses the
             // declaration itself, so the entity never reaches cell A1.
             return test::handMadeXlsx(
                 d, QStringLiteral("varlik.xlsx"),
                 QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                "<worksheet><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>&x;</t></is></c>"
                                "<c r=\"B1\"><v>2</v></c></row></sheetData></worksheet>"));
         },
         "varlik.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümünde belge türü bildirimi (DOCTYPE, ENTITY) var"},
        {"another extension", [](test::TempDir& d) { return writeBytes(d, "liste.txt", "a;1\n"); },
         "liste.txt: tablo dosyası değil (.xlsx, .ods veya .csv olmalı)"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case, so no case can see the files another wrote.
        test::TempDir dir;
        const QString path = c.make(dir);
        const SheetRead r = readSheetFile(path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        // A refused read returns no partial rows, whatever it had read before the refusal.
        EXPECT_TRUE(r.sheet.rows.isEmpty());
    }
}

// Every cut of a good file is read or refused; none crashes.
TEST(SheetRead, CutFilesNeverCrash)
{
    // Two short rows mixing texts and numbers make the good file, written in both zip formats and
    // then cut.
    Sheet sheet;
    sheet.rows = {{T("Yem adı"), N(1.5)}, {T("MISIR"), N(6.75), T("İç")}};
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        const QByteArray whole = sheetFileBytes(sheet, format);
        ASSERT_FALSE(whole.isEmpty());
        // Every seventh prefix length from 0 up; the prefix at 0 is the empty file.
        for (int cut = 0; cut < whole.size(); cut += 7) {
            QByteArray bytes = whole.left(cut);
            const SheetRead r = readSheetBytes(bytes, format, QStringLiteral("k"));
            // (A cut inside the container's closing record may leave all there is.)
            if (cut < whole.size() - 22) {
                EXPECT_FALSE(r.ok()) << cut;
            }
            // A flipped byte inside instead of a cut.
            bytes = whole;
            // XOR with 0x5A changes four bits, so the byte always differs. cut stays below size,
            // so the index is in range. The result is dropped: only a crash fails this step.
            bytes[cut] = char(bytes[cut] ^ 0x5A);
            (void)readSheetBytes(bytes, format, QStringLiteral("k"));
        }
    }
}

// A part changed after its CRC was written (a price edited inside a stored
// part) is refused, not read.
TEST(SheetRead, APartChangedUnderItsOldCrcIsRefused)
{
    // The workbook holds one text and one number written "10.500", a form that reads as 10.5.
    test::TempDir dir;
    const QString path = test::handMadeXlsx(
        dir, QStringLiteral("fiyat.xlsx"),
        QStringLiteral("<worksheet><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>MISIR</t></is></c>"
                       "<c r=\"B1\"><v>10.500</v></c></row></sheetData></worksheet>"),
        QString(), true);
    const SheetRead good = readSheetFile(path);
    ASSERT_TRUE(good.ok()) << good.error.toStdString();
    EXPECT_EQ(rowsText(good.sheet.rows), rowsText({{T("MISIR"), N(10.5)}}));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The price must appear exactly once in the raw bytes, so the part is stored as plain text and
    // the replacement touches only the price.
    ASSERT_EQ(bytes.count("10.500"), 1);
    // Six bytes replace six, so every offset and size in the zip stays right. Only the stored CRC
    // no longer matches the part's data.
    bytes.replace("10.500", "91.250");
    // The file is rewritten in place at the same length, so nothing is left over past the new
    // bytes.
    f.seek(0);
    f.write(bytes);
    f.close();
    const SheetRead r = readSheetFile(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.sheet.rows.isEmpty());
    // The refusal names the part and the CRC, and it returns no rows in place of the edited 91.25.
    EXPECT_EQ(r.error.toStdString(),
              "fiyat.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümü bozuk (denetim toplamı, CRC, tutmuyor)");
}

// A sheet of few cells whose part unpacks to 110 MB of XML is read: the
// limits are the cells, rows and texts, and the part's own (larger) bound.
// A read tells its progress in the file's bytes, and a FALSE stops it.
TEST(SheetRead, LargePartsAreReadWithProgressAndCanBeStopped)
{
    test::TempDir dir;
    // The helper's "padded-xlsx" command writes a workbook whose sheet part unpacks to 110 MB but
    // holds few cells.
    const QString path = fromPython(dir, "dolgu.xlsx", {QStringLiteral("padded-xlsx")});
    const qint64 size = QFileInfo(path).size();
    QList<QPair<qint64, qint64>> told;
    // The callback gets bytes done and the total; returning true lets the read go on.
    const SheetRead r = readSheetFile(path, QString(), SheetLimits(), [&](qint64 done, qint64 total) {
        told.append({done, total});
        return true;
    });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(rowsText(r.sheet.rows).substr(0, 8), "1: _ #1\n");
    // Exactly 110 rows. Row 55 (index 54) holds 55 in column B, and row 110 holds 110.
    ASSERT_EQ(r.sheet.rows.size(), 110);
    EXPECT_EQ(rowsText({r.sheet.rows[54], r.sheet.rows[109]}), rowsText({{kE, N(55)}, {kE, N(110)}}));
    // At least three reports. Each gives the file's size as total, never goes past it, and never
    // goes back.
    ASSERT_GE(told.size(), 3);
    for (int i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, size);
        EXPECT_LE(told[i].first, size);
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }

    // The part's bound, counted as the part unpacks.
    SheetLimits small;
    // 64 MB is below the part's 110 MB unpacked size, so the read fails with the part-size error,
    // which gives the limit in MB.
    small.maxPartSize = 64LL * 1024 * 1024;
    const SheetRead big = readSheetFile(path, QString(), small);
    EXPECT_EQ(big.error.toStdString(),
              "dolgu.xlsx: dosyanın \"xl/worksheets/sheet1.xml\" bölümü açıldığında 64 MB'tan büyük; dosya okunmadı");

    int calls = 0;
    // The callback answers true to calls 1 and 2 and false to call 3. calls must end at 3, so no
    // report comes after the false.
    const SheetRead stopped = readSheetFile(path, QString(), SheetLimits(), [&](qint64, qint64) { return ++calls < 3; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok());
    // A stopped read is not ok, sets cancelled, returns no rows and has its own message.
    EXPECT_EQ(stopped.error.toStdString(), "dolgu.xlsx: okuma durduruldu");
    EXPECT_TRUE(stopped.sheet.rows.isEmpty());
    EXPECT_EQ(calls, 3);
}

// The memory a refused hostile file costs stays within the stated bound:
// measured in a child process, whose peak is its own (and whose address
// space is capped, so that a read past the bound fails there alone).
TEST(SheetRead, HostileFilesStayWithinTheMemoryLimit)
{
    test::TempDir dir;
    // The same bomb and million-row files as in the refusal cases, made again here for
    // measurement.
    const QString bomb = fromPython(dir, "bomba.xlsx", {QStringLiteral("bomb-xlsx")});
    const QString rows = fromPython(dir, "milyon.xlsx", {QStringLiteral("rows-xlsx"), QStringLiteral("1000000")});
    // The same text:s cell asking for four billion spaces as in the refusal case.
    const QString wide = odsOf(dir, "bosluk.ods",
                               QStringLiteral("<table:table table:name=\"A\"><table:table-row><table:table-cell "
                                              "office:value-type=\"string\"><text:p><text:s text:c=\"4000000000\"/>"
                                              "</text:p></table:table-cell></table:table-row></table:table>"));
    // 765 bytes: one row repeated 99,999 times with a cell in column 1024.
    const QString sparse = odsOf(dir, "seyrek.ods",
                                 QStringLiteral("<table:table table:name=\"A\"><table:table-row "
                                                "table:number-rows-repeated=\"99999\"><table:table-cell "
                                                "table:number-columns-repeated=\"1023\"/>") +
                                     kCell1 + QStringLiteral("</table:table-row></table:table>"));
    // 20 MB of separators: 20 million empty cells.
    QByteArray separators;
    // Each line is "MISIR", 1000 separators and a newline, 1006 bytes. 20000 lines make 20,120,000
    // bytes and 20,020,000 cells, 1001 a row.
    for (int i = 0; i < 20000; ++i)
        separators += "MISIR" + QByteArray(1000, ';') + '\n';
    const QString empties = writeBytes(dir, "bos.csv", separators);
    // The two bombs and a million rows, with the sparse and separator files. Each must be refused
    // within the bound.
    for (const QString& path : {bomb, rows, wide, sparse, empties}) {
        SCOPED_TRACE(path.toStdString());
        // The read runs in a child process, so its peak resident size is measured alone and
        // running out of memory ends only the child. The child returns its growth in kB, or -1
        // when the file was read.
        const std::optional<QByteArray> said = test::inChild([&] {
#if !defined(__SANITIZE_ADDRESS__) && !defined(ZEVA_SANITIZED_PROGRAM)
            // Address space is capped at 2 GiB (2 << 30 bytes), soft and hard limit alike. There
            // is no cap under a sanitizer, which reserves large address ranges of its own.
            const struct rlimit cap = {rlim_t(2) << 30, rlim_t(2) << 30};
            setrlimit(RLIMIT_AS, &cap);
#endif
            // ru_maxrss is a peak, so after minus before is how far the read raised the child's
            // peak above what it already had.
            struct rusage before;
            getrusage(RUSAGE_SELF, &before);
            const bool refused = !readSheetFile(path).ok();
            struct rusage after;
            getrusage(RUSAGE_SELF, &after);
            return QByteArray::number(refused ? qint64(after.ru_maxrss - before.ru_maxrss) : -1);
        }, "the read of " + path.toStdString());
        // An empty optional means the child returned no value, as when it crashed or was killed.
        ASSERT_TRUE(said.has_value()) << "the read ended the process";
        // On Linux ru_maxrss counts kilobytes, so the bound below, 400 * 1024 kB, is 400 MB.
        const long grownKb = said->toLong();
        // -1 means the read succeeded, and each of these files must be refused.
        ASSERT_GE(grownKb, 0) << "not refused";
#if !defined(__SANITIZE_ADDRESS__) && !defined(ZEVA_SANITIZED_PROGRAM)
        // (A sanitizer's own redzones and quarantine are no part of the read.)
        EXPECT_LT(grownKb, 400L * 1024) << "kB grown";
#endif
    }
}

// Our files, read by independent readers and by our own.
TEST(SheetWrite, IndependentReadersSeeNumbersAsNumbersAndTextIntact)
{
    // The name has ':' and brackets. The texts have leading, trailing and double spaces, Turkish
    // letters and a newline; the rows include a blank row and the small number 1e-7.
    Sheet sheet;
    sheet.name = QStringLiteral("Sonuç: [İlk]");
    sheet.rows = {
        {T("Yem adı"), T("Oran %"), T("Not")},
        {T("MISIR"), N(0.1), T("12,5")},
        {T(" ıslak  küspe "), N(-3), kE, T("ĞÜŞİÖÇ ğüşıöç")},
        {},
        {kE, N(1234567.891), N(1e-7), T("satır\nikinci")},
    };
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        const bool xlsx = format == SheetFormat::Xlsx;
        SCOPED_TRACE(xlsx ? "xlsx" : "ods");
        test::TempDir dir;
        const QString path = dir.file(xlsx ? QStringLiteral("sonuç.xlsx") : QStringLiteral("sonuç.ods"));
        QString error;
        // The format follows the path's extension; a failed write fills error.
        ASSERT_TRUE(writeSheetFile(path, sheet, &error)) << error.toStdString();

        // The helper's read-xlsx and read-ods commands print JSON with the sheet's name and rows.
        // Each cell is an array of a type tag and a value.
        const test::Run run = python({xlsx ? QStringLiteral("read-xlsx") : QStringLiteral("read-ods"), path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject got = QJsonDocument::fromJson(run.out.toUtf8()).object();
        // Workbook sheet names may not hold ':', '[' or ']', so each becomes a space in the xlsx
        // file. ODS keeps the name as given.
        EXPECT_EQ(got.value(QStringLiteral("name")).toString(),
                  xlsx ? QStringLiteral("Sonuç   İlk") : QStringLiteral("Sonuç: [İlk]"));
        const QJsonArray rows = got.value(QStringLiteral("rows")).toArray();
        // The reader may report more rows than were written; cells past the sheet are checked
        // against kE.
        ASSERT_GE(rows.size(), sheet.rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray cells = rows[r].toArray();
            for (int c = 0; c < cells.size(); ++c) {
                const QJsonArray cell = cells[c].toArray();
                const SheetCell want = r < sheet.rows.size() && c < sheet.rows[r].size() ? sheet.rows[r][c] : kE;
                SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << c + 1);
                // Tag "n" with the exact double, "s" with the exact text, null for an empty cell.
                // Refused cells are never written, so that case is a failure.
                switch (want.kind) {
                case SheetCell::Kind::Number:
                    EXPECT_EQ(cell[0].toString(), QStringLiteral("n"));
                    EXPECT_EQ(cell[1].toDouble(), want.number);
                    break;
                case SheetCell::Kind::Text:
                    EXPECT_EQ(cell[0].toString(), QStringLiteral("s"));
                    EXPECT_EQ(cell[1].toString(), want.text);
                    break;
                case SheetCell::Kind::Empty:
                    EXPECT_TRUE(cell[0].isNull());
                    break;
                case SheetCell::Kind::Refused:
                    ADD_FAILURE() << "no refused cell is written";
                    break;
                }
            }
        }

        // Our own reader must give back exactly the rows written, in both formats.
        const SheetRead back = readSheetFile(path);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        EXPECT_EQ(rowsText(back.sheet.rows), rowsText(sheet.rows));
    }
}

// Control characters XML cannot hold are left out of a workbook's text: the
// independent readers open the file, and the text reads without them.
TEST(SheetWrite, ControlCharactersNeverReachTheXml)
{
    Sheet sheet;
    sheet.name = QStringLiteral("Yemler");
    // The NUL is built as a QChar, since a string literal would end at it.
    const QString nul(1, QChar(0));
    sheet.rows = {{SheetCell::ofText(QStringLiteral("MI\u0001SIR\u000BKIRMA\u001F")), N(1.5)},
                  {SheetCell::ofText(QStringLiteral("satır\nikinci\tsekme")),
                   SheetCell::ofText(QStringLiteral("\u0008") + nul + QStringLiteral("SOYA"))}};
    // The three texts as they must read after the dropped characters are gone.
    const QStringList want = {QStringLiteral("MISIRKIRMA"), QStringLiteral("satır\nikinci\tsekme"),
                              QStringLiteral("SOYA")};
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        const bool xlsx = format == SheetFormat::Xlsx;
        SCOPED_TRACE(xlsx ? "xlsx" : "ods");
        test::TempDir dir;
        const QString path = dir.file(xlsx ? QStringLiteral("yem.xlsx") : QStringLiteral("yem.ods"));
        QString error;
        ASSERT_TRUE(writeSheetFile(path, sheet, &error)) << error.toStdString();
        const test::Run run = python({xlsx ? QStringLiteral("read-xlsx") : QStringLiteral("read-ods"), path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonArray rows =
            QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("rows")).toArray();
        ASSERT_GE(rows.size(), 2);
        // Each index picks a [type, value] array, and [1] is the cell's text.
        EXPECT_EQ(rows[0].toArray()[0].toArray()[1].toString(), want[0]);
        EXPECT_EQ(rows[1].toArray()[0].toArray()[1].toString(), want[1]);
        EXPECT_EQ(rows[1].toArray()[1].toArray()[1].toString(), want[2]);
        const SheetRead back = readSheetFile(path);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        ASSERT_EQ(back.sheet.rows.size(), 2);
        // Our own reader sees the first cell without the dropped characters as well.
        EXPECT_EQ(back.sheet.rows[0][0].text, want[0]);
    }
}

// Each limit of a sheet holds exactly: a sheet at the limit is read, one row,
// column or cell beyond it is refused, in every format.
TEST(SheetRead, LimitsHoldExactly)
{
    // Builds rows × columns of numbers, with cell (r, c) holding r*10 + c + 1. So r=0, c=1 holds
    // 2, and r=2, c=1 holds 22.
    const auto grid = [](int rows, int columns) {
        Sheet s;
        s.name = QStringLiteral("Sayfa1");
        s.separator = QLatin1Char(';');
        for (int r = 0; r < rows; ++r) {
            SheetRow row;
            for (int c = 0; c < columns; ++c)
                row.append(N(r * 10 + c + 1));
            s.rows.append(row);
        }
        return s;
    };
    // The limits: 3 rows, 2 columns, 6 cells. Each case replaces only maxCells.
    SheetLimits limits;
    limits.maxRows = 3;
    limits.maxColumns = 2;
    limits.maxCells = 6;
    // 3×2 has six cells, at every limit, so it is read. 4×1 has one row too many. 1×3 has one
    // column too many, and its message may name columns or cells. 3×2 against five cells has 6 >
    // 5. Each refusal is a regular expression.
    const struct {
        int rows, columns;
        qint64 maxCells;
        const char* refusal;  // empty: read
    } cases[] = {
        {3, 2, 6, ""},
        {4, 1, 6, "satır"},
        {1, 3, 6, "sütun|hücre"},
        {3, 2, 5, "hücre"},
    };
    for (const SheetFormat format : {SheetFormat::Csv, SheetFormat::Xlsx, SheetFormat::Ods}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(format) << ": " << c.rows << "x" << c.columns << " of "
                                            << c.maxCells);
            SheetLimits l = limits;
            l.maxCells = c.maxCells;
            // Each grid is written by our own writer in the format, then read back from the bytes
            // under the case's limits.
            const QByteArray bytes = sheetFileBytes(grid(c.rows, c.columns), format);
            const SheetRead r = readSheetBytes(bytes, format, QStringLiteral("dosya"), QString(), l);
            // *c.refusal is '\0' only for the empty string, the case that must be read.
            if (!*c.refusal) {
                ASSERT_TRUE(r.ok()) << r.error.toStdString();
                ASSERT_EQ(r.sheet.rows.size(), c.rows);
                // The last row must keep every column, so a read at the limit drops nothing.
                EXPECT_EQ(r.sheet.rows.last().size(), c.columns);
            } else {
                EXPECT_FALSE(r.ok());
                EXPECT_TRUE(r.error.contains(QRegularExpression(QString::fromUtf8(c.refusal)))) << r.error.toStdString();
            }
        }
    }
}

// A write that cannot replace the file fails with an error and leaves the old bytes as they were.
TEST(SheetWrite, AFailedWriteKeepsTheOldFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("eski.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }
    // Only the owner may read, so the write cannot replace the file. The old content "eski" must
    // survive.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    Sheet sheet;
    sheet.rows = {{N(1)}};
    QString error;
    EXPECT_FALSE(writeSheetFile(path, sheet, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("eski"));

    // A path with another extension is refused before anything is written, with a message naming
    // the three allowed endings.
    EXPECT_FALSE(writeSheetFile(dir.file(QStringLiteral("sonuç.txt")), sheet, &error));
    EXPECT_EQ(error, QStringLiteral("sonuç.txt: dosya adı .xlsx, .ods veya .csv ile bitmeli"));
}

}  // namespace
}  // namespace zeva

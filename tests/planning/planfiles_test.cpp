// The plan and stock files: written as dBASE tables in Windows-1254 that an
// independent reader (python3-dbfread) reads back as written, read again
// here, and refused whole when they are not such tables.

#include "planning/plan.h"
#include "planning/planlist.h"

#include "core/problemfile.h"
#include "core/problemtestutil.h"
#include "platform/dbf.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::planning;
using namespace zeva::test;

namespace {

// The script reads a table with dbfread in code page cp1254 with strict character decoding, so a
// byte that is not valid in that code page makes the run fail instead of being replaced. It prints
// every record as a JSON object keyed by field name; a blank numeric cell comes out as JSON null,
// which the checks below read as "no value".
const QString kDump = QStringLiteral(
    "import json, sys, dbfread\n"
    "t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')\n"
    "print(json.dumps([dict(r) for r in t]))\n");

// A failed run is recorded through EXPECT rather than ASSERT, so the function still returns
// whatever array the document holds; callers therefore check the size with ASSERT before they
// index a record.
QJsonArray dump(const QString& path)
{
    QString error;
    const QJsonDocument doc = runPython(kDump, {path}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return doc.array();
}

// Writes a two-line plan and a three-line stock, with Turkish letters in names and a subfolder in
// one path, then checks both files through the independent reader and through readPlanFile and
// readStockFile.
TEST(PlanFiles, IndependentReaderReadsWhatIsWritten)
{
    TempDir tmp;
    // The first amount has four decimals, as many as the N 16,4 MIKTAR field holds, so nothing is
    // rounded away; the second line leaves capacity empty to test a blank cell.
    const QList<PlanLine> lines = {{QStringLiteral("BROYLER ÇİFTLİK.ZVF"), 1234.5678, 1000.25},
                                   {QStringLiteral("alt/YUMURTA ığüşöç.ZVF"), 2000.0, {}}};
    // The members are read below in this order: name, available (MEVCUT), least (ENAZ), step
    // (ADIM). The third line has all three numbers empty.
    const QList<StockLine> stock = {{QStringLiteral("Buğday"), 700.0, {}, 1.0},
                                    {QStringLiteral("Soya küspesi"), {}, 100.25, 0.01},
                                    {QStringLiteral("İnce Kepek"), {}, {}, {}}};
    const QString planPath = tmp.file(QStringLiteral("HAFTA.ZPL"));
    const QString stockPath = tmp.file(QStringLiteral("HAFTA.ZST"));
    QString error;
    ASSERT_TRUE(writePlanFile(planPath, lines, &error)) << error.toStdString();
    ASSERT_TRUE(writeStockFile(stockPath, stock, &error)) << error.toStdString();

    const QJsonArray plan = dump(planPath);
    ASSERT_EQ(plan.size(), 2);
    // Names are compared exactly, so upper case and the Windows-1254 letters must survive; kDump's
    // strict decode would already have failed on a byte outside that code page.
    EXPECT_EQ(plan[0].toObject()["DOSYA"].toString(), lines[0].problemFile);
    // Every decimal the field holds.
    EXPECT_DOUBLE_EQ(plan[0].toObject()["MIKTAR"].toDouble(), 1234.5678);
    EXPECT_DOUBLE_EQ(plan[0].toObject()["KAPASITE"].toDouble(), 1000.25);
    EXPECT_EQ(plan[1].toObject()["DOSYA"].toString(), lines[1].problemFile);
    // An empty capacity is written as a blank numeric cell, which reads back as null and not as 0.
    EXPECT_TRUE(plan[1].toObject()["KAPASITE"].isNull());

    const QJsonArray st = dump(stockPath);
    ASSERT_EQ(st.size(), 3);
    EXPECT_EQ(st[0].toObject()["ADI"].toString(), QStringLiteral("Buğday"));
    EXPECT_DOUBLE_EQ(st[0].toObject()["MEVCUT"].toDouble(), 700.0);
    EXPECT_TRUE(st[0].toObject()["ENAZ"].isNull());
    EXPECT_EQ(st[1].toObject()["ADI"].toString(), QStringLiteral("Soya küspesi"));
    EXPECT_TRUE(st[1].toObject()["MEVCUT"].isNull());
    EXPECT_DOUBLE_EQ(st[1].toObject()["ENAZ"].toDouble(), 100.25);
    EXPECT_DOUBLE_EQ(st[1].toObject()["ADIM"].toDouble(), 0.01);
    EXPECT_EQ(st[2].toObject()["ADI"].toString(), QStringLiteral("İnce Kepek"));

    // And back here, whole.
    QList<PlanLine> lines2;
    QList<StockLine> stock2;
    // Amounts below are compared with EXPECT_EQ, which is exact equality, so 1234.5678 must come
    // back bit for bit after being formatted as text and parsed again.
    ASSERT_TRUE(readPlanFile(planPath, &lines2, &error)) << error.toStdString();
    ASSERT_TRUE(readStockFile(stockPath, &stock2, &error)) << error.toStdString();
    ASSERT_EQ(lines2.size(), 2);
    EXPECT_EQ(lines2[1].problemFile, lines[1].problemFile);
    EXPECT_EQ(lines2[0].amount, 1234.5678);
    EXPECT_EQ(lines2[0].capacity, OptNum(1000.25));
    // An empty optional has to stay empty rather than come back as 0.
    EXPECT_FALSE(lines2[1].capacity);
    ASSERT_EQ(stock2.size(), 3);
    EXPECT_EQ(stock2[1].least, OptNum(100.25));
    EXPECT_FALSE(stock2[1].available);
    EXPECT_EQ(stock2[0].step, OptNum(1.0));
}

// The least weighings: a field of their own only when a line has one (a
// stock without them is the table it always was), read back by the
// independent reader and here; the list's fifth cell reads them, a bad one
// refused with its line, a sixth cell too many.
TEST(PlanFiles, LeastWeighingsInTheTableAndTheList)
{
    TempDir tmp;
    // Neither line has a least weighing yet, so file A must be written without a TARTENAZ field.
    QList<StockLine> stock = {{QStringLiteral("Buğday"), 700.0, {}, 1.0}, {QStringLiteral("Premiks"), {}, {}, 0.01}};
    const QString without = tmp.file(QStringLiteral("A.ZST"));
    const QString with = tmp.file(QStringLiteral("B.ZST"));
    QString error;
    ASSERT_TRUE(writeStockFile(without, stock, &error)) << error.toStdString();
    stock[1].leastWeighing = 0.25;
    ASSERT_TRUE(writeStockFile(with, stock, &error)) << error.toStdString();
    const QJsonArray a = dump(without);
    const QJsonArray b = dump(with);
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    // contains() rather than isNull(): the field must be absent from the table, not merely present
    // and empty.
    EXPECT_FALSE(a[1].toObject().contains(QStringLiteral("TARTENAZ")));
    EXPECT_TRUE(b[0].toObject()["TARTENAZ"].isNull());
    EXPECT_DOUBLE_EQ(b[1].toObject()["TARTENAZ"].toDouble(), 0.25);
    QList<StockLine> back;
    ASSERT_TRUE(readStockFile(with, &back, &error)) << error.toStdString();
    ASSERT_EQ(back.size(), 2);
    EXPECT_FALSE(back[0].leastWeighing);
    EXPECT_EQ(back[1].leastWeighing, OptNum(0.25));
    // `back` still holds 0.25 from the previous read, so this check also shows that the reader
    // replaces the list's contents and does not keep old values.
    ASSERT_TRUE(readStockFile(without, &back, &error)) << error.toStdString();
    EXPECT_FALSE(back[1].leastWeighing);

    // Each list is read as STOK.csv, and its fifth cell is the least weighing written with a comma
    // decimal mark ("0,5" reads as 0.5). An empty fifth cell reads as empty. Text such as "yarım"
    // is refused, and so is a sixth cell. For a refusal only ":2:" is checked, the second line's
    // number between colons.
    const struct {
        const char* list;
        bool ok;
        OptNum least;        // of the second line
        const char* refusal;  // a part of it
    } cases[] = {
        {"Buğday;700;;1\nPremiks;;;0,01;0,5\n", true, 0.5, ""},
        {"Buğday;700;;1;\nPremiks;;;0,01;\n", true, {}, ""},
        {"Buğday;700;;1\nPremiks;;;0,01;yarım\n", false, {}, ":2:"},
        {"Buğday;700;;1\nPremiks;;;0,01;0,5;9\n", false, {}, ":2:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        QList<StockLine> read;
        // The message is cleared on each pass so that text left by an earlier case cannot satisfy
        // contains().
        error.clear();
        EXPECT_EQ(readStockList(QByteArray(c.list), QStringLiteral("STOK.csv"), &read, &error), c.ok);
        if (c.ok) {
            ASSERT_EQ(read.size(), 2);
            EXPECT_EQ(read[1].leastWeighing, c.least);
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
            // `read` is fresh on each pass, so this shows that a refused list adds nothing to it.
            EXPECT_TRUE(read.isEmpty());
        }
    }
    // Below 0 is refused before a solve.
    Plan plan;
    plan.lines << PlanLine{QStringLiteral("A.ZVF"), 1000.0, {}};
    // The last member, -1, is the negative value. checkPlan returns a message rather than a flag,
    // and the test only requires the phrase to appear in that message.
    plan.stock << StockLine{QStringLiteral("Premiks"), {}, {}, 0.01, 0, -1.0};
    EXPECT_TRUE(checkPlan(plan).contains(QStringLiteral("en az tartım"))) << checkPlan(plan).toStdString();
}

// The batch settings a plan keeps: each in a field of its own only when it
// differs from its default (a plan with the defaults is the table it always
// was, byte for byte), read back by the independent reader and here; a plan
// without lines keeps them in an empty record; a value the settings cannot
// have, written by another program, refuses the table; one a field cannot
// hold is refused before anything is written.
TEST(PlanFiles, BatchSettingsInThePlanTable)
{
    TempDir tmp;
    const QList<PlanLine> lines = {{QStringLiteral("BROYLER.ZVF"), 1000.0, 500.0},
                                   {QStringLiteral("YUMURTA.ZVF"), 2000.0, {}}};
    const QString path = tmp.file(QStringLiteral("P.ZPL"));
    QString error;

    // The defaults: the three fields, the bytes the table always had.
    ASSERT_TRUE(writePlanFile(path, lines, &error, PlanBatchSettings{})) << error.toStdString();
    DbfTable old({{QStringLiteral("DOSYA"), 'C', 254, 0},
                  {QStringLiteral("MIKTAR"), 'N', 16, 4},
                  {QStringLiteral("KAPASITE"), 'N', 16, 4}});
    for (const PlanLine& l : lines) {
        const int r = old.appendRecord();
        old.setValue(r, 0, l.problemFile);
        old.setValue(r, 1, DbfTable::numberText(l.amount, 16, 4));
        // An empty capacity is stored as an empty string cell.
        old.setValue(r, 2, l.capacity ? DbfTable::numberText(*l.capacity, 16, 4) : QString());
    }
    const QString oldPath = tmp.file(QStringLiteral("ESKI.ZPL"));
    ASSERT_TRUE(writeDbfFile(oldPath, old));
    // Whole files are compared, so any header difference, such as an extra field, fails here.
    EXPECT_EQ(fileBytes(path), fileBytes(oldPath));

    // All five settings are moved off their defaults at once; this is used for the "all" case and
    // for the plan without lines.
    PlanBatchSettings all;
    all.exact = true;
    all.microStep = 0.05;
    all.bins = 4.0;
    all.handStep = 0.0005;
    all.scaleDivisions = 20;
    // Each case changes one setting, or all five. `fields` lists the extra fields expected after
    // DOSYA, MIKTAR and KAPASITE, in the same order as `values`.
    const struct {
        const char* what;
        PlanBatchSettings settings;
        QStringList fields;  // past the three
        QVariantList values;
    } cases[] = {
        {"exact", [] { PlanBatchSettings b; b.exact = true; return b; }(), {QStringLiteral("TAMHARMAN")}, {true}},
        {"micro step", [] { PlanBatchSettings b; b.microStep = 0.000125; return b; }(), {QStringLiteral("MIKROADIM")},
         {0.000125}},
        {"bins", [] { PlanBatchSettings b; b.bins = 6.0; return b; }(), {QStringLiteral("BOLMESAYI")}, {6}},
        {"hand step", [] { PlanBatchSettings b; b.handStep = 0.01; return b; }(), {QStringLiteral("ELLEADIM")}, {0.01}},
        {"divisions", [] { PlanBatchSettings b; b.scaleDivisions = 1000; return b; }(), {QStringLiteral("TERAZIBOL")},
         {1000}},
        {"all", all,
         {QStringLiteral("TAMHARMAN"), QStringLiteral("MIKROADIM"), QStringLiteral("BOLMESAYI"),
          QStringLiteral("ELLEADIM"), QStringLiteral("TERAZIBOL")},
         {true, 0.05, 4, 0.0005, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writePlanFile(path, lines, &error, c.settings)) << error.toStdString();
        const QJsonArray records = dump(path);
        ASSERT_EQ(records.size(), 2);
        for (const QJsonValue& rec : records) {
            const QJsonObject o = rec.toObject();
            // Each record must have exactly 3 plus the extra fields, so a setting left at its
            // default must add no field. Both line records carry the settings' values, not just
            // the first.
            EXPECT_EQ(o.size(), 3 + c.fields.size());
            for (int k = 0; k < c.fields.size(); ++k) {
                const QJsonValue v = o[c.fields[k]];
                // Bools are compared by truth and everything else as double; integer values such
                // as 6 and 1000 compare fine that way.
                if (c.values[k].typeId() == QMetaType::Bool)
                    EXPECT_EQ(v.toBool(), c.values[k].toBool()) << c.fields[k].toStdString();
                else
                    EXPECT_DOUBLE_EQ(v.toDouble(), c.values[k].toDouble()) << c.fields[k].toStdString();
            }
        }
        QList<PlanLine> back;
        PlanBatchSettings settings;
        ASSERT_TRUE(readPlanFile(path, &back, &error, nullptr, &settings)) << error.toStdString();
        EXPECT_EQ(back.size(), 2);
        // The settings are compared whole, so the read must also restore the members that were not
        // written because they were at their defaults.
        EXPECT_TRUE(settings == c.settings);
    }

    // No lines: the settings in an empty record, no line read back.
    ASSERT_TRUE(writePlanFile(path, {}, &error, all)) << error.toStdString();
    const QJsonArray empty = dump(path);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].toObject()["DOSYA"].toString().isEmpty());
    // `none` starts with two lines, so the check below shows that the reader empties the list.
    QList<PlanLine> none = lines;
    PlanBatchSettings settings;
    ASSERT_TRUE(readPlanFile(path, &none, &error, nullptr, &settings)) << error.toStdString();
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(settings == all);

    // Written by another program: a value that does not read, or one the
    // exact batches cannot take, refuses the table.
    const struct {
        const char* field;
        char type;
        int width, decimals;
        const char* cell;
        const char* says;
    } bad[] = {
        {"MIKROADIM", 'N', 14, 6, "0", "P.ZPL: Mikro terazinin adımı: 0 bir terazinin adımı olamaz"},
        {"MIKROADIM", 'N', 14, 6, "yarım", "P.ZPL: 1. kayıt: sayı okunamadı."},
        {"ELLEADIM", 'N', 14, 6, "5000", "P.ZPL: Elle tartım adımı: 5000 bir terazinin adımı olamaz"},
        {"BOLMESAYI", 'N', 6, 0, "0", "P.ZPL: Bölme sayısı 0 olamaz"},
        {"TERAZIBOL", 'N', 4, 0, "2.5", "P.ZPL: terazi bölmesi bir tamsayı olmalı."},
        {"TERAZIBOL", 'N', 4, 0, "0", "P.ZPL: Terazi bölmesi sayısı 0 olamaz"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.cell);
        DbfTable t({{QStringLiteral("DOSYA"), 'C', 254, 0},
                    {QStringLiteral("MIKTAR"), 'N', 16, 4},
                    {QStringLiteral("KAPASITE"), 'N', 16, 4},
                    {QString::fromLatin1(c.field), c.type, c.width, c.decimals}});
        const int r = t.appendRecord();
        t.setValue(r, 0, QStringLiteral("A.ZVF"));
        t.setValue(r, 1, QStringLiteral("100"));
        t.setValue(r, 3, QString::fromUtf8(c.cell));
        ASSERT_TRUE(writeDbfFile(path, t));
        // `kept` and `keptSettings` hold earlier values. After the refusal both must be unchanged,
        // one line and scaleDivisions 7, so a refused read alters neither output.
        QList<PlanLine> kept = {{QStringLiteral("ÖNCEKİ.ZVF"), 1.0, {}}};
        PlanBatchSettings keptSettings;
        keptSettings.scaleDivisions = 7;
        error.clear();
        EXPECT_FALSE(readPlanFile(path, &kept, &error, nullptr, &keptSettings));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.says))) << error.toStdString();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(keptSettings.scaleDivisions, 7);
    }

    // Too wide for its field: refused, nothing written.
    QFile::remove(path);
    PlanBatchSettings wide;
    // 1000000 needs seven digits while the largest value allowed is 999999, six digits, the same
    // width as the N 6,0 BOLMESAYI field used in the bad tables above.
    wide.bins = 1000000.0;
    EXPECT_FALSE(writePlanFile(path, lines, &error, wide));
    EXPECT_EQ(error, QStringLiteral("Plan: bölme sayısı 1000000 kaydedilemez: en çok 999999 olabilir."));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(PlanFiles, ForeignOrBrokenTablesAreRefusedWhole)
{
    TempDir tmp;
    // A problem file is no plan; a plan whose amount does not read is
    // refused at its record, nothing of it taken.
    const QString problem = tmp.file(QStringLiteral("X.ZVF"));
    // A valid dBASE table of another kind: it opens as a table but must be refused because of its
    // fields.
    ASSERT_TRUE(writeDbfFile(problem, newProblemTable(1)));
    // The amounts are character fields so that any text can be stored. "100" reads but "1,5x" does
    // not, so the refusal comes at the second record, after a good one, and that good record must
    // not be kept.
    DbfTable bad({{QStringLiteral("DOSYA"), 'C', 254, 0},
                  {QStringLiteral("MIKTAR"), 'C', 16, 0},
                  {QStringLiteral("KAPASITE"), 'C', 16, 0}});
    for (const char* amount : {"100", "1,5x"}) {
        const int r = bad.appendRecord();
        bad.setValue(r, 0, QStringLiteral("A.ZVF"));
        bad.setValue(r, 1, QString::fromLatin1(amount));
    }
    const QString badPlan = tmp.file(QStringLiteral("BOZUK.ZPL"));
    ASSERT_TRUE(writeDbfFile(badPlan, bad));
    // Plain text that is not a table at all.
    QFile junk(tmp.file(QStringLiteral("COP.ZPL")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table at all");
    junk.close();

    struct Case {
        QString path;
        QString says;
    };
    const Case cases[] = {{problem, QStringLiteral("üretim planı dosyası değil")},
                          {badPlan, QStringLiteral("BOZUK.ZPL: 2. kayıt")},
                          {junk.fileName(), QStringLiteral("okunamadı")}};
    for (const Case& c : cases) {
        // The list holds one earlier line, and every refusal must leave it exactly as it was.
        QList<PlanLine> lines = {{QStringLiteral("ÖNCEKİ.ZVF"), 1.0, {}}};
        QString error;
        EXPECT_FALSE(readPlanFile(c.path, &lines, &error));
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        ASSERT_EQ(lines.size(), 1);  // what the caller had stays
        EXPECT_EQ(lines[0].problemFile, QStringLiteral("ÖNCEKİ.ZVF"));
    }
    QList<StockLine> stock;
    QString error;
    // The same problem table is refused as a stock file too, with the stock reader's own message.
    EXPECT_FALSE(readStockFile(problem, &stock, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("stok dosyası değil"))) << error.toStdString();

    // A stock table written elsewhere with an amount below 0 is refused at
    // its record, nothing of it taken.
    struct Negative {
        const char* available;
        const char* least;
    } negatives[] = {{"-5", ""}, {"", "-1"}, {"-0.5", "-0.5"}};
    for (const Negative& c : negatives) {
        SCOPED_TRACE(std::string(c.available) + "/" + c.least);
        DbfTable t({{QStringLiteral("ADI"), 'C', 15, 0},
                    {QStringLiteral("MEVCUT"), 'N', 16, 4},
                    {QStringLiteral("ENAZ"), 'N', 16, 4},
                    {QStringLiteral("ADIM"), 'N', 12, 4}});
        int r = t.appendRecord();
        t.setValue(r, 0, QStringLiteral("Buğday"));
        t.setValue(r, 1, QStringLiteral("700"));
        r = t.appendRecord();
        t.setValue(r, 0, QStringLiteral("Arpa"));
        t.setValue(r, 1, QString::fromLatin1(c.available));
        t.setValue(r, 2, QString::fromLatin1(c.least));
        // The same path is used on every pass; each write replaces the file.
        const QString path = tmp.file(QStringLiteral("EKSI.ZST"));
        ASSERT_TRUE(writeDbfFile(path, t));
        QList<StockLine> kept = {{QStringLiteral("ÖNCEKİ"), 1.0, {}, {}}};
        QString why;
        EXPECT_FALSE(readStockFile(path, &kept, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("EKSI.ZST: 2. kayıt: miktar sıfırdan küçük olamaz"))) << why.toStdString();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].name, QStringLiteral("ÖNCEKİ"));
    }
}

// A list's first line is a header only when its number cells hold text and
// no digit: a first stock line of empty number cells is a stock line.
TEST(PlanFiles, FirstListLineOfEmptyNumberCellsIsALine)
{
    // Empty number cells with semicolons, a quoted name with three empty cells, and commas as the
    // separator all give a first line that is a stock line. Only the last case, whose number cells
    // hold text with no digit, is a header, which is skipped.
    struct Case {
        const char* list;
        QStringList names;
    } cases[] = {
        {"Soya küspesi;;\nBuğday;700;\n", {"Soya küspesi", "Buğday"}},
        {"\"Arpa\";;;\nBuğday;700;;1\n", {"Arpa", "Buğday"}},
        {"Soya küspesi,,\nBuğday,700,\n", {"Soya küspesi", "Buğday"}},
        {"Ham madde;Mevcut;En az\nBuğday;700;\n", {"Buğday"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QList<StockLine> stock;
        QString error;
        ASSERT_TRUE(readStockList(QByteArray(c.list), QStringLiteral("STOK.csv"), &stock, &error))
            << error.toStdString();
        QStringList names;
        for (const StockLine& s : stock)
            names << s.name;
        EXPECT_EQ(names, c.names);
    }
}

// A plan's or a stock's number cell is read by the tables' one rule: an
// exponent, a comma or trailing letters refuse the file at the record,
// never read as 100000, 12 or 0.
TEST(PlanFiles, NumberCellsFollowTheTablesOneRule)
{
    TempDir tmp;
    // The padded cell reads as 1500.25 because leading spaces are allowed, as in a right-aligned
    // number. An exponent, a comma decimal, a unit suffix and a space as thousands separator are
    // each refused.
    const struct {
        const char* cell;
        bool read;
        double value;
    } cases[] = {
        {"  1500.2500", true, 1500.25},
        {"1e5", false, 0},
        {"12,5", false, 0},
        {"700kg", false, 0},
        {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // Character fields store the raw text unchanged. The plan's amount and the stock's
        // available get the same cell, so both readers are held to one rule.
        DbfTable plan({{QStringLiteral("DOSYA"), 'C', 254, 0},
                       {QStringLiteral("MIKTAR"), 'C', 16, 0},
                       {QStringLiteral("KAPASITE"), 'C', 16, 0}});
        DbfTable stock({{QStringLiteral("ADI"), 'C', 15, 0},
                        {QStringLiteral("MEVCUT"), 'C', 16, 0},
                        {QStringLiteral("ENAZ"), 'C', 16, 0},
                        {QStringLiteral("ADIM"), 'C', 12, 0}});
        plan.setValue(plan.appendRecord(), 0, QStringLiteral("A.ZVF"));
        // The first appendRecord returns 0, so record 0 is addressed directly.
        plan.setValue(0, 1, QString::fromLatin1(c.cell));
        stock.setValue(stock.appendRecord(), 0, QStringLiteral("MISIR"));
        stock.setValue(0, 1, QString::fromLatin1(c.cell));
        ASSERT_TRUE(writeDbfFile(tmp.file(QStringLiteral("P.ZPL")), plan));
        ASSERT_TRUE(writeDbfFile(tmp.file(QStringLiteral("S.ZST")), stock));
        QList<PlanLine> lines;
        QList<StockLine> st;
        QString planError, stockError;
        EXPECT_EQ(readPlanFile(tmp.file(QStringLiteral("P.ZPL")), &lines, &planError), c.read) << planError.toStdString();
        EXPECT_EQ(readStockFile(tmp.file(QStringLiteral("S.ZST")), &st, &stockError), c.read)
            << stockError.toStdString();
        if (c.read) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_DOUBLE_EQ(lines[0].amount, c.value);
            ASSERT_EQ(st.size(), 1);
            // An empty available gives -1, which fails the comparison.
            EXPECT_DOUBLE_EQ(st[0].available.value_or(-1), c.value);
        } else {
            // The only record is the bad one, so the refusal must name record 1.
            EXPECT_TRUE(planError.contains(QStringLiteral("1. kayıt"))) << planError.toStdString();
            EXPECT_TRUE(stockError.contains(QStringLiteral("1. kayıt"))) << stockError.toStdString();
        }
    }
}

TEST(PlanFiles, NamesMatchByTurkishCaseRules)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool same;
    };
    // Under Turkish rules dotted İ pairs with i and dotless ı with I, so "ince"/"INCE" and
    // "Mısır"/"MİSİR" differ while "ışık"/"IŞIK" match; surrounding spaces are ignored, as " Arpa
    // " shows.
    const Case cases[] = {{u"buğday", u"BUĞDAY", true},       {u"İnce kepek", u"ince KEPEK", true},
                          {u"ışık", u"IŞIK", true},           {u"ince", u"INCE", false},
                          {u" Arpa ", u"arpa", true},         {u"Mısır", u"MİSİR", false}};
    for (const Case& c : cases)
        EXPECT_EQ(nameKey(QString::fromUtf16(c.a)) == nameKey(QString::fromUtf16(c.b)), c.same)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

// Every writer of the plan and stock files refuses a value its field cannot
// hold (a number too wide comes out as asterisks, and the file never reads
// again), naming the line, and writes nothing.
TEST(PlanFiles, AValueTheFieldCannotHoldIsRefusedBeforeWriting)
{
    TempDir tmp;
    const QString planPath = tmp.file(QStringLiteral("P.ZPL"));
    const QString stockPath = tmp.file(QStringLiteral("P.ZST"));
    struct Case {
        QList<PlanLine> lines;
        QList<StockLine> stock;
        QString says;  // empty: written and read back
    };
    // A 16,4 field leaves 16 - 1 - 4 = 11 integer digits, so 99999999999.9999 fits but
    // 100000000000 (12 digits) and 1e12 do not. A 12,4 step leaves 7 digits: 9999999.9999 fits but
    // 10000000 does not. The least value 1e11 has 12 digits. The last case writes the largest
    // values that fit.
    const Case cases[] = {
        {{{QStringLiteral("A.ZVF"), 1.0, {}}, {QStringLiteral("B.ZVF"), 100000000000.0, {}}}, {},
         QStringLiteral("Plan, 2. satır: miktar 100000000000 kaydedilemez")},
        {{{QStringLiteral("A.ZVF"), 1.0, 1e12}}, {}, QStringLiteral("Plan, 1. satır: karıştırıcı kapasitesi")},
        {{}, {{QStringLiteral("Arpa"), 1.0, {}, 10000000.0}}, QStringLiteral("Stok, 1. satır: tartım adımı 10000000")},
        {{}, {{QStringLiteral("Arpa"), 1.0, {}, 1.0}, {QStringLiteral("Kepek"), {}, 1e11, {}}},
         QStringLiteral("Stok, 2. satır: en az kullanım")},
        {{{QStringLiteral("A.ZVF"), 99999999999.9999, 99999999999.0}},
         {{QStringLiteral("Arpa"), 99999999999.0, 5.0, 9999999.9999}}, QString()},
    };
    for (const Case& c : cases) {
        QFile::remove(planPath);
        QFile::remove(stockPath);
        QString error;
        const bool wrotePlan = writePlanFile(planPath, c.lines, &error);
        // The stock is written only if the plan was, so a plan refusal leaves the plan writer's
        // message in `error`. In the stock cases the plan has no lines and is written first.
        const bool wroteStock = wrotePlan && writeStockFile(stockPath, c.stock, &error);
        if (c.says.isEmpty()) {
            ASSERT_TRUE(wroteStock) << error.toStdString();
            QList<PlanLine> lines;
            QList<StockLine> stock;
            ASSERT_TRUE(readPlanFile(planPath, &lines, &error)) << error.toStdString();
            ASSERT_TRUE(readStockFile(stockPath, &stock, &error)) << error.toStdString();
            // Exact equality: the largest values that fit must also come back unchanged.
            EXPECT_EQ(lines[0].amount, c.lines[0].amount);
            EXPECT_EQ(stock[0].step, c.stock[0].step);
            continue;
        }
        EXPECT_FALSE(wroteStock) << c.says.toStdString();
        EXPECT_TRUE(error.startsWith(c.says)) << error.toStdString();
        // Both files are removed at the start of each pass, so the file of the writer that refused
        // must simply not exist. In the stock cases the empty plan file does exist, so the stock
        // path is the one checked.
        EXPECT_FALSE(QFileInfo::exists(c.lines.isEmpty() ? stockPath : planPath)) << c.says.toStdString();
    }
}

}  // namespace

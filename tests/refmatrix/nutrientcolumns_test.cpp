/*
 * Tests the command that adds, inserts and deletes nutrient columns of an as-fed reference table
 * kept in a temp folder. Each run gives BM_MAN_WIN scripted dialog answers and yes/no replies
 * through a FakePort, then checks the boxes, the log and the file. Refusals, declined deletes and
 * injected write faults must leave the file byte for byte as it was. Accepted changes must give
 * back a table that reads correctly. AIFIELDTODBF is also called directly, for a table that has
 * become full.
 */
#include "refmatrix/nutrientcolumns.h"

#include "core/problemtestutil.h"
#include "platform/atomicfile.h"
#include "refmatrix/reftables.h"
#include "reftestutil.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

// SetUp writes an as-fed table with nutrients KMO, HP and SHP and two feeds, then keeps its bytes
// and its parsed form: the bytes prove that a refused or failed run wrote nothing, the parsed form
// lets a full add-insert-delete round trip be compared field by field.
class NutrientColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = tmp.file(kAsFedTable);
        ASSERT_TRUE(writeReference(path, {"KMO", "HP", "SHP"}, {"%", "%", "g/Kg"},
                                   {{"Arpa", "10", {"88", "11", "2"}}, {"Mısır", "12", {"87", "9", ""}}}));
        before = fileBytes(path);
        ASSERT_TRUE(readDbfFile(path, &original));
    }
    // Clears any write fault a test armed, so that later tests write normally.
    void TearDown() override { testhooks::clearAtomicWriteFault(); }

    // Each run starts from a fresh port, so its boxes, log and offered lists hold only this run's.
    // Answers are taken in order, so a refusal followed by a valid answer shows the dialog stayed
    // open; replies answer the yes/no questions.
    bool run(QList<NutrientColumnAnswer> answers, QList<int> replies = {})
    {
        port = FakePort();
        port.nutrientColumns = answers;
        port.replies = replies;
        return BM_MAN_WIN(port, path, kAsFedTable);
    }

    TempDir tmp;
    QString path;
    QByteArray before;
    DbfTable original;
    FakePort port;
};

TEST_F(NutrientColumnsTest, RefusalsKeepTheDialogOpen)
{
    const QString present = QStringLiteral(" Besin maddesi RM dosyasında mevcut.");
    struct Case {
        const char* what;
        NutrientColumnAnswer answer;
        QString refusal;
    };
    // Each answer is {operation, name, field}: 1 adds, 2 inserts before and 3 deletes; the field
    // counts from 1 in the offered list, so 3 is KMO and 4 is HP, and 0 means none chosen.
    const QList<Case> cases = {
        {"empty name", {1, "  ", 0}, "Yeni Besin Maddesi adı girilmedi."},
        {"prefix of HP", {1, "H", 0}, "H" + present},
        {"other case", {1, "hp", 0}, "HP" + present},
        {"trailing blank", {1, "SHP ", 0}, "SHP" + present},
        {"bad name", {1, "1X", 0}, kBadColumnName},
        {"bad letter", {1, "ÇİNKO", 0}, kBadColumnName},
        {"insert without a field", {2, "LIF", 0}, "Önüne girilecek BM seçimi yapılmadı."},
        {"insert before KMO", {2, "LIF", 3}, "Standart BM alanı önüne girmeye teşebbüs ettiniz.\n\nNOT: Gerçek BM "
                                             "önüne girmelisiniz."},
        {"delete without a field", {3, "", 0}, "Silinecek BM seçimi yapılmadı."},
        {"delete HP", {3, "", 4}, "Standart besin maddesini silmeye teşebbüs ettiniz.\n\nNOT: Sadece, sonradan "
                                  "eklenen/girilen besin maddesini silebilirsiniz."},
    };
    // Names are compared trimmed and regardless of case, and a name that begins an existing one is
    // refused too, as "H" against HP; "hp" is refused naming HP.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run({c.answer}));
        EXPECT_EQ(port.boxTexts(BOX_INFO), QStringList{c.refusal});
        EXPECT_EQ(port.boxes.value(0).title, QStringLiteral("Bilgi..."));
        // Every refusal leaves the file byte-identical.
        EXPECT_EQ(fileBytes(path), before);
    }
    // The first log line carries the dialog's title, and the offered list holds every field, the
    // name and price columns included.
    EXPECT_EQ(port.log.value(0), QStringLiteral("nutrientColumn Havada Kuru RM: Besin maddesi ekle-sil"));
    EXPECT_EQ(port.offered.value(0), (QStringList{"YM_ADI", "FIATI", "KMO", "HP", "SHP"}));
}

TEST_F(NutrientColumnsTest, AddInsertAndDeleteGiveTheTableBack)
{
    // A refused name first: the dialog stays open and takes the correction.
    EXPECT_TRUE(run({{1, "H", 0}, {1, " lif ", 0}}));
    EXPECT_EQ(fieldNames(path), (QStringList{"YM_ADI", "FIATI", "KMO", "HP", "SHP", "LIF"}));
    // Field 4 is HP, so NSC goes in between KMO and HP.
    EXPECT_TRUE(run({{2, "NSC", 4}}));  // before HP, the first nutrient
    EXPECT_EQ(fieldNames(path), (QStringList{"YM_ADI", "FIATI", "KMO", "NSC", "HP", "SHP", "LIF"}));
    DbfTable mid;
    ASSERT_TRUE(readDbfFile(path, &mid));
    ASSERT_EQ(mid.fieldCount(), 7);
    // Record 0 is the unit row named BIRIM; the new column is blank in a feed record and 11 wide.
    EXPECT_EQ(mid.value(0, "YM_ADI").trimmed(), QStringLiteral("BIRIM"));
    EXPECT_TRUE(mid.value(1, "NSC").trimmed().isEmpty());
    EXPECT_EQ(mid.fields().at(3).length, 11);

    // Deleting asks, naming the file and the field; No changes nothing.
    EXPECT_FALSE(run({{3, "", 4}}, {REPLY_NO}));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_EQ(port.boxes.at(0).type, 36);
    EXPECT_EQ(port.boxes.at(0).title, QStringLiteral("Önemli Uyarı..."));
    EXPECT_EQ(port.boxes.at(0).text, QStringLiteral("MATNRC.DBF Referans matris dosyasındaki \nNSC besin maddesi "
                                                     "silinecek.\n\nSilinmesini gerçekten istiyor musunuz?"));
    // Field 4 is NSC now; once it is gone the fields are YM_ADI, FIATI, KMO, HP, SHP, LIF, so
    // field 6 is LIF.
    EXPECT_TRUE(run({{3, "", 4}}, {REPLY_YES}));
    EXPECT_TRUE(run({{3, "", 6}}, {REPLY_YES}));

    DbfTable back;
    ASSERT_TRUE(readDbfFile(path, &back));
    // After the add, the insert and both deletes, the table must match the original in every field
    // name, length and cell.
    ASSERT_EQ(back.fieldCount(), original.fieldCount());
    for (int f = 0; f < back.fieldCount(); ++f) {
        EXPECT_EQ(back.fields().at(f).name, original.fields().at(f).name);
        EXPECT_EQ(back.fields().at(f).length, original.fields().at(f).length);
    }
    ASSERT_EQ(back.recordCount(), original.recordCount());
    for (int r = 0; r < back.recordCount(); ++r)
        for (int f = 0; f < back.fieldCount(); ++f)
            EXPECT_EQ(back.value(r, f), original.value(r, f));
}

TEST_F(NutrientColumnsTest, FailuresKeepTheOldTable)
{
    // With the rename failing, the run shows one error, keeps the old bytes and leaves no
    // temporary file next to the table.
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    EXPECT_FALSE(run({{1, "LIF", 0}}));
    EXPECT_EQ(port.boxTexts(BOX_ERROR).size(), 1);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{kAsFedTable});

    // A table that cannot be read shows its error and no dialog.
    QFile f(path);
    // Five bytes that cannot be read as a table: the run shows the open error and never logs the
    // dialog.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("bozuk");
    f.close();
    EXPECT_FALSE(run({{1, "LIF", 0}}));
    EXPECT_EQ(port.boxTexts(BOX_ERROR), QStringList{QStringLiteral("Referans matris dosyası açma hatası!")});
    EXPECT_TRUE(port.logLines("nutrientColumn").isEmpty());
}

// A column the table's header cannot describe is refused in the dialog,
// which stays open, and nothing is written: a header holds 2046 fields, a
// record 65535 bytes. Deleting an added column makes room again.
TEST_F(NutrientColumnsTest, NoColumnBeyondWhatTheHeaderHolds)
{
    // These names plus the two leading fields YM_ADI and FIATI fill the header: KMO, then B0001,
    // B0002 and so on up to kDbfMaxFields - 2 names.
    QStringList nutrients{"KMO"};
    for (int i = 1; nutrients.size() < kDbfMaxFields - 2; ++i)
        nutrients << QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
    ASSERT_TRUE(writeReference(path, nutrients, {}, {{"Arpa", "10", {"88", "11", "2"}}}));
    const QByteArray full = fileBytes(path);
    const QString refusal = QStringLiteral("RM dosyasına yeni besin maddesi eklenemez.\n\nNOT: Dosya başlığı en fazla "
                                           "2046 alan tutabilir; dosyada 2046 alan var. Önce, sonradan eklenen bir "
                                           "besin maddesini silmelisiniz.");
    // Both the add and the insert are refused with the full-header note, and the file keeps its
    // bytes.
    for (const NutrientColumnAnswer& a : {NutrientColumnAnswer{1, "LIF", 0}, NutrientColumnAnswer{2, "LIF", 4}}) {
        EXPECT_FALSE(run({a}));
        EXPECT_EQ(port.boxTexts(BOX_INFO), QStringList{refusal});
        EXPECT_EQ(fileBytes(path), full);
    }
    // The last column deleted, a new one goes in and the table reads back.
    EXPECT_TRUE(run({{3, "", kDbfMaxFields}}, {REPLY_YES}));
    EXPECT_TRUE(run({{1, "LIF", 0}}));
    DbfTable back;
    ASSERT_TRUE(readDbfFile(path, &back));
    ASSERT_EQ(back.fieldCount(), kDbfMaxFields);
    EXPECT_EQ(back.fields().last().name, QStringLiteral("LIF"));
    // Record 1 is Arpa, whose third value 2 went to B0002 and reads back as 2.0000, so the rewrite
    // kept the cells.
    EXPECT_EQ(back.value(1, QStringLiteral("B0002")).trimmed(), QStringLiteral("2.0000"));

    // A record that one more column would make longer than 65535 bytes.
    DbfTable wide({{"YM_ADI", 'C', 25, 0}, {"FIATI", 'C', 11, 0}, {"KMO", 'C', 11, 0}, {"NOTLAR", 'C', 65480, 0}});
    wide.setValue(wide.appendRecord(), 0, QStringLiteral("BIRIM"));
    ASSERT_TRUE(writeDbfFile(path, wide));
    const QByteArray before = fileBytes(path);
    EXPECT_FALSE(run({{1, "LIF", 0}}));
    EXPECT_EQ(port.boxTexts(BOX_INFO),
              QStringList{QStringLiteral("RM dosyasına yeni besin maddesi eklenemez.\n\nNOT: Bir kayıt en fazla 65535 "
                                         "bayt olabilir; yeni besin maddesiyle 65539 bayt olur. Önce, sonradan "
                                         "eklenen bir besin maddesini silmelisiniz.")});
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{kAsFedTable});
}

// The table read again when the change runs may have grown while the dialog
// stood open: the writer then refuses too, and says why.
TEST_F(NutrientColumnsTest, AFullTableReadAgainIsRefused)
{
    // Calls AIFIELDTODBF directly on a table already at kDbfMaxFields fields (E5 onward after the
    // original five): the writer itself refuses with the same message and leaves the bytes.
    DbfField lif{QStringLiteral("LIF"), 'C', kCellWidth, 0};
    QList<DbfField> fields = original.fields();
    while (fields.size() < kDbfMaxFields)
        fields << DbfField{QStringLiteral("E%1").arg(fields.size()), 'C', kCellWidth, 0};
    ASSERT_TRUE(writeDbfFile(path, DbfTable(fields)));
    const QByteArray full = fileBytes(path);
    QString error;
    EXPECT_EQ(AIFIELDTODBF(path, lif, QString(), &error), ColumnChange::Refused);
    EXPECT_TRUE(error.startsWith(QStringLiteral("RM dosyasına yeni besin maddesi eklenemez."))) << error.toStdString();
    EXPECT_EQ(fileBytes(path), full);
}

}  // namespace

// The check of a table's bytes: records after those the header counts, and
// UTF-8 sequences in the character fields of a Windows-1254 table.

#include "platform/dbf.h"
#include "platform/dbfcheck.h"

#include <gtest/gtest.h>

namespace zeva {
namespace {

TEST(DbfCheck, Utf8SequencesAreTold)
{
    const struct {
        const char* what;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"ASCII", QByteArray("SOYA KUSPESI"), false},
        {"Windows-1254 İ Ş Ğ ü", QByteArray("SOYA K\xDC\x53PES\xDD \xDE\xD0"), false},
        {"UTF-8 Ü İ", QByteArray("SOYA K\xC3\x9CSPES\xC4\xB0"), true},
        {"UTF-8 three bytes (€)", QByteArray("\xE2\x82\xAC"), true},
        {"a lead byte at the end", QByteArray("ABC\xC3"), false},
        {"an overlong form", QByteArray("\xE0\x80\x80"), false},
        {"1254 'Ã' then '¼' is UTF-8 ü", QByteArray("\xC3\xBC"), true},
        {"1254 'ı' then a space", QByteArray("\xFD "), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holdsUtf8Sequence(c.bytes), c.utf8) << c.what;
}

TEST(DbfCheck, RecordsTheHeaderDoesNotCountAndUtf8Names)
{
    DbfTable t({{QStringLiteral("ADI"), 'C', 15, 0}, {QStringLiteral("MIKTAR"), 'N', 16, 4}});
    for (const char* name : {"MISIR", "BUĞDAY", "ARPA"}) {
        const int r = t.appendRecord();
        t.setValue(r, 0, QString::fromUtf8(name));
        t.setValue(r, 1, QStringLiteral("1.0000"));
    }
    QByteArray bytes = t.toBytes();
    DbfCheck whole = checkDbfBytes(bytes);
    EXPECT_EQ(whole.countedRecords, 3);
    EXPECT_EQ(whole.heldRecords, 3);
    EXPECT_TRUE(whole.utf8Records.isEmpty());  // BUĞDAY in Windows-1254
    EXPECT_TRUE(dbfCheckWarnings(whole, QStringLiteral("P.ZPL")).isEmpty());

    bytes[4] = 1;  // the header counts one
    const int header = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    const int record = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
    bytes.replace(header + record + 1, 15, QStringLiteral("BUĞDAY").toUtf8().leftJustified(15, ' '));
    const DbfCheck cut = checkDbfBytes(bytes);
    EXPECT_EQ(cut.countedRecords, 1);
    EXPECT_EQ(cut.heldRecords, 3);
    EXPECT_EQ(cut.uncounted(), 2);
    EXPECT_EQ(cut.utf8Records, QList<int>{2});
    EXPECT_EQ(dbfCheckWarnings(cut, QStringLiteral("P.ZPL")),
              (QStringList{QStringLiteral("P.ZPL: dosya başlığı 1 kayıt sayıyor, dosyada 3 kayıt var; sayılmayan 2 kayıt "
                                          "okunmadı ve tablo kaydedilirse kaybolur."),
                           QStringLiteral("P.ZPL: 2. kayıtta UTF-8 ile yazılmış ad var; Windows-1254 tabloda bozuk "
                                          "görünür (dosya kaydedilmedikçe değiştirilmez).")}));
    // Not a table: nothing said.
    EXPECT_EQ(checkDbfBytes(QByteArray("kısa")).heldRecords, 0);
}

// A UTF-8 letter is found wherever it stands among plain bytes, and a lone
// 1254 letter is none.
TEST(DbfCheck, Utf8SequenceAtEveryPlace)
{
    for (int length = 2; length <= 20; ++length) {
        for (int at = 0; at + 2 <= length; ++at) {
            QByteArray bytes(length, ' ');
            bytes[at] = '\xC4';  // İ in UTF-8
            bytes[at + 1] = '\xB0';
            EXPECT_TRUE(holdsUtf8Sequence(bytes)) << length << " " << at;
            bytes[at + 1] = 'A';  // Ä then A: 1254 text
            EXPECT_FALSE(holdsUtf8Sequence(bytes)) << length << " " << at;
        }
        EXPECT_FALSE(holdsUtf8Sequence(QByteArray(length, 'x')));
    }
}

}  // namespace
}  // namespace zeva

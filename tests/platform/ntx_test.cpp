// The NTX index writer and its page walker.
#include "platform/atomicfile.h"
#include "platform/ntx.h"
#include "platform/regularfile.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zeva;

namespace {

// Each key is the text's Latin-1 bytes padded with spaces to exactly 20, or cut at 20, so "ZEKI"
// becomes "ZEKI" and 16 spaces.
QByteArray key20(const QString& text)
{
    return text.toLatin1().leftJustified(20, ' ', true);
}

// `n` keys "K0000" ... in a shuffled order, some repeated.
QList<NtxKey> shuffledKeys(int n, int distinct)
{
    // Keys repeat because the index is taken modulo `distinct`, while records run 1..n and stay
    // unique. For n = 4 and distinct = 2 this gives K0000/1, K0001/2, K0000/3, K0001/4 before
    // shuffling.
    QList<NtxKey> keys;
    for (int i = 0; i < n; ++i)
        keys << NtxKey{key20(QStringLiteral("K%1").arg(i % distinct, 4, 10, QLatin1Char('0'))), quint32(i + 1)};
    // The fixed seed makes the same order come out on every run, so a failing size can be
    // reproduced.
    QRandomGenerator rng(42);
    // Fisher–Yates shuffle: the item at i is swapped with one drawn from 0..i, going down to 1.
    for (qsizetype i = keys.size() - 1; i > 0; --i)
        keys.swapItemsAt(i, rng.bounded(static_cast<int>(i + 1)));
    return keys;
}

}  // namespace

TEST(Ntx, PageCapacityForTheUserTableKey)
{
    // 20-byte key: (1024 - 2) / 30 - 1 = 33 items, made even.
    EXPECT_EQ(ntxMaxKeys(20), 32);
    // Same formula for a 10-byte key: (1024 - 2) / 20 = 51, minus 1 is 50, already even.
    EXPECT_EQ(ntxMaxKeys(10), 50);
}

TEST(Ntx, TreesOfEverySizeWalkBackInKeyOrder)
{
    // The sizes run from an empty tree through one full 32-key page (32) and just past it (33, 34)
    // to sizes that need many pages.
    for (int n : {0, 1, 32, 33, 34, 500, 1089, 1090, 5000}) {
        for (bool unique : {false, true}) {
            // The max keeps the modulus above zero for n = 0 and n = 1, where n / 2 is 0.
            // Otherwise about every key appears twice.
            const int distinct = std::max(1, n / 2);
            const QList<NtxKey> input = shuffledKeys(n, distinct);
            // The image is whole pages, and the header is the first of them.
            const QByteArray image = buildNtx("KULL_ID", 20, input, unique, "KULLIDX");
            ASSERT_EQ(image.size() % kNtxPageSize, 0);

            NtxHeader h;
            QList<NtxKey> keys;
            QString error;
            ASSERT_TRUE(parseNtx(image, &h, &keys, &error)) << n << " " << error.toStdString();
            // These header fields depend only on the 20-byte key and the flags, so they are the
            // same for every n. For example, halfPage is 32 / 2.
            EXPECT_EQ(h.signature, 6);
            EXPECT_EQ(h.keySize, 20);
            EXPECT_EQ(h.itemSize, 28);
            EXPECT_EQ(h.maxKeys, 32);
            EXPECT_EQ(h.halfPage, 16);
            EXPECT_EQ(h.keyExpression, QByteArray("KULL_ID"));
            EXPECT_EQ(h.orderName, QByteArray("KULLIDX"));
            EXPECT_EQ(h.unique, unique);
            EXPECT_FALSE(h.descending);
            EXPECT_EQ(h.nextFree, 0u);

            // The walk must give keys in byte order, and equal keys in record order. So the
            // expected list is sorted by key bytes first and record second.
            QList<NtxKey> expected = input;
            std::stable_sort(expected.begin(), expected.end(), [](const NtxKey& a, const NtxKey& b) {
                return a.key != b.key ? a.key < b.key : a.record < b.record;
            });
            // A unique index keeps only the first record of each key, which is the lowest one
            // after the sort above.
            if (unique) {
                QList<NtxKey> firsts;
                for (const NtxKey& k : expected)
                    if (firsts.isEmpty() || firsts.constLast().key != k.key)
                        firsts << k;
                expected = firsts;
            }
            // Sizes are checked first so the loop's at() calls stay in range.
            ASSERT_EQ(keys.size(), expected.size()) << n;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(keys.at(i).key, expected.at(i).key) << n << " at " << i;
                EXPECT_EQ(keys.at(i).record, expected.at(i).record) << n << " at " << i;
            }
        }
    }
}

TEST(Ntx, KeysAreFittedToTheKeySizeAndCompareAsBytes)
{
    // Windows-1254 letters sort after ASCII as unsigned bytes.
    const QList<NtxKey> input{{QByteArray("\xDC" "MIT"), 1}, {QByteArray("ZEKI"), 2},
                              {QByteArray("ALI-WITH-A-VERY-LONG-NAME"), 3}};
    QList<NtxKey> keys;
    ASSERT_TRUE(parseNtx(buildNtx("KULL_ID", 20, input, false, "KULLIDX"), nullptr, &keys));
    ASSERT_EQ(keys.size(), 3);
    // The 25-byte key is cut to its first 20 bytes.
    EXPECT_EQ(keys.at(0).key, QByteArray("ALI-WITH-A-VERY-LONG"));
    EXPECT_EQ(keys.at(1).key, key20(QStringLiteral("ZEKI")));
    // Record 1 ("\xDC" "MIT") comes last because 0xDC is above 'Z' (0x5A) as an unsigned byte.
    EXPECT_EQ(keys.at(2).record, 1u);
}

TEST(Ntx, MalformedImagesAreRefused)
{
    // 200 distinct keys fill more than three pages, so the root and child pages are real pages to
    // corrupt.
    const QByteArray good = buildNtx("KULL_ID", 20, shuffledKeys(200, 200), false, "KULLIDX");
    ASSERT_GT(good.size(), 3 * kNtxPageSize);

    // Writes v little-endian into four bytes at `at` of a copy, and leaves the original image as
    // it was.
    auto with32 = [](QByteArray b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The root page's offset, read little-endian from header bytes 4 and 5.
    const quint32 root = static_cast<unsigned char>(good.at(4)) | (static_cast<unsigned char>(good.at(5)) << 8);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"shorter than a page", good.left(100)},
        {"cut after the header", good.left(kNtxPageSize)},
        {"root off a page boundary", with32(good, 4, 1030)},
        {"root beyond the file", with32(good, 4, quint32(good.size()))},
        // The root's first child pointing back at the root.
        {"a cycle", with32(good, int(root) + 2 + 2 * 33, root)},
        {"key count above capacity", [&] { QByteArray b = good; b[int(root)] = 40; return b; }()},
        {"zero key size", [&] { QByteArray b = good; b[14] = 0; b[15] = 0; return b; }()},
    };
    // Every case must be refused with a non-empty message, not just a false return.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseNtx(c.bytes, nullptr, nullptr, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(Ntx, FileWriteIsAtomicAndHeaderReadsBack)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kullidx.ntx"));
    // The first write: a unique index holding one key.
    ASSERT_TRUE(writeNtxFile(path, "KULL_ID", 20, {{key20(QStringLiteral("QAVE")), 1}}, true, "KULLIDX"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // Written again under a name in another letter case: the existing file is replaced.
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    // The rename step is forced to fail, so this write reports false and the existing file must
    // keep its earlier bytes.
    EXPECT_FALSE(writeNtxFile(dir.file(QStringLiteral("KULLIDX.NTX")), "KULL_ID", 20, {}, false, "KULLIDX"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Without the fault the write succeeds. Only the file under its first, lower-case name
    // remains.
    ASSERT_TRUE(writeNtxFile(dir.file(QStringLiteral("KULLIDX.NTX")), "KULL_ID", 20, {}, false, "KULLIDX"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kullidx.ntx")});

    NtxHeader h;
    // The header read through the upper-case name gets the second, non-unique index.
    ASSERT_TRUE(readNtxHeader(dir.file(QStringLiteral("KULLIDX.NTX")), &h));
    EXPECT_FALSE(h.unique);
    EXPECT_FALSE(readNtxHeader(dir.file(QStringLiteral("NONE.NTX")), &h));
}

// The header is the first page: only that is read, whatever follows it. The
// index here is larger than any file the program reads whole (it is sparse:
// nothing is written or read beyond its first page).
TEST(Ntx, TheHeaderReadTakesOnlyTheFirstPage)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("KULLIDX.NTX"));
    const QByteArray image = buildNtx("KULL_ID", 20, {{key20(QStringLiteral("QAVE")), 1}}, true, "KULLIDX");
    ASSERT_GE(image.size(), kNtxPageSize);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(image), image.size());
    // The file is resized to 1 MiB past kMaxDataFileSize, so a read of the whole file would be
    // refused.
    ASSERT_TRUE(f.resize(kMaxDataFileSize + 1024 * 1024));
    f.close();
    NtxHeader h;
    QString error;
    EXPECT_TRUE(readNtxHeader(path, &h, &error)) << error.toStdString();
    EXPECT_TRUE(h.unique);
    EXPECT_EQ(h.keySize, 20);

    // A header cut short is no header.
    ASSERT_TRUE(f.resize(kNtxPageSize / 2));
    EXPECT_FALSE(readNtxHeader(path, &h));
}

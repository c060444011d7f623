// Prices per mill: a supplier's sheet goes into the library whole or not at
// all, the server decides who may set a mill's prices, the newest price of
// each feed is the mill's, and re-pricing a mill publishes each changed
// problem as a new unapproved version whose file carries the new prices and
// whose recorded cost is GLPK's, a conflict told for its problem alone.
#include "library/millprices.h"

#include "core/activeproblem.h"
#include "library/library.h"
#include "millfixture.h"
#include "platform/dbf.h"
#include "exchange/sheettestutil.h"
#include "support/files.h"
#include "support/qstringprint.h"
#include "support/tempdir.h"
#include "tcpcut.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace zeva {
namespace {

using test::GenProblem;

// A supplier's sheet as LibreOffice saves it as text for a Turkish user:
// Windows-1254, ';' lists, decimal commas, a title, a units row and a
// footnote around the prices.
QByteArray millSheet(const QStringList& priceLines)
{
    // The title, header and units rows take the sheet's first three lines, so the first price is
    // its fourth line and the second price its fifth; the refusal test's expected "yeni.csv:5:"
    // rests on this count.
    QStringList lines{QStringLiteral("Merkez Fabrika Fiyat Listesi;"), QStringLiteral("Yem maddesi;Fiyat"),
                      QStringLiteral(";TL/Kg")};
    // The lone ";" and the footnote come after the prices, so an import has to pass over non-price
    // lines after the data as well as before it.
    lines << priceLines << QStringLiteral(";") << QStringLiteral("Fiyatlar KDV hariçtir.;");
    // hasError after encoding fails the test if any character of the lines has no Windows-1254
    // byte, so a sheet cannot quietly carry a replacement byte in place of a Turkish letter.
    QStringEncoder toTurkish("windows-1254");
    // Lines are joined with CR LF and the last one is ended too.
    const QByteArray bytes = toTurkish(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_FALSE(toTurkish.hasError());
    return bytes;
}

// The rows of the prices table, oldest first: "mill|feed|price|from|source".
QStringList millPriceRows(test::LibraryDatabase& db)
{
    // Read through the superuser connection, so every mill's rows are seen whatever role did the
    // import. ORDER BY p.id gives insertion order, price::text shows the stored scale (the tests
    // expect "1,25" back as "1.250") and valid_from::text gives an ISO date.
    const PgResult r = db.admin().exec(QStringLiteral(
        "SELECT m.name, p.feed, p.price::text, p.valid_from::text, p.source FROM prices p "
        "JOIN mills m ON m.id = p.mill_id ORDER BY p.id"));
    // A failed query is reported and then yields an empty list, which also fails the caller's
    // comparison.
    EXPECT_TRUE(r.ok()) << r.serverText().toStdString();
    QStringList out;
    for (int i = 0; i < r.rows(); ++i)
        out << QStringList{r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4)}.join(
            QLatin1Char('|'));
    return out;
}

// A second formula: MISIR and ARPA under a protein floor, ARPA capped.
GenProblem millLayer()
{
    // Each nutrient's last list holds one coefficient per feed, in the feeds' order: MISIR, ARPA,
    // SOYA.
    GenProblem p;
    p.feeds = {{QStringLiteral("MISIR"), 3.0, {}, {}, {}},
               {QStringLiteral("ARPA"), 1.0, {}, {}, 0.6},
               {QStringLiteral("SOYA"), 9.0, {}, {}, {}}};
    p.nutrients = {{QStringLiteral("AGIRLIK"), 1.0, {}, {}, {1, 1, 1}},
                   {QStringLiteral("HP"), {}, 16.0, {}, {9, 11, 44}}};
    return p;
}

// The problem with the prices of `prices` (by feed name).
GenProblem millWithPrices(GenProblem p, const std::map<QString, double>& prices)
{
    // Only feeds named in the map get a new price, matched by exact name; the others keep theirs.
    // `p` is a copy, so the caller's problem keeps its first prices.
    for (test::GenFeed& f : p.feeds)
        if (auto it = prices.find(f.name); it != prices.end())
            f.price = it->second;
    return p;
}

// The feed prices a problem file's bytes hold, by name.
std::map<QString, QString> millFilePrices(const QByteArray& bytes)
{
    // If the bytes do not parse, the failure is recorded and the empty map that comes back fails
    // the caller's comparison as well.
    DbfTable t;
    EXPECT_TRUE(DbfTable::fromBytes(bytes, &t));
    std::map<QString, QString> out;
    // Names are trimmed because the file's fields are padded, and records with no name are
    // skipped. The price stays text, so comparing it also checks how the file writes the number.
    for (int r : t.liveRecords()) {
        const QString name = t.value(r, QStringLiteral("YMADI")).trimmed();
        if (!name.isEmpty())
            out[name] = t.value(r, QStringLiteral("YMFIAT")).trimmed();
    }
    return out;
}

// Each test gets its own database made from the "zevamill" prefix, the two mills MERKEZ and GÜNEY,
// and four logins, of which only member_ belongs to MERKEZ.
class MillPrices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // G() is reset first, so an active problem left behind by an earlier test cannot leak into
        // this test's problem bytes.
        G().reset();
        db_.open(QStringLiteral("zevamill"));
        // An ASSERT inside open() only leaves open(), so the fixture has to check for a fatal
        // failure or a skip itself before it uses the server.
        if (HasFatalFailure() || IsSkipped())
            return;
        // member_ and outsider_ share the nutritionist group; what sets them apart is the
        // mill_members row below, which names member_ for MERKEZ alone.
        member_ = db_.login(QStringLiteral("ayse"), QStringLiteral("zeva_nutritionist"));
        outsider_ = db_.login(QStringLiteral("veli"), QStringLiteral("zeva_nutritionist"));
        viewer_ = db_.login(QStringLiteral("izleyen"), QStringLiteral("zeva_viewer"));
        admin_ = db_.login(QStringLiteral("yonetici"), QStringLiteral("zeva_admin"));
        QString out;
        // The mills are made by the superuser with plain SQL. KUZEY is never made, and the
        // not-found cases rely on that.
        ASSERT_TRUE(db_.sql(QStringLiteral("INSERT INTO mills (name) VALUES ('MERKEZ'), ('GÜNEY');\n"
                                           "INSERT INTO mill_members (mill_id, role_name) "
                                           "SELECT id, '%1' FROM mills WHERE name = 'MERKEZ';")
                                .arg(member_),
                            &out))
            << out.toStdString();
    }
    // Resets G() again, so whatever a test leaves in the active problem does not reach the next
    // test.
    void TearDown() override { G().reset(); }

    // The imports record the file's name, not its directory, as the source, as the expected rows
    // show ("fiyat.csv").
    QString writeSheet(const QString& name, const QByteArray& bytes)
    {
        const QString path = tmp_.file(name);
        test::writeAll(path, bytes);
        return path;
    }

    // tmp_ holds this test's sheets; the role names are the full "zm_" names that login()
    // returned.
    test::LibraryDatabase db_;
    test::TempDir tmp_;
    QString member_, outsider_, viewer_, admin_;
};

TEST_F(MillPrices, ASheetGoesInWholeWithItsDateAndSource)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    ASSERT_TRUE(c);
    const QString path = writeSheet(QStringLiteral("fiyat.csv"),
                                    millSheet({QStringLiteral("ARPA;1,250"), QStringLiteral("BUĞDAY;4"),
                                           QStringLiteral("İRMİK;12,5")}));
    // The sheet writes its prices as "1,250", "4" and "12,5", and they are expected back as 1.250,
    // 4.000 and 12.500. The date shows in day.month.year form in the message and in ISO form in
    // the rows.
    const MillPriceImport done = importMillPrices(*c, QStringLiteral("MERKEZ"), path, QDate(2026, 12, 14));
    ASSERT_TRUE(done.ok()) << done.message.toStdString();
    EXPECT_EQ(done.written, 3);
    EXPECT_EQ(done.message,
              QStringLiteral("3 fiyat \"MERKEZ\" yem fabrikası için 14.12.2026 tarihinden geçerli olarak kaydedildi."));
    // Feed names are kept as written, dotted İ and Ğ included, in the sheet's order.
    EXPECT_EQ(millPriceRows(db_), (QStringList{QStringLiteral("MERKEZ|ARPA|1.250|2026-12-14|fiyat.csv"),
                                           QStringLiteral("MERKEZ|BUĞDAY|4.000|2026-12-14|fiyat.csv"),
                                           QStringLiteral("MERKEZ|İRMİK|12.500|2026-12-14|fiyat.csv")}));
}

TEST_F(MillPrices, ABadLineRefusesTheWholeSheet)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    ASSERT_TRUE(c);
    // A first good import gives the table a row, so the later comparison proves that the refused
    // sheet neither added nor changed anything.
    const QString good = writeSheet(QStringLiteral("eski.csv"), millSheet({QStringLiteral("ARPA;1,250")}));
    ASSERT_TRUE(importMillPrices(*c, QStringLiteral("MERKEZ"), good, QDate(2026, 12, 1)).ok());
    const QStringList before = millPriceRows(db_);

    // Line 5 of the file: the sheet's second price.
    const QString bad = writeSheet(QStringLiteral("yeni.csv"),
                                   millSheet({QStringLiteral("ARPA;1,300"), QStringLiteral("BUĞDAY;dört lira"),
                                          QStringLiteral("MISIR;3,1")}));
    // The refused sheet also holds valid lines (ARPA;1,300 and MISIR;3,1), yet written stays 0 and
    // the rows stay as they were, so none of the sheet is kept.
    const MillPriceImport refused = importMillPrices(*c, QStringLiteral("MERKEZ"), bad, QDate(2026, 12, 14));
    EXPECT_EQ(refused.outcome, LibraryOutcome::Refused);
    // The message has to carry the file name and line number as "name:line:" and the offending
    // line's own text.
    EXPECT_TRUE(refused.message.contains(QStringLiteral("yeni.csv:5:"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("BUĞDAY;dört lira"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("Fiyat listesi kaydedilmedi.")));
    EXPECT_EQ(refused.written, 0);
    EXPECT_EQ(millPriceRows(db_), before);
}

// The mill's route reads a supplier's workbook as it arrives (a title, an
// empty row, a comment column, a footnote), and a first line naming a feed
// the run knows is data, refused with its line, as every list's is.
TEST_F(MillPrices, TheListReadersRulesOnTheMillsRoute)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    ASSERT_TRUE(c);
    // Both workbook kinds go into one database, so each round compares only the rows it added,
    // through mid(before.size()).
    for (const QString& kind : {QStringLiteral("xlsx"), QStringLiteral("ods")}) {
        SCOPED_TRACE(kind.toStdString());
        const QString path = tmp_.file(QStringLiteral("tedarikci.") + kind);
        // A Python helper makes the workbook; a non-zero exit stops the round with the helper's
        // error output.
        const test::Run made = test::python({QStringLiteral("supplier-") + kind, path});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        QStringList before = millPriceRows(db_);
        const MillPriceImport done = importMillPrices(*c, QStringLiteral("MERKEZ"), path, QDate(2026, 12, 7));
        ASSERT_TRUE(done.ok()) << done.message.toStdString();
        const QString source = QStringLiteral("tedarikci.") + kind;
        // Names are kept as the workbook spells them, "Mısir" and "%48" included, and the prices
        // come back with three decimals.
        EXPECT_EQ(millPriceRows(db_).mid(before.size()),
                  (QStringList{QStringLiteral("MERKEZ|Mısir|11.250|2026-12-07|") + source,
                               QStringLiteral("MERKEZ|Soya Küspesi %48|22.400|2026-12-07|") + source,
                               QStringLiteral("MERKEZ|Keten Tohumu|7.500|2026-12-07|") + source}));
        EXPECT_FALSE(done.notes.isEmpty());  // what was left out is told
    }

    const QStringList before = millPriceRows(db_);
    // The sheet is raw Windows-1254 bytes. "\xd0" "DAY" is split into two literals because a
    // single hex escape would also swallow the D and A that follow as hex digits. The second line
    // holds "yok" where a price belongs.
    const QString path = writeSheet(QStringLiteral("bilinen.csv"), "ABC Yem - Fiyat Listesi;\r\nm\xfds\xfdr;yok\r\n"
                                                                    "BU\xd0" "DAY;9,80\r\n");
    // The predicate passed to the import is what marks a line as naming a known feed. feeds is
    // captured by reference and outlives the call.
    const FeedNameIndex feeds({QStringLiteral("MISIR"), QStringLiteral("BUĞDAY")});
    const MillPriceImport refused = importMillPrices(*c, QStringLiteral("MERKEZ"), path, QDate(2026, 12, 7), QString(),
                                                     {}, [&](const QString& name) { return feeds.knows(name); });
    EXPECT_EQ(refused.outcome, LibraryOutcome::Refused);
    // The refusal points at the sheet's second line, the first after the title, so that line was
    // read as data and not skipped as a heading.
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("bilinen.csv:2: "))) << refused.message.toStdString();
    EXPECT_EQ(millPriceRows(db_), before);
}

// A database without the library is told so, whatever is asked of it.
TEST_F(MillPrices, ADatabaseWithoutTheLibraryIsToldSo)
{
    // A second database on the same server that never gets the library's schema. Connecting as the
    // superuser rules out a missing right as the cause of the refusal.
    const QString empty = test::sharedPgServer().createDatabase(QStringLiteral("bos"));
    ASSERT_FALSE(empty.isEmpty());
    QString error;
    std::unique_ptr<PgConnection> c =
        PgConnection::open(test::sharedPgServer().conninfo(QStringLiteral("zeva_test_super"), empty), &error);
    ASSERT_TRUE(c) << error.toStdString();
    // All three entry points (importing, reading the newest prices and repricing) must answer with
    // this same text.
    const QString told = QStringLiteral("Bu veritabanında kütüphane yok; önce \"zeva-library init\" ile hazırlayın.");
    const QString path = writeSheet(QStringLiteral("fiyat.csv"), millSheet({QStringLiteral("ARPA;1,250")}));
    const MillPriceImport imported = importMillPrices(*c, QStringLiteral("MERKEZ"), path, QDate(2026, 12, 14));
    EXPECT_EQ(imported.outcome, LibraryOutcome::Refused);
    EXPECT_EQ(imported.message, told);
    // outcome starts at Done, so the check below proves that latestMillPrices wrote Refused into
    // it.
    LibraryOutcome outcome = LibraryOutcome::Done;
    EXPECT_EQ(latestMillPrices(*c, QStringLiteral("MERKEZ"), QDate(), &outcome).error, told);
    EXPECT_EQ(outcome, LibraryOutcome::Refused);
    Library lib(*c);
    const MillRepriceRun run = repriceMill(lib, QStringLiteral("MERKEZ"), path);
    EXPECT_EQ(run.outcome, LibraryOutcome::Refused);
    EXPECT_EQ(run.message, told);
}

// The network is cut while the sheet's prices wait to be written: the import
// is told as a lost connection and the server keeps none of the sheet.
TEST_F(MillPrices, ANetworkCutInTheImportWritesNothing)
{
    // The relay forwards to the server's port until it is cut. The member's connection goes
    // through it; the admin's stays direct.
    test::TcpCut network(db_.port());
    ASSERT_GT(network.port(), 0);
    std::unique_ptr<PgConnection> c = db_.connectThrough(member_, network.port());
    ASSERT_TRUE(c);
    const QString path = writeSheet(QStringLiteral("fiyat.csv"),
                                    millSheet({QStringLiteral("ARPA;1,250"), QStringLiteral("BUĞDAY;4")}));
    // Inside an open transaction, EXCLUSIVE mode still lets others read but blocks the lock an
    // INSERT needs, so the import gets as far as writing and waits there.
    ASSERT_TRUE(db_.admin().begin());
    ASSERT_TRUE(db_.admin().exec(QStringLiteral("LOCK TABLE prices IN EXCLUSIVE MODE")).ok());
    MillPriceImport during;
    std::thread importer(
        [&] { during = importMillPrices(*c, QStringLiteral("MERKEZ"), path, QDate(2026, 12, 14)); });
    bool waiting = false;
    // Polls pg_stat_activity for a backend of member_ that is waiting on a lock, at most 1500
    // times 20 ms, about 30 seconds. The cut comes once the wait is seen or the time runs out.
    for (int i = 0; i < 1500 && !waiting; ++i) {
        const PgResult r = db_.admin().exec(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND wait_event_type = 'Lock'")
                .arg(member_));
        waiting = r.ok() && r.integer(0, 0) > 0;
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(waiting);
    // The cut comes while the import is blocked on the lock. join() waits for the import to report
    // before the rollback below releases the lock.
    network.cut();
    importer.join();
    db_.admin().rollback();
    // `during` was filled in by the importer thread; the join above makes its result visible here.
    EXPECT_EQ(during.outcome, LibraryOutcome::Lost) << during.message.toStdString();
    EXPECT_EQ(during.written, 0);
    // This database held no prices before the import, so any row that was kept would show up here.
    EXPECT_EQ(millPriceRows(db_), QStringList());
}

TEST_F(MillPrices, TheServerDecidesWhoSetsAMillsPrices)
{
    const QString path = writeSheet(QStringLiteral("fiyat.csv"), millSheet({QStringLiteral("ARPA;1,250")}));
    struct Case {
        QString who;
        QString mill;
        LibraryOutcome outcome;
        QString message;  // its first line
    };
    // outsider_ is a nutritionist but not MERKEZ's member, viewer_ is in the viewer group, member_
    // belongs to MERKEZ but not to GÜNEY, KUZEY does not exist, and admin_ sets GÜNEY's prices
    // without being its member.
    const QList<Case> cases{
        {outsider_, QStringLiteral("MERKEZ"), LibraryOutcome::NoRight,
         QStringLiteral("\"MERKEZ\" yem fabrikasının fiyatlarını girme yetkiniz yok.")},
        {viewer_, QStringLiteral("MERKEZ"), LibraryOutcome::NoRight,
         QStringLiteral("\"MERKEZ\" yem fabrikasının fiyatlarını girme yetkiniz yok.")},
        {member_, QStringLiteral("GÜNEY"), LibraryOutcome::NoRight,
         QStringLiteral("\"GÜNEY\" yem fabrikasının fiyatlarını girme yetkiniz yok.")},
        {member_, QStringLiteral("KUZEY"), LibraryOutcome::NotFound,
         QStringLiteral("Kütüphanede \"KUZEY\" adlı bir yem fabrikası yok.")},
        {member_, QStringLiteral("MERKEZ"), LibraryOutcome::Done,
         QStringLiteral("1 fiyat \"MERKEZ\" yem fabrikası için 14.12.2026 tarihinden geçerli olarak kaydedildi.")},
        {admin_, QStringLiteral("GÜNEY"), LibraryOutcome::Done,
         QStringLiteral("1 fiyat \"GÜNEY\" yem fabrikası için 14.12.2026 tarihinden geçerli olarak kaydedildi.")},
    };
    // rows counts the successful imports so far. After each case the table must hold exactly that
    // many rows, so every refused case wrote nothing and the loop ends at 2.
    int rows = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE((k.who + QLatin1Char(' ') + k.mill).toStdString());
        std::unique_ptr<PgConnection> c = db_.connect(k.who);
        ASSERT_TRUE(c);
        const MillPriceImport answer = importMillPrices(*c, k.mill, path, QDate(2026, 12, 14));
        EXPECT_EQ(answer.outcome, k.outcome);
        // Only the message's first line is compared; anything after the first line feed is left
        // free.
        EXPECT_EQ(answer.message.section(QLatin1Char('\n'), 0, 0), k.message) << answer.message.toStdString();
        rows += answer.ok();
        EXPECT_EQ(millPriceRows(db_).size(), rows);
    }
}

TEST_F(MillPrices, TheNewestPriceOfEachFeedOnADate)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    ASSERT_TRUE(c);
    // The earlier sheet spells the feed "Mısır" and the later one "MISIR"; both are MERKEZ's, and
    // the later sheet adds SOYA.
    const QString december = writeSheet(QStringLiteral("aralik.csv"),
                                        millSheet({QStringLiteral("Mısır;3,000"), QStringLiteral("ARPA;1,200")}));
    const QString january = writeSheet(QStringLiteral("ocak.csv"),
                                       millSheet({QStringLiteral("MISIR;3,400"), QStringLiteral("SOYA;9")}));
    ASSERT_TRUE(importMillPrices(*c, QStringLiteral("MERKEZ"), december, QDate(2026, 12, 1)).ok());
    ASSERT_TRUE(importMillPrices(*c, QStringLiteral("MERKEZ"), january, QDate(2027, 1, 1)).ok());
    // Another mill's prices are its own.
    std::unique_ptr<PgConnection> admin = db_.connect(admin_);
    ASSERT_TRUE(admin);
    const QString south = writeSheet(QStringLiteral("guney.csv"), millSheet({QStringLiteral("ARPA;7")}));
    ASSERT_TRUE(importMillPrices(*admin, QStringLiteral("GÜNEY"), south, QDate(2027, 2, 1)).ok());

    // Prices are shown with three decimals, so 9 appears as "9.000".
    auto shown = [](const PriceList& list) {
        QStringList out;
        for (const PriceEntry& e : list.prices)
            out << e.name + QLatin1Char('=') + QString::number(e.price, 'f', 3);
        return out;
    };
    struct Case {
        QDate asOf;
        QStringList expected;
    };
    // With no date, the newest of all prices is taken. At the end of December only the first sheet
    // holds. On January's first day the later sheet already counts, so a price is valid on its own
    // date. Before the first sheet there is nothing, and the answer is still Done with an empty
    // list. "Mısır" and "MISIR" count as one feed, and the newer spelling replaces the older.
    // GÜNEY's ARPA at 7 appears in no list.
    const QList<Case> cases{
        {QDate(), {QStringLiteral("ARPA=1.200"), QStringLiteral("MISIR=3.400"), QStringLiteral("SOYA=9.000")}},
        {QDate(2026, 12, 31), {QStringLiteral("ARPA=1.200"), QStringLiteral("Mısır=3.000")}},
        {QDate(2027, 1, 1), {QStringLiteral("ARPA=1.200"), QStringLiteral("MISIR=3.400"), QStringLiteral("SOYA=9.000")}},
        {QDate(2026, 11, 30), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asOf.toString(Qt::ISODate).toStdString());
        // outcome starts at Lost, so each Done checked below is one that the call wrote.
        LibraryOutcome outcome = LibraryOutcome::Lost;
        const PriceList list = latestMillPrices(*c, QStringLiteral("MERKEZ"), k.asOf, &outcome);
        EXPECT_EQ(list.error, QString());
        EXPECT_EQ(outcome, LibraryOutcome::Done);
        EXPECT_EQ(shown(list), k.expected);
    }
    LibraryOutcome outcome = LibraryOutcome::Done;
    // An unknown mill gives NotFound and its message, not an empty list.
    const PriceList none = latestMillPrices(*c, QStringLiteral("KUZEY"), QDate(), &outcome);
    EXPECT_EQ(outcome, LibraryOutcome::NotFound);
    EXPECT_EQ(none.error, QStringLiteral("Kütüphanede \"KUZEY\" adlı bir yem fabrikası yok."));
}

// Publishes `p` as the first version of `name` for `mill`.
void millPublish(Library& lib, const QString& name, const GenProblem& p, const QString& mill,
             const QString& fileName = QString())
{
    LibraryPublish pub;
    pub.name = name;
    // The file name defaults to the name plus ".ZVF"; the content is the program's own bytes for
    // `p`.
    pub.fileName = fileName.isEmpty() ? name + QStringLiteral(".ZVF") : fileName;
    pub.content = test::problemBytes(p);
    pub.comment = QStringLiteral("ilk");
    pub.mill = mill;
    const LibraryPublished done = lib.publish(pub);
    // A failed assertion here only leaves this function, so callers check HasFatalFailure
    // afterwards.
    ASSERT_TRUE(done.ok()) << done.message.toStdString();
    ASSERT_EQ(done.number, 1);
}

TEST_F(MillPrices, RepricingAMillPublishesEachChangedProblemAtItsNewCost)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    ASSERT_TRUE(c);
    Library lib(*c);
    // BROYLER and YUMURTA belong to MERKEZ and BESİ to GÜNEY. YUMURTA gets a file name of its own,
    // which the final query expects to see on its new versions.
    millPublish(lib, QStringLiteral("BROYLER"), test::threeGrains(), QStringLiteral("MERKEZ"));
    millPublish(lib, QStringLiteral("YUMURTA"), millLayer(), QStringLiteral("MERKEZ"), QStringLiteral("Yumurta-1.zvf"));
    millPublish(lib, QStringLiteral("BESİ"), test::threeGrains(), QStringLiteral("GÜNEY"));  // another mill's
    // SOYA has a price of the mill already; the sheet does not name it.
    const QString older = writeSheet(QStringLiteral("eski.csv"), millSheet({QStringLiteral("SOYA;9,500")}));
    // An earlier sheet gives SOYA 9,500, so the repricing has to use the mill's newest price of
    // every feed, not only the prices on its own sheet.
    ASSERT_TRUE(importMillPrices(*c, QStringLiteral("MERKEZ"), older, QDate(2026, 12, 1)).ok());
    if (HasFatalFailure())
        return;

    const QString path = writeSheet(QStringLiteral("Aralık fiyat.csv"),
                                    millSheet({QStringLiteral("ARPA;1"), QStringLiteral("BUĞDAY;4,000"),
                                           QStringLiteral("MISIR;2,75")}));
    QList<std::pair<int, int>> told;
    const MillRepriceRun run = repriceMill(lib, QStringLiteral("MERKEZ"), path,
                                        [&](int done, int total) {
                                            // told records each progress call; returning true lets
                                            // the run go on.
                                            told << std::pair{done, total};
                                            return true;
                                        },
                                        QDate(2026, 12, 14));
    ASSERT_TRUE(run.ok()) << run.message.toStdString() << "\n" << run.report.toStdString();
    // Two calls with total 2: only MERKEZ's two problems are counted, not BESİ.
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
    ASSERT_EQ(run.items.size(), 2);

    // The mill's newest prices after the run: the three from this sheet plus SOYA at 9.5 from the
    // earlier one.
    const std::map<QString, double> newPrices{{QStringLiteral("ARPA"), 1.0},
                                              {QStringLiteral("BUĞDAY"), 4.0},
                                              {QStringLiteral("MISIR"), 2.75},
                                              {QStringLiteral("SOYA"), 9.5}};
    const std::map<QString, GenProblem> problems{{QStringLiteral("BROYLER"), test::threeGrains()},
                                                 {QStringLiteral("YUMURTA"), millLayer()}};
    for (const auto& [name, problem] : problems) {
        SCOPED_TRACE(name.toStdString());
        // fetch without a number gives the newest version, which must be 2, built on 1.
        const LibraryFetched v2 = lib.fetch(name);
        ASSERT_TRUE(v2.ok()) << v2.message.toStdString();
        EXPECT_EQ(v2.version.number, 2);
        EXPECT_EQ(v2.version.base, 1);
        // The new version's comment names the sheet's file, and its author is the role that ran
        // the repricing.
        EXPECT_EQ(v2.version.comment, QStringLiteral("Fiyat güncelleme: Aralık fiyat.csv"));
        EXPECT_EQ(v2.version.author, member_);
        EXPECT_FALSE(v2.version.approved);
        EXPECT_EQ(v2.version.costUnit, QStringLiteral("TL/Kg"));
        // The file carries the mill's newest prices, the first version its own.
        const GenProblem repriced = millWithPrices(problem, newPrices);
        std::map<QString, QString> expected;
        for (const test::GenFeed& f : repriced.feeds)
            expected[f.name] = QString::number(*f.price, 'f', 3);
        EXPECT_EQ(millFilePrices(v2.content), expected);
        const LibraryFetched v1 = lib.fetch(name, 1);
        ASSERT_TRUE(v1.ok());
        // The first version's bytes stay exactly as they were published.
        EXPECT_EQ(v1.content, test::problemBytes(problem));
        // The recorded cost is an independent solve's of the new file's
        // problem.
        const std::optional<double> cost = test::glpkCost(repriced);
        ASSERT_TRUE(cost);
        ASSERT_TRUE(v2.version.cost);
        // The tolerance is relative above a cost of 1: for a cost of 3 it is 3e-6, and below 1 it
        // stays at 1e-6.
        EXPECT_NEAR(*v2.version.cost, *cost, 1e-6 * std::max(1.0, *cost));
        // The run's report names both versions and both costs.
        const QString oldCost = QString::number(*test::glpkCost(problem), 'f', 3);
        const QStringList lines = test::unpaddedLines(run.report);
        // Trailing spaces are stripped first, so the report's padding does not matter. The cost
        // line must come right after the heading, while the result line may come anywhere after
        // it.
        const qsizetype at = lines.indexOf(QStringLiteral("     § %1 sürüm 1").arg(name));
        ASSERT_GE(at, 0) << run.report.toStdString();
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("       Eski maliyet: %1 TL/Kg   Yeni maliyet: %2 TL/Kg")
                                           .arg(oldCost, QString::number(*cost, 'f', 3)));
        EXPECT_TRUE(lines.mid(at).contains(QStringLiteral("       Sonuç: sürüm 2 kaydedildi (onaysız)")));
    }
    // The other mill's problem is untouched.
    const LibraryHistory other = lib.history(QStringLiteral("BESİ"));
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.versions.size(), 1);

    // A second run with the same sheet changes no price: no new version.
    const MillRepriceRun again = repriceMill(lib, QStringLiteral("MERKEZ"), path, {}, QDate(2026, 12, 14));
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    for (const MillRepriceItem& item : again.items) {
        EXPECT_EQ(item.newVersion, 0);
        EXPECT_EQ(item.result, QStringLiteral("fiyat değişmedi; yeni sürüm yapılmadı"));
    }
    EXPECT_EQ(lib.history(QStringLiteral("BROYLER")).versions.size(), 2);

    // A run stopped after its first problem publishes that one alone.
    const QString dearer = writeSheet(QStringLiteral("ocak.csv"), millSheet({QStringLiteral("ARPA;1,5")}));
    const MillRepriceRun stopped =
        repriceMill(lib, QStringLiteral("MERKEZ"), dearer, [](int done, int) { return done < 1; }, QDate(2026, 12, 15));
    ASSERT_EQ(stopped.items.size(), 2);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.items.at(0).newVersion, 3);
    EXPECT_TRUE(stopped.items.at(1).stopped);
    EXPECT_EQ(stopped.items.at(1).newVersion, 0);
    EXPECT_EQ(lib.history(QStringLiteral("YUMURTA")).versions.size(), 2);
    const QStringList lines = test::unpaddedLines(stopped.report);
    EXPECT_TRUE(lines.contains(QStringLiteral("       Sonuç: çalışma durdurulduğundan fiyatlanmadı")));
    // The stopped problem counts in none of the three totals: 1 saved, 0 unchanged, 0 failed.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "     1 problemin yeni sürümü kaydedildi; 0 problemde fiyat değişmedi; 0 problem kaydedilemedi.")));
    EXPECT_EQ(lines.last(), QStringLiteral("     Çalışma kullanıcı tarafından durduruldu."));

    // Each new version keeps the file name its problem was published with.
    const PgResult names = db_.admin().exec(
        QStringLiteral("SELECT d.name || ' ' || v.number || ' ' || v.file_name FROM versions v "
                       "JOIN documents d ON d.id = v.document_id WHERE d.mill_id IS NOT NULL ORDER BY 1"));
    ASSERT_TRUE(names.ok());
    QStringList kept;
    for (int i = 0; i < names.rows(); ++i)
        kept << names.text(i, 0);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("BESİ 1 BESİ.ZVF"), QStringLiteral("BROYLER 1 BROYLER.ZVF"),
                                 QStringLiteral("BROYLER 2 BROYLER.ZVF"), QStringLiteral("BROYLER 3 BROYLER.ZVF"),
                                 QStringLiteral("YUMURTA 1 Yumurta-1.zvf"), QStringLiteral("YUMURTA 2 Yumurta-1.zvf")}));
}

TEST_F(MillPrices, AConflictIsToldForItsProblemAlone)
{
    std::unique_ptr<PgConnection> c = db_.connect(member_);
    // c is MERKEZ's member; other is the outsider, who publishes the version made meanwhile.
    std::unique_ptr<PgConnection> other = db_.connect(outsider_);
    ASSERT_TRUE(c && other);
    Library lib(*c);
    millPublish(lib, QStringLiteral("BROYLER"), test::threeGrains(), QStringLiteral("MERKEZ"));
    millPublish(lib, QStringLiteral("YUMURTA"), millLayer(), QStringLiteral("MERKEZ"));
    if (HasFatalFailure())
        return;
    // A version that is no problem file is told, and the run goes on.
    LibraryPublish broken;
    broken.name = QStringLiteral("YEDEK");
    broken.fileName = QStringLiteral("YEDEK.ZVF");
    // Only the first 200 bytes of a real problem file are kept, so the version exists but cannot
    // be read as a problem.
    broken.content = test::problemBytes(millLayer()).left(200);
    broken.mill = QStringLiteral("MERKEZ");
    ASSERT_TRUE(lib.publish(broken).ok());
    const QString path = writeSheet(QStringLiteral("fiyat.csv"), millSheet({QStringLiteral("ARPA;1,1"),
                                                                        QStringLiteral("BUĞDAY;4")}));
    // While the run works, another nutritionist publishes YUMURTA (its bytes
    // made before: the run is an engine, the active problem is not its).
    const QByteArray changed = test::problemBytes(millLayer());
    LibraryPublished meanwhile;
    const MillRepriceRun run = repriceMill(lib, QStringLiteral("MERKEZ"), path, [&](int done, int) {
        // done is 1 after BROYLER, the first in name order, so YUMURTA's new version exists before
        // the run reaches YUMURTA, whose base is still version 1.
        if (done == 1) {
            LibraryPublish p;
            p.name = QStringLiteral("YUMURTA");
            p.fileName = QStringLiteral("YUMURTA.ZVF");
            p.content = changed;
            p.comment = QStringLiteral("SOYA sınırı");
            // base 1 makes this the successor of the first version; the outsider publishes through
            // its own connection and Library.
            p.base = 1;
            meanwhile = Library(*other).publish(p);
        }
        return true;
    });
    ASSERT_TRUE(meanwhile.ok()) << meanwhile.message.toStdString();
    // The run's outcome is its first failure's (YEDEK's, in name order).
    EXPECT_EQ(run.outcome, LibraryOutcome::Refused) << run.report.toStdString();
    // Items come in name order: BROYLER, YEDEK, YUMURTA. Only BROYLER is saved; YEDEK's unreadable
    // file and YUMURTA's conflict each fail only their own problem.
    ASSERT_EQ(run.items.size(), 3);
    EXPECT_EQ(run.items.at(0).name, QStringLiteral("BROYLER"));
    EXPECT_EQ(run.items.at(0).outcome, LibraryOutcome::Done);
    EXPECT_EQ(run.items.at(0).newVersion, 2);
    EXPECT_EQ(run.items.at(1).name, QStringLiteral("YEDEK"));
    EXPECT_EQ(run.items.at(1).outcome, LibraryOutcome::Refused);
    EXPECT_EQ(run.items.at(1).result, QStringLiteral("okunamadı: problem dosyası olarak okunamadı"));
    EXPECT_EQ(run.items.at(2).name, QStringLiteral("YUMURTA"));
    EXPECT_EQ(run.items.at(2).outcome, LibraryOutcome::Conflict);
    EXPECT_EQ(run.items.at(2).newVersion, 0);
    // The conflict's result names the role that published meanwhile.
    EXPECT_TRUE(run.items.at(2).result.contains(outsider_)) << run.items.at(2).result.toStdString();
    const QStringList lines = test::unpaddedLines(run.report);
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "     1 problemin yeni sürümü kaydedildi; 0 problemde fiyat değişmedi; 2 problem kaydedilemedi.")))
        << run.report.toStdString();
    // The version published meanwhile stays the newest.
    const LibraryFetched newest = lib.fetch(QStringLiteral("YUMURTA"));
    ASSERT_TRUE(newest.ok());
    // The run did not overwrite the outsider's version 2.
    EXPECT_EQ(newest.version.number, 2);
    EXPECT_EQ(newest.version.author, outsider_);
}

}  // namespace
}  // namespace zeva

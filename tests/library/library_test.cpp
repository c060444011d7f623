// The library engine against a real PostgreSQL server: the schema and its
// rights, versions, no lost update with publishers racing, approvals, the
// audit trail, and a server that stops in the middle of a publish.

#include "library/library.h"
#include "library/schema.h"
#include "support/pgserver.h"
#include "support/waits.h"
#include "tcpcut.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace zeva {
namespace {

using test::LocalPgServer;
using test::sharedPgServer;

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEVA_REQUIRE_PG_SERVER();
        LocalPgServer& server = sharedPgServer();
        db_ = server.createDatabase(QStringLiteral("lib"));
        ASSERT_FALSE(db_.isEmpty()) << server.log().toStdString();
        admin_ = connect(QStringLiteral("zeva_test_super"));
        ASSERT_TRUE(admin_);
        QString why;
        ASSERT_TRUE(initializeLibrary(*admin_, true, &why)) << why.toStdString();
        // The logins are the cluster's, made by the first test.
        static const bool logins = [&] {
            bool ok = true;
            for (const auto& [login, group] :
                 {std::pair{"ayse", "zeva_nutritionist"}, std::pair{"mehmet", "zeva_nutritionist"},
                  std::pair{"onayci", "zeva_approver"}, std::pair{"ikinci_onayci", "zeva_approver"},
                  std::pair{"izleyici", "zeva_viewer"}})
                ok = ok && server.createLogin(QString::fromUtf8(login), QString::fromUtf8(group));
            return ok;
        }();
        ASSERT_TRUE(logins);
    }

    std::unique_ptr<PgConnection> connect(const QString& user)
    {
        QString why;
        auto c = PgConnection::open(sharedPgServer().conninfo(user, db_), &why);
        EXPECT_TRUE(c) << why.toStdString();
        return c;
    }

    static LibraryPublish problem(const QString& name, const QByteArray& bytes, int base, const QString& comment = {})
    {
        LibraryPublish p;
        p.name = name;
        p.content = bytes;
        p.fileName = name + QStringLiteral(".ZVF");
        p.base = base;
        p.comment = comment;
        return p;
    }

    int versionsIn(PgConnection& c)
    {
        const PgResult r = c.exec(QStringLiteral("SELECT count(*) FROM versions"));
        return r.ok() ? int(r.integer(0, 0)) : -1;
    }

    QString db_;
    std::unique_ptr<PgConnection> admin_;
};

// Bytes with every value a byte can take, NULs and 0xFF among them: a
// version comes back byte for byte.
QByteArray everyByte(int repeat)
{
    QByteArray b;
    for (int r = 0; r < repeat; ++r)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}

// Asks `c` the count `sql` until `ready` takes it (within the tests' scaled
// time limit); whether it did.
bool countComesTo(PgConnection& c, const char* sql, const std::function<bool(long long)>& ready)
{
    const QDeadlineTimer deadline(test::scaledMs(30000));
    for (;;) {
        const PgResult r = c.exec(QString::fromUtf8(sql));
        if (r.ok() && ready(r.integer(0, 0)))
            return true;
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Whether ayse's publish came to wait on a lock another session holds.
bool ayseWaitsOnALock(PgConnection& c)
{
    return countComesTo(c, "SELECT count(*) FROM pg_stat_activity WHERE usename = 'ayse' AND wait_event_type = 'Lock'",
                        [](long long n) { return n > 0; });
}

TEST_F(LibraryTest, InitTwiceChangesNothingAndANewerSchemaIsRefused)
{
    QStringList done;
    QString why;
    ASSERT_TRUE(initializeLibrary(*admin_, true, &why, &done)) << why.toStdString();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.first(), QStringLiteral("Kütüphane şeması güncel (sürüm %1).").arg(librarySchemaVersion()));
    EXPECT_EQ(serverSchemaVersion(*admin_, &why), librarySchemaVersion());

    ASSERT_TRUE(admin_->exec(QStringLiteral("INSERT INTO zeva_schema (version) VALUES ($1)"),
                             {PgParam(librarySchemaVersion() + 1)})
                    .ok());
    auto ayse = connect(QStringLiteral("ayse"));
    Library lib(*ayse);
    const LibraryPublished p = lib.publish(problem(QStringLiteral("A"), "x", 0));
    EXPECT_EQ(p.outcome, LibraryOutcome::Refused);
    EXPECT_TRUE(p.message.contains(QStringLiteral("programın yeni sürümünü kurun"))) << p.message.toStdString();
    EXPECT_FALSE(initializeLibrary(*admin_, true, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("yeni"))) << why.toStdString();
    EXPECT_EQ(versionsIn(*admin_), 0);
}

TEST_F(LibraryTest, ADatabaseWithoutTheLibraryIsToldSo)
{
    const QString other = sharedPgServer().createDatabase(QStringLiteral("empty"));
    QString why;
    auto c = PgConnection::open(sharedPgServer().conninfo(QStringLiteral("zeva_test_super"), other), &why);
    ASSERT_TRUE(c) << why.toStdString();
    Library lib(*c);
    const LibraryHistory h = lib.history(QStringLiteral("A"));
    EXPECT_EQ(h.outcome, LibraryOutcome::Refused);
    EXPECT_TRUE(h.message.contains(QStringLiteral("zeva-library init"))) << h.message.toStdString();
}

TEST_F(LibraryTest, VersionsComeBackByteForByteUnderAnyName)
{
    auto ayse = connect(QStringLiteral("ayse"));
    Library lib(*ayse);
    // Quotes, a semicolon, SQL's comment and Turkish letters in the name,
    // the comment and the file.
    const QStringList names = {QStringLiteral("O'NEİL;ÇİĞ"), QStringLiteral("ısı\"; DROP TABLE versions; --"),
                               QStringLiteral("BROİLER BAŞLANGIÇ")};
    for (const QString& name : names) {
        const QByteArray first = everyByte(3) + name.toUtf8();
        const QByteArray second = QByteArray("ikinci\0sürüm", 13) + everyByte(1);
        LibraryPublished p = lib.publish(problem(name, first, 0, QStringLiteral("ilk; 'deneme'")));
        ASSERT_TRUE(p.ok()) << p.message.toStdString();
        EXPECT_EQ(p.number, 1);
        p = lib.publish(problem(name, second, 1, QStringLiteral("şişman ığdır")));
        ASSERT_TRUE(p.ok()) << p.message.toStdString();
        EXPECT_EQ(p.number, 2);

        const LibraryFetched v1 = lib.fetch(name, 1);
        ASSERT_TRUE(v1.ok()) << v1.message.toStdString();
        EXPECT_EQ(v1.content, first);
        const LibraryFetched latest = lib.fetch(name);
        ASSERT_TRUE(latest.ok());
        EXPECT_EQ(latest.content, second);
        EXPECT_EQ(latest.version.number, 2);
        EXPECT_EQ(latest.version.base, 1);

        const LibraryHistory h = lib.history(name);
        ASSERT_TRUE(h.ok()) << h.message.toStdString();
        ASSERT_EQ(h.versions.size(), 2);
        EXPECT_EQ(h.versions[0].comment, QStringLiteral("ilk; 'deneme'"));
        EXPECT_EQ(h.versions[1].comment, QStringLiteral("şişman ığdır"));
        EXPECT_EQ(h.versions[1].author, QStringLiteral("ayse"));
        EXPECT_EQ(h.versions[1].size, second.size());
        EXPECT_EQ(h.versions[0].name, name);
    }
    EXPECT_EQ(versionsIn(*admin_), 6);
    EXPECT_EQ(lib.fetch(names[0], 3).outcome, LibraryOutcome::NotFound);
    EXPECT_EQ(lib.history(QStringLiteral("YOK")).outcome, LibraryOutcome::NotFound);
}

TEST_F(LibraryTest, AStalePublishIsRefusedNamingTheNewerOneAndWritesNothing)
{
    auto ayse = connect(QStringLiteral("ayse"));
    auto mehmet = connect(QStringLiteral("mehmet"));
    Library a(*ayse);
    Library m(*mehmet);
    ASSERT_TRUE(a.publish(problem(QStringLiteral("YUMURTA"), "v1", 0)).ok());
    ASSERT_TRUE(m.publish(problem(QStringLiteral("YUMURTA"), "v2 mehmet", 1)).ok());
    const PgResult before = admin_->exec(QStringLiteral("SELECT count(*) FROM audit_log"));

    struct Case {
        const char* what;
        int base;
        LibraryOutcome outcome;
    };
    for (const Case& c : {Case{"stale", 1, LibraryOutcome::Conflict}, Case{"as new", 0, LibraryOutcome::Conflict},
                          Case{"beyond", 5, LibraryOutcome::Conflict}}) {
        const LibraryPublished p = a.publish(problem(QStringLiteral("YUMURTA"), "v2 ayse", c.base));
        EXPECT_EQ(p.outcome, c.outcome) << c.what;
        ASSERT_TRUE(p.newer) << c.what;
        EXPECT_EQ(p.newer->number, 2) << c.what;
        EXPECT_EQ(p.newer->author, QStringLiteral("mehmet")) << c.what;
        EXPECT_TRUE(p.message.contains(QStringLiteral("mehmet"))) << p.message.toStdString();
        EXPECT_TRUE(p.message.contains(QStringLiteral("hiçbir şey yazılmadı"))) << p.message.toStdString();
    }
    // A base for a name the library does not hold.
    EXPECT_EQ(a.publish(problem(QStringLiteral("YOK"), "x", 3)).outcome, LibraryOutcome::NotFound);

    EXPECT_EQ(versionsIn(*admin_), 2);
    EXPECT_EQ(a.fetch(QStringLiteral("YUMURTA")).content, QByteArray("v2 mehmet"));
    const PgResult after = admin_->exec(QStringLiteral("SELECT count(*) FROM audit_log"));
    EXPECT_EQ(after.integer(0, 0), before.integer(0, 0));
    // Publishing from the newest version goes through.
    const LibraryPublished p = a.publish(problem(QStringLiteral("YUMURTA"), "v3", 2));
    EXPECT_TRUE(p.ok()) << p.message.toStdString();
    EXPECT_EQ(p.number, 3);
}

// Clients racing: in each round every client publishes from the same newest
// version at once; exactly one wins, the others are refused, and the numbers
// run without a gap or a twin.
TEST_F(LibraryTest, PublishersRacingNeverBothWin)
{
    constexpr int kClients = 8;
    constexpr int kRounds = 4;
    std::vector<std::unique_ptr<PgConnection>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(connect(i % 2 ? QStringLiteral("ayse") : QStringLiteral("mehmet")));
        ASSERT_TRUE(clients.back());
    }
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> wins{0};
        std::atomic<int> conflicts{0};
        std::atomic<int> others{0};
        std::atomic<int> go{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i) {
            threads.emplace_back([&, i] {
                Library lib(*clients[size_t(i)]);
                go.fetch_add(1);
                while (go.load() < kClients) {
                }
                const LibraryPublished p = lib.publish(problem(QStringLiteral("YARIŞ"),
                                                               QByteArray::number(round) + '/' + QByteArray::number(i),
                                                               round));
                if (p.ok())
                    ++wins;
                else if (p.outcome == LibraryOutcome::Conflict)
                    ++conflicts;
                else
                    ++others;
            });
        }
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(wins.load(), 1) << "round " << round;
        EXPECT_EQ(conflicts.load(), kClients - 1) << "round " << round;
        EXPECT_EQ(others.load(), 0) << "round " << round;
    }
    Library lib(*admin_);
    const LibraryHistory h = lib.history(QStringLiteral("YARIŞ"));
    ASSERT_TRUE(h.ok()) << h.message.toStdString();
    ASSERT_EQ(h.versions.size(), kRounds);
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(h.versions[i].number, i + 1);
        EXPECT_EQ(h.versions[i].base, i);
        EXPECT_TRUE(lib.fetch(QStringLiteral("YARIŞ"), i + 1).content.startsWith(QByteArray::number(i) + '/'));
    }
}

TEST_F(LibraryTest, ApprovalNeedsAnApproverWhoIsNotTheAuthor)
{
    auto onayci = connect(QStringLiteral("onayci"));
    auto ikinci = connect(QStringLiteral("ikinci_onayci"));
    auto ayse = connect(QStringLiteral("ayse"));
    auto izleyici = connect(QStringLiteral("izleyici"));
    // An approver may publish; the version is then not theirs to approve.
    ASSERT_TRUE(Library(*onayci).publish(problem(QStringLiteral("SÜT"), "v1", 0)).ok());

    struct Case {
        const char* who;
        PgConnection* c;
        LibraryOutcome outcome;
        const char* says;
    };
    for (const Case& c : {Case{"viewer", izleyici.get(), LibraryOutcome::NoRight, "zeva_approver"},
                          Case{"nutritionist", ayse.get(), LibraryOutcome::NoRight, "zeva_approver"},
                          Case{"the author", onayci.get(), LibraryOutcome::NoRight, "Kendi kaydettiğiniz"}}) {
        const LibraryAnswer a = Library(*c.c).approve(QStringLiteral("SÜT"), 1);
        EXPECT_EQ(a.outcome, c.outcome) << c.who << ": " << a.message.toStdString();
        EXPECT_TRUE(a.message.contains(QString::fromUtf8(c.says))) << c.who << ": " << a.message.toStdString();
    }
    EXPECT_FALSE(Library(*admin_).history(QStringLiteral("SÜT")).versions.first().approved);

    const LibraryAnswer ok = Library(*ikinci).approve(QStringLiteral("SÜT"), 1);
    ASSERT_TRUE(ok.ok()) << ok.message.toStdString();
    const LibraryVersion v = Library(*ayse).history(QStringLiteral("SÜT")).versions.first();
    EXPECT_TRUE(v.approved);
    EXPECT_EQ(v.approver, QStringLiteral("ikinci_onayci"));
    EXPECT_TRUE(versionLabel(v).startsWith(QStringLiteral("SÜT sürüm 1 (onaylı: ikinci_onayci, ")))
        << versionLabel(v).toStdString();
    EXPECT_EQ(Library(*ikinci).approve(QStringLiteral("SÜT"), 1).outcome, LibraryOutcome::Refused);
    EXPECT_EQ(Library(*ikinci).approve(QStringLiteral("SÜT"), 9).outcome, LibraryOutcome::NotFound);

    // An approved version and its approval never change, not even by hand as
    // the superuser; nor does any version.
    for (const char* sql : {"UPDATE versions SET content = 'x'", "DELETE FROM versions", "TRUNCATE versions CASCADE",
                            "UPDATE approvals SET approver = 'ayse'", "DELETE FROM approvals"}) {
        const PgResult r = admin_->exec(QString::fromUtf8(sql));
        EXPECT_FALSE(r.ok()) << sql;
        EXPECT_TRUE(r.serverText().contains(QStringLiteral("değiştirilemez")) ||
                    r.serverText().contains(QStringLiteral("geri alınamaz")))
            << sql << ": " << r.serverText().toStdString();
    }
    EXPECT_EQ(Library(*ayse).fetch(QStringLiteral("SÜT"), 1).content, QByteArray("v1"));
}

TEST_F(LibraryTest, TheRolesRightsAreTheServersOwn)
{
    auto izleyici = connect(QStringLiteral("izleyici"));
    auto ayse = connect(QStringLiteral("ayse"));
    ASSERT_TRUE(Library(*ayse).publish(problem(QStringLiteral("BESİ"), "v1", 0)).ok());
    // A viewer reads but cannot publish.
    EXPECT_TRUE(Library(*izleyici).fetch(QStringLiteral("BESİ")).ok());
    const LibraryPublished p = Library(*izleyici).publish(problem(QStringLiteral("BESİ"), "v2", 1));
    EXPECT_EQ(p.outcome, LibraryOutcome::NoRight) << p.message.toStdString();
    EXPECT_TRUE(p.message.contains(QStringLiteral("yetkiniz yok"))) << p.message.toStdString();

    // Written by hand in SQL, around the program: the server refuses what the
    // role may not do, and stamps the author whatever the statement says.
    struct Case {
        PgConnection* c;
        const char* sql;
        bool allowed;
    };
    ASSERT_TRUE(admin_->exec(QStringLiteral("INSERT INTO mills (name) VALUES ('Konya'), ('Bursa')")).ok());
    ASSERT_TRUE(admin_->exec(QStringLiteral("INSERT INTO mill_members SELECT id, 'ayse' FROM mills WHERE name = 'Konya'")).ok());
    for (const Case& c :
         {Case{izleyici.get(), "INSERT INTO documents (kind, name) VALUES ('problem', 'X')", false},
          Case{ayse.get(), "INSERT INTO mills (name) VALUES ('Adana')", false},
          Case{ayse.get(), "DELETE FROM documents", false},
          Case{ayse.get(), "INSERT INTO audit_log (table_name, operation) VALUES ('x', 'y')", false},
          Case{ayse.get(), "UPDATE audit_log SET who = 'x'", false},
          Case{ayse.get(), "DELETE FROM audit_log", false},
          Case{ayse.get(), "INSERT INTO prices (mill_id, feed, price) SELECT id, 'MISIR', 7.5 FROM mills WHERE name = 'Bursa'", false},
          Case{ayse.get(), "INSERT INTO prices (mill_id, feed, price) SELECT id, 'MISIR', 7.5 FROM mills WHERE name = 'Konya'", true},
          Case{ayse.get(), "INSERT INTO versions (document_id, number, content, author) SELECT id, 2, 'x', 'mehmet' FROM documents", true}}) {
        const PgResult r = c.c->exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.ok(), c.allowed) << c.sql << ": " << r.serverText().toStdString();
    }
    const LibraryHistory h = Library(*ayse).history(QStringLiteral("BESİ"));
    ASSERT_EQ(h.versions.size(), 2);
    EXPECT_EQ(h.versions[1].author, QStringLiteral("ayse"));
    const PgResult prices = admin_->exec(QStringLiteral("SELECT entered_by FROM prices"));
    ASSERT_EQ(prices.rows(), 1);
    EXPECT_EQ(prices.text(0, 0), QStringLiteral("ayse"));
}

TEST_F(LibraryTest, TheAuditTrailHoldsChangesMadeInSqlToo)
{
    auto ayse = connect(QStringLiteral("ayse"));
    auto onayci = connect(QStringLiteral("onayci"));
    Library lib(*ayse);
    ASSERT_TRUE(lib.publish(problem(QStringLiteral("DANA"), "v1", 0, QStringLiteral("ilk"))).ok());
    ASSERT_TRUE(Library(*onayci).approve(QStringLiteral("DANA"), 1).ok());
    // By hand, as the superuser, around the program.
    ASSERT_TRUE(admin_->exec(QStringLiteral("INSERT INTO mills (name) VALUES ('Konya')")).ok());
    ASSERT_TRUE(admin_->exec(QStringLiteral("UPDATE documents SET mill_id = (SELECT id FROM mills) WHERE name = 'DANA'")).ok());

    const LibraryAudit a = lib.audit(QStringLiteral("DANA"));
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    QStringList seen;
    for (const LibraryAuditEntry& e : a.entries)
        seen << e.who + QLatin1Char(' ') + e.operation + QLatin1Char(' ') + e.table;
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ayse INSERT documents"), QStringLiteral("ayse INSERT versions"),
                                 QStringLiteral("onayci INSERT approvals"),
                                 QStringLiteral("zeva_test_super UPDATE documents")}));
    const LibraryAuditEntry& byHand = a.entries.last();
    EXPECT_TRUE(byHand.oldValue.contains(QStringLiteral("\"mill_id\": null"))) << byHand.oldValue.toStdString();
    EXPECT_FALSE(byHand.newValue.contains(QStringLiteral("\"mill_id\": null"))) << byHand.newValue.toStdString();
    // The file stands in the trail as its size and digest, not its bytes.
    EXPECT_TRUE(a.entries[1].newValue.contains(QStringLiteral("\"content_size\": 2"))) << a.entries[1].newValue.toStdString();
    EXPECT_FALSE(a.entries[1].newValue.contains(QStringLiteral("\"content\":")));
    // Not even the superuser changes the trail.
    EXPECT_FALSE(admin_->exec(QStringLiteral("DELETE FROM audit_log")).ok());
    EXPECT_FALSE(admin_->exec(QStringLiteral("UPDATE audit_log SET who = 'x'")).ok());
    EXPECT_EQ(lib.audit(QStringLiteral("DANA")).entries.size(), 4);
}

// The server stops while a publish waits inside its transaction: the
// version is absent, the publish is told as a lost connection, and once the
// server is back the same connection publishes it whole.
TEST_F(LibraryTest, AServerStoppedInThePublishLeavesNoHalfVersion)
{
    // A server of the test's own: stopping the shared one would stop every
    // other test's.
    LocalPgServer server;
    ASSERT_TRUE(server.missing.isEmpty()) << server.missing.toStdString();
    ASSERT_TRUE(server.createLogin(QStringLiteral("ayse"), QString()));
    QString why;
    auto super = PgConnection::open(server.conninfo(), &why);
    ASSERT_TRUE(super) << why.toStdString();
    ASSERT_TRUE(initializeLibrary(*super, true, &why)) << why.toStdString();
    ASSERT_TRUE(server.sql(QStringLiteral("GRANT zeva_nutritionist TO ayse")));
    auto ayse = PgConnection::open(server.conninfo(QStringLiteral("ayse")), &why);
    ASSERT_TRUE(ayse) << why.toStdString();
    Library lib(*ayse);
    ASSERT_TRUE(lib.publish(problem(QStringLiteral("KUZU"), "v1", 0)).ok());

    // Another session holds the document: the publish waits inside its
    // transaction until the server goes.
    ASSERT_TRUE(super->begin());
    ASSERT_TRUE(super->exec(QStringLiteral("SELECT id FROM documents FOR UPDATE")).ok());
    LibraryPublished during;
    std::thread publisher([&] { during = lib.publish(problem(QStringLiteral("KUZU"), everyByte(50), 1)); });
    ayseWaitsOnALock(*super);
    ASSERT_TRUE(server.stop());
    publisher.join();
    EXPECT_EQ(during.outcome, LibraryOutcome::Lost) << during.message.toStdString();
    EXPECT_TRUE(during.message.contains(QStringLiteral("bağlantı koptu"))) << during.message.toStdString();

    ASSERT_TRUE(server.start()) << server.log().toStdString();
    // The next command makes the connection again by itself.
    const LibraryHistory h = lib.history(QStringLiteral("KUZU"));
    ASSERT_TRUE(h.ok()) << h.message.toStdString();
    ASSERT_EQ(h.versions.size(), 1);
    const LibraryPublished again = lib.publish(problem(QStringLiteral("KUZU"), everyByte(50), 1));
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(lib.fetch(QStringLiteral("KUZU"), 2).content, everyByte(50));
}

// İptal from another thread while a publish waits inside its transaction:
// the server stops it, the publish says so, and nothing is written; the
// connection goes on serving.
TEST_F(LibraryTest, ACancelledPublishWritesNothing)
{
    auto ayse = connect(QStringLiteral("ayse"));
    Library lib(*ayse);
    ASSERT_TRUE(lib.publish(problem(QStringLiteral("OĞLAK"), "v1", 0)).ok());
    ASSERT_TRUE(admin_->begin());
    ASSERT_TRUE(admin_->exec(QStringLiteral("SELECT id FROM documents FOR UPDATE")).ok());
    LibraryPublished during;
    std::thread publisher([&] { during = lib.publish(problem(QStringLiteral("OĞLAK"), "v2", 1)); });
    EXPECT_TRUE(ayseWaitsOnALock(*admin_));
    ayse->cancel();
    publisher.join();
    admin_->rollback();
    EXPECT_EQ(during.outcome, LibraryOutcome::Refused) << during.message.toStdString();
    EXPECT_TRUE(during.message.contains(QStringLiteral("iptal edildi"))) << during.message.toStdString();
    EXPECT_EQ(versionsIn(*admin_), 1);
    EXPECT_TRUE(lib.publish(problem(QStringLiteral("OĞLAK"), "v2", 1)).ok());
}

// The server's data disk fills in the middle of a publish: the publish is
// refused with the reason, the version is absent, and smaller work that
// fits goes on.
TEST_F(LibraryTest, AFullDiskOnTheServerLeavesNoHalfVersion)
{
    LocalPgServer server(40);
    if (server.cannotArrange)
        GTEST_SKIP() << server.missing.toStdString();
    ASSERT_TRUE(server.missing.isEmpty()) << server.missing.toStdString();
    QString why;
    auto super = PgConnection::open(server.conninfo(), &why);
    ASSERT_TRUE(super) << why.toStdString();
    ASSERT_TRUE(initializeLibrary(*super, true, &why)) << why.toStdString();
    Library lib(*super);
    ASSERT_TRUE(lib.publish(problem(QStringLiteral("DOLU"), "v1", 0)).ok());

    // Bytes that do not compress, more than the disk has left.
    QByteArray big(32 * 1024 * 1024, '\0');
    quint32 x = 2463534242u;
    for (char& c : big) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    const LibraryPublished full = lib.publish(problem(QStringLiteral("DOLU"), big, 1));
    EXPECT_FALSE(full.ok());
    EXPECT_EQ(full.outcome, LibraryOutcome::Refused) << full.message.toStdString();
    EXPECT_TRUE(full.message.contains(QStringLiteral("diski dolu"))) << full.message.toStdString();
    big.clear();
    const LibraryHistory h = lib.history(QStringLiteral("DOLU"));
    ASSERT_TRUE(h.ok()) << h.message.toStdString() << "\n" << server.log().toStdString();
    EXPECT_EQ(h.versions.size(), 1);
    const LibraryPublished small = lib.publish(problem(QStringLiteral("DOLU"), "v2", 1));
    EXPECT_TRUE(small.ok()) << small.message.toStdString();
}

// TLS is used when the server offers it (libpq's "prefer", the setting's
// default), demanded with "require", and a server without it refuses a
// connection that demands it, with the reason in Turkish.
TEST_F(LibraryTest, TlsIsUsedWhenTheServerOffersIt)
{
    LocalPgServer server;
    ASSERT_TRUE(server.missing.isEmpty()) << server.missing.toStdString();
    const QString plain = QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=zeva_test_super").arg(server.port());
    QString why;
    EXPECT_FALSE(PgConnection::open(plain, &why, QStringLiteral("require")));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Kütüphane sunucusuna bağlanılamadı: "))) << why.toStdString();
    auto prefer = PgConnection::open(plain, &why, QStringLiteral("prefer"));
    ASSERT_TRUE(prefer) << why.toStdString();
    EXPECT_FALSE(prefer->encrypted());

    ASSERT_TRUE(server.useTls(&why)) << why.toStdString();
    for (const QString& mode : {QString(), QStringLiteral("prefer"), QStringLiteral("require")}) {
        auto c = PgConnection::open(plain, &why, mode);
        ASSERT_TRUE(c) << mode.toStdString() << ": " << why.toStdString();
        EXPECT_TRUE(c->encrypted()) << mode.toStdString();
    }
    // A mode the connection string names itself is kept.
    auto disabled = PgConnection::open(plain + QStringLiteral(" sslmode=disable"), &why, QStringLiteral("require"));
    ASSERT_TRUE(disabled) << why.toStdString();
    EXPECT_FALSE(disabled->encrypted());
    // A certificate no authority of ours signed is refused where it is checked.
    EXPECT_FALSE(PgConnection::open(plain + QStringLiteral(" sslrootcert=/nonexistent/root.crt"), &why,
                                    QStringLiteral("verify-full")));
}

// The network between the program and the server is cut while a publish
// waits inside its transaction: the publish is told as a lost connection,
// the server drops the half-done transaction, and the next command
// reconnects through the network that is back.
TEST_F(LibraryTest, ANetworkCutInThePublishLeavesNoHalfVersion)
{
    test::TcpCut network(sharedPgServer().port());
    ASSERT_GT(network.port(), 0);
    QString why;
    auto ayse = PgConnection::open(
        QStringLiteral("host=127.0.0.1 port=%1 dbname='%2' user=ayse sslmode=disable").arg(network.port()).arg(db_), &why);
    ASSERT_TRUE(ayse) << why.toStdString();
    Library lib(*ayse);
    ASSERT_TRUE(lib.publish(problem(QStringLiteral("TAVUK"), "v1", 0)).ok());

    ASSERT_TRUE(admin_->begin());
    ASSERT_TRUE(admin_->exec(QStringLiteral("SELECT id FROM documents FOR UPDATE")).ok());
    LibraryPublished during;
    std::thread publisher([&] { during = lib.publish(problem(QStringLiteral("TAVUK"), "v2 yarım", 1)); });
    EXPECT_TRUE(ayseWaitsOnALock(*admin_));
    network.cut();
    publisher.join();
    admin_->rollback();
    EXPECT_EQ(during.outcome, LibraryOutcome::Lost) << during.message.toStdString();
    EXPECT_TRUE(during.message.contains(QStringLiteral("bağlantı koptu"))) << during.message.toStdString();

    // The server ends the cut session's transaction without its version.
    countComesTo(*admin_, "SELECT count(*) FROM pg_stat_activity WHERE usename = 'ayse'",
                 [](long long n) { return n == 0; });
    const LibraryHistory h = lib.history(QStringLiteral("TAVUK"));
    ASSERT_TRUE(h.ok()) << h.message.toStdString();
    EXPECT_EQ(h.versions.size(), 1);
    EXPECT_EQ(versionsIn(*admin_), 1);
    const LibraryPublished again = lib.publish(problem(QStringLiteral("TAVUK"), "v2", 1));
    EXPECT_TRUE(again.ok()) << again.message.toStdString();
}

}  // namespace
}  // namespace zeva

namespace zeva::test {
namespace {

// The part of the test below that runs in a process of its own (the test
// program again, told so by the environment): starts a server of its own,
// tells where it lies and waits to be killed.
void startAServerAndWaitToBeKilled()
{
    auto* server = new LocalPgServer;  // never stopped: the process is killed
    if (!server->missing.isEmpty()) {
        std::printf("MISSING %s\n", qPrintable(server->missing));
        std::fflush(stdout);
        return;
    }
    QFile pidFile(server->socketDir() + QStringLiteral("/data/postmaster.pid"));
    const QByteArray pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed() : QByteArray();
    std::printf("SERVER %s %s\n", qPrintable(server->socketDir()), pid.constData());
    std::fflush(stdout);
    ::sleep(unsigned(scaledMs(60000) / 1000));
}

// A test program killed while its server runs leaves neither the server nor
// its folder behind.
TEST(LocalPgServerTest, AKilledTestProgramLeavesNoServerBehind)
{
    if (qEnvironmentVariableIsSet("ZEVA_PG_KILLED_CHILD")) {
        startAServerAndWaitToBeKilled();
        return;
    }
    ZEVA_REQUIRE_PG_SERVER();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEVA_PG_KILLED_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=LocalPgServerTest.AKilledTestProgramLeavesNoServerBehind")});
    ASSERT_TRUE(child.waitForStarted(scaledMs(10000)));
    QByteArray line;
    const auto said = [&] { return line.startsWith("SERVER ") || line.startsWith("MISSING "); };
    for (const QDeadlineTimer deadline(scaledMs(60000)); !said();) {
        if (!child.canReadLine() && !child.waitForReadyRead(int(deadline.remainingTime())))
            break;  // the time is up, or the child ended without a word
        while (child.canReadLine() && !said())
            line = child.readLine().trimmed();
    }
    child.kill();
    child.waitForFinished(scaledMs(10000));
    ASSERT_TRUE(line.startsWith("SERVER ")) << line.toStdString();
    const QList<QByteArray> parts = line.split(' ');
    ASSERT_EQ(parts.size(), 3) << line.toStdString();
    const QString folder = QString::fromUtf8(parts[1]);
    const pid_t postmaster = pid_t(parts[2].toInt());
    ASSERT_GT(postmaster, 0) << line.toStdString();
    bool gone = false;
    for (const QDeadlineTimer deadline(scaledMs(30000)); !deadline.hasExpired() && !gone;) {
        gone = ::kill(postmaster, 0) != 0 && !QFileInfo::exists(folder);
        if (!gone)
            QThread::msleep(100);
    }
    EXPECT_TRUE(gone) << "the server " << postmaster << " or its folder " << folder.toStdString()
                      << " outlived the killed test program";
}

}  // namespace
}  // namespace zeva::test

// A reference matrix kept in the library: its feeds and analyses published
// in one transaction, only changed values written again, a table that does
// not read writing nothing.

#include "library/reftable.h"
#include "library/schema.h"
#include "platform/dbf.h"
#include "support/pgserver.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zeva {
namespace {

using test::LocalPgServer;
using test::sharedPgServer;

QByteArray tableBytes(const QList<QStringList>& rows)
{
    DbfTable t({{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0},
                {QStringLiteral("KMO"), 'C', 11, 0}, {QStringLiteral("HP"), 'C', 11, 0}});
    for (const QStringList& row : rows) {
        const int r = t.appendRecord();
        for (int i = 0; i < row.size(); ++i)
            t.setValue(r, i, row[i]);
    }
    return t.toBytes();
}

// Each test gets a fresh database with two connections: one as the superuser, with the library
// initialized, and one under a login given the zeva_viewer role.
class ReferenceTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEVA_REQUIRE_PG_SERVER();
        LocalPgServer& server = sharedPgServer();
        const QString db = server.createDatabase(QStringLiteral("ref"));
        // An empty name means the database was not created; a failed assertion in SetUp stops the
        // test before its body runs.
        ASSERT_FALSE(db.isEmpty());
        QString why;
        admin_ = PgConnection::open(server.conninfo(QStringLiteral("zeva_test_super"), db), &why);
        ASSERT_TRUE(admin_) << why.toStdString();
        // The library's schema has to exist before the viewer login is created and before anything
        // is published or read.
        ASSERT_TRUE(initializeLibrary(*admin_, true, &why)) << why.toStdString();
        ASSERT_TRUE(server.createLogin(QStringLiteral("ref_izleyici"), QStringLiteral("zeva_viewer")));
        viewer_ = PgConnection::open(server.conninfo(QStringLiteral("ref_izleyici"), db), &why);
        ASSERT_TRUE(viewer_) << why.toStdString();
    }

    // Every write goes to the same MATNRC.DBF, truncated first, so each publish sees only the
    // newest rows, under the table name MATNRC that readReferenceTable asks for.
    QString write(const QList<QStringList>& rows)
    {
        const QString path = tmp_.file(QStringLiteral("MATNRC.DBF"));
        QFile f(path);
        // This is EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tableBytes(rows));
        return path;
    }

    // Counts the trail rows for feed_analyses. Each changed analysis value adds one row, so the
    // count grows by valuesChanged on every publish.
    int audited()
    {
        return int(admin_->exec(QStringLiteral("SELECT count(*) FROM audit_log WHERE table_name = 'feed_analyses'"))
                       .integer(0, 0));
    }

    test::TempDir tmp_;
    std::unique_ptr<PgConnection> admin_;
    std::unique_ptr<PgConnection> viewer_;
};

TEST_F(ReferenceTableTest, OnlyWhatChangedIsWrittenAndATableThatDoesNotReadWritesNothing)
{
    Library lib(*admin_);
    // The first row, BIRIM, is not counted as a feed (feedsAdded is 2). The three values are
    // MISIR's KMO 88 and HP 8.5, and SOYA KÜSPESİ's KMO 89; its HP is left empty.
    const QList<QStringList> first = {{QStringLiteral("BIRIM"), QStringLiteral("TL/Kg"), QStringLiteral("%"), QStringLiteral("%")},
                                      {QStringLiteral("MISIR"), QStringLiteral("7.500"), QStringLiteral("88.0000"), QStringLiteral("8.5000")},
                                      {QStringLiteral("SOYA KÜSPESİ"), QStringLiteral("18.000"), QStringLiteral("89.0000"), QString()}};
    ReferenceTablePublished p = publishReferenceTable(lib, write(first));
    ASSERT_TRUE(p.ok()) << p.message.toStdString();
    EXPECT_EQ(p.feedsAdded, 2);
    EXPECT_EQ(p.valuesChanged, 3);  // KMO twice, one HP; the empty cell and the prices are no analyses
    EXPECT_EQ(audited(), 3);

    ReferenceTableRead read = readReferenceTable(lib, QStringLiteral("MATNRC"));
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    ASSERT_EQ(read.feeds.size(), 2);
    EXPECT_EQ(read.feeds[0].name, QStringLiteral("MISIR"));
    EXPECT_DOUBLE_EQ(read.feeds[0].values.value(QStringLiteral("HP")), 8.5);
    EXPECT_EQ(read.feeds[1].name, QStringLiteral("SOYA KÜSPESİ"));
    // An empty cell stores no value at all, not a zero.
    EXPECT_FALSE(read.feeds[1].values.contains(QStringLiteral("HP")));

    // The same table again changes nothing; one changed value is one line of
    // the trail, with its old and new value.
    p = publishReferenceTable(lib, write(first));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.feedsAdded, 0);
    EXPECT_EQ(p.valuesChanged, 0);
    EXPECT_EQ(audited(), 3);
    // Only MISIR's HP changes, from 8.5 to 9.0000. The trail records numbers rather than the
    // cell's text, so the new value reads "9".
    QList<QStringList> second = first;
    second[1][3] = QStringLiteral("9.0000");
    p = publishReferenceTable(lib, write(second));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.valuesChanged, 1);
    // The newest trail row is the one with the highest id.
    const PgResult last = admin_->exec(QStringLiteral(
        "SELECT subject, old_value->>'value', new_value->>'value' FROM audit_log ORDER BY id DESC LIMIT 1"));
    EXPECT_EQ(last.text(0, 0), QStringLiteral("MISIR"));
    EXPECT_EQ(last.text(0, 1), QStringLiteral("8.5"));
    EXPECT_EQ(last.text(0, 2), QStringLiteral("9"));

    struct Case {
        const char* what;
        QList<QStringList> rows;
        const char* says;
    };
    const Case bad[] = {
        {"a cell that is no number", {{QStringLiteral("ARPA"), QString(), QStringLiteral("8O.0"), QString()}}, "bir sayı değil"},
        {"a feed twice", {{QStringLiteral("ARPA"), QString(), QStringLiteral("88"), QString()},
                          {QStringLiteral("ARPA"), QString(), QStringLiteral("89"), QString()}}, "iki kez"},
    };
    for (const Case& c : bad) {
        // Each bad case starts from the last good table plus its faulty rows. A refusal must leave
        // the trail count and the two feeds as they were, so nothing from a refused table is
        // written.
        QList<QStringList> rows = second;
        rows += c.rows;
        const int before = audited();
        p = publishReferenceTable(lib, write(rows));
        EXPECT_EQ(p.outcome, LibraryOutcome::Refused) << c.what;
        EXPECT_TRUE(p.message.contains(QString::fromUtf8(c.says))) << p.message.toStdString();
        EXPECT_EQ(audited(), before) << c.what;
        EXPECT_EQ(readReferenceTable(lib, QStringLiteral("MATNRC")).feeds.size(), 2) << c.what;
    }
    // A file that is no table at all.
    const QString junk = tmp_.file(QStringLiteral("BOZUK.DBF"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bu bir tablo değil");
    f.close();
    // Bytes that are not a DBF table at all are refused like any other bad table.
    EXPECT_EQ(publishReferenceTable(lib, junk).outcome, LibraryOutcome::Refused);

    // A viewer may read the table, not change it.
    Library viewer(*viewer_);
    EXPECT_TRUE(readReferenceTable(viewer, QStringLiteral("MATNRC")).ok());
    // The value is changed so that the viewer's publish would have something to write, and the
    // refusal is therefore about the right alone.
    second[1][3] = QStringLiteral("9.5000");
    EXPECT_EQ(publishReferenceTable(viewer, write(second)).outcome, LibraryOutcome::NoRight);
}

}  // namespace
}  // namespace zeva

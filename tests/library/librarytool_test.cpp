// zeva-library as a script runs it, against a PostgreSQL server of the
// tests' own: publish, history and fetch byte for byte, a stale publish
// refused naming the newer one, Turkish names with quotes and semicolons,
// approvals by whom they may come from, the output guard over the
// connection's own files, and the command line's usage errors.

#include "core/activeproblem.h"
#include "core/libraryorigin.h"
#include "platform/dbf.h"
#include "support/pgserver.h"
#include "support/tempdir.h"
#include "support/waits.h"
#include "tools/consoleport.h"
#include "tools/exampleproblem.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <utility>

namespace zeva {
namespace {

using test::LocalPgServer;
using test::sharedPgServer;

// Outcome of one run of the tool. When libraryTool gives up on the process, it returns this
// default, so exitCode stays -1 and both texts stay empty; any check against 0, 1 or 2 then fails
// instead of passing by accident.
struct LibraryToolRun {
    int exitCode = -1;  // -1: it did not end of itself
    QString out;
    QString err;
};

// Runs the built zeva-library with `args`, `env` added to the environment.
LibraryToolRun libraryTool(const QStringList& args, const QList<std::pair<QString, QString>>& env = {})
{
    QProcess p;
    // The run inherits the caller's environment, so the variables libpq reads are kept. Each pair
    // in `env` is inserted over a variable of the same name, which is how the fetch guard cases
    // point PGPASSFILE or PGSSLROOTCERT at the test's own files.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        e.insert(name, value);
    p.setProcessEnvironment(e);
    // ZEVA_BIN_DIR is fixed at build time, so the runs use the freshly built tool and not one
    // found on PATH.
    p.start(QStringLiteral(ZEVA_BIN_DIR "/zeva-library"), args);
    // Closing standard input means that a command which tries to read a line or a password sees
    // end of file at once, instead of waiting out the whole time limit.
    p.closeWriteChannel();
    // A run that outlives the scaled minute, or one that crashes, comes back as the default
    // struct. A usage error exits normally with status 2, so it is not caught here.
    if (!p.waitForFinished(test::scaledMs(60000)) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are read only after the process has ended, and they are decoded as UTF-8, so
    // Turkish messages such as "sürüm" compare as written.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Gives an empty array both for a file that does not exist and for an empty one. Callers that need
// real content check isEmpty first, as the first test does with the published problem.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates an existing file. The result is true only when the whole array went out, so
// a short write fails the ASSERT that wraps each call.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A compound feed whose optimum is seen by hand: a kilogram of ARPA (10 %
// crude protein) and SOYA (30 %) with at least 20 %: half of each, so it
// costs (ARPA + SOYA) / 2 per kilogram, whatever the mixer's amount.
QString smallProblemText(double arpa, double soya)
{
    // With `arg(double)`'s default format, whole prices such as 2 and 5 appear as "2" and "5".
    // Worked example: with ARPA at 2 and SOYA at 5, the share x of ARPA must satisfy 10x + 30(1 −
    // x) ≥ 20, so x ≤ 0.5; the cheaper ARPA then takes exactly half, giving 3.5 per kilogram.
    return QStringLiteral("[PROBLEM]\nTIP=K\nMIKTAR=1000.00\nPARABIRIMI=TL\nAGIRLIKBIRIMI=Kg\n\n"
                          "[YEMLER]\nYMNAME,YMPRICE,YMFIX,YMLLIMIT,YMULIMIT\nARPA,%1,,,\nSOYA,%2,,,\n\n"
                          "[BESINLER]\nBMNAME,BMUNIT,BMFIX,BMLLIMIT,BMULIMIT\nAGIRLIK,Kg/Kg,1,,\nHP,%,,20,\n\n"
                          "[MATRIS]\nBMNAME,ARPA,SOYA\nAGIRLIK,1,1\nHP,10,30\n")
        .arg(arpa)
        .arg(soya);
}

// Each test gets a fresh database named from "cli" on the one shared server, plus its own
// temporary folder. The login roles created in SetUp are the identities whose permissions the
// tests probe.
class LibraryToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEVA_REQUIRE_PG_SERVER();
        LocalPgServer& server = sharedPgServer();
        ASSERT_TRUE(tmp_.valid());
        // An empty name means the server could not create the database; the server's log is
        // printed to show why.
        db_ = server.createDatabase(QStringLiteral("cli"));
        ASSERT_FALSE(db_.isEmpty()) << server.log().toStdString();
        // The library and its group roles are made by the command itself.
        const LibraryToolRun init = as(QStringLiteral("zeva_test_super"), {QStringLiteral("init")});
        // `init` must succeed as the superuser before any other login exists, because the group
        // roles granted below are created by that command.
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        ASSERT_TRUE(init.out.contains(QStringLiteral("sürüm"))) << init.out.toStdString();
        // Two approvers are needed: one publishes in the approval test, and the other is the only
        // login allowed to approve that version.
        for (const auto& [login, group] :
             {std::pair{"cli_ayse", "zeva_nutritionist"}, std::pair{"cli_mehmet", "zeva_nutritionist"},
              std::pair{"cli_onayci", "zeva_approver"}, std::pair{"cli_ikinci", "zeva_approver"}})
            ASSERT_TRUE(server.createLogin(QString::fromUtf8(login), QString::fromUtf8(group)));
    }

    void TearDown() override { G().reset(); }

    // Builds a connection string for `user` against this test's database only, so tests never see
    // each other's libraries.
    QString db(const QString& user) const { return sharedPgServer().conninfo(user, db_); }

    LibraryToolRun as(const QString& user, const QStringList& args,
                      const QList<std::pair<QString, QString>>& env = {}) const
    {
        // "--db" and its value always come before the command, in the same order the usage test
        // uses.
        return libraryTool(QStringList{QStringLiteral("--db"), db(user)} + args, env);
    }

    // Writes the small problem at `name` (in the test's folder) through the
    // program's own save step; its path.
    QString problemFile(const QString& name, double arpa, double soya)
    {
        // The same source text file is reused and overwritten on every call. Only the file at
        // `name`, written by the program's own save step, is what gets published.
        const QString source = tmp_.file(QStringLiteral("kaynak.txt"));
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(smallProblemText(arpa, soya).toUtf8()) > 0);
        f.close();
        QString error;
        // These are EXPECT checks rather than ASSERT because gtest's ASSERT macros can only return
        // from functions returning void, and this helper returns the path.
        EXPECT_TRUE(loadExampleProblem(source, &error)) << error.toStdString();
        ConsolePort port;
        port.quiet = true;
        const QString path = tmp_.file(name);
        EXPECT_TRUE(writeExampleProblem(path, port, &error)) << error.toStdString();
        G().reset();
        return path;
    }

    // The history's lines below its header and dashes.
    static QStringList historyRows(const QString& table)
    {
        // SkipEmptyParts drops the empty piece after the final newline. mid(2) then skips the
        // header and dash lines; with fewer than two lines the result is an empty list, not an
        // error.
        QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.mid(2);
    }

    // tmp_ holds every file a test writes, including the problems, fetched copies and fake
    // connection files.
    test::TempDir tmp_;
    QString db_;
};

TEST_F(LibraryToolTest, PublishedFilesComeBackByteForByteWithTheirHistory)
{
    // Prices 2 and 5 give version 1 an optimum of 3.5 per kilogram.
    const QString path = problemFile(QStringLiteral("BROILER.ZVF"), 2, 5);
    const QByteArray first = fileBytes(path);
    ASSERT_FALSE(first.isEmpty());

    // The comment carries a semicolon and quotes so the history can show that they are stored and
    // printed unchanged.
    LibraryToolRun r = as(QStringLiteral("cli_ayse"), {QStringLiteral("publish"), path, QStringLiteral("--comment"),
                                                       QStringLiteral("ilk; 'deneme'")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("BROILER sürüm 1 kütüphaneye kaydedildi.\n"));
    // The user's copy, changed and published from version 1.
    problemFile(QStringLiteral("BROILER.ZVF"), 2, 7);
    // problemFile rewrote the same path, so `path` now holds the changed problem; `first` keeps
    // version 1's bytes in memory for the fetch comparison.
    const QByteArray second = fileBytes(path);
    ASSERT_NE(second, first);
    // "--base 1" states which version the copy started from. The stale-base test shows that
    // publishing an existing name without a base is refused.
    r = as(QStringLiteral("cli_mehmet"), {QStringLiteral("publish"), path, QStringLiteral("--base"), QStringLiteral("1"),
                                          QStringLiteral("--comment"), QStringLiteral("soya zamlandı")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("BROILER sürüm 2 kütüphaneye kaydedildi.\n"));

    // The history: a header, dashes, a line per version; the cost is the
    // optimum's per kilogram, (2 + 5) / 2 and (2 + 7) / 2.
    r = as(QStringLiteral("cli_onayci"), {QStringLiteral("history"), QStringLiteral("BROILER")});
    // History is read by the approver's login, which shows that reading needs no nutritionist
    // role.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: the header, the dash line, and one row per version.
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QRegularExpression(
        QStringLiteral("^Sürüm +Kaydeden +Tarih +Açıklama +Maliyet +Onay$"))))
        << lines[0].toStdString();
    // Six runs of dashes separated by spaces, one under each header column.
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("^-+( +-+){5}$")))) << lines[1].toStdString();
    // Capture 3 is the timestamp, which is not compared because it changes from run to run.
    // Capture 4 is lazy, so the column padding falls to the separator. The last column reads
    // "onaysız" because nothing has been approved yet.
    const QRegularExpression row(QStringLiteral(
        "^(\\d+) +(\\S+) +(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d) +(.+?) +([0-9.]+ TL/Kg) +onaysız$"));
    const struct {
        const char* number;
        const char* author;
        const char* comment;
        const char* cost;
    } expected[] = {{"1", "cli_ayse", "ilk; 'deneme'", "3.500 TL/Kg"},
                    {"2", "cli_mehmet", "soya zamlandı", "4.500 TL/Kg"}};
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = row.match(lines[2 + i]);
        ASSERT_TRUE(m.hasMatch()) << lines[2 + i].toStdString();
        EXPECT_EQ(m.captured(1), QString::fromUtf8(expected[i].number));
        EXPECT_EQ(m.captured(2), QString::fromUtf8(expected[i].author));
        EXPECT_EQ(m.captured(4), QString::fromUtf8(expected[i].comment));
        EXPECT_EQ(m.captured(5), QString::fromUtf8(expected[i].cost));
    }

    // Each version byte for byte; without --version the newest.
    // The published file's note names its version (batch sheets show it).
    EXPECT_EQ(libraryOriginLabel(path), QStringLiteral("BROILER sürüm 2 (onaysız)"));
    // The third entry passes no "--version", so it must come back as the newest version, version
    // 2.
    const struct {
        QStringList version;
        QByteArray bytes;
        int number;
    } fetches[] = {{{QStringLiteral("--version"), QStringLiteral("1")}, first, 1},
                   {{QStringLiteral("--version"), QStringLiteral("2")}, second, 2},
                   {{}, second, 2}};
    for (const auto& f : fetches) {
        SCOPED_TRACE(f.version.join(QLatin1Char(' ')).toStdString());
        const QString out = tmp_.file(QStringLiteral("alınan.ZVF"));
        // Removing any earlier copy makes each fetch write a new file, so the byte check cannot
        // pass on what a previous iteration left behind.
        QFile::remove(out);
        r = as(QStringLiteral("cli_ayse"), QStringList{QStringLiteral("fetch"), QStringLiteral("BROILER")} + f.version
                                               + QStringList{out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(fileBytes(out), f.bytes);
        EXPECT_EQ(libraryOriginLabel(out), QStringLiteral("BROILER sürüm %1 (onaysız)").arg(f.number));
    }
    // A version the library lacks: refused, nothing written.
    const QString none = tmp_.file(QStringLiteral("yok.ZVF"));
    r = as(QStringLiteral("cli_ayse"),
           {QStringLiteral("fetch"), QStringLiteral("BROILER"), QStringLiteral("--version"), QStringLiteral("3"), none});
    // Status 1 is a refusal from the library; status 2 is reserved for command-line faults, as the
    // usage test and the fetch guard show.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("sürüm 3 yok"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));

    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("names")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList names = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header, dashes and one row: only BROILER is in the library, and its count column reads 2.
    ASSERT_EQ(names.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(names[2].contains(QRegularExpression(QStringLiteral("^BROILER +problem +- +2 +-$"))))
        << names[2].toStdString();

    // The audit trail names who made each version.
    r = as(QStringLiteral("cli_onayci"), {QStringLiteral("audit"), QStringLiteral("BROILER")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The audit trail lists the versions table's INSERT under the login that made version 2.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("cli_mehmet +versions +INSERT")))) << r.out.toStdString();

    // Two versions side by side: who made them, SOYA's price and the cost
    // each gives.
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("diff"), QStringLiteral("BROILER"), QStringLiteral("1"),
                                        QStringLiteral("2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("SÜRÜM KARŞILAŞTIRMA RAPORU"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("cli_ayse"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("cli_mehmet"))) << r.out.toStdString();
    // Each report line shows the old value, the new value and the signed difference: SOYA went
    // from 5 to 7, so +2.000.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("SOYA +Fiyat +5\\.000 +7\\.000 +\\+2\\.000")))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Maliyet \\(TL/Kg\\) +3\\.500 +4\\.500 +\\+1\\.000"))))
        << r.out.toStdString();
}

// A reference matrix into the library: its feeds and analyses, and again
// with nothing changed; a viewer may not.
TEST_F(LibraryToolTest, AReferenceTableIsPublishedAndOnlyItsChangesWrittenAgain)
{
    // All four columns are character fields, so even prices and analyses are stored as text, in
    // the form the program's DBF tables use.
    DbfTable t({{QStringLiteral("YM_ADI"), 'C', 25, 0}, {QStringLiteral("FIATI"), 'C', 11, 0},
                {QStringLiteral("KMO"), 'C', 11, 0}, {QStringLiteral("HP"), 'C', 11, 0}});
    // The BIRIM row carries the units of the columns. The other two rows are feeds, and the second
    // one tests a name written in Turkish capitals.
    for (const QStringList& row : {QStringList{QStringLiteral("BIRIM"), QString(), QStringLiteral("%"), QStringLiteral("%")},
                                   QStringList{QStringLiteral("ARPA"), QStringLiteral("6.000"), QStringLiteral("89.0000"),
                                               QStringLiteral("11.0000")},
                                   QStringList{QStringLiteral("ÇİĞİT KÜSPESİ"), QString(), QStringLiteral("91.0000"),
                                               QStringLiteral("28.0000")}}) {
        // appendRecord returns the new record's index; setValue then fills the record by column
        // position.
        const int r = t.appendRecord();
        for (int i = 0; i < row.size(); ++i)
            t.setValue(r, i, row[i]);
    }
    const QString path = tmp_.file(QStringLiteral("MATNRC.DBF"));
    ASSERT_TRUE(writeBytes(path, t.toBytes()));
    LibraryToolRun r = as(QStringLiteral("cli_ayse"), {QStringLiteral("table"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The count of new feeds is 2: ARPA and ÇİĞİT KÜSPESİ. BIRIM is not counted as a feed.
    EXPECT_EQ(r.out, QStringLiteral("MATNRC kütüphaneye gönderildi: 2 yeni yem maddesi, 4 değer değişti.\n"));
    // The same file sent again by another nutritionist changes nothing, so both counts are 0.
    r = as(QStringLiteral("cli_mehmet"), {QStringLiteral("table"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("MATNRC kütüphaneye gönderildi: 0 yeni yem maddesi, 0 değer değişti.\n"));
    // The viewer login is created only here. Its refusal exits with 1 and names the missing
    // permission.
    ASSERT_TRUE(sharedPgServer().createLogin(QStringLiteral("cli_izleyici"), QStringLiteral("zeva_viewer")));
    r = as(QStringLiteral("cli_izleyici"), {QStringLiteral("table"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("yetkiniz yok"))) << r.err.toStdString();
}

TEST_F(LibraryToolTest, AStaleBaseIsRefusedNamingTheNewerAuthorAndWritesNothing)
{
    const QString path = problemFile(QStringLiteral("YUMURTA.ZVF"), 2, 5);
    // Ayşe's publish without a base makes version 1.
    ASSERT_EQ(as(QStringLiteral("cli_ayse"), {QStringLiteral("publish"), path}).exitCode, 0);
    // Mehmet publishes the same bytes from base 1, which makes version 2 under his name.
    ASSERT_EQ(as(QStringLiteral("cli_mehmet"), {QStringLiteral("publish"), path, QStringLiteral("--base"),
                                                QStringLiteral("1")})
                  .exitCode,
              0);
    // Ayşe's copy still starts from version 1; publishing it anew, or from
    // a version the library does not have, is as stale.
    for (const QStringList& base : {QStringList{QStringLiteral("--base"), QStringLiteral("1")}, QStringList{},
                                    QStringList{QStringLiteral("--base"), QStringLiteral("7")}}) {
        // Each base tried here is behind or unknown: 1 is no longer the newest, no base at all
        // means "new name", and 7 does not exist.
        SCOPED_TRACE(base.join(QLatin1Char(' ')).toStdString());
        // The refusal must name Mehmet, version 2 and when it was saved, and must print nothing on
        // standard output.
        const LibraryToolRun r = as(QStringLiteral("cli_ayse"), QStringList{QStringLiteral("publish"), path} + base);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("cli_mehmet"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("sürüm 2"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d"))))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    const LibraryToolRun h = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), QStringLiteral("YUMURTA")});
    ASSERT_EQ(h.exitCode, 0) << h.err.toStdString();
    // Still two rows, so none of the three refused publishes wrote a version.
    EXPECT_EQ(historyRows(h.out).size(), 2) << h.out.toStdString();
}

TEST_F(LibraryToolTest, ANameWithQuotesSemicolonsAndTurkishLettersRoundTrips)
{
    // The library name is taken from the file name without ".ZVF", so this string becomes the name
    // itself. It mixes an apostrophe, a semicolon, double quotes and dotted or dotless Turkish
    // letters.
    const QString name = QStringLiteral("O'NEİL;ÇİĞ \"ışık\"");
    const QString path = problemFile(name + QStringLiteral(".ZVF"), 2, 5);
    const QByteArray bytes = fileBytes(path);
    LibraryToolRun r = as(QStringLiteral("cli_ayse"),
                          {QStringLiteral("publish"), path, QStringLiteral("--comment"), QStringLiteral("'; DROP TABLE versions; --")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, name + QStringLiteral(" sürüm 1 kütüphaneye kaydedildi.\n"));

    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("names")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The names list separates the name from its kind ("problem") by two spaces.
    EXPECT_TRUE(r.out.contains(name + QStringLiteral("  problem"))) << r.out.toStdString();
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), name});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(historyRows(r.out).size(), 1);
    EXPECT_TRUE(historyRows(r.out).first().contains(QStringLiteral("'; DROP TABLE versions; --")));
    // The fetch target's own name has a space and Turkish letters, so the output path is exercised
    // too.
    const QString out = tmp_.file(QStringLiteral("geri ÇİĞ.ZVF"));
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("fetch"), name, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(fileBytes(out), bytes);
    // Letter case is the name's own: the lower-case name is another one.
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), name.toLower()});
    // A lower-cased name is not found, so history exits with 1.
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(LibraryToolTest, OnlyAnApproverWhoIsNotTheAuthorApproves)
{
    // SUTYEMI is published by cli_onayci, so that approver counts as its author in the cases
    // below.
    const QString path = problemFile(QStringLiteral("SUTYEMI.ZVF"), 2, 5);
    // The approver publishes it himself.
    ASSERT_EQ(as(QStringLiteral("cli_onayci"), {QStringLiteral("publish"), path}).exitCode, 0);
    // The cases run in order and depend on it: the third makes the approval, and the fourth
    // retries the same one.
    const struct {
        const char* login;
        int status;
        const char* told;  // on standard error (refused) or output (done)
    } cases[] = {
        {"cli_onayci", 1, "Kendi kaydettiğiniz"},  // the author
        {"cli_ayse", 1, "zeva_approver"},  // no approver
        {"cli_ikinci", 0, "SUTYEMI sürüm 1 onaylandı."},
        {"cli_ikinci", 1, "zaten"},  // an approval is final
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const LibraryToolRun r = as(QString::fromUtf8(c.login), {QStringLiteral("approve"), QStringLiteral("SUTYEMI"),
                                                                 QStringLiteral("--version"), QStringLiteral("1")});
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        // A refusal is looked for on standard error and a success on standard output, chosen by
        // the expected status.
        EXPECT_TRUE((c.status ? r.err : r.out).contains(QString::fromUtf8(c.told)))
            << r.err.toStdString() << r.out.toStdString();
    }
    const LibraryToolRun h = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), QStringLiteral("SUTYEMI")});
    ASSERT_EQ(h.exitCode, 0);
    ASSERT_EQ(historyRows(h.out).size(), 1);
    // Once approved, the last column shows the approver and the approval time in place of
    // "onaysız".
    EXPECT_TRUE(historyRows(h.out).first().contains(
        QRegularExpression(QStringLiteral("cli_ikinci, \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))))
        << h.out.toStdString();
}

TEST_F(LibraryToolTest, AFileThatIsNoProblemOrPlanIsRefused)
{
    // A plan file (*.ZPL) is a plan; the same table as a problem is not.
    DbfTable plan({DbfField{QStringLiteral("DOSYA"), 'C', 254, 0}, DbfField{QStringLiteral("MIKTAR"), 'N', 16, 4},
                   DbfField{QStringLiteral("KAPASITE"), 'N', 16, 4}});
    // Only DOSYA and MIKTAR are set; KAPASITE stays empty in the single record.
    const int rec = plan.appendRecord();
    plan.setValue(rec, QStringLiteral("DOSYA"), QStringLiteral("BROILER.ZVF"));
    plan.setValue(rec, QStringLiteral("MIKTAR"), QStringLiteral("1000"));
    const QByteArray planBytes = plan.toBytes();
    ASSERT_TRUE(writeBytes(tmp_.file(QStringLiteral("HAFTA.ZPL")), planBytes));
    // The same DBF bytes saved under ".ZVF" are refused, so the kind is judged by the name's
    // extension as well as by the content.
    ASSERT_TRUE(writeBytes(tmp_.file(QStringLiteral("HAFTA.ZVF")), planBytes));
    // Semicolon text, which is not a DBF at all.
    ASSERT_TRUE(writeBytes(tmp_.file(QStringLiteral("METIN.ZVF")), "ARPA;2,5\nSOYA;5\n"));
    // An empty plan file is refused; the check only requires that the message name the file.
    ASSERT_TRUE(writeBytes(tmp_.file(QStringLiteral("BOS.ZPL")), QByteArray()));
    // YOK.ZVF is never written, so it gives the "not found" refusal.
    const struct {
        const char* file;
        int status;
        const char* told;
    } cases[] = {
        {"HAFTA.ZVF", 1, "HAFTA.ZVF: bir problem dosyası değil"},
        {"METIN.ZVF", 1, "METIN.ZVF: bir problem dosyası değil"},
        {"BOS.ZPL", 1, "BOS.ZPL"},
        {"YOK.ZVF", 1, "YOK.ZVF dosyası bulunamıyor"},
        {"HAFTA.ZPL", 0, "HAFTA sürüm 1 kütüphaneye kaydedildi."},
    };
    // Each file is tried in turn; only HAFTA.ZPL is expected to go in, as version 1 named HAFTA.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LibraryToolRun r =
            as(QStringLiteral("cli_ayse"), {QStringLiteral("publish"), tmp_.file(QString::fromUtf8(c.file))});
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        EXPECT_TRUE((c.status ? r.err : r.out).contains(QString::fromUtf8(c.told))) << r.err.toStdString();
    }
    // Only the plan went in, as a plan, found by its name.
    LibraryToolRun r = as(QStringLiteral("cli_ayse"), {QStringLiteral("names")});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList names = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 3) << r.out.toStdString();
    // The kind column reads "plan" for the only row.
    EXPECT_TRUE(names[2].startsWith(QStringLiteral("HAFTA  plan "))) << names[2].toStdString();
    const QString out = tmp_.file(QStringLiteral("geri.ZPL"));
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("fetch"), QStringLiteral("HAFTA"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The plan comes back byte for byte, just as problems do.
    EXPECT_EQ(fileBytes(out), planBytes);
}

TEST_F(LibraryToolTest, AFetchNeverWritesOverTheConnectionsOwnFiles)
{
    const QString path = problemFile(QStringLiteral("BROILER.ZVF"), 2, 5);
    ASSERT_EQ(as(QStringLiteral("cli_ayse"), {QStringLiteral("publish"), path}).exitCode, 0);
    const QString pass = tmp_.file(QStringLiteral("pgpass"));
    const QString root = tmp_.file(QStringLiteral("root.crt"));
    // A password file line matching any host, port, database and user.
    ASSERT_TRUE(writeBytes(pass, "*:*:*:*:gizli\n"));
    ASSERT_TRUE(writeBytes(root, "sertifika\n"));
    // Owner-only permissions, because libpq ignores a password file that group or others can read;
    // without this the case would not make the tool treat it as the connection's file.
    ASSERT_TRUE(QFile::setPermissions(pass, QFile::ReadOwner | QFile::WriteOwner));
    // target is where the fetch is told to write; kept is the file whose bytes must stay the same.
    const struct {
        const char* what;
        QString conninfoMore;
        QList<std::pair<QString, QString>> env;
        QString target;
        QString kept;
    } cases[] = {
        {"passfile in the connection string", QStringLiteral(" passfile=") + pass, {}, pass, pass},
        {"PGPASSFILE, another letter case", {}, {{QStringLiteral("PGPASSFILE"), pass}}, tmp_.file(QStringLiteral("PGPASS")), pass},
        {"PGSSLROOTCERT", {}, {{QStringLiteral("PGSSLROOTCERT"), root}}, root, root},
        {"the problem file itself", {}, {}, path, path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fileBytes(c.kept);
        // conninfoMore starts with a space, so it is added as one more keyword of the connection
        // string.
        const LibraryToolRun r =
            libraryTool({QStringLiteral("--db"), db(QStringLiteral("cli_ayse")) + c.conninfoMore,
                         QStringLiteral("fetch"), QStringLiteral("BROILER"), c.target},
                        c.env);
        // The user's own problem file may be replaced by a fetched version: exit 0, and the bytes
        // are not compared.
        if (c.kept == path) {
            // The user's own problem file is his to replace with a version.
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            continue;
        }
        // Overwriting a connection file counts as a command-line fault, status 2, before anything
        // is written.
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("aynı dosya"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Hiçbir dosya yazılmadı."))) << r.err.toStdString();
        // The guarded file must keep exactly the bytes read before the run.
        EXPECT_EQ(fileBytes(c.kept), before);
    }
}

// A supplier's sheet as LibreOffice saves it for a Turkish user: Windows-1254,
// ';' lists, decimal commas, a title, a units row and a footnote.
QByteArray supplierSheet(const QStringList& priceLines)
{
    QStringList lines{QStringLiteral("Güney Tarım Fiyat Listesi;"), QStringLiteral("Yem maddesi;Fiyat"),
                      QStringLiteral(";TL/Kg")};
    lines << priceLines << QStringLiteral(";") << QStringLiteral("Fiyatlar KDV hariçtir.;");
    // The sheet is encoded to Windows-1254, so the tool must decode that code page, not UTF-8, to
    // read "ÇAVDAR" and "güney".
    QStringEncoder toTurkish("windows-1254");
    // CRLF line ends, including one after the footnote.
    return toTurkish(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(LibraryToolTest, RepricingAMillPublishesEachChangedProblemFromItsSheet)
{
    QString out;
    // The mill and its single member, cli_ayse, are inserted straight into the tables as the
    // superuser. cli_mehmet is left out so that his reprice is refused.
    ASSERT_TRUE(sharedPgServer().sql(QStringLiteral("INSERT INTO mills (name) VALUES ('MERKEZ');\n"
                                                    "INSERT INTO mill_members (mill_id, role_name) "
                                                    "SELECT id, 'cli_ayse' FROM mills WHERE name = 'MERKEZ';"),
                                     db_, &out))
        << out.toStdString();
    const QString path = problemFile(QStringLiteral("BROILER.ZVF"), 2, 5);
    // "--mill MERKEZ" ties BROILER to the mill, so the reprice below changes it.
    LibraryToolRun r = as(QStringLiteral("cli_ayse"),
                          {QStringLiteral("publish"), path, QStringLiteral("--mill"), QStringLiteral("MERKEZ")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString good = tmp_.file(QStringLiteral("güney.csv"));
    const QString bad = tmp_.file(QStringLiteral("hatalı.csv"));
    // "7,000" uses a decimal comma. ÇAVDAR is not in BROILER, yet it still counts among the "2
    // fiyat" reported.
    ASSERT_TRUE(writeBytes(good, supplierSheet({QStringLiteral("SOYA;7,000"), QStringLiteral("ÇAVDAR;3,5")})));
    ASSERT_TRUE(writeBytes(bad, supplierSheet({QStringLiteral("SOYA;yedi lira")})));
    // The cases run in order; `versions` is BROILER's count after each one, so the third raises it
    // to 2 and the fourth leaves it there.
    const struct {
        const char* what;
        const char* login;
        QString sheet;
        int status;
        const char* told;  // on standard error
        int versions;      // of BROILER afterwards
    } cases[] = {
        {"a bad line", "cli_ayse", bad, 1, "hatalı.csv:4:", 1},
        {"not a member", "cli_mehmet", good, 1, "yetkiniz yok", 1},
        {"the member", "cli_ayse", good, 0, "2 fiyat \"MERKEZ\" yem fabrikası için 14.12.2026", 2},
        {"again: nothing changed", "cli_ayse", good, 0, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The date is given day first, dd.mm.yyyy, and is repeated back in the member's success
        // message.
        r = as(QString::fromUtf8(c.login), {QStringLiteral("reprice"), QStringLiteral("MERKEZ"), c.sheet,
                                            QStringLiteral("--valid-from"), QStringLiteral("14.12.2026")});
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        const LibraryToolRun h = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), QStringLiteral("BROILER")});
        ASSERT_EQ(h.exitCode, 0) << h.err.toStdString();
        EXPECT_EQ(historyRows(h.out).size(), c.versions) << h.out.toStdString();
    }
    // The new version: unapproved, from the sheet, at the cost its prices
    // give by hand, (2 + 7) / 2; its file carries SOYA's new price.
    const LibraryToolRun h = as(QStringLiteral("cli_ayse"), {QStringLiteral("history"), QStringLiteral("BROILER")});
    ASSERT_EQ(historyRows(h.out).size(), 2);
    // The new version's comment names the sheet. Its cost is 4.500 because SOYA is now 7, and it
    // is unapproved.
    EXPECT_TRUE(historyRows(h.out).at(1).contains(
        QRegularExpression(QStringLiteral("Fiyat güncelleme: güney.csv +4\\.500 TL/Kg +onaysız$"))))
        << h.out.toStdString();
    const QString fetched = tmp_.file(QStringLiteral("yeni.ZVF"));
    ASSERT_EQ(as(QStringLiteral("cli_ayse"), {QStringLiteral("fetch"), QStringLiteral("BROILER"), fetched}).exitCode, 0);
    // The fetched problem is parsed as a DBF to read the price that was actually stored.
    DbfTable table;
    ASSERT_TRUE(DbfTable::fromBytes(fileBytes(fetched), &table));
    QStringList prices;
    // Fields are trimmed because DBF character fields are space-padded to their width.
    for (int rec : table.liveRecords())
        prices << table.value(rec, QStringLiteral("YMADI")).trimmed() + QLatin1Char('=')
                      + table.value(rec, QStringLiteral("YMFIAT")).trimmed();
    EXPECT_TRUE(prices.contains(QStringLiteral("SOYA=7.000"))) << prices.join(QLatin1Char(' ')).toStdString();
    // A date that is none is the command line's fault.
    r = as(QStringLiteral("cli_ayse"), {QStringLiteral("reprice"), QStringLiteral("MERKEZ"), good,
                                        QStringLiteral("--valid-from"), QStringLiteral("31.02.2026")});
    // 31 February does not exist, so the date is rejected as a usage error (status 2) before any
    // repricing.
    EXPECT_EQ(r.exitCode, 2);
}

TEST(LibraryToolUsage, AWrongCommandLineIsAUsageErrorToldBeforeAnyConnection)
{
    // No database is needed: every case here should stop before any connection is tried.
    test::TempDir tmp;
    // Nothing listens here: a command line that got that far would fail
    // with status 1.
    const QString nowhere = QStringLiteral("host=") + tmp.path() + QStringLiteral(" port=1 connect_timeout=2");
    // Each entry breaks one rule: a missing or extra argument, a version or base that is not a
    // positive whole number, a repeated "--version", an option the command does not take, "--db"
    // with no value, an empty or unknown SSL mode, or an empty name.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("bilinmeyen")},
        {QStringLiteral("publish")},
        {QStringLiteral("history")},
        {QStringLiteral("history"), QStringLiteral("A"), QStringLiteral("B")},
        {QStringLiteral("fetch"), QStringLiteral("A")},
        {QStringLiteral("fetch"), QStringLiteral("A"), QStringLiteral("--version"), QStringLiteral("0"), QStringLiteral("x.ZVF")},
        {QStringLiteral("fetch"), QStringLiteral("A"), QStringLiteral("--version"), QStringLiteral("1"),
         QStringLiteral("--version"), QStringLiteral("2"), QStringLiteral("x.ZVF")},
        {QStringLiteral("approve"), QStringLiteral("A")},
        {QStringLiteral("approve"), QStringLiteral("A"), QStringLiteral("--version"), QStringLiteral("bir")},
        {QStringLiteral("diff"), QStringLiteral("A"), QStringLiteral("1")},
        {QStringLiteral("diff"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("-2")},
        {QStringLiteral("publish"), QStringLiteral("A.ZVF"), QStringLiteral("--base"), QStringLiteral("0")},
        {QStringLiteral("publish"), QStringLiteral("A.ZVF"), QStringLiteral("--plan")},
        {QStringLiteral("history"), QStringLiteral("A"), QStringLiteral("--comment"), QStringLiteral("x")},
        {QStringLiteral("names"), QStringLiteral("fazla")},
        {QStringLiteral("names"), QStringLiteral("--db")},
        {QStringLiteral("init"), QStringLiteral("--sslmode"), QString()},
        {QStringLiteral("init"), QStringLiteral("--sslmode"), QStringLiteral("zorunlu")},
        {QStringLiteral("history"), QString()},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // "--db nowhere" is given each time, so only the command line itself can make a run fail.
        const LibraryToolRun r = libraryTool(QStringList{QStringLiteral("--db"), nowhere} + args);
        // Status 2 with usage text and an empty standard output. A case that reached the
        // connection would exit with 1 instead.
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Kullanım: zeva-library"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Without a server: a refusal naming why, status 1.
    const LibraryToolRun r = libraryTool({QStringLiteral("--db"), nowhere, QStringLiteral("names")});
    // A well-formed command that cannot reach a server exits with 1, and its message is not the
    // usage text.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(r.err.startsWith(QStringLiteral("Kullanım"))) << r.err.toStdString();
    // Its version, as the other commands tell theirs.
    const LibraryToolRun v = libraryTool({QStringLiteral("--version")});
    // "--version" works on its own, without "--db".
    EXPECT_EQ(v.exitCode, 0);
    // The output starts with the tool's name and at least a major.minor number.
    EXPECT_TRUE(v.out.contains(QRegularExpression(QStringLiteral("^zeva-library \\d+\\.\\d+")))) << v.out.toStdString();
}

}  // namespace
}  // namespace zeva

// zeva-solve's one output guard, over every output option its usage text
// names: each is aimed at each file a run of it reads (the problem file, the
// lists, a plan and its problem files; as given, in another letter case by the
// Turkish rules, through a link), at each report the run writes and at each
// other output of the same run. Every such run is refused before anything is
// written, whatever the option: an output option added later without the
// guard fails here.

#include "support/files.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zeva;

namespace {

test::ToolRun outputGuardSolve(const QStringList& args)
{
    return test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args, {}, 1767600000);
}

bool outputGuardWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file under `folder` (links as links) with its inode and bytes: a
// file written again, even with the same bytes, is a new inode (the atomic
// writer renames a new file over it).
QMap<QString, QByteArray> outputGuardSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QFileInfo info(f);
        struct stat st {};
        ::lstat(QFile::encodeName(f).constData(), &st);
        files.insert(f, QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ' '
                            + (info.isSymLink() ? QByteArray("-> ") + info.symLinkTarget().toUtf8() : test::readAll(f)));
    }
    return files;
}

// The output options of the usage text: those whose value is "FILE" (a file
// the run writes); a list the run reads is named "NAME.csv" there.
QSet<QString> outputOptionsOfUsage(const QString& usage)
{
    QSet<QString> out;
    static const QRegularExpression option(QStringLiteral("(--[a-z][a-z-]*) ([A-Z]+(?:\\.csv)?)(?![\\w.])"));
    for (auto it = option.globalMatch(usage); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) == QLatin1String("FILE"))
            out.insert(m.captured(1));
    }
    return out;
}

// One kind of run: its arguments, the files it reads, the reports it writes
// and the output options it takes.
struct GuardContext {
    const char* what;
    QStringList args;
    QStringList inputs;
    QStringList reports;
    QStringList outputs;
    QList<int> sound;  // exit status of the run with every output on a fresh file
};

class OutputGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.valid());
        const test::ToolRun made = test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-mkdata"),
                                                    {QStringLiteral(ZEVA_SOURCE_DATA), tmp_.path()});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        // Lists whose names hold a dotted capital I, so that another letter
        // case reaches them only by the Turkish rules.
        ASSERT_TRUE(outputGuardWrite(data("FİYAT.csv"), "MISIR;12\n"));
        ASSERT_TRUE(outputGuardWrite(data("SAPMA_İZ.csv"), "MISIR;HP;0,3\n"));
        ASSERT_TRUE(outputGuardWrite(data("HAFTA.csv"), "BROYLER.ZVF;1000\n"));
        ASSERT_TRUE(outputGuardWrite(data("STOK_İ.csv"), "MISIR;100000;\n"));
        ASSERT_TRUE(outputGuardWrite(data("DEPO_İ.csv"), "MISIR;0;;0,01\n"));
        ASSERT_TRUE(outputGuardWrite(data("FİYAT_DÖNEM.csv"), "MISIR;1;12\n"));
        ASSERT_TRUE(outputGuardWrite(data("KARBON_İ.csv"),
                                     "Yem;CO2e;LUC\nMISIR;0,45;0,05\nBUĞDAY;0,4;\nSOYA KÜSPESİ 48;0,6;1,2\n"
                                     "TAM YAĞLI SOYA;0,7;1\nBALIK UNU;1,5;0\nSOYA YAĞI;1,2;0,8\nKİREÇ TAŞI;0,05;\n"
                                     "DİKALS.FOSFAT;1,1;\nTUZ;0,1;\nDL-METİYONİN;5;\nL-LİZİN HCL;4;\n"));
    }

    QString data(const char* name) const { return tmp_.file(QStringLiteral("Data/") + QString::fromUtf8(name)); }

    QList<GuardContext> contexts() const
    {
        const QString problem = data("BROYLER.ZVF");
        const QString prices = data("FİYAT.csv");
        const QString sd = data("SAPMA_İZ.csv");
        const QString plan = data("HAFTA.csv");
        const QString stock = data("STOK_İ.csv");
        const QString feeds = QStringLiteral("--feeds-csv");
        const QString limits = QStringLiteral("--limits-csv");
        return {
            // --save-prices writes the problem file: a refused run must not
            // have done so either.
            {"single solve",
             {problem, QStringLiteral("--prices"), prices, QStringLiteral("--save-prices"), QStringLiteral("--ranges")},
             {problem, prices},
             {data("BROYLER.TXT"), data("BROYLER.ARL")},
             {feeds, limits, QStringLiteral("--relax-csv")},
             {0}},
            {"safe formula",
             {problem, QStringLiteral("--sd"), sd, QStringLiteral("--probability"), QStringLiteral("0.9")},
             {problem, sd},
             {data("BROYLER_GUVENLI.TXT")},
             {feeds, limits},
             {0, 4}},
            {"carbon footprint under a cap",
             {problem, QStringLiteral("--co2e"), data("KARBON_İ.csv"), QStringLiteral("--co2e-max"), QStringLiteral("600")},
             {problem, data("KARBON_İ.csv")},
             {data("BROYLER.TXT")},
             {QStringLiteral("--footprint"), feeds, limits},
             {0}},
            {"cost against footprint curve",
             {problem, QStringLiteral("--co2e"), data("KARBON_İ.csv"), QStringLiteral("--curve-points"), QStringLiteral("2")},
             {problem, data("KARBON_İ.csv")},
             {},
             {QStringLiteral("--footprint-curve")},
             {0}},
            {"cost against methane curve",
             {data("SUTINEGI.ZVF"), QStringLiteral("--body-weight"), QStringLiteral("650"), QStringLiteral("--milk-fat"),
              QStringLiteral("3,8"), QStringLiteral("--curve-points"), QStringLiteral("2")},
             {data("SUTINEGI.ZVF")},
             {},
             {QStringLiteral("--methane-curve")},
             {0}},
            {"sweep",
             {problem, QStringLiteral("--prices"), prices, QStringLiteral("--sweep"), QStringLiteral("price:MISIR:10:12:2")},
             {problem, prices},
             {},
             {QStringLiteral("--sweep-out")},
             {0}},
            {"plan",
             {QStringLiteral("--plan"), plan, QStringLiteral("--stock"), stock},
             {plan, stock, problem},
             {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER.TXT"), data("HAFTA çıktıları/HAFTA_HARMAN.TXT")},
             {QStringLiteral("--plan-csv"), QStringLiteral("--stock-csv")},
             {0}},
            {"plan footprint under a cap",
             {QStringLiteral("--plan"), plan, QStringLiteral("--stock"), stock, QStringLiteral("--co2e"),
              data("KARBON_İ.csv"), QStringLiteral("--plan-co2e-max"), QStringLiteral("100000")},
             {plan, stock, problem, data("KARBON_İ.csv")},
             {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER.TXT"), data("HAFTA çıktıları/HAFTA_HARMAN.TXT")},
             {QStringLiteral("--plan-footprint"), QStringLiteral("--plan-csv")},
             {0}},
            {"exact batches",
             {QStringLiteral("--plan"), plan, QStringLiteral("--stock"), stock, QStringLiteral("--exact-batches")},
             {plan, stock, problem},
             {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER.TXT"), data("HAFTA çıktıları/HAFTA_HARMAN.TXT")},
             {QStringLiteral("--batch-csv"), QStringLiteral("--plan-csv")},
             {0}},
            {"plan over periods",
             {QStringLiteral("--plan"), plan, QStringLiteral("--store"), data("DEPO_İ.csv"),
              QStringLiteral("--period-prices"), data("FİYAT_DÖNEM.csv")},
             {plan, data("DEPO_İ.csv"), data("FİYAT_DÖNEM.csv"), problem},
             {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER_1.TXT"), data("HAFTA çıktıları/HAFTA_HARMAN.TXT")},
             {QStringLiteral("--plan-csv"), QStringLiteral("--purchases-csv"), QStringLiteral("--plan-workbook")},
             {0}},
            {"exact batches over periods",
             {QStringLiteral("--plan"), plan, QStringLiteral("--store"), data("DEPO_İ.csv"),
              QStringLiteral("--period-prices"), data("FİYAT_DÖNEM.csv"), QStringLiteral("--exact-batches")},
             {plan, data("DEPO_İ.csv"), data("FİYAT_DÖNEM.csv"), problem},
             {data("HAFTA çıktıları/HAFTA_PLAN.TXT"), data("HAFTA çıktıları/HAFTA_BROYLER_1.TXT"), data("HAFTA çıktıları/HAFTA_HARMAN.TXT")},
             {QStringLiteral("--batch-csv"), QStringLiteral("--purchases-csv")},
             {0}},
        };
    }

    // The same file in another letter case by the Turkish rules, and a link
    // to it.
    QStringList spellings(const QString& path)
    {
        const QFileInfo info(path);
        QString lower = info.fileName();
        for (QChar& c : lower)
            c = c == QChar(0x0130) ? QLatin1Char('i') : c == QLatin1Char('I') ? QChar(0x0131) : c.toLower();
        const QString link = tmp_.file(QStringLiteral("bag-") + QString::number(++links_) + QStringLiteral(".csv"));
        EXPECT_TRUE(QFile::link(path, link));
        return {path, info.absolutePath() + QLatin1Char('/') + lower, link};
    }

    test::TempDir tmp_;
    int links_ = 0;
};

TEST_F(OutputGuard, EveryOutputOptionOfTheUsageIsRefusedOnEveryInputAndOutput)
{
    const QSet<QString> usageOutputs = outputOptionsOfUsage(outputGuardSolve({}).err);
    // The usage names at least the outputs known today.
    for (const char* known :
         {"--feeds-csv", "--limits-csv", "--sweep-out", "--relax-csv", "--plan-csv", "--stock-csv", "--footprint",
          "--plan-footprint", "--footprint-curve", "--methane-curve"})
        EXPECT_TRUE(usageOutputs.contains(QString::fromLatin1(known))) << known;
    QSet<QString> covered;
    for (const GuardContext& c : contexts()) {
        SCOPED_TRACE(c.what);
        for (const QString& o : c.outputs)
            covered.insert(o);
        // Sound: every output on a fresh file of its own.
        {
            QStringList args = c.args;
            for (const QString& o : c.outputs)
                args << o
                     << tmp_.file(QStringLiteral("taze") + o
                                  + (o == QLatin1String("--plan-workbook") ? QStringLiteral(".xlsx") : QStringLiteral(".csv")));
            const test::ToolRun r = outputGuardSolve(args);
            EXPECT_TRUE(c.sound.contains(r.exitCode)) << r.exitCode << " " << r.err.toStdString();
        }
        QList<QStringList> cases;
        for (const QString& o : c.outputs) {
            for (const QString& in : c.inputs)
                for (const QString& aim : spellings(in))
                    cases << (c.args + QStringList{o, aim});
            for (const QString& report : c.reports)
                cases << (c.args + QStringList{o, report});
            for (const QString& other : c.outputs)
                if (other != o) {
                    const QString both = tmp_.file(QStringLiteral("ikisi.csv"));
                    cases << (c.args + QStringList{other, both, o, both});
                    cases << (c.args + QStringList{other, both, o, tmp_.file(QStringLiteral("İKİSİ.csv"))});
                }
        }
        for (const QStringList& args : cases) {
            SCOPED_TRACE(args.mid(c.args.size()).join(QLatin1Char(' ')).toStdString());
            const QMap<QString, QByteArray> before = outputGuardSnapshot(tmp_.path());
            const test::ToolRun r = outputGuardSolve(args);
            EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("aynı dosya"))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Hiçbir dosya yazılmadı"))) << r.err.toStdString();
            EXPECT_EQ(outputGuardSnapshot(tmp_.path()), before);
        }
    }
    for (const QString& o : usageOutputs)
        EXPECT_TRUE(covered.contains(o)) << o.toStdString() << ": an output option no run of this test aims";
}

}  // namespace

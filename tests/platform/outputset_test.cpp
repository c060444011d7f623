// The output guard's writers: one file refused when it is, through a link or
// in another letter case, a file the run reads or another of its outputs
// (the file keeps its bytes); a set written all or none whichever file's
// write or rename fails; a run's files collected and written as one set at
// its end.

#include "platform/atomicfile.h"
#include "platform/outputguard.h"

#include "support/files.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zeva;
using namespace zeva::test;

namespace {

// Snapshot of a folder, hidden files included, mapping each name to its bytes. A link maps to "->
// " and its target, so a link is compared by where it points, not by what it reads.
QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        out.insert(f.fileName(), f.isSymLink() ? "-> " + f.symLinkTarget().toUtf8() : readAll(f.absoluteFilePath()));
    return out;
}

TEST(OutputGuardWriters, AnOutputThatIsAnInputOrAnotherOutputIsRefused)
{
    TempDir tmp;
    // The upper-case Turkish "İ" lets the "piliç.zvf" case match this input only by the Turkish
    // case rules.
    const QString problem = tmp.file(QStringLiteral("PİLİÇ.ZVF"));
    writeAll(problem, "problem");
    ASSERT_TRUE(QFile::link(problem, tmp.file(QStringLiteral("bag.png"))));
    struct Case {
        const char* what;
        QString output;
        QString says;  // the refusal, empty when written
    };
    // The report is never created. The "RAPOR.TXT" case must still clash with it by name alone.
    const QString report = tmp.file(QStringLiteral("rapor.txt"));
    // A refusal names the requested path and the file it clashes with, each with its label. For
    // the input itself both paths are the same.
    const Case cases[] = {
        {"the input itself", problem,
         QStringLiteral("\"%1\" (grafik) ile \"%1\" (problem dosyası) aynı dosya.").arg(problem)},
        {"a link to the input", tmp.file(QStringLiteral("bag.png")),
         QStringLiteral("\"%1\" (grafik) ile \"%2\" (problem dosyası) aynı dosya.")
             .arg(tmp.file(QStringLiteral("bag.png")), problem)},
        {"the input in other letters", tmp.file(QStringLiteral("piliç.zvf")),
         QStringLiteral("\"%1\" (grafik) ile \"%2\" (problem dosyası) aynı dosya.")
             .arg(tmp.file(QStringLiteral("piliç.zvf")), problem)},
        {"another output not there yet", tmp.file(QStringLiteral("RAPOR.TXT")),
         QStringLiteral("\"%1\" (grafik) ile \"%2\" (rapor) aynı dosya.").arg(tmp.file(QStringLiteral("RAPOR.TXT")), report)},
        {"a file of its own", tmp.file(QStringLiteral("grafik.png")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputGuard guard;
        guard.input(QStringLiteral("problem dosyası"), problem).output(QStringLiteral("rapor"), report);
        // Taken before each write, so an earlier case's written file is part of the baseline.
        const auto before = folderBytes(tmp.path());
        QString why;
        const bool written = guard.write({QStringLiteral("grafik"), c.output}, "PNG", &why);
        EXPECT_EQ(written, c.says.isEmpty());
        EXPECT_EQ(why, c.says);
        if (!written) {
            // A refused write leaves every file in the folder, the link included, as it was.
            EXPECT_EQ(folderBytes(tmp.path()), before);
        }
        // The free writer of a save outside a run takes the inputs it is given.
        EXPECT_EQ(writeOutputFile({QStringLiteral("grafik"), c.output}, "PNG", &why,
                                  {{QStringLiteral("problem dosyası"), problem}}),
                  c.says.isEmpty() || QString::fromUtf8(c.what).startsWith(QStringLiteral("another")));
    }
    // After every case the input still has its bytes.
    EXPECT_EQ(readAll(problem), QByteArray("problem"));
}

TEST(OutputGuardWriters, ASetIsWrittenWholeOrNotAtAll)
{
    TempDir tmp;
    const QStringList names{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"), QStringLiteral("C.TXT")};
    QList<OutputBytes> files;
    for (const QString& n : names)
        files.append({{QStringLiteral("rapor"), tmp.file(n)}, "yeni " + n.toUtf8()});
    // A and B have old contents and C is absent, so the set covers both replacing files and
    // creating one.
    writeAll(tmp.file(QStringLiteral("A.TXT")), "eski A");
    writeAll(tmp.file(QStringLiteral("B.TXT")), "eski B");  // C.TXT is not there yet
    const auto old = folderBytes(tmp.path());
    // Each stage is failed at each file position in turn, so a fault at the first, middle and last
    // file is covered.
    for (const testhooks::WriteFault stage : {testhooks::WriteFault::Write, testhooks::WriteFault::Rename})
        for (int at = 0; at < names.size(); ++at) {
            SCOPED_TRACE(testing::Message() << int(stage) << " at " << at);
            testhooks::failAtomicWrite(stage, at);
            OutputGuard guard;
            QString error;
            EXPECT_FALSE(guard.writeSet(files, &error));
            // The fault is cleared before the checks so later writes are not failed.
            testhooks::clearAtomicWriteFault();
            // Nothing changes: A and B keep their old bytes, C does not appear, and no stray file
            // is left, hidden or not.
            EXPECT_EQ(folderBytes(tmp.path()), old);
            // The expected message has the failing file and its stage, then a heading, then all
            // three files of the set, including those before the fault.
            QStringList expected{tmp.file(names.at(at)) + QStringLiteral(": yazılamadı: ")
                                 + (stage == testhooks::WriteFault::Write ? QStringLiteral("yazma hatası (deneme)")
                                                                          : QStringLiteral("yeniden adlandırma hatası (deneme)")),
                                 QStringLiteral("Yazılmayan dosyalar (eskileri yerinde kaldı):")};
            for (const QString& n : names)
                expected << tmp.file(n);
            EXPECT_EQ(error, expected.join(QLatin1Char('\n')));
        }
    OutputGuard guard;
    QString error;
    ASSERT_TRUE(guard.writeSet(files, &error)) << error.toStdString();
    for (const OutputBytes& f : files)
        EXPECT_EQ(readAll(f.file.path), f.bytes);
    // Exactly three files remain, with no leftovers.
    EXPECT_EQ(folderBytes(tmp.path()).size(), names.size());
}

TEST(OutputGuardWriters, ARunsFilesAreWrittenAtItsEndAsOneSet)
{
    TempDir tmp;
    const QString a = tmp.file(QStringLiteral("a.csv"));
    const QString b = tmp.file(QStringLiteral("b.csv"));
    writeAll(a, "eski");
    OutputGuard run;
    // From here the run holds the files written through it instead of writing them.
    run.collectUntilCommit();
    {
        OutputGuard::Scope scope(run);
        QString why;
        EXPECT_TRUE(writeOutputFile({QStringLiteral("--a"), a}, "1", &why));
        EXPECT_TRUE(writeOutputFile({QStringLiteral("--b"), b}, "2", &why));
        EXPECT_TRUE(writeOutputFile({QStringLiteral("--a"), a}, "3", &why));  // the later bytes count
        // While the run collects, the disk is untouched: a keeps its old bytes and b does not
        // exist.
        EXPECT_EQ(readAll(a), QByteArray("eski"));
        EXPECT_FALSE(QFileInfo::exists(b));
    }
    // The disk fills at the second file: neither is written.
    testhooks::failAtomicWrite(testhooks::WriteFault::Write, 1);
    // The copy holds the same collected files, so its failed commit can be followed by a commit of
    // the original run.
    OutputGuard copy = run;
    QString error;
    EXPECT_FALSE(copy.commit(&error));
    testhooks::clearAtomicWriteFault();
    EXPECT_EQ(readAll(a), QByteArray("eski"));
    EXPECT_FALSE(QFileInfo::exists(b));
    // The error names both files of the set, although only the second one failed.
    EXPECT_TRUE(error.contains(a) && error.contains(b)) << error.toStdString();
    // The original run still holds its files and writes them both once no fault is set.
    ASSERT_TRUE(run.commit(&error)) << error.toStdString();
    EXPECT_EQ(readAll(a), QByteArray("3"));
    EXPECT_EQ(readAll(b), QByteArray("2"));
}

}  // namespace

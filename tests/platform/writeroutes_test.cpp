// Every place in the program's code that writes a file, read from the code
// itself: a raw writer (the atomic writer, QSaveFile, a descriptor opened
// for writing, an image saved to a name, GLPK writing a file, ...) anywhere
// but in the output guard and the program's own stores fails the test with
// the file, the line and what it is. A save goes through an OutputGuard
// (platform/outputguard.h); the stores and the few other writers below say
// why they may write themselves.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

struct RawWriter {
    const char* what;
    const char* pattern;
};

const RawWriter kRawWriters[] = {
    {"the raw atomic writer", R"(\b(writeFileAtomically|stageFileAtomically|commitStagedFile)\s*\()"},
    {"the raw atomic writer's header", R"(#\s*include\s+"platform/storewrite\.h")"},
    {"QSaveFile", R"(\bQSaveFile\b)"},
    {"QTemporaryFile", R"(\bQTemporaryFile\b)"},
    {"GLPK writing a file", R"(\bglp_(write|print)_\w+\s*\()"},
    {"a C or C++ stream on a file", R"(\b(fopen|freopen|creat)\s*\(|\bstd::(ofstream|fstream)\b)"},
    {"a descriptor opened for writing", R"(\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b)"},
    {"a device opened for writing", R"(\b(QIODevice|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate)\b)"},
    {"an image or document saved to a name", R"(\.save\(\s*[^)&\s]|\bQPdfWriter\s+\w+\s*\(\s*[^&)])"},
    {"a file copied or linked", R"(\bQFile::(copy|link)\s*\(|\bQFile\s*\(.*\)\.copy\()"},
    {"a printer printing to a file", R"(\bsetOutputFileName\s*\()"},
    {"the runtime's low-level file functions", R"(\b(FCreate|FOpen)\s*\(|\bFILEOBJECT\b)"},
};

// Who may write around the guard, file by file and writer by writer, and why.
struct Allowed {
    const char* file;
    const char* what;
    const char* why;
};

const Allowed kAllowed[] = {
    // The writer and the guard.
    {"platform/atomicfile.cpp", "the raw atomic writer", "the writer itself"},
    {"platform/atomicfile.cpp", "the raw atomic writer's header", "the writer itself"},
    {"platform/atomicfile.cpp", "QTemporaryFile", "the writer's temporary file"},
    {"platform/storewrite.h", "the raw atomic writer", "its declaration"},
    {"platform/outputguard.cpp", "the raw atomic writer", "the guard hands out the writers"},
    {"platform/outputguard.cpp", "the raw atomic writer's header", "the guard hands out the writers"},
    // The program's own stores: each replaces a file the program keeps and
    // reads back itself, in place of its own earlier bytes.
    {"platform/settingsstore.cpp", "the raw atomic writer", "the settings"},
    {"platform/settingsstore.cpp", "the raw atomic writer's header", "the settings"},
    {"utility/inifile.cpp", "the raw atomic writer", "INI files"},
    {"utility/inifile.cpp", "the raw atomic writer's header", "INI files"},
    {"utility/inifile.cpp", "a descriptor opened for writing", "the INI file's lock"},
    {"platform/dbf.cpp", "the raw atomic writer", "the DBF tables the user edits"},
    {"platform/dbf.cpp", "the raw atomic writer's header", "the DBF tables the user edits"},
    {"platform/ntx.cpp", "the raw atomic writer", "the indexes of those tables"},
    {"platform/ntx.cpp", "the raw atomic writer's header", "the indexes of those tables"},
    {"refmatrix/refmatrixedit.cpp", "the raw atomic writer", "the reference matrix table the user edits"},
    {"refmatrix/refmatrixedit.cpp", "the raw atomic writer's header", "the reference matrix table the user edits"},
    {"refmatrix/backup.cpp", "the raw atomic writer", "the backups of the tables"},
    {"refmatrix/backup.cpp", "the raw atomic writer's header", "the backups of the tables"},
    {"utility/logfile.cpp", "the raw atomic writer", "the log's backup"},
    {"utility/logfile.cpp", "the raw atomic writer's header", "the log's backup"},
    {"utility/logfile.cpp", "a descriptor opened for writing", "the log, appended line by line"},
    {"platform/ui/helpwindow.cpp", "the raw atomic writer", "the manual's working copy in the cache"},
    {"platform/ui/helpwindow.cpp", "the raw atomic writer's header", "the manual's working copy in the cache"},
    // Locks and devices: no file's content.
    {"platform/instancelock.cpp", "a descriptor opened for writing", "the instance lock"},
    {"platform/filelock.cpp", "a descriptor opened for writing", "the lock files"},
    {"utility/serial.cpp", "a descriptor opened for writing", "a serial port"},
    {"utility/printquick.cpp", "a descriptor opened for writing",
     "a printer device or pipe; a printer file goes through the guard"},
    // Memory, not files.
    {"exchange/sheetzip.cpp", "a device opened for writing", "a workbook's parts in memory"},
    {"core/ui/chartfile.cpp", "a device opened for writing", "the chart drawn into memory for the guard"},
    {"help/screenshots.cpp", "a device opened for writing", "a picture made in memory for the guard"},
    // GLPK writes the batch model only to a file: a scratch file in a folder
    // of its own; the bytes go where the user asked through the guard.
    {"lp/solvers/lpsolvers.cpp", "GLPK writing a file", "a scratch file in a temporary folder of its own"},
    // Printing: the print dialog's own choice of a PDF file.
    {"reports/ui/padwin.cpp", "a printer printing to a file", "printing, the print dialog's PDF file"},
    {"core/ui/chartfile.cpp", "a printer printing to a file", "printing, the print dialog's PDF file"},
    // The runtime's file functions, which no command of the program uses.
    {"platform/lowfile.cpp", "a descriptor opened for writing", "the runtime's FCreate and FOpen"},
    {"platform/lowfile.cpp", "the runtime's low-level file functions", "their definitions"},
    {"platform/lowfile.h", "the runtime's low-level file functions", "their declarations"},
    {"utility/fileobject.cpp", "the runtime's low-level file functions", "the runtime's file object"},
    {"utility/fileobject.h", "the runtime's low-level file functions", "the runtime's file object"},
};

// The program's code: every .cpp and .h outside the tests, the bench, the
// fuzzers and a build.
QStringList programSources(const QString& root)
{
    const QStringList skipped{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz"),
                              QStringLiteral("build"), QStringLiteral(".git")};
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        if (!skipped.contains(top) && !top.startsWith(QStringLiteral("build")) && rel.contains(QLatin1Char('/')))
            files << rel;
    }
    files.sort();
    return files;
}

// The line without its comments and the text of its string literals (kept in
// an #include): a // outside a string literal and the text of a /* */ comment
// are dropped (`inBlock` carries a block comment over lines).
QString codeOf(const QString& line, bool* inBlock)
{
    QString out;
    bool inString = false;
    const bool directive = line.trimmed().startsWith(QLatin1Char('#'));
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
        if (*inBlock) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                *inBlock = false;
                ++i;
            }
            continue;
        }
        if (inString) {
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            out += directive || c == QLatin1Char('"') ? c : QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/'))
            break;
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            *inBlock = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') && i + 2 < line.size()) {
            // A character literal ('"', '\'') is no string.
            const qsizetype end = line.indexOf(QLatin1Char('\''), i + (next == QLatin1Char('\\') ? 3 : 2));
            if (end > i && end - i <= 4) {
                out += QStringLiteral("' '");
                i = end;
                continue;
            }
        }
        if (c == QLatin1Char('"') && !(i > 0 && line.at(i - 1) == QLatin1Char('R')))
            inString = true;
        out += c;
    }
    return out;
}

struct Hit {
    QString file;
    int line;
    QString what;
};

QList<Hit> rawWriters(const QString& root, const QStringList& files)
{
    QList<QPair<QString, QRegularExpression>> patterns;
    for (const RawWriter& w : kRawWriters)
        patterns.append({QString::fromUtf8(w.what), QRegularExpression(QString::fromUtf8(w.pattern))});
    QList<Hit> hits;
    for (const QString& rel : files) {
        QFile f(QDir(root).filePath(rel));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        bool inBlock = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QString code = codeOf(lines.at(n), &inBlock);
            for (const auto& [what, re] : patterns)
                if (re.match(code).hasMatch())
                    hits.append({rel, static_cast<int>(n + 1), what});
        }
    }
    return hits;
}

TEST(WriteRoutes, EveryFileIsWrittenThroughTheGuardOrAStoreThatSaysWhy)
{
    const QString root = QStringLiteral(ZEVA_SOURCE_DIR);
    const QStringList files = programSources(root);
    ASSERT_GT(files.size(), 100) << "the program's code was not found under " << ZEVA_SOURCE_DIR;

    QSet<QString> allowed;
    for (const Allowed& a : kAllowed)
        allowed.insert(QString::fromUtf8(a.file) + QLatin1Char('|') + QString::fromUtf8(a.what));

    QSet<QString> seen;
    QStringList around;
    for (const Hit& h : rawWriters(root, files)) {
        const QString key = h.file + QLatin1Char('|') + h.what;
        seen.insert(key);
        if (!allowed.contains(key))
            around << QStringLiteral("%1:%2: %3").arg(h.file).arg(h.line).arg(h.what);
    }
    EXPECT_TRUE(around.isEmpty()) << "Written around the output guard (write through an OutputGuard, "
                                     "platform/outputguard.h):\n"
                                  << around.join(QLatin1Char('\n')).toStdString();

    // The list stays true: an exception nothing needs any more goes.
    QStringList stale;
    for (const Allowed& a : kAllowed) {
        const QString key = QString::fromUtf8(a.file) + QLatin1Char('|') + QString::fromUtf8(a.what);
        if (!seen.contains(key))
            stale << key;
    }
    EXPECT_TRUE(stale.isEmpty()) << "Allowed but not there any more:\n" << stale.join(QLatin1Char('\n')).toStdString();
}

// The scanner itself: each kind of raw writer is found in a line of code,
// and none in a comment or a string.
TEST(WriteRoutes, TheScanFindsEachWriterInCodeOnly)
{
    struct Case {
        const char* line;
        const char* what;  // nullptr: nothing found
    };
    const Case cases[] = {
        {"    if (!writeFileAtomically(file, bytes, &why)) {", "the raw atomic writer"},
        {"#include \"platform/storewrite.h\"", "the raw atomic writer's header"},
        {"    QSaveFile out(file);", "QSaveFile"},
        {"    j.rc = glp_write_mps(lp, GLP_MPS_FILE, nullptr, path);", "GLPK writing a file"},
        {"    FILE* f = fopen(name, \"w\");", "a C or C++ stream on a file"},
        {"    std::ofstream out(path);", "a C or C++ stream on a file"},
        {"    const int fd = ::open(p, O_WRONLY | O_CREAT, 0644);", "a descriptor opened for writing"},
        {"    if (!f.open(QIODevice::WriteOnly))", "a device opened for writing"},
        {"    if (!image.save(file, \"PNG\"))", "an image or document saved to a name"},
        {"    QPdfWriter pdf(file);", "an image or document saved to a name"},
        {"    QFile::copy(a, b);", "a file copied or linked"},
        {"    printer.setOutputFileName(pdf);", "a printer printing to a file"},
        {"    handle_ = FCreate(FULLPATH(), attribute);", "the runtime's low-level file functions"},
        {"    painter.save();", nullptr},
        {"    image.save(&buffer, \"PNG\");", nullptr},
        {"    QPdfWriter pdf(&out);", nullptr},
        {"    // writeFileAtomically(file, bytes) was here", nullptr},
        {"    text = QStringLiteral(\"fopen(x) // QSaveFile\");", nullptr},
        {"    ok = read(f); /* QSaveFile out(file); */", nullptr},
        {"    if (c == QLatin1Char('\"')) QSaveFile out(file);", "QSaveFile"},
        {"    sep = '\\''; std::ofstream out(path);", "a C or C++ stream on a file"},
    };
    for (const Case& c : cases) {
        QList<QString> found;
        bool inBlock = false;
        const QString code = codeOf(QString::fromUtf8(c.line), &inBlock);
        for (const RawWriter& w : kRawWriters)
            if (QRegularExpression(QString::fromUtf8(w.pattern)).match(code).hasMatch())
                found << QString::fromUtf8(w.what);
        if (c.what)
            EXPECT_EQ(found, QList<QString>{QString::fromUtf8(c.what)}) << c.line;
        else
            EXPECT_TRUE(found.isEmpty()) << c.line << ": " << found.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace

// zeva-library [--db CONNINFO] [--sslmode MODE] COMMAND ...
// zeva-library --version
//
// The company library from a script: publishes problem and plan files as
// new versions, lists, compares and fetches them, approves them, shows the
// audit trail, re-prices a mill's problems from a supplier's sheet. The
// connection is libpq's usual one: --db (a connection string or
// URI) and whatever it leaves out from the PG* variables, the service file
// and the password file; the program asks for no password.
//
// Results go to standard output in UTF-8, messages to standard error in
// Turkish. Exit status: 0 done; 1 refused (a conflict, a missing right, a
// name or version the library lacks, a bad file, no connection), with the
// reason; 2 a usage error, with the usage text (an output that is one of
// the connection's files too: nothing is written then).

#include "core/libraryorigin.h"
#include "library/compare.h"
#include "library/library.h"
#include "library/millprices.h"
#include "library/pgconnection.h"
#include "library/reftable.h"
#include "library/schema.h"
#include "platform/outputguard.h"
#include "tools/libraryoption.h"
#include "zeva/buildversion.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <utility>

using namespace zeva;

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

void out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray bytes = (text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// One subcommand: its name, its arguments, the options it takes (each with
// a value), what it does.
struct Verb {
    const char* name;
    const char* synopsis;
    int arguments;
    QStringList options;
    const char* help;
};

const QList<Verb>& verbs()
{
    static const QList<Verb> table = {
        {"init", "init", 0, {}, "kütüphanenin şemasını kurar ya da yükseltir, eksik grup rollerini oluşturur"},
        {"publish", "publish FILE [--comment TEXT] [--base N] [--mill MILL]", 1,
         {QStringLiteral("--comment"), QStringLiteral("--base"), QStringLiteral("--mill")},
         "dosyayı (.ZVF problem, .ZPL plan) adıyla yeni bir sürüm olarak kaydeder; --base olmadan ad\n"
         "kütüphanede olmamalı, --base N ile N kütüphanedeki en yeni sürüm olmalı"},
        {"history", "history NAME", 1, {}, "adın bütün sürümleri: Sürüm, Kaydeden, Tarih, Açıklama, Maliyet, Onay"},
        {"fetch", "fetch NAME [--version N] FILE", 2, {QStringLiteral("--version")},
         "bir sürümü (verilmezse en yenisini) FILE dosyasına bayt bayt yazar"},
        {"diff", "diff NAME N M", 3, {}, "iki sürümü yan yana karşılaştırır"},
        {"approve", "approve NAME --version N", 1, {QStringLiteral("--version")},
         "sürümü onaylar (zeva_approver, sürümü kaydeden değil)"},
        {"audit", "audit NAME", 1, {}, "adın denetim kaydı: kim, ne zaman, ne yaptı"},
        {"names", "names", 0, {}, "kütüphanedeki adlar, son ve onaylı sürümleriyle"},
        {"table", "table FILE.DBF", 1, {},
         "bir başvuru matrisinin (MATNRC.DBF, MATKUMAD.DBF) yem maddelerini ve analizlerini kütüphaneye yazar;\n"
         "yalnızca değişen değerler yazılır"},
        {"reprice", "reprice MILL FILE.csv [--sheet NAME] [--valid-from DATE]", 2,
         {QStringLiteral("--sheet"), QStringLiteral("--valid-from")},
         "tedarikçinin fiyat tablosunu (.csv, .xlsx, .ods) yem fabrikasının fiyatlarına yazar (DATE'ten, yoksa\n"
         "bugünden geçerli; DATE gg.aa.yyyy) ve fabrikanın her problemini bu fiyatlarla yeniden çözer: fiyatı\n"
         "değişen her problem onaysız yeni bir sürüm olarak kaydedilir; --sheet çalışma kitabının sayfası"},
    };
    return table;
}

int usage()
{
    QString text = QStringLiteral(
        "Kullanım: zeva-library [--db CONNINFO] [--sslmode MODE] [--plan] KOMUT ...\n"
        "          zeva-library --version   sürümü ve derlendiği git commit'ini yazar\n"
        "Komutlar:\n");
    for (const Verb& v : verbs()) {
        text += QStringLiteral("  ") + QString::fromUtf8(v.synopsis) + QLatin1Char('\n');
        for (const QString& line : QString::fromUtf8(v.help).split(QLatin1Char('\n')))
            text += QStringLiteral("      ") + line + QLatin1Char('\n');
    }
    text += QStringLiteral(
        "Seçenekler:\n"
        "  --db CONNINFO     libpq bağlantı dizesi ya da URI (\"host=... dbname=... user=...\"); verilmeyeni\n"
        "                    PG* ortam değişkenleri, servis dosyası ve parola dosyası verir\n"
        "  --sslmode MODE    disable, allow, prefer, require, verify-ca ya da verify-full\n"
        "  --plan            NAME bir üretim planının adıdır (aynı adda bir problem de varsa)\n"
        "çıkış durumu: 0 yapıldı, 1 reddedildi (çakışma, yetki, bulunamayan ad ya da sürüm, dosya,\n"
        "bağlantı; nedeni standart hatada), 2 kullanım hatası\n");
    err(text);
    return kUsage;
}

struct Command {
    const Verb* verb = nullptr;
    QStringList arguments;
    QHash<QString, QString> options;
    QString conninfo;
    QString sslmode;
    bool plan = false;
};

bool takeOnce(QHash<QString, QString>& options, const QString& name, const QString& value)
{
    if (options.contains(name))
        return false;
    options.insert(name, value);
    return true;
}

bool parse(const QStringList& args, Command* c)
{
    QHash<QString, QString> options;
    bool dashes = false;
    bool dbGiven = false;
    bool sslGiven = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!dashes && a == QLatin1String("--")) {
            dashes = true;
        } else if (!dashes && a == QLatin1String("--plan")) {
            if (c->plan)
                return false;
            c->plan = true;
        } else if (!dashes && a.startsWith(QLatin1String("--"))) {
            if (i + 1 >= args.size())
                return false;
            const QString value = args.at(++i);
            if (a == QLatin1String("--db")) {
                if (std::exchange(dbGiven, true))
                    return false;
                c->conninfo = value;
            } else if (a == QLatin1String("--sslmode")) {
                static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                                  QStringLiteral("prefer"),  QStringLiteral("require"),
                                                  QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
                if (std::exchange(sslGiven, true) || !modes.contains(value))
                    return false;
                c->sslmode = value;
            } else if (!takeOnce(options, a, value)) {
                return false;
            }
        } else if (!c->verb) {
            for (const Verb& v : verbs())
                if (a == QLatin1String(v.name))
                    c->verb = &v;
            if (!c->verb)
                return false;
        } else {
            c->arguments << a;
        }
    }
    if (!c->verb || c->arguments.size() != c->verb->arguments)
        return false;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        if (!c->verb->options.contains(it.key()))
            return false;
    c->options = options;
    return true;
}

// A version number of the command line: a whole number from 1.
bool versionNumber(const QString& text, int* n)
{
    bool ok = false;
    *n = text.toInt(&ok);
    return ok && *n >= 1 && !text.startsWith(QLatin1Char('+'));
}

std::unique_ptr<PgConnection> connect(const Command& c)
{
    QString why;
    std::unique_ptr<PgConnection> db = PgConnection::open(c.conninfo, &why, c.sslmode);
    if (!db)
        err(why.isEmpty() ? QStringLiteral("Kütüphaneye bağlanılamadı.") : why);
    return db;
}

int refused(const LibraryAnswer& a)
{
    err(a.message);
    return libraryExitStatus(a.outcome);
}

// The kind a name is looked up as: a plan with --plan, else a problem, and a
// plan when the library has no problem of that name.
// `kind` gets the kind the answer is of.
template <typename Answer, typename Call>
Answer byKind(const Command& c, Call call, QString* kind = nullptr)
{
    const QString problem = QStringLiteral("problem");
    const QString plan = QStringLiteral("plan");
    if (kind)
        *kind = c.plan ? plan : problem;
    if (c.plan)
        return call(plan);
    Answer a = call(problem);
    if (a.outcome == LibraryOutcome::NotFound) {
        Answer b = call(plan);
        if (b.outcome != LibraryOutcome::NotFound) {
            if (kind)
                *kind = plan;
            return b;
        }
    }
    return a;
}

int runInit(PgConnection& db)
{
    QString why;
    QStringList done;
    const bool ok = initializeLibrary(db, true, &why, &done);
    for (const QString& line : done)
        out(line + QLatin1Char('\n'));
    if (!ok) {
        err(why);
        return kRefused;
    }
    if (done.isEmpty())
        out(QStringLiteral("Kütüphane zaten güncel (şema sürümü %1).\n").arg(librarySchemaVersion()));
    return kDone;
}

int runPublish(Library& lib, const LibraryPublish& p, const QString& path, const QString& note)
{
    if (!note.isEmpty())
        err(note);
    const LibraryPublished a = lib.publish(p);
    if (!a.ok())
        return refused(a);  // a conflict names the newer version: who saved it and when
    out(a.message + QLatin1Char('\n'));
    // The file is now that version: its note says so while it is unchanged
    // (batch sheets name the version; the next publish starts from it).
    LibraryOrigin origin;
    origin.name = p.name;
    origin.number = a.number;
    QString why;
    if (!writeLibraryOrigin(path, origin, p.content, &why))
        err(libraryOriginPath(path) + QStringLiteral(": yazılamadı: ") + why +
            QStringLiteral(" (sürüm kütüphanede kayıtlı; yalnızca dosyanın yanındaki not yazılamadı)"));
    return kDone;
}

int runDiff(Library& lib, const Command& c, int left, int right)
{
    QString kind;
    const LibraryFetched a = byKind<LibraryFetched>(
        c, [&](const QString& k) { return lib.fetch(c.arguments.at(0), left, k); }, &kind);
    if (!a.ok())
        return refused(a);
    const LibraryFetched b = lib.fetch(c.arguments.at(0), right, kind);
    if (!b.ok())
        return refused(b);
    if (kind == QLatin1String("problem")) {
        // What changed between them and what it does to the formula.
        const VersionComparison comparison = compareVersions(a, b);
        out(compareReportText(comparison).lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
        if (!comparison.comparable()) {
            err(QStringLiteral("Sürümler karşılaştırılamadı."));
            return kRefused;
        }
        return kDone;
    }
    // Two plans: their facts side by side.
    const QStringList l = libraryVersionFacts(a.version);
    const QStringList r = libraryVersionFacts(b.version);
    qsizetype width = 0;
    for (const QString& s : l)
        width = std::max(width, s.size());
    QString text;
    for (qsizetype i = 0; i < l.size(); ++i)
        text += (l.at(i).leftJustified(width) + QStringLiteral(" | ") + r.value(i)).trimmed() + QLatin1Char('\n');
    text += a.content == b.content ? QStringLiteral("Dosyalar bayt bayt aynı.\n")
                                   : QStringLiteral("Dosyalar farklı.\n");
    out(text);
    return kDone;
}

int run(const Command& c)
{
    const QString verb = QString::fromLatin1(c.verb->name);
    // What the command line says is checked before the connection is made.
    int version = 0;
    if (c.options.contains(QStringLiteral("--version")) && !versionNumber(c.options.value(QStringLiteral("--version")), &version))
        return usage();
    if (verb == QLatin1String("approve") && version == 0)
        return usage();
    int base = 0;
    if (c.options.contains(QStringLiteral("--base")) && !versionNumber(c.options.value(QStringLiteral("--base")), &base))
        return usage();
    int left = 0, right = 0;
    if (verb == QLatin1String("diff")
        && (!versionNumber(c.arguments.at(1), &left) || !versionNumber(c.arguments.at(2), &right)))
        return usage();
    if ((verb == QLatin1String("publish") || verb == QLatin1String("reprice")) && c.plan)
        return usage();  // the file's extension tells its kind; a mill's are problems
    QDate validFrom;
    if (c.options.contains(QStringLiteral("--valid-from"))) {
        const QString text = c.options.value(QStringLiteral("--valid-from"));
        validFrom = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!validFrom.isValid())
            validFrom = QDate::fromString(text, Qt::ISODate);
        if (!validFrom.isValid())
            return usage();
    }
    for (const QString& name : c.arguments)
        if (name.isEmpty())
            return usage();

    LibraryPublish publish;
    if (verb == QLatin1String("publish")) {
        QString why, note;
        if (!readPublishFile(c.arguments.at(0), &publish, &why, &note)) {
            err(why);
            return kRefused;
        }
        publish.comment = c.options.value(QStringLiteral("--comment"));
        publish.base = base;
        publish.mill = c.options.value(QStringLiteral("--mill"));
        std::unique_ptr<PgConnection> db = connect(c);
        if (!db)
            return kRefused;
        Library lib(*db);
        return runPublish(lib, publish, c.arguments.at(0), note);
    }

    // A fetch's file: never one of the connection's own files (checked
    // before anything is asked of the server).
    QList<RunFile> inputs;
    RunFile target;
    if (verb == QLatin1String("reprice")) {
        // The sheet is read; the mill's problems are written only to a
        // folder of the run's own.
        inputs = libraryConnectionFiles(c.conninfo);
        inputs << RunFile{QStringLiteral("fiyat tablosu"), c.arguments.at(1)};
    }
    if (verb == QLatin1String("fetch")) {
        inputs = libraryConnectionFiles(c.conninfo);
        target = RunFile{QStringLiteral("çıktı dosyası"), c.arguments.at(1)};
        if (const QString why = sameFileRefusal(inputs, {target}); !why.isEmpty()) {
            err(why + QStringLiteral(" Hiçbir dosya yazılmadı."));
            return kUsage;
        }
    }

    std::unique_ptr<PgConnection> db = connect(c);
    if (!db)
        return kRefused;
    if (verb == QLatin1String("init"))
        return runInit(*db);
    Library lib(*db);
    const QString name = c.arguments.value(0);
    if (verb == QLatin1String("history")) {
        const LibraryHistory h =
            byKind<LibraryHistory>(c, [&](const QString& kind) { return lib.history(name, kind); });
        if (!h.ok())
            return refused(h);
        out(libraryHistoryTable(h.versions));
        return kDone;
    }
    if (verb == QLatin1String("fetch")) {
        const LibraryFetched f =
            byKind<LibraryFetched>(c, [&](const QString& kind) { return lib.fetch(name, version, kind); });
        if (!f.ok())
            return refused(f);
        // The file and its note (which version it is) are written as a set:
        // both or neither.
        OutputGuard guard(inputs);
        QString why;
        const QList<OutputBytes> files = {
            {target, f.content},
            {RunFile{QStringLiteral("kütüphane notu"), libraryOriginPath(target.path)},
             libraryOriginBytes(originOf(f.version), f.content)}};
        if (!guard.writeSet(files, &why)) {
            err(why);
            return kRefused;
        }
        err(QStringLiteral("%1 sürüm %2 yazıldı: %3").arg(f.version.name.isEmpty() ? name : f.version.name)
                .arg(f.version.number)
                .arg(target.path));
        return kDone;
    }
    if (verb == QLatin1String("diff"))
        return runDiff(lib, c, left, right);
    if (verb == QLatin1String("approve")) {
        const LibraryAnswer a =
            byKind<LibraryAnswer>(c, [&](const QString& kind) { return lib.approve(name, version, kind); });
        if (!a.ok())
            return refused(a);
        out(a.message + QLatin1Char('\n'));
        return kDone;
    }
    if (verb == QLatin1String("audit")) {
        const LibraryAudit a = byKind<LibraryAudit>(c, [&](const QString& kind) { return lib.audit(name, kind); });
        if (!a.ok())
            return refused(a);
        out(libraryAuditTable(a.entries));
        return kDone;
    }
    if (verb == QLatin1String("names")) {
        QList<LibraryNames::Item> items;
        for (const QString& kind : {QStringLiteral("problem"), QStringLiteral("plan")}) {
            if (c.plan && kind == QLatin1String("problem"))
                continue;
            const LibraryNames n = lib.names(kind);
            if (!n.ok())
                return refused(n);
            items += n.items;
        }
        out(libraryNamesTable(items));
        return kDone;
    }
    if (verb == QLatin1String("table")) {
        const ReferenceTablePublished t = publishReferenceTable(lib, name);
        if (!t.ok())
            return refused(t);
        out(t.message + QLatin1Char('\n'));
        return kDone;
    }
    if (verb == QLatin1String("reprice")) {
        OutputGuard guard(inputs);
        OutputGuard::Scope scope(guard);
        const MillRepriceRun run = repriceMill(lib, name, c.arguments.at(1), {}, validFrom,
                                               c.options.value(QStringLiteral("--sheet")));
        if (!run.report.isEmpty())
            out(run.report + QLatin1Char('\n'));
        if (!run.ok())
            return refused(run);
        if (!run.import.message.isEmpty())
            err(run.import.message);
        return kDone;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zeva-library %s\n", ZEVA_VERSION_TEXT);
        return 0;
    }
    QCoreApplication app(argc, argv);
    Command c;
    if (!parse(app.arguments(), &c))
        return usage();
    return run(c);
}

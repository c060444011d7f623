#include "library/ui/librarycommands.h"

#include "core/activeproblem.h"
#include "core/libraryorigin.h"
#include "core/messages.h"
#include "core/problemfile.h"
#include "library/connectsettings.h"
#include "library/library.h"
#include "library/publishfile.h"
#include "library/ui/librarydialogs.h"
#include "platform/dbf.h"
#include "platform/outputguard.h"
#include "platform/regularfile.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#if __has_include("library/compare.h")
#include "library/compare.h"
#define ZEVA_LIBRARY_COMPARE 1
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace zeva {

namespace {

const QString kLibraryTitle = QStringLiteral("Kütüphane");
const QString kLostTail = QStringLiteral(
    "\n\nBu bilgisayardaki dosyalarınız değişmedi. Bir sonraki kütüphane komutu yeniden bağlanır.");

// What the library menu keeps for the run of the main window: the
// connection, the password typed for it (never written anywhere) and, by
// file, the version each open file came from or was last sent as.
class LibrarySession : public QObject {
public:
    explicit LibrarySession(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("librarySession")); }

    std::unique_ptr<PgConnection> db;
    QString password;
    QString passwordFor;  // the connection string the password was typed for
    QHash<QString, int> bases;
};

LibrarySession& sessionOf(STANDARDSHELLWINDOW& w)
{
    auto* s = w.findChild<LibrarySession*>(QStringLiteral("librarySession"), Qt::FindDirectChildrenOnly);
    if (!s)
        s = new LibrarySession(&w);
    return *s;
}

// The key under which a file's base version is kept: the file it names once
// its links are followed, letter case aside.
QString baseKey(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return fileNameKey(real);
}

// Runs `work` on a thread of its own while the progress box stands. İptal
// calls `cancel` (the server stops the statement; the work then ends with
// its failure) or, without one, leaves the work to end unseen: FALSE then
// and `out` untouched. TRUE with the work's answer in `out`.
template <class T>
bool runWithBox(QWidget* owner, const QString& what, std::function<T()> work, std::function<void()> cancel, T* out,
                bool* cancelled = nullptr)
{
    struct Shared {
        std::atomic<bool> done{false};
        T result{};
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, work = std::move(work)]() mutable {
        shared->result = work();
        shared->done.store(true);
    });
    LibraryProgressBox box(owner, what);
    box.setWindowModality(Qt::ApplicationModal);
    bool abandoned = false;
    box.onCancel = [&] {
        if (cancel)
            cancel();
        else
            abandoned = true;
    };
    box.show();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shared->done.load() || abandoned)
            loop.quit();
    });
    poll.start();
    if (!shared->done.load())
        loop.exec();
    poll.stop();
    box.hide();
    if (cancelled)
        *cancelled = box.cancelled();
    if (!shared->done.load()) {
        // Only a work without a way to stop it is left behind; it ends on
        // its own (the connection's time-out) and its answer is dropped.
        worker.detach();
        return false;
    }
    worker.join();
    *out = std::move(shared->result);
    return true;
}

struct Opened {
    std::unique_ptr<PgConnection> db;
    QString error;
    bool needsPassword = false;
    LibraryAnswer ready;
    QString user;
};

// Connects with `settings`, asking for a password when the server wants
// one; the connection replaces the session's. FALSE when it was stopped or
// failed (a box said why).
bool connectWith(STANDARDSHELLWINDOW& w, const LibraryConnectSettings& settings)
{
    LibrarySession& s = sessionOf(w);
    UserPort& port = w.port();
    const QString conninfo = libraryConninfo(settings);
    if (s.passwordFor != conninfo) {
        s.password.clear();
        s.passwordFor.clear();
    }
    // Until connected, or the user stops at the password's box.
    for (;;) {
        const QString password = s.password;
        const QString ssl = settings.sslMode;
        Opened opened;
        const bool ended = runWithBox<Opened>(
            &w, QStringLiteral("%1 sunucusuna bağlanılıyor...").arg(settings.host),
            [conninfo, ssl, password] {
                Opened o;
                o.db = PgConnection::open(conninfo, &o.error, ssl, password, &o.needsPassword);
                if (o.db) {
                    o.ready = Library(*o.db).ready();
                    o.user = o.db->user();
                }
                return o;
            },
            {}, &opened);
        if (!ended) {
            port.statusText(QStringLiteral("Kütüphaneye bağlanma iptal edildi."));
            return false;
        }
        // A password the server turned down is asked again, after a box.
        const bool refused = !opened.db && !password.isEmpty()
                             && (opened.error.contains(QStringLiteral("password"), Qt::CaseInsensitive)
                                 || opened.error.contains(QStringLiteral("parola"), Qt::CaseInsensitive));
        if (!opened.db && (opened.needsPassword || refused)) {
            if (refused) {
                s.password.clear();
                ERRBEEP(port);
                ERRMESS(port, QStringLiteral("Parola kabul edilmedi.\n\n") + opened.error, kLibraryTitle);
            }
            LibraryPasswordDialog ask(&w, settings.user.isEmpty() ? QStringLiteral("(varsayılan)") : settings.user,
                                      settings.host);
            if (runModal(ask, w.dialogRunner()) != QDialog::Accepted || ask.password()->text().isEmpty())
                return false;
            s.password = ask.password()->text();
            s.passwordFor = conninfo;
            continue;
        }
        if (!opened.db) {
            ERRBEEP(port);
            ERRMESS(port, opened.error, kLibraryTitle);
            return false;
        }
        if (!opened.ready.ok()) {
            ERRBEEP(port);
            ERRMESS(port, opened.ready.message, kLibraryTitle);
            return false;
        }
        s.db = std::move(opened.db);
        port.statusText(QStringLiteral("Kütüphaneye bağlanıldı: %1@%2/%3%4")
                            .arg(opened.user, settings.host, settings.database,
                                 s.db->encrypted() ? QStringLiteral(" (şifreli)") : QString()));
        return true;
    }
}

// The session's connection, made first (with the connection dialog) when
// there is none or it was lost.
PgConnection* connection(STANDARDSHELLWINDOW& w)
{
    LibrarySession& s = sessionOf(w);
    if (s.db && s.db->alive())
        return s.db.get();
    s.db.reset();
    return KUTUPHANEBAGLAN(w) ? s.db.get() : nullptr;
}

// After a failed answer: a lost connection is dropped (the next command
// connects again) and told with what stayed as it was.
void tellFailure(STANDARDSHELLWINDOW& w, const LibraryAnswer& answer, bool cancelled, const QString& cancelledText)
{
    UserPort& port = w.port();
    LibrarySession& s = sessionOf(w);
    ERRBEEP(port);
    if (answer.outcome == LibraryOutcome::Lost || (s.db && !s.db->alive())) {
        s.db.reset();
        ERRMESS(port, QStringLiteral("Kütüphane sunucusuyla bağlantı koptu.\n\n") + answer.message + kLostTail,
                kLibraryTitle);
        return;
    }
    if (cancelled) {
        ERRMESS(port, cancelledText, kLibraryTitle);
        return;
    }
    ERRMESS(port, answer.message, kLibraryTitle);
}

// A library command's call on the session's connection, off the window's
// thread, with İptal asking the server to stop it.
template <class T>
T call(STANDARDSHELLWINDOW& w, PgConnection* db, const QString& what, std::function<T(Library&)> work,
       bool* cancelled)
{
    T answer;
    runWithBox<T>(
        &w, what,
        [db, work = std::move(work)] {
            Library library(*db);
            return work(library);
        },
        [db] { db->cancel(); }, &answer, cancelled);
    return answer;
}

// The versions of a name, or none after a box said why.
QList<LibraryVersion> versionsOf(STANDARDSHELLWINDOW& w, const QString& name)
{
    PgConnection* db = sessionOf(w).db.get();
    if (!db)
        return {};
    bool cancelled = false;
    const LibraryHistory h = call<LibraryHistory>(
        w, db, QStringLiteral("%1 sürümleri okunuyor...").arg(name),
        [name](Library& l) { return l.history(name); }, &cancelled);
    if (!h.ok()) {
        tellFailure(w, h, cancelled, QStringLiteral("İptal edildi."));
        return {};
    }
    return h.versions;
}

// The names the library holds, or FALSE after a box said why.
bool libraryNames(STANDARDSHELLWINDOW& w, PgConnection* db, QList<LibraryNames::Item>* items)
{
    bool cancelled = false;
    const LibraryNames names = call<LibraryNames>(
        w, db, QStringLiteral("Kütüphanedeki adlar okunuyor..."), [](Library& l) { return l.names(); }, &cancelled);
    if (!names.ok()) {
        tellFailure(w, names, cancelled, QStringLiteral("İptal edildi."));
        return false;
    }
    if (names.items.isEmpty()) {
        MESS(w.port(), QStringLiteral("Kütüphanede henüz hiç problem yok. Bir problemi \"Kütüphaneye Gönder\" "
                                      "ile ekleyebilirsiniz."));
        return false;
    }
    *items = names.items;
    return true;
}

// The open problem's name in the library: its file's name without the
// extension.
QString openProblemName()
{
    return G().isOpen() ? QFileInfo(G().OPROBSERVER->path()).completeBaseName() : QString();
}

// Chooses versions in the browse dialog: FALSE when none were chosen.
bool chooseVersions(STANDARDSHELLWINDOW& w, LibraryBrowseDialog::Mode mode, QString* name, QList<int>* numbers)
{
    PgConnection* db = connection(w);
    if (!db)
        return false;
    QList<LibraryNames::Item> items;
    if (!libraryNames(w, db, &items))
        return false;
    UserPort& port = w.port();
    LibraryBrowseDialog dialog(
        &w, mode, items, openProblemName(), [&w](const QString& n) { return versionsOf(w, n); },
        [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return false;
    *name = dialog.chosenName();
    *numbers = dialog.chosenNumbers();
    return true;
}

LibraryFetched fetchVersion(STANDARDSHELLWINDOW& w, const QString& name, int number, bool* ok)
{
    *ok = false;
    PgConnection* db = sessionOf(w).db.get();
    if (!db)
        return {};
    bool cancelled = false;
    LibraryFetched f = call<LibraryFetched>(
        w, db, QStringLiteral("%1 sürüm %2 alınıyor...").arg(name).arg(number),
        [name, number](Library& l) { return l.fetch(name, number); }, &cancelled);
    if (!f.ok()) {
        tellFailure(w, f, cancelled, QStringLiteral("İptal edildi: sürüm alınmadı, hiçbir dosya yazılmadı."));
        return f;
    }
    *ok = true;
    return f;
}

#ifndef ZEVA_LIBRARY_COMPARE
// Two versions' particulars, for a program without the comparison report.
QString versionParticulars(const LibraryFetched& f)
{
    const LibraryVersion& v = f.version;
    QStringList lines;
    lines << versionLabel(v);
    lines << QStringLiteral("  Yazan     : %1").arg(v.author);
    lines << QStringLiteral("  Tarih     : %1").arg(libraryTimeText(v.savedAt));
    lines << QStringLiteral("  Başlangıç : %1").arg(v.base > 0 ? QString::number(v.base) : QStringLiteral("-"));
    lines << QStringLiteral("  Boyut     : %1 bayt").arg(f.content.size());
    lines << QStringLiteral("  Açıklama  : %1").arg(v.comment);
    return lines.join(QLatin1Char('\n'));
}
#endif

// The version a file starts from: the one it was fetched from or last sent
// as in this run, else the one its library note names (fetched or sent in an
// earlier run). The note is read here whether or not the file was changed
// since: a file edited and saved still started from that version (only a
// batch sheet needs the file unchanged, libraryOriginOf).
int baseVersionOf(STANDARDSHELLWINDOW& w, const QString& path)
{
    const int kept = sessionOf(w).bases.value(baseKey(path), 0);
    if (kept > 0)
        return kept;
    QByteArray note;
    if (readRegularFile(libraryOriginPath(path), &note, 64 * 1024) != FileRead::Read)
        return 0;
    QString name;
    int number = 0;
    for (const QByteArray& line : note.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QStringLiteral("AD=")))
            name = text.mid(3);
        else if (text.startsWith(QStringLiteral("SURUM=")))
            number = text.mid(6).toInt();
    }
    return name.compare(QFileInfo(path).completeBaseName(), Qt::CaseInsensitive) == 0 && number > 0 ? number : 0;
}

// The file holds version `v` now: kept for this run, and told by the note
// beside the file for batch sheets and later runs. A note that cannot be
// written is told in the status bar; the file itself is whole either way.
void remember(STANDARDSHELLWINDOW& w, const QString& path, const LibraryVersion& v, const QByteArray& content)
{
    sessionOf(w).bases.insert(baseKey(path), v.number);
    QString why;
    if (!writeLibraryOrigin(path, originOf(v), content, &why))
        w.port().statusText(QStringLiteral("Kütüphane notu yazılamadı: ") + why);
}

}  // namespace

int libraryBaseOf(STANDARDSHELLWINDOW& w, const QString& path)
{
    return baseVersionOf(w, path);
}

bool KUTUPHANEBAGLAN(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    LibraryConnectDialog dialog(&w, readLibraryConnectSettings(), [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return false;
    const LibraryConnectSettings settings = dialog.settings();
    if (!writeLibraryConnectSettings(settings))
        port.statusText(QStringLiteral("Bağlantı ayarları kaydedilemedi..."));
    LibrarySession& s = sessionOf(w);
    s.db.reset();
    return connectWith(w, settings);
}

bool KUTUPHANEYEGONDER(STANDARDSHELLWINDOW& w)
{
    if (!G().isOpen())
        return false;
    UserPort& port = w.port();
    if (G().anyChanged()) {
        const int reply = ASK(port, kLibraryTitle,
                              QStringLiteral("Açık problemde kaydedilmemiş değişiklikler var. Kütüphaneye dosyanın "
                                             "diskteki hali gönderilir.\n\nÖnce kaydedilsin mi?"),
                              BOX_YESNO_QUESTION);
        if (reply != REPLY_YES) {
            port.statusText(QStringLiteral("Gönderilmedi: önce problemi kaydediniz."));
            return false;
        }
        if (!w.fileCommands().KAYDET() || G().anyChanged())
            return false;
    }
    const QString path = G().OPROBSERVER->path();
    // The file as it stands on disk, with its cost as solved: what
    // zeva-library would send for it.
    LibraryPublish p;
    QString error;
    QString note;
    if (!readPublishFile(path, &p, &error, &note)) {
        ERRBEEP(port);
        ERRMESS(port, error, kLibraryTitle);
        return false;
    }
    const QByteArray bytes = p.content;
    PgConnection* db = connection(w);
    if (!db)
        return false;
    const QString name = openProblemName();
    const int base = baseVersionOf(w, path);
    LibraryPublishDialog dialog(&w, name, QFileInfo(path).fileName(), base,
                                [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return false;
    p.name = name;
    p.comment = dialog.commentText();
    p.base = base;
    bool cancelled = false;
    const LibraryPublished done = call<LibraryPublished>(
        w, db, QStringLiteral("%1 kütüphaneye gönderiliyor...").arg(name),
        [p](Library& l) { return l.publish(p); }, &cancelled);
    if (done.outcome == LibraryOutcome::Conflict) {
        ERRBEEP(port);
        QString text = QStringLiteral("%1 gönderilmedi: kütüphanede daha yeni bir sürüm var.\n\n").arg(name);
        if (done.newer)
            text += QStringLiteral("Sürüm %1, %2 tarafından %3 tarihinde kaydedildi.\n")
                        .arg(done.newer->number)
                        .arg(done.newer->author, libraryTimeText(done.newer->savedAt));
        text += base > 0 ? QStringLiteral("Sizin dosyanız sürüm %1'den başlamıştı.\n").arg(base)
                         : QStringLiteral("Sizin dosyanız kütüphaneden alınmamıştı.\n");
        text += QStringLiteral("\nKütüphaneye bir şey yazılmadı; dosyanız değişmedi. Yeni sürümü \"Kütüphaneden Aç\" "
                               "ile alıp değişikliklerinizi onun üzerine yapınız.");
        ERRMESS(port, text, kLibraryTitle);
        return false;
    }
    if (!done.ok()) {
        tellFailure(w, done, cancelled, QStringLiteral("İptal edildi: kütüphaneye bir şey yazılmadı."));
        return false;
    }
    LibraryVersion made;
    made.name = name;
    made.number = done.number;
    remember(w, path, made, bytes);
    DONEBEEP(port);
    QString said = done.message.isEmpty() ? QStringLiteral("%1 sürüm %2 kütüphaneye kaydedildi.").arg(name).arg(done.number)
                                          : done.message;
    if (!note.isEmpty())
        said += QStringLiteral("\n\n") + note;
    MESS(port, said);
    return true;
}

bool KUTUPHANEDENAC(STANDARDSHELLWINDOW& w)
{
    QString name;
    QList<int> numbers;
    if (!chooseVersions(w, LibraryBrowseDialog::Mode::Open, &name, &numbers))
        return false;
    UserPort& port = w.port();
    bool ok = false;
    const LibraryFetched f = fetchVersion(w, name, numbers.value(0), &ok);
    if (!ok)
        return false;
    const QString folder = w.fileCommands().dataFolder();
    QString target = port.askSaveFileName(QStringLiteral("Kütüphaneden Aç"),
                                          QDir(folder).filePath(name + QStringLiteral(".ZVF")),
                                          {QStringLiteral("*.ZVF")});
    if (target.isEmpty())
        return false;
    if (QFileInfo(target).isRelative())
        target = QDir(folder).filePath(target);
    if (QFileInfo(target).suffix().compare(QStringLiteral("ZVF"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".ZVF");
    const QString existing = findExistingPath(target);
    if (!existing.isEmpty())
        target = existing;
    const QString label = QStringLiteral("%1 sürüm %2").arg(name).arg(f.version.number);
    bool same = false;
    if (!existing.isEmpty()) {
        QByteArray old;
        QString why;
        const FileRead read = readRegularFile(existing, &old, kMaxDataFileSize, &why);
        if (read == FileRead::NotRegular || read == FileRead::TooLarge) {
            ERRBEEP(port);
            ERRMESS(port, existing + QStringLiteral(": ") + why, kLibraryTitle);
            return false;
        }
        same = read == FileRead::Read && old == f.content;
        if (!same
            && ASK(port, QStringLiteral("Uyarı..."),
                   QStringLiteral("%1 dosyası var ve kütüphanedeki %2 ile aynı değil.\n\nÜzerine yazılsın mı?")
                       .arg(existing, label),
                   BOX_YESNO_EXCLAMATION | BOX_DEFAULT_SECOND)
                   != REPLY_YES)
            return false;
    }
    // Over the open problem's own file with changes not saved: the problem is
    // closed first (with its offer to save), so that its save cannot go over
    // the version afterwards. Without changes it stays open until the new
    // file is, and a write that fails leaves it as it was.
    if (G().isOpen() && G().anyChanged() && sameRunFile(G().OPROBSERVER->path(), target)
        && !w.fileCommands().FILECLOSE())
        return false;
    if (!same) {
        QString why;
        if (!writeOutputFile(RunFile{QStringLiteral("kütüphane sürümü"), target}, f.content, &why)) {
            ERRBEEP(port);
            ERRMESS(port, target + QStringLiteral(": yazılamadı: ") + why, kLibraryTitle);
            return false;
        }
    }
    if (!w.DOOPENFILE(target))
        return false;
    remember(w, target, f.version, f.content);
    port.statusText(label + QStringLiteral(" kütüphaneden açıldı."));
    return true;
}

bool KUTUPHANEGECMIS(STANDARDSHELLWINDOW& w)
{
    if (!G().isOpen())
        return false;
    PgConnection* db = connection(w);
    if (!db)
        return false;
    const QString name = openProblemName();
    bool cancelled = false;
    const LibraryHistory h = call<LibraryHistory>(
        w, db, QStringLiteral("%1 geçmişi okunuyor...").arg(name), [name](Library& l) { return l.history(name); },
        &cancelled);
    if (h.outcome == LibraryOutcome::NotFound) {
        MESS(w.port(), QStringLiteral("%1 kütüphanede yok. \"Kütüphaneye Gönder\" ile ilk sürümünü "
                                      "gönderebilirsiniz.")
                           .arg(name));
        return false;
    }
    if (!h.ok()) {
        tellFailure(w, h, cancelled, QStringLiteral("İptal edildi."));
        return false;
    }
    LibraryHistoryDialog dialog(&w, name, h.versions);
    runModal(dialog, w.dialogRunner());
    return true;
}

bool KUTUPHANEKARSILASTIR(STANDARDSHELLWINDOW& w)
{
    QString name;
    QList<int> numbers;
    if (!chooseVersions(w, LibraryBrowseDialog::Mode::Compare, &name, &numbers) || numbers.size() != 2)
        return false;
    bool ok = false;
    const LibraryFetched a = fetchVersion(w, name, numbers[0], &ok);
    if (!ok)
        return false;
    const LibraryFetched b = fetchVersion(w, name, numbers[1], &ok);
    if (!ok)
        return false;
#ifdef ZEVA_LIBRARY_COMPARE
    const QString text = compareReport(a, b);
#else
    const QString text = versionParticulars(a) + QStringLiteral("\n\n") + versionParticulars(b)
                         + (a.content == b.content ? QStringLiteral("\n\nİki sürümün dosyası aynı.")
                                                   : QStringLiteral("\n\nİki sürümün dosyası farklı."));
#endif
    LibraryTextDialog dialog(&w, QStringLiteral("%1: sürüm %2 ile sürüm %3").arg(name).arg(numbers[0]).arg(numbers[1]),
                             text);
    runModal(dialog, w.dialogRunner());
    return true;
}

bool KUTUPHANEONAYLA(STANDARDSHELLWINDOW& w)
{
    QString name;
    QList<int> numbers;
    if (!chooseVersions(w, LibraryBrowseDialog::Mode::Approve, &name, &numbers) || numbers.size() != 1)
        return false;
    UserPort& port = w.port();
    const int number = numbers[0];
    PgConnection* db = sessionOf(w).db.get();
    if (!db)
        return false;
    bool cancelled = false;
    const LibraryAnswer answer = call<LibraryAnswer>(
        w, db, QStringLiteral("%1 sürüm %2 onaylanıyor...").arg(name).arg(number),
        [name, number](Library& l) { return l.approve(name, number); }, &cancelled);
    if (answer.outcome == LibraryOutcome::NoRight || answer.outcome == LibraryOutcome::Refused) {
        ERRBEEP(port);
        ERRMESS(port, QStringLiteral("%1 sürüm %2 onaylanmadı.\n\n").arg(name).arg(number) + answer.message,
                kLibraryTitle);
        return false;
    }
    if (!answer.ok()) {
        tellFailure(w, answer, cancelled, QStringLiteral("İptal edildi: onay kaydedilmedi."));
        return false;
    }
    DONEBEEP(port);
    MESS(port, answer.message.isEmpty() ? QStringLiteral("%1 sürüm %2 onaylandı.").arg(name).arg(number)
                                        : answer.message);
    return true;
}

void installLibraryCommands(STANDARDSHELLWINDOW& w)
{
    sessionOf(w);
    w.setCommand(QStringLiteral("KUTUPHANEBAGLAN"), [&w] { KUTUPHANEBAGLAN(w); });
    w.setCommand(QStringLiteral("KUTUPHANEYEGONDER"), [&w] { KUTUPHANEYEGONDER(w); });
    w.setCommand(QStringLiteral("KUTUPHANEDENAC"), [&w] { KUTUPHANEDENAC(w); });
    w.setCommand(QStringLiteral("KUTUPHANEGECMIS"), [&w] { KUTUPHANEGECMIS(w); });
    w.setCommand(QStringLiteral("KUTUPHANEKARSILASTIR"), [&w] { KUTUPHANEKARSILASTIR(w); });
    w.setCommand(QStringLiteral("KUTUPHANEONAYLA"), [&w] { KUTUPHANEONAYLA(w); });
    // Sending and the history are of the open problem: available while a
    // problem file is open, as "Ka&pat..." is.
    w.followItem(ITEM_KUTUPHANEYEGONDER, 3530);
    w.followItem(ITEM_KUTUPHANEGECMIS, 3530);
}

}  // namespace zeva

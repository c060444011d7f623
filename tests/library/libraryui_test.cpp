// The "&Kütüphane" menu in the main window as the program wires it, against a
// PostgreSQL server of the test's own: the items and their greying, the
// connection dialog (kept without a password, bad input refused), sending the
// open problem, a stale send refused naming who saved the newer version with
// nothing written, a version fetched into a file and opened, the approval of
// one who may not approve told, İptal on the box while the server is held up
// by a lock, a lost server told with the open file unchanged, and F1 in each
// dialog.
#include "core/activeproblem.h"
#include "core/libraryorigin.h"
#include "core/problemfile.h"
#include "library/library.h"
#include "library/schema.h"
#include "library/ui/librarycommands.h"
#include "library/ui/librarydialogs.h"
#include "platform/atomicfile.h"
#include "platform/settingsstore.h"
#include "shell/app/programwiring.h"
#include "shell/helptopics.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/helplauncher.h"
#include "support/pgserver.h"
#include "support/programwindow.h"
#include "support/toolrun.h"
#include "support/waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeva::test {
namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LibraryUiTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ZEVA_REQUIRE_PG_SERVER();
        LocalPgServer& server = sharedPgServer();
        server_ = &server;
        db_ = server.createDatabase(QStringLiteral("zevaui"));
        QString error;
        auto super = PgConnection::open(server.conninfo(QStringLiteral("zeva_test_super"), db_), &error);
        ASSERT_TRUE(super) << error.toStdString();
        ASSERT_TRUE(initializeLibrary(*super, true, &error)) << error.toStdString();
        // Login roles belong to the whole server: each test names its own.
        for (const auto& [who, group] : {std::pair{"ayse", "zeva_nutritionist"}, std::pair{"mehmet", "zeva_nutritionist"},
                                         std::pair{"onayci", "zeva_approver"}}) {
            const QString name = login(QString::fromLatin1(who));
            ASSERT_TRUE(server.createLogin(name, QString::fromLatin1(group))) << name.toStdString();
        }
    }

    QString login(const QString& who) const { return who + QLatin1Char('_') + db_; }
    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }

    // A connection of its own for `who` (as another nutritionist's program).
    std::unique_ptr<PgConnection> connectAs(const QString& who)
    {
        QString error;
        auto c = PgConnection::open(server_->conninfo(who, db_), &error);
        EXPECT_TRUE(c) << error.toStdString();
        return c;
    }

    int versionCount(const QString& name)
    {
        auto c = connectAs(QStringLiteral("zeva_test_super"));
        const PgResult r = c->exec(QStringLiteral("SELECT count(*) FROM versions v JOIN documents d ON d.id = "
                                                  "v.document_id WHERE d.name = $1"),
                                   {name});
        EXPECT_TRUE(r.ok()) << r.serverText().toStdString();
        return r.ok() ? int(r.integer(0, 0)) : -1;
    }

    STANDARDSHELLWINDOW& window()
    {
        STANDARDSHELLWINDOW& w = newWindow({wireProgramWindow}, [this](QDialog& d) { return answer(d); });
        w.setDialogRunner([this](QDialog& d) { return answer(d); });
        return w;
    }

    // Fills the connection dialog for `who` on the test's server.
    void fillConnect(LibraryConnectDialog& c, const QString& who)
    {
        c.host()->setText(QStringLiteral("127.0.0.1"));
        c.port()->setText(QString::number(server_->port()));
        c.database()->setText(db_);
        c.user()->setText(login(who));
        c.sslMode()->setCurrentText(QStringLiteral("disable"));
    }

    // Answers the program's dialogs: the scripted one of its kind, a file
    // dialog with the next name (a null one: İptal), a question with the next
    // reply (Yes when none is given), each box's text kept.
    int answer(QDialog& d)
    {
        ++dialogs_;
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            if (fileNames_.isEmpty()) {
                ADD_FAILURE() << "unexpected file dialog " << d.windowTitle().toStdString();
                d.reject();
                return d.result();
            }
            const QString name = fileNames_.takeFirst();
            if (name.isNull()) {  // İptal
                fd->reject();
                return fd->result();
            }
            auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->setText(name);
            static_cast<QDialog*>(fd)->accept();
            return fd->result();
        }
        d.open();
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            boxes_ << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
                return box->result();
            }
            const bool yes = replies_.isEmpty() ? true : replies_.takeFirst();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            return box->result();
        }
        if (auto* c = qobject_cast<LibraryConnectDialog*>(&d))
            return run(connect_, *c);
        if (auto* p = qobject_cast<LibraryPasswordDialog*>(&d))
            return run(password_, *p);
        if (auto* p = qobject_cast<LibraryPublishDialog*>(&d))
            return run(publish_, *p);
        if (auto* b = qobject_cast<LibraryBrowseDialog*>(&d))
            return run(browse_, *b);
        if (auto* h = qobject_cast<LibraryHistoryDialog*>(&d))
            return run(history_, *h);
        if (auto* t = qobject_cast<LibraryTextDialog*>(&d))
            return run(text_, *t);
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString() << " "
                      << d.metaObject()->className();
        d.reject();
        return d.result();
    }

    template <class D>
    static int run(std::function<int(D&)>& script, D& d)
    {
        if (!script) {
            ADD_FAILURE() << "the dialog " << d.windowTitle().toStdString() << " was not expected";
            d.reject();
            return d.result();
        }
        return script(d);
    }

    // Connects as `who` from the menu.
    void connectFromMenu(STANDARDSHELLWINDOW& w, const QString& who)
    {
        connect_ = [this, who](LibraryConnectDialog& c) {
            fillConnect(c, who);
            c.okButton()->click();
            return c.result();
        };
        choose(w, ITEM_KUTUPHANEBAGLAN);
    }

    // Opens `file`, connects as ayse and sends it as version 1 from the menu.
    void openAndSend(STANDARDSHELLWINDOW& w, const QString& file, const QString& comment)
    {
        ASSERT_TRUE(w.DOOPENFILE(file));
        connectFromMenu(w, QStringLiteral("ayse"));
        publishFromMenu(w, comment);
        ASSERT_EQ(libraryBaseOf(w, file), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
    }

    // Sends the open problem with `comment` from the menu.
    void publishFromMenu(STANDARDSHELLWINDOW& w, const QString& comment)
    {
        publish_ = [comment](LibraryPublishDialog& p) {
            p.comment()->setPlainText(comment);
            p.okButton()->click();
            return p.result();
        };
        choose(w, ITEM_KUTUPHANEYEGONDER);
    }

    LocalPgServer* server_ = nullptr;
    QString db_;
    QStringList boxes_;
    QList<bool> replies_;
    QStringList fileNames_;
    int dialogs_ = 0;
    std::function<int(LibraryConnectDialog&)> connect_;
    std::function<int(LibraryPasswordDialog&)> password_;
    std::function<int(LibraryPublishDialog&)> publish_;
    std::function<int(LibraryBrowseDialog&)> browse_;
    std::function<int(LibraryHistoryDialog&)> history_;
    std::function<int(LibraryTextDialog&)> text_;
};

TEST_F(LibraryUiTest, TheMenusItemsAreThereAndGreyedWhileNoProblemIsOpen)
{
    STANDARDSHELLWINDOW& w = window();
    ShellMenu& menu = *w.mainMenu();
    QAction* popup = menu.action(ITEM_KUTUPHANE);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), QStringLiteral("&Kütüphane"));
    ASSERT_NE(popup->menu(), nullptr);
    const struct {
        int id;
        const char* caption;
        bool needsProblem;
    } items[] = {
        {ITEM_KUTUPHANEBAGLAN, "&Bağlan...", false},
        {ITEM_KUTUPHANEYEGONDER, "Kütüphaneye &Gönder...", true},
        {ITEM_KUTUPHANEDENAC, "Kütüphaneden &Aç...", false},
        {ITEM_KUTUPHANEGECMIS, "G&eçmiş...", true},
        {ITEM_KUTUPHANEKARSILASTIR, "&Karşılaştır...", false},
        {ITEM_KUTUPHANEONAYLA, "&Onayla...", false},
    };
    for (const auto& i : items) {
        QAction* a = menu.action(i.id);
        ASSERT_NE(a, nullptr) << i.id;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_TRUE(popup->menu()->actions().contains(a)) << i.caption;
        EXPECT_EQ(a->isEnabled(), !i.needsProblem) << i.caption << " with no problem open";
    }
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    for (const auto& i : items)
        EXPECT_TRUE(menu.action(i.id)->isEnabled()) << i.caption << " with a problem open";
    ASSERT_TRUE(w.fileCommands().FILECLOSE());
    for (const auto& i : items)
        EXPECT_EQ(menu.action(i.id)->isEnabled(), !i.needsProblem) << i.caption << " after the close";
    EXPECT_EQ(dialogs_, 0);
}

// The dialog refuses what cannot be used and stays; İptal and Esc leave it
// with nothing kept; Bağlan keeps the settings, never a password.
TEST_F(LibraryUiTest, TheConnectionDialogKeepsItsSettingsAndNoPassword)
{
    STANDARDSHELLWINDOW& w = window();
    const struct {
        const char* field;
        const char* value;
        const char* box;
    } bad[] = {
        {"port", "beşbin", "Port 1 ile 65535"},
        {"port", "70000", "Port 1 ile 65535"},
        {"host", "", "Sunucu adı"},
        {"database", "  ", "Veritabanı adı girilmedi"},
    };
    int refusals = 0;
    connect_ = [&](LibraryConnectDialog& c) {
        for (const auto& b : bad) {
            fillConnect(c, QStringLiteral("ayse"));
            QLineEdit* edit = QByteArray(b.field) == "port" ? c.port() : QByteArray(b.field) == "host" ? c.host()
                                                                                                        : c.database();
            edit->setText(QString::fromUtf8(b.value));
            const qsizetype before = boxes_.size();
            c.okButton()->click();
            EXPECT_TRUE(c.isVisible()) << b.field << "=" << b.value;
            EXPECT_EQ(boxes_.size(), before + 1);
            if (boxes_.size() == before + 1) {
                EXPECT_TRUE(boxes_.last().startsWith(QString::fromUtf8(b.box))) << boxes_.last().toStdString();
                ++refusals;
            }
        }
        c.cancelButton()->click();
        return c.result();
    };
    choose(w, ITEM_KUTUPHANEBAGLAN);
    EXPECT_EQ(refusals, 4);
    quint32 type = 0;
    SettingsValue value;
    EXPECT_NE(settingsStore()->queryValue(HKEY_CURRENT_USER, kLibrarySettingsKey, QStringLiteral("Sunucu"), 4096,
                                          &type, &value),
              SETTINGS_OK)
        << "İptal keeps nothing";

    connect_ = [](LibraryConnectDialog& c) {
        QTest::keyClick(&c, Qt::Key_Escape);
        EXPECT_FALSE(c.isVisible());
        return c.result();
    };
    choose(w, ITEM_KUTUPHANEBAGLAN);

    boxes_.clear();
    connectFromMenu(w, QStringLiteral("ayse"));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    const LibraryConnectSettings kept = readLibraryConnectSettings();
    EXPECT_EQ(kept.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(kept.port, QString::number(server_->port()));
    EXPECT_EQ(kept.database, db_);
    EXPECT_EQ(kept.user, login(QStringLiteral("ayse")));
    EXPECT_EQ(kept.sslMode, QStringLiteral("disable"));
    ASSERT_EQ(settingsStore()->openKey(HKEY_CURRENT_USER, kLibrarySettingsKey), SETTINGS_OK);
    for (const char* n : {"Sunucu", "Port", "Veritabani", "Kullanici", "SSLKipi"}) {
        EXPECT_EQ(settingsStore()->queryValue(HKEY_CURRENT_USER, kLibrarySettingsKey, QString::fromLatin1(n), 4096,
                                              &type, &value),
                  SETTINGS_OK)
            << n;
    }
    for (const char* n : {"Parola", "Password", "Sifre"})
        EXPECT_NE(settingsStore()->queryValue(HKEY_CURRENT_USER, kLibrarySettingsKey, QString::fromLatin1(n), 4096,
                                              &type, &value),
                  SETTINGS_OK)
            << n;
    // The next dialog offers what was kept.
    connect_ = [this](LibraryConnectDialog& c) {
        EXPECT_EQ(c.user()->text(), login(QStringLiteral("ayse")));
        EXPECT_EQ(c.sslMode()->currentText(), QStringLiteral("disable"));
        c.cancelButton()->click();
        return c.result();
    };
    choose(w, ITEM_KUTUPHANEBAGLAN);
}

// A login with a password (the server's rules ask one of it alone): the
// box asks, a wrong one is told and asked again, the right one connects and
// is used again in the run without asking; no password is kept in the
// settings; İptal at the box connects nothing.
TEST_F(LibraryUiTest, APasswordTheServerAsksForIsAskedAndKeptForTheRunOnly)
{
    const QString who = QStringLiteral("parolali_") + db_;
    const QString secret = QStringLiteral("Gizli-Şifre1");
    ASSERT_TRUE(server_->sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'; GRANT zeva_nutritionist TO %1;")
                                 .arg(who, secret)));
    // The server's rules: that login by password over TCP, everyone else
    // trusted as before.
    auto super = connectAs(QStringLiteral("zeva_test_super"));
    const PgResult hba = super->exec(QStringLiteral("SHOW hba_file"));
    ASSERT_TRUE(hba.ok() && hba.rows() == 1);
    const QString rules = QStringLiteral("host all %1 127.0.0.1/32 scram-sha-256\n"
                                         "local all all trust\n"
                                         "host all all 127.0.0.1/32 trust\n"
                                         "host all all ::1/128 trust\n")
                              .arg(who);
    // COPY takes no parameters: the lines go through a table of the session.
    ASSERT_TRUE(super->exec(QStringLiteral("CREATE TEMP TABLE rules (n serial, line text)")).ok());
    ASSERT_TRUE(super->exec(QStringLiteral("INSERT INTO rules (line) SELECT unnest(string_to_array(rtrim($1, "
                                           "E'\\n'), E'\\n'))"),
                            {rules})
                    .ok());
    const PgResult written = super->exec(
        QStringLiteral("COPY (SELECT line FROM rules ORDER BY n) TO '%1'").arg(hba.text(0, 0)));
    ASSERT_TRUE(written.ok()) << written.serverText().toStdString();
    ASSERT_TRUE(super->exec(QStringLiteral("SELECT pg_reload_conf()")).ok());
    const auto asks = [this, &who] {
        QString error;
        bool needs = false;
        auto c = PgConnection::open(server_->conninfo(who, db_), &error, QString(), QString(), &needs);
        return !c && needs;
    };
    ASSERT_TRUE(waitFor(asks, "the server's new rules", 10000));

    STANDARDSHELLWINDOW& w = window();
    QStringList typed{QStringLiteral("yanlış"), secret};
    int asked = 0;
    password_ = [&](LibraryPasswordDialog& p) {
        ++asked;
        EXPECT_EQ(p.password()->echoMode(), QLineEdit::Password);
        if (typed.isEmpty()) {
            p.cancelButton()->click();
            return p.result();
        }
        p.password()->setText(typed.takeFirst());
        p.okButton()->click();
        return p.result();
    };
    connectFromMenu(w, QStringLiteral("parolali"));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Parola kabul edilmedi."))) << boxes_[0].toStdString();

    // Connected: the library answers, and connecting again in this run uses
    // the password typed without asking.
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    boxes_.clear();
    publishFromMenu(w, QStringLiteral("parolayla"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("sürüm 1"))) << boxes_[0].toStdString();
    connectFromMenu(w, QStringLiteral("parolali"));
    EXPECT_EQ(asked, 2);

    // Nothing kept holds it.
    quint32 type = 0;
    SettingsValue value;
    for (const char* n : {"Sunucu", "Port", "Veritabani", "Kullanici", "SSLKipi"}) {
        ASSERT_EQ(settingsStore()->queryValue(HKEY_CURRENT_USER, kLibrarySettingsKey, QString::fromLatin1(n), 4096,
                                              &type, &value),
                  SETTINGS_OK);
        EXPECT_FALSE(value.text.contains(secret)) << n;
    }
    QStringList subkeys;
    settingsStore()->enumSubkeys(HKEY_CURRENT_USER, kLibrarySettingsKey, &subkeys);
    EXPECT_TRUE(subkeys.isEmpty());

    // A new main window is a new run: asked again; İptal connects nothing.
    STANDARDSHELLWINDOW& next = window();
    connectFromMenu(next, QStringLiteral("parolali"));
    EXPECT_EQ(asked, 3);
}

// Sending from the menu: the first connects, refuses an empty comment, and
// makes version 1 with the file's bytes; an unsaved change is saved first;
// the next send starts from version 1.
TEST_F(LibraryUiTest, TheOpenProblemIsSentFromTheMenu)
{
    STANDARDSHELLWINDOW& w = window();
    const QString file = data(QStringLiteral("BROYLER.ZVF"));
    ASSERT_TRUE(w.DOOPENFILE(file));
    connect_ = [this](LibraryConnectDialog& c) {
        fillConnect(c, QStringLiteral("ayse"));
        c.okButton()->click();
        return c.result();
    };
    // Not in the library yet: its history says so.
    choose(w, ITEM_KUTUPHANEGECMIS);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("BROYLER kütüphanede yok."))) << boxes_[0].toStdString();
    boxes_.clear();
    publish_ = [this](LibraryPublishDialog& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Kütüphaneye Gönder"));
        p.okButton()->click();  // no comment
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(boxes_.value(0).startsWith(QStringLiteral("Açıklama girilmedi"))) << boxes_.value(0).toStdString();
        p.comment()->setPlainText(QStringLiteral("İlk sürüm: mısır ve soya"));
        p.okButton()->click();
        return p.result();
    };
    choose(w, ITEM_KUTUPHANEYEGONDER);
    ASSERT_EQ(boxes_.size(), 2) << boxes_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes_[1].contains(QStringLiteral("sürüm 1"))) << boxes_[1].toStdString();
    EXPECT_EQ(libraryBaseOf(w, file), 1);

    auto other = connectAs(login(QStringLiteral("mehmet")));
    Library library(*other);
    LibraryFetched v1 = library.fetch(QStringLiteral("BROYLER"), 1);
    ASSERT_TRUE(v1.ok()) << v1.message.toStdString();
    EXPECT_EQ(v1.content, fileBytes(file));
    EXPECT_EQ(v1.version.author, login(QStringLiteral("ayse")));
    EXPECT_EQ(v1.version.comment, QStringLiteral("İlk sürüm: mısır ve soya"));

    // A change not saved: asked, saved, then sent as version 2 from 1.
    G().LPARAMCHANGED = true;
    boxes_.clear();
    replies_ = {true};
    publishFromMenu(w, QStringLiteral("kaydedilip gönderildi"));
    ASSERT_EQ(boxes_.size(), 2) << boxes_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("kaydedilmemiş"))) << boxes_[0].toStdString();
    EXPECT_FALSE(G().anyChanged());
    const LibraryFetched v2 = library.fetch(QStringLiteral("BROYLER"), 2);
    ASSERT_TRUE(v2.ok()) << v2.message.toStdString();
    EXPECT_EQ(v2.version.base, 1);
    EXPECT_EQ(v2.content, fileBytes(file));
    EXPECT_EQ(libraryBaseOf(w, file), 2);
    EXPECT_EQ(libraryOriginLabel(file), QStringLiteral("BROYLER sürüm 2 (onaysız)"));

    // Not saved when asked: nothing is sent.
    G().LPARAMCHANGED = true;
    boxes_.clear();
    replies_ = {false};
    publish_ = nullptr;
    choose(w, ITEM_KUTUPHANEYEGONDER);
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(versionCount(QStringLiteral("BROYLER")), 2);

    // İptal and Esc in the comment's dialog send nothing.
    G().LPARAMCHANGED = false;
    for (const bool esc : {false, true}) {
        publish_ = [esc](LibraryPublishDialog& p) {
            p.comment()->setPlainText(QStringLiteral("gönderilmeyecek"));
            if (esc)
                QTest::keyClick(&p, Qt::Key_Escape);
            else
                p.cancelButton()->click();
            return p.result();
        };
        choose(w, ITEM_KUTUPHANEYEGONDER);
    }
    EXPECT_EQ(versionCount(QStringLiteral("BROYLER")), 2);
}

// Another nutritionist sent version 2 meanwhile: the send from version 1 is
// refused naming who and when, and the library keeps its two versions.
TEST_F(LibraryUiTest, AStaleSendIsRefusedNamingTheNewerAuthorAndWritesNothing)
{
    STANDARDSHELLWINDOW& w = window();
    const QString file = data(QStringLiteral("BROYLER.ZVF"));
    ASSERT_NO_FATAL_FAILURE(openAndSend(w, file, QStringLiteral("ilk")));

    auto other = connectAs(login(QStringLiteral("mehmet")));
    LibraryPublish p;
    p.name = QStringLiteral("BROYLER");
    p.content = fileBytes(file) + QByteArray(" ");
    p.fileName = QStringLiteral("BROYLER.ZVF");
    p.comment = QStringLiteral("Mehmet'in fiyatları");
    p.base = 1;
    const LibraryPublished theirs = Library(*other).publish(p);
    ASSERT_TRUE(theirs.ok()) << theirs.message.toStdString();
    ASSERT_EQ(theirs.number, 2);

    boxes_.clear();
    publishFromMenu(w, QStringLiteral("benim değişikliklerim"));
    ASSERT_EQ(boxes_.size(), 1);
    const QString box = boxes_[0];
    EXPECT_TRUE(box.contains(QStringLiteral("gönderilmedi"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Sürüm 2, ") + login(QStringLiteral("mehmet")))) << box.toStdString();
    const LibraryHistory h = Library(*other).history(QStringLiteral("BROYLER"));
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(h.versions.size(), 2);
    EXPECT_TRUE(box.contains(libraryTimeText(h.versions[1].savedAt))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("bir şey yazılmadı"))) << box.toStdString();
    EXPECT_EQ(h.versions[1].author, login(QStringLiteral("mehmet")));
    EXPECT_EQ(libraryBaseOf(w, file), 1);

    // A copy never fetched, under a name the library holds: refused too.
    ASSERT_TRUE(QDir().mkpath(data(QStringLiteral("kopya"))));
    const QString copy = data(QStringLiteral("kopya/BROYLER.ZVF"));
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(w.DOOPENFILE(copy));
    boxes_.clear();
    publishFromMenu(w, QStringLiteral("başka bir kopya"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("kütüphaneden alınmamıştı"))) << boxes_[0].toStdString();
    EXPECT_EQ(versionCount(QStringLiteral("BROYLER")), 2);
}

// Two users share one library, one through the window and one through
// zeva-library: the cost each route records for the same file is one, the
// command's publish from the window's version makes the window's next send
// stale, and the window then fetches the command's version and sends on
// from it; the command sees every version the window sent.
TEST_F(LibraryUiTest, TheWindowAndTheCommandShareOneLibrary)
{
    STANDARDSHELLWINDOW& w = window();
    const QString file = data(QStringLiteral("BROYLER.ZVF"));
    ASSERT_NO_FATAL_FAILURE(openAndSend(w, file, QStringLiteral("pencereden")));

    const QString db = server_->conninfo(login(QStringLiteral("mehmet")), db_);
    auto tool = [&](const QStringList& args) {
        return test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-library"),
                                QStringList{QStringLiteral("--db"), db} + args);
    };
    // Mehmet's copy: the window's version 1, fetched and changed by a byte
    // at the end of the table (after its end-of-file mark).
    const QString theirs = data(QStringLiteral("mehmet/BROYLER.ZVF"));
    ASSERT_TRUE(QDir().mkpath(data(QStringLiteral("mehmet"))));
    test::ToolRun r = tool({QStringLiteral("fetch"), QStringLiteral("BROYLER"), theirs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(fileBytes(theirs), fileBytes(file));
    {
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(" ");
    }
    r = tool({QStringLiteral("publish"), theirs, QStringLiteral("--base"), QStringLiteral("1"),
              QStringLiteral("--comment"), QStringLiteral("komuttan")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    auto other = connectAs(login(QStringLiteral("mehmet")));
    Library library(*other);
    LibraryHistory h = library.history(QStringLiteral("BROYLER"));
    ASSERT_EQ(h.versions.size(), 2);
    ASSERT_TRUE(h.versions[0].cost && h.versions[1].cost);
    EXPECT_EQ(*h.versions[0].cost, *h.versions[1].cost);  // the same problem by either route
    EXPECT_EQ(h.versions[0].costUnit, h.versions[1].costUnit);
    EXPECT_EQ(h.versions[1].author, login(QStringLiteral("mehmet")));

    // The window's next send from version 1 is stale.
    boxes_.clear();
    publishFromMenu(w, QStringLiteral("bayat"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("Sürüm 2, ") + login(QStringLiteral("mehmet")))) << boxes_[0].toStdString();
    EXPECT_EQ(library.history(QStringLiteral("BROYLER")).versions.size(), 2);

    // Fetched by the window, the command's version is the base of its next
    // send, which the command then lists.
    browse_ = [](LibraryBrowseDialog& b) {
        b.choose(0, {2});
        b.okButton()->click();
        return b.result();
    };
    fileNames_ = {file};
    replies_ = {true, true};
    choose(w, ITEM_KUTUPHANEDENAC);
    ASSERT_EQ(fileBytes(file), fileBytes(theirs)) << boxes_.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(libraryBaseOf(w, file), 2);
    boxes_.clear();
    publishFromMenu(w, QStringLiteral("yeniden pencereden"));
    r = tool({QStringLiteral("history"), QStringLiteral("BROYLER")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("yeniden pencereden"))) << r.out.toStdString();
    EXPECT_EQ(library.history(QStringLiteral("BROYLER")).versions.size(), 3);
}

// A version chosen in the list is written into the file named and opened;
// a different file at that name is asked about first, and Hayır keeps it.
TEST_F(LibraryUiTest, AFetchedVersionIsWrittenAndOpened)
{
    auto mehmet = connectAs(login(QStringLiteral("mehmet")));
    const QByteArray ration = fileBytes(data(QStringLiteral("SUTINEGI.ZVF")));
    const QByteArray broiler = fileBytes(data(QStringLiteral("BROYLER.ZVF")));
    ASSERT_FALSE(ration.isEmpty());
    for (const auto& [base, bytes] : {std::pair{0, broiler}, std::pair{1, ration}}) {
        LibraryPublish p;
        p.name = QStringLiteral("KÖY_İNEĞİ");
        p.content = bytes;
        p.fileName = QStringLiteral("KÖY_İNEĞİ.ZVF");
        p.comment = QStringLiteral("sürüm");
        p.base = base;
        ASSERT_TRUE(Library(*mehmet).publish(p).ok());
    }

    STANDARDSHELLWINDOW& w = window();
    connect_ = [this](LibraryConnectDialog& c) {
        fillConnect(c, QStringLiteral("ayse"));
        c.okButton()->click();
        return c.result();
    };
    const auto chooseVersion = [this](int number) {
        browse_ = [number](LibraryBrowseDialog& b) {
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Kütüphaneden Aç"));
            EXPECT_EQ(b.names()->count(), 1);
            EXPECT_TRUE(b.names()->item(0)->text().startsWith(QStringLiteral("KÖY_İNEĞİ")));
            b.choose(0, {});
            b.okButton()->click();  // nothing chosen
            EXPECT_TRUE(b.isVisible());
            b.choose(0, {number});
            EXPECT_EQ(b.versions()->rowCount(), 2);
            b.okButton()->click();
            return b.result();
        };
    };
    const QString target = data(QStringLiteral("KÖY_İNEĞİ.ZVF"));
    // İptal in the file dialog: nothing written, nothing opened.
    chooseVersion(2);
    fileNames_ = {QString()};
    choose(w, ITEM_KUTUPHANEDENAC);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(G().isOpen());
    boxes_.clear();
    chooseVersion(2);
    fileNames_ = {target};
    choose(w, ITEM_KUTUPHANEDENAC);
    EXPECT_EQ(fileBytes(target), ration);
    ASSERT_TRUE(G().isOpen());
    EXPECT_TRUE(G().OPROBSERVER->path().endsWith(QStringLiteral("KÖY_İNEĞİ.ZVF")));
    EXPECT_EQ(libraryBaseOf(w, target), 2);
    ASSERT_EQ(boxes_.size(), 1) << "only the browse dialog's refusal";

    // Version 1 over the open file: asked (it differs), Hayır keeps the file
    // and the open problem.
    boxes_.clear();
    chooseVersion(1);
    fileNames_ = {target};
    replies_ = {false};
    choose(w, ITEM_KUTUPHANEDENAC);
    ASSERT_EQ(boxes_.size(), 2);
    EXPECT_TRUE(boxes_[1].contains(QStringLiteral("aynı değil"))) << boxes_[1].toStdString();
    EXPECT_EQ(fileBytes(target), ration);
    EXPECT_TRUE(G().isOpen());
    EXPECT_EQ(libraryBaseOf(w, target), 2);

    // A write that fails: told, the file and the open problem as they were.
    boxes_.clear();
    chooseVersion(1);
    fileNames_ = {target};
    replies_ = {true};
    testhooks::failAtomicWrite(testhooks::WriteFault::Rename);
    choose(w, ITEM_KUTUPHANEDENAC);
    testhooks::clearAtomicWriteFault();
    ASSERT_EQ(boxes_.size(), 3);
    EXPECT_TRUE(boxes_[2].contains(QStringLiteral("yazılamadı"))) << boxes_[2].toStdString();
    EXPECT_EQ(fileBytes(target), ration);
    EXPECT_TRUE(G().isOpen());
    EXPECT_EQ(libraryBaseOf(w, target), 2);

    // Evet: written, opened, and the next send starts from version 1.
    boxes_.clear();
    chooseVersion(1);
    fileNames_ = {target};
    replies_ = {true};
    choose(w, ITEM_KUTUPHANEDENAC);
    EXPECT_EQ(fileBytes(target), broiler);
    EXPECT_TRUE(G().isOpen());
    EXPECT_EQ(libraryBaseOf(w, target), 1);

    // The note beside the file names the version for batch sheets, and a new
    // run starts from it: a send from version 1 while the library holds 2 is
    // refused.
    EXPECT_EQ(libraryOriginLabel(target), QStringLiteral("KÖY_İNEĞİ sürüm 1 (onaysız)"));
    STANDARDSHELLWINDOW& next = window();
    ASSERT_TRUE(next.DOOPENFILE(target));
    EXPECT_EQ(libraryBaseOf(next, target), 1);
    boxes_.clear();
    publishFromMenu(next, QStringLiteral("yeni çalıştırmada"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("gönderilmedi"))) << "version 2 is newer: " << boxes_[0].toStdString();
    EXPECT_EQ(versionCount(QStringLiteral("KÖY_İNEĞİ")), 2);
    STANDARDSHELLWINDOW& w2 = next;
    // Changed and saved, the file is no version for a batch sheet any more,
    // but it still started from version 1.
    G().LPARAMCHANGED = true;
    G().APARAMS[PRM_AMOUNT] = QStringLiteral("2000");
    ASSERT_TRUE(w2.fileCommands().KAYDET());
    ASSERT_NE(fileBytes(target), broiler);
    EXPECT_EQ(libraryOriginLabel(target), QString());
    STANDARDSHELLWINDOW& w3 = window();
    ASSERT_TRUE(w3.DOOPENFILE(target));
    EXPECT_EQ(libraryBaseOf(w3, target), 1);

    // The history of the open problem's name.
    history_ = [](LibraryHistoryDialog& h) {
        EXPECT_EQ(h.versions()->rowCount(), 2);
        EXPECT_EQ(h.versions()->item(1, 0)->text(), QStringLiteral("2"));
        EXPECT_EQ(h.versions()->item(1, 4)->text(), QStringLiteral("1"));
        QTest::keyClick(&h, Qt::Key_Escape);
        return h.result();
    };
    choose(w3, ITEM_KUTUPHANEGECMIS);

    // The two versions compared in a text window.
    browse_ = [](LibraryBrowseDialog& b) {
        b.choose(0, {1, 2});
        b.okButton()->click();
        return b.result();
    };
    QString shown;
    text_ = [&shown](LibraryTextDialog& t) {
        shown = t.text()->toPlainText();
        t.closeButton()->click();
        return t.result();
    };
    choose(w3, ITEM_KUTUPHANEKARSILASTIR);
    EXPECT_FALSE(shown.isEmpty());
}

// The server refuses an approval by a nutritionist and one's own version;
// the approver's approval of another's version is kept.
TEST_F(LibraryUiTest, AnApprovalByOneWhoMayNotApproveIsTold)
{
    auto mehmet = connectAs(login(QStringLiteral("mehmet")));
    LibraryPublish p;
    p.name = QStringLiteral("BROYLER");
    p.content = fileBytes(data(QStringLiteral("BROYLER.ZVF")));
    p.fileName = QStringLiteral("BROYLER.ZVF");
    p.comment = QStringLiteral("onaya");
    ASSERT_TRUE(Library(*mehmet).publish(p).ok());

    STANDARDSHELLWINDOW& w = window();
    browse_ = [](LibraryBrowseDialog& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Sürüm Onayla"));
        b.choose(0, {1});
        b.okButton()->click();
        return b.result();
    };
    connectFromMenu(w, QStringLiteral("ayse"));
    boxes_.clear();
    choose(w, ITEM_KUTUPHANEONAYLA);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("BROYLER sürüm 1 onaylanmadı."))) << boxes_[0].toStdString();
    EXPECT_FALSE(Library(*mehmet).fetch(QStringLiteral("BROYLER"), 1).version.approved);

    connectFromMenu(w, QStringLiteral("onayci"));
    boxes_.clear();
    choose(w, ITEM_KUTUPHANEONAYLA);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_FALSE(boxes_[0].contains(QStringLiteral("onaylanmadı"))) << boxes_[0].toStdString();
    const LibraryFetched f = Library(*mehmet).fetch(QStringLiteral("BROYLER"), 1);
    EXPECT_TRUE(f.version.approved);
    EXPECT_EQ(f.version.approver, login(QStringLiteral("onayci")));

    // The browse dialog's İptal and Esc approve nothing.
    for (const bool esc : {false, true}) {
        boxes_.clear();
        browse_ = [esc](LibraryBrowseDialog& b) {
            b.choose(0, {1});
            if (esc)
                QTest::keyClick(&b, Qt::Key_Escape);
            else
                b.cancelButton()->click();
            return b.result();
        };
        choose(w, ITEM_KUTUPHANEONAYLA);
        EXPECT_TRUE(boxes_.isEmpty());
    }
}

// While another session holds the tables, the send waits on the server: the
// box's İptal stops it and nothing is written.
TEST_F(LibraryUiTest, CancelInTheBoxStopsASendAndWritesNothing)
{
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    connectFromMenu(w, QStringLiteral("ayse"));
    auto holder = connectAs(QStringLiteral("zeva_test_super"));
    ASSERT_TRUE(holder->begin());
    const PgResult locked =
        holder->exec(QStringLiteral("LOCK TABLE documents, versions IN ACCESS EXCLUSIVE MODE"));
    ASSERT_TRUE(locked.ok()) << locked.serverText().toStdString();

    int pressed = 0;
    for (const bool esc : {false, true}) {
        QTimer press;
        press.setInterval(50);
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<LibraryProgressBox*>(top); box && box->isVisible() && !box->cancelled()) {
                    ++pressed;
                    if (esc)
                        QTest::keyClick(box, Qt::Key_Escape);
                    else
                        box->cancelButton()->click();
                }
        });
        press.start();
        boxes_.clear();
        publishFromMenu(w, QStringLiteral("durdurulacak"));
        press.stop();
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("İptal edildi"))) << boxes_[0].toStdString();
    }
    EXPECT_EQ(pressed, 2);
    holder->rollback();
    EXPECT_EQ(versionCount(QStringLiteral("BROYLER")), 0);
    EXPECT_EQ(libraryBaseOf(w, data(QStringLiteral("BROYLER.ZVF"))), 0);
}

// A server that takes the connection but never answers: the box's İptal
// gives up at once, and nothing is connected.
TEST_F(LibraryUiTest, CancelInTheBoxGivesUpAConnectionThatHangs)
{
    // A socket of the loopback that listens and never accepts: the system
    // takes the connection, no one speaks.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const int port = ntohs(a.sin_port);
    std::shared_ptr<void> closer(nullptr, [silent](void*) { ::close(silent); });
    STANDARDSHELLWINDOW& w = window();
    connect_ = [this, port](LibraryConnectDialog& c) {
        fillConnect(c, QStringLiteral("ayse"));
        c.port()->setText(QString::number(port));
        c.okButton()->click();
        return c.result();
    };
    int pressed = 0;
    QTimer press;
    press.setInterval(50);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<LibraryProgressBox*>(top); box && box->isVisible() && !box->cancelled()) {
                ++pressed;
                box->cancelButton()->click();
            }
    });
    press.start();
    QElapsedTimer took;
    took.start();
    choose(w, ITEM_KUTUPHANEBAGLAN);
    press.stop();
    EXPECT_EQ(pressed, 1);
    EXPECT_LT(took.elapsed(), 10000) << "İptal waited for the connection's time-out";
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();

    // Nothing connected: the next command asks for the connection again.
    int asked = 0;
    connect_ = [&asked](LibraryConnectDialog& c) {
        ++asked;
        c.cancelButton()->click();
        return c.result();
    };
    choose(w, ITEM_KUTUPHANEDENAC);
    EXPECT_EQ(asked, 1);
}

// The server goes away: the send says the connection was lost, the open
// file is as it was, and once the server is back the next command connects
// again.
TEST_F(LibraryUiTest, ALostServerIsToldAndNothingLocalChanges)
{
    STANDARDSHELLWINDOW& w = window();
    const QString file = data(QStringLiteral("BROYLER.ZVF"));
    const QByteArray before = fileBytes(file);
    ASSERT_TRUE(w.DOOPENFILE(file));
    connectFromMenu(w, QStringLiteral("ayse"));
    ASSERT_TRUE(server_->stop());
    boxes_.clear();
    publishFromMenu(w, QStringLiteral("sunucu yok"));
    const bool restarted = server_->start();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("bağlantı koptu"))) << boxes_[0].toStdString();
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(G().isOpen());
    ASSERT_TRUE(restarted) << server_->log().toStdString();

    // The next send connects again (the dialog) and makes version 1.
    boxes_.clear();
    connect_ = [this](LibraryConnectDialog& c) {
        fillConnect(c, QStringLiteral("ayse"));
        c.okButton()->click();
        return c.result();
    };
    publishFromMenu(w, QStringLiteral("sunucu geri geldi"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("sürüm 1"))) << boxes_[0].toStdString();
    EXPECT_EQ(versionCount(QStringLiteral("BROYLER")), 1);
}

// What the connection dialog takes, and the connection string libpq reads
// back to the very values typed: spaces, quotes, backslashes and Turkish
// letters in a name.
TEST(LibraryConnectSettings, RefusalsAndTheConnectionStringLibpqReads)
{
    const auto settings = [](const char* host, const char* port, const char* db, const char* user) {
        LibraryConnectSettings s;
        s.host = QString::fromUtf8(host);
        s.port = QString::fromUtf8(port);
        s.database = QString::fromUtf8(db);
        s.user = QString::fromUtf8(user);
        s.sslMode = QStringLiteral("verify-full");
        return s;
    };
    const struct {
        LibraryConnectSettings s;
        const char* refusal;  // how it begins; empty: taken
    } cases[] = {
        {settings("db.şirket.local", "5432", "zeva", "ayşe"), ""},
        {settings("", "5432", "zeva", "ayse"), "Sunucu adı"},
        {settings("db", "0", "zeva", "ayse"), "Port 1 ile 65535"},
        {settings("db", "5432x", "zeva", "ayse"), "Port 1 ile 65535"},
        {settings("db", "5432", "", "ayse"), "Veritabanı adı girilmedi"},
        {settings("db", "5432", "ze\tva", "ayse"), "Veritabanı adında"},
        {settings("db\n", "5432", "zeva", "ayse"), "Sunucu adında"},
    };
    for (const auto& c : cases) {
        const QString why = libraryConnectRefusal(c.s);
        EXPECT_TRUE(*c.refusal ? why.startsWith(QString::fromUtf8(c.refusal)) : why.isEmpty())
            << c.s.host.toStdString() << " " << c.s.port.toStdString() << ": " << why.toStdString();
    }
    LibraryConnectSettings bad = settings("db", "5432", "zeva", "ayse");
    bad.sslMode = QStringLiteral("always");
    EXPECT_TRUE(libraryConnectRefusal(bad).startsWith(QStringLiteral("SSL kipi")));

    const LibraryConnectSettings odd = settings("db.şirket.local", " 6543 ", "formül 'ana' \\ db", "ayşe o'neil");
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(libraryConninfo(odd).toUtf8().constData(), &error);
    ASSERT_NE(options, nullptr) << (error ? error : "");
    QMap<QString, QString> read;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val)
            read.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    EXPECT_EQ(read.value(QStringLiteral("host")), odd.host);
    EXPECT_EQ(read.value(QStringLiteral("port")), QStringLiteral("6543"));
    EXPECT_EQ(read.value(QStringLiteral("dbname")), odd.database);
    EXPECT_EQ(read.value(QStringLiteral("user")), odd.user);
    EXPECT_FALSE(read.contains(QStringLiteral("password")));
}

// F1 in each of the menu's dialogs opens its own part of the manual.
class LibraryDialogsHelp : public ProgramWindowTest {};

TEST_F(LibraryDialogsHelp, F1OpensTheDialogsOwnPart)
{
    STANDARDSHELLWINDOW& w = newWindow({}, [](QDialog& d) { return d.exec(); });
    auto help = recordHelp(w, tmp_.file(QStringLiteral("zeva.qhc")));
    ASSERT_NE(help, nullptr);
    showActive(w);
    LibraryVersion v;
    v.name = QStringLiteral("BROYLER");
    v.number = 1;
    v.author = QStringLiteral("ayse");
    const struct {
        const char* dialog;
        std::function<QDialog*()> make;
        const char* page;
    } dialogs[] = {
        {"Bağlan", [&w] { return new LibraryConnectDialog(&w, LibraryConnectSettings(), {}); }, "kutuphane.html#baglan"},
        {"Parola", [&w] { return new LibraryPasswordDialog(&w, QStringLiteral("ayse"), QStringLiteral("db")); },
         "kutuphane.html#parola"},
        {"Gönder", [&w] { return new LibraryPublishDialog(&w, QStringLiteral("BROYLER"), QStringLiteral("BROYLER.ZVF"), 0, {}); },
         "kutuphane.html#gonder"},
        {"Aç", [&w] { return new LibraryBrowseDialog(&w, LibraryBrowseDialog::Mode::Open, {}, QString(), {}, {}); },
         "kutuphane.html#ac"},
        {"Geçmiş", [&w, &v] { return new LibraryHistoryDialog(&w, QStringLiteral("BROYLER"), {v}); },
         "kutuphane.html#gecmis"},
        {"Karşılaştır", [&w] { return new LibraryTextDialog(&w, QStringLiteral("BROYLER"), QStringLiteral("fark")); },
         "kutuphane.html#karsilastir"},
        {"Kutu", [&w] { return new LibraryProgressBox(&w, QStringLiteral("gönderiliyor")); }, "kutuphane.html#iptal"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        std::unique_ptr<QDialog> dialog(d.make());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), scaledMs(5000)));
        const qsizetype before = help->shown.size();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == dialog.get() ? focus : dialog.get(), Qt::Key_F1);
        QCoreApplication::processEvents();
        ASSERT_EQ(help->shown.size(), before + 1);
        EXPECT_EQ(helpPageOf(help->shown.last().section(QLatin1Char(' '), 1)), QString::fromUtf8(d.page));
        EXPECT_TRUE(dialog->isVisible());
        dialog->hide();
    }
}

}  // namespace
}  // namespace zeva::test

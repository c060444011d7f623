// The Qt user port: every question runs its real dialog, driven by a script
// instead of a modal loop.
#include "support/waits.h"
#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/paramdialog.h"
#include "core/ui/choicedialogs.h"
#include "core/ui/paramdialogs.h"
#include "platform/runtime.h"
#include "platform/sound/toneplayer.h"
#include "platform/ui/controls.h"
#include "shell/ui/application.h"
#include "shell/ui/newproblemdialog.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/smallforms.h"
#include "support/envguard.h"
#include "support/dialogtexts.h"
#include "support/tempdir.h"
#include "support/typing.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace zeva;
using zeva::test::typeText;

namespace {

using Step = std::function<void(QDialog&)>;

// Answers each dialog the port runs with the next step, then reads its result.
class ScriptedPort : public QtUserPort {
public:
    // Tones are recorded instead of played, and every dialog the port would run modally is opened
    // non-modally and handed to the next scripted step. Each step must close its dialog, because
    // the runner returns the dialog's result straight after the step.
    explicit ScriptedPort(QWidget* owner = nullptr) : QtUserPort(owner)
    {
        // With the wait off, the tone handler below gets each tone and the port's player is never
        // used. TonesPlayInOrderThroughThePlayer relies on this for its quiet port.
        setToneWait(false);
        // Each tone is kept as "frequency duration", e.g. "100 3", so a test can compare the whole
        // sequence as strings.
        setToneHandler([this](int f, int d) { tones << QStringLiteral("%1 %2").arg(f).arg(d); });
        // The runner replaces the modal loop: open() shows the dialog and returns at once, and the
        // dialog is made active so key clicks and focus reach it as they would for a user.
        setDialogRunner([this](QDialog& dlg) {
            dlg.open();
            QApplication::setActiveWindow(&dlg);
            ++shown;
            titles << dlg.windowTitle();
            // A dialog that the script did not expect fails the test and is rejected, so the port
            // still gets a cancel reply instead of hanging.
            if (steps.isEmpty()) {
                ADD_FAILURE() << "no step for " << dlg.windowTitle().toStdString();
                dlg.reject();
            } else {
                steps.takeFirst()(dlg);
            }
            // A step that leaves its dialog open would make result() meaningless, so every step is
            // checked to have accepted, rejected or closed it.
            EXPECT_FALSE(dlg.isVisible()) << dlg.windowTitle().toStdString();
            return dlg.result();
        });
    }
    // The steps are used up in order, one per dialog; a test can check this list is empty to prove
    // every scripted dialog appeared.
    QList<Step> steps;
    QStringList titles;
    QStringList tones;
    int shown = 0;
};

// Builds a step that clicks one standard button of a message box. It fails if the dialog is not a
// QMessageBox or lacks that button.
Step press(QMessageBox::StandardButton which)
{
    return [which](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        ASSERT_TRUE(box);
        box->button(which)->click();
    };
}

// The name typed into the file dialog's name field.
void typeFileName(QFileDialog& fd, const QString& path)
{
    // The line edit is looked up by the object name that Qt's own (non-native) file dialog gives
    // its name field. If the dialog were native, the lookup would fail and the assert would stop
    // the step.
    auto* edit = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    edit->setText(path);
}

// The please-wait box is an ACTALERT top-level widget, so a scan of all visible top-levels shows
// whether one is still up.
bool anyWaitBoxVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ACTALERT*>(w) && w->isVisible())
            return true;
    return false;
}

}  // namespace

TEST(QtUserPort, MessageBoxesGiveTheProgramsReplies)
{
    QWidget owner;
    ScriptedPort port(&owner);
    // There are seven steps for the seven dialogs below, in call order. The fourth shows that a No
    // in the three-button box gives REPLY_NO and not Cancel.
    port.steps = {press(QMessageBox::Yes), press(QMessageBox::No), press(QMessageBox::Cancel),
                  press(QMessageBox::No), press(QMessageBox::Ok),
                  [&](QDialog& d) {
                      auto& box = static_cast<QMessageBox&>(d);
                      EXPECT_EQ(box.icon(), QMessageBox::Critical);
                      EXPECT_EQ(box.text(), QStringLiteral("Dosya açılamadı!"));
                      EXPECT_EQ(box.parentWidget(), &owner);
                      box.button(QMessageBox::Ok)->click();
                  },
                  [&](QDialog& d) {
                      // This box is expected to have no parent, although the port was given an
                      // owner.
                      EXPECT_EQ(d.parentWidget(), nullptr);  // before any window
                      QTest::keyClick(&d, Qt::Key_Escape);
                  }};
    // Each reply maps the clicked standard button to the program's REPLY_ code: Yes gives
    // REPLY_YES, No gives REPLY_NO, Cancel gives REPLY_CANCEL.
    EXPECT_EQ(port.messageBox(QStringLiteral("Soru"), QStringLiteral("?"), BOX_YESNO_QUESTION), REPLY_YES);
    EXPECT_EQ(port.messageBox(QStringLiteral("Soru"), QStringLiteral("?"), BOX_YESNO_STOP), REPLY_NO);
    EXPECT_EQ(port.messageBox(QStringLiteral("Soru"), QStringLiteral("?"), BOX_YESNOCANCEL_QUESTION), REPLY_CANCEL);
    EXPECT_EQ(port.messageBox(QStringLiteral("Soru"), QStringLiteral("?"), BOX_YESNOCANCEL_QUESTION), REPLY_NO);
    UYARI(port, QStringLiteral("Dikkat"));
    ERRMESS(port, QStringLiteral("Dosya açılamadı!"));
    MESS2(port, QStringLiteral("Ayarlar okunamadı"));
    // The titles come from the port and the message helpers, not from the callers: the question
    // boxes keep the given title, UYARI uses "Uyarı..." and both error helpers use "Hata...".
    EXPECT_EQ(port.titles, (QStringList{"Soru", "Soru", "Soru", "Soru", "Uyarı...", "Hata...", "Hata..."}));
    EXPECT_TRUE(port.steps.isEmpty());
}

TEST(QtUserPort, StatusTextTonesAndThePleaseWaitBox)
{
    QStatusBar bar;
    ScriptedPort port;
    port.setStatusBar(&bar);
    // With only a status bar set, the text goes to the bar. Once a status handler is installed,
    // the handler gets the text instead.
    port.statusText(QStringLiteral("Dosya başarıyla kaydedildi..."));
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("Dosya başarıyla kaydedildi..."));
    QString seen;
    port.setStatusHandler([&](const QString& t) { seen = t; });
    port.statusText(QStringLiteral("x"));
    EXPECT_EQ(seen, QStringLiteral("x"));

    ERRBEEP(port);
    DONEBEEP(port);
    // ERRBEEP and DONEBEEP together give five tones. The first tone lasts three units and each of
    // the others one unit.
    EXPECT_EQ(port.tones, (QStringList{"100 3", "300 1", "100 1", "300 1", "100 1"}));

    QWidget owner;
    port.setOwner(&owner);
    // The wait box is shown non-modally and parented to the owner set on the port, so calls after
    // it keep running.
    AALERT(port);
    ASSERT_TRUE(port.OALERTWIN());
    EXPECT_TRUE(port.OALERTWIN()->isVisible());
    EXPECT_FALSE(port.OALERTWIN()->isModal());
    EXPECT_EQ(port.OALERTWIN()->parentWidget(), &owner);
    // A second call replaces the box instead of leaving the first one behind.
    AALERT(port);
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        boxes += qobject_cast<ACTALERT*>(w) && w->isVisible();
    EXPECT_EQ(boxes, 1);
    // Closing the box also clears OALERTWIN, so a later call can tell that no box is up.
    port.waitClose();
    EXPECT_EQ(port.OALERTWIN(), nullptr);
    EXPECT_FALSE(anyWaitBoxVisible());
    port.waitClose();  // nothing up: nothing happens
}

// The tones go to the sound server's player one at a time in their order,
// each with its length; with no server each is its pause. With the wait off
// (the tests' ports) the player is never reached, so no device is opened.
TEST(QtUserPort, TonesPlayInOrderThroughThePlayer)
{
    test::TempDir tmp;
    // PULSE_SERVER points at a socket path that does not exist in the temporary directory, so the
    // player cannot reach a sound server and falls back to pausing.
    const QByteArray missing = "unix:" + tmp.file(QStringLiteral("no-server")).toUtf8();
    test::EnvGuard server("PULSE_SERVER", &missing);

    // No event is handled while the tones play: a command cannot start in
    // the middle of them.
    bool eventHandled = false;
    // This zero-delay timer only fires when the event loop runs. If it is still unfired after the
    // tones, the tones were played without handling any event.
    QTimer::singleShot(0, [&] { eventHandled = true; });
    std::vector<int> pauses;
    // The pause callback gets each tone's length in milliseconds and checks that no event has been
    // handled yet.
    TonePlayer player([&](int ms) {
        EXPECT_FALSE(eventHandled);
        pauses.push_back(ms);
    });
    QtUserPort port;
    port.setTonePlayer(&player);
    ERRBEEP(port);
    DONEBEEP(port);
    // The lengths follow the units: the three-unit tone gives 167 ms and each one-unit tone gives
    // 56 ms.
    EXPECT_EQ(pauses, (std::vector<int>{167, 56, 56, 56, 56}));
    player.flush();
    // The failed connection is only recorded once flush() has waited for the queued tones.
    EXPECT_EQ(player.server(), TonePlayer::Server::Failed);
    EXPECT_FALSE(eventHandled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(eventHandled);

    // This player shares `pauses` with the first one, so the count of five checked below shows
    // that it added nothing.
    TonePlayer untouched([&](int ms) { pauses.push_back(ms); });
    ScriptedPort quiet;
    quiet.setTonePlayer(&untouched);
    ERRBEEP(quiet);
    DONEBEEP(quiet);
    EXPECT_EQ(quiet.tones.size(), 5);
    // The ScriptedPort's handler took all five tones, so this player never even tried to connect.
    EXPECT_EQ(untouched.server(), TonePlayer::Server::Untried);
    EXPECT_EQ(pauses.size(), 5u);

    // A port left as the program makes it uses the program's player.
    QtUserPort programs;
    // A port with no player set falls back to the program's desktop player. After a flush, that
    // player has tried a server, whether or not it reached one.
    ERRBEEP(programs);
    desktopTonePlayer().flush();
    EXPECT_NE(desktopTonePlayer().server(), TonePlayer::Server::Untried);
}

TEST(QtUserPort, ParameterDialogThroughTheSolvesQuestion)
{
    // The solve's parameters live in the shared active problem, so it is reset first and again at
    // the end so that other tests do not see them.
    G().reset();
    G().APARAMS = {QStringLiteral("K"), QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg")};
    ScriptedPort port;
    // The please-wait box is raised first, so this step can show that the parameter question
    // closes it before its dialog appears.
    port.steps = {[&](QDialog& d) {
        // The please-wait box is gone before the dialog shows.
        EXPECT_FALSE(anyWaitBoxVisible());
        auto* dlg = qobject_cast<KYPARMGIR_WIN*>(&d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->MIXCAPA->text(), QStringLiteral("1000.00"));
        dlg->MIXCAPA->setFocus();
        dlg->MIXCAPA->selectAll();
        // The amount is typed with a comma. The result below shows the comma read as a decimal
        // point and the value stored with two decimals, right-aligned to eleven characters.
        typeText(dlg->MIXCAPA, QStringLiteral("1250,5"));
        QTest::keyClick(dlg->MIXCAPA, Qt::Key_Return);  // OK with the focus still in the amount
    }};
    AALERT(port);
    QString amount, currency, weight;
    EXPECT_TRUE(PARMGIR(port, QStringLiteral("K"), amount, currency, weight));
    EXPECT_EQ(amount, QStringLiteral("    1250.50"));
    EXPECT_EQ(currency, QStringLiteral("TL"));
    EXPECT_EQ(weight, QStringLiteral("Kg"));
    EXPECT_EQ(G().APARAMS, (QStringList{"K", "    1250.50", "TL", "Kg"}));
    // Accepting the dialog writes the new amount into the problem's parameters and marks them
    // changed.
    EXPECT_TRUE(G().LPARAMCHANGED);
    EXPECT_FALSE(anyWaitBoxVisible());

    // The daily ration's dialog, cancelled from the close box.
    G().APARAMS = {QStringLiteral("G"), QStringLiteral("1.000"), QStringLiteral("TL"), QStringLiteral("Kg")};
    // The "G" kind opens a different dialog class, and close() rejects it even after a digit has
    // been typed.
    port.steps = {[](QDialog& d) {
        auto* dlg = qobject_cast<GRPARMGIR_WIN*>(&d);
        ASSERT_TRUE(dlg);
        dlg->HAYSAY->setFocus();
        typeText(dlg->HAYSAY, QStringLiteral("5"));
        dlg->close();
    }};
    // A rejected dialog returns false and leaves the out-parameters as the previous call set them.
    EXPECT_FALSE(PARMGIR(port, QStringLiteral("G"), amount, currency, weight));
    EXPECT_EQ(amount, QStringLiteral("    1250.50"));
    EXPECT_TRUE(G().LPARAMCHANGED);  // the earlier change is still to be saved
    G().reset();
}

TEST(QtUserPort, ChoicesAndTheSingleValueForm)
{
    const QStringList items{QStringLiteral("KMO"), QStringLiteral("HP"), QStringLiteral("NEL")};
    ScriptedPort port;
    port.steps = {
        [](QDialog& d) {
            auto& dlg = static_cast<ACHOICE&>(d);
            // chooseOne returns a 1-based position, so selecting row 1 gives 2, and a cancel gives
            // 0.
            dlg.BMLIST->item(1)->setSelected(true);
            dlg.pbTamam->click();
        },
        [](QDialog& d) { static_cast<ACHOICE&>(d).pbIptal->click(); },
        [](QDialog& d) {
            auto& dlg = static_cast<MARKTOPBOT&>(d);
            EXPECT_TRUE(dlg.pbTsec);
            dlg.LBTOSELECT->item(0)->setSelected(true);
            dlg.LBTOSELECT->item(2)->setSelected(true);
            dlg.pbTamam->click();
        },
        [](QDialog& d) {
            auto& dlg = static_cast<MARKTOPBOT&>(d);
            // With false as the third argument, the multiple-choice dialog has no pbTsec button,
            // so the pointer is null.
            EXPECT_FALSE(dlg.pbTsec);
            QTest::keyClick(dlg.LBTOSELECT, Qt::Key_Escape);
        },
        [](QDialog& d) {
            auto& dlg = static_cast<MBM_WIND&>(d);
            EXPECT_EQ(dlg.FIXEDTEXT1->text(), QStringLiteral("NEL:"));
            dlg.MBM_EDIT->setFocus();
            dlg.MBM_EDIT->selectAll();
            // "2,5" is stored as "     2.5000", with four decimals right-aligned to eleven
            // characters, while a cancel leaves the string as it was.
            typeText(dlg.MBM_EDIT, QStringLiteral("2,5"));
            dlg.pbTamam->click();
        },
        [](QDialog& d) { static_cast<MBM_WIND&>(d).pbIptal->click(); },
    };
    EXPECT_EQ(port.chooseOne(QStringLiteral("Bölen Seçimi"), items), 2);
    EXPECT_EQ(port.chooseOne(QStringLiteral("Bölen Seçimi"), items), 0);
    // The selected rows 0 and 2 come back 1-based as {1, 3}.
    EXPECT_EQ(port.chooseMany(QStringLiteral("Bağlı Besin Maddeleri Seçimi"), items, true), (QList<int>{1, 3}));
    EXPECT_TRUE(port.chooseMany(QStringLiteral("Besin Maddesi Seçimi"), items, false).isEmpty());
    QString value = QStringLiteral("     1.2500");
    EXPECT_TRUE(port.askSingleValue(QString(), QStringLiteral("NEL:"), value));
    EXPECT_EQ(value, QStringLiteral("     2.5000"));
    EXPECT_FALSE(port.askSingleValue(QString(), QStringLiteral("NEL:"), value));
    EXPECT_EQ(value, QStringLiteral("     2.5000"));
    EXPECT_EQ(port.titles.mid(0, 5), (QStringList{"Bölen Seçimi", "Bölen Seçimi", "Bağlı Besin Maddeleri Seçimi",
                                                  "Besin Maddesi Seçimi", "Makro BM Yeni Değer Girişi"}));
    // The new-problem dialog: OK with a name and a type, then Cancel.
    port.steps << [](QDialog& d) {
        auto& dlg = static_cast<YENIDOSYAWINDOW&>(d);
        typeText(dlg.DOSYAADILINE, QStringLiteral("inek"));
        // The type is given by which radio button is chosen; GRASBUTTON gives type 2 in the
        // answer.
        dlg.GRASBUTTON->click();
        dlg.pbTamam->click();
    } << [](QDialog& d) { d.reject(); };
    const NewProblemAnswer answer = port.askNewProblem();
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.name, QStringLiteral("inek"));
    EXPECT_EQ(answer.type, 2);
    EXPECT_FALSE(port.askNewProblem().accepted);
    EXPECT_EQ(port.titles.mid(port.titles.size() - 2), (QStringList{"Yeni...", "Yeni..."}));
}

TEST(QtUserPort, FileDialogs)
{
    test::TempDir dir;
    QFile f(dir.file(QStringLiteral("ORNEK.ZVF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QStringList filters{QStringLiteral("Problem dosyaları (*.ZVF)")};
    ScriptedPort port;
    port.steps = {
        [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(fd.nameFilters(), filters);
            typeFileName(fd, dir.file(QStringLiteral("ORNEK.ZVF")));
            // The step calls QDialog::accept() directly, so it does not depend on the dialog's own
            // check of the typed name. The port returns the name as typed.
            static_cast<QDialog&>(fd).accept();
        },
        [&](QDialog& d) { d.reject(); },
        [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptSave);
            typeFileName(fd, dir.file(QStringLiteral("YENI.ZVF")));
            static_cast<QDialog&>(fd).accept();
        },
    };
    EXPECT_EQ(port.askOpenFileName(QStringLiteral("Dosya Aç"), dir.path(), filters), dir.file(QStringLiteral("ORNEK.ZVF")));
    // A rejected file dialog returns an empty path.
    EXPECT_TRUE(port.askOpenFileName(QStringLiteral("Dosya Aç"), dir.path(), filters).isEmpty());
    EXPECT_EQ(port.askSaveFileName(QStringLiteral("Kaydet"), dir.path(), filters), dir.file(QStringLiteral("YENI.ZVF")));
}

namespace {

// Closes every message box Qt's own dialogs raise while `action` runs (each
// would run a modal loop of its own) and gives their texts.
QStringList qtBoxesDuring(const std::function<void()>& action)
{
    // A message box raised by Qt's file dialog runs its own modal loop, which keeps handling timer
    // events. Polling every 10 ms therefore finds each such box and rejects it, so `action` can
    // return. If no loop runs, nothing is collected.
    QStringList texts;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&texts] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                texts << box->text();
                box->reject();
            }
    });
    watch.start();
    action();
    watch.stop();
    return texts;
}

QString labelText(QFileDialog& fd, const char* name)
{
    auto* label = fd.findChild<QLabel*>(QLatin1String(name));
    // A missing label yields a marker text, so the comparison fails and names the label instead of
    // crashing on a null pointer.
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

QAbstractButton* dialogButton(QFileDialog& fd, QDialogButtonBox::StandardButton which)
{
    auto* buttons = fd.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // The button box is looked up by the object name Qt's widget-based file dialog gives it, and
    // is null when the dialog has none.
    return buttons ? buttons->button(which) : nullptr;
}

}  // namespace

// Qt's file dialogs speak Turkish once the program has installed Qt's Turkish
// texts, and hand every typed name on: a name of no file reaches the open
// step, a file that exists the save command, without a question of their own.
TEST(QtUserPort, FileDialogsSpeakTurkishAndAskNothingThemselves)
{
    ASSERT_TRUE(installQtTurkish());
    test::TempDir dir;
    QFile f(dir.file(QStringLiteral("ORNEK.ZVF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QStringList filters{QStringLiteral("Zeva Veri Dosyası(*.ZVF)")};
    QStringList qtBoxes;
    ScriptedPort port;
    port.steps = {
        [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            // The file dialog is expected to offer only the close button in its title bar.
            EXPECT_FALSE(fd.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(fd.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(labelText(fd, "lookInLabel"), QStringLiteral("Arama konumu:"));
            EXPECT_EQ(labelText(fd, "fileNameLabel"), QStringLiteral("Dosya a&dı:"));
            EXPECT_EQ(labelText(fd, "fileTypeLabel"), QStringLiteral("Dosyaların türü:"));
            QAbstractButton* cancel = dialogButton(fd, QDialogButtonBox::Cancel);
            QAbstractButton* open = dialogButton(fd, QDialogButtonBox::Open);
            ASSERT_TRUE(cancel && open);
            EXPECT_EQ(cancel->text(), QStringLiteral("İptal"));
            EXPECT_EQ(open->text(), QStringLiteral("&Aç"));
            // YOK.ZVF does not exist, yet Open stays enabled. Clicking it must return that name to
            // the port without Qt's "file not found" box.
            typeFileName(fd, dir.file(QStringLiteral("YOK.ZVF")));
            ASSERT_TRUE(open->isEnabled());
            qtBoxes << qtBoxesDuring([open] { open->click(); });
        },
        [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            QAbstractButton* save = dialogButton(fd, QDialogButtonBox::Save);
            ASSERT_TRUE(save);
            EXPECT_EQ(save->text(), QStringLiteral("&Kaydet"));
            EXPECT_EQ(dialogButton(fd, QDialogButtonBox::Cancel)->text(), QStringLiteral("İptal"));
            // ORNEK.ZVF exists, so the save step checks that Qt raises no overwrite question of
            // its own.
            typeFileName(fd, dir.file(QStringLiteral("ORNEK.ZVF")));
            qtBoxes << qtBoxesDuring([save] { save->click(); });
        },
    };
    EXPECT_EQ(port.askOpenFileName(QStringLiteral("Aç..."), dir.path(), filters), dir.file(QStringLiteral("YOK.ZVF")));
    EXPECT_EQ(port.askSaveFileName(QStringLiteral("Farklı Kaydet"), dir.path(), filters),
              dir.file(QStringLiteral("ORNEK.ZVF")));
    // No Qt box appeared in either dialog, so every question about missing or existing files is
    // left to the program.
    EXPECT_EQ(qtBoxes, QStringList());
}

// The file dialog's columns in Turkish: a folder's type, a file's size, type
// and date. The program's own numbers and the system locale do not change.
TEST(QtUserPort, FileDialogColumnsReadTurkish)
{
    // The system locale is noted before the Turkish texts are installed, so the test can show they
    // only change Qt's translations.
    const QString systemBefore = QLocale::system().name();
    ASSERT_TRUE(installQtTurkish());
    test::TempDir dir;
    // A folder and two files give three rows. The .xyz123 extension has no known type, so its type
    // column shows the "unknown" text.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Alt")));
    for (const auto& [name, bytes] : {std::pair{"ORNEK.ZVF", "abc"}, std::pair{"NOT.xyz123", "\x01\x02"}}) {
        QFile f(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A fixed modification time gives the date column a known text. The file is opened again only
    // so setFileTime has an open file to act on.
    const QDateTime stamp(QDate(2026, 12, 11), QTime(9, 5));
    {
        QFile f(dir.file(QStringLiteral("ORNEK.ZVF")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QMap<QString, QStringList> rows;
    ScriptedPort port;
    port.steps = {[&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        d.show();
        // The tree view is found by its object name; its model's columns are name, size, type and
        // date.
        auto* view = fd.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        // The model fills the directory in the background, so the test waits for all three rows
        // under the dialog's root.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 3; }, zeva::test::scaledMs(5000)));
        // The types, sizes and dates come in afterwards.
        const auto cell = [&](const char* name, int column) {
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == QLatin1String(name))
                    return model->index(r, column, root).data().toString();
            return QString();
        };
        // The size, type and date columns are filled after the names, so the test waits until each
        // of the four checked cells has text.
        EXPECT_TRUE(zeva::test::waitFor(
            [&] {
                return !cell("Alt", 2).isEmpty() && !cell("ORNEK.ZVF", 1).isEmpty() && !cell("ORNEK.ZVF", 3).isEmpty()
                    && !cell("NOT.xyz123", 2).isEmpty();
            },
            "the file dialog's types, sizes and dates"));
        for (int r = 0; r < model->rowCount(root); ++r) {
            QStringList cells;
            // Only columns 1 to 3 are stored, so in `rows` index 0 is the size, 1 the type and 2
            // the date.
            for (int c = 1; c < 4; ++c)
                cells << model->index(r, c, root).data().toString();
            rows[model->index(r, 0, root).data().toString()] = cells;
        }
        // Nothing else in it is English either.
        EXPECT_EQ(test::englishTexts(test::shownTexts(d)), QStringList());
        // The dialog is rejected after its texts are read, so the open call's empty result is not
        // checked.
        d.reject();
    }};
    port.askOpenFileName(QStringLiteral("Aç..."), dir.path(), {QStringLiteral("Tüm dosyalar (*)")});
    // The date is expected as day.month.year with a 24-hour time, from the Turkish texts
    // installed.
    EXPECT_EQ(rows.value(QStringLiteral("Alt")).value(1), QStringLiteral("Klasör"));
    EXPECT_EQ(rows.value(QStringLiteral("ORNEK.ZVF")).value(0), QStringLiteral("3 bayt"));
    EXPECT_EQ(rows.value(QStringLiteral("ORNEK.ZVF")).value(2), QStringLiteral("11.12.2026 09:05"));
    EXPECT_EQ(rows.value(QStringLiteral("NOT.xyz123")).value(1), QStringLiteral("bilinmeyen"));
    // Numbers in files, reports and typed fields keep the point; the system
    // locale the controls read is the one the program started with.
    EXPECT_EQ(QLocale::system().name(), systemBefore);
    // The program's own number formatting and parsing still use a decimal point: Str(1.5, 6, 2)
    // pads to six characters with two decimals.
    EXPECT_EQ(Str(1.5, 6, 2), QStringLiteral("  1.50"));
    EXPECT_EQ(Val(QStringLiteral("2.25")), 2.25);
    EXPECT_EQ(QString::number(0.5), QStringLiteral("0.5"));
}

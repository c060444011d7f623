// The login dialog and the user and password dialog, driven through their
// widgets over a user table in a temporary folder.
#include "shell/ui/userdialogs.h"

#include "platform/atomicfile.h"
#include "platform/storewrite.h"
#include "platform/filelock.h"
#include "platform/ui/controls.h"
#include "support/fakeport.h"
#include "support/tempdir.h"
#include "support/typing.h"
#include "usertestutil.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace zeva;
using namespace zeva::test;

namespace {

// Pads with blanks to 20 characters and cuts anything longer, which gives the fixed width used for
// stored ids, stored passwords and CUSERID. For example "QAVE" becomes QAVE followed by 16 blanks,
// and a 26-letter password keeps only its first 20 letters.
QString pad20(const QString& s) { return s.leftJustified(20, QLatin1Char(' '), true); }

// Shows the dialog through open(), which does not block, so the test can keep driving its widgets.
// It then makes the dialog the active window so that key clicks and QApplication::focusWidget()
// refer to it.
void userdialogsShow(QDialog& dlg)
{
    dlg.open();
    QApplication::setActiveWindow(&dlg);
}

// Each test gets a fresh temporary folder holding two users. The active problem points at that
// folder and is logged on as QAVE, and a FakePort records every message box instead of showing it.
class UserDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second user is spelled with the dotted capital İ, so tests can check that names
        // differing only in the two Turkish i letters count as the same.
        writeUsers(dir_.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")},
                                 {QStringLiteral("ALİ"), QStringLiteral("GİZLİ")}});
        p_.CDATAPATH = dir_.path();
        // CUSERID is stored padded to 20 characters, the same form the dialogs compare and write
        // back.
        p_.CUSERID = pad20(QStringLiteral("QAVE"));
    }
    // Returns the raw bytes of the file, so a test can compare before and after byte for byte to
    // prove that nothing was written.
    QByteArray tableBytes() const { return fileBytes(userTablePath(dir_.path())); }
    QByteArray indexBytes() const { return fileBytes(userIndexPath(dir_.path())); }

    // Owns the temporary data folder for the whole test, and the table and index files live in it.
    TempDir dir_;
    ActiveProblem p_;
    // Collects the boxes the dialogs would have shown; tests read them through boxes, log and
    // boxTexts().
    FakePort port_;
};

// Types the two texts and presses OK (or Enter in the password edit).
void logon(LOGONDIALOG& dlg, const QString& name, const QString& password, bool enter = false)
{
    typeText(dlg.NAME, name);
    typeText(dlg.PASSWORD, password);
    // Enter in the password edit and a click on OK are both expected to submit, and
    // ThreeFailuresEndTheLogonAfterTwoMessages mixes the two.
    if (enter)
        QTest::keyClick(dlg.PASSWORD, Qt::Key_Return);
    else
        dlg.pbTamam->click();
}

TEST_F(UserDialogTest, LogonWithTheIdInSmallLettersSetsTheUser)
{
    int runs = 0;
    // runLogon builds the dialog and hands it to this lambda in place of a modal run; the lambda's
    // return value is taken as the dialog result.
    const LogonOutcome outcome = runLogon(nullptr, p_, &port_, [&](QDialog& d) {
        ++runs;
        auto& dlg = static_cast<LOGONDIALOG&>(d);
        userdialogsShow(dlg);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Giriş"));
        EXPECT_EQ(dlg.THEFIXEDTEXT1->text(), QStringLiteral("Kullanıcı adı:"));
        EXPECT_EQ(dlg.THEFIXEDTEXT2->text(), QStringLiteral("Parola.........:"));
        EXPECT_EQ(dlg.PASSWORD->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dlg.pbTamam->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), dlg.NAME);
        // The name edit keeps the small letters while the password edit upper-cases what is typed.
        // The logon must still match the stored QAVE/WN83 without regard to case.
        typeText(dlg.NAME, QStringLiteral("qave"));
        typeText(dlg.PASSWORD, QStringLiteral("wn83"));
        EXPECT_EQ(dlg.NAME->text(), QStringLiteral("qave"));
        EXPECT_EQ(dlg.PASSWORD->text(), QStringLiteral("WN83"));
        // OK is the default button, so Enter in the password edit accepts and hides the dialog.
        QTest::keyClick(dlg.PASSWORD, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    // A single run shows that the successful logon ended the dialog at once rather than reopening
    // it.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(outcome.LOGONOK);
    EXPECT_EQ(outcome.LOGONID, pad20(QStringLiteral("QAVE")));
    EXPECT_EQ(p_.CUSERID, pad20(QStringLiteral("QAVE")));
    // An empty log means the successful logon showed no message box.
    EXPECT_TRUE(port_.log.isEmpty());
}

TEST_F(UserDialogTest, LogonEditsAndTheirOutcomes)
{
    // Each row gives the typed name and password, whether the logon succeeds, and whether one
    // error box appears. The rows cover case folding, blanks around the password, a prefix of an
    // id, an empty name and an empty password.
    const struct {
        const char* name;
        const char* password;
        bool ok;
        bool message;
    } cases[] = {
        {"QAVE", "WN83", true, false},
        {"QAVE", "  wn83 ", true, false},  // blanks around the password do not count
        {"ali", "gizli", true, false},     // the password edit turns it into GİZLİ
        {"ALI", "GIZLI", true, false},
        {"Q", "WN83", false, true},        // no logon on a beginning of an id
        {"QAVE", "WN84", false, true},
        {"", "WN83", false, false},        // an empty name is never found, and not told
        {"qave", "", false, true},
    };
    // A new dialog is built for each row, so every row starts at the first attempt; the port,
    // however, is shared.
    for (const auto& c : cases) {
        LOGONDIALOG dlg(nullptr, dir_.path(), &port_);
        userdialogsShow(dlg);
        // The shared port still holds boxes from earlier rows, so it is cleared before the count
        // is checked.
        port_.boxes.clear();
        logon(dlg, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(dlg.LOGONOK, c.ok) << c.name << "/" << c.password;
        // A successful logon hides the dialog, and a refused one leaves it open for another try.
        EXPECT_EQ(dlg.isVisible(), !c.ok) << c.name;
        EXPECT_EQ(port_.boxes.size(), c.message ? 1 : 0) << c.name;
        if (c.message) {
            EXPECT_EQ(port_.boxes.at(0).text, QStringLiteral("Geçersiz giriş teşebbüsü!"));
            EXPECT_EQ(port_.boxes.at(0).title, QStringLiteral("Hata..."));
            EXPECT_EQ(port_.boxes.at(0).type, BOX_ERROR);
        }
        if (!c.ok) {
            // Both fields emptied, the focus back on the name, the next attempt counted.
            EXPECT_TRUE(dlg.NAME->text().isEmpty());
            EXPECT_TRUE(dlg.PASSWORD->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), dlg.NAME) << c.name;
            // Every refused row, including the silent empty-name row, is counted, so after one
            // failure the attempt counter reads 2.
            EXPECT_EQ(dlg.NLOGONTRY(), 2);
        }
    }
}

// Only the first two failures show the invalid-login box; the third one closes the dialog without
// a further message.
TEST_F(UserDialogTest, ThreeFailuresEndTheLogonAfterTwoMessages)
{
    const LogonOutcome outcome = runLogon(nullptr, p_, &port_, [&](QDialog& d) {
        auto& dlg = static_cast<LOGONDIALOG&>(d);
        userdialogsShow(dlg);
        logon(dlg, QStringLiteral("QAVE"), QStringLiteral("X"));
        logon(dlg, QStringLiteral("NOBODY"), QStringLiteral("WN83"), true);
        // After two failures the dialog is still open, waiting for the last attempt.
        EXPECT_TRUE(dlg.isVisible());
        logon(dlg, QStringLiteral("QAVE"), QStringLiteral("Y"));
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    EXPECT_FALSE(outcome.LOGONOK);
    EXPECT_EQ(port_.boxTexts(BOX_ERROR),
              QStringList(2, QStringLiteral("Geçersiz giriş teşebbüsü!")));
    // A logon that never succeeds leaves the problem's existing CUSERID as it was.
    EXPECT_TRUE(p_.CUSERID == pad20(QStringLiteral("QAVE")));  // untouched by a failed login
}

TEST_F(UserDialogTest, CancelEscAndCloseBoxEndTheLogonWithoutAUser)
{
    // The value of way picks the ending: 0 is the cancel button, 1 is Esc in the name edit, 2 is
    // Esc in the password edit, and 3 is the window's close.
    for (int way = 0; way < 4; ++way) {
        // A fresh problem with no user set, so the check below shows that cancelling never writes
        // an id into it.
        ActiveProblem p;
        p.CDATAPATH = dir_.path();
        const LogonOutcome outcome = runLogon(nullptr, p, &port_, [&](QDialog& d) {
            auto& dlg = static_cast<LOGONDIALOG&>(d);
            userdialogsShow(dlg);
            logon(dlg, QStringLiteral("QAVE"), QStringLiteral("WRONG"));  // finds the id
            // Right credentials are typed but not submitted, so the test shows that cancelling
            // discards them even after an earlier attempt.
            typeText(dlg.NAME, QStringLiteral("QAVE"));
            typeText(dlg.PASSWORD, QStringLiteral("WN83"));
            switch (way) {
            case 0: dlg.pbIptal->click(); break;
            case 1: QTest::keyClick(dlg.NAME, Qt::Key_Escape); break;
            case 2: QTest::keyClick(dlg.PASSWORD, Qt::Key_Escape); break;
            default: dlg.close(); break;
            }
            EXPECT_FALSE(dlg.isVisible()) << way;
            EXPECT_TRUE(dlg.LOGONID.isEmpty()) << way;
            return dlg.result();
        });
        EXPECT_FALSE(outcome.LOGONOK) << way;
        EXPECT_TRUE(outcome.LOGONID.isEmpty()) << way;
        EXPECT_TRUE(p.CUSERID.isEmpty()) << way;
    }
}

TEST_F(UserDialogTest, TheSafeOpensWhileTheRightPasswordIsTyped)
{
    // The arguments are the window title, false for changing rather than adding a user, the
    // logged-on problem, and the port. opened() must be true before the widgets are used.
    NEWPASSWORDDIALOG dlg(nullptr, QStringLiteral("Ad ve Parola Değiştir"), false, p_, &port_);
    ASSERT_TRUE(dlg.opened());
    userdialogsShow(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ad ve Parola Değiştir"));
    EXPECT_TRUE(dlg.NEWPASSWORDSLE->text().isEmpty());
    EXPECT_TRUE(dlg.RETYPEPASSWORDSLE->text().isEmpty());
    EXPECT_EQ(dlg.CURRENTPASSWORDSLE->echoMode(), QLineEdit::Password);
    // At the start the locked picture shows and the unlocked one is hidden. Both pixmaps must load
    // and must differ, so that the swap can be seen.
    EXPECT_FALSE(dlg.LOCKEDBMP->isHidden());
    EXPECT_TRUE(dlg.UNLOCKEDBMP->isHidden());
    ASSERT_FALSE(dlg.LOCKEDBMP->pixmap().isNull());
    ASSERT_FALSE(dlg.UNLOCKEDBMP->pixmap().isNull());
    EXPECT_NE(dlg.LOCKEDBMP->pixmap().toImage(), dlg.UNLOCKEDBMP->pixmap().toImage());

    dlg.CURRENTPASSWORDSLE->setFocus();
    // The text "wn8" is only a beginning of the stored WN83, so the safe stays locked and the
    // focus stays in the field.
    typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("wn8"));
    EXPECT_TRUE(dlg.UNLOCKEDBMP->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), dlg.CURRENTPASSWORDSLE);
    // Completing WN83, after upper-casing, swaps the pictures and moves the focus on to the new
    // password field without any button press.
    typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("3"));
    EXPECT_TRUE(dlg.LOCKEDBMP->isHidden());
    EXPECT_FALSE(dlg.UNLOCKEDBMP->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), dlg.NEWPASSWORDSLE);
    // Removing one letter makes the text wrong again, which brings back the locked picture.
    QTest::keyClick(dlg.CURRENTPASSWORDSLE, Qt::Key_Backspace);
    EXPECT_FALSE(dlg.LOCKEDBMP->isHidden());
    EXPECT_TRUE(dlg.UNLOCKEDBMP->isHidden());
    // Emptied: the picture stays as it was.
    dlg.CURRENTPASSWORDSLE->clear();
    EXPECT_FALSE(dlg.LOCKEDBMP->isHidden());
    // Checking the current password while it is typed never shows a message box.
    EXPECT_TRUE(port_.log.isEmpty());
}

TEST_F(UserDialogTest, PasswordDialogOkTable)
{
    // The original bytes are written back before every row, so each row starts from the same two
    // users.
    const QByteArray table = tableBytes();
    enum Focus { Current, New, Name, Closed };
    // These are the stored rows after fixture setup in table order, both padded to 20. A changed
    // record replaces the first row and an added one is appended.
    const auto unchanged = QList<QPair<QString, QString>>{{pad20(QStringLiteral("QAVE")), pad20(QStringLiteral("WN83"))},
                                                          {pad20(QStringLiteral("ALİ")), pad20(QStringLiteral("GİZLİ"))}};
    // Each row drives one OK press. It lists the four typed fields, the single box expected if
    // any, where the focus must land or whether the dialog closes, the record that must be stored,
    // and CUSERID afterwards.
    const struct {
        const char* what;
        bool add;
        const char* current;
        const char* newPassword;
        const char* retyped;
        const char* name;
        int boxType;          // 0: no box
        const char* box;
        Focus focus;
        const char* storedId;  // the changed or added record; null: table unchanged
        const char* storedPassword;
        const char* userId;    // CUSERID afterwards
    } cases[] = {
        {"current empty", false, "", "ABC", "ABC", "", 0, nullptr, Current, nullptr, nullptr, "QAVE"},
        {"current blanks", false, "   ", "ABC", "ABC", "", 0, nullptr, Current, nullptr, nullptr, "QAVE"},
        {"current wrong", false, "WN8", "ABC", "ABC", "", BOX_ERROR, "Mevcut parola girişi geçersiz!", Current,
         nullptr, nullptr, "QAVE"},
        {"new blank", false, "wn83", "   ", "   ", "", BOX_ERROR, "Yeni parola girmeniz gerekir!", New, nullptr,
         nullptr, "QAVE"},
        {"retyped differs", false, "WN83", "ABC", "ABD", "", BOX_ERROR, "Yeni parola girişi geçersiz!", New, nullptr,
         nullptr, "QAVE"},
        {"leading blank differs", false, "WN83", " ABC", "ABC", "", BOX_ERROR, "Yeni parola girişi geçersiz!", New,
         nullptr, nullptr, "QAVE"},
        {"trailing blanks do not count; empty name keeps the id", false, "WN83", "abc  ", "ABC", "", 0, nullptr,
         Closed, "QAVE", "ABC", "QAVE"},
        {"own id again", false, "WN83", "ABC", "ABC", " qave ", 0, nullptr, Closed, "QAVE", "ABC", "QAVE"},
        {"rename", false, "WN83", "sır", "SIR", "yeni", 0, nullptr, Closed, "YENİ", "SIR", "YENİ"},
        {"rename onto another user", false, "WN83", "ABC", "ABC", "ali", BOX_INFO, "Aynı isimde bir kullanıcı var!",
         Name, nullptr, nullptr, "QAVE"},
        {"add without a name", true, "WN83", "ABC", "ABC", "  ", BOX_INFO, "Yeni kullanıcı ismi girilmedi!", Name,
         nullptr, nullptr, "QAVE"},
        {"add a taken name", true, "WN83", "ABC", "ABC", "QaVe", BOX_INFO, "Aynı isimde bir kullanıcı var!", Name,
         nullptr, nullptr, "QAVE"},
        {"add a name taken under the other i", true, "WN83", "ABC", "ABC", "ALI", BOX_INFO,
         "Aynı isimde bir kullanıcı var!", Name, nullptr, nullptr, "QAVE"},
        {"add", true, "wn83", "gizli", "gizli", "veli", 0, nullptr, Closed, "VELİ", "GİZLİ", "QAVE"},
        {"add, cut to 20", true, "WN83", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "uzun bir kullanici adi", 0, nullptr, Closed, "UZUN BİR KULLANİCİ A", "ABCDEFGHIJKLMNOPQRST", "QAVE"},
    };
    for (const auto& c : cases) {
        writeFileAtomically(userTablePath(dir_.path()), table);
        // The rename row changes CUSERID, so it is reset to QAVE before each row.
        p_.CUSERID = pad20(QStringLiteral("QAVE"));
        // A port per row, so that the box count covers only this row's OK.
        FakePort port;
        NEWPASSWORDDIALOG dlg(nullptr, QStringLiteral("x"), c.add, p_, &port);
        ASSERT_TRUE(dlg.opened()) << c.what;
        userdialogsShow(dlg);
        typeText(dlg.CURRENTPASSWORDSLE, QString::fromUtf8(c.current));
        typeText(dlg.NEWPASSWORDSLE, QString::fromUtf8(c.newPassword));
        typeText(dlg.RETYPEPASSWORDSLE, QString::fromUtf8(c.retyped));
        typeText(dlg.SLENEWUSER, QString::fromUtf8(c.name));
        // The new password edit upper-cases with Turkish rules: "gizli" becomes GİZLİ and "sır"
        // becomes SIR.
        EXPECT_EQ(dlg.NEWPASSWORDSLE->text(), turkishUpper(QString::fromUtf8(c.newPassword))) << c.what;
        // The focus is put on OK first, so any focus seen after a refusal is one the dialog moved
        // there itself.
        dlg.pbTamam->setFocus();
        dlg.pbTamam->click();

        EXPECT_EQ(port.boxes.size(), c.boxType ? 1 : 0) << c.what;
        if (c.boxType && !port.boxes.isEmpty()) {
            EXPECT_EQ(port.boxes.at(0).type, c.boxType) << c.what;
            EXPECT_EQ(port.boxes.at(0).text, QString::fromUtf8(c.box)) << c.what;
            EXPECT_EQ(port.boxes.at(0).title,
                      c.boxType == BOX_INFO ? QStringLiteral("Uyarı") : QStringLiteral("Hata..."));
        }
        // Only an accepted OK closes the dialog; every refusal leaves it open.
        EXPECT_EQ(dlg.isVisible(), c.focus != Closed) << c.what;
        // This is indexed by the Focus enum (Current 0, New 1, Name 2). Closed is never used as an
        // index because of the check below.
        QWidget* const focus[] = {dlg.CURRENTPASSWORDSLE, dlg.NEWPASSWORDSLE, dlg.SLENEWUSER};
        if (c.focus != Closed) {
            EXPECT_EQ(QApplication::focusWidget(), focus[c.focus]) << c.what;
        }

        const auto users = storedUsers(dir_.path());
        // A null storedId means the refusal must leave the table byte-identical to the snapshot.
        if (!c.storedId) {
            EXPECT_EQ(tableBytes(), table) << c.what;
        } else {
            QList<QPair<QString, QString>> expected = unchanged;
            const auto row = qMakePair(pad20(QString::fromUtf8(c.storedId)), pad20(QString::fromUtf8(c.storedPassword)));
            // Adding appends the new row after the existing users, while changing overwrites the
            // logged-on user's row, which is QAVE's, the first one.
            if (c.add)
                expected << row;
            else
                expected[0] = row;
            EXPECT_EQ(users, expected) << c.what;
            // The index follows the table, with its unique flag.
            const WalkedIndex index = walkIndex(userIndexPath(dir_.path()));
            // The index must walk cleanly and keep its unique flag, and it must have one key per
            // stored record.
            EXPECT_TRUE(index.ok && index.unique) << c.what;
            EXPECT_EQ(index.keys.size(), expected.size()) << c.what;
            // Neighbouring keys must be in ascending order when compared in their cp1254 encoding.
            for (qsizetype i = 1; i < index.keys.size(); ++i)
                EXPECT_LE(cp1254::encode(index.keys.at(i - 1).first), cp1254::encode(index.keys.at(i).first));
        }
        // CUSERID follows only a rename of the logged-on user; adds and refusals keep QAVE.
        EXPECT_EQ(p_.CUSERID, pad20(QString::fromUtf8(c.userId))) << c.what;
    }
}

TEST_F(UserDialogTest, CancelAfterRefusalsWritesNothing)
{
    const QByteArray table = tableBytes();
    const QByteArray index = indexBytes();
    // The value of way picks the closing: 0 is cancel, 1 is Esc in the name edit, and 2 is the
    // window's close.
    for (int way = 0; way < 3; ++way) {
        NEWPASSWORDDIALOG dlg(nullptr, QStringLiteral("Yeni Kullanıcı Ekle"), true, p_, &port_);
        ASSERT_TRUE(dlg.opened());
        userdialogsShow(dlg);
        typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("WN83"));
        typeText(dlg.NEWPASSWORDSLE, QStringLiteral("ABC"));
        typeText(dlg.RETYPEPASSWORDSLE, QStringLiteral("ABC"));
        typeText(dlg.SLENEWUSER, QStringLiteral("QAVE"));
        // The first OK is refused because QAVE is taken. After the name is emptied, the second OK
        // is refused for a missing name, so the dialog has seen two refusals before it is closed.
        dlg.pbTamam->click();
        dlg.SLENEWUSER->clear();
        dlg.pbTamam->click();
        EXPECT_TRUE(dlg.isVisible());
        switch (way) {
        case 0: dlg.pbIptal->click(); break;
        case 1: QTest::keyClick(dlg.SLENEWUSER, Qt::Key_Escape); break;
        default: dlg.close(); break;
        }
        EXPECT_FALSE(dlg.isVisible()) << way;
        // Neither the table nor the index changes when the dialog ends after refusals.
        EXPECT_EQ(tableBytes(), table) << way;
        EXPECT_EQ(indexBytes(), index) << way;
    }
}

TEST_F(UserDialogTest, AcceptedPasswordStillCountsAfterARefusedName)
{
    NEWPASSWORDDIALOG dlg(nullptr, QStringLiteral("Yeni Kullanıcı Ekle"), true, p_, &port_);
    userdialogsShow(dlg);
    typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("wn83"));
    typeText(dlg.NEWPASSWORDSLE, QStringLiteral("P"));
    typeText(dlg.RETYPEPASSWORDSLE, QStringLiteral("P"));
    typeText(dlg.SLENEWUSER, QStringLiteral("ALİ"));
    dlg.pbTamam->click();
    // The duplicate name is refused with a notice, and the password fields are left as typed.
    EXPECT_EQ(port_.boxTexts(BOX_INFO), QStringList{QStringLiteral("Aynı isimde bir kullanıcı var!")});
    dlg.SLENEWUSER->clear();
    // Only the name is retyped. The second OK adds AYŞE with the password P given before the
    // refusal.
    typeText(dlg.SLENEWUSER, QStringLiteral("AYŞE"));
    dlg.pbTamam->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(storedUsers(dir_.path()).constLast(), qMakePair(pad20(QStringLiteral("AYŞE")), pad20(QStringLiteral("P"))));
}

// Each row must stop both commands before their dialog runs, with exactly one error box. The rows
// are a logged-on id missing from the table, no logged-on id, and a folder with no table.
TEST_F(UserDialogTest, TheDialogDoesNotOpenWithoutTheLoggedOnUsersRecord)
{
    const struct {
        const char* what;
        QString userId;
        QString folder;
        QString message;
    } cases[] = {
        {"renamed away", pad20(QStringLiteral("GONE")), dir_.path(), QStringLiteral("Aktif kullanıcının kaydı bulunamadı!")},
        {"login off", QString(), dir_.path(), QStringLiteral("Aktif kullanıcının kaydı bulunamadı!")},
        {"no table", pad20(QStringLiteral("QAVE")), dir_.file(QStringLiteral("none")), kUserTableOpenError},
    };
    for (const auto& c : cases) {
        // Adding and changing both need the logged-on user's record, so both are tried for every
        // row.
        for (bool add : {false, true}) {
            ActiveProblem p;
            p.CDATAPATH = c.folder;
            p.CUSERID = c.userId;
            FakePort port;
            int runs = 0;
            // This would return 1 if a dialog ever reached its run, and the check below expects it
            // never does.
            auto runner = [&](QDialog&) { return ++runs; };
            if (add)
                ADDNEWUSER(nullptr, p, &port, runner);
            else
                CHANGEUANDP(nullptr, p, &port, runner);
            EXPECT_EQ(runs, 0) << c.what;
            EXPECT_EQ(port.boxTexts(BOX_ERROR), QStringList{c.message}) << c.what;
        }
    }
}

TEST_F(UserDialogTest, ABlankStoredPasswordIsNeverMatchedByAnEmptyField)
{
    // QAVE is rewritten with an empty password, which the table stores as 20 blanks.
    writeUsers(dir_.path(), {{QStringLiteral("QAVE"), QString()}});
    NEWPASSWORDDIALOG dlg(nullptr, QStringLiteral("x"), false, p_, &port_);
    ASSERT_TRUE(dlg.opened());
    userdialogsShow(dlg);
    typeText(dlg.NEWPASSWORDSLE, QStringLiteral("NEW"));
    typeText(dlg.RETYPEPASSWORDSLE, QStringLiteral("NEW"));
    // With the current password field still empty, this OK must not count it as matching the blank
    // stored password.
    dlg.pbTamam->click();
    // Blanks alone must not match the blank stored password either.
    typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("  "));
    dlg.pbTamam->click();
    // Both OKs are refused with no box shown, the safe stays locked and the stored password stays
    // blank.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(port_.log.isEmpty());
    EXPECT_TRUE(dlg.UNLOCKEDBMP->isHidden());
    EXPECT_EQ(storedUsers(dir_.path()).at(0).second, pad20(QString()));
}

TEST_F(UserDialogTest, AFailedWriteIsToldAndTheNextOkWrites)
{
    const QByteArray table = tableBytes();
    int runs = 0;
    CHANGEUANDP(nullptr, p_, &port_, [&](QDialog& d) {
        ++runs;
        auto& dlg = static_cast<NEWPASSWORDDIALOG&>(d);
        userdialogsShow(dlg);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ad ve Parola Değiştir"));
        // LADDUSER() is false when the dialog was opened by CHANGEUANDP.
        EXPECT_FALSE(dlg.LADDUSER());
        typeText(dlg.CURRENTPASSWORDSLE, QStringLiteral("WN83"));
        typeText(dlg.NEWPASSWORDSLE, QStringLiteral("NEW"));
        typeText(dlg.RETYPEPASSWORDSLE, QStringLiteral("NEW"));
        typeText(dlg.SLENEWUSER, QStringLiteral("RENAMED"));
        // Makes the atomic table write fail so that this OK meets a write failure.
        testhooks::failAtomicWrite(testhooks::WriteFault::Write);
        dlg.pbTamam->click();
        // The failure is reported with one error box, and the dialog stays open with its fields
        // kept. Neither the table nor CUSERID changes.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(port_.boxTexts(BOX_ERROR), QStringList{kUserTableWriteError});
        EXPECT_EQ(tableBytes(), table);
        EXPECT_EQ(p_.CUSERID, pad20(QStringLiteral("QAVE")));
        // The second OK reuses the fields already typed and writes this time.
        dlg.pbTamam->click();
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    // The write fault hook is cleared after the command, so later tests do not inherit it.
    testhooks::clearAtomicWriteFault();
    EXPECT_EQ(runs, 1);
    // The rename and the new password are stored in the first row, and CUSERID follows the new id.
    EXPECT_EQ(storedUsers(dir_.path()).at(0), qMakePair(pad20(QStringLiteral("RENAMED")), pad20(QStringLiteral("NEW"))));
    EXPECT_EQ(p_.CUSERID, pad20(QStringLiteral("RENAMED")));

    // The renamed user is found again by the next opening.
    int again = 0;
    // ADDNEWUSER only opens when the logged-on user's record is found, so a single run proves that
    // the table and CUSERID agree on RENAMED.
    ADDNEWUSER(nullptr, p_, &port_, [&](QDialog& d) {
        ++again;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Yeni Kullanıcı Ekle"));
        return 0;
    });
    EXPECT_EQ(again, 1);
}

namespace {

// One copy of the program on the shared data folder: its own logged-on user
// and its own message boxes.
struct Session {
    // Both sessions are pointed at the same folder, and each keeps its own problem and port, so
    // the messages of each can be checked separately.
    Session(const QString& folder, const QString& user)
    {
        problem.CDATAPATH = folder;
        problem.CUSERID = pad20(user);
    }
    ActiveProblem problem;
    FakePort port;
};

// The text in password is typed into both the new and the retype fields, and name goes into the
// user name field.
struct Entry {
    QString current;
    QString password;
    QString name;
};

// Fills the dialog the menu command opened; OK is left to the caller.
void fill(NEWPASSWORDDIALOG& dlg, const Entry& e)
{
    userdialogsShow(dlg);
    typeText(dlg.CURRENTPASSWORDSLE, e.current);
    typeText(dlg.NEWPASSWORDSLE, e.password);
    typeText(dlg.RETYPEPASSWORDSLE, e.password);
    typeText(dlg.SLENEWUSER, e.name);
}

// Runs one user command of the menu through to OK.
void runCommand(Session& s, bool add, const Entry& e, const std::function<void()>& beforeOk = {},
                bool* closed = nullptr)
{
    int runs = 0;
    // This replaces the modal run: it fills the dialog, runs the optional step, then presses OK.
    const DialogRunner runner = [&](QDialog& d) {
        ++runs;
        auto& dlg = static_cast<NEWPASSWORDDIALOG&>(d);
        fill(dlg, e);
        // The step runs between filling and OK. The two-session tests run the other session's
        // whole command here, so this dialog's OK sees what the other one wrote.
        if (beforeOk)
            beforeOk();
        dlg.pbTamam->click();
        // This reports whether OK ended the dialog, meaning it was accepted.
        if (closed)
            *closed = !dlg.isVisible();
        return dlg.result();
    };
    if (add)
        ADDNEWUSER(nullptr, s.problem, &s.port, runner);
    else
        CHANGEUANDP(nullptr, s.problem, &s.port, runner);
    // Every command must have opened its dialog exactly once.
    EXPECT_EQ(runs, 1);
}

// Tries one logon on its own dialog and port and returns whether it succeeded. The tests use it to
// see which name and password pairs the stored table accepts.
bool logsOn(const QString& folder, const QString& name, const QString& password)
{
    FakePort port;
    LOGONDIALOG dlg(nullptr, folder, &port);
    userdialogsShow(dlg);
    typeText(dlg.NAME, name);
    typeText(dlg.PASSWORD, password);
    dlg.pbTamam->click();
    return dlg.LOGONOK;
}

}  // namespace

// Two copies of the program on one data folder, each with its user dialog
// open: what the one writes while the other's dialog is open is kept when the
// other presses OK.
TEST_F(UserDialogTest, TwoSessionsOnOneFolderKeepEachOthersUsers)
{
    const QString folder = dir_.path();
    const auto table = tableBytes();
    const struct {
        const char* what;
        const char* userA;
        bool addA;
        Entry a;
        const char* userB;
        bool addB;
        Entry b;
        const char* boxA;  // what A is told on OK; null: nothing, A's dialog ends
        // Who can log on afterwards with which password; a second pair for
        // the same name must be refused.
        QList<QPair<QString, QString>> logOn;
        QList<QPair<QString, QString>> refused;
    } cases[] = {
        {"add and add", "QAVE", true, {"WN83", "AP", "aaa"}, "ALİ", true, {"gizli", "CP", "ccc"}, nullptr,
         {{"AAA", "AP"}, {"CCC", "CP"}, {"QAVE", "WN83"}, {"ALİ", "GİZLİ"}}, {}},
        {"the same name added twice", "QAVE", true, {"WN83", "AP", "ddd"}, "ALİ", true, {"gizli", "BP", "DDD"},
         "Aynı isimde bir kullanıcı var!", {{"DDD", "BP"}}, {{"DDD", "AP"}}},
        {"a password changed while the other adds", "QAVE", true, {"WN83", "EP", "eee"}, "ALİ", false,
         {"gizli", "YENİ", ""}, nullptr, {{"EEE", "EP"}, {"ALİ", "YENİ"}, {"QAVE", "WN83"}},
         {{"ALİ", "GİZLİ"}}},
        {"a user added while the other changes the password", "QAVE", false, {"WN83", "NEW", ""}, "ALİ", true,
         {"gizli", "FP", "fff"}, nullptr, {{"FFF", "FP"}, {"QAVE", "NEW"}, {"ALİ", "GİZLİ"}}, {{"QAVE", "WN83"}}},
        {"a rename while the other adds", "QAVE", true, {"WN83", "GP", "ggg"}, "ALİ", false, {"gizli", "X", "veli"},
         nullptr, {{"GGG", "GP"}, {"VELİ", "X"}, {"QAVE", "WN83"}}, {{"ALİ", "GİZLİ"}}},
        // The same user in both: the password B set is the one A must know.
        {"own password changed in the other", "QAVE", false, {"WN83", "AP", ""}, "QAVE", false, {"WN83", "BP", ""},
         "Mevcut parola girişi geçersiz!", {{"QAVE", "BP"}}, {{"QAVE", "AP"}, {"QAVE", "WN83"}}},
    };
    // The table is restored before each row, so the rows do not build on each other.
    for (const auto& c : cases) {
        writeFileAtomically(userTablePath(folder), table);
        Session a(folder, QString::fromUtf8(c.userA));
        Session b(folder, QString::fromUtf8(c.userB));
        bool closedA = false;
        bool closedB = false;
        // A fills its dialog and B then runs its whole command to OK before A presses OK. Every
        // row therefore tests A's OK against a table that B has changed.
        runCommand(a, c.addA, c.a, [&] { runCommand(b, c.addB, c.b, {}, &closedB); }, &closedA);
        // B's command always completes and shows nothing, since B went first.
        EXPECT_TRUE(closedB) << c.what;
        EXPECT_TRUE(b.port.log.isEmpty()) << c.what;
        // If boxA is set, A's OK is refused with one box and its dialog stays open. In the
        // duplicate-add row, for example, B has already added DDD, so A's ddd collides with it.
        if (c.boxA) {
            EXPECT_FALSE(closedA) << c.what;
            EXPECT_EQ(a.port.boxes.size(), 1) << c.what;
            if (!a.port.boxes.isEmpty()) {
                EXPECT_EQ(a.port.boxes.at(0).text, QString::fromUtf8(c.boxA)) << c.what;
            }
        } else {
            EXPECT_TRUE(closedA) << c.what;
            EXPECT_TRUE(a.port.log.isEmpty()) << c.what;
        }
        // Each pair in logOn must be accepted, which shows both commands' changes survived. Each
        // pair in refused must fail, such as a name with the password the losing side tried.
        for (const auto& [name, password] : c.logOn)
            EXPECT_TRUE(logsOn(folder, name, password)) << c.what << ": " << name.toStdString() << "/" << password.toStdString();
        for (const auto& [name, password] : c.refused)
            EXPECT_FALSE(logsOn(folder, name, password)) << c.what << ": " << name.toStdString() << "/" << password.toStdString();

        // Every record once, and the index holds them all.
        const auto users = storedUsers(folder);
        QStringList ids;
        for (const auto& u : users)
            ids << userFold(u.first.trimmed());
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << c.what;
        const WalkedIndex index = walkIndex(userIndexPath(folder));
        EXPECT_TRUE(index.ok && index.unique) << c.what;
        // The index must hold one key for every stored record, including the ones B added while A
        // was open.
        EXPECT_EQ(index.keys.size(), users.size()) << c.what;
    }
}

TEST_F(UserDialogTest, OkWhenTheOwnRecordWentMeanwhileWritesNothing)
{
    // A and B are both logged on as QAVE; B renames it while A's dialog is open.
    for (bool addA : {true, false}) {
        // Both users are rewritten on each pass, since B's rename in the previous pass removed
        // QAVE.
        writeUsers(dir_.path(), {{QStringLiteral("QAVE"), QStringLiteral("WN83")},
                                 {QStringLiteral("ALİ"), QStringLiteral("GİZLİ")}});
        Session a(dir_.path(), QStringLiteral("QAVE"));
        Session b(dir_.path(), QStringLiteral("QAVE"));
        QByteArray afterB;
        QByteArray indexAfterB;
        bool closedA = false;
        runCommand(
            a, addA, {QStringLiteral("WN83"), QStringLiteral("AP"), QStringLiteral("aaa")},
            [&] {
                // B, also logged on as QAVE, renames that record to YENİ while A's dialog is open,
                // and the table and index are captured right after.
                runCommand(b, false, {QStringLiteral("WN83"), QStringLiteral("BP"), QStringLiteral("yeni")});
                afterB = tableBytes();
                indexAfterB = indexBytes();
            },
            &closedA);
        // A's OK cannot find QAVE any more. It tells A that the active user's record is missing
        // and closes the dialog.
        EXPECT_EQ(a.port.boxTexts(BOX_ERROR), QStringList{QStringLiteral("Aktif kullanıcının kaydı bulunamadı!")});
        EXPECT_TRUE(closedA);
        // A writes nothing: both files stay exactly as B left them, and A's CUSERID stays QAVE.
        EXPECT_EQ(tableBytes(), afterB);
        EXPECT_EQ(indexBytes(), indexAfterB);
        EXPECT_EQ(a.problem.CUSERID, pad20(QStringLiteral("QAVE")));
        // B's rename and password stand after A's refused OK.
        EXPECT_TRUE(logsOn(dir_.path(), QStringLiteral("YENİ"), QStringLiteral("BP")));
    }
}

// While another copy holds the table for its own update, OK waits for it; when
// the wait runs out it says so, writes nothing and leaves the dialog open.
TEST_F(UserDialogTest, OkWhileTheTableIsLockedElsewhereWritesNothing)
{
    // Sets the wait OK allows for the table lock. It is set back after the command so that later
    // tests do not inherit it.
    testhooks::setUserTableLockWait(0);
    const QByteArray table = tableBytes();
    int runs = 0;
    ADDNEWUSER(nullptr, p_, &port_, [&](QDialog& d) {
        ++runs;
        auto& dlg = static_cast<NEWPASSWORDDIALOG&>(d);
        fill(dlg, {QStringLiteral("WN83"), QStringLiteral("P"), QStringLiteral("hhh")});
        {
            // This lock on the table's lock file stands in for another copy holding the table. It
            // is released when the block ends.
            const FileLock other(userTableLockPath(dir_.path()), 0, FileLock::Kind::LockFile);
            EXPECT_EQ(other.state(), FileLock::State::Held);
            dlg.pbTamam->click();
            EXPECT_TRUE(dlg.isVisible());
            // While the lock is held, OK shows the busy message, writes nothing and leaves the
            // dialog open.
            EXPECT_EQ(port_.boxTexts(BOX_ERROR), QStringList{kUserTableBusy});
            EXPECT_EQ(tableBytes(), table);
        }
        // Once the other lock is released, the same fields go through on OK.
        dlg.pbTamam->click();
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    testhooks::setUserTableLockWait(-1);
    EXPECT_EQ(runs, 1);
    // The user added after the wait can log on.
    EXPECT_TRUE(logsOn(dir_.path(), QStringLiteral("HHH"), QStringLiteral("P")));
}

namespace {

// Replaces the lock call. It ignores its arguments, sets errno to EIO and fails, so the lock fails
// for a reason other than another holder.
int ioErrorFlock(int, int)
{
    errno = EIO;
    return -1;
}

}  // namespace

// A lock that fails for another reason than a holder is told with that
// reason, not as a table in use; nothing is written and the dialog stays open
// for another try.
TEST_F(UserDialogTest, ALockErrorIsToldWithItsReason)
{
    // From here on, every lock attempt fails with EIO until the hook is cleared.
    testhooks::setFileLockCall(&ioErrorFlock);
    const QByteArray table = tableBytes();
    const QByteArray index = indexBytes();
    int runs = 0;
    ADDNEWUSER(nullptr, p_, &port_, [&](QDialog& d) {
        ++runs;
        auto& dlg = static_cast<NEWPASSWORDDIALOG&>(d);
        fill(dlg, {QStringLiteral("WN83"), QStringLiteral("P"), QStringLiteral("iii")});
        // Two attempts show that the reason is reported on each OK, and that the dialog stays
        // usable after each failure.
        for (int attempt = 0; attempt < 2; ++attempt) {
            port_.boxes.clear();
            dlg.pbTamam->click();
            EXPECT_TRUE(dlg.isVisible());
            // The message is the lock failure text, then two carriage returns, then the lock
            // file's path, ": " and the system text for EIO.
            EXPECT_EQ(port_.boxTexts(BOX_ERROR),
                      QStringList{QStringLiteral("Kullanıcı veri dosyası kilitlenemedi!\r\r") +
                                  userTableLockPath(dir_.path()) + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(std::strerror(EIO))});
            EXPECT_EQ(tableBytes(), table);
            EXPECT_EQ(indexBytes(), index);
        }
        // The real lock call is restored inside the command, so the third OK locks normally and
        // adds the user without a box.
        testhooks::setFileLockCall(nullptr);
        port_.boxes.clear();
        dlg.pbTamam->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(port_.boxes.isEmpty());
        return dlg.result();
    });
    // Cleared again after the command returns, so that the hook never outlives the test.
    testhooks::setFileLockCall(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(logsOn(dir_.path(), QStringLiteral("III"), QStringLiteral("P")));
}

}  // namespace

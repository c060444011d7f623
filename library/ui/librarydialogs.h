#pragma once
// The dialogs of the "&Kütüphane" menu: the connection ("Kütüphaneye
// Bağlan"), the password the server asks for, the comment of a publish
// ("Kütüphaneye Gönder"), the names and versions of the library to choose
// from ("Kütüphaneden Aç", "Karşılaştır", "Onayla"), a name's history
// ("Geçmiş"), a text to read (the comparison of two versions) and the box
// that stands while the server works, with its İptal.
//
// Every dialog refuses what cannot be used with a box (`warn`) and stays
// open; none of them talks to the server itself.

#include "library/connectsettings.h"
#include "library/library.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zeva {

using LibraryWarn = std::function<void(const QString&)>;

// "Kütüphaneye Bağlan": sunucu, port, veritabanı, kullanıcı, SSL kipi.
class LibraryConnectDialog : public QDialog {
    Q_OBJECT
public:
    LibraryConnectDialog(QWidget* owner, const LibraryConnectSettings& settings, LibraryWarn warn);

    QLineEdit* host() const { return host_; }
    QLineEdit* port() const { return port_; }
    QLineEdit* database() const { return database_; }
    QLineEdit* user() const { return user_; }
    QComboBox* sslMode() const { return sslMode_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // After "Bağlan".
    const LibraryConnectSettings& settings() const { return settings_; }

public slots:
    void PBBAGLAN();

private:
    LibraryWarn warn_;
    LibraryConnectSettings settings_;
    QLineEdit* host_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QComboBox* sslMode_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The password of a login role, asked when the server wants one and libpq
// found none; kept by the caller in memory for the session only.
class LibraryPasswordDialog : public QDialog {
    Q_OBJECT
public:
    LibraryPasswordDialog(QWidget* owner, const QString& user, const QString& server);

    QLineEdit* password() const { return password_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// "Kütüphaneye Gönder": the name, the version the file started from and a
// comment for the new version.
class LibraryPublishDialog : public QDialog {
    Q_OBJECT
public:
    LibraryPublishDialog(QWidget* owner, const QString& name, const QString& fileName, int base, LibraryWarn warn);

    QPlainTextEdit* comment() const { return comment_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // After "Gönder": the comment as typed, trimmed.
    QString commentText() const { return text_; }

public slots:
    void PBGONDER();

private:
    LibraryWarn warn_;
    QString text_;
    QPlainTextEdit* comment_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The library's names (left) and the versions of the chosen one (right). For
// "Kütüphaneden Aç" and "Onayla" one version is chosen, for "Karşılaştır"
// two of the same name.
class LibraryBrowseDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Compare, Approve };
    // `versionsOf` reads the versions of a name (empty on failure; the caller
    // has told why). `preferred`: the name chosen first when the library holds
    // it (the open problem's).
    LibraryBrowseDialog(QWidget* owner, Mode mode, const QList<LibraryNames::Item>& names, const QString& preferred,
                        std::function<QList<LibraryVersion>(const QString&)> versionsOf, LibraryWarn warn);

    QListWidget* names() const { return names_; }
    QTableWidget* versions() const { return versions_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Chooses the name at `row` of the list and the versions of `numbers`
    // (for tests and the keyboard alike: what a click does).
    void choose(int row, const QList<int>& numbers);

    // After the dialog's OK: the name and the chosen versions, in the order
    // of the list (oldest first).
    QString chosenName() const { return chosenName_; }
    QList<int> chosenNumbers() const { return chosenNumbers_; }

public slots:
    void PBTAMAM();

private:
    void showVersions();

    Mode mode_;
    QList<LibraryNames::Item> items_;
    std::function<QList<LibraryVersion>(const QString&)> versionsOf_;
    LibraryWarn warn_;
    QList<LibraryVersion> shown_;
    QString chosenName_;
    QList<int> chosenNumbers_;
    QListWidget* names_ = nullptr;
    QTableWidget* versions_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The versions of a library version list as table rows: Sürüm, Yazan,
// Tarih, Açıklama, Başlangıç, Maliyet, Onay. The dates in local time,
// dd.mm.yyyy hh:mm.
void fillVersionTable(QTableWidget* table, const QList<LibraryVersion>& versions);
// A version's time as the windows show it (local time).
QString libraryTimeText(const QDateTime& utc);

// "Geçmiş": every version of a name, newest last.
class LibraryHistoryDialog : public QDialog {
    Q_OBJECT
public:
    LibraryHistoryDialog(QWidget* owner, const QString& name, const QList<LibraryVersion>& versions);

    QTableWidget* versions() const { return table_; }
    QPushButton* closeButton() const { return close_; }

private:
    QTableWidget* table_ = nullptr;
    QPushButton* close_ = nullptr;
};

// A text to read in a fixed-width font (the comparison of two versions).
class LibraryTextDialog : public QDialog {
    Q_OBJECT
public:
    LibraryTextDialog(QWidget* owner, const QString& title, const QString& text);

    QPlainTextEdit* text() const { return text_; }
    QPushButton* closeButton() const { return close_; }

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The box that stands while the server works: what is being done and İptal
// (Esc too). It is not modal to the program's loop: the caller waits for the
// work and asks the box whether the user stopped it.
class LibraryProgressBox : public QDialog {
    Q_OBJECT
public:
    LibraryProgressBox(QWidget* owner, const QString& what);

    QPushButton* cancelButton() const { return cancel_; }
    QLabel* label() const { return label_; }
    bool cancelled() const { return cancelled_; }

    // Called once when the user presses İptal or Esc.
    std::function<void()> onCancel;

    void reject() override;

private:
    QLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace zeva

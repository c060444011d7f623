#pragma once
// CB_HSEC, the name-matching dialog ("Eşleştirme Diyaloğu"): a name that has
// no same-named counterpart, and a drop-down list of candidates. "Tamam" takes
// the chosen candidate (and stays open while none is chosen), "Atla" skips the
// name, "İptal" stops the caller's command. The caller reads RESULT and
// NSELECTED after the dialog has closed. The dialog knows nothing of problems
// or tables.
//
// The list's field also takes typing: a typed name that is one of the
// candidates, letter for letter and in the same letter case as names are
// compared everywhere in the program (blanks around it do not count), is
// that candidate. A typed name that is none of them is told through `tell`
// and the dialog stays open on it, so a name mistyped is never taken for
// "no choice" or for another name.

#include "platform/ui/dialogtemplate.h"

#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace zeva {

class VQCOMBOBOX;

extern const DialogTemplate kCbHsecTemplate;

class CB_HSEC : public TemplateDialog {
    Q_OBJECT
public:
    // `tell` shows a message over the dialog (the program's message box).
    CB_HSEC(QWidget* owner, const QString& name, const QStringList& candidates,
            std::function<void(const QString&)> tell = {});

    VQCOMBOBOX* CBHSEC = nullptr;  // candidates
    QPushButton* pbTamam = nullptr;
    QPushButton* pbAtla = nullptr;
    QPushButton* pbIptal = nullptr;
    QLabel* FT_BM_UN = nullptr;    // the prompt

    // Position (from 1) of the chosen candidate after "Tamam"; 0 otherwise.
    int NSELECTED = 0;
    // 1 "Tamam", 2 "Atla", 0 "İptal" and every other way of closing.
    int RESULT() const { return result(); }

public slots:
    void PBTAMAM();
    void PB_ATLA();
    void PBIPTAL() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The position (from 0) of the candidate the field names; -1 for none.
    int namedCandidate(const QString& typed) const;

    std::function<void(const QString&)> tell_;
};

// What the matching dialog says when the typed name is no candidate.
QString notACandidateText(const QString& typed);

}  // namespace zeva

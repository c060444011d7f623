// The name-matching dialog CB_HSEC, driven without a modal loop.
#include "core/ui/matchdialog.h"
#include "platform/ui/controls.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeva;

namespace {

const QStringList kFields{QStringLiteral("FIATI"), QStringLiteral("KMO"), QStringLiteral("HP"), QStringLiteral("NB")};

}  // namespace

TEST(CbHsec, ButtonsGiveResultAndPosition)
{
    {
        // "Tamam" without a chosen item keeps the dialog open.
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), kFields);
        dlg.open();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Eşleştirme Diyaloğu"));
        EXPECT_EQ(dlg.CBHSEC->count(), 4);
        EXPECT_EQ(dlg.CBHSEC->currentIndex(), -1);
        // Typed text that is no candidate is not a choice.
        dlg.CBHSEC->setEditText(QStringLiteral("hp"));
        dlg.pbTamam->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.NSELECTED, 0);
        // The last candidate.
        dlg.CBHSEC->setCurrentIndex(3);
        dlg.pbTamam->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.RESULT(), 1);
        EXPECT_EQ(dlg.NSELECTED, 4);
    }
    {
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), kFields);
        dlg.open();
        dlg.CBHSEC->setCurrentIndex(1);
        dlg.pbAtla->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.RESULT(), 2);
        EXPECT_EQ(dlg.NSELECTED, 0);
    }
    {
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), kFields);
        dlg.open();
        dlg.CBHSEC->setCurrentIndex(1);
        dlg.pbIptal->click();
        EXPECT_EQ(dlg.RESULT(), 0);
        EXPECT_EQ(dlg.NSELECTED, 0);
    }
    {
        // The close box, and Esc, stop as "İptal" does.
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), kFields);
        dlg.open();
        dlg.CBHSEC->setCurrentIndex(2);
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.RESULT(), 0);
        EXPECT_EQ(dlg.NSELECTED, 0);
    }
    {
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), kFields);
        dlg.open();
        QTest::keyClick(dlg.CBHSEC, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.RESULT(), 0);
    }
    {
        // With no candidates only "Atla" and "İptal" close it.
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), {});
        dlg.open();
        dlg.pbTamam->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.pbAtla->click();
        EXPECT_EQ(dlg.RESULT(), 2);
    }
}

// A name typed into the list's field: one that is a candidate, letter for
// letter and in its letter case, is that candidate; blanks around it do not
// count. One that is none is told, and the dialog stays open on it.
TEST(CbHsec, ATypedNameIsTheCandidateOfThatName)
{
    const QStringList candidates{QStringLiteral("MISIR"), QStringLiteral("SOYA KÜSPESİ 44"),
                                 QStringLiteral("SOYA KÜSPESİ 48"), QStringLiteral("TUZ"), QStringLiteral("MISIR")};
    const struct {
        const char* what;
        int picked;  // item picked from the list first (from 0), -1: none
        QString typed;
        int selected;  // NSELECTED after "Tamam"; 0: the dialog stays open
        bool told;
    } cases[] = {
        {"a candidate typed", -1, QStringLiteral("SOYA KÜSPESİ 48"), 3, false},
        {"the last candidate typed", -1, QStringLiteral("TUZ"), 4, false},
        {"blanks around it", -1, QStringLiteral("  TUZ "), 4, false},
        {"a name listed twice: the first", -1, QStringLiteral("MISIR"), 1, false},
        {"the second of two of that name, picked", 4, QString(), 5, false},
        {"a pick typed over with another candidate", 0, QStringLiteral("TUZ"), 4, false},
        {"another letter case", -1, QStringLiteral("tuz"), 0, true},
        {"small letters for capitals", -1, QStringLiteral("SOYA küspesi 48"), 0, true},
        {"only the beginning of a name", -1, QStringLiteral("SOYA"), 0, true},
        {"an inner blank more", -1, QStringLiteral("SOYA  KÜSPESİ 48"), 0, true},
        {"a pick typed over with a name not listed", 1, QStringLiteral("ARPA"), 0, true},
        {"nothing typed", -1, QStringLiteral("   "), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList told;
        CB_HSEC dlg(nullptr, QStringLiteral("Ham Yağ"), candidates, [&told](const QString& text) { told << text; });
        dlg.open();
        if (c.picked >= 0)
            dlg.CBHSEC->setCurrentIndex(c.picked);
        if (!c.typed.isNull()) {
            dlg.CBHSEC->lineEdit()->clear();
            test::typeText(dlg.CBHSEC->lineEdit(), c.typed);
        }
        dlg.pbTamam->click();
        EXPECT_EQ(dlg.NSELECTED, c.selected);
        EXPECT_EQ(dlg.isVisible(), c.selected == 0);
        if (c.selected > 0) {
            EXPECT_EQ(dlg.RESULT(), 1);
        }
        EXPECT_EQ(told, c.told ? QStringList{notACandidateText(c.typed.trimmed())} : QStringList{});
        EXPECT_EQ(dlg.CBHSEC->count(), candidates.size()) << "typing made no new item";
        if (dlg.isVisible())
            dlg.pbIptal->click();
    }
    EXPECT_EQ(notACandidateText(QStringLiteral("tuz")),
              QStringLiteral("\"tuz\" listede yok...\n\nListeden bir ad seçiniz ya da listedeki bir adı büyük ve "
                             "küçük harfleriyle aynen yazınız."));
}

TEST(CbHsec, TemplateAndPrompt)
{
    const QString name = QStringLiteral("BUĞDAY KEPEĞİ İNCE KIRMA");  // 24 characters
    CB_HSEC dlg(nullptr, name, kFields);
    dlg.open();
    EXPECT_EQ(dlg.FT_BM_UN->text(), name + QStringLiteral(" ->\nEşini Seçiniz"));
    EXPECT_EQ(dlg.pbTamam->text(), QStringLiteral("Tamam"));
    EXPECT_EQ(dlg.pbAtla->text(), QStringLiteral("Atla"));
    EXPECT_EQ(dlg.pbIptal->text(), QStringLiteral("İptal"));
    EXPECT_FALSE(dlg.pbTamam->isDefault() || dlg.pbAtla->isDefault() || dlg.pbIptal->isDefault());
    // Buttons one under the other at the right: Tamam, Atla, İptal.
    EXPECT_LT(dlg.pbTamam->y(), dlg.pbAtla->y());
    EXPECT_LT(dlg.pbAtla->y(), dlg.pbIptal->y());
    EXPECT_GT(dlg.pbTamam->x(), dlg.CBHSEC->x() + dlg.CBHSEC->width());
    // The whole prompt shows, inside the dialog.
    const QRect box = dlg.FT_BM_UN->contentsRect();
    const QRect need = QFontMetrics(dlg.FT_BM_UN->font())
                           .boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap | Qt::AlignLeft,
                                         dlg.FT_BM_UN->text());
    EXPECT_LE(need.width(), box.width());
    EXPECT_LE(need.height(), box.height());
    EXPECT_LE(dlg.FT_BM_UN->geometry().bottom(), dlg.height());
    for (QPushButton* b : {dlg.pbTamam, dlg.pbAtla, dlg.pbIptal})
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width());
}

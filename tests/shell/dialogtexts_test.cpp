// Every dialog the program builds, shown as the user sees it: each text in
// each label, button and box shows whole, in a font that holds every letter
// of it, and each dialog has the dialog frame (title and close box only) and
// a fixed size.
#include "core/ui/choicedialogs.h"
#include "core/ui/matchdialog.h"
#include "controls/ui/calendardialog.h"
#include "controls/ui/rightsle.h"
#include "core/ui/paramdialogs.h"
#include "core/ui/sweepwindow.h"
#include "platform/ui/dialogtemplate.h"
#include "refmatrix/ui/backupdialog.h"
#include "reports/ui/padwin.h"
#include "requirements/ui/requirementdialogs.h"
#include "shell/tipofday.h"
#include "shell/ui/colonmathsdialog.h"
#include "shell/ui/newproblemdialog.h"
#include "shell/ui/nutrientcolumndialog.h"
#include "shell/ui/smallforms.h"
#include "shell/ui/splashabout.h"
#include "shell/ui/tipofdaydialog.h"
#include "shell/ui/userdialogs.h"
#include "support/fakeport.h"
#include "support/tempdir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zeva {
namespace {

// The characters of `text` (line breaks aside) that `font` itself lacks: a
// missing one would be drawn from some other font.
QString missingGlyphs(const QFont& font, const QString& text)
{
    // QRawFont::fromFont resolves the one face Qt actually picked for this font, and
    // supportsCharacter looks only at that face with no fallback. A letter that some other
    // installed face would draw therefore still counts as missing. Spaces and line breaks are
    // skipped, and each missing letter is reported once: for a face lacking İ, the text "LİZİN İ"
    // yields "İ".
    const QRawFont raw = QRawFont::fromFont(font);
    QString missing;
    for (QChar c : text)
        if (c != QLatin1Char('\n') && !c.isSpace() && !raw.supportsCharacter(c) && !missing.contains(c))
            missing += c;
    return missing;
}

// The room a button's style leaves for its caption.
QRect captionRoom(QAbstractButton* button)
{
    // The option is filled the way the button's own painting fills it, with state, text, icon and
    // icon size, so the style can reserve the same margins and icon space when computing the
    // contents rectangle.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    // Check boxes and radio buttons have their own content sub-elements, which leave out the
    // indicator. A default push button gets the DefaultButton feature because a style may draw a
    // wider frame around it, which leaves less room for the caption.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    return button->style()->subElementRect(element, &opt, button);
}

// Checks every text of the dialog as it is on the screen now.
void expectTextsShowWhole(QDialog& dialog, const QString& where)
{
    // The place name starts every failure message, so a failing text can be traced to its dialog
    // and, for tips, to the tip number.
    const std::string at = where.toStdString();
    // findChildren searches recursively, so labels nested in group boxes or inner widgets are
    // found too. Empty or hidden labels are skipped because nothing of them is on screen.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        const std::string id = at + " " + label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"";
        EXPECT_TRUE(labelTextFits(label)) << id;
        EXPECT_EQ(missingGlyphs(label->font(), label->text()), QString()) << id;
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisible())
            continue;
        // The width and glyph checks both use the caption from shownCaption rather than the raw
        // button text.
        const QString caption = shownCaption(button->text());
        const std::string id = at + " " + button->objectName().toStdString() + " \"" + caption.toStdString() + "\"";
        const QRect room = captionRoom(button);
        // The caption is measured as a single line. Its width is compared with the room's width,
        // and the font's line height is compared with the room's height.
        const QRect need = button->fontMetrics().boundingRect(caption);
        EXPECT_LE(need.width(), room.width()) << id;
        EXPECT_LE(button->fontMetrics().height(), room.height()) << id;
        EXPECT_EQ(missingGlyphs(button->font(), caption), QString()) << id;
    }
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        const std::string id = at + " " + box->objectName().toStdString();
        // A group box title must fit with about two average characters to spare. For example, a
        // title advance of 200 and an average width of 6 needs a box at least 212 wide. Group
        // boxes are not filtered by visibility or empty title; an empty title only needs the
        // 12-pixel allowance.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()) + 2 * box->fontMetrics().averageCharWidth(),
                  box->width())
            << id;
        EXPECT_EQ(missingGlyphs(box->font(), box->title()), QString()) << id;
    }
    // Plain text edits scroll, so they are checked only for glyph coverage, not for fit.
    for (QPlainTextEdit* edit : dialog.findChildren<QPlainTextEdit*>())
        EXPECT_EQ(missingGlyphs(edit->font(), edit->toPlainText()), QString()) << at << " " << edit->objectName().toStdString();
    // The window title is checked against the dialog's own font.
    EXPECT_EQ(missingGlyphs(dialog.font(), dialog.windowTitle()), QString()) << at << " title";
}

// The dialog frame: a title bar with the close box only (or the title alone,
// or no frame at all for the splash) and a size the user cannot change.
void expectDialogFrame(QDialog& dialog, const QString& where)
{
    const std::string at = where.toStdString();
    // A dialog fails if any of the minimize, maximize or help hints is set. It must either carry
    // CustomizeWindowHint, so that only the hints set explicitly appear, or be frameless.
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << at;
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << at;
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint) << at;
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint || flags & Qt::FramelessWindowHint) << at;
    // Equal minimum and maximum sizes, as setFixedSize gives, keep the user from resizing. The
    // current size must match them too, so nothing has stretched the dialog after it was fixed.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << at;
    EXPECT_EQ(dialog.size(), dialog.minimumSize()) << at;
}

// The names of the dialog templates the program's windows are built from.
QSet<QString> templatesInTheSource()
{
    QSet<QString> names;
    // The pattern captures the first quoted string after "DialogTemplate name {". For example,
    // `DialogTemplate x { "ABC", ...` yields ABC. A template whose first initializer is not a
    // string literal is not collected.
    static const QRegularExpression definition(QStringLiteral("DialogTemplate \\w+\\s*\\{\\s*\"([^\"]+)\""));
    for (const char* folder : {"platform", "core", "shell", "editing", "refmatrix", "reports", "requirements",
                               "utility", "controls"}) {
        // ZEVA_SOURCE_DIR is a string literal joined to "/" at compile time, and every .cpp file
        // under each listed folder is scanned, including subfolders.
        QDirIterator it(QStringLiteral(ZEVA_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // A file that cannot be opened is passed over silently, so its templates are not
            // counted.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(f.readAll());
            for (auto m = definition.globalMatch(source); m.hasNext();)
                names.insert(m.next().captured(1));
        }
    }
    return names;
}

// Each test runs with the data path pointed at a fresh temporary folder, so dialogs that read or
// write data files touch nothing outside it.
class DialogTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old path is saved here and put back in TearDown, so later tests see the global
        // unchanged.
        previous_ = G().CDATAPATH;
        G().CDATAPATH = tmp_.path();
    }
    void TearDown() override { G().CDATAPATH = previous_; }

    // Shows the dialog as the program would (without its modal loop), checks
    // it, and notes its template.
    void check(QDialog& dialog, const QString& where)
    {
        // Showing the dialog and processing events lets layouts settle before anything is
        // measured. The isVisible filters in the text checks also depend on the dialog being
        // shown.
        dialog.show();
        QApplication::processEvents();
        expectTextsShowWhole(dialog, where);
        expectDialogFrame(dialog, where);
        // Only dialogs built from a template add a name to seen_; other dialogs are checked but
        // count nothing toward the coverage check at the end.
        if (auto* t = qobject_cast<TemplateDialog*>(&dialog))
            seen_.insert(QString::fromUtf8(t->dialogTemplate().name));
        // Hiding the dialog lets the same object be shown again, as the tip loop does with one
        // dialog for every tip.
        dialog.hide();
    }

    test::TempDir tmp_;
    test::FakePort port_;
    QString previous_;
    QSet<QString> seen_;
};

TEST_F(DialogTexts, EveryDialogShowsItsWholeTextInAFontThatHoldsIt)
{
    // The names include the dotted capital İ, so the glyph checks cover Turkish letters in
    // list-based dialogs.
    const QStringList nutrients{QStringLiteral("KURU MADDE"), QStringLiteral("HAM PROTEİN"),
                                QStringLiteral("METABOLİK ENERJİ"), QStringLiteral("KALSİYUM"),
                                QStringLiteral("FOSFOR (YARAR.)"), QStringLiteral("LİZİN")};
    {
        ACHOICE d(nullptr, QStringLiteral("Makro Besin Maddesi Seçimi"), nutrients);
        check(d, QStringLiteral("ACHOICE"));
    }
    {
        MARKTOPBOT d(nullptr, QStringLiteral("Bağlı Besin Maddeleri Seçimi"), nutrients, true);
        check(d, QStringLiteral("MARKTOPBOT"));
    }
    {
        KYPARMGIR_WIN d(nullptr, QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg"));
        check(d, QStringLiteral("KYPARMGIR_WIN"));
    }
    {
        GRPARMGIR_WIN d(nullptr, QStringLiteral("10.75"), QStringLiteral("TL"), QStringLiteral("Kg"));
        check(d, QStringLiteral("GRPARMGIR_WIN"));
    }
    {
        COLONMATHS d(nullptr, nutrients);
        check(d, QStringLiteral("COLONMATHS"));
    }
    {
        LOGONDIALOG d(nullptr, tmp_.path(), &port_);
        check(d, QStringLiteral("LOGONDIALOG"));
    }
    // Both modes of the password dialog are checked, each with its own title.
    for (bool addUser : {false, true}) {
        NEWPASSWORDDIALOG d(nullptr, addUser ? QStringLiteral("Yeni Kullanıcı Ekle") : QStringLiteral("Ad ve Parola Değiştir"),
                            addUser, G(), &port_);
        check(d, QStringLiteral("NEWPASSWORDDIALOG %1").arg(addUser));
    }
    {
        ACTALERT d(nullptr);
        check(d, QStringLiteral("ACTALERT"));
    }
    {
        // The longest prompt the matrix window asks with.
        MBM_WIND d(nullptr, QStringLiteral("MISIR GLUTEN Ü.->METABOLİK ENERJİ Değerini Giriniz:"),
                   QStringLiteral("  3250.0000"));
        check(d, QStringLiteral("MBM_WIND"));
    }
    {
        YENIDOSYAWINDOW d(nullptr);
        check(d, QStringLiteral("YENIDOSYAWINDOW"));
    }
    {
        WTIPOFDAY d(nullptr, &port_);
        d.TIP = CREATETIPARRAY();
        // Every tip from 1 to the array's size is loaded into the same dialog in turn. If the
        // array were empty, this dialog would never be checked.
        for (int n = 1; n <= d.TIP.size(); ++n) {
            d.LASTTIP = n;
            d.LOADTIP();
            check(d, QStringLiteral("WTIPOFDAY tip %1").arg(n));
        }
    }
    {
        // The splash is given a callback that returns zero and one that does nothing with its int.
        SPLASHSCREEN d(nullptr, [] { return qint64(0); }, [](int) {});
        check(d, QStringLiteral("SPLASHSCREEN"));
    }
    {
        ZVXHAKKINDA d(nullptr);
        check(d, QStringLiteral("ZVXHAKKINDA"));
    }
    {
        CB_HSEC d(nullptr, QStringLiteral("FOSFOR (YARARLI)"),
                  {QStringLiteral("KURU MADDE"), QStringLiteral("FFOSFOR"), QStringLiteral("METİONİN+SİSTİN")});
        check(d, QStringLiteral("CB_HSEC"));
    }
    {
        VQFOLDERDIALOGWINDOW d(nullptr, QStringLiteral("Matkumad.Dbf"));
        d.SLEYEDDIZ->setText(QStringLiteral("/home/kullanıcı/Yedekler/Matkumad.Dbf"));
        check(d, QStringLiteral("VQFOLDERDIALOGWINDOW"));
    }
    // Both destination values build the dialog, and each is checked under its own name.
    for (int destination : {1, 2}) {
        STIPISECW d(nullptr, destination);
        check(d, QStringLiteral("STIPISECW %1").arg(destination));
    }
    {
        GROWCATLEDW d(nullptr);
        check(d, QStringLiteral("GROWCATLEDW"));
    }
    {
        LACTCATLEDW d(nullptr, port_);
        check(d, QStringLiteral("LACTCATLEDW"));
    }
    {
        MATBULDW d(nullptr);
        check(d, QStringLiteral("MATBULDW"));
    }
    {
        MARGINDIALOG d(nullptr, &port_);
        check(d, QStringLiteral("MARGINDIALOG"));
    }
    {
        // The holder is declared before the dialog, so the dialog, whose parent is the holder, is
        // destroyed first. The reverse order would delete it twice. The holder also owns the edit.
        QWidget holder;
        auto* edit = new RIGHTSLE(&holder, 1, QRect(10, 10, 120, 20));
        edit->setText(QStringLiteral("31.12.2008"));
        DLGPECALENDAR d(&holder, edit);
        check(d, QStringLiteral("DLGPECALENDAR"));
    }
    {
        // The two callbacks answer with an empty string and ignore what they receive.
        BM_MAN_WIN_DIALOG d(nullptr, QStringLiteral("Kuru Madde Esaslı RM: Besin maddesi ekle-sil"),
                            {QStringLiteral("YM_ADI"), QStringLiteral("FIATI"), QStringLiteral("KMO"),
                             QStringLiteral("HP"), QStringLiteral("METİONİN")},
                            [](const NutrientColumnAnswer&) { return QString(); }, [](const QString&) {});
        check(d, QStringLiteral("BM_MAN_WIN"));
    }
    {
        // The sweep dialog with the longest name a target can have.
        SweepTarget t;
        // A ratio limit gives the dialog the long joined name with an upper-limit kind.
        t.kind = SweepTarget::Kind::Limit;
        t.table = SweepTarget::Source::Ratios;
        t.name = QStringLiteral("METİONİN+SİSTİN/HAM PROTEİN");
        t.limitKind = QStringLiteral("Üst");
        SweepDialog d(nullptr, {t}, {});
        check(d, QStringLiteral("Tarama_Win"));
    }
    // No dialog of the program is left out of this walk.
    for (const QString& name : templatesInTheSource())
        EXPECT_TRUE(seen_.contains(name)) << "dialog template \"" << name.toStdString() << "\" is not checked here";
}

// The about box's terms of use: three whole lines inside their group box.
TEST_F(DialogTexts, AboutBoxShowsAllThreeLinesOfItsTerms)
{
    ZVXHAKKINDA d(nullptr);
    d.show();
    QApplication::processEvents();
    // ASSERT_EQ stops the test before lines[1] is read when there are not exactly three lines.
    const QStringList lines = d.termsText->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Bu sebepten,")));
    EXPECT_TRUE(labelTextFits(d.termsText));
    EXPECT_TRUE(d.terms->geometry().contains(d.termsText->geometry()));
}

// The splash title's capitals come from the substitute's own face, bold.
TEST_F(DialogTexts, SplashTitleIsBoldInAFaceWithTheTurkishCapitals)
{
    // The font is read from the label without showing the dialog.
    SPLASHSCREEN d(nullptr, [] { return qint64(0); }, [](int) {});
    const QFont font = d.description->font();
    // QFontInfo reports the family actually matched, not the one asked for, so this fails if
    // another face is substituted.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("EB Garamond"));
    EXPECT_TRUE(font.bold());
    // Every Turkish capital and small letter must be in that face itself.
    EXPECT_EQ(missingGlyphs(font, QStringLiteral("ÜŞİĞÇÖüşığçö")), QString());
}

}  // namespace
}  // namespace zeva

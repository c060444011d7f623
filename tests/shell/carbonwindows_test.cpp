// The carbon factors in the program as it is wired: the factors' window of the
// open problem from its menu item (typed values checked, Kaydet and Kapat,
// another session's change before Kaydet, "Listeden Al..." with a Turkish
// list), the reference table's factors going into a problem with its feeds,
// Save As carrying the problem's factors, and the footprint report from the
// menu (no cap, a binding cap, one no formula meets, a feed without a factor,
// a problem without factors) against zeva-solve's report of the same.
#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/carbonfile.h"
#include "core/problemtestutil.h"
#include "core/ui/carbonwindow.h"
#include "core/ui/choicedialogs.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "platform/ui/controls.h"
#include "refmatrix/refcarbon.h"
#include "refmatrix/reftables.h"
#include "reports/ui/carboncommands.h"
#include "shell/app/programwiring.h"
#include "shell/ui/newproblemdialog.h"
#include "shell/ui/standardshellwindow.h"
#include "support/files.h"
#include "support/programwindow.h"
#include "support/toolrun.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <optional>

namespace zeva::test {
namespace {

// The broiler example's factors (kg CO2e per kg as fed), as zeva-solve's
// tests give them; its least-cost formula has 537.3786 kg CO2e per tonne and
// the least any formula meeting its limits can have is 530.3622.
const QList<CarbonFactor> kBroilerFactors = {
    {QStringLiteral("MISIR"), 0.45, 0.05, QStringLiteral("GFLI")},
    {QStringLiteral("BUĞDAY"), 0.40, 0.0, {}},
    {QStringLiteral("SOYA KÜSPESİ 48"), 0.60, 1.20, {}},
    {QStringLiteral("TAM YAĞLI SOYA"), 0.70, 1.00, {}},
    {QStringLiteral("BALIK UNU"), 1.50, 0.0, {}},
    {QStringLiteral("SOYA YAĞI"), 1.2, 0.8, {}},
    {QStringLiteral("KİREÇ TAŞI"), 0.05, 0.0, {}},
    {QStringLiteral("DİKALS.FOSFAT"), 1.1, 0.0, {}},
    {QStringLiteral("TUZ"), 0.1, 0.0, {}},
    {QStringLiteral("DL-METİYONİN"), 5.0, 0.0, {}},
    {QStringLiteral("L-LİZİN HCL"), 4.0, 0.0, {}},
};
constexpr double kPlain = 537.3786;

std::optional<double> reportValue(const QString& report, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*:\\s*(en az )?(-?[0-9.]+)"));
    const QRegularExpressionMatch m = re.match(report);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(2).toDouble();
}

// A report without its file and date lines.
QString reportBody(const QString& path)
{
    QStringList kept;
    for (const QString& line : cp1254::decode(readAll(path)).split(QStringLiteral("\r\n")))
        if (!line.startsWith(QStringLiteral("Problem dosyası")) && !line.startsWith(QStringLiteral("Tarih")))
            kept << line;
    return kept.join(QLatin1Char('\n'));
}

QList<CarbonFactor> readFactors(const QString& path)
{
    QList<CarbonFactor> out;
    QString error;
    EXPECT_TRUE(readCarbonTable(path, &out, &error)) << error.toStdString();
    return out;
}

std::optional<CarbonFactor> factorOf(const QList<CarbonFactor>& list, const QString& feed)
{
    for (const CarbonFactor& f : list)
        if (f.feed == feed)
            return f;
    return std::nullopt;
}

class CarbonProgramTest : public ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        STANDARDSHELLWINDOW& w = newWindow({wireProgramWindow}, [this](QDialog& d) { return answer(d); });
        w.setDialogRunner([this](QDialog& d) { return answer(d); });
        return w;
    }

    int answer(QDialog& d)
    {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            if (fileNames_.isEmpty()) {
                ADD_FAILURE() << "unexpected file dialog " << d.windowTitle().toStdString();
                d.reject();
                return d.result();
            }
            auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->setText(fileNames_.takeFirst());
            static_cast<QDialog*>(fd)->accept();
            return fd->result();
        }
        d.open();
        if (auto* cap = qobject_cast<CarbonCapDialog*>(&d)) {
            // Each text typed in turn until one is taken; none left: İptal.
            while (cap->isVisible() && !caps_.isEmpty()) {
                cap->capEdit()->setText(caps_.takeFirst());
                cap->okButton()->click();
            }
            if (cap->isVisible())
                cap->cancelButton()->click();
            return d.result();
        }
        if (auto* dlg = qobject_cast<YENIDOSYAWINDOW*>(&d)) {
            dlg->DOSYAADILINE->setText(QStringLiteral("KARMA1"));
            dlg->KYEMBUTTON->click();
            dlg->pbTamam->click();
            return d.result();
        }
        if (auto* dlg = qobject_cast<MARKTOPBOT*>(&d)) {
            const QStringList marks = marks_.isEmpty() ? QStringList() : marks_.takeFirst();
            for (const QString& m : marks)
                for (int i = 0; i < dlg->LBTOSELECT->count(); ++i)
                    if (AllTrim(dlg->LBTOSELECT->item(i)->text()) == m)
                        dlg->LBTOSELECT->item(i)->setSelected(true);
            dlg->pbTamam->click();
            return d.result();
        }
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            d.reject();
            return d.result();
        }
        boxes_ << box->text();
        QAbstractButton* button = nullptr;
        if (box->button(QMessageBox::Yes)) {
            if (replies_.isEmpty())
                ADD_FAILURE() << "no reply for " << box->text().toStdString();
            button = box->button(replies_.isEmpty() ? QMessageBox::Cancel : replies_.takeFirst());
            if (!button)
                button = box->button(QMessageBox::No);
        } else {
            button = box->button(QMessageBox::Ok);
        }
        button->click();
        return d.result();
    }

    QString data(const QString& name) const { return tmp_.file(QStringLiteral("Data/") + name); }

    CarbonFactorWindow* factorWindow(STANDARDSHELLWINDOW& w) const
    {
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            if (auto* c = qobject_cast<CarbonFactorWindow*>(sub->widget()))
                return c;
        return nullptr;
    }

    // The broiler example open, its factors beside it (none when `factors`
    // is empty).
    STANDARDSHELLWINDOW& broiler(const QList<CarbonFactor>& factors)
    {
        if (!factors.isEmpty()) {
            QString error;
            EXPECT_TRUE(writeCarbonTable(data(QStringLiteral("BROYLER_KARBON.DBF")), factors, &error))
                << error.toStdString();
        }
        STANDARDSHELLWINDOW& w = window();
        EXPECT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
        return w;
    }

    QStringList fileNames_;
    QStringList caps_;
    QList<QList<QString>> marks_;
    QList<QMessageBox::StandardButton> replies_;
    QStringList boxes_;
};

// The row of `feed` in the window.
int rowOf(CarbonFactorWindow* c, const QString& feed)
{
    for (int r = 0; r < c->table()->rowCount(); ++r)
        if (c->table()->item(r, CarbonFactorWindow::kNameColumn)->text() == feed)
            return r;
    ADD_FAILURE() << "no row " << feed.toStdString();
    return 0;
}

// Typed values, each checked as it is typed; Kapat with unsaved edits
// (İptal keeps the window, Hayır leaves without writing, Evet writes).
TEST_F(CarbonProgramTest, TheFactorsWindowFromTheMenu)
{
    STANDARDSHELLWINDOW& w = window();
    QAction* item = w.mainMenu()->action(ITEM_KARBONFAKTOR);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());  // no problem open
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("BROYLER.ZVF"))));
    choose(w, ITEM_KARBONFAKTOR);
    CarbonFactorWindow* c = factorWindow(w);
    ASSERT_NE(c, nullptr) << boxes_.join('|').toStdString();
    QTableWidget* t = c->table();
    ASSERT_EQ(t->rowCount(), G().AYMNAMES.size());
    const int corn = rowOf(c, QStringLiteral("MISIR"));
    const int wheat = rowOf(c, QStringLiteral("BUĞDAY"));

    const QString longSource(61, QLatin1Char('k'));
    const struct {
        const char* what;
        int row, column;
        QString text;
        const QString* box;  // the refusal; null: taken
        const char* shown;   // the cell afterwards
    } typed[] = {
        {"text", corn, CarbonFactorWindow::kCo2eColumn, QStringLiteral("yarım"), &carbonwindow_text::kBadNumber, ""},
        {"negative", corn, CarbonFactorWindow::kCo2eColumn, QStringLiteral("-0,4"), &carbonwindow_text::kBadNumber, ""},
        {"beyond the field", corn, CarbonFactorWindow::kCo2eColumn, QStringLiteral("10000000"),
         &carbonwindow_text::kBadNumber, ""},
        {"LUC before CO2e", corn, CarbonFactorWindow::kLucColumn, QStringLiteral("0,05"),
         &carbonwindow_text::kNoCo2eYet, ""},
        {"decimal comma", corn, CarbonFactorWindow::kCo2eColumn, QStringLiteral("0,45"), nullptr, "0.45"},
        {"LUC", corn, CarbonFactorWindow::kLucColumn, QStringLiteral("0,05"), nullptr, "0.05"},
        {"a source too long", corn, CarbonFactorWindow::kSourceColumn, longSource, &carbonwindow_text::kBadSource, ""},
        {"a source", corn, CarbonFactorWindow::kSourceColumn, QStringLiteral("GFLI 2.0 İç"), nullptr, "GFLI 2.0 İç"},
        {"decimal point", wheat, CarbonFactorWindow::kCo2eColumn, QStringLiteral("0.4"), nullptr, "0.4"},
        {"bad LUC keeps the old", wheat, CarbonFactorWindow::kLucColumn, QStringLiteral("1,2,3"),
         &carbonwindow_text::kBadNumber, ""},
        {"LUC of 0", wheat, CarbonFactorWindow::kLucColumn, QStringLiteral("0"), nullptr, "0"},
    };
    for (const auto& c2 : typed) {
        SCOPED_TRACE(c2.what);
        boxes_.clear();
        t->item(c2.row, c2.column)->setText(c2.text);
        if (c2.box) {
            EXPECT_EQ(boxes_, QStringList{*c2.box});
        } else {
            EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
        }
        EXPECT_EQ(t->item(c2.row, c2.column)->text(), QString::fromUtf8(c2.shown));
    }
    ASSERT_TRUE(c->modified());
    const QString file = data(QStringLiteral("BROYLER_KARBON.DBF"));

    // Kapat: İptal keeps the window and its edits; Hayır leaves them unwritten.
    replies_ = {QMessageBox::Cancel};
    c->closeButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(factorWindow(w), c);
    EXPECT_TRUE(c->modified());
    replies_ = {QMessageBox::No};
    c->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(factorWindow(w), nullptr);
    EXPECT_FALSE(QFile::exists(file));

    // Again, and Evet writes the file.
    choose(w, ITEM_KARBONFAKTOR);
    c = factorWindow(w);
    ASSERT_NE(c, nullptr);
    c->table()->item(corn, CarbonFactorWindow::kCo2eColumn)->setText(QStringLiteral("0,45"));
    c->table()->item(corn, CarbonFactorWindow::kSourceColumn)->setText(QStringLiteral("GFLI 2.0 İç"));
    replies_ = {QMessageBox::Yes};
    boxes_.clear();
    c->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Değişiklikler kaydedilsin mi?")});
    EXPECT_EQ(factorWindow(w), nullptr);
    const QList<CarbonFactor> saved = readFactors(file);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().feed, QStringLiteral("MISIR"));
    EXPECT_EQ(saved.first().co2e, 0.45);
    EXPECT_FALSE(saved.first().lucKnown);  // left empty: not known
    EXPECT_EQ(saved.first().source, QStringLiteral("GFLI 2.0 İç"));
}

// Another session writes the file after the window read it: Kaydet asks, a
// Hayır leaves the other's file as it is and the edits unsaved; Evet writes.
// A factor of a feed the problem no longer has stays in the file.
TEST_F(CarbonProgramTest, KaydetAsksBeforeWritingOverAnotherSessionsChange)
{
    STANDARDSHELLWINDOW& w = broiler({{QStringLiteral("ESKİ YEM"), 0.3, 0.0, {}}});
    choose(w, ITEM_KARBONFAKTOR);
    CarbonFactorWindow* c = factorWindow(w);
    ASSERT_NE(c, nullptr);
    c->table()->item(rowOf(c, QStringLiteral("TUZ")), CarbonFactorWindow::kCo2eColumn)->setText(QStringLiteral("0,1"));

    const QString file = data(QStringLiteral("BROYLER_KARBON.DBF"));
    QString error;
    ASSERT_TRUE(writeCarbonTable(file, {{QStringLiteral("BALIK UNU"), 1.5, 0.0, QStringLiteral("öteki")}}, &error));
    const QByteArray theirs = readAll(file);
    replies_ = {QMessageBox::No};
    boxes_.clear();
    c->saveButton()->click();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().contains(QStringLiteral("başka bir program tarafından değiştirilmiş")))
        << boxes_.first().toStdString();
    EXPECT_EQ(readAll(file), theirs);
    EXPECT_TRUE(c->modified());

    replies_ = {QMessageBox::Yes};
    c->saveButton()->click();
    EXPECT_FALSE(c->modified());
    const QList<CarbonFactor> saved = readFactors(file);
    EXPECT_EQ(saved.size(), 2);
    EXPECT_TRUE(factorOf(saved, QStringLiteral("TUZ")));
    EXPECT_TRUE(factorOf(saved, QStringLiteral("ESKİ YEM")));
}

// "Listeden Al...": a Windows-1254 list as a Turkish spreadsheet saves it
// (its header, decimal commas, names in other letter cases, a
// name the problem lacks). A bad line refuses the whole list with its line
// and changes nothing; the good list fills the rows and names what it could
// not place.
TEST_F(CarbonProgramTest, ListedFactorsTakenIntoTheWindow)
{
    STANDARDSHELLWINDOW& w = broiler({});
    choose(w, ITEM_KARBONFAKTOR);
    CarbonFactorWindow* c = factorWindow(w);
    ASSERT_NE(c, nullptr);
    const QString list = tmp_.file(QStringLiteral("karbon listesi.csv"));
    const QString head = QStringLiteral("Yem maddesi;CO2e (kg/kg);LUC (kg/kg);Kaynak\r\n"
                                        "mısır;0,45;0,05;GFLI\r\nsoya küspesi 48;0,6;1,2;GFLI\r\n");
    const struct {
        const char* what;
        QString tail;
        const char* says;  // in the box
        int taken;
    } cases[] = {
        {"a bad line", QStringLiteral("TUZ;bir;0\r\nKIRMIZI ET;2;0\r\n"), ":4: ", 0},
        {"the good list", QStringLiteral("TUZ;0,1;\r\nKIRMIZI ET;2;0\r\n"), "KIRMIZI ET", 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        writeAll(list, cp1254::encode(head + k.tail));
        fileNames_ = {list};
        boxes_.clear();
        c->listButton()->click();
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_.first().contains(QString::fromUtf8(k.says))) << boxes_.first().toStdString();
        const QList<CarbonFactor> shown = c->factors();
        EXPECT_EQ(shown.size(), k.taken);
        EXPECT_EQ(c->modified(), k.taken > 0);
    }
    QTableWidget* t = c->table();
    const int corn = rowOf(c, QStringLiteral("MISIR"));
    EXPECT_EQ(t->item(corn, CarbonFactorWindow::kCo2eColumn)->text(), QStringLiteral("0.45"));
    EXPECT_EQ(t->item(corn, CarbonFactorWindow::kLucColumn)->text(), QStringLiteral("0.05"));
    EXPECT_EQ(t->item(corn, CarbonFactorWindow::kSourceColumn)->text(), QStringLiteral("GFLI"));
    EXPECT_EQ(t->item(rowOf(c, QStringLiteral("SOYA KÜSPESİ 48")), CarbonFactorWindow::kLucColumn)->text(),
              QStringLiteral("1.2"));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_KARBON.DBF"))));  // written by Kaydet only

    // The same from a workbook written by an independent tool: number cells
    // are their numbers, an empty LUC cell is not known.
    const QString sheet = tmp_.file(QStringLiteral("karbon.xlsx"));
    QString error;
    runPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Faktörler'\n"
                             "ws.append(['Yem maddesi', 'CO2e (kg/kg)', 'LUC (kg/kg)', 'Kaynak'])\n"
                             "ws.append(['tuz', 0.125, None, 'Ecoinvent'])\n"
                             "ws.append(['BALIK UNU', 1.5, 0.25])\n"
                             "ws.append(['KIRMIZI ET', 2, 0])\n"
                             "wb.save(sys.argv[1]); print('{}')\n"),
              {sheet}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    fileNames_ = {sheet};
    boxes_.clear();
    c->listButton()->click();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith(QStringLiteral("2 yem maddesinin faktörü listeden alındı.")))
        << boxes_.first().toStdString();
    EXPECT_TRUE(boxes_.first().endsWith(QStringLiteral("\nKIRMIZI ET"))) << boxes_.first().toStdString();
    const int salt = rowOf(c, QStringLiteral("TUZ"));
    EXPECT_EQ(t->item(salt, CarbonFactorWindow::kCo2eColumn)->text(), QStringLiteral("0.125"));
    EXPECT_EQ(t->item(salt, CarbonFactorWindow::kLucColumn)->text(), QString());  // not known
    EXPECT_EQ(t->item(salt, CarbonFactorWindow::kSourceColumn)->text(), QStringLiteral("Ecoinvent"));
    EXPECT_EQ(c->factors().size(), 4);

    c->saveButton()->click();
    EXPECT_EQ(readFactors(data(QStringLiteral("BROYLER_KARBON.DBF"))).size(), 4);
}

// Feeds taken from MATNRC bring their factors into the new problem's file at
// once; a factor the problem's file has stays; a damaged companion takes
// nothing, says so, and the feeds go in.
TEST_F(CarbonProgramTest, FeedsTakenFromTheReferenceTableBringTheirFactors)
{
    const QString companion = tmp_.file(QStringLiteral("MATNRC_KARBON.DBF"));
    ASSERT_EQ(QFileInfo(referenceCarbonPath(kAsFedTable)).absoluteFilePath(), companion);
    QString error;
    ASSERT_TRUE(writeCarbonTable(companion,
                                 {{QStringLiteral("MISIR"), 0.45, 0.05, QStringLiteral("GFLI")},
                                  {QStringLiteral("ARPA"), 0.38, 0.0, {}},
                                  {QStringLiteral("YULAF"), 0.5, 0.0, {}}},
                                 &error));
    STANDARDSHELLWINDOW& w = window();
    choose(w, 3527);  // "&Yeni..."
    ASSERT_TRUE(G().isOpen());
    marks_ = {{QStringLiteral("HP")}, {QStringLiteral("MISIR"), QStringLiteral("BUĞDAY")}};
    choose(w, 3543);  // "Seçerek &Oluştur"
    ASSERT_EQ(G().AYMNAMES, (QStringList{QStringLiteral("MISIR"), QStringLiteral("BUĞDAY")}));
    const QString own = data(QStringLiteral("KARMA1_KARBON.DBF"));
    ASSERT_EQ(carbonFile(), own);
    QList<CarbonFactor> got = readFactors(own);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().feed, QStringLiteral("MISIR"));
    EXPECT_EQ(got.first().luc, 0.05);
    EXPECT_EQ(got.first().source, QStringLiteral("GFLI"));

    // The user's own value for barley stays.
    got.append({QStringLiteral("ARPA"), 0.29, 0.0, QStringLiteral("analiz")});
    ASSERT_TRUE(writeCarbonTable(own, got, &error));
    // The problem's factors window, open, shows what is taken.
    choose(w, ITEM_KARBONFAKTOR);
    CarbonFactorWindow* c = factorWindow(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->table()->rowCount(), 2);
    marks_ = {{QStringLiteral("ARPA"), QStringLiteral("YULAF")}};
    replies_ = {QMessageBox::Yes};
    choose(w, 3545);  // "&Yem Maddesi Ekle"
    ASSERT_EQ(factorWindow(w), c);
    ASSERT_EQ(c->table()->rowCount(), 4);
    EXPECT_EQ(c->table()->item(rowOf(c, QStringLiteral("YULAF")), CarbonFactorWindow::kCo2eColumn)->text(),
              QStringLiteral("0.5"));
    EXPECT_FALSE(c->modified());
    got = readFactors(own);
    EXPECT_EQ(got.size(), 3);
    ASSERT_TRUE(factorOf(got, QStringLiteral("ARPA")));
    EXPECT_EQ(factorOf(got, QStringLiteral("ARPA"))->co2e, 0.29);
    ASSERT_TRUE(factorOf(got, QStringLiteral("YULAF")));
    EXPECT_EQ(factorOf(got, QStringLiteral("YULAF"))->co2e, 0.5);

    // A damaged companion.
    writeAll(companion, QByteArray("MISIR;0,45\n"));
    const QByteArray before = readAll(own);
    marks_ = {{QStringLiteral("SORGUM")}};
    replies_ = {QMessageBox::Yes};
    boxes_.clear();
    choose(w, 3545);
    EXPECT_TRUE(G().AYMNAMES.contains(QStringLiteral("SORGUM"))) << G().AYMNAMES.join('|').toStdString();
    ASSERT_EQ(boxes_.size(), 2) << boxes_.join('|').toStdString();
    EXPECT_TRUE(boxes_.last().startsWith(
        QStringLiteral("Referans matrisin karbon ayak izi tablosu (MATNRC_KARBON.DBF) okunamadı:")))
        << boxes_.last().toStdString();
    EXPECT_EQ(readAll(own), before);
}

// "Farklı Kaydet" carries the factors to the new name; the old file stays.
TEST_F(CarbonProgramTest, SaveAsCarriesTheFactors)
{
    STANDARDSHELLWINDOW& w = broiler(kBroilerFactors);
    const QByteArray bytes = readAll(data(QStringLiteral("BROYLER_KARBON.DBF")));
    fileNames_ = {data(QStringLiteral("BROYLER2.ZVF"))};
    choose(w, 3533);  // "&Farklı Kaydet"
    ASSERT_TRUE(QFile::exists(data(QStringLiteral("BROYLER2.ZVF")))) << boxes_.join('|').toStdString();
    EXPECT_EQ(readAll(data(QStringLiteral("BROYLER2_KARBON.DBF"))), bytes);
    EXPECT_EQ(readAll(data(QStringLiteral("BROYLER_KARBON.DBF"))), bytes);
    EXPECT_EQ(carbonFile(), data(QStringLiteral("BROYLER2_KARBON.DBF")));
}

// The footprint report from the menu, each case against zeva-solve's report
// of the same problem, factors and cap.
TEST_F(CarbonProgramTest, TheFootprintReportFromTheMenu)
{
    QList<CarbonFactor> withoutOil = kBroilerFactors;
    withoutOil.removeAt(5);  // SOYA YAĞI, which the formula takes
    const struct {
        const char* what;
        bool oil;            // the factors name it
        QStringList typed;   // into the cap dialog, in turn
        const char* box;     // the box after the solve (the first words)
        const char* cap;     // zeva-solve's --co2e-max; null: none; "" no report to compare
        double total;        // the report's total (LUC left out)
    } cases[] = {
        {"no cap", true, {QString()}, "Karbon ayak izi raporu hazırlandı:", nullptr, kPlain},
        {"a bad cap, then a binding one", true, {QStringLiteral("beş yüz"), QStringLiteral("535")},
         "Karbon ayak izi raporu hazırlandı:", "535", 535.0},
        {"a cap no formula meets", true, {QStringLiteral("520")},
         "520 kg CO2e/ton sınırı karşılanamıyor; en az 530.3622 mümkün.", "", 0.0},
        {"a feed without a factor, capped", false, {QStringLiteral("535")}, "SOYA YAĞI", "", 0.0},
        {"a feed without a factor", false, {QString()}, "Karbon ayak izi raporu hazırlandı:", nullptr, 0.0},
    };
    const QString report = data(QStringLiteral("BROYLER_AYAKIZI.TXT"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(report);
        STANDARDSHELLWINDOW& w = broiler(k.oil ? kBroilerFactors : withoutOil);
        caps_ = k.typed;
        boxes_.clear();
        choose(w, ITEM_KARBONRAPORU);
        ASSERT_FALSE(boxes_.isEmpty());
        EXPECT_TRUE(boxes_.last().contains(QString::fromUtf8(k.box))) << boxes_.join('|').toStdString();
        if (k.typed.size() > 1) {
            EXPECT_EQ(boxes_.first(), carbonwindow_text::kBadCap);
        }
        if (k.cap && !*k.cap) {
            EXPECT_FALSE(QFile::exists(report));
            continue;
        }
        ASSERT_TRUE(QFile::exists(report));
        const QString text = cp1254::decode(readAll(report));
        EXPECT_TRUE(text.contains(QStringLiteral("Problem dosyası : BROYLER.ZVF "))) << text.toStdString();
        if (k.total > 0.0) {
            EXPECT_NEAR(*reportValue(text, QStringLiteral("Toplam, LUC hariç")), k.total, 1e-4);
        }
        if (!k.oil) {
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n  SOYA YAĞI"))) << text.toStdString();
        }

        // zeva-solve on the same file, its factors beside it.
        const QString other = tmp_.file(QStringLiteral("iz.txt"));
        QStringList args{data(QStringLiteral("BROYLER.ZVF")), QStringLiteral("--footprint"), other};
        if (k.cap)
            args << QStringLiteral("--co2e-max") << QString::fromUtf8(k.cap);
        const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(reportBody(report), reportBody(other));
        QFile::remove(other);
    }
}

// A daily ration's report: per animal and day, under a cap that binds
// (typed with a decimal comma), as zeva-solve writes it for the same ration,
// factors and cap.
TEST_F(CarbonProgramTest, ARationsReportPerAnimalAndDay)
{
    const QList<CarbonFactor> ration = {
        {QStringLiteral("MISIR SİLAJI"), 0.15, 0.0, {}}, {QStringLiteral("YONCA KURU OTU"), 0.3, 0.0, {}},
        {QStringLiteral("BUĞDAY SAMANI"), 0.1, 0.0, {}}, {QStringLiteral("MISIR"), 0.45, 0.05, {}},
        {QStringLiteral("ARPA"), 0.4, 0.0, {}},          {QStringLiteral("BUĞDAY KEPEĞİ"), 0.3, 0.0, {}},
        {QStringLiteral("SOYA KÜSPESİ 44"), 0.6, 1.2, {}}, {QStringLiteral("AYÇİÇEK KÜSP 28"), 0.5, 0.3, {}},
        {QStringLiteral("PAMUK ÇİĞİDİ"), 0.8, 0.0, {}},  {QStringLiteral("KİREÇ TAŞI"), 0.05, 0.0, {}},
        {QStringLiteral("DİKALS.FOSFAT"), 1.1, 0.0, {}}, {QStringLiteral("TUZ"), 0.1, 0.0, {}},
    };
    QString error;
    ASSERT_TRUE(writeCarbonTable(data(QStringLiteral("SUTINEGI_KARBON.DBF")), ration, &error)) << error.toStdString();
    STANDARDSHELLWINDOW& w = window();
    ASSERT_TRUE(w.DOOPENFILE(data(QStringLiteral("SUTINEGI.ZVF"))));
    caps_ = {QStringLiteral("8,5")};
    choose(w, ITEM_KARBONRAPORU);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().startsWith(QStringLiteral("Karbon ayak izi raporu hazırlandı:")))
        << boxes_.join('|').toStdString();
    const QString report = data(QStringLiteral("SUTINEGI_AYAKIZI.TXT"));
    const QString text = cp1254::decode(readAll(report));
    EXPECT_TRUE(text.contains(QStringLiteral(": 8.5000 kg CO2e/hayvan/gün, bağlayıcı "))) << text.toStdString();
    EXPECT_NEAR(*reportValue(text, QStringLiteral("Toplam, LUC hariç")), 8.5, 1e-4);

    const QString other = tmp_.file(QStringLiteral("iz.txt"));
    const ToolRun r = runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                                 {data(QStringLiteral("SUTINEGI.ZVF")), QStringLiteral("--co2e-max"),
                                  QStringLiteral("8.5"), QStringLiteral("--footprint"), other});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(reportBody(report), reportBody(other));
}

// Without factors the report says so and offers the window.
TEST_F(CarbonProgramTest, NoFactorsOffersTheWindow)
{
    STANDARDSHELLWINDOW& w = broiler({});
    replies_ = {QMessageBox::Yes};
    choose(w, ITEM_KARBONRAPORU);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().startsWith(
        QStringLiteral("BROYLER.ZVF için karbon ayak izi faktörleri tablosu yok (BROYLER_KARBON.DBF).")))
        << boxes_.first().toStdString();
    EXPECT_NE(factorWindow(w), nullptr);
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("BROYLER_AYAKIZI.TXT"))));
}

// The reference table's factors from its menu item: the table's feeds with
// the shipped values; an edit saved changes that value alone.
TEST_F(CarbonProgramTest, TheReferenceTablesFactorsWindow)
{
    const QString file = tmp_.file(QStringLiteral("MATNRC_KARBON.DBF"));
    const QList<CarbonFactor> shipped = readFactors(file);
    ASSERT_TRUE(factorOf(shipped, QStringLiteral("MISIR")));
    STANDARDSHELLWINDOW& w = window();
    EXPECT_FALSE(w.mainMenu()->isEnabled(ITEM_RM_KARBONYAZIM));
    choose(w, 3567);  // "&Havada Kuru"
    choose(w, ITEM_RM_KARBONYAZIM);
    CarbonFactorWindow* c = factorWindow(w);
    ASSERT_NE(c, nullptr) << boxes_.join('|').toStdString();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Havada Kuru Referans Matris Karbon Ayak İzi Faktörleri"));
    EXPECT_EQ(QFileInfo(c->path()).fileName(), QStringLiteral("MATNRC_KARBON.DBF"));
    const int corn = rowOf(c, QStringLiteral("MISIR"));
    EXPECT_EQ(c->table()->item(corn, CarbonFactorWindow::kCo2eColumn)->text(),
              QString::number(factorOf(shipped, QStringLiteral("MISIR"))->co2e));
    c->table()->item(corn, CarbonFactorWindow::kCo2eColumn)->setText(QStringLiteral("0,45"));
    c->saveButton()->click();
    EXPECT_FALSE(c->modified());
    const QList<CarbonFactor> saved = readFactors(file);
    ASSERT_EQ(saved.size(), shipped.size());
    for (const CarbonFactor& f : shipped) {
        const auto now = factorOf(saved, f.feed);
        ASSERT_TRUE(now) << f.feed.toStdString();
        EXPECT_EQ(now->co2e, f.feed == QLatin1String("MISIR") ? 0.45 : f.co2e) << f.feed.toStdString();
        EXPECT_EQ(now->lucKnown, f.lucKnown) << f.feed.toStdString();
        EXPECT_EQ(now->source, f.source) << f.feed.toStdString();
    }
}

}  // namespace
}  // namespace zeva::test

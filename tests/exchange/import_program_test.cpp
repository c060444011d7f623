// The imports and the re-pricing in the program: the main window wired as the
// program wires it, the items chosen from its menu, the file dialog, the
// preview and the worklist answered on screen. A supplier's list with
// Turkish names updates the as-fed table after the preview; both examples
// are re-priced in one worklist with their old and new costs side by side.
#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "exchange/sheettestutil.h"
#include "exchange/ui/importcommands.h"
#include "exchange/ui/importpreviewdialog.h"
#include "exchange/ui/pricelayoutdialog.h"
#include "exchange/ui/repricedialog.h"
#include "exchange/ui/suppliermapwindow.h"
#include "platform/codec.h"
#include "platform/dbf.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "shell/menustate.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/files.h"
#include "support/programenv.h"
#include "support/programwindow.h"
#include "support/qstringprint.h"
#include "support/sampledata.h"
#include "support/tempdir.h"
#include "support/toolrun.h"
#include "support/waits.h"
#include "sheettestutil.h"
#include "exchange/suppliermap.h"
#include "exchange/supplierlayout.h"

#include <QAction>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zeva {
namespace {

class ImportProgram : public test::ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        STANDARDSHELLWINDOW& w = newWindow({installReferenceMatrixCommands, installImportCommands,
                                            installSupplierMapCommands},
                                           [this](QDialog& d) { return answer(d); });
        w.setDialogRunner([this](QDialog& d) { return answer(d); });
        return w;
    }
    int answer(QDialog& d)
    {
        d.open();
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit || fileNames_.isEmpty()) {
                ADD_FAILURE() << "unexpected file dialog " << d.windowTitle().toStdString();
                d.reject();
                return d.result();
            }
            edit->setText(fileNames_.takeFirst());
            static_cast<QDialog*>(fd)->accept();
            return fd->result();
        }
        if (auto* p = qobject_cast<ImportPreviewDialog*>(&d)) {
            ++previews_;
            if (onPreview_)
                onPreview_(*p);
            return d.result();
        }
        if (auto* l = qobject_cast<PriceLayoutDialog*>(&d)) {
            if (onLayout_)
                onLayout_(*l);
            return d.result();
        }
        if (auto* r = qobject_cast<RepriceDialog*>(&d)) {
            if (onWorklist_)
                onWorklist_(*r);
            return d.result();
        }
        if (auto* m = qobject_cast<SupplierMapWindow*>(&d)) {
            ++mapWindows_;
            if (onMapWindow_)
                onMapWindow_(*m);
            return d.result();
        }
        return test::agree(d, &boxes_);
    }
    DbfTable asFed()
    {
        DbfTable t;
        EXPECT_TRUE(readDbfFile(tmp_.file(QStringLiteral("MATNRC.DBF")), &t));
        return t;
    }
    QString asFedPrice(const QString& feed)
    {
        const DbfTable t = asFed();
        for (int rec : t.liveRecords())
            if (t.value(rec, 0).trimmed() == feed)
                return t.value(rec, t.fieldIndex(QStringLiteral("FIATI"))).trimmed();
        return QStringLiteral("<none>");
    }
    static QPushButton* button(QDialog& d, const QString& text)
    {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QStringList fileNames_;
    QStringList boxes_;
    int previews_ = 0;
    std::function<void(ImportPreviewDialog&)> onPreview_;
    std::function<void(RepriceDialog&)> onWorklist_;
    std::function<void(PriceLayoutDialog&)> onLayout_;
    std::function<void(SupplierMapWindow&)> onMapWindow_;
    int mapWindows_ = 0;

    // Fiyat Listesi Al from the menu with the supplier's sheet of
    // sheetfixtures.py in `format`, its nearest names taken in the preview.
    void importSupplierSheet(const QString& format);
    QByteArray asFedAtStart_;
};

TEST_F(ImportProgram, APriceListUpdatesTheAsFedTableAfterThePreview)
{
    STANDARDSHELLWINDOW& w = window();
    // Greyed until a table is chosen.
    EXPECT_FALSE(w.mainMenu()->action(ITEM_RM_FIYATAL)->isEnabled());
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nmısır;11,25\nsoya küspesi 48;22,40\nKeten tohumu;7,5\n");
    const QByteArray before = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));

    // Vazgeç first: nothing changes.
    fileNames_ = {list};
    onPreview_ = [this](ImportPreviewDialog& p) { button(p, QStringLiteral("Vazgeç"))->click(); };
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF"))), before);

    // Then Uygula, with the new feed unticked.
    fileNames_ = {list};
    QStringList changes;
    onPreview_ = [&](ImportPreviewDialog& p) {
        QTreeWidget* tree = p.tree();
        QTreeWidgetItem* changed = tree->topLevelItem(0);
        for (int i = 0; i < changed->childCount(); ++i)
            changes << changed->child(i)->text(0) + QLatin1Char('|') + changed->child(i)->text(2) + QLatin1Char('|')
                           + changed->child(i)->text(3);
        ASSERT_EQ(p.feedItems().size(), 1);
        EXPECT_EQ(p.feedItems().at(0)->text(0), QStringLiteral("KETEN TOHUMU"));
        p.feedItems().at(0)->setCheckState(0, Qt::Unchecked);
        button(p, QStringLiteral("Uygula"))->click();
    };
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(changes.size(), 2) << changes.join(' ').toStdString();
    EXPECT_TRUE(changes.at(0).startsWith(QStringLiteral("MISIR|"))) << changes.join(' ').toStdString();
    EXPECT_TRUE(changes.at(0).endsWith(QStringLiteral("|11.250"))) << changes.join(' ').toStdString();
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("11.250"));
    EXPECT_EQ(asFedPrice(QStringLiteral("SOYA KÜSPESİ 48")), QStringLiteral("22.400"));
    EXPECT_EQ(asFedPrice(QStringLiteral("KETEN TOHUMU")), QStringLiteral("<none>"));
    EXPECT_TRUE(boxes_.last().startsWith(kImportDone)) << boxes_.join('\n').toStdString();
}

// Enter in the layout's fields (the header row typed in) is no Uygula: the
// preview stays open and nothing is written until the button is pressed.
TEST_F(ImportProgram, EnterInTheLayoutAppliesNothing)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nmısır;11,25\nsoya küspesi 48;22,40\n");
    const QByteArray before = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));
    fileNames_ = {list};
    bool stayedOpen = false;
    onPreview_ = [&](ImportPreviewDialog& p) {
        auto* header = p.findChild<QSpinBox*>();
        ASSERT_NE(header, nullptr);
        header->setFocus();
        QTest::keyClick(header, Qt::Key_Return);
        QTest::keyClick(header, Qt::Key_Enter);
        stayedOpen = p.isVisible() && p.result() != QDialog::Accepted;
        button(p, QStringLiteral("Vazgeç"))->click();
    };
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(previews_, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF"))), before);
}

// A workbook's read shows its progress in a box with İptal (once it takes
// over a second); İptal stops the read and the import: no preview, no box,
// the table as it was.
TEST_F(ImportProgram, ALongReadShowsItsProgressAndİptalStopsTheImport)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString sheet = tmp_.file(QStringLiteral("buyuk.xlsx"));
    const test::Run made = test::python({QStringLiteral("padded-xlsx"), sheet});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QByteArray before = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));

    // Presses İptal in the read's box as soon as the read asks for events.
    int seen = 0;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QProgressDialog* box : w.findChildren<QProgressDialog*>(QStringLiteral("SheetReadProgress")))
            if (box->labelText() == QStringLiteral("Tablo dosyası okunuyor...") && !box->wasCanceled()) {
                ++seen;
                EXPECT_EQ(box->findChild<QPushButton*>()->text(), QStringLiteral("İptal"));
                box->cancel();
            }
    });
    press.start();
    fileNames_ = {sheet};
    choose(w, ITEM_RM_FIYATAL);
    press.stop();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(previews_, 0);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
    EXPECT_EQ(test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF"))), before);
    EXPECT_TRUE(w.findChildren<QProgressDialog*>(QStringLiteral("SheetReadProgress")).isEmpty());
}

// The re-pricing's "Düzen..." reads the list with its progress and İptal too:
// İptal stops the read, and neither the layout nor a message is shown.
TEST_F(ImportProgram, TheLayoutsLongReadShowsItsProgressAndİptalStopsIt)
{
    STANDARDSHELLWINDOW& w = window();
    const QString sheet = tmp_.file(QStringLiteral("buyuk.xlsx"));
    const test::Run made = test::python({QStringLiteral("padded-xlsx"), sheet});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The sheet's names are read first (a box of their own); İptal is
    // pressed in the box of the next read, the layout's.
    int reads = 0;
    int pressed = 0;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QProgressDialog* box : w.findChildren<QProgressDialog*>(QStringLiteral("SheetReadProgress"))) {
            if (!box->property("counted").toBool()) {
                box->setProperty("counted", true);
                ++reads;
            }
            if (reads == 2 && !box->wasCanceled()) {
                ++pressed;
                EXPECT_EQ(box->labelText(), QStringLiteral("buyuk.xlsx okunuyor..."));
                box->cancel();
            }
        }
    });
    int layouts = 0;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ++layouts;
        l.reject();
    };
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(sheet);
        press.start();
        r.layoutButton()->click();
        press.stop();
        EXPECT_FALSE(r.listSource()->isChecked());
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(layouts, 0);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
}

TEST_F(ImportProgram, AnAnalysisAddsANutrientColumnTakenInThePreview)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("analiz.csv"));
    test::writeAll(list, "Yem;HP;AFLATOKSIN\nMISIR;8,9;0,002\n");
    fileNames_ = {list};
    onPreview_ = [this](ImportPreviewDialog& p) {
        ASSERT_EQ(p.columnItems().size(), 1);
        EXPECT_EQ(p.columnItems().at(0)->checkState(0), Qt::Checked);
        button(p, QStringLiteral("Uygula"))->click();
    };
    choose(w, ITEM_RM_ANALIZAL);
    const DbfTable t = asFed();
    ASSERT_TRUE(t.hasField(QStringLiteral("AFLATOKSIN")));
    for (int rec : t.liveRecords())
        if (t.value(rec, 0).trimmed() == QLatin1String("MISIR")) {
            EXPECT_EQ(t.value(rec, t.fieldIndex(QStringLiteral("HP"))).trimmed(), QStringLiteral("8.9000"));
            EXPECT_EQ(t.value(rec, t.fieldIndex(QStringLiteral("AFLATOKSIN"))).trimmed(), QStringLiteral("0.0020"));
        }
}

TEST_F(ImportProgram, TheWorklistRepricesBothExamplesAndSavesTheTickedOne)
{
    STANDARDSHELLWINDOW& w = window();
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nMISIR;13,5\n");
    const QString broiler = tmp_.path() + QStringLiteral("/Data/BROYLER.ZVF");
    const QString cow = tmp_.path() + QStringLiteral("/Data/SUTINEGI.ZVF");
    const QByteArray cowBefore = test::readAll(cow);
    QStringList rows;
    onWorklist_ = [&](RepriceDialog& r) {
        ASSERT_EQ(r.fileList()->count(), 2);
        EXPECT_EQ(r.fileList()->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(r.fileList()->item(1)->checkState(), Qt::Checked);
        fileNames_ = {list};
        button(r, QStringLiteral("Seç..."))->click();
        EXPECT_TRUE(r.listSource()->isChecked());
        onLayout_ = [](PriceLayoutDialog& l) { l.okButton()->click(); };  // the guess shown, taken
        r.solveButton()->click();
        QTableWidget* t = r.results();
        ASSERT_EQ(t->rowCount(), 2);
        for (int i = 0; i < 2; ++i)
            rows << t->item(i, RepriceDialog::ColProblem)->text() + QLatin1Char('|')
                        + t->item(i, RepriceDialog::ColOldCost)->text() + QLatin1Char('|')
                        + t->item(i, RepriceDialog::ColNewCost)->text() + QLatin1Char('|')
                        + t->item(i, RepriceDialog::ColPrices)->text();
        // Both are ticked (a price of each changes); the cow's ration is unticked.
        EXPECT_EQ(t->item(1, RepriceDialog::ColProblem)->checkState(), Qt::Checked);
        t->item(1, RepriceDialog::ColProblem)->setCheckState(Qt::Unchecked);
        r.saveButton()->click();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("BROYLER.ZVF|"))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("MISIR: "))) << rows.at(0).toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("SUTINEGI.ZVF|"))) << rows.at(1).toStdString();
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 13.500"))) << rows.at(1).toStdString();
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        EXPECT_NE(cells.at(1), cells.at(2)) << row.toStdString();  // old and new cost side by side
    }
    EXPECT_EQ(test::readAll(cow), cowBefore);
    DbfTable t;
    ASSERT_TRUE(readDbfFile(broiler, &t));
    bool maize = false;
    for (int rec : t.liveRecords())
        maize = maize || (t.value(rec, 0).trimmed() == QLatin1String("MISIR") && t.value(rec, 1).trimmed() == "13.500");
    EXPECT_TRUE(maize);
    // The report of the run is the current report.
    EXPECT_EQ(G().CREPORTFILE, tmp_.path() + QStringLiteral("/Data/FIYATGUNCEL.TXT"));
    const QString report = QString::fromLatin1(test::readAll(G().CREPORTFILE));
    EXPECT_TRUE(report.contains(QStringLiteral("BROYLER.ZVF"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("SUTINEGI.ZVF"))) << report.toStdString();
    EXPECT_TRUE(boxes_.join('\n').contains(QStringLiteral("1 problem dosyası yeni fiyatlarla kaydedildi.")))
        << boxes_.join('\n').toStdString();
}


// The changes the preview lists as "FEED|FIELD|new".
QStringList listedChanges(ImportPreviewDialog& p)
{
    QStringList out;
    QTreeWidgetItem* changed = p.tree()->topLevelItem(0);
    for (int i = 0; i < changed->childCount(); ++i)
        out << changed->child(i)->text(0) + QLatin1Char('|') + changed->child(i)->text(1) + QLatin1Char('|')
                   + changed->child(i)->text(3);
    return out;
}

TEST_F(ImportProgram, ASuppliersSheetWithATitleAThirdColumnAndAFootnoteImportsWithoutEditing)
{
    // Written by openpyxl and by odfpy, as a supplier's program would.
    for (const char* format : {"xlsx", "ods"}) {
        SCOPED_TRACE(format);
        importSupplierSheet(QString::fromLatin1(format));
        if (HasFatalFailure())
            return;
    }
}

void ImportProgram::importSupplierSheet(const QString& format)
{
    // Each format on the table as installed, without a mapping.
    if (asFedAtStart_.isEmpty())
        asFedAtStart_ = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));
    test::writeAll(tmp_.file(QStringLiteral("MATNRC.DBF")), asFedAtStart_);
    QFile::remove(tmp_.file(QStringLiteral("YMESLEME.DBF")));
    previews_ = 0;
    boxes_.clear();
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString sheet = tmp_.file(QStringLiteral("tedarikci.") + format);
    const test::Run made = test::python({QStringLiteral("supplier-") + format, sheet});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    fileNames_ = {sheet};
    QStringList states, feeds, listed;
    onPreview_ = [&](ImportPreviewDialog& p) {
        // The sheet's own rows first, the guess chosen: header on row 4,
        // names in the first column, the price in the second.
        ASSERT_NE(p.rows(), nullptr);
        for (int r = 0; r < p.rows()->rowCount(); ++r)
            states << p.rows()->verticalHeaderItem(r)->text() + QLatin1Char(':') + p.rows()->item(r, 0)->text();
        EXPECT_EQ(p.headerRow()->value(), 4);
        EXPECT_EQ(p.nameColumn()->currentIndex(), 0);
        EXPECT_EQ(p.valueColumns()->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(p.valueColumns()->item(2)->checkState(), Qt::Unchecked);
        for (QTreeWidgetItem* item : p.feedItems()) {
            feeds << item->text(0);
            EXPECT_EQ(item->checkState(0), Qt::Unchecked) << item->text(0).toStdString();
        }
        // The nearest names taken for the supplier's spellings.
        ASSERT_EQ(p.feedChoices().size(), 3);
        for (int i = 0; i < 2; ++i) {
            ASSERT_GE(p.feedChoices().at(i)->count(), 2);
            p.feedChoices().at(i)->setCurrentIndex(1);
        }
        ASSERT_TRUE(test::waitFor([&] { return listedChanges(p).size() == 2; }, "the preview made again"));
        listed = listedChanges(p);
        button(p, QStringLiteral("Uygula"))->click();
    };
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(states, (QStringList{"1:başlığın üstünde: atlanır", "2:başlığın üstünde: atlanır", "4:başlık", "5:veri",
                                   "6:veri", "7:veri", "9:dipnot: atlanır"}));
    EXPECT_EQ(feeds, (QStringList{"MISİR", "SOYA KÜSPESİ %48", "KETEN TOHUMU"}));
    EXPECT_EQ(listed, (QStringList{"MISIR (dosyada: Mısir)|FIATI|11.250", "SOYA KÜSPESİ 48 (dosyada: Soya Küspesi %48)|FIATI|22.400"}));
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("11.250"));
    EXPECT_EQ(asFedPrice(QStringLiteral("SOYA KÜSPESİ 48")), QStringLiteral("22.400"));
    EXPECT_EQ(asFedPrice(QStringLiteral("KETEN TOHUMU")), QStringLiteral("<none>"));
    EXPECT_EQ(asFedPrice(QStringLiteral("MİSİR")), QStringLiteral("<none>"));
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().startsWith(kImportDone)) << boxes_.join('\n').toStdString();
    // Kept for the sheet's supplier (named by the file: "tedarikci"), not
    // for every supplier.
    SupplierMapping kept;
    ASSERT_TRUE(readSupplierMapping(tmp_.file(QStringLiteral("YMESLEME.DBF")), &kept, nullptr,
                                    QStringLiteral("tedarikci")));
    EXPECT_EQ(kept.value(turkishNameKey(QStringLiteral("Mısir"))), QStringLiteral("MISIR"));
    ASSERT_TRUE(readSupplierMapping(tmp_.file(QStringLiteral("YMESLEME.DBF")), &kept));
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(ImportProgram, UntickingAColumnTakesItsValuesOffTheList)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("analiz.csv"));
    test::writeAll(list, "Yem;HP;AFLATOKSIN;LIF\nMISIR;8,9;0,002;2,2\n");
    fileNames_ = {list};
    QStringList before, after;
    onPreview_ = [&](ImportPreviewDialog& p) {
        before = listedChanges(p);
        // The new nutrient unticked: its value leaves the list.
        ASSERT_EQ(p.columnItems().size(), 2);
        p.columnItems().at(0)->setCheckState(0, Qt::Unchecked);
        // A value column unticked in the layout: its values leave it too.
        p.valueColumns()->item(3)->setCheckState(Qt::Unchecked);
        ASSERT_TRUE(test::waitFor([&] { return listedChanges(p).size() == 1; }, "the preview made again"));
        after = listedChanges(p);
        button(p, QStringLiteral("Uygula"))->click();
    };
    choose(w, ITEM_RM_ANALIZAL);
    EXPECT_EQ(before, (QStringList{"MISIR|HP|8.9000", "MISIR|AFLATOKSIN|0.0020", "MISIR|LIF|2.2000"}));
    EXPECT_EQ(after, QStringList{"MISIR|HP|8.9000"});
    const DbfTable t = asFed();
    EXPECT_FALSE(t.hasField(QStringLiteral("AFLATOKSIN")));
    EXPECT_FALSE(t.hasField(QStringLiteral("LIF")));
    for (int rec : t.liveRecords())
        if (t.value(rec, 0).trimmed() == QLatin1String("MISIR")) {
            EXPECT_EQ(t.value(rec, t.fieldIndex(QStringLiteral("HP"))).trimmed(), QStringLiteral("8.9000"));
        }
}


TEST_F(ImportProgram, TheWorklistReadsASuppliersSheetByTheColumnsChosen)
{
    STANDARDSHELLWINDOW& w = window();
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, "ABC Yem - Fiyat Listesi;;;\nÜrün;Eski Fiyat;Yeni Fiyat;Not\nMISIR;12,00 ₺;13,50 ₺;dökme\n"
                         "* KDV hariç;;;\n");
    QStringList guessed, chosen, rows;
    onLayout_ = [&](PriceLayoutDialog& l) {
        auto prices = [&l] {
            QStringList out;
            for (int i = 0; i < l.prices()->count(); ++i)
                out << l.prices()->item(i)->text();
            return out;
        };
        guessed = prices();
        EXPECT_EQ(l.layoutPanel()->headerRow()->value(), 2);
        EXPECT_EQ(l.layoutPanel()->rows()->item(3, 0)->text(), QStringLiteral("dipnot: atlanır"));
        l.layoutPanel()->valueColumns()->item(2)->setCheckState(Qt::Checked);  // the new price, not the old
        EXPECT_EQ(l.layoutPanel()->valueColumns()->item(1)->checkState(), Qt::Unchecked);
        chosen = prices();
        l.okButton()->click();
    };
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(list);
        r.layoutButton()->click();
        EXPECT_TRUE(r.listSource()->isChecked());
        r.solveButton()->click();
        QTableWidget* t = r.results();
        for (int i = 0; i < t->rowCount(); ++i)
            rows << t->item(i, RepriceDialog::ColProblem)->text() + QLatin1Char('|')
                        + t->item(i, RepriceDialog::ColPrices)->text();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(guessed, QStringList{"MISIR: 12.000"});
    EXPECT_EQ(chosen, QStringList{"MISIR: 13.500"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 13.500"))) << rows.at(1).toStdString();

    // Tamam kept the layout for the supplier the dialog named; the next
    // list of that supplier (a title row more, a date in its name) is read
    // by it without the dialog.
    const QString next = tmp_.file(QStringLiteral("tedarikci 14.12.2026.csv"));
    test::writeAll(next, "ABC Yem - Fiyat Listesi;;;\n14.12.2026;;;\nÜrün;Eski Fiyat;Yeni Fiyat;Not\n"
                         "MISIR;13,50 ₺;14,25 ₺;dökme\n* KDV hariç;;;\n");
    int dialogs = 0;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ++dialogs;
        l.reject();
    };
    rows.clear();
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(next);
        r.listSource()->setChecked(true);
        r.solveButton()->click();
        EXPECT_EQ(r.supplier(), QStringLiteral("tedarikci"));
        QTableWidget* t = r.results();
        for (int i = 0; i < t->rowCount(); ++i)
            rows << t->item(i, RepriceDialog::ColPrices)->text();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 14.250"))) << rows.at(1).toStdString();
}

// A name mapping chosen by mistake (the supplier's 48 to the table's 44) is
// listed by the preview that applies it; "(eşleştirmeyi unut)" and Uygula take
// it out of the kept mapping, and the next import no longer applies it.
TEST_F(ImportProgram, ThePreviewListsTheMappingItAppliesAndForgetsIt)
{
    const QString mapping = tmp_.file(QStringLiteral("YMESLEME.DBF"));
    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Soya Küspesi %48"), QStringLiteral("SOYA KÜSPESİ 44")},
                                              {QStringLiteral("Mısır sarı"), QStringLiteral("MISIR")}}));
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nSoya Küspesi %48;22,40\nMısır sarı;11,25\n");
    const QString price44 = asFedPrice(QStringLiteral("SOYA KÜSPESİ 44"));
    auto mappings = [](ImportPreviewDialog& p) {
        QStringList out;
        for (int i = 0; i < p.mappingItems().size(); ++i)
            out << p.mappingItems().at(i)->text(0) + QLatin1Char('|') + p.mappingChoices().at(i)->currentText()
                       + QLatin1Char('|') + p.mappingItems().at(i)->text(2);
        return out;
    };
    QStringList before, afterForget, changes, newFeeds;
    onPreview_ = [&](ImportPreviewDialog& p) {
        before = mappings(p);
        changes = listedChanges(p);
        // Forget the soya's.
        ASSERT_EQ(p.mappingChoices().size(), 2);
        QComboBox* soya = p.mappingChoices().at(1);
        soya->setCurrentIndex(soya->count() - 1);
        ASSERT_TRUE(test::waitFor([&] { return listedChanges(p).size() == 1; }, "the preview made again"));
        afterForget = mappings(p);
        for (QTreeWidgetItem* item : p.feedItems())
            newFeeds << item->text(0);
        button(p, QStringLiteral("Uygula"))->click();
    };
    fileNames_ = {list};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(before, (QStringList{"Mısır sarı|= MISIR|", "Soya Küspesi %48|= SOYA KÜSPESİ 44|"}));
    EXPECT_EQ(changes, (QStringList{"SOYA KÜSPESİ 44 (dosyada: Soya Küspesi %48)|FIATI|22.400",
                                    "MISIR (dosyada: Mısır sarı)|FIATI|11.250"}));
    EXPECT_EQ(afterForget,
              (QStringList{"Mısır sarı|= MISIR|", "Soya Küspesi %48|(eşleştirmeyi unut)|unutulacak"}));
    EXPECT_EQ(newFeeds, QStringList{"SOYA KÜSPESİ %48"});
    EXPECT_EQ(asFedPrice(QStringLiteral("SOYA KÜSPESİ 44")), price44);
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("11.250"));
    SupplierMapping kept;
    ASSERT_TRUE(readSupplierMapping(mapping, &kept));
    EXPECT_EQ(kept.size(), 1);
    EXPECT_FALSE(kept.contains(turkishNameKey(QStringLiteral("Soya Küspesi %48"))));
    EXPECT_EQ(kept.value(turkishNameKey(QStringLiteral("Mısır sarı"))), QStringLiteral("MISIR"));

    // The next import: the soya's name is the file's own again.
    before.clear();
    newFeeds.clear();
    onPreview_ = [&](ImportPreviewDialog& p) {
        before = mappings(p);
        for (QTreeWidgetItem* item : p.feedItems())
            newFeeds << item->text(0);
        p.reject();
    };
    fileNames_ = {list};
    choose(w, ITEM_RM_FIYATAL);
    // The maize's mapping is listed though its price is the same now.
    EXPECT_EQ(before, QStringList{"Mısır sarı|= MISIR|"});
    EXPECT_EQ(newFeeds, QStringList{"SOYA KÜSPESİ %48"});
}

// "Tedarikçi Eşleştirmeleri..." from the menu lists the kept mappings; one
// deleted and one changed are saved without losing a mapping another session
// kept meanwhile, and the next import no longer applies the deleted one.
TEST_F(ImportProgram, TheMappingWindowDeletesAndChangesKeptMappings)
{
    const QString mapping = tmp_.file(QStringLiteral("YMESLEME.DBF"));
    STANDARDSHELLWINDOW& w = window();
    // Nothing kept: said, no window.
    choose(w, ITEM_RM_ESLESTIRME);
    EXPECT_EQ(mapWindows_, 0);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().contains(QStringLiteral("Kayıtlı tedarikçi eşleştirmesi yok."))) << boxes_.last().toStdString();

    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Soya Küspesi %48"), QStringLiteral("SOYA KÜSPESİ 44")},
                                              {QStringLiteral("Mısır sarı"), QStringLiteral("ARPA")}}));
    // Vazgeç changes nothing.
    const QByteArray kept0 = test::readAll(mapping);
    onMapWindow_ = [&](SupplierMapWindow& m) {
        m.table()->selectRow(0);
        m.deleteButton()->click();
        m.reject();
    };
    choose(w, ITEM_RM_ESLESTIRME);
    EXPECT_EQ(mapWindows_, 1);
    EXPECT_EQ(test::readAll(mapping), kept0);

    QStringList rows;
    onMapWindow_ = [&](SupplierMapWindow& m) {
        for (int r = 0; r < m.table()->rowCount(); ++r)
            rows << m.table()->item(r, 0)->text() + QLatin1Char('|') + m.table()->item(r, 1)->text();
        // Another session keeps a choice while the window is open.
        ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Buğday iri"), QStringLiteral("BUĞDAY")}}));
        m.table()->item(0, 1)->setText(QStringLiteral("MISIR"));  // the maize's corrected
        m.table()->selectRow(1);
        m.deleteButton()->click();  // the soya's deleted
        EXPECT_EQ(m.table()->rowCount(), 1);
        m.saveButton()->click();
    };
    choose(w, ITEM_RM_ESLESTIRME);
    EXPECT_EQ(rows, (QStringList{"Mısır sarı|ARPA", "Soya Küspesi %48|SOYA KÜSPESİ 44"}));
    SupplierMapping kept;
    ASSERT_TRUE(readSupplierMapping(mapping, &kept));
    EXPECT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.value(turkishNameKey(QStringLiteral("Mısır sarı"))), QStringLiteral("MISIR"));
    EXPECT_EQ(kept.value(turkishNameKey(QStringLiteral("Buğday iri"))), QStringLiteral("BUĞDAY"));

    // A feed name the table field cannot hold is refused; nothing is written.
    const QByteArray kept1 = test::readAll(mapping);
    onMapWindow_ = [&](SupplierMapWindow& m) {
        m.table()->item(0, 1)->setText(QString(40, QLatin1Char('X')));
        m.saveButton()->click();
        EXPECT_TRUE(m.isVisible());
        m.reject();
    };
    boxes_.clear();
    choose(w, ITEM_RM_ESLESTIRME);
    EXPECT_EQ(test::readAll(mapping), kept1);
    EXPECT_TRUE(boxes_.join('\n').contains(QStringLiteral("Eşleştirmelerde hiçbir değişiklik yapılmadı")))
        << boxes_.join('\n').toStdString();

    // The next import does not reach the 44 through the deleted mapping.
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nSoya Küspesi %48;22,40\n");
    const QString price44 = asFedPrice(QStringLiteral("SOYA KÜSPESİ 44"));
    QStringList changes, newFeeds;
    onPreview_ = [&](ImportPreviewDialog& p) {
        changes = listedChanges(p);
        EXPECT_TRUE(p.mappingItems().isEmpty());
        for (QTreeWidgetItem* item : p.feedItems())
            newFeeds << item->text(0);
        p.reject();
    };
    fileNames_ = {list};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_TRUE(changes.isEmpty()) << changes.join('\n').toStdString();
    EXPECT_EQ(newFeeds, QStringList{"SOYA KÜSPESİ %48"});
    EXPECT_EQ(asFedPrice(QStringLiteral("SOYA KÜSPESİ 44")), price44);
}

// The worklist's report names the supplier's own name beside the feed a kept
// mapping led its price to.
TEST_F(ImportProgram, TheWorklistsReportNamesTheSuppliersName)
{
    ASSERT_TRUE(saveSupplierMapping(tmp_.file(QStringLiteral("YMESLEME.DBF")),
                                    {{QStringLiteral("Mısır sarı"), QStringLiteral("MISIR")}}));
    STANDARDSHELLWINDOW& w = window();
    const QString list = tmp_.file(QStringLiteral("fiyat.csv"));
    test::writeAll(list, "Yem Maddesi;Fiyat\nMısır sarı;13,5\n");
    onLayout_ = [](PriceLayoutDialog& l) { l.okButton()->click(); };  // the guess shown, taken
    onWorklist_ = [&](RepriceDialog& r) {
        fileNames_ = {list};
        button(r, QStringLiteral("Seç..."))->click();
        r.solveButton()->click();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    const QString report = cp1254::decode(test::readAll(tmp_.path() + QStringLiteral("/Data/FIYATGUNCEL.TXT")));
    EXPECT_TRUE(report.contains(QStringLiteral("-> ") + QStringLiteral("13.500").rightJustified(11)
                                + QStringLiteral(" (tedarikçide: Mısır sarı)")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Fiyat  MISIR "))) << report.toStdString();
}

// A supplier's workbook whose price is a formula's error: the preview says
// where it stands, Uygula cannot be pressed, and the table is left as it was.
TEST_F(ImportProgram, AnErrorCellInASuppliersWorkbookIsRefusedWhereItStands)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString book = test::handMadeXlsx(
        tmp_, QStringLiteral("fiyat.xlsx"),
        QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Yem</t></is></c>"
                       "<c r=\"B1\" t=\"inlineStr\"><is><t>Fiyat</t></is></c></row>"
                       "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>ARPA</t></is></c><c r=\"B2\"><v>9.5</v></c></row>"
                       "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>MISIR</t></is></c>"
                       "<c r=\"B3\" t=\"e\"><v>#N/A</v></c></row></sheetData></worksheet>"));
    const QByteArray before = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));
    QString error;
    bool applyEnabled = true;
    onPreview_ = [&](ImportPreviewDialog& p) {
        error = p.errorLabel()->text();
        applyEnabled = p.applyButton()->isEnabled();
        p.reject();
    };
    fileNames_ = {book};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(error, QStringLiteral("fiyat.xlsx, S, satır 3, sütun B: hata hücresi (#N/A)"));
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF"))), before);
}

// A supplier's sheet as LibreOffice saves it on a Turkish Windows:
// Windows-1254 (the lira sign, which it cannot hold, written "?"), every line
// as wide as the widest, a title, a units row, a running number and a code
// before the name, a subtotal and a footnote.
QByteArray libreOfficeSheet1254()
{
    return cp1254::encode(QStringLiteral("ABC Yem Ticaret - Haftalık Fiyat Listesi;;;;\r\n"
                                         "Tarih: 07.12.2026;;;;\r\n"
                                         "Sıra;Kod;Ürün Adı;Birim;Fiyat\r\n"
                                         ";;;;TL/kg\r\n"
                                         "1;HM-001;MISIR;kg;11,25 ₺\r\n"
                                         "2;HM-002;SOYA KÜSPESİ 48;kg;22,40 ₺\r\n"
                                         "3;HM-003;Keten tohumu;kg;7,50 ₺\r\n"
                                         ";;Ara Toplam;;41,15 ₺\r\n"
                                         "* Fiyatlara KDV dahil değildir.;;;;\r\n"));
}

TEST_F(ImportProgram, APriceListIsReadByWhatItsColumnsMeanAndARowMayBeLeftOut)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, libreOfficeSheet1254());
    const QString soyBefore = asFedPrice(QStringLiteral("SOYA KÜSPESİ 48"));
    fileNames_ = {list};
    QStringList guessed, afterLeaving;
    QString totalState, leftState;
    onPreview_ = [&](ImportPreviewDialog& p) {
        // The header row, "Ürün Adı" as the name, "Fiyat" as the price.
        EXPECT_EQ(p.headerRow()->value(), 3);
        EXPECT_EQ(p.nameColumn()->currentIndex(), 2);
        for (int c = 0; c < p.valueColumns()->count(); ++c)
            EXPECT_EQ(p.valueColumns()->item(c)->checkState(), c == 4 ? Qt::Checked : Qt::Unchecked) << c;
        EXPECT_TRUE(p.errorLabel()->text().isEmpty()) << p.errorLabel()->text().toStdString();
        guessed = listedChanges(p);
        totalState = p.rows()->item(7, 0)->text();
        // The soya's row left out: it is not applied.
        p.rows()->setCurrentCell(5, 1);
        ASSERT_NE(p.layoutPanel()->leaveOutButton(), nullptr);
        EXPECT_EQ(p.layoutPanel()->leaveOutButton()->text(), QStringLiteral("Satırı dışarıda bırak"));
        p.layoutPanel()->leaveOutButton()->click();
        afterLeaving = listedChanges(p);
        leftState = p.rows()->item(5, 0)->text();
        button(p, QStringLiteral("Uygula"))->click();
    };
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(guessed, (QStringList{"MISIR|FIATI|11.250", "SOYA KÜSPESİ 48|FIATI|22.400"}));
    EXPECT_EQ(totalState, QStringLiteral("toplam: atlanır"));
    EXPECT_EQ(afterLeaving, QStringList{"MISIR|FIATI|11.250"});
    EXPECT_EQ(leftState, QStringLiteral("dışarıda bırakıldı"));
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("11.250"));
    EXPECT_EQ(asFedPrice(QStringLiteral("SOYA KÜSPESİ 48")), soyBefore);
}

// The worklist shows the layout it guessed before it solves: nothing is
// solved until it is taken, and a layout taken is not asked again.
TEST_F(ImportProgram, TheWorklistShowsAGuessedLayoutBeforeItSolves)
{
    STANDARDSHELLWINDOW& w = window();
    const QString list = tmp_.file(QStringLiteral("tedarikci.csv"));
    test::writeAll(list, libreOfficeSheet1254());
    int layouts = 0;
    bool take = false;
    QString shown;
    QStringList prices, rows;
    int solvedWithout = -1;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ++layouts;
        shown = QStringLiteral("%1|%2|%3")
                    .arg(l.layoutPanel()->headerRow()->value())
                    .arg(l.layoutPanel()->nameColumn()->currentText())
                    .arg(l.layoutPanel()->valueColumns()->item(4)->checkState() == Qt::Checked);
        prices.clear();
        for (int i = 0; i < l.prices()->count(); ++i)
            prices << l.prices()->item(i)->text();
        if (take)
            l.okButton()->click();
        else
            l.reject();
    };
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(list);
        r.listSource()->setChecked(true);
        r.solveButton()->click();  // the guess shown and put aside: nothing solved
        solvedWithout = r.results()->rowCount();
        take = true;
        r.solveButton()->click();
        r.solveButton()->click();  // taken once: not asked again
        QTableWidget* t = r.results();
        for (int i = 0; i < t->rowCount(); ++i)
            rows << t->item(i, RepriceDialog::ColProblem)->text() + QLatin1Char('|')
                        + t->item(i, RepriceDialog::ColPrices)->text();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(solvedWithout, 0);
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(shown, QStringLiteral("3|3. kolon: Ürün Adı|1"));
    EXPECT_EQ(prices, (QStringList{"MISIR: 11.250", "SOYA KÜSPESİ 48: 22.400", "Keten tohumu: 7.500"}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 11.250"))) << rows.at(1).toStdString();
}


// A supplier's weekly sheet of sheetfixtures.py (week 1, 2 or 3) at `name`.
QString weeklySheet(test::TempDir& tmp, const QString& name, int week)
{
    const QString path = tmp.file(name);
    const test::Run made = test::python({QStringLiteral("weekly-xlsx"), path, QString::number(week)});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return path;
}

// zeva-solve on the broiler example of the data folder `dir`.
test::ToolRun solveBroiler(test::TempDir& dir, const QStringList& more)
{
    return test::runProgram(QStringLiteral(ZEVA_BIN_DIR "/zeva-solve"),
                            QStringList{dir.path() + QStringLiteral("/Data/BROYLER.ZVF")} + more);
}

QString broilerReport(test::TempDir& dir)
{
    return cp1254::decode(test::readAll(dir.path() + QStringLiteral("/Data/BROYLER.TXT")));
}

QString maizeAt(const char* price)
{
    return QStringLiteral("MISIR") + QString(21, QLatin1Char(' ')) + QString::fromLatin1(price);
}

// The price column the layout shows: the value column ticked.
int tickedColumn(QListWidget* columns)
{
    for (int i = 0; i < columns->count(); ++i)
        if (columns->item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}

// The new price chosen once for a supplier's weekly sheet (the guess takes
// the old one) is kept for the supplier; the next week's sheet, with one
// title row more and another date in its name, is read by it in the preview
// (said), in the worklist without asking, and by zeva-solve (said on
// standard error; the options given win, another supplier's sheet is
// guessed).
TEST_F(ImportProgram, ALayoutChosenOnceIsTakenForTheSuppliersNextSheet)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString week1 = weeklySheet(tmp_, QStringLiteral("Akyem fiyat 2026-12-07.xlsx"), 1);
    QString supplier, note = QStringLiteral("<none>");
    QStringList listed;
    onPreview_ = [&](ImportPreviewDialog& p) {
        ASSERT_NE(p.supplier(), nullptr);
        supplier = p.supplier()->currentText();
        note = p.layoutNote()->isVisible() ? p.layoutNote()->text() : QString();
        EXPECT_EQ(p.headerRow()->value(), 4);
        EXPECT_EQ(tickedColumn(p.valueColumns()), 1);  // the guess: the old price
        p.valueColumns()->item(2)->setCheckState(Qt::Checked);
        ASSERT_TRUE(test::waitFor([&] { return listedChanges(p).join(' ').contains(QStringLiteral("13.500")); },
                                  "the preview made again"));
        listed = listedChanges(p);
        button(p, QStringLiteral("Uygula"))->click();
    };
    fileNames_ = {week1};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(supplier, QStringLiteral("Akyem"));
    EXPECT_EQ(note, QString());
    EXPECT_TRUE(listed.contains(QStringLiteral("MISIR|FIATI|13.500"))) << listed.join('\n').toStdString();
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("13.500"));
    QList<KeptLayout> layouts;
    ASSERT_TRUE(readKeptLayouts(tmp_.file(QStringLiteral("YMDUZEN.DBF")), &layouts));
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts.at(0).supplier, QStringLiteral("Akyem"));
    EXPECT_EQ(layouts.at(0).fileKey, QStringLiteral("AKYEM FIYAT"));
    EXPECT_EQ(layouts.at(0).priceHeader, QStringLiteral("Yeni Fiyat"));
    EXPECT_EQ(layouts.at(0).headerLine, 4);

    // The next week: a row more above the header, the date otherwise written.
    const QString week2 = weeklySheet(tmp_, QStringLiteral("AKYEM FİYAT 14.12.2026.xlsx"), 2);
    int header = 0, column = -1;
    onPreview_ = [&](ImportPreviewDialog& p) {
        supplier = p.supplier()->currentText();
        note = p.layoutNote()->isVisible() ? p.layoutNote()->text() : QString();
        header = p.headerRow()->value();
        column = tickedColumn(p.valueColumns());
        listed = listedChanges(p);
        button(p, QStringLiteral("Uygula"))->click();
    };
    fileNames_ = {week2};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(supplier, QStringLiteral("Akyem"));
    EXPECT_EQ(note, QStringLiteral("Akyem tedarikçisinin kayıtlı düzeni kullanıldı."));
    EXPECT_EQ(header, 5);
    EXPECT_EQ(column, 2);
    EXPECT_TRUE(listed.contains(QStringLiteral("MISIR|FIATI|14.250"))) << listed.join('\n').toStdString();
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("14.250"));

    // The worklist reads it by the kept layout without showing it.
    int layoutDialogs = 0;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ++layoutDialogs;
        l.reject();
    };
    QStringList rows;
    onWorklist_ = [&](RepriceDialog& r) {
        fileNames_ = {week2};
        button(r, QStringLiteral("Seç..."))->click();
        r.solveButton()->click();
        for (int i = 0; i < r.results()->rowCount(); ++i)
            rows << r.results()->item(i, RepriceDialog::ColProblem)->text() + QLatin1Char('|')
                        + r.results()->item(i, RepriceDialog::ColPrices)->text();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(layoutDialogs, 0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 14.250"))) << rows.at(1).toStdString();

    // zeva-solve: the kept layout; the options given win over it; another
    // supplier's sheet is guessed.
    const struct {
        QStringList more;
        const char* said;
        const char* maize;
    } cases[] = {
        {{}, "Akyem tedarikçisinin kayıtlı düzeni kullanıldı (başlık satırı 5, ad kolonu A, fiyat kolonu C).",
         "14.250"},
        {{QStringLiteral("--price-column"), QStringLiteral("Eski Fiyat")},
         "düzen komut satırında verildi (başlık satırı 5, ad kolonu A, fiyat kolonu B).", "13.500"},
        {{QStringLiteral("--supplier"), QStringLiteral("Bereket")},
         "düzen tahmin edildi (başlık satırı 5, ad kolonu A, fiyat kolonu B).", "13.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const test::ToolRun r = solveBroiler(tmp_, QStringList{QStringLiteral("--prices"), week2} + c.more);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(week2 + QStringLiteral(": ") + QString::fromUtf8(c.said))) << r.err.toStdString();
        EXPECT_TRUE(broilerReport(tmp_).contains(maizeAt(c.maize))) << broilerReport(tmp_).toStdString();
    }
}

// A kept layout whose price header the sheet no longer has is not taken: the
// guess is, and the preview, the worklist's layout dialog and zeva-solve say
// so.
TEST_F(ImportProgram, AKeptLayoutThatNoLongerFitsFallsBackToTheGuessAndSaysSo)
{
    KeptLayout kept;
    kept.supplier = QStringLiteral("Akyem");
    kept.fileKey = QStringLiteral("AKYEM FIYAT");
    kept.headerLine = 4;
    kept.nameHeader = QStringLiteral("Ürün");
    kept.nameColumn = 0;
    kept.priceHeader = QStringLiteral("Yeni Fiyat");
    kept.priceColumn = 2;
    ASSERT_TRUE(keepSupplierLayout(tmp_.file(QStringLiteral("YMDUZEN.DBF")), kept));
    const QString week3 = weeklySheet(tmp_, QStringLiteral("Akyem fiyat 21.12.2026.xlsx"), 3);
    const QString misfit = QStringLiteral("Akyem tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; düzen tahmin edildi.");
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    QString note;
    int column = -1;
    onPreview_ = [&](ImportPreviewDialog& p) {
        note = p.layoutNote()->text();
        column = tickedColumn(p.valueColumns());
        p.reject();
    };
    fileNames_ = {week3};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(note, misfit);
    EXPECT_EQ(column, 1);

    note.clear();
    column = -1;
    onLayout_ = [&](PriceLayoutDialog& l) {
        note = l.layoutNote() ? l.layoutNote()->text() : QString();
        column = tickedColumn(l.layoutPanel()->valueColumns());
        l.reject();
    };
    onWorklist_ = [&](RepriceDialog& r) {
        fileNames_ = {week3};
        button(r, QStringLiteral("Seç..."))->click();
        r.solveButton()->click();
        EXPECT_EQ(r.results()->rowCount(), 0);  // Vazgeç in the layout: nothing solved
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(note, misfit);
    EXPECT_EQ(column, 1);

    const test::ToolRun r = solveBroiler(tmp_, {QStringLiteral("--prices"), week3});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(week3 + QStringLiteral(": Akyem tedarikçisinin kayıtlı düzeni bu dosyaya uymuyor; düzen "
                                                      "tahmin edildi (başlık satırı 5, ad kolonu A, fiyat kolonu B).")))
        << r.err.toStdString();
    // Nothing was kept over the supplier's layout.
    QList<KeptLayout> layouts;
    ASSERT_TRUE(readKeptLayouts(tmp_.file(QStringLiteral("YMDUZEN.DBF")), &layouts));
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts.at(0).priceHeader, QStringLiteral("Yeni Fiyat"));
}

// A name chosen in Akyem's preview is kept for Akyem: Bereket's sheet does not
// take it, in the preview nor in zeva-solve; a mapping of the old file
// (written before suppliers were kept) applies to both, and stays when the
// file gains the supplier's field.
TEST_F(ImportProgram, ASuppliersMappingIsItsOwnAndAnOldCommonOneAppliesToEvery)
{
    const QString mapping = tmp_.file(QStringLiteral("YMESLEME.DBF"));
    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Mısır sarı"), QStringLiteral("MISIR")},
                                              {QStringLiteral("Buğday iri"), QStringLiteral("BUĞDAY")}}));
    DbfTable old;
    ASSERT_TRUE(readDbfFile(mapping, &old));
    ASSERT_FALSE(old.hasField(QStringLiteral("TEDARIKCI")));  // the old file's fields
    const QByteArray sheet = cp1254::encode(QStringLiteral("Yem Maddesi;Fiyat\r\nMısır sarı;11,25\r\nArpaa;9,50\r\n"));
    const QString akyem = tmp_.file(QStringLiteral("akyem fiyat.csv"));
    const QString bereket = tmp_.file(QStringLiteral("Bereket Fiyat Listesi.csv"));
    test::writeAll(akyem, sheet);
    test::writeAll(bereket, sheet);
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    QString supplier;
    QStringList mapped, feeds, listed;
    auto look = [&](ImportPreviewDialog& p) {
        supplier = p.supplier()->currentText();
        mapped.clear();
        for (QTreeWidgetItem* item : p.mappingItems())
            mapped << item->text(0);
        feeds.clear();
        for (QTreeWidgetItem* item : p.feedItems())
            feeds << item->text(0);
        listed = listedChanges(p);
    };
    onPreview_ = [&](ImportPreviewDialog& p) {
        look(p);
        ASSERT_EQ(p.feedChoices().size(), 1);
        QComboBox* choice = p.feedChoices().at(0);
        ASSERT_GE(choice->findData(QStringLiteral("ARPA")), 1);
        choice->setCurrentIndex(choice->findData(QStringLiteral("ARPA")));
        ASSERT_TRUE(test::waitFor([&] { return listedChanges(p).size() == 2; }, "the preview made again"));
        button(p, QStringLiteral("Uygula"))->click();
    };
    fileNames_ = {akyem};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(supplier, QStringLiteral("akyem"));
    EXPECT_EQ(mapped, QStringList{"Mısır sarı"});
    EXPECT_EQ(feeds, QStringList{"ARPAA"});
    EXPECT_EQ(asFedPrice(QStringLiteral("ARPA")), QStringLiteral("9.500"));
    // The file gained the field; the old entries are kept for every supplier.
    QList<SupplierMappingEntry> entries;
    ASSERT_TRUE(readSupplierMappingEntries(mapping, &entries));
    QStringList kept;
    for (const SupplierMappingEntry& e : entries)
        kept << e.listName + QLatin1Char('>') + e.feed + QLatin1Char('@') + e.supplier;
    EXPECT_EQ(kept, (QStringList{"Buğday iri>BUĞDAY@", "Mısır sarı>MISIR@", "Arpaa>ARPA@akyem"}));

    // Bereket's sheet: the common mapping, not Akyem's.
    onPreview_ = [&](ImportPreviewDialog& p) {
        look(p);
        p.reject();
    };
    fileNames_ = {bereket};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(supplier, QStringLiteral("Bereket"));
    EXPECT_EQ(mapped, QStringList{"Mısır sarı"});
    EXPECT_EQ(feeds, QStringList{"ARPAA"});
    // Named Akyem in the preview, it takes Akyem's.
    onPreview_ = [&](ImportPreviewDialog& p) {
        p.supplier()->setCurrentText(QStringLiteral("akyem"));
        QMetaObject::invokeMethod(p.supplier()->lineEdit(), "editingFinished");
        look(p);
        p.reject();
    };
    fileNames_ = {bereket};
    choose(w, ITEM_RM_FIYATAL);
    EXPECT_EQ(mapped, (QStringList{"Arpaa", "Mısır sarı"}));
    EXPECT_TRUE(feeds.isEmpty()) << feeds.join(' ').toStdString();

    // zeva-solve: Bereket's list lacks ARPA; named Akyem's, it has it.
    test::ToolRun r = solveBroiler(tmp_, {QStringLiteral("--prices"), bereket});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"Arpaa\" yem maddesi problemde yok"))) << r.err.toStdString();
    EXPECT_TRUE(broilerReport(tmp_).contains(maizeAt("11.250"))) << broilerReport(tmp_).toStdString();
    r = solveBroiler(tmp_, {QStringLiteral("--prices"), bereket, QStringLiteral("--supplier"), QStringLiteral("AKYEM")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Arpaa"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"ARPA\" yem maddesi problemde yok"))) << r.err.toStdString();
}

// "Tedarikçi Eşleştirmeleri..." lists each mapping with its supplier and the
// kept layouts; "Tedarikçi:" shows one supplier's; one supplier's mapping and
// layout deleted are saved while another session keeps a mapping and a
// layout: both survive.
TEST_F(ImportProgram, TheMappingWindowFiltersBySupplierAndDeletesOnesMappingAndLayout)
{
    const QString mapping = tmp_.file(QStringLiteral("YMESLEME.DBF"));
    const QString layoutFile = tmp_.file(QStringLiteral("YMDUZEN.DBF"));
    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Mısır sarı"), QStringLiteral("MISIR")}}));
    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Arpaa"), QStringLiteral("ARPA")}}, nullptr, nullptr,
                                    QStringLiteral("Akyem")));
    ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Arpaa"), QStringLiteral("ARPA")}}, nullptr, nullptr,
                                    QStringLiteral("Bereket")));
    for (const char* name : {"Akyem", "Bereket"}) {
        KeptLayout k;
        k.supplier = QString::fromUtf8(name);
        k.headerLine = 4;
        k.nameHeader = QStringLiteral("Ürün");
        k.priceHeader = QStringLiteral("Fiyat");
        k.priceColumn = 1;
        ASSERT_TRUE(keepSupplierLayout(layoutFile, k));
    }
    STANDARDSHELLWINDOW& w = window();
    auto shown = [](QTableWidget* t, int columns) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            if (t->isRowHidden(r))
                continue;
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << t->item(r, c)->text();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    QStringList filters, all, akyem, common, akyemLayouts;
    onMapWindow_ = [&](SupplierMapWindow& m) {
        for (int i = 0; i < m.supplierFilter()->count(); ++i)
            filters << m.supplierFilter()->itemText(i);
        all = shown(m.table(), 3);
        m.supplierFilter()->setCurrentIndex(m.supplierFilter()->findText(QStringLiteral("(tüm tedarikçiler)")));
        common = shown(m.table(), 3);
        m.supplierFilter()->setCurrentIndex(m.supplierFilter()->findText(QStringLiteral("Akyem")));
        akyem = shown(m.table(), 3);
        akyemLayouts = shown(m.layouts(), 5);
        // Another session keeps a mapping and a layout while the window is open.
        ASSERT_TRUE(saveSupplierMapping(mapping, {{QStringLiteral("Buğday iri"), QStringLiteral("BUĞDAY")}}, nullptr,
                                        nullptr, QStringLiteral("Bereket")));
        KeptLayout other;
        other.supplier = QStringLiteral("Cansu Yem");
        other.headerLine = 0;
        other.priceColumn = 1;
        ASSERT_TRUE(keepSupplierLayout(layoutFile, other));
        // Akyem's mapping and layout deleted: the only rows shown.
        m.table()->selectAll();
        m.deleteButton()->click();
        m.layouts()->selectAll();
        m.deleteLayoutButton()->click();
        EXPECT_EQ(m.table()->rowCount(), 2);  // the others' rows stay
        m.saveButton()->click();
    };
    choose(w, ITEM_RM_ESLESTIRME);
    EXPECT_EQ(filters, (QStringList{"(tümü)", "(tüm tedarikçiler)", "Akyem", "Bereket"}));
    EXPECT_EQ(all, (QStringList{"Mısır sarı|MISIR|(tüm tedarikçiler)", "Arpaa|ARPA|Akyem", "Arpaa|ARPA|Bereket"}));
    EXPECT_EQ(common, QStringList{"Mısır sarı|MISIR|(tüm tedarikçiler)"});
    EXPECT_EQ(akyem, QStringList{"Arpaa|ARPA|Akyem"});
    EXPECT_EQ(akyemLayouts, QStringList{"Akyem||4|\"Ürün\"|\"Fiyat\""});

    QList<SupplierMappingEntry> entries;
    ASSERT_TRUE(readSupplierMappingEntries(mapping, &entries));
    QStringList kept;
    for (const SupplierMappingEntry& e : entries)
        kept << e.listName + QLatin1Char('@') + e.supplier;
    EXPECT_EQ(kept, (QStringList{"Mısır sarı@", "Arpaa@Bereket", "Buğday iri@Bereket"}));
    QList<KeptLayout> layouts;
    ASSERT_TRUE(readKeptLayouts(layoutFile, &layouts));
    QStringList withLayout;
    for (const KeptLayout& k : layouts)
        if (k.hasLayout())
            withLayout << k.supplier;
    EXPECT_EQ(withLayout, (QStringList{"Bereket", "Cansu Yem"}));
}


// A workbook of several sheets given to zeva-solve without --sheet is read
// at the sheet kept for its supplier.
TEST_F(ImportProgram, ZevaSolveReadsTheSuppliersKeptSheet)
{
    const QString book = tmp_.file(QStringLiteral("tedarikci.xlsx"));
    const test::Run made = test::python({QStringLiteral("two-sheets"), book});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    test::ToolRun r = solveBroiler(tmp_, {QStringLiteral("--prices"), book});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();  // which sheet: not guessed
    KeptLayout kept;
    kept.supplier = QStringLiteral("tedarikci");
    kept.sheet = QStringLiteral("Bu Hafta");
    kept.headerLine = 1;
    kept.nameHeader = QStringLiteral("Yem adı");
    kept.priceHeader = QStringLiteral("Fiyat");
    kept.priceColumn = 1;
    ASSERT_TRUE(keepSupplierLayout(tmp_.file(QStringLiteral("YMDUZEN.DBF")), kept));
    r = solveBroiler(tmp_, {QStringLiteral("--prices"), book});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(book + QStringLiteral(": tedarikci tedarikçisinin kayıtlı düzeni kullanıldı (başlık "
                                                     "satırı 1, ad kolonu A, fiyat kolonu B).")))
        << r.err.toStdString();
    EXPECT_TRUE(broilerReport(tmp_).contains(maizeAt("13.250"))) << broilerReport(tmp_).toStdString();
}


// The worklist's layout dialog names the supplier: a name the table cannot
// keep is refused where it is typed; Tamam keeps the layout for the supplier
// named, and the next list of the same name key is offered that supplier and
// read by its layout without the dialog.
TEST_F(ImportProgram, TheLayoutDialogKeepsTheLayoutForTheSupplierItNames)
{
    STANDARDSHELLWINDOW& w = window();
    const QString list = tmp_.file(QStringLiteral("liste.csv"));
    test::writeAll(list, cp1254::encode(QStringLiteral("Ürün;Eski Fiyat;Yeni Fiyat\r\nMISIR;12,00;13,50\r\n")));
    QString offered, refusal;
    bool stayed = false;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ASSERT_NE(l.supplier(), nullptr);
        offered = l.supplier()->currentText();
        l.layoutPanel()->valueColumns()->item(2)->setCheckState(Qt::Checked);
        l.supplier()->setCurrentText(QString(41, QLatin1Char('B')));
        l.okButton()->click();
        stayed = l.isVisible() && l.result() != QDialog::Accepted;
        refusal = l.errorLabel()->text();
        l.supplier()->setCurrentText(QStringLiteral("Bereket Yem"));
        l.okButton()->click();
    };
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(list);
        r.layoutButton()->click();
        EXPECT_EQ(r.supplier(), QStringLiteral("Bereket Yem"));
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(offered, QStringLiteral("liste"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(refusal.contains(QStringLiteral("tedarikçi adı en çok 40 karakter"))) << refusal.toStdString();
    QList<KeptLayout> layouts;
    ASSERT_TRUE(readKeptLayouts(tmp_.file(QStringLiteral("YMDUZEN.DBF")), &layouts));
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts.at(0).supplier, QStringLiteral("Bereket Yem"));
    EXPECT_EQ(layouts.at(0).fileKey, QStringLiteral("LISTE"));

    const QString next = tmp_.file(QStringLiteral("Liste_2026-12-14.csv"));
    test::writeAll(next, cp1254::encode(QStringLiteral("Bereket Yem\r\nÜrün;Eski Fiyat;Yeni Fiyat\r\nMISIR;13,50;14,25\r\n")));
    int dialogs = 0;
    onLayout_ = [&](PriceLayoutDialog& l) {
        ++dialogs;
        l.reject();
    };
    QStringList rows;
    QString supplier;
    onWorklist_ = [&](RepriceDialog& r) {
        r.listPath()->setText(next);
        r.listSource()->setChecked(true);
        r.solveButton()->click();
        supplier = r.supplier();
        for (int i = 0; i < r.results()->rowCount(); ++i)
            rows << r.results()->item(i, RepriceDialog::ColPrices)->text();
        r.accept();
    };
    choose(w, ITEM_FIYATGUNCEL);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(supplier, QStringLiteral("Bereket Yem"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("MISIR: 10.500 -> 14.250"))) << rows.at(1).toStdString();
}

}  // namespace
}  // namespace zeva

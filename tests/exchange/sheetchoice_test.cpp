// The sheet of a workbook of several sheets, chosen for an import: the price
// list import from the menu and the worklist's price list, with a workbook of
// two sheets made by openpyxl; a one-sheet workbook and a CSV ask nothing.
#include "exchange/sheettestutil.h"
#include "exchange/ui/importcommands.h"
#include "exchange/ui/importpreviewdialog.h"
#include "exchange/ui/pricelayoutdialog.h"
#include "exchange/ui/repricedialog.h"
#include "exchange/ui/sheetchoicedialog.h"
#include "platform/dbf.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "shell/menustate.h"
#include "shell/ui/qtuserport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"
#include "support/agree.h"
#include "support/files.h"
#include "support/programenv.h"
#include "support/sampledata.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace zeva {
namespace {

// Fixture that drives the shell window through its menu and answers every dialog through answer();
// a test sets fileNames_, sheet_ or onWorklist_ before choosing a menu item, then checks offered_,
// previewed_, boxes_ and layouts_.
class SheetChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample data must be installed in the temporary directory before the window is built;
        // an empty string back means it succeeded.
        ASSERT_EQ(test::installSampleData(tmp_.path()), QString());
        window_ = std::make_unique<STANDARDSHELLWINDOW>();
        installReferenceMatrixCommands(*window_);
        installImportCommands(*window_);
        window_->qtPort()->setToneWait(false);
        // Both runners go to answer(), so no dialog opened by the port or by the window waits for
        // a user.
        window_->qtPort()->setDialogRunner([this](QDialog& d) { return answer(d); });
        window_->setDialogRunner([this](QDialog& d) { return answer(d); });
        // A Python helper writes the two-sheet workbook at twoSheets_; setup stops on a nonzero
        // exit and shows the script's stderr.
        const test::Run run = test::python({QStringLiteral("two-sheets"), twoSheets_});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    void TearDown() override
    {
        window_.reset();
        // Deleting the window can post deferred deletes; flushing them here frees those objects
        // before the next test builds a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fails the test if the menu has no action for id or the action is disabled; processEvents
    // lets queued work started by the trigger run before the caller's checks.
    void choose(int id)
    {
        QAction* a = window_->mainMenu()->action(id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Picks the branch by the dialog's concrete type; every branch returns the dialog's result
    // once it is accepted, rejected or a button is clicked.
    int answer(QDialog& d)
    {
        d.open();
        // Each file dialog takes the next name from the front of fileNames_; a file dialog with no
        // name queued is a failure and is rejected.
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit || fileNames_.isEmpty()) {
                ADD_FAILURE() << "unexpected file dialog";
                d.reject();
                return d.result();
            }
            edit->setText(fileNames_.takeFirst());
            static_cast<QDialog*>(fd)->accept();
            return fd->result();
        }
        // Records the sheets offered and the one preselected, for example "Geçen Hafta|Bu Hafta
        // chosen: Geçen Hafta"; an empty sheet_ clicks cancel, otherwise the exact match is
        // selected (exactly one is expected) and OK is clicked.
        if (auto* c = qobject_cast<SheetChoiceDialog*>(&d)) {
            QStringList items;
            for (int i = 0; i < c->list()->count(); ++i)
                items << c->list()->item(i)->text();
            offered_ << items.join(QLatin1Char('|')) + QStringLiteral(" chosen: ") + c->chosen();
            if (sheet_.isEmpty()) {
                c->cancelButton()->click();
            } else {
                const QList<QListWidgetItem*> found = c->list()->findItems(sheet_, Qt::MatchExactly);
                EXPECT_EQ(found.size(), 1);
                if (!found.isEmpty())
                    c->list()->setCurrentItem(found.first());
                c->okButton()->click();
            }
            return d.result();
        }
        if (auto* p = qobject_cast<ImportPreviewDialog*>(&d)) {
            // Takes the children of the first top-level item as "column 0|column 3", for example
            // "MISIR|13.250", then applies with the "Uygula" button.
            QTreeWidgetItem* changed = p->tree()->topLevelItem(0);
            for (int i = 0; i < changed->childCount(); ++i)
                previewed_ << changed->child(i)->text(0) + QLatin1Char('|') + changed->child(i)->text(3);
            for (QPushButton* b : p->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Uygula"))
                    b->click();
            return d.result();
        }
        if (auto* l = qobject_cast<PriceLayoutDialog*>(&d)) {
            // The worklist shows the layout it guessed before it solves: taken.
            ++layouts_;
            l->okButton()->click();
            return d.result();
        }
        if (auto* r = qobject_cast<RepriceDialog*>(&d)) {
            // onWorklist_ lets a test work the RepriceDialog while it is open, before it is
            // accepted.
            if (onWorklist_)
                onWorklist_(*r);
            r->accept();
            return d.result();
        }
        // Any other dialog goes to test::agree with boxes_; tests print boxes_ when an expectation
        // fails.
        return test::agree(d, &boxes_);
    }
    QString asFedPrice(const QString& feed)
    {
        DbfTable t;
        EXPECT_TRUE(readDbfFile(tmp_.file(QStringLiteral("MATNRC.DBF")), &t));
        for (int rec : t.liveRecords())
            if (t.value(rec, 0).trimmed() == feed)
                return t.value(rec, t.fieldIndex(QStringLiteral("FIATI"))).trimmed();
        return QStringLiteral("<none>");
    }

    test::TempDir tmp_;
    // Members are built in declaration order, so tmp_ already exists when env_ and twoSheets_ use
    // it.
    test::ProgramEnvironment env_{tmp_.path()};
    std::unique_ptr<STANDARDSHELLWINDOW> window_;
    const QString twoSheets_ = tmp_.file(QStringLiteral("tedarikci.xlsx"));
    QStringList fileNames_;
    QString sheet_;  // the sheet chosen in the dialog; empty: İptal
    QStringList offered_;
    QStringList previewed_;
    QStringList boxes_;
    std::function<void(RepriceDialog&)> onWorklist_;
    int layouts_ = 0;
};

TEST_F(SheetChoiceTest, ThePriceListImportReadsTheSheetChosen)
{
    choose(ITEM_RMSEC_HK);
    // Raw bytes are kept so the test can show that cancelling leaves the file byte for byte
    // unchanged.
    const QByteArray before = test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF")));

    // İptal in the sheet dialog: no preview, nothing changes.
    fileNames_ = {twoSheets_};
    choose(ITEM_RM_FIYATAL);
    // After the cancel, exactly one offer was made, with the first sheet preselected, and nothing
    // reached the preview.
    EXPECT_EQ(offered_, QStringList{QStringLiteral("Geçen Hafta|Bu Hafta chosen: Geçen Hafta")});
    EXPECT_TRUE(previewed_.isEmpty());
    EXPECT_EQ(test::readAll(tmp_.file(QStringLiteral("MATNRC.DBF"))), before);

    // The second sheet chosen: its price, not the first sheet's.
    fileNames_ = {twoSheets_};
    sheet_ = QStringLiteral("Bu Hafta");
    choose(ITEM_RM_FIYATAL);
    // offered_ is never cleared, so the second import adds a second entry.
    EXPECT_EQ(offered_.size(), 2);
    // The preview and the stored price hold 13.250, which is the second sheet's price.
    EXPECT_EQ(previewed_, QStringList{QStringLiteral("MISIR|13.250")});
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("13.250"));
}

TEST_F(SheetChoiceTest, AOneSheetWorkbookOrACsvIsReadWithoutAsking)
{
    choose(ITEM_RMSEC_HK);
    const QString one = tmp_.file(QStringLiteral("tek.xlsx"));
    const test::Run run = test::python({QStringLiteral("prices-xlsx"), one});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString csv = tmp_.file(QStringLiteral("liste.csv"));
    test::writeAll(csv, "Yem Maddesi;Fiyat\nMISIR;12,5\n");
    for (const QString& file : {one, csv}) {
        SCOPED_TRACE(file.toStdString());
        // previewed_ is cleared for each file so each pass checks its own preview; offered_ must
        // stay empty across both passes.
        previewed_.clear();
        fileNames_ = {file};
        choose(ITEM_RM_FIYATAL);
        EXPECT_TRUE(offered_.isEmpty());
        ASSERT_FALSE(previewed_.isEmpty()) << boxes_.join('\n').toStdString();
        EXPECT_TRUE(previewed_.first().startsWith(QStringLiteral("MISIR|"))) << previewed_.join(' ').toStdString();
    }
    EXPECT_EQ(asFedPrice(QStringLiteral("MISIR")), QStringLiteral("12.500"));
}

TEST_F(SheetChoiceTest, TheWorklistPricesFromTheSheetChosen)
{
    QStringList prices;
    QString described;
    // While the RepriceDialog is open, this queues the workbook and sheet so the dialogs opened by
    // "Seç..." are answered, then solves the prices and collects the prices column.
    onWorklist_ = [&](RepriceDialog& r) {
        fileNames_ = {twoSheets_};
        sheet_ = QStringLiteral("Bu Hafta");
        for (QPushButton* b : r.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Seç..."))
                b->click();
        EXPECT_TRUE(r.listSource()->isChecked());
        r.solveButton()->click();
        QTableWidget* t = r.results();
        for (int i = 0; i < t->rowCount(); ++i)
            prices << t->item(i, RepriceDialog::ColPrices)->text();
        described = r.run().source;
    };
    choose(ITEM_FIYATGUNCEL);
    // The sheet dialog still preselects the first sheet; "Bu Hafta" is chosen only in answer().
    EXPECT_EQ(offered_, QStringList{QStringLiteral("Geçen Hafta|Bu Hafta chosen: Geçen Hafta")});
    ASSERT_EQ(prices.size(), 2) << boxes_.join('\n').toStdString();
    for (const QString& p : prices)
        EXPECT_TRUE(p.contains(QStringLiteral("MISIR: 10.500 -> 13.250"))) << p.toStdString();
    EXPECT_EQ(described, QStringLiteral("tedarikci.xlsx (sayfa: Bu Hafta)"));
    // The guessed layout dialog appears exactly once during the worklist run.
    EXPECT_EQ(layouts_, 1);
}

}  // namespace
}  // namespace zeva

// The standard deviations of the reference tables: their companion table
// beside each table, read back by an independent reader; taken into a
// problem's variability file when its feeds are taken from the table in the
// program (the main window wired as the program wires it, the shipped sample
// data); a missing or damaged companion; the window that fills the
// companion, opened from the menu; and the shipped values against the table
// of data/README.md.
#include "core/activeproblem.h"
#include "core/problemtestutil.h"
#include "core/safety.h"
#include "core/ui/choicedialogs.h"
#include "core/ui/safetywindow.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "platform/ui/controls.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "refmatrix/refvariability.h"
#include "refmatrix/ui/refmatrixopeners.h"
#include "refmatrix/ui/refvariabilitywindow.h"
#include "shell/menustate.h"
#include "shell/ui/newproblemdialog.h"
#include "shell/ui/standardshellwindow.h"
#include "editing/ui/entrywindowopeners.h"
#include "support/agree.h"
#include "support/programwindow.h"
#include "support/sampledata.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

#include <gtest/gtest.h>

#include <cmath>

namespace zeva {
namespace {

using Values = QMap<QPair<QString, QString>, double>;

// The standard deviations of a variability table as an independent reader
// (Python's dbfread) sees them: (feed, nutrient) -> value; probability
// records left out.
Values readIndependently(const QString& path)
{
    const QString script = QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict')
print(json.dumps([[r['TUR'], r['YMADI'], r['BMADI'], float(r['DEGER'])] for r in t]))
)PY");
    QString error;
    const QJsonDocument doc = test::runPython(script, {path}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    Values out;
    for (const QJsonValue& v : doc.array()) {
        const QJsonArray r = v.toArray();
        if (r.at(0).toString() == QLatin1String("S"))
            out.insert({r.at(1).toString().trimmed(), r.at(2).toString().trimmed()}, r.at(3).toDouble());
    }
    return out;
}

TEST(ReferenceVariabilityFile, NamedAfterTheTableAndReadBackIndependently)
{
    EXPECT_EQ(referenceSafetyFileName(QStringLiteral("MATNRC.DBF")), QStringLiteral("MATNRC_SS.DBF"));
    EXPECT_EQ(referenceSafetyFileName(QStringLiteral("MATKUMAD.DBF")), QStringLiteral("MATKUMAD_SS.DBF"));

    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("MATNRC_SS.DBF"));
    // A whole reference name of 25 characters, Turkish letters in it: the
    // problem file's 15 or the problem variability file's 20 would cut it.
    const QString longName = QStringLiteral("AYÇİÇEK KÜSPESİ ÖĞÜTÜLMÜŞ");
    ASSERT_EQ(longName.size(), kReferenceFeedNameWidth);
    SafetyData d;
    d.setSd(longName, QStringLiteral("HP"), 1.75);
    d.setSd(QStringLiteral("MISIR"), QStringLiteral("LIZIN"), 0.039286);
    d.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.95);  // no place in a reference table
    QString error;
    ASSERT_TRUE(writeReferenceSafetyData(path, d, &error)) << error.toStdString();

    const Values seen = readIndependently(path);
    EXPECT_EQ(seen, (Values{{{longName, QStringLiteral("HP")}, 1.75},
                            {{QStringLiteral("MISIR"), QStringLiteral("LIZIN")}, 0.039286}}));
    SafetyData back;
    ASSERT_TRUE(readReferenceSafetyData(path, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.sdOf(longName, QStringLiteral("HP")), 1.75);
    EXPECT_EQ(back.deviations.size(), 2);
    EXPECT_TRUE(back.probabilities.isEmpty());
}

class ReferenceVariabilityProgramTest : public test::ProgramWindowTest {
protected:
    STANDARDSHELLWINDOW& window()
    {
        return newWindow({installEntryWindowCommands, installReferenceMatrixCommands},
                         [this](QDialog& d) { return answer(d); });
    }

    int answer(QDialog& d)
    {
        d.open();
        if (auto* dlg = qobject_cast<YENIDOSYAWINDOW*>(&d)) {
            dlg->DOSYAADILINE->setText(QStringLiteral("KARMA1"));
            (daily_ ? dlg->GRASBUTTON : dlg->KYEMBUTTON)->click();
            dlg->pbTamam->click();
        } else if (auto* dlg = qobject_cast<MARKTOPBOT*>(&d)) {
            const QStringList marks = marks_.isEmpty() ? QStringList() : marks_.takeFirst();
            for (const QString& m : marks) {
                bool found = false;
                for (int i = 0; i < dlg->LBTOSELECT->count(); ++i)
                    if (AllTrim(dlg->LBTOSELECT->item(i)->text()) == m) {
                        dlg->LBTOSELECT->item(i)->setSelected(true);
                        found = true;
                    }
                EXPECT_TRUE(found) << m.toStdString();
            }
            dlg->pbTamam->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(&d); box && reply_ && box->button(*reply_)) {
            boxes_ << box->text();
            box->button(*reply_)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(&d); box && refuse_ && box->button(QMessageBox::No)) {
            boxes_ << box->text();
            box->button(QMessageBox::No)->click();
        } else {
            return test::agree(d, &boxes_);
        }
        return d.result();
    }

    // A new problem KARMA1 in the data folder (a compound feed, or a daily
    // ration with `daily_`), built from its table with `nutrients` and `feeds`.
    void build(STANDARDSHELLWINDOW& w, const QStringList& nutrients, const QStringList& feeds)
    {
        choose(w, 3527);  // "&Yeni..."
        ASSERT_TRUE(G().isOpen());
        marks_ = {nutrients, feeds};
        choose(w, 3543);  // "Seçerek &Oluştur"
        ASSERT_EQ(G().AYMNAMES, feeds);
    }

    // "Standart &Sapmalar" from the menu: the window it opened or showed.
    ReferenceVariabilityWindow* openWindow(STANDARDSHELLWINDOW& w)
    {
        choose(w, ITEM_RM_SSYAZIM);
        ReferenceVariabilityWindow* rv = nullptr;
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            if (auto* x = qobject_cast<ReferenceVariabilityWindow*>(sub->widget()))
                rv = x;
        return rv;
    }

    QList<QStringList> marks_;
    QStringList boxes_;
    bool refuse_ = false;
    std::optional<QMessageBox::StandardButton> reply_;  // the button a question box is answered with
    bool daily_ = false;
    const QString kAsked = QStringLiteral("Seçilen yem maddeleri aktif girişlere eklenecek!");
};

// The three commands that take values from the table take the shipped
// standard deviations of the feeds they take into the problem's variability
// file, at once; a value the file has already stays, and so do its
// probabilities.
TEST_F(ReferenceVariabilityProgramTest, TakenFeedsBringTheirDeviations)
{
    STANDARDSHELLWINDOW& w = window();
    build(w, {"HP", "LIZIN", "ME_KA"}, {"MISIR", "BUĞDAY"});
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('|')).toStdString();
    const QString problemFile = safetyFile();
    ASSERT_EQ(problemFile, tmp_.file(QStringLiteral("Data/KARMA1_SS.DBF")));
    // Wheat has none shipped; corn's energy has none.
    EXPECT_EQ(readIndependently(problemFile), (Values{{{"MISIR", "HP"}, 0.44625}, {{"MISIR", "LIZIN"}, 0.039286}}));

    // The user's own value for barley's protein and a probability, written as
    // the variability window writes them.
    SafetyData mine;
    QString error;
    ASSERT_TRUE(readSafetyData(problemFile, &mine, &error));
    mine.setSd(QStringLiteral("ARPA"), QStringLiteral("HP"), 1.5);
    mine.setProbability(QStringLiteral("HP"), QStringLiteral("Alt"), 0.95);
    ASSERT_TRUE(writeSafetyData(problemFile, mine, &error));

    marks_ = {{"ARPA"}};
    choose(w, 3545);  // "&Yem Maddesi Ekle"
    EXPECT_EQ(boxes_, QStringList{kAsked});
    ASSERT_EQ(G().AYMNAMES.last(), QStringLiteral("ARPA"));
    EXPECT_EQ(readIndependently(problemFile), (Values{{{"MISIR", "HP"}, 0.44625},
                                                      {{"MISIR", "LIZIN"}, 0.039286},
                                                      {{"ARPA", "HP"}, 1.5},
                                                      {{"ARPA", "LIZIN"}, 0.04924}}));

    boxes_.clear();
    marks_ = {{"METIONIN"}};
    choose(w, 3546);  // "&Besin Maddesi Ekle"
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("Seçilen besin maddeleri aktif girişlere eklenecek!")});
    ASSERT_EQ(G().ABMNAMES.last(), QStringLiteral("METIONIN"));
    SafetyData now;
    ASSERT_TRUE(readSafetyData(problemFile, &now, &error)) << error.toStdString();
    EXPECT_EQ(now.sdOf(QStringLiteral("MISIR"), QStringLiteral("METIONIN")), 0.029808);
    EXPECT_EQ(now.sdOf(QStringLiteral("ARPA"), QStringLiteral("METIONIN")), 0.036261);
    EXPECT_FALSE(now.sdOf(QStringLiteral("BUĞDAY"), QStringLiteral("METIONIN")));
    EXPECT_EQ(now.sdOf(QStringLiteral("ARPA"), QStringLiteral("HP")), 1.5);
    EXPECT_EQ(now.probabilityOf(QStringLiteral("HP"), QStringLiteral("Alt")), 0.95);
    EXPECT_EQ(now.deviations.size(), 6);
}

// An open variability window shows the feeds and values taken afresh; one
// with unsaved edits keeps them.
TEST_F(ReferenceVariabilityProgramTest, AnOpenVariabilityWindowShowsWhatWasTaken)
{
    STANDARDSHELLWINDOW& w = window();
    build(w, {"HP", "LIZIN"}, {"MISIR"});
    // Opened as "Besin Maddesi Değişkenliği" opens it: a child window.
    auto* sub = new QMdiSubWindow;
    sub->setWidget(new SafetyWindow(w.port()));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w.showChildWindow(sub);
    QPointer<SafetyWindow> first = qobject_cast<SafetyWindow*>(sub->widget());
    ASSERT_TRUE(first && first->loaded());

    marks_ = {{"ARPA"}};
    choose(w, 3545);  // "&Yem Maddesi Ekle"
    auto* shown = qobject_cast<SafetyWindow*>(sub->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, first.data());
    EXPECT_EQ(shown->data().sdOf(QStringLiteral("ARPA"), QStringLiteral("LIZIN")), 0.04924);
    EXPECT_EQ(shown->table()->columnCount(), SafetyWindow::kFirstFeedColumn + 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // An unsaved edit: the window stays as it is.
    QTableWidget* t = shown->table();
    t->item(0, SafetyWindow::kFirstFeedColumn)->setText(QStringLiteral("0,2"));
    ASSERT_TRUE(shown->modified());
    marks_ = {{"YULAF"}};
    boxes_.clear();
    choose(w, 3545);
    EXPECT_EQ(sub->widget(), shown);
    EXPECT_TRUE(shown->modified());
}

// A daily ration takes from the dry-matter table's companion, whose name
// follows that table's.
TEST_F(ReferenceVariabilityProgramTest, ADailyRationTakesFromTheDryMatterTablesCompanion)
{
    STANDARDSHELLWINDOW& w = window();
    SafetyData d;
    d.setSd(QStringLiteral("MISIR SİLAJI"), QStringLiteral("HP"), 6.5);
    d.setSd(QStringLiteral("MISIR SİLAJI"), QStringLiteral("NDF"), 24.0);
    d.setSd(QStringLiteral("MISIR"), QStringLiteral("HP"), 4.2);  // not taken
    QString error;
    ASSERT_TRUE(writeReferenceSafetyData(tmp_.file(QStringLiteral("MATKUMAD_SS.DBF")), d, &error));
    daily_ = true;
    build(w, {"HP", "NEL"}, {"MISIR SİLAJI", "YONCA KURU OTU"});
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readIndependently(safetyFile()), (Values{{{"MISIR SİLAJI", "HP"}, 6.5}}));
}

// A companion that is not there takes nothing and says nothing; one that
// cannot be read takes nothing and says so; the feeds go in either way and
// no variability file is made.
TEST_F(ReferenceVariabilityProgramTest, MissingOrDamagedCompanionTakesNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no companion
        bool told;
    };
    SafetyData negative;
    negative.setSd(QStringLiteral("MISIR"), QStringLiteral("HP"), 0.5);
    test::TempDir scratch;
    const QString negativePath = scratch.file(QStringLiteral("N.DBF"));
    QString error;
    ASSERT_TRUE(writeReferenceSafetyData(negativePath, negative, &error));
    DbfTable t = test::readTable(negativePath);
    t.setValue(0, QStringLiteral("DEGER"), QStringLiteral("-0.5"));
    ASSERT_TRUE(writeDbfFile(negativePath, t));

    const Case cases[] = {
        {"missing", QByteArray(), false},
        {"not a table", QByteArray("MISIR;HP;0.5\n"), true},
        {"a negative deviation", test::fileBytes(negativePath), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.reset();
        G().reset();
        QFile::remove(tmp_.file(QStringLiteral("Data/KARMA1.ZVF")));
        STANDARDSHELLWINDOW& w = window();
        const QString companion = tmp_.file(QStringLiteral("MATNRC_SS.DBF"));
        ASSERT_EQ(QFileInfo(referenceSafetyPath(kAsFedTable)).absoluteFilePath(), companion);
        QFile::remove(companion);
        if (!c.bytes.isEmpty()) {
            QFile f(companion);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        boxes_.clear();
        build(w, {"HP", "LIZIN"}, {"MISIR", "ARPA"});
        if (c.told) {
            ASSERT_EQ(boxes_.size(), 1);
            EXPECT_TRUE(boxes_.first().startsWith(
                QStringLiteral("Referans matrisin standart sapma dosyası (MATNRC_SS.DBF) okunamadı:")))
                << boxes_.first().toStdString();
            EXPECT_TRUE(boxes_.first().endsWith(QStringLiteral("Yem maddeleri alındı, standart sapmaları alınmadı.")));
        } else {
            EXPECT_TRUE(boxes_.isEmpty());
        }
        EXPECT_TRUE(findExistingPath(safetyFile()).isEmpty());
    }
}

// The problem's own variability file cannot be read: it is left as it is,
// the feed goes in, and a box says why nothing was taken.
TEST_F(ReferenceVariabilityProgramTest, AnUnreadableProblemFileIsLeftAsItIs)
{
    STANDARDSHELLWINDOW& w = window();
    build(w, {"HP"}, {"BUĞDAY"});
    const QByteArray damaged("bu bir tablo değil");
    {
        QFile f(safetyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    boxes_.clear();
    marks_ = {{"MISIR"}};
    choose(w, 3545);  // "&Yem Maddesi Ekle"
    ASSERT_EQ(boxes_.size(), 2);
    EXPECT_EQ(boxes_.at(0), kAsked);
    EXPECT_TRUE(boxes_.at(1).startsWith(QStringLiteral("Besin maddesi değişkenliği dosyası (KARMA1_SS.DBF) okunamadı:")))
        << boxes_.at(1).toStdString();
    EXPECT_EQ(G().AYMNAMES.last(), QStringLiteral("MISIR"));
    EXPECT_EQ(test::fileBytes(safetyFile()), damaged);
}

// The window opened from the menu shows the shipped values, refuses a value
// that is none, asks before writing over a companion another program changed
// since it was read (No leaves that file), saves, and a problem built then
// takes the value typed.
TEST_F(ReferenceVariabilityProgramTest, TheWindowFillsTheCompanionThatProblemsTake)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    ReferenceVariabilityWindow* rv = openWindow(w);
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->windowTitle(), QStringLiteral("Havada Kuru Referans Matris Standart Sapmaları"));
    QTableWidget* t = rv->table();
    auto rowOf = [t](const QString& feed) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->verticalHeaderItem(r)->text() == feed)
                return r;
        return -1;
    };
    auto columnOf = [t](const QString& nutrient) {
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c)->text() == nutrient)
                return c;
        return -1;
    };
    const int hp = columnOf(QStringLiteral("HP"));
    const int wheat = rowOf(QStringLiteral("BUĞDAY"));
    ASSERT_GE(hp, 0);
    ASSERT_GE(wheat, 0);
    EXPECT_EQ(t->item(rowOf(QStringLiteral("MISIR")), hp)->text(), QStringLiteral("0.44625"));

    // A value that is none is refused and the cell keeps what it had.
    t->item(wheat, hp)->setText(QStringLiteral("yüksek"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_.first(), QStringLiteral("Standart sapma 0 veya daha büyük bir sayı olmalı."));
    EXPECT_EQ(t->item(wheat, hp)->text(), QString());
    t->item(wheat, hp)->setText(QStringLiteral("0,65"));
    EXPECT_TRUE(rv->modified());

    // Changed on disk since the window read it: asked first, No keeps it.
    const QString companion = findExistingPath(referenceSafetyPath(kAsFedTable));
    SafetyData other;
    QString error;
    ASSERT_TRUE(readReferenceSafetyData(companion, &other, &error));
    other.setSd(QStringLiteral("YULAF"), QStringLiteral("HP"), 0.9);
    ASSERT_TRUE(writeReferenceSafetyData(companion, other, &error));
    const QByteArray theirs = test::fileBytes(companion);
    boxes_.clear();
    refuse_ = true;
    rv->saveButton()->click();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.first().contains(QStringLiteral("MATNRC_SS.DBF dosyası, okunduktan sonra başka bir program")));
    EXPECT_EQ(test::fileBytes(companion), theirs);
    EXPECT_TRUE(rv->modified());
    refuse_ = false;
    rv->saveButton()->click();
    EXPECT_FALSE(rv->modified());
    const Values saved = readIndependently(companion);
    EXPECT_EQ(saved.value({QStringLiteral("BUĞDAY"), QStringLiteral("HP")}), 0.65);
    EXPECT_EQ(saved.value({QStringLiteral("MISIR"), QStringLiteral("HP")}), 0.44625);

    // A problem built with wheat takes the value typed.
    boxes_.clear();
    build(w, {"HP"}, {"BUĞDAY"});
    EXPECT_EQ(readIndependently(safetyFile()), (Values{{{"BUĞDAY", "HP"}, 0.65}}));
}

// The shipped companion against the table of data/README.md, read on their
// own: each row's standard deviation is its CV times the mean, the mean is
// the shipped table's, and the installed companion holds exactly those rows.
TEST(ShippedReferenceDeviations, AgreeWithTheDataReadme)
{
    QFile readme(QStringLiteral(ZEVA_SOURCE_DIR "/data/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    QFile csv(QStringLiteral(ZEVA_SOURCE_DIR "/data/MATNRC.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList table = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    const QStringList fields = table.first().trimmed().split(QLatin1Char(','));
    auto shippedMean = [&](const QString& feed, const QString& nutrient) {
        for (const QString& l : table) {
            const QStringList c = l.trimmed().split(QLatin1Char(','));
            if (c.first() == feed)
                return c.value(fields.indexOf(nutrient)).toDouble();
        }
        return std::nan("");
    };

    Values listed;
    bool inSection = false;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("## ")))
            inSection = l == QLatin1String("## Standard deviations of the shipped feeds");
        if (!inSection || !l.startsWith(QLatin1Char('|')) || l.startsWith(QLatin1String("| Feed"))
            || l.startsWith(QLatin1String("|---")))
            continue;
        const QStringList c = l.split(QLatin1Char('|'));
        ASSERT_EQ(c.size(), 8) << l.toStdString();
        const QString feed = c[1].trimmed(), nutrient = c[2].trimmed();
        const double mean = c[3].trimmed().toDouble(), cv = c[4].trimmed().toDouble(), sd = c[5].trimmed().toDouble();
        EXPECT_FALSE(c[6].trimmed().isEmpty()) << "no source: " << l.toStdString();
        EXPECT_EQ(mean, shippedMean(feed, nutrient)) << l.toStdString();
        EXPECT_NEAR(sd, cv / 100.0 * mean, 5e-7) << l.toStdString();
        listed.insert({feed, nutrient}, sd);
    }
    ASSERT_FALSE(listed.isEmpty());

    test::TempDir dir;
    ASSERT_EQ(test::installSampleData(dir.path()), QString());
    const QString companion = findExistingPath(dir.file(QStringLiteral("MATNRC_SS.DBF")));
    ASSERT_FALSE(companion.isEmpty());
    EXPECT_EQ(readIndependently(companion), listed);
}


// "Kapat" over unsaved edits asks first, in the reference table's window as
// in the problem's (they share the frame): Vazgeç keeps the window and its
// edits, Hayır leaves them unwritten, Evet writes them; each as the menu
// opens the window.
TEST_F(ReferenceVariabilityProgramTest, ClosingOverUnsavedEditsAsksFirst)
{
    STANDARDSHELLWINDOW& w = window();
    choose(w, ITEM_RMSEC_HK);
    const QString companion = findExistingPath(referenceSafetyPath(kAsFedTable));
    ASSERT_FALSE(companion.isEmpty());
    const QByteArray before = test::fileBytes(companion);

    struct Case {
        QMessageBox::StandardButton reply;
        bool stays;
        bool written;
    } const cases[] = {
        {QMessageBox::Cancel, true, false},
        {QMessageBox::No, false, false},
        {QMessageBox::Yes, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reply));
        ASSERT_EQ(test::fileBytes(companion), before);
        ReferenceVariabilityWindow* rv = openWindow(w);
        ASSERT_NE(rv, nullptr);
        QTableWidget* t = rv->table();
        int hp = -1, wheat = -1;
        for (int col = 0; col < t->columnCount(); ++col)
            if (t->horizontalHeaderItem(col)->text() == QStringLiteral("HP"))
                hp = col;
        for (int row = 0; row < t->rowCount(); ++row)
            if (t->verticalHeaderItem(row)->text() == QStringLiteral("BUĞDAY"))
                wheat = row;
        ASSERT_GE(hp, 0);
        ASSERT_GE(wheat, 0);
        t->item(wheat, hp)->setText(QStringLiteral("0,7"));
        ASSERT_TRUE(rv->modified());

        boxes_.clear();
        reply_ = c.reply;
        rv->closeButton()->click();
        reply_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One question, about the edits: not the program's "çıkmak istediğinizden emin misiniz?".
        EXPECT_EQ(boxes_, QStringList{QStringLiteral("Değişiklikler kaydedilsin mi?")});
        bool open = false;
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            open = open || qobject_cast<ReferenceVariabilityWindow*>(sub->widget());
        EXPECT_EQ(open, c.stays);
        EXPECT_EQ(test::fileBytes(companion) != before, c.written);
        if (c.stays) {
            // Left without the edits: the next case opens the window afresh.
            for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
                if (qobject_cast<ReferenceVariabilityWindow*>(sub->widget())) {
                    reply_ = QMessageBox::No;
                    qobject_cast<ReferenceVariabilityWindow*>(sub->widget())->closeButton()->click();
                    reply_.reset();
                }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
}  // namespace zeva

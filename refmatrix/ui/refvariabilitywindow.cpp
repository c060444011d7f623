#include "refmatrix/ui/refvariabilitywindow.h"

#include "core/carbonfile.h"
#include "core/messages.h"
#include "core/ui/carbonwindow.h"
#include "core/ui/safetywindow.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "refmatrix/refvariability.h"
#include "shell/menustate.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zeva {

namespace {

const QString kRefSdBadValue = QStringLiteral("Standart sapma 0 veya daha büyük bir sayı olmalı.");

QString refSdShown(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

}  // namespace

ReferenceVariabilityWindow::ReferenceVariabilityWindow(UserPort& port, const QString& tableName,
                                                       const QString& caption, QWidget* parent)
    : VariabilityGridWindow(port, parent), tableName_(tableName)
{
    setWindowTitle(caption);
    const QString tablePath = findExistingPath(referenceTablePath(tableName));
    DbfTable table;
    QString error;
    if (tablePath.isEmpty()) {
        port_.messageBox(QStringLiteral("Uyarı"), tableName + QStringLiteral(" dosyası yok..!"), BOX_INFO);
        return;
    }
    if (!readDbfFile(tablePath, &table, &error) || !table.hasField(QStringLiteral("YM_ADI"))) {
        ERRMESS(port_, tableName + QStringLiteral(" referans matris dosyasını açmada hata!"));
        return;
    }
    path_ = referenceSafetyPath(tableName);
    if (const QString existing = findExistingPath(path_); !existing.isEmpty())
        path_ = existing;
    if (!readReferenceSafetyData(path_, &data_, &error, &fingerprint_)) {
        ERRMESS(port_, QStringLiteral("Referans matrisin standart sapma dosyası (%1) okunamadı:\n%2")
                           .arg(QFileInfo(path_).fileName(), error));
        return;
    }
    QStringList fieldNames;
    for (const DbfField& f : table.fields())
        fieldNames << f.name;
    nutrients_ = nutrientFieldsOf(fieldNames);
    const QList<int> live = table.liveRecords();
    for (int i = 1; i < live.size(); ++i) {
        const QString name = AllTrim(table.value(live.at(i), QStringLiteral("YM_ADI")));
        if (!name.isEmpty() && !feeds_.contains(name))
            feeds_ << name;
    }
    loaded_ = true;

    buildFrame(QStringLiteral(
        "Hücrelere yem maddelerinin besin maddesi içeriklerinin standart sapmasını (matrisin biriminde) girin. "
        "Boş hücre: içerik kesin. Yem maddeleri bu matristen probleme alınırken standart sapmaları da "
        "problemin besin maddesi değişkenliği dosyasına alınır."));
}

void ReferenceVariabilityWindow::fill()
{
    filling_ = true;
    table_->clear();
    table_->setRowCount(feeds_.size());
    table_->setColumnCount(nutrients_.size());
    table_->setHorizontalHeaderLabels(nutrients_);
    table_->setVerticalHeaderLabels(feeds_);
    for (int r = 0; r < feeds_.size(); ++r)
        for (int c = 0; c < nutrients_.size(); ++c) {
            auto* item = new QTableWidgetItem;
            if (const auto v = data_.sdOf(feeds_[r], nutrients_[c]))
                item->setText(refSdShown(*v));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    table_->resizeColumnsToContents();
    filling_ = false;
}

void ReferenceVariabilityWindow::cellEdited(QTableWidgetItem* item)
{
    if (filling_)
        return;
    const QString feed = feeds_.value(item->row());
    const QString nutrient = nutrients_.value(item->column());
    std::optional<double> v;
    if (!typedNumber(item->text(), &v)) {
        UYARI(port_, kRefSdBadValue);
        filling_ = true;
        const auto old = data_.sdOf(feed, nutrient);
        item->setText(old ? refSdShown(*old) : QString());
        filling_ = false;
        return;
    }
    data_.setSd(feed, nutrient, v);
    modified_ = true;
}

bool ReferenceVariabilityWindow::saveFile()
{
    if (!saveReferenceSafetyData(port_, path_, data_, &fingerprint_))
        return false;
    modified_ = false;
    return true;
}

QMdiSubWindow* RM_SSYAZIM(STANDARDSHELLWINDOW& w)
{
    const bool asFed = w.mainMenu() && w.mainMenu()->ISCHECKED(ITEM_RMSEC_HK);
    const QString table = asFed ? kAsFedTable : kDryMatterTable;
    const QString caption = asFed ? QStringLiteral("Havada Kuru Referans Matris Standart Sapmaları")
                                  : QStringLiteral("Kuru Madde Esaslı Referans Matris Standart Sapmaları");
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        if (auto* open = qobject_cast<ReferenceVariabilityWindow*>(sub->widget()); open && open->tableName() == table) {
            w.mdiArea()->setActiveSubWindow(sub);
            return sub;
        }
    auto* window = new ReferenceVariabilityWindow(w.port(), table, caption);
    if (!window->loaded()) {
        delete window;
        return nullptr;
    }
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    w.showChildWindow(sub);
    return sub;
}

void refreshSafetyWindows(STANDARDSHELLWINDOW& w)
{
    // The open problem's carbon factors, which the take may have written.
    if (G().isOpen()) {
        QStringList feeds;
        for (const Row& r : G().AYMTABLE)
            if (const QString f = AllTrim(r.value(YMNAME)); !f.isEmpty())
                feeds << f;
        const QString own = QFileInfo(carbonFile()).absoluteFilePath();
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            if (auto* c = qobject_cast<CarbonFactorWindow*>(sub->widget());
                c && !c->modified() && QFileInfo(c->path()).absoluteFilePath().compare(own, Qt::CaseInsensitive) == 0)
                c->reload(feeds);
    }
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList()) {
        auto* old = qobject_cast<SafetyWindow*>(sub->widget());
        if (!old || old->modified())
            continue;  // unsaved edits stay; their save asks before writing over the file
        auto* fresh = new SafetyWindow(w.port());
        if (!fresh->loaded()) {
            delete fresh;
            continue;
        }
        sub->setWidget(fresh);
        old->deleteLater();
    }
}

void installReferenceVariabilityCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("RM_SSYAZIM"), [&w] { RM_SSYAZIM(w); });
    // The commands that take feeds from a table may write the problem's
    // variability file: an open variability window shows it afresh.
    using Command = void (*)(UserPort&, const std::function<void()>&);
    const QList<QPair<const char*, Command>> taking = {
        {"AMAT_OLUSTUR", &AMAT_OLUSTUR},
        {"AMAT_YMEKLE", &AMAT_YMEKLE},
        {"AMAT_BMEKLE", &AMAT_BMEKLE},
    };
    for (const auto& entry : taking) {
        const Command command = entry.second;
        w.setCommand(QString::fromLatin1(entry.first), [&w, command] {
            command(w.port(), [&w] { w.MI_ENADISABLE(); });
            refreshSafetyWindows(w);
        });
    }
    // The item follows "&Matris Yazımı", on every main menu the window carries.
    w.followItem(ITEM_RM_SSYAZIM, 3572);
}

}  // namespace zeva

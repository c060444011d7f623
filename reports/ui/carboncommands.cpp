#include "reports/ui/carboncommands.h"

#include "core/activeproblem.h"
#include "core/carbonfile.h"
#include "core/filecommands.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/problemfile.h"
#include "core/ui/safetywindow.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "refmatrix/refcarbon.h"
#include "refmatrix/refcommands.h"
#include "refmatrix/reftables.h"
#include "shell/menustate.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace zeva {

namespace {

CarbonListSource sourceFor(STANDARDSHELLWINDOW& w, const CarbonListSource& lists)
{
    CarbonListSource s = lists;
    s.folder = FileCommands(w.port()).dataFolder();
    return s;
}

QMdiSubWindow* showWindow(STANDARDSHELLWINDOW& w, CarbonFactorWindow* window)
{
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

QMdiSubWindow* openWindowOn(STANDARDSHELLWINDOW& w, const QString& path)
{
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        if (auto* open = qobject_cast<CarbonFactorWindow*>(sub->widget());
            open && QFileInfo(open->path()).absoluteFilePath().compare(QFileInfo(path).absoluteFilePath(),
                                                                       Qt::CaseInsensitive)
                        == 0) {
            w.mdiArea()->setActiveSubWindow(sub);
            return sub;
        }
    return nullptr;
}

const QString kProblemCaption = QStringLiteral("Karbon Ayak İzi Faktörleri");

}  // namespace

QMdiSubWindow* KARBONFAKTOR(STANDARDSHELLWINDOW& w, const CarbonListSource& lists)
{
    if (!G().isOpen())
        return nullptr;
    const QString path = carbonFile();
    if (QMdiSubWindow* open = openWindowOn(w, path))
        return open;
    QStringList feeds;
    for (const Row& r : G().AYMTABLE)
        if (const QString f = AllTrim(r.value(YMNAME)); !f.isEmpty())
            feeds << f;
    return showWindow(
        w, new CarbonFactorWindow(
               w.port(), path, feeds, kProblemCaption,
               QStringLiteral("Yem maddelerinin karbon ayak izi faktörlerini girin: yaş yemin kg'ı başına kg CO2e "
                              "(arazi kullanım değişikliği hariç) ve arazi kullanım değişikliği payı (LUC). Boş CO2e: "
                              "yem maddesinin faktörü yok. Faktörler problemin yanında %1 dosyasında tutulur.")
                   .arg(QFileInfo(path).fileName()),
               sourceFor(w, lists)));
}

QMdiSubWindow* RM_KARBONYAZIM(STANDARDSHELLWINDOW& w, const CarbonListSource& lists)
{
    const bool asFed = w.mainMenu() && w.mainMenu()->ISCHECKED(ITEM_RMSEC_HK);
    const QString table = asFed ? kAsFedTable : kDryMatterTable;
    const QString caption = asFed ? QStringLiteral("Havada Kuru Referans Matris Karbon Ayak İzi Faktörleri")
                                  : QStringLiteral("Kuru Madde Esaslı Referans Matris Karbon Ayak İzi Faktörleri");
    const QString path = referenceCarbonPath(table);
    if (QMdiSubWindow* open = openWindowOn(w, path))
        return open;
    const QString tablePath = findExistingPath(referenceTablePath(table));
    if (tablePath.isEmpty()) {
        w.port().messageBox(QStringLiteral("Uyarı"), table + QStringLiteral(" dosyası yok..!"), BOX_INFO);
        return nullptr;
    }
    DbfTable t;
    QString error;
    if (!readDbfFile(tablePath, &t, &error) || !t.hasField(QStringLiteral("YM_ADI"))) {
        ERRMESS(w.port(), table + QStringLiteral(" referans matris dosyasını açmada hata!"));
        return nullptr;
    }
    QStringList feeds;
    const QList<int> live = t.liveRecords();
    for (int i = 1; i < live.size(); ++i)  // the first record holds the units
        if (const QString name = AllTrim(t.value(live.at(i), QStringLiteral("YM_ADI")));
            !name.isEmpty() && !feeds.contains(name))
            feeds << name;
    return showWindow(
        w, new CarbonFactorWindow(
               w.port(), path, feeds, caption,
               QStringLiteral("Yem maddelerinin karbon ayak izi faktörlerini girin: yaş yemin kg'ı başına kg CO2e "
                              "(arazi kullanım değişikliği hariç) ve arazi kullanım değişikliği payı (LUC). Yem "
                              "maddeleri bu matristen probleme alınırken faktörleri de problemin karbon ayak izi "
                              "faktörleri dosyasına alınır."),
               sourceFor(w, lists)));
}

QString KARBONRAPORU(STANDARDSHELLWINDOW& w, const CarbonListSource& lists)
{
    UserPort& port = w.port();
    if (!G().isOpen())
        return {};
    const QString path = carbonFile();
    QList<CarbonFactor> factors;
    QString error;
    if (!readCarbonTable(path, &factors, &error)) {
        ERRMESS(port, carbonfile_text::unreadable(path) + error);
        return {};
    }
    if (factors.isEmpty()) {
        const QString question =
            QStringLiteral("%1 için karbon ayak izi faktörleri tablosu yok (%2).\n\n"
                           "Faktörleri girmek için \"Karbon Ayak İzi Faktörleri\" penceresi açılsın mı?")
                .arg(QFileInfo(openProblemPath()).fileName(),
                     QFileInfo(path).fileName());
        if (ASK(port, QStringLiteral("Uyarı..."), question, BOX_YESNO_QUESTION) == REPLY_YES)
            KARBONFAKTOR(w, lists);
        return {};
    }
    const bool daily = AllTrim(G().APARAMS.value(PRM_TYPE)) == QLatin1String("G");
    CarbonCapDialog dialog(&w, daily, [&port](const QString& why) { UYARI(port, why); });
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return {};
    const std::optional<double> cap = dialog.cap();
    const QString file = writeFootprintReport(port, factors, cap);
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Karbon ayak izi raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

void installCarbonCommands(STANDARDSHELLWINDOW& w, CarbonListSource lists)
{
    w.setCommand(QStringLiteral("KARBONFAKTOR"), [&w, lists] { KARBONFAKTOR(w, lists); });
    w.setCommand(QStringLiteral("KARBONRAPORU"), [&w, lists] { KARBONRAPORU(w, lists); });
    w.setCommand(QStringLiteral("RM_KARBONYAZIM"), [&w, lists] { RM_KARBONYAZIM(w, lists); });
    for (int id : {ITEM_KARBONFAKTOR, ITEM_KARBONRAPORU})
        w.followItem(id, 3550);
    w.followItem(ITEM_RM_KARBONYAZIM, 3572);
}

}  // namespace zeva

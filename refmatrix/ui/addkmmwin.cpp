#include "refmatrix/ui/addkmmwin.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "editing/barrayserver.h"
#include "editing/ui/celleditor.h"
#include "editing/ui/oabsbrowser.h"
#include "editing/ui/vqdatacolumn.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/programicons.h"
#include "resources/refmenus.h"
#include "shell/ui/shellmenu.h"
#include "shell/ui/standardshellwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace zeva {

namespace {

const char* const kFields[] = {"SLE_NAME1", "SLE_UNIT1", "SLE_VALUE1", "SLE_NAME2", "SLE_UNIT2", "SLE_VALUE2"};
const int kWidths[] = {10, 11, 11, 10, 11, 11};
const char* const kCaptions[] = {"BM_Adı (Çözüm)", "Mevcut Birimi", "Çözüm Değeri",
                                 "BM_Adı (KMM)",   "Dönüşüm Birimi", "Dönüşüm Değeri"};

// Every column of the grid shows whole, its caption and its widest value,
// with the vertical scroll bar that a long formula brings: the columns share
// the grid's width, and when even their needs do not fit (the substitute
// font is wider than the one the window was laid out for) the grid's font
// gets a little smaller.
void fitColumns(OABS_BROWSER* grid)
{
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const int columns = model->columnCount();
    QFont font = grid->font();
    const int start = QFontInfo(font).pixelSize();
    for (int px = start; px >= std::max(6, start * 2 / 3); --px) {
        font.setPixelSize(px);
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
        grid->verticalHeader()->setFont(font);
        const QFontMetrics fm(font);
        QList<int> need;
        int total = 0;
        for (int c = 0; c < columns; ++c) {
            int cell = fm.horizontalAdvance(QString(kWidths[c], QLatin1Char('0')));
            for (int r = 0; r < model->rowCount(); ++r)
                cell = std::max(cell, fm.horizontalAdvance(model->index(r, c).data().toString().trimmed()));
            need << std::max(grid->horizontalHeader()->sectionSizeHint(c), cell + 8);
            total += need.last();
        }
        // Room is kept for the scroll bar and for row numbers of two more
        // digits (the grid's cells may be edited, rows added).
        const int room = grid->width() - 2 * grid->frameWidth() - grid->verticalHeader()->sizeHint().width() -
                         fm.horizontalAdvance(QStringLiteral("00")) -
                         grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) - 2;
        if (total <= room || px == std::max(6, start * 2 / 3)) {
            const int extra = columns > 0 ? std::max(0, room - total) / columns : 0;
            for (int c = 0; c < columns; ++c)
                grid->setColumnWidth(c, need.at(c) + extra);
            return;
        }
    }
}

Table toTable(const ConvRows& rows)
{
    Table t;
    for (const ConvRow& r : rows)
        t << Row{r.SLE_NAME1, r.SLE_UNIT1, r.SLE_VALUE1, r.SLE_NAME2, r.SLE_UNIT2, r.SLE_VALUE2};
    return t;
}

}  // namespace

ADD_KMM_WIN::ADD_KMM_WIN(STANDARDSHELLWINDOW* shell, const ConvRows& rows) : shell_(shell)
{
    setObjectName(QStringLiteral("ADD_KMM_WIN"));
    setWindowTitle(QStringLiteral("Kuru Madde Esaslı Matrise Ekle"));
    setWindowIcon(ZVXTOD());
    const QFont font = templateFont(QStringLiteral("MS Sans Serif"), 8);
    setFont(font);
    const BaseUnits du = BaseUnits::forFont(QStringLiteral("MS Sans Serif"), 8, logicalDpiY());

    // RME_MENU with its toolbar and keys: shown in the frame while this
    // window is the active child.
    menu_ = std::make_unique<ShellMenu>(res::rmeMenu(), this);
    RME_MENU = menu_.get();

    // The dialog area.
    auto* area = new QWidget(this);
    area->setFixedSize(du.toPixelsX(494), du.toPixelsY(211));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area);

    FIXEDTEXT1 = new QLabel(area);
    FIXEDTEXT1->setGeometry(du.toPixels(6, 10, 70, 10));
    setLabelText(FIXEDTEXT1, QStringLiteral("Eklenecek Yem Adı:"));
    SLE_YEM = new VQSLE(area);
    SLE_YEM->setObjectName(QStringLiteral("SLE_YEM"));
    SLE_YEM->setGeometry(du.toPixels(80, 8, 150, 12));
    SLE_YEM->installEventFilter(this);
    // The name goes into YM_ADI whole: no longer than the field, no character
    // the table's code page cannot hold.
    SLE_YEM->setMaxLength(25);
    SLE_YEM->setValidator(new Cp1254Validator(false, SLE_YEM));
    pbIptal = new QPushButton(area);
    pbHesap = new QPushButton(area);
    pbEkle = new QPushButton(area);
    pbIptal->setGeometry(du.toPixels(432, 30, 56, 14));
    pbHesap->setGeometry(du.toPixels(432, 50, 56, 14));
    pbEkle->setGeometry(du.toPixels(432, 70, 56, 14));
    setButtonText(pbIptal, QStringLiteral("&İptal"));
    setButtonText(pbHesap, QStringLiteral("&Hesapla"));
    setButtonText(pbEkle, QStringLiteral("&Ekle"));
    pbEkle->setEnabled(false);
    connect(pbIptal, &QPushButton::clicked, this, &ADD_KMM_WIN::PBIPTAL);
    connect(pbHesap, &QPushButton::clicked, this, &ADD_KMM_WIN::PBHESAP);
    connect(pbEkle, &QPushButton::clicked, this, &ADD_KMM_WIN::PBEKLE);

    // SUB_FORM1: the grid over the rows.
    FieldSpecs fieldList;
    for (int i = 0; i < 6; ++i)
        fieldList << FieldSpec{QString::fromLatin1(kFields[i]), QStringLiteral("C"), kWidths[i], 0};
    server_ = new BARRAYSERVER(fieldList, toTable(rows), 0, 1, this);
    browser_ = new CONVBROWSER(area, this);
    browser_->setObjectName(QStringLiteral("SUB_FORM1"));
    browser_->setGeometry(du.toPixels(6, 30, 420, 180));
    for (int i = 0; i < 6; ++i) {
        auto* column = new VQDATACOLUMN(17);
        column->SetHyperLabel(QString::fromLatin1(kFields[i]), QString::fromUtf8(kCaptions[i]));
        browser_->ADDCOLUMN(column);
    }
    browser_->Use(server_);
    fitColumns(browser_);
    browser_->ENABLECELLCURSOR(true);
    server_->GoTop();

    context_ = std::make_unique<ShellMenu>(res::akmmConMenu(), this);
    AKMM_CON_MENU = context_->topMenus().value(0);
    // Gated like the button: "&Ekle" appends only calculated values.
    context_->setEnabled(6171, false);
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(browser_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { AKMM_CON_MENU->popup(browser_->viewport()->mapToGlobal(p)); });

    // POSTINIT: the problem file's name to start with.
    const ActiveProblem& p = G();
    if (p.OPROBSERVER)
        SLE_YEM->setText(QFileInfo(p.OPROBSERVER->path()).completeBaseName());
}

ADD_KMM_WIN::~ADD_KMM_WIN() = default;

QAction* ADD_KMM_WIN::action(int id) const
{
    if (QAction* a = menu_->action(id))
        return a;
    return context_->action(id);
}

ShellMenu* ADD_KMM_WIN::childMenu()
{
    return menu_.get();
}

MenuOwner* ADD_KMM_WIN::menuOwnerParent()
{
    return shell_.data();
}

bool ADD_KMM_WIN::dispatch(const QString& symbol)
{
    using Handler = void (ADD_KMM_WIN::*)();
    static const QList<QPair<QLatin1String, Handler>> handlers = {
        {QLatin1String("PBIPTAL"), &ADD_KMM_WIN::PBIPTAL},
        {QLatin1String("PBHESAP"), &ADD_KMM_WIN::PBHESAP},
        {QLatin1String("PBEKLE"), &ADD_KMM_WIN::PBEKLE},
        {QLatin1String("CONTEXTHELP"), &ADD_KMM_WIN::CONTEXTHELP},
    };
    for (const auto& [name, handler] : handlers)
        if (symbol == name) {
            (this->*handler)();
            return true;
        }
    return false;
}

ConvRows ADD_KMM_WIN::rows() const
{
    ConvRows out;
    for (const Row& r : server_->Data())
        out << ConvRow{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
    return out;
}

bool ADD_KMM_WIN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SLE_YEM && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            PBIPTAL();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ADD_KMM_WIN::EndWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void ADD_KMM_WIN::PBIPTAL()
{
    EndWindow();
}

void ADD_KMM_WIN::PBHESAP()
{
    if (!shell_)
        return;
    setCursor(Qt::BusyCursor);
    browser_->SuspendUpdate();
    ConvRows current = rows();
    const bool ok = zeva::PBHESAP(shell_->port(), current);
    if (ok) {
        const int rec = server_->RecNo();
        for (int i = 0; i < current.size(); ++i) {
            server_->GoTo(i + 1);
            server_->FieldPut(QStringLiteral("SLE_VALUE2"), current.at(i).SLE_VALUE2);
        }
        server_->GoTo(rec);
        server_->GoTop();
        calculated_ = true;
        pbEkle->setEnabled(true);
        action(6133)->setEnabled(true);
        action(6171)->setEnabled(true);
    }
    browser_->RestoreUpdate();
    unsetCursor();
}

void ADD_KMM_WIN::PBEKLE()
{
    if (!shell_)
        return;
    switch (appendFormula(shell_->port(), SLE_YEM->text(), rows(), calculated_)) {
    case AppendOutcome::NoName:
        SLE_YEM->setFocus();
        break;
    case AppendOutcome::Declined:
    case AppendOutcome::OpenFailed:
    case AppendOutcome::Appended:
        EndWindow();
        break;
    case AppendOutcome::Refused:
    case AppendOutcome::WriteFailed:
        break;
    }
}

void ADD_KMM_WIN::CONTEXTHELP()
{
    if (shell_)
        shell_->showHelp(QStringLiteral("Kuru Madde Esaslı Matrise Ekle"));
}

ADD_KMM_WIN* BUCOZ_EKLE(STANDARDSHELLWINDOW& w)
{
    const ConvRows rows = GET_DON_DIZ(w.port());
    if (rows.isEmpty())
        return nullptr;
    auto* win = new ADD_KMM_WIN(&w, rows);
    QMdiSubWindow* sub = w.addChildWindow(win);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(win->windowTitle());
    sub->setWindowIcon(win->windowIcon());
    sub->show();
    return win;
}

}  // namespace zeva

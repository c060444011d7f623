#include "reports/ui/npbalancecommands.h"

#include "core/activeproblem.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/npbalance.h"
#include "core/pricelist.h"
#include "core/problemfile.h"
#include "shell/ui/dialogsupport.h"
#include "shell/ui/standardshellwindow.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace zeva {

NpBalanceDialog::NpBalanceDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Azot ve Fosfor Dengesi"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Azot = HP / 6,25. Sağmal inek için günlük süt ve sütün gerçek proteini;\n"
                                           "sınırlar hayvan başına günde atılan g'dır (yalnızca günlük rasyonda).\n"
                                           "Boş bırakılan alan kullanılmaz."),
                            this);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    milkYield = new QLineEdit(this);
    milkProtein = new QLineEdit(this);
    nMax = new QLineEdit(this);
    pMax = new QLineEdit(this);
    form->addRow(QStringLiteral("Süt verimi (kg/gün):"), milkYield);
    form->addRow(QStringLiteral("Sütün gerçek proteini (%):"), milkProtein);
    form->addRow(QStringLiteral("Atılan azot en çok (g/gün):"), nMax);
    form->addRow(QStringLiteral("Atılan fosfor en çok (g/gün):"), pMax);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    ok = buttons->addButton(QStringLiteral("&Tamam"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("İ&ptal"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

namespace {

// A typed number (decimal point or comma); none for an empty field. FALSE
// for text that is no number of 0 or more.
bool npTyped(const QLineEdit* e, std::optional<double>* value)
{
    const QString t = e->text().trimmed();
    value->reset();
    if (t.isEmpty())
        return true;
    const QChar separator = t.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
    double v = 0.0;
    if (parseListNumber(t, separator, &v) != ListNumber::Ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

}  // namespace

QString AZOTFOSFOR(STANDARDSHELLWINDOW& w)
{
    UserPort& port = w.port();
    if (!G().isOpen())
        return {};
    NpBalanceDialog dialog(&w);
    if (runModal(dialog, w.dialogRunner()) != QDialog::Accepted)
        return {};
    const std::pair<const QLineEdit*, const char*> fields[] = {{dialog.milkYield, "Süt verimi"},
                                                                {dialog.milkProtein, "Sütün gerçek proteini"},
                                                                {dialog.nMax, "Atılan azot sınırı"},
                                                                {dialog.pMax, "Atılan fosfor sınırı"}};
    std::optional<double> values[4];
    for (int i = 0; i < 4; ++i)
        if (!npTyped(fields[i].first, &values[i])) {
            ERRMESS(port, QStringLiteral("%1: 0 ya da daha büyük bir sayı olmalı (ondalık ayracı nokta ya da virgül).")
                              .arg(QString::fromUtf8(fields[i].second)));
            return {};
        }
    if (values[0].has_value() != values[1].has_value()) {
        ERRMESS(port, QStringLiteral("Süt verimi ve sütün gerçek proteini birlikte verilir."));
        return {};
    }
    NpRequest request;
    if (values[0])
        request.milk = Milk{*values[0], *values[1]};
    request.nCap = values[2];
    request.pCap = values[3];
    const QDateTime when = QDateTime::currentDateTime();
    const QString shown = QFileInfo(G().OPROBSERVER->path()).fileName();
    const NpOutcome out = npBalanceRun(G(), request, shown, when);
    if (!out.refusal.isEmpty()) {
        ERRMESS(port, out.refusal);
        return {};
    }
    if (!out.optimum) {
        ERRMESS(port, out.unmet);
        return {};
    }
    const QString file = writeReportBeside(port, QStringLiteral("_NP.TXT"), [&](const QString&) { return out.report; });
    if (!file.isEmpty()) {
        DONEBEEP(port);
        MESS(port, QStringLiteral("Azot ve fosfor dengesi raporu hazırlandı:\n") + file
                       + QStringLiteral("\n\nRaporu Rapor Editörü (Ctrl+E) ile açabilirsiniz."));
    }
    return file;
}

void installNpBalanceCommands(STANDARDSHELLWINDOW& w)
{
    w.setCommand(QStringLiteral("AZOTFOSFOR"), [&w] { AZOTFOSFOR(w); });
    w.followItem(ITEM_AZOTFOSFOR, 3550);
}

}  // namespace zeva

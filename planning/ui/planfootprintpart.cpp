#include "planning/ui/planfootprintpart.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "core/pricelist.h"
#include "core/userport.h"
#include "exchange/importsource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace zeva::planning {

namespace {

// A cap as typed: empty none; a decimal comma or point; FALSE when it is no
// number of 0 or more.
bool footprintCapText(QString text, OptNum* out)
{
    text = text.trimmed();
    out->reset();
    if (text.isEmpty())
        return true;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression kNumber(QStringLiteral("^([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    if (!kNumber.match(text).hasMatch())
        return false;
    *out = text.toDouble();
    return true;
}

}  // namespace

PlanFootprintPart::PlanFootprintPart(UserPort& port, QString dataFolder, QWidget* parent)
    : QWidget(parent), port_(port), dataFolder_(std::move(dataFolder))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Karbon faktörleri:"), this);
    factorsFile_ = new QLineEdit(this);
    factorsFile_->setObjectName(QStringLiteral("Co2eFactors"));
    factorsFile_->setToolTip(QStringLiteral("Yem maddelerinin karbon ayak izi faktörleri (\"yem maddesi;CO2e;LUC\" "
                                            "listesi, hesap tablosu ya da AD_KARBON.DBF); boş: ayak izi yok."));
    label->setBuddy(factorsFile_);
    auto* choose = new QPushButton(QStringLiteral("Faktör &Dosyası..."), this);
    connect(choose, &QPushButton::clicked, this, &PlanFootprintPart::CHOOSEFACTORS);
    auto capEdit = [&](const QString& text, const QString& name, const QString& tip) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setToolTip(tip);
        edit->setMaximumWidth(90);
        auto* l = new QLabel(text, this);
        l->setBuddy(edit);
        row->addWidget(l);
        row->addWidget(edit);
        return edit;
    };
    row->addWidget(label);
    row->addWidget(factorsFile_, 1);
    row->addWidget(choose);
    planCap_ = capEdit(QStringLiteral("Plan CO2e en çok (kg):"), QStringLiteral("PlanCo2eMax"),
                       QStringLiteral("Planın tamamının ayak izine üst sınır, kg CO2e; boş: sınır yok."));
    productCap_ = capEdit(QStringLiteral("Ürün CO2e en çok (kg/ton):"), QStringLiteral("ProductCo2eMax"),
                          QStringLiteral("Her ürünün tonu başına ayak izine üst sınır, kg CO2e; boş: sınır yok."));
    report_ = new QPushButton(QStringLiteral("Ayak İ&zi Raporu"), this);
    report_->setObjectName(QStringLiteral("FootprintReport"));
    connect(report_, &QPushButton::clicked, this, &PlanFootprintPart::FOOTPRINTREPORT);
    row->addWidget(report_);
}

void PlanFootprintPart::CHOOSEFACTORS()
{
    QStringList filters = importFileFilters();
    filters.prepend(QStringLiteral("Karbon ayak izi tablosu (*_KARBON.DBF *_karbon.dbf)"));
    const QString chosen = port_.askOpenFileName(QStringLiteral("Karbon Faktörleri"), dataFolder_, filters);
    if (!chosen.isEmpty())
        factorsFile_->setText(QDir::toNativeSeparators(chosen));
}

void PlanFootprintPart::FOOTPRINTREPORT()
{
    if (reportFile_.isEmpty() || !QFileInfo(reportFile_).isFile()) {
        ERRMESS(port_, QStringLiteral("Henüz ayak izi raporu yok: karbon faktörleri dosyasını seçip planı çözün."));
        return;
    }
    G().CREPORTFILE = reportFile_;
    port_.statusText(QStringLiteral("Ayak izi raporu güncel rapor: Rapor Editörü onu açar (%1).")
                         .arg(QDir::toNativeSeparators(reportFile_)));
}

bool PlanFootprintPart::settings(QList<CarbonFactor>* factors, PlanCaps* caps, QString* error,
                                 const KnownName& known) const
{
    factors->clear();
    *caps = PlanCaps();
    PlanCaps read;
    if (!footprintCapText(planCap_->text(), &read.total)) {
        *error = QStringLiteral("Plan CO2e en çok: \"%1\" 0 ya da daha büyük bir sayı değil.").arg(planCap_->text());
        return false;
    }
    if (!footprintCapText(productCap_->text(), &read.perTonne)) {
        *error = QStringLiteral("Ürün CO2e en çok: \"%1\" 0 ya da daha büyük bir sayı değil.").arg(productCap_->text());
        return false;
    }
    const QString file = QDir::fromNativeSeparators(factorsFile_->text().trimmed());
    if (file.isEmpty()) {
        if (read.any()) {
            *error = QStringLiteral("CO2e sınırı için yem maddelerinin karbon faktörleri gerekir: Faktör Dosyası... ile "
                                    "seçin.");
            return false;
        }
        return true;
    }
    QList<CarbonFactor> got;
    QString why;
    if (file.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(file)) {
            *error = file + QStringLiteral(": dosya yok.");
            return false;
        }
        if (!readCarbonTable(file, &got, &why)) {
            *error = why;
            return false;
        }
    } else {
        ListFile rows;
        if (!readListSource(file, QFileInfo(file).fileName(), &rows, &why)
            || !readCarbonList(rows, QFileInfo(file).fileName(), &got, &why, known)) {
            *error = why;
            return false;
        }
    }
    *factors = got;
    *caps = read;
    return true;
}

QStringList PlanFootprintPart::finish(const PlanFootprint& f, const std::vector<PlanCapState>& caps,
                                      const QString& currency, const QString& planReport, const QString& planShown,
                                      const QList<RunFile>& inputs, QString* error)
{
    QStringList lines;
    if (!f.refusal.isEmpty())
        return {f.refusal};
    const QString least = f.complete() ? QString() : QStringLiteral("en az ");
    lines << QStringLiteral("Karbon ayak izi: %1%2 kg CO2e (LUC hariç)").arg(least, QString::number(f.co2e, 'f', 3));
    if (!f.complete())
        lines << QStringLiteral("Faktörü olmayan yem maddeleri: ") + f.missing.join(QStringLiteral(", "));
    for (const PlanCapState& c : caps)
        lines << (c.binding ? QStringLiteral("CO2e sınırı (%1): bağlayıcı, gölge fiyat %2 %3/kg CO2e")
                                  .arg(c.name, QString::number(c.shadow, 'f', 4), currency)
                            : QStringLiteral("CO2e sınırı (%1): bağlayıcı değil").arg(c.name));
    // Beside the plan report: "<PLAN>_PLAN.TXT" -> "<PLAN>_AYAK_IZI.TXT".
    const QFileInfo plan(planReport);
    QString base = plan.fileName();
    base.chop(static_cast<int>(QStringLiteral("_PLAN.TXT").size()));
    const QString path = plan.absoluteDir().filePath(base + QStringLiteral("_AYAK_IZI.TXT"));
    OutputGuard guard(inputs);
    QString why;
    const QByteArray bytes = planFootprintReport(f, caps, planShown, currency, QDateTime::currentDateTime()).bytes();
    if (!guard.write({QStringLiteral("ayak izi raporu"), path}, bytes, &why)) {
        *error = QStringLiteral("%1: yazılamadı: %2").arg(QDir::toNativeSeparators(path), why);
        return lines;
    }
    reportFile_ = path;
    lines << QStringLiteral("Ayak izi raporu: ") + QDir::toNativeSeparators(path);
    return lines;
}

QStringList PlanFootprintPart::afterSolve(const PlanSolution& s, const QList<CarbonFactor>& factors,
                                          const PlanCaps& caps, const QString& planReport, const QString& planShown,
                                          const QList<RunFile>& inputs, QString* error)
{
    reportFile_.clear();
    if (factors.isEmpty() || s.status != PlanSolution::Status::Solved || planReport.isEmpty())
        return {};
    return finish(planFootprint(s, factors), planCapStates(s.planRows, s.products, s.amounts, caps),
                  s.products.front().currency, planReport, planShown, inputs, error);
}

QStringList PlanFootprintPart::afterSolve(const PeriodPlanSolution& s, const QList<CarbonFactor>& factors,
                                          const PlanCaps& caps, const QString& planReport, const QString& planShown,
                                          const QList<RunFile>& inputs, QString* error)
{
    reportFile_.clear();
    if (factors.isEmpty() || s.status != PeriodPlanSolution::Status::Solved || planReport.isEmpty())
        return {};
    return finish(planFootprint(s, factors), planCapStates(s.planRows, s.products, s.amounts, caps, s.periodOf),
                  s.products.front().currency, planReport, planShown, inputs, error);
}

}  // namespace zeva::planning

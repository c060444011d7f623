#include "tools/methaneoption.h"

#include "core/activeproblem.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "core/quietport.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace zeva {

struct MethaneOption::Data {
    std::unique_ptr<ActiveProblem> capped;
    const ActiveProblem* solved = nullptr;
    std::optional<MethaneFigures> figures;
    std::optional<MethaneCapState> capState;
    double uncapped = 0.0;
};

namespace {

void methaneTell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A decimal comma or a point, as a list reads a number.
std::optional<double> methaneNumber(const QString& given)
{
    const QString text = given.trimmed();
    const QChar separator = text.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
    double v = 0.0;
    if (parseListNumber(text, separator, &v) != ListNumber::Ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

MethaneOption::MethaneOption(MethaneRequest request) : request_(std::move(request)), d_(std::make_unique<Data>()) {}

MethaneOption::~MethaneOption() = default;

bool MethaneOption::usable(bool footprintAsked)
{
    if (!asked())
        return true;
    const QString eq = request_.equation.trimmed().toLower();
    if (eq.isEmpty() || eq == QLatin1String("moraes")) {
        inputs_.equation = MethaneEquation::Moraes;
    } else if (eq == QLatin1String("ipcc")) {
        inputs_.equation = MethaneEquation::Ipcc;
    } else {
        methaneTell(QStringLiteral("--methane-equation: moraes ya da ipcc olmalı."));
        return false;
    }
    const struct {
        const QString& text;
        const char* option;
        const char* rule;
    } numbers[] = {
        {request_.bodyWeight, "--body-weight", "canlı ağırlık, kg"},
        {request_.milkFat, "--milk-fat", "süt yağı, %"},
        {request_.ym, "--ym", "Ym, %"},
        {request_.gwp, "--gwp", "kg metanın kg CO2e karşılığı"},
        {request_.max, "--methane-max", "günde en çok MJ metan"},
        {request_.cut, "--methane-cut", "en ucuz rasyonun metanından % azaltma"},
    };
    for (const auto& n : numbers)
        if (!n.text.isEmpty() && !methaneNumber(n.text)) {
            methaneTell(QStringLiteral("%1: bir sayı olmalı (%2; ondalık ayracı nokta ya da virgül).")
                            .arg(QLatin1String(n.option), QString::fromUtf8(n.rule)));
            return false;
        }
    if (!request_.bodyWeight.isEmpty())
        inputs_.bodyWeight = methaneNumber(request_.bodyWeight);
    if (!request_.milkFat.isEmpty())
        inputs_.milkFat = methaneNumber(request_.milkFat);
    if (!request_.ym.isEmpty())
        inputs_.ym = *methaneNumber(request_.ym);
    if (!request_.gwp.isEmpty())
        inputs_.gwp = *methaneNumber(request_.gwp);
    if (!request_.max.isEmpty())
        max_ = methaneNumber(request_.max);
    if (!request_.cut.isEmpty())
        cut_ = methaneNumber(request_.cut);
    if (max_ && cut_) {
        methaneTell(QStringLiteral("--methane-max ve --methane-cut birlikte verilmez: ya MJ/gün sınırı ya da % "
                                   "azaltma."));
        return false;
    }
    if (cut_ && (*cut_ <= 0.0 || *cut_ >= 100.0)) {
        methaneTell(QStringLiteral("--methane-cut: 0'dan büyük, 100'den küçük bir yüzde olmalı."));
        return false;
    }
    if (inputs_.equation == MethaneEquation::Moraes && !request_.ym.isEmpty()) {
        methaneTell(QStringLiteral("--ym yalnızca --methane-equation ipcc ile verilir."));
        return false;
    }
    if (inputs_.equation == MethaneEquation::Ipcc && (!request_.bodyWeight.isEmpty() || !request_.milkFat.isEmpty())) {
        methaneTell(QStringLiteral("--body-weight ve --milk-fat Moraes denklemi içindir, ipcc onları kullanmaz."));
        return false;
    }
    if (!max_ && !cut_ && !footprintAsked) {
        methaneTell(QStringLiteral("Metan seçenekleri --methane-max, --methane-cut ya da --footprint FILE ile "
                                   "kullanılır."));
        return false;
    }
    return true;
}

bool MethaneOption::read(const ActiveProblem& problem)
{
    if (!asked())
        return true;
    const auto refuse = [](const QString& why) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", why.toUtf8().constData());
        return false;
    };
    if (const QString why = methaneRefusal(problem, inputs_); !why.isEmpty()) {
        if (!inputs_.bodyWeight && why.contains(QStringLiteral("canlı ağırlığını")))
            return refuse(why + QStringLiteral(" --body-weight KG verin."));
        if (!inputs_.milkFat && why.contains(QStringLiteral("yağ oranını")))
            return refuse(why + QStringLiteral(" --milk-fat PCT verin."));
        return refuse(why);
    }
    if (max_ || cut_)
        if (const QString why = methaneCapRefusal(problem, inputs_, max_.value_or(0.0)); !why.isEmpty())
            return refuse(why);
    return true;
}

const ActiveProblem& MethaneOption::problemToSolve(const ActiveProblem& problem)
{
    d_->solved = &problem;
    cap_ = max_;
    if (cut_) {
        // The least-cost ration first; without one the solve below tells so.
        QuietPort port;
        OptimizerOptions options;
        options.reportStep = [](Optimizer&) { return true; };
        GR_OPTIMIZER first(port, problem, options);
        if (first.optimumFound) {
            d_->uncapped = methaneOf(problem, first, inputs_).mj;
            cap_ = methaneCutCap(d_->uncapped, *cut_);
        }
    }
    if (!cap_)
        return problem;
    d_->capped = std::make_unique<ActiveProblem>();
    ActiveProblem& p = *d_->capped;
    p.AYMTABLE = problem.AYMTABLE;
    p.ABMTABLE = problem.ABMTABLE;
    p.ABMOTABLE = problem.ABMOTABLE;
    p.AMATRIX = problem.AMATRIX;
    p.APARAMS = problem.APARAMS;
    p.AYMNAMES = problem.AYMNAMES;
    p.ABMNAMES = problem.ABMNAMES;
    p.ABMUNITS = problem.ABMUNITS;
    addMethaneCap(&p, inputs_, *cap_);
    d_->solved = &p;
    return p;
}

void MethaneOption::observe(const Optimizer& o)
{
    if (!asked() || !o.optimumFound || !d_->solved)
        return;
    d_->figures = methaneOf(*d_->solved, o, inputs_);
    if (cap_) {
        d_->capState = methaneCapState(*d_->solved, o, *cap_);
        if (d_->capState && cut_) {
            d_->capState->cut = cut_;
            d_->capState->uncapped = d_->uncapped;
        }
    }
}

bool MethaneOption::observed() const
{
    return d_->figures.has_value();
}

void MethaneOption::appendSection(report::ReportText& t) const
{
    if (d_->figures)
        appendMethaneSection(t, *d_->figures, d_->capState);
}

report::ReportText MethaneOption::report(const QString& shownFile, const QDateTime& when) const
{
    return methaneReport(d_->figures.value_or(MethaneFigures{}), d_->capState, shownFile, when);
}

QString MethaneOption::unmetCapText(const ActiveProblem& problem) const
{
    if (!cap_)
        return {};
    const std::optional<double> least = leastMethane(problem, inputs_);
    if (!least)
        return {};
    return methaneCapUnmet(*cap_, least);
}

}  // namespace zeva

#include "tools/balanceoption.h"

#include "core/activeproblem.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "platform/runtime.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace zeva {

struct BalanceOption::Data {
    std::unique_ptr<ActiveProblem> capped;  // the problem with the caps' rows
    const ActiveProblem* solved = nullptr;
    std::optional<NpBalance> balance;
    std::vector<NpCapState> caps;
};

namespace {

void balanceTell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A decimal comma or a point, as a list reads a number; none when the text
// is no number.
std::optional<double> balanceNumber(const QString& text)
{
    const QString t = text.trimmed();
    const QChar separator = t.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
    double v = 0.0;
    if (parseListNumber(t, separator, &v) != ListNumber::Ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

BalanceOption::BalanceOption(BalanceRequest request) : request_(std::move(request)), d_(std::make_unique<Data>()) {}

BalanceOption::~BalanceOption() = default;

bool BalanceOption::usable(bool report) const
{
    if (!asked())
        return true;
    const struct {
        const char* option;
        const QString& text;
    } numbers[] = {{"--milk-yield", request_.milkYield},
                   {"--milk-protein", request_.milkProtein},
                   {"--n-excreted-max", request_.nMax},
                   {"--p-excreted-max", request_.pMax}};
    for (const auto& n : numbers)
        if (!n.text.isEmpty() && !balanceNumber(n.text)) {
            balanceTell(QStringLiteral("%1: 0 ya da daha büyük bir sayı olmalı (ondalık ayracı nokta ya da virgül).")
                            .arg(QString::fromLatin1(n.option)));
            return false;
        }
    if (request_.milkYield.isEmpty() != request_.milkProtein.isEmpty()) {
        balanceTell(QStringLiteral("--milk-yield ve --milk-protein birlikte verilir: sütün miktarı ve gerçek protein "
                                   "oranı."));
        return false;
    }
    if (!report && request_.nMax.isEmpty() && request_.pMax.isEmpty()) {
        balanceTell(QStringLiteral("Azot ve fosfor dengesi --footprint FILE raporuna yazılır; ya o rapor ya da "
                                   "--n-excreted-max, --p-excreted-max sınırlarından biri gerekir."));
        return false;
    }
    return true;
}

bool BalanceOption::read(const ActiveProblem& problem)
{
    if (!asked())
        return true;
    const auto refuse = [](const QString& why) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", why.toUtf8().constData());
        return false;
    };
    const bool daily = AllTrim(problem.APARAMS.value(PRM_TYPE)) == QLatin1String("G");
    if (!request_.milkYield.isEmpty()) {
        if (!daily)
            return refuse(QStringLiteral("Süt verimi günlük rasyon içindir: karma yemin azot ve fosforu ton başına "
                                         "verilir."));
        const Milk m{*balanceNumber(request_.milkYield), *balanceNumber(request_.milkProtein)};
        if (const QString why = milkRefusal(m); !why.isEmpty())
            return refuse(why);
        milk_ = m;
    }
    const struct {
        Element element;
        const QString& text;
        std::optional<double>& cap;
    } caps[] = {{Element::Nitrogen, request_.nMax, nCap_}, {Element::Phosphorus, request_.pMax, pCap_}};
    for (const auto& c : caps) {
        if (c.text.isEmpty())
            continue;
        const double v = *balanceNumber(c.text);
        if (const QString why = npCapRefusal(problem, c.element, v); !why.isEmpty())
            return refuse(why);
        c.cap = v;
    }
    return true;
}

const ActiveProblem& BalanceOption::problemToSolve(const ActiveProblem& problem)
{
    d_->solved = &problem;
    if (!capped())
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
    if (nCap_)
        addNpCap(&p, Element::Nitrogen, *nCap_, milk_);
    if (pCap_)
        addNpCap(&p, Element::Phosphorus, *pCap_, milk_);
    d_->solved = &p;
    return p;
}

void BalanceOption::observe(const Optimizer& o)
{
    if (!asked() || !o.optimumFound || !d_->solved)
        return;
    const ActiveProblem& solved = *d_->solved;
    d_->balance = npBalanceOf(solved, o, milk_);
    d_->caps.clear();
    if (nCap_)
        if (const auto s = npCapState(solved, o, Element::Nitrogen, *nCap_))
            d_->caps.push_back(*s);
    if (pCap_)
        if (const auto s = npCapState(solved, o, Element::Phosphorus, *pCap_))
            d_->caps.push_back(*s);
}

void BalanceOption::appendSection(report::ReportText& t, const QString& shownFile, const QDateTime& when) const
{
    if (!asked() || !d_->balance)
        return;
    appendNpSection(t, *d_->balance, shownFile, when, d_->caps);
}

QString BalanceOption::unmetCapText(const ActiveProblem& problem) const
{
    QStringList texts;
    bool anyFormula = false;
    for (const auto& [element, cap] : {std::pair{Element::Nitrogen, nCap_}, std::pair{Element::Phosphorus, pCap_}}) {
        if (!cap)
            continue;
        const std::optional<double> least = leastExcreted(problem, element, milk_);
        if (!least)
            return {};
        anyFormula = true;
        if (*least > *cap)
            texts << npCapUnmet(element, *cap, least);
    }
    if (anyFormula && texts.isEmpty())
        texts << (nCap_ && pCap_
                      ? QStringLiteral("Atılan azot ve fosfor sınırlarının her biri tek başına karşılanabilir, ama "
                                       "birlikte karşılanamıyor.")
                      : QStringLiteral("Atılan %1 sınırı tek başına karşılanabilir, ama öteki sınırlarla birlikte "
                                       "karşılanamıyor.")
                            .arg(nCap_ ? QStringLiteral("azot") : QStringLiteral("fosfor")));
    return texts.join(QLatin1Char('\n'));
}

}  // namespace zeva

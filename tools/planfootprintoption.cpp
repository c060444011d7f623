#include "tools/planfootprintoption.h"

#include "core/pricelist.h"
#include "exchange/importsource.h"
#include "tools/outputwriter.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <optional>

namespace zeva {

namespace {

using namespace planning;

void tellPlanFootprint(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A cap as typed: a decimal comma or a point; none when it is no number.
std::optional<double> capValue(const QString& given)
{
    const QString text = given.trimmed();
    const QChar separator = text.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
    double v = 0.0;
    if (parseListNumber(text, separator, &v) != ListNumber::Ok || !std::isfinite(v) || v < 0.0)
        return std::nullopt;
    return v;
}

QString currencyOf(const std::vector<Product>& products)
{
    return products.empty() ? QString() : products.front().currency;
}

}  // namespace

bool PlanFootprintOption::usable()
{
    if (!asked())
        return true;
    if (request_.factorsFile.isEmpty()) {
        tellPlanFootprint(QStringLiteral("--plan-footprint, --plan-co2e-max ve --product-co2e-max yem maddelerinin "
                                         "faktörlerini isterler: --co2e FILE.csv.\nHiçbir dosya yazılmadı."));
        return false;
    }
    const std::pair<const QString*, const char*> caps[] = {{&request_.totalCapText, "--plan-co2e-max"},
                                                           {&request_.productCapText, "--product-co2e-max"}};
    for (const auto& [text, option] : caps) {
        if (text->isEmpty())
            continue;
        const std::optional<double> v = capValue(*text);
        if (!v) {
            tellPlanFootprint(QStringLiteral("%1: \"%2\" 0 ya da daha büyük bir sayı değil (ondalık ayracı nokta ya "
                                             "da virgül).\nHiçbir dosya yazılmadı.")
                                  .arg(QLatin1String(option), *text));
            return false;
        }
        (text == &request_.totalCapText ? caps_.total : caps_.perTonne) = *v;
    }
    return true;
}

bool PlanFootprintOption::read(const Plan& plan, const QString& planFolder)
{
    if (!asked())
        return true;
    const auto refuse = [](const QString& why) {
        tellPlanFootprint(why + QStringLiteral("\nHiçbir dosya yazılmadı."));
        return false;
    };
    QStringList feeds;
    for (const PlanLine& l : plan.lines) {
        Product p;
        QString ignored;
        if (loadProduct(resolvePlanPath(planFolder, l.problemFile), &p, &ignored))
            feeds << p.feeds;
    }
    const FeedNameIndex index(feeds);
    const QString& file = request_.factorsFile;
    QString error;
    if (file.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(file))
            return refuse(file + QStringLiteral(": dosya yok."));
        if (!readCarbonTable(file, &factors_, &error))
            return refuse(error);
    } else {
        ListFile rows;
        if (!readListSource(file, file, &rows, &error))
            return refuse(error);
        if (!readCarbonList(rows, file, &factors_, &error, [&](const QString& name) { return index.knows(name); }))
            return refuse(error);
    }
    // A feed of the list no product has is named; the run goes on.
    for (const CarbonFactor& f : factors_)
        if (!index.knows(f.feed))
            std::fprintf(stderr, "%s: \"%s\" yem maddesi plandaki problemlerde yok\n", qPrintable(file),
                         qPrintable(f.feed));
    return true;
}

bool PlanFootprintOption::write(const PlanSolution& s, const QString& planShown, const QDateTime& when) const
{
    if (request_.reportFile.isEmpty() || s.status != PlanSolution::Status::Solved)
        return true;
    const std::vector<PlanCapState> caps = planCapStates(s.planRows, s.products, s.amounts, caps_);
    return writeToolFile(request_.reportFile,
                         planFootprintReport(planFootprint(s, factors_), caps, planShown, currencyOf(s.products), when)
                             .bytes());
}

bool PlanFootprintOption::write(const PeriodPlanSolution& s, const QString& planShown, const QDateTime& when) const
{
    if (request_.reportFile.isEmpty() || s.status != PeriodPlanSolution::Status::Solved)
        return true;
    const std::vector<PlanCapState> caps = planCapStates(s.planRows, s.products, s.amounts, caps_, s.periodOf);
    return writeToolFile(request_.reportFile,
                         planFootprintReport(planFootprint(s, factors_), caps, planShown, currencyOf(s.products), when)
                             .bytes());
}

}  // namespace zeva

#include "tools/carbonoption.h"

#include "core/activeproblem.h"
#include "core/carbon.h"
#include "core/carbonfile.h"
#include "core/helpers.h"
#include "core/optimizer.h"
#include "core/pricelist.h"
#include "exchange/importsource.h"
#include "platform/runtime.h"
#include "tools/outputwriter.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <utility>

namespace zeva {

struct CarbonOption::Data {
    QList<CarbonFactor> factors;
    std::unique_ptr<ActiveProblem> capped;  // the problem with the cap's row
    const ActiveProblem* solved = nullptr;  // the problem the optimiser solves
    std::optional<Footprint> footprint;
    bool withFactors = false;  // factors were read (--co2e or the problem's own)
    std::optional<CarbonCapState> capState;
};

namespace {

void tell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

}  // namespace

QString problemFactorsFile()
{
    return carbonFile();
}

CarbonOption::CarbonOption(CarbonRequest request) : request_(std::move(request)), d_(std::make_unique<Data>()) {}

CarbonOption::~CarbonOption() = default;

bool CarbonOption::usable() const
{
    if (!asked())
        return true;
    // Without --co2e the problem's own factors are read (read()).
    if (!request_.capText.isEmpty()) {
        // A decimal comma or a point, as a list reads a number.
        const QString text = request_.capText.trimmed();
        const QChar separator = text.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
        double v = 0.0;
        if (parseListNumber(text, separator, &v) != ListNumber::Ok || !std::isfinite(v)) {
            tell(QStringLiteral("--co2e-max: 0 ya da daha büyük bir sayı olmalı (ondalık ayracı nokta ya da virgül)."));
            return false;
        }
    }
    return true;
}

bool CarbonOption::read(const ActiveProblem& problem)
{
    if (!asked())
        return true;
    const auto refuse = [](const QString& why) {
        std::fprintf(stderr, "%s\nHiçbir dosya yazılmadı.\n", why.toUtf8().constData());
        return false;
    };
    QString file = request_.factorsFile;
    if (file.isEmpty()) {
        // The problem's own factors, beside it.
        file = findExistingPath(problemFactorsFile());
        if (file.isEmpty() && request_.otherSections && request_.capText.isEmpty())
            return true;  // the report's other sections alone
        if (file.isEmpty())
            return refuse(QStringLiteral("--co2e-max ve --footprint yem maddelerinin faktörlerini isterler: --co2e "
                                         "FILE.csv ya da problemin yanında %1 (problemin karbon ayak izi faktörleri).")
                              .arg(QFileInfo(problemFactorsFile()).fileName()));
    }
    d_->withFactors = true;
    QString error;
    if (file.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(file))
            return refuse(file + QStringLiteral(": dosya yok."));
        if (!readCarbonTable(file, &d_->factors, &error))
            return refuse(error);
    } else {
        ListFile rows;
        if (!readListSource(file, file, &rows, &error))
            return refuse(error);
        QStringList names;
        for (const Row& r : problem.AYMTABLE)
            names << r.value(YMNAME);
        const FeedNameIndex index(names);
        if (!readCarbonList(rows, file, &d_->factors, &error,
                            [&](const QString& name) { return index.knows(name); }))
            return refuse(error);
    }
    // A feed of the list the problem lacks is named; the run goes on.
    {
        QStringList names;
        for (const Row& r : problem.AYMTABLE)
            names << r.value(YMNAME);
        const FeedNameIndex index(names);
        for (const CarbonFactor& f : d_->factors)
            if (!index.knows(f.feed))
                std::fprintf(stderr, "%s: \"%s\" yem maddesi problemde yok\n", qPrintable(file), qPrintable(f.feed));
    }
    if (!request_.capText.isEmpty()) {
        const QString text = request_.capText.trimmed();
        const QChar separator = text.contains(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
        double v = 0.0;
        parseListNumber(text, separator, &v);
        if (const QString why = carbonCapRefusal(problem, d_->factors, v); !why.isEmpty())
            return refuse(why);
        cap_ = v;
    }
    return true;
}

const ActiveProblem& CarbonOption::problemToSolve(const ActiveProblem& problem)
{
    d_->solved = &problem;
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
    addCarbonCap(&p, d_->factors, *cap_);
    d_->solved = &p;
    return p;
}

void CarbonOption::observe(const Optimizer& o)
{
    if (!asked() || !d_->withFactors || !o.optimumFound || !d_->solved)
        return;
    const ActiveProblem& solved = *d_->solved;
    d_->footprint = footprintOf(solved, o, d_->factors);
    if (cap_)
        d_->capState = carbonCapState(solved, o, *cap_);
}

bool CarbonOption::write(const QString& shownFile,
                         const std::function<void(report::ReportText&, const QDateTime&)>& more) const
{
    if (request_.footprintFile.isEmpty() || (!d_->footprint && !more))
        return true;
    QDateTime when = QDateTime::currentDateTime();
    if (const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH"); !epoch.isEmpty())
        when = QDateTime::fromSecsSinceEpoch(epoch.toLongLong(), Qt::UTC);
    if (!more)
        return writeToolFile(request_.footprintFile,
                             footprintReportBytes(*d_->footprint, shownFile, when, d_->capState));
    report::ReportText t;
    if (d_->footprint)
        t = footprintReport(*d_->footprint, shownFile, when, d_->capState);
    more(t, when);
    return writeToolFile(request_.footprintFile, t.bytes());
}

const QList<CarbonFactor>& CarbonOption::factors() const
{
    return d_->factors;
}

QString CarbonOption::unmetCapText(const ActiveProblem& problem) const
{
    if (!cap_)
        return {};
    const std::optional<double> least = leastFootprint(problem, d_->factors);
    if (!least || *least <= *cap_)
        return {};  // none at all, or another cap is the one not met
    return carbonCapUnmet(AllTrim(problem.APARAMS.value(PRM_TYPE)) == QLatin1String("G"), *cap_, least);
}

}  // namespace zeva

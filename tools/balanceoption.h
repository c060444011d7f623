#pragma once
// zeva-solve's nitrogen and phosphorus options:
//   --np-balance        the N and P section of the --footprint report
//   --milk-yield KG     a lactating cow's milk, kg per day (a daily ration)
//   --milk-protein PCT  its true protein, %
//   --n-excreted-max G  the cap on the N an animal excretes, g per day
//   --p-excreted-max G  the same for P
// Each of them asks for the section. The caps are rows of the problem solved
// ("N ALIMI", "P ALIMI"); a cap no formula can meet says so with the least
// possible, exit status 4. A compound feed takes no cap (its N and P per
// tonne are limits on its HP and FOSFOR rows) and no milk.

#include "core/npbalance.h"
#include "core/reporttext.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zeva {

struct ActiveProblem;
class Optimizer;

inline constexpr const char* kBalanceUsage =
    "       [--np-balance] [--milk-yield KG --milk-protein PCT] [--n-excreted-max G] [--p-excreted-max G]\n"
    "                 azot ve fosfor dengesi --footprint FILE raporuna eklenir (--co2e olmadan da):\n"
    "                 alınan azot (HP / 6,25) ve fosfor (FOSFOR), karma yemde ton başına kg, günlük rasyonda\n"
    "                 hayvan başına günde g; --milk-yield KG, --milk-protein PCT: sağmal ineğin günlük sütü\n"
    "                 ve sütün gerçek protein oranı (%), sütle çıkan azot (süt x protein / 6,38) ve fosfor\n"
    "                 (süt kg'ı başına 0,9 g) alınandan düşülür, kalanı atılandır; --n-excreted-max G,\n"
    "                 --p-excreted-max G: hayvan başına günde en çok G g atılan azot ya da fosfor, problemin\n"
    "                 bir satırı olarak (\"N ALIMI\", \"P ALIMI\"), yalnızca günlük rasyonda; karşılanamayan\n"
    "                 sınırda çıkış durumu 4\n";

struct BalanceRequest {
    bool section = false;
    QString milkYield, milkProtein;
    QString nMax, pMax;
    bool asked() const
    {
        return section || !milkYield.isEmpty() || !milkProtein.isEmpty() || !nMax.isEmpty() || !pMax.isEmpty();
    }
};

class BalanceOption {
public:
    explicit BalanceOption(BalanceRequest request);
    ~BalanceOption();
    bool asked() const { return request_.asked(); }
    bool capped() const { return nCap_.has_value() || pCap_.has_value(); }

    // The options' own rule, before anything is read: numbers, the milk's
    // two values together, and something to do (a report or a cap).
    // `report`: a --footprint file is asked. FALSE with the reason on
    // standard error.
    bool usable(bool report) const;
    // After the problem is opened: checks the milk and the caps against the
    // problem; FALSE with the reason on standard error, nothing written.
    bool read(const ActiveProblem& problem);
    // The problem the optimiser solves: `problem` itself, or a copy with the
    // caps' rows.
    const ActiveProblem& problemToSolve(const ActiveProblem& problem);
    // In the report step of the solve: the balance of the formula found.
    void observe(const Optimizer& o);
    // Appends the section to the footprint report's text (nothing when not
    // asked or there is no optimum).
    void appendSection(report::ReportText& t, const QString& shownFile, const QDateTime& when) const;
    // With no optimum under the caps: why (each cap no formula can meet,
    // with the least possible); empty when the problem has no formula even
    // without them.
    QString unmetCapText(const ActiveProblem& problem) const;

private:
    struct Data;
    BalanceRequest request_;
    std::optional<Milk> milk_;
    std::optional<double> nCap_, pCap_;
    std::unique_ptr<Data> d_;
};

}  // namespace zeva

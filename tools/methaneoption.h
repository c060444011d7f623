#pragma once
// zeva-solve's methane options (a daily ration: type G problems):
//   --methane-equation moraes|ipcc   Moraes et al. (2014) for lactating cows
//                       (the default) or IPCC 2019 Tier 2 for other cattle
//   --body-weight KG, --milk-fat PCT the cow's, for Moraes (a problem file
//                       does not record them)
//   --ym PCT            IPCC's methane conversion factor (6.5 unless given)
//   --gwp N             kg CO2e a kg of methane (27 unless given)
//   --methane-max MJ    a cap in MJ a day per animal, as one more row of the
//                       problem solved ("CH4", an upper limit)
//   --methane-cut PCT   or a cap PCT % below the methane of the least-cost
//                       ration (solved first without a cap)
// The methane goes into the footprint report (--footprint FILE), after the
// carbon footprint when --co2e is given, on its own when not. A cap no ration
// can meet says so with the least methane possible, exit status 4.

#include "core/methane.h"
#include "core/reporttext.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace zeva {

struct ActiveProblem;
class Optimizer;

inline constexpr const char* kMethaneUsage =
    "       [--methane-equation moraes|ipcc] [--body-weight KG --milk-fat PCT] [--ym PCT] [--gwp N]\n"
    "       [--methane-max MJ | --methane-cut PCT] [--footprint FILE]\n"
    "                 günlük rasyonda ineğin enterik metan salımı (hayvan başına günde MJ, g ve kg CO2e):\n"
    "                 moraes: sağmal inek, Moraes ve ark. (2014), canlı ağırlık (--body-weight KG) ve süt\n"
    "                 yağı (--milk-fat PCT) ister, problemin NDF ve HY satırlarından; ipcc: IPCC 2019 Tier 2,\n"
    "                 Ym varsayılan 6,5; brüt enerji problemde GE satırı (MJ/Kg KM) yoksa kg KM başına 18,45\n"
    "                 MJ; --gwp: metanın kg CO2e karşılığı (varsayılan 27); --methane-max MJ: günde en çok MJ\n"
    "                 metan, problemin bir satırı olarak (\"CH4\"); --methane-cut PCT: en ucuz rasyonun\n"
    "                 metanından PCT % az; sınır günlük kuru maddenin sabit olmasını ister; karşılanamayan\n"
    "                 sınırda çıkış durumu 4; --footprint FILE: ayak izi raporuna metan bölümü (--co2e\n"
    "                 olmadan yalnızca metan)\n";

struct MethaneRequest {
    QString equation, bodyWeight, milkFat, ym, gwp, max, cut;
    bool asked() const
    {
        return !equation.isEmpty() || !bodyWeight.isEmpty() || !milkFat.isEmpty() || !ym.isEmpty() || !gwp.isEmpty()
               || !max.isEmpty() || !cut.isEmpty();
    }
};

class MethaneOption {
public:
    explicit MethaneOption(MethaneRequest request);
    ~MethaneOption();
    bool asked() const { return request_.asked(); }
    bool capped() const { return cap_.has_value(); }
    // A cap (--methane-max or --methane-cut) or --gwp was given.
    bool capAsked() const { return !request_.max.isEmpty() || !request_.cut.isEmpty(); }
    bool gwpAsked() const { return !request_.gwp.isEmpty(); }
    // The inputs read by usable().
    const MethaneInputs& inputs() const { return inputs_; }

    // The options' own rule, before anything is read: FALSE (a usage error)
    // with the reason on standard error when a value is no number, both caps
    // are given, an option does not go with the equation, or nothing would
    // use the methane (no cap and no footprint report).
    bool usable(bool footprintAsked);
    // After the problem is opened: checks the problem and the inputs; FALSE
    // with the reason on standard error, nothing written.
    bool read(const ActiveProblem& problem);
    // The problem the optimiser solves: `problem` itself, or a copy with the
    // cap's row (a cut solves `problem` first).
    const ActiveProblem& problemToSolve(const ActiveProblem& problem);
    // In the report step of the solve: the methane of the ration found.
    void observe(const Optimizer& o);
    // The methane was told (an optimum was found).
    bool observed() const;
    // The section of the footprint report, and the report on its own.
    void appendSection(report::ReportText& t) const;
    report::ReportText report(const QString& shownFile, const QDateTime& when) const;
    // With no optimum under the cap: why (the least methane possible); empty
    // when `problem` has no ration even without the cap.
    QString unmetCapText(const ActiveProblem& problem) const;

private:
    struct Data;
    MethaneRequest request_;
    MethaneInputs inputs_;
    std::optional<double> max_, cut_, cap_;
    std::unique_ptr<Data> d_;
};

}  // namespace zeva

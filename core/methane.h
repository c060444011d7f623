#pragma once
// A cow's enteric methane, from her daily ration (type G problems only).
//
// Two equations, per animal and day:
//   - lactating cows, Moraes et al. (2014), Global Change Biology 20:2140:
//       CH4 (MJ/d) = -9.311 + 0.042 GEI + 0.094 NDF - 0.381 EE + 0.008 BW + 1.621 MF
//     GEI gross energy intake (MJ/d), NDF and EE (ham yağ, HY) in % of the
//     ration's dry matter, BW body weight (kg), MF milk fat (%);
//   - other cattle, IPCC 2019 Tier 2: CH4 (MJ/d) = GEI x Ym / 100, Ym the
//     methane conversion factor (6.5 % unless given).
// GEI is the daily dry matter times the gross energy of a kg of it: 18.45
// MJ (IPCC's default), or the feeds' own from a "GE" nutrient row (MJ/kg of
// dry matter) when the problem has one. NDF and HY come from the problem's
// nutrient rows of those names, per kg of dry matter as the dry-matter
// reference table gives them (Kg/Kg; "%" and "g/Kg" rows are read in their
// unit). The methane is also told as g/d (55.65 MJ a kg) and as kg CO2e/d
// (GWP100 27 for biogenic methane, IPCC AR6, unless given).
//
// A ration's variables are the feeds' kg of dry matter a day. Where a
// nutrient row fixes their sum (every feed 1 in it, its value fixed: the
// daily dry matter D), the equation is linear in them: NDF % = 100 x sum
// NDF_j x_j / D, and the constant part c (intercept, BW, MF, and GEI at the
// default energy) is c/D x sum x_j. The cap is one more nutrient row "CH4"
// (MJ/gün) holding each feed's MJ a kg of its dry matter with that share of
// the constant, so the row reads the ration's methane and the cap is its
// upper limit. Its shadow price is the change of the cost per animal and day
// per MJ of the cap.
//
// Everything here works on values; nothing reads or changes the active
// problem.

#include "core/activeproblem.h"
#include "core/reporttext.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zeva {

class Optimizer;

namespace methane {
// Moraes et al. (2014), lactating cows.
inline constexpr double kMoraesIntercept = -9.311;
inline constexpr double kMoraesGrossEnergy = 0.042;  // per MJ/d of GEI
inline constexpr double kMoraesNdf = 0.094;          // per % NDF of the dry matter
inline constexpr double kMoraesFat = -0.381;         // per % ether extract (HY) of the dry matter
inline constexpr double kMoraesBodyWeight = 0.008;   // per kg body weight
inline constexpr double kMoraesMilkFat = 1.621;      // per % milk fat
// IPCC 2019 Refinement, Vol. 4, ch. 10: Tier 2.
inline constexpr double kDefaultGrossEnergy = 18.45;  // MJ per kg of dry matter
inline constexpr double kDefaultYm = 6.5;             // % of GEI
inline constexpr double kEnergyPerKg = 55.65;         // MJ per kg CH4
// IPCC AR6: GWP100 of biogenic methane.
inline constexpr double kDefaultGwp = 27.0;
inline constexpr double kMjPerMcal = 4.184;
// The heaviest body weight taken (kg): a larger number is a typing error.
inline constexpr double kMaxBodyWeight = 2000.0;
}  // namespace methane

enum class MethaneEquation { Moraes, Ipcc };

struct MethaneInputs {
    MethaneEquation equation = MethaneEquation::Moraes;
    std::optional<double> bodyWeight;  // kg
    std::optional<double> milkFat;     // %
    double ym = methane::kDefaultYm;   // %
    double gwp = methane::kDefaultGwp;
};

// The name of the cap's row among the nutrients.
inline const QString kMethaneRowName = QStringLiteral("CH4");

// Why the methane of `problem`'s ration cannot be told with these inputs (a
// compound feed, no KMO row, NDF or HY missing or in a unit not known, a GE
// row in a unit not known, body weight or milk fat missing or not above 0,
// Ym or GWP out of range); empty when it can.
QString methaneRefusal(const ActiveProblem& problem, const MethaneInputs& in);
// Why it cannot be capped: the above, a daily dry matter that no row fixes,
// a nutrient already named CH4, a cap below 0; empty when it can.
QString methaneCapRefusal(const ActiveProblem& problem, const MethaneInputs& in, double cap);

// The daily dry matter a nutrient row fixes (every feed that can enter the
// ration 1 in it); none when no row does.
std::optional<double> fixedDryMatter(const ActiveProblem& problem);

// The methane of a ration and what it came from.
struct MethaneFigures {
    MethaneEquation equation = MethaneEquation::Moraes;
    double dryMatter = 0.0;     // kg a day
    double grossEnergy = 0.0;   // GEI, MJ a day
    bool energyFromRow = false; // GE from the problem's row, not the default
    double ndf = 0.0, fat = 0.0;  // % of the dry matter (Moraes)
    double bodyWeight = 0.0, milkFat = 0.0, ym = 0.0, gwp = 0.0;
    double mj = 0.0;            // MJ CH4 a day
    double grams() const { return mj / methane::kEnergyPerKg * 1000.0; }
    double co2e() const { return mj / methane::kEnergyPerKg * gwp; }
};

// The methane of a solved optimiser's ration (`o` solved `problem`;
// methaneRefusal must be empty). The dry matter is the ration's own.
MethaneFigures methaneOf(const ActiveProblem& problem, const Optimizer& o, const MethaneInputs& in);

// The tables of `problem` with the cap's row added (a copy: `problem` is not
// changed); methaneCapRefusal must be empty.
void addMethaneCap(ActiveProblem* problem, const MethaneInputs& in, double cap);

// The cap's row after `o` solved the capped problem.
struct MethaneCapState {
    double cap = 0.0;                 // MJ a day
    std::optional<double> cut;        // the cut asked, % of `uncapped`
    double uncapped = 0.0;            // the least-cost ration's methane (with a cut)
    double shadow = 0.0;              // currency per MJ, per animal and day
    bool binding = false;
    QString currency;
};
std::optional<MethaneCapState> methaneCapState(const ActiveProblem& problem, const Optimizer& o, double cap);

// The least methane (MJ a day) any ration that meets `problem`'s limits can
// have, solved with each feed's part of the cap's row as its price; none when
// no ration meets them. methaneCapRefusal(.., 0) must be empty.
std::optional<double> leastMethane(const ActiveProblem& problem, const MethaneInputs& in);

// "<cap> MJ/gün metan sınırı karşılanamıyor; en az <least> mümkün."
QString methaneCapUnmet(double cap, std::optional<double> least);

// ---- A whole solve, as the window runs it ----
struct MethaneCapRequest {
    std::optional<double> maxMj;   // a cap in MJ a day
    std::optional<double> cutPct;  // or a cut in % of the least-cost ration's methane
};
struct MethaneRun {
    QString refusal;       // why nothing was solved
    QString unmet;         // a cap no ration meets, with the least methane
    bool optimum = false;
    MethaneFigures figures;
    std::optional<MethaneCapState> cap;
    struct Line {
        QString feed;
        double dryMatter = 0.0, asFed = 0.0, cost = 0.0;
    };
    std::vector<Line> lines;  // the ration, feed-table order
    double cost = 0.0;        // per animal and day
    QString currency;
};
// Solves a copy of `problem` (with the cap's row when one is asked; a cut
// solves it first without) and tells the methane of the ration found.
MethaneRun solveMethane(const ActiveProblem& problem, const MethaneInputs& in, const MethaneCapRequest& cap);

// The cut's cap: (1 - pct / 100) x the uncapped ration's methane.
double methaneCutCap(double uncapped, double pct);

// ---- The report ----
// The methane section: the equation and its source, the inputs, the methane
// in MJ/d, g/d and kg CO2e/d, and the cap with its shadow price when set.
void appendMethaneSection(report::ReportText& t, const MethaneFigures& m, const std::optional<MethaneCapState>& cap);
// The report on its own: title, problem file, date; the ration when `run`
// gives one; then the section.
report::ReportText methaneReport(const MethaneFigures& m, const std::optional<MethaneCapState>& cap,
                                 const QString& shownFile, const QDateTime& when,
                                 const std::vector<MethaneRun::Line>& lines = {}, double cost = 0.0,
                                 const QString& currency = {});

}  // namespace zeva

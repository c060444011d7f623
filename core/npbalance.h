#pragma once
// The nitrogen and phosphorus of a formula, and caps on what an animal
// excretes.
//
// Nitrogen comes in with the crude protein (the nutrient "HP"): N = HP /
// 6.25. Phosphorus is the nutrient "FOSFOR" (a reference matrix that keeps
// total phosphorus as "TFOSFOR" serves as well). A row in g/Kg is taken as
// it is, one in % as 10 g per kg; any other unit is refused.
//
// A compound feed's N and P are kg per tonne of the mix. A daily ration's
// are g per animal and day: the row's value at the formula (the matrix's
// contents per kg of the optimiser's amount, a kg of dry matter when the
// ration has a KMO row). A lactating cow gives off with her milk
//   N = milk kg x true protein % / 100 x 1000 / 6.38  g,
//   P = 0.9 g per kg of milk,
// and excretes the rest (what comes in less what the milk takes away).
//
// A cap on the N (or P) excreted by an animal in a day is one more row of
// the problem the optimiser solves, as the carbon cap's: a nutrient row
// "N ALIMI" ("P ALIMI") whose contents are the feeds' N (P) per unit of the
// optimiser's amount, with the cap plus what the milk takes as its upper
// limit. Its signed shadow price is the change of the cost per animal and
// day per g of the cap. A compound feed takes no such cap: its N and P per
// tonne are limits on its HP and FOSFOR rows.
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

// Crude protein over nitrogen in feed, and true protein over nitrogen in milk.
inline constexpr double kFeedProteinPerNitrogen = 6.25;
inline constexpr double kMilkProteinPerNitrogen = 6.38;
// g of phosphorus in a kg of milk.
inline constexpr double kMilkPhosphorusPerKg = 0.9;

// The two elements.
enum class Element { Nitrogen, Phosphorus };

// The milk of a lactating cow (none given: no milk).
struct Milk {
    double yieldKg = 0.0;     // kg per day
    double truePercent = 0.0; // true protein, %
};
// N and P in the milk of a day, g.
double milkNitrogen(const Milk& m);
double milkPhosphorus(const Milk& m);

// Why the values cannot be a cow's milk (a yield below 0 or above 100 kg, a
// true protein not above 0 or above 10 %); empty when they can.
QString milkRefusal(const Milk& m);

// A feed's N or P per unit of the optimiser's amount of it (g per kg), by
// feed-table row; none when the problem has no row of the element or its
// unit is not one of the two. `why` (when given) tells which.
std::optional<std::vector<double>> elementContents(const ActiveProblem& problem, Element e, QString* why = nullptr);

// ---- The balance of a formula ----
struct NpLine {
    int feedRow = 0;
    QString feed;         // trimmed
    double amount = 0.0;  // kg as fed per tonne (compound feed) or per animal and day (ration)
    std::optional<double> n, p;  // kg per tonne or g per animal and day
};

struct NpBalance {
    bool dailyRation = false;
    std::vector<NpLine> lines;        // every feed of the formula, feed-table order
    std::optional<double> nIn, pIn;   // none: the problem has no such row (the reason below)
    QString nMissing, pMissing;
    std::optional<Milk> milk;         // a ration's cow in milk
    double nMilk() const { return milk ? milkNitrogen(*milk) : 0.0; }
    double pMilk() const { return milk ? milkPhosphorus(*milk) : 0.0; }
};

// The balance of a solved optimiser's formula. `o` solved `problem`.
NpBalance npBalanceOf(const ActiveProblem& problem, const Optimizer& o, const std::optional<Milk>& milk);

// ---- The caps ----
inline const QString kNitrogenRowName = QStringLiteral("N ALIMI");
inline const QString kPhosphorusRowName = QStringLiteral("P ALIMI");
QString npRowName(Element e);

// Why `problem` cannot take a cap on element `e` (not a daily ration, no row
// of the element, a unit it cannot read, a nutrient already named as the
// cap's row, a cap below 0); empty when it can.
QString npCapRefusal(const ActiveProblem& problem, Element e, double cap);

// Adds the cap's row to `problem` (a copy of the caller's; npCapRefusal must
// be empty): the feeds' contents, upper limit cap + what the milk takes.
void addNpCap(ActiveProblem* problem, Element e, double cap, const std::optional<Milk>& milk);

struct NpCapState {
    Element element = Element::Nitrogen;
    double cap = 0.0;
    double shadow = 0.0;  // change of the cost per animal and day per g of the cap
    bool binding = false;
    QString currency;
};
// The cap's row after `o` solved the capped `problem`.
std::optional<NpCapState> npCapState(const ActiveProblem& problem, const Optimizer& o, Element e, double cap);

// The least g of element `e` per animal and day an animal fed a formula that
// meets `problem`'s limits can excrete; none when no formula meets them.
std::optional<double> leastExcreted(const ActiveProblem& problem, Element e, const std::optional<Milk>& milk);

// "<cap> g/hayvan/gün atılan azot sınırı karşılanamıyor; en az <least> mümkün."
QString npCapUnmet(Element e, double cap, std::optional<double> least);

// ---- The report ----
// Appends the section to `t`: the feeds with their amount, N and P, what
// comes in, what the milk takes and what is excreted (a ration), and each
// cap with its shadow price. When `t` is empty the section opens with the
// problem file and the date, as a report of its own.
void appendNpSection(report::ReportText& t, const NpBalance& b, const QString& shownFile, const QDateTime& when,
                     const std::vector<NpCapState>& caps);

// ---- The whole balance of a problem, as a window asks it ----
struct NpRequest {
    std::optional<Milk> milk;
    std::optional<double> nCap, pCap;  // g per animal and day
};
struct NpOutcome {
    QString refusal;    // the request cannot be solved: why (nothing else set)
    bool optimum = false;
    QString unmet;      // no optimum: which caps no formula can meet
    QByteArray report;  // with an optimum: the section as a report of its own
};
// Checks the request against `problem` (the milk and the caps as zeva-solve
// checks them), solves a copy with the caps' rows and makes the report
// (Windows-1254, CR LF).
NpOutcome npBalanceRun(const ActiveProblem& problem, const NpRequest& request, const QString& shownFile,
                       const QDateTime& when);

}  // namespace zeva

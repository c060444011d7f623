#pragma once
// The carbon footprint of a formula: every feed has a factor, kg CO2e per kg
// of feed as fed from cradle to mill gate without land-use change (LUC), and
// its LUC share apart. A compound feed's footprint is kg CO2e per tonne of
// feed (the sum over the feeds of their share times their factor, x 1000), a
// daily ration's kg CO2e per animal and day (the sum of each feed's kg as fed
// per day times its factor).
//
// The factors come from a list ("yem maddesi;CO2e;LUC", read by the one list
// reader, core/pricelist.h) or from the companion table beside a reference
// matrix ("MATNRC.DBF" -> "MATNRC_KARBON.DBF"). A feed of the formula without
// a factor is never counted as 0 in silence: the footprint is then a lower
// bound ("en az") and names those feeds, and a cap is refused while a feed
// that can enter the formula lacks a factor.
//
// The cap is one more row of the problem the optimiser solves: a nutrient
// row "CO2e" whose contents are the factors (a compound feed: per tonne of
// the mix; a daily ration: per kg of dry matter, the factor over the feed's
// dry matter), with the cap as its upper limit. The capped optimum is the
// ordinary optimum of that problem, its reports the ordinary reports, and
// the row's signed shadow price the change of the cost (per tonne of a
// compound feed, per animal and day of a ration) per kg CO2e of the cap.
//
// Everything here works on values; nothing reads or changes the active
// problem.

#include "core/activeproblem.h"
#include "core/pricelist.h"
#include "core/reporttext.h"
#include "platform/dbf.h"
#include "platform/filefingerprint.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zeva {

class Optimizer;
class UserPort;

struct CarbonFactor {
    QString feed;        // trimmed, as the list or the table spells it
    double co2e = 0.0;   // kg CO2e per kg as fed, without LUC
    double luc = 0.0;    // kg CO2e per kg as fed from land-use change
    QString source;      // where the value comes from (the table's KAYNAK)
    bool lucKnown = true;  // FALSE: the LUC cell was left empty (not known; `luc` is 0)
};

// ---- The companion table of a reference matrix ----
// "<TABLE>_KARBON.DBF" beside the table, Windows-1254:
//   YM_ADI  C(25)   the feed, as the reference table names it
//   CO2E    N(12,4) kg CO2e per kg as fed, without LUC
//   LUC     N(12,4) kg CO2e per kg as fed from land-use change (blank: not known)
//   KAYNAK  C(60)   the source of the values
QString referenceCarbonFileName(const QString& tableName);
QList<DbfField> carbonFields();
// Reads a companion: a missing file is no factors. A file that is no table,
// lacks a field, or has a record with a blank name, a number that is not one
// or below 0, or a feed given twice (by the Turkish name key) is refused
// whole: FALSE with the reason (the record's number) in `error`.
// `fingerprint` (when given) gets what was read, for a later save over it.
bool readCarbonTable(const QString& path, QList<CarbonFactor>* out, QString* error,
                     FileFingerprint* fingerprint = nullptr);
// Writes the factors (through a temporary file and a rename). A name or a
// source longer than its field, or a value the field cannot hold, is refused
// before anything is written.
bool writeCarbonTable(const QString& path, const QList<CarbonFactor>& factors, QString* error);
// A window's save: asks first (mayWriteOver) when the file changed on disk
// since `fingerprint` was read; a refused or failed write shows the error box
// and leaves the file as it was. On success the fingerprint is that of the
// file written.
bool saveCarbonTable(UserPort& port, const QString& path, const QList<CarbonFactor>& factors,
                     FileFingerprint* fingerprint);

// ---- The list ----
// "yem maddesi;CO2e;LUC" a line (LUC may be left empty: not known), read by the list
// reader's rules (encoding, separator, decimal comma, a spreadsheet's rows,
// the one header rule; `known` knows the run's feeds). A line that cannot be
// read, a value below 0 or beyond the table's field, or a feed given twice
// refuses the whole list with its line number in `error`.
bool readCarbonList(const ListFile& file, const QString& fileName, QList<CarbonFactor>* out, QString* error,
                    const KnownName& known = {});

// ---- The footprint of a formula ----
struct FootprintLine {
    int feedRow = 0;      // row of the feed table
    QString feed;         // trimmed
    double amount = 0.0;  // kg as fed per tonne (compound feed) or per animal and day (ration)
    std::optional<double> co2e, luc;  // the factors; none: the feed has none (luc: or it is not known)
    double total = 0.0;   // amount x co2e (0 without a factor)
    double lucTotal = 0.0;
    double share = 0.0;   // % of the footprint without LUC
};

struct Footprint {
    bool dailyRation = false;
    std::vector<FootprintLine> lines;  // every feed of the formula (amount above 0), feed-table order
    double total = 0.0;   // without LUC
    double luc = 0.0;
    QStringList missing;  // feeds of the formula without a factor: the totals are lower bounds
    QStringList lucUnknown;  // feeds with a factor whose LUC share is not known: the LUC totals are lower bounds
    bool complete() const { return missing.isEmpty(); }
    // TRUE when no feed of the formula has a known LUC share: the LUC totals are not known at all.
    bool lucNotKnown() const;
};

// The factor of every feed of `problem` (by feed-table row): a list's name
// reaches the feeds FeedNameIndex finds for it. Feeds without one are none.
std::vector<std::optional<CarbonFactor>> factorsByFeed(const ActiveProblem& problem,
                                                       const QList<CarbonFactor>& factors);

// The footprint of a solved optimiser's formula. `o` solved `problem`.
Footprint footprintOf(const ActiveProblem& problem, const Optimizer& o, const QList<CarbonFactor>& factors);

// ---- The cap ----
// The name of the cap's row among the nutrients.
inline const QString kCarbonRowName = QStringLiteral("CO2e");

// Why `problem` cannot take a cap with these factors (a feed that can enter
// the formula has no factor, naming every such feed; a compound feed without
// a weight row; a ration feed without dry matter; a nutrient already named
// CO2e; a cap below 0); empty when it can.
QString carbonCapRefusal(const ActiveProblem& problem, const QList<CarbonFactor>& factors, double cap);

// The tables of `problem` with the cap's row added (a copy: `problem` is not
// changed); carbonCapRefusal must be empty.
void addCarbonCap(ActiveProblem* problem, const QList<CarbonFactor>& factors, double cap);

// The cap's row after `o` solved the capped `problem`: its signed shadow
// price (the change of the cost per tonne of a compound feed, per animal and
// day of a ration, per kg CO2e of the cap) and whether it binds.
struct CarbonCapState {
    double cap = 0.0;
    double shadow = 0.0;
    bool binding = false;
    QString currency;  // the problem's ("TL")
};
std::optional<CarbonCapState> carbonCapState(const ActiveProblem& problem, const Optimizer& o, double cap);

// The least footprint any formula that meets `problem`'s limits can have
// (kg CO2e per tonne or per animal and day), solved by the optimiser with the
// factors as the prices; none when no formula meets them. The same
// refusals as carbonCapRefusal hold first.
std::optional<double> leastFootprint(const ActiveProblem& problem, const QList<CarbonFactor>& factors);

// "<cap> kg CO2e/ton sınırı karşılanamıyor; en az <least> mümkün." (a ration:
// "kg CO2e/hayvan/gün").
QString carbonCapUnmet(bool dailyRation, double cap, std::optional<double> least);

// The unit of a footprint: "kg CO2e/ton" or "kg CO2e/hayvan/gün".
QString carbonUnit(bool dailyRation);

// ---- The report ----
// The footprint report, fixed-width text: the feeds with their amount,
// factors, footprint and share, the totals (with and without LUC; "en az"
// and the feeds without a factor when some lack one), and the cap with its
// shadow price when one was set.
report::ReportText footprintReport(const Footprint& f, const QString& shownFile, const QDateTime& when,
                                   const std::optional<CarbonCapState>& cap);
// The report's bytes as the program's reports are written (Windows-1254, CR LF).
QByteArray footprintReportBytes(const Footprint& f, const QString& shownFile, const QDateTime& when,
                                const std::optional<CarbonCapState>& cap);

}  // namespace zeva

#pragma once
// A production plan: several compound feeds (problem files of type "K"), the
// amount of each to make, and a stock table of raw materials shared by them.
//
// The plan file and the stock file are dBASE tables in Windows-1254 like the
// program's other tables, so other xBase tools read them:
//   plan  (*.ZPL): DOSYA C 254 (problem file, relative to the plan file's
//                  folder or absolute), MIKTAR N 16.4 (amount to make, in the
//                  problems' weight unit), KAPASITE N 16.4 (mixer capacity of
//                  the batch sheet; empty: the problem's own amount);
//   stock (*.ZST): ADI C 15 (raw material, matched with the problems' feed
//                  names by the Turkish case rules), MEVCUT N 16.4 (amount
//                  available; empty: no limit), ENAZ N 16.4 (least amount to
//                  use; empty: none), ADIM N 12.4 (weighing step of the batch
//                  sheet; empty: 1 for a feed of 5 % or more of a batch, else
//                  0.01), TARTENAZ N 12.4 (least weighing of the exact
//                  batches; written only when a line has one, read when the
//                  table has the field).
// The plan keeps its batch sheets' settings in fields of its own, each written
// only when the setting differs from its default (a plan with the defaults is
// the table it always was) and read when the table has the field; every
// record holds the same value (a plan without lines: one empty record):
//   TAMHARMAN L 1 (T: exact batches), MIKROADIM N 14.6 (the micro scale's
//   step; none: no micro scale), BOLMESAYI N 6 (the most bins; none: no
//   limit), ELLEADIM N 14.6 (the hand step; default 0.001), TERAZIBOL N 4
//   (the scale divisions; default 10).
// A plan over periods keeps beside them, with the plan's name:
//   the plan  (*.ZPL) gains DONEM N 4 (the period) when a line has one; a
//                  plan without periods is written as before;
//   store (*.ZDP): ADI C 15, ACILIS N 16.4 (opening stock), KAPASITE N 16.4
//                  (empty: no limit), TUTMA N 12.4 (holding cost per unit and
//                  period);
//   period prices (*.ZDF): ADI C 15, DONEM N 4, FIYAT N 16.4.
// A file that is not such a table, or whose numbers do not read, is refused
// with the record it stopped at; nothing of it is taken.

#include "platform/filefingerprint.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zeva::planning {

using OptNum = std::optional<double>;

// The most periods a plan holds (ten years of weeks).
inline constexpr int kMaxPlanPeriods = 520;
// The width of a period price's source in the period prices file.
inline constexpr int kPriceSourceWidth = 120;

struct PlanLine {
    QString problemFile;  // as the plan holds it
    double amount = 0.0;
    OptNum capacity;      // mixer capacity of the batch sheet
    int line = 0;         // its line in the list file it was read from; 0: its place in the plan
    int period = 0;       // the period it is made in (1, 2, ...); 0: none given, the first
};

struct StockLine {
    QString name;
    OptNum available;
    OptNum least;
    OptNum step;  // weighing step of the batch sheet
    int line = 0; // its line in the list file it was read from; 0: its place in the stock
    OptNum leastWeighing{};  // least amount its scale weighs (exact batches)
};

// A raw material's store over the periods of a plan: the opening stock (at
// hand before the first period, at no cost), the most held at a period's end
// (none: no limit) and the cost of holding a unit over a period. Optional:
// the stock to leave at the plan's last period's end (the closing stock, at
// least that much, or exactly with `closingExact`) and the safety stock, the
// least held at every period's end.
struct StoreLine {
    QString name;
    double opening = 0.0;
    OptNum capacity;
    double holding = 0.0;
    int line = 0;
    OptNum closing{};
    bool closingExact = false;
    OptNum safety{};
    // A closing or safety stock is given.
    bool hasTargets() const { return closing.has_value() || safety.has_value(); }
};

// A raw material's purchase price in one period.
struct PeriodPrice {
    QString name;
    int period = 1;
    double price = 0.0;
    int line = 0;
    // Where the price came from: the file name of the list or supplier's
    // sheet it was read from; empty: typed into the Dönem Fiyatları tab.
    QString source{};
};

// The batch sheets' settings a plan keeps (planning/exactbatch.h,
// BatchOptions, has their rules).
struct PlanBatchSettings {
    bool exact = false;
    OptNum microStep;
    OptNum bins;
    double handStep = 0.001;
    int scaleDivisions = 10;
    bool operator==(const PlanBatchSettings&) const = default;
};

struct Plan {
    QList<PlanLine> lines;
    PlanBatchSettings batch;
    QList<StockLine> stock;
    QList<StoreLine> store;         // a plan over periods
    QList<PeriodPrice> periodPrices;
    // A plan over periods: a line in a period past the first, a store or
    // period prices. Any other plan is solved as one period, as before.
    bool overPeriods() const;
};

// The key by which names are matched: trimmed, upper case by the Turkish
// rules (i and İ, ı and I are the two pairs).
QString nameKey(const QString& name);

// One limit of a product, per unit of the product: coef . x  (sense) rhs over
// the product's priced feeds.
struct ProductRow {
    enum Sense { Fixed, Lower, Upper };
    QString name;
    Sense sense = Lower;
    double rhs = 0.0;
    std::vector<double> coef;
};

// A nutrient of a product as its table gives it (the batch sheet checks the
// rounded batch against it), its content in every priced feed.
struct ProductNutrient {
    QString name;
    QString unit;
    OptNum fix, low, upp;
    std::vector<double> cells;
};

// A ratio of two nutrients (positions in `nutrients`) with its limits.
struct ProductRatio {
    QString name;
    int dividend = 0;
    int divisor = 0;
    OptNum fix, low, upp;
};

// A compound-feed problem read for a plan: the feeds that take part in its
// solve (those with a price), their prices, and every limit of the problem
// laid out as the single solve lays it out.
struct Product {
    QString path;      // full path of the problem file
    QString name;      // its base name, upper case as on disk
    QString currency;  // of the header
    QString weight;
    double capacity = 0.0;  // the header's amount (mixer capacity)
    QStringList feeds;
    std::vector<double> prices;
    std::vector<ProductRow> rows;
    std::vector<ProductNutrient> nutrients;
    std::vector<ProductRatio> ratios;
    // Feed limits per unit, per feed (the batch sheet marks them too).
    std::vector<OptNum> feedFix, feedLow, feedUpp;
    // No AGIRLIK row (core/optimizer.h, hasWeightRow): its shares need not
    // add up to 1; the plan warns of it as the single solve does.
    bool weightRowMissing = false;
};

// Reads a problem file for a plan into a problem of its own: the active
// problem is never reached. FALSE with the reason (naming the file) when the
// file cannot be read, is no problem file, is not a compound feed, or would
// be refused by the solve (a matrix out of step with its tables, no price, no
// limit).
bool loadProduct(const QString& path, Product* product, QString* error);

// What in a product's planned amounts `use` (per priced feed, for `amount`
// of the product) breaks a limit the user wrote: a nutrient's content, a
// ratio, a feed's share (each per unit of the product, as the tables give
// them), or an amount below 0; each to `tolerance` relative to the limit's
// size. "BROYLER: HP 21,9993, alt sınır 22." Empty when none does.
QString productAnswerFault(const Product& product, double amount, const std::vector<double>& use,
                           double tolerance = 1e-6);

// The problem file of a plan line as a full path: relative to `planFolder`.
QString resolvePlanPath(const QString& planFolder, const QString& given);

// Refusal of products that cannot be planned together (different weight
// units or currencies), naming each product with its units; empty when they
// agree.
QString mixedUnits(const std::vector<Product>& products);

// The plan and stock files. A reader given `fingerprint` takes that of the
// very bytes it read (for a later write over the file). A writer refuses,
// writing nothing, a value its field cannot hold (fieldFault), naming the
// line.
// The plan file's reader takes its batch settings into `batch` when given (a
// table without their fields: the defaults); a value that does not read, or
// one the settings cannot have, refuses the file.
bool readPlanFile(const QString& path, QList<PlanLine>* lines, QString* error,
                  FileFingerprint* fingerprint = nullptr, PlanBatchSettings* batch = nullptr);
bool writePlanFile(const QString& path, const QList<PlanLine>& lines, QString* error,
                   const PlanBatchSettings& batch = {});
bool readStockFile(const QString& path, QList<StockLine>* stock, QString* error,
                   FileFingerprint* fingerprint = nullptr);
bool writeStockFile(const QString& path, const QList<StockLine>& stock, QString* error);

// The store and period prices files, fingerprinted as the plan and stock.
bool readStoreFile(const QString& path, QList<StoreLine>* store, QString* error,
                   FileFingerprint* fingerprint = nullptr);
bool writeStoreFile(const QString& path, const QList<StoreLine>& store, QString* error);
bool readPeriodPriceFile(const QString& path, QList<PeriodPrice>* prices, QString* error,
                         FileFingerprint* fingerprint = nullptr);
bool writePeriodPriceFile(const QString& path, const QList<PeriodPrice>& prices, QString* error);

// The number fields of the two files.
enum class PlanField { Amount, Capacity, Available, Least, Step, LeastWeighing };
// Why the field cannot hold `value` ("miktar 100000000000 kaydedilemez: en
// çok 99999999999,9999 olabilir"); empty when it can.
QString fieldFault(PlanField field, double value);
// The first value of a line its file cannot hold; empty when all fit.
QString fieldFault(const PlanLine& line);
QString fieldFault(const StockLine& line);
QString fieldFault(const StoreLine& line);
// Why a store line's closing or safety stock cannot be (below 0, above the
// capacity, an exact closing below the safety stock); empty when it can.
QString storeTargetFault(const StoreLine& line);
QString fieldFault(const PeriodPrice& line);
QString fieldFault(const PlanBatchSettings& batch);

// Checks a plan's numbers before a solve: an amount above 0, stock amounts
// not below 0, a least use not above what is available, a step above 0, a
// least weighing not below 0, no
// raw material twice. Empty when sound, else the first fault with its line.
QString checkPlan(const Plan& plan);

}  // namespace zeva::planning

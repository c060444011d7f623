// The ranges report: the price range of every feed, the entry price and the
// entry amount of every feed left out, the shadow price of every limit with
// the range of the limit over which it holds. Fixed-width lines in the frame
// of the solution report, written beside the problem file as ".ARL".

#include "core/ranging.h"

#include "core/activeproblem.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/reporttext.h"
#include "platform/atomicfile.h"
#include "platform/outputguard.h"
#include "platform/dbf.h"
#include "platform/runtime.h"
#include "platform/tolerance.h"

#include <QFileInfo>

namespace zeva {

namespace ranges_text {
// Shown by the report step when the solve ends without an optimum: RangingBasis builds nothing
// unless the optimiser found one, so no range exists to write.
const QString kNoOptimum = QStringLiteral(
    "Optimum çözüm bulunamadı...\n\n"
    "Fiyat ve limit aralıkları ancak bir optimum çözüm için hesaplanır.\n"
    "Sınırlık ve imkanları kontrol ediniz.");
// Shown when computeRanges returns a Ranges whose valid flag is false, for example when the
// problem's rows or basis do not match or cannot be factorised.
const QString kNoRanges = QStringLiteral("Fiyat ve limit aralıkları hesaplanamadı...");
}  // namespace ranges_text

namespace {

using namespace report;

// Shown by writeRangesReport both when there is no problem file to name the report after and when
// writing the file fails.
const QString kRangesWriteFailed = QStringLiteral("Rapor dosyası oluşturmada hata!\nSonra tekrar deneyin..");
const QString kUnbounded = QStringLiteral("Sınırsız");
const QString kRangesNeverEnters = QStringLiteral("Girmez");

// A missing end (nullopt, which is what `finite` gives for an infinite step) is written as the
// unbounded word, right-aligned in the same 11-wide field, so the columns stay aligned; a present
// end is rounded to `decimals` before formatting.
QString endText(const OptReal& v, int decimals)
{
    return v ? numberField(MROUND(*v, decimals), 11, decimals) : R(kUnbounded, 11);
}

// The highest price at which a feed left out would enter (one that enters
// at no price is written apart).
QString entryPriceText(double m)
{
    // A price within tolerance of zero is written as fixed text, so round-off on either side of
    // zero always prints the same way. The caller passes lowPrice.value_or(0.0), so a left-out
    // feed without an entry price also lands here.
    if (tol::isZero(m))
        return R(QStringLiteral("0.000"), 11);
    return numberField(MROUND(m, 3), 11, 3);
}

// Builds the report text in one pass. feeds() and limits() set the belowZero_, neverEnters_ and
// kmoLine_ flags that notes() reads, so build() must call them in that order. t_ only grows, so
// each object should build once.
class RangesReport {
public:
    // Keeps references to the optimiser and the ranges, so both must outlive the object;
    // rangesReportBytes builds and uses it within a single expression.
    RangesReport(const Optimizer& o, const Ranges& r, QString file, QString currency, QString weight)
        : o_(o), r_(r), daily_(o.kind == ProblemKind::DailyRation), file_(std::move(file)),
          currency_(std::move(currency)), weight_(std::move(weight))
    {
    }

    ReportText build()
    {
        addSolveHeading(t_, o_.reportTime(), PROBFILEBASE(), file_);
        t_.add(b(5) + QStringLiteral("§ ÇÖZÜM DURUMU: ") + QStringLiteral("Optimum Çözüm Bulundu."));
        // computeRanges sets degenerate when a basic value, or the reduced cost of a column that
        // may enter, is zero; another optimal basis may then exist.
        if (r_.degenerate) {
            t_.add(b(7) + QStringLiteral("Optimum dejenere: aralıklar bulunan çözüm tabanına göredir; başka bir"));
            t_.add(b(7) + QStringLiteral("taban aynı formülü başka aralıklarla verebilir."));
        }
        t_.blank();
        // The cost is rounded to 3 decimals and trimmed. It is labelled per animal and day in a
        // daily ration, and per weight unit of the mix otherwise.
        const QString cost = AllTrim(N(MROUND(r_.cost, 3), 11, 3));
        if (daily_)
            t_.add(b(5) + QStringLiteral("§ MALİYET DURUMU: Günlük Maliyet = ") + cost + QStringLiteral(" ")
                   + currency_ + QStringLiteral("/HB"));
        else
            t_.add(b(5) + QStringLiteral("§ MALİYET DURUMU: Birim Maliyet = ") + cost + QStringLiteral(" ")
                   + unitText());
        t_.blank();
        feeds();
        t_.blank();
        limits();
        t_.blank();
        notes();
        t_.blank();
        t_.add(C(QStringLiteral("<>"), kLineWidth));
        return t_;
    }

private:
    QString unitText() const { return AllTrim(currency_) + QStringLiteral("/") + AllTrim(weight_); }

    // What the cost is counted in: per weight unit of the mix, or per animal
    // and day in a daily ration.
    QString costUnit() const { return daily_ ? AllTrim(currency_) + QStringLiteral("/HB") : unitText(); }

    // The unit a nutrient row's values are counted in. A compound feed's rows
    // are contents of the mix, in the row's own unit; a daily ration's rows
    // are amounts per animal and day, the content unit times the weight unit
    // of the dry matter ("MCal/Kg" gives "MCal", "%" gives "% x Kg").
    QString nutrientUnit(const QString& name) const
    {
        // Takes the unit of the first ABMTABLE row whose trimmed name matches; with no match, unit
        // stays empty.
        QString unit;
        for (const Row& r : G().ABMTABLE)
            if (AllTrim(r.value(BMNAME)) == name) {
                unit = AllTrim(r.value(BMUNIT));
                break;
            }
        const QString weight = AllTrim(weight_);
        if (!daily_)
            return unit;
        if (unit.isEmpty())
            return weight;
        const QString perWeight = QStringLiteral("/") + weight;
        // The size check stops a unit that is exactly "/Kg" from being chopped to nothing; it then
        // falls through to "/Kg x Kg". With an empty weight, the unit is returned unchanged.
        if (!weight.isEmpty() && unit.endsWith(perWeight) && unit.size() > perWeight.size())
            return unit.chopped(perWeight.size());
        return weight.isEmpty() ? unit : unit + QStringLiteral(" x ") + weight;
    }

    // The unit of a limit's values, and the unit of its shadow price: the
    // cost's unit per unit of the row (a ratio's row is the dividend less the
    // ratio times the divisor, counted in the dividend's unit).
    QString unitLine(const LimitRange& l) const
    {
        QString values;
        QString row;
        switch (l.group) {
        case LimitGroup::Nutrient:
            values = row = nutrientUnit(l.name);
            break;
        case LimitGroup::Ratio: {
            values = QStringLiteral("oran");
            // Ratio rows follow the nutrient rows, so the pair index is the row less NBMROWS. An
            // index out of range leaves row empty, and the shadow unit is then the cost unit
            // alone.
            const int i = l.row - o_.NBMROWS;
            if (i >= 0 && i < static_cast<int>(o_.ARATIOPAIRS.size()))
                row = nutrientUnit(o_.AROWNAMES.value(o_.ARATIOPAIRS[i].dividend));
            break;
        }
        case LimitGroup::FeedLimit:
            // Feed-limit values are feed amounts: a weight per animal and day in a daily ration,
            // and a share (weight per weight) of the mix otherwise.
            values = row = daily_ ? AllTrim(weight_) : AllTrim(weight_) + QStringLiteral("/") + AllTrim(weight_);
            break;
        }
        QString shadow = costUnit();
        // A row unit containing a space is bracketed so the division reads unambiguously, e.g. a
        // row in "% x Kg" gives a shadow unit of "<cost unit> / (% x Kg)".
        if (!row.isEmpty())
            shadow += QStringLiteral(" / ") + (row.contains(QLatin1Char(' ')) ? QStringLiteral("(") + row + QStringLiteral(")") : row);
        return QStringLiteral("Birim: ") + (values.isEmpty() ? QStringLiteral("-") : values)
               + QStringLiteral("; gölge fiyat: ") + shadow;
    }

    void feeds()
    {
        const int amountDecimals = daily_ ? 3 : 5;
        t_.add(b(5) + QStringLiteral("§ FİYAT ARALIKLARI:"));
        t_.add(b(7) + QStringLiteral("a) Seçilen Yem Maddeleri:"));
        t_.add(b(7) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Birim"), 11) + b(1)
               + C(daily_ ? QStringLiteral("KM") : QStringLiteral("Aktüel"), 11) + b(1)
               + C(QStringLiteral("En Düşük"), 11) + b(1) + C(QStringLiteral("En Yüksek"), 11) + b(1)
               + C(QStringLiteral("Maliyet"), 11) + b(1) + C(QStringLiteral("Maliyet"), 11));
        t_.add(b(7) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Fiyatı"), 11) + b(1)
               + C(daily_ ? QStringLiteral("Girişi") : QStringLiteral("Kullanım"), 11) + b(1)
               + C(QStringLiteral("Fiyat"), 11) + b(1) + C(QStringLiteral("Fiyat"), 11) + b(1)
               + C(QStringLiteral("(En Düşük)"), 11) + b(1) + C(QStringLiteral("(En Yüksek)"), 11));
        // A 20-wide name column plus six 11-wide columns, matching the two header lines above it.
        const QString ruleLine = b(7) + rule(20) + QString(b(1) + rule(11)).repeated(6);
        t_.add(ruleLine);
        bool leftOut = false;
        // The first pass writes only feeds in the mix; leftOut records whether table b is needed
        // at all.
        for (const FeedRange& given : r_.feeds) {
            if (!given.inMix) {
                leftOut = true;
                continue;
            }
            // withPriceFloor raises a negative low price to 0 and moves costAtLow along the cost
            // line. For example, with price 10, low -4, cost 100 and costAtLow 80, the slope is
            // -20/-14 = 1.4286, so the cost at 0 becomes 100 - 10*1.4286 = 85.714. belowZero_
            // tests the unclipped value so that the note can explain the clip.
            const FeedRange f = withPriceFloor(given, r_.cost);
            belowZero_ = belowZero_ || (given.lowPrice && *given.lowPrice < 0.0);
            t_.add(b(7) + L(f.name, 20) + b(1) + numberField(f.price, 11, 3) + b(1)
                   + numberField(MROUND(f.amount, amountDecimals), 11, amountDecimals) + b(1)
                   + endText(f.lowPrice, 3) + b(1) + endText(f.highPrice, 3) + b(1) + endText(f.costAtLow, 3)
                   + b(1) + endText(f.costAtHigh, 3));
        }
        t_.add(ruleLine);
        // Without left-out feeds, table b and its heading are omitted altogether.
        if (!leftOut)
            return;
        t_.blank();
        t_.add(b(7) + QStringLiteral("b) Seçilmeyen Yem Maddeleri:"));
        t_.add(b(7) + C(QStringLiteral("Yem Maddesi"), 20) + b(1) + C(QStringLiteral("Birim"), 11) + b(1)
               + C(QStringLiteral("Azami"), 11) + b(1) + C(QStringLiteral("Giriş"), 11));
        t_.add(b(7) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Fiyatı"), 11) + b(1)
               + C(QStringLiteral("Fiyat"), 11) + b(1) + C(QStringLiteral("Miktarı"), 11));
        t_.add(b(7) + rule(20) + QString(b(1) + rule(11)).repeated(3));
        for (const FeedRange& f : r_.feeds) {
            if (f.inMix)
                continue;
            // neverEnters holds when the entry price is negative by tolerance, meaning the price
            // would have to drop below zero for the feed to enter. Such a feed gets the word in
            // the price column and a dash for the amount.
            if (neverEnters(f)) {
                neverEnters_ = true;
                t_.add(b(7) + L(f.name, 20) + b(1) + numberField(f.price, 11, 3) + b(1) + R(kRangesNeverEnters, 11) + b(1)
                       + R(QStringLiteral("-") + b(4), 11));
                continue;
            }
            // The entry price is the feed's lowPrice. An enterAmount of nullopt, meaning no basic
            // value limits the step, is written as the unbounded word.
            t_.add(b(7) + L(f.name, 20) + b(1) + numberField(f.price, 11, 3) + b(1)
                   + entryPriceText(f.lowPrice.value_or(0.0)) + b(1) + endText(f.enterAmount, amountDecimals));
        }
    }

    void limits()
    {
        t_.add(b(5) + QStringLiteral("§ SINIRLIK ARALIKLARI:"));
        t_.add(b(7) + C(QStringLiteral("Sınırlık"), 20) + b(1) + QStringLiteral("Sınırlık") + b(1)
               + C(QStringLiteral("İstenen"), 11) + b(1) + C(QStringLiteral("Hesaplanan"), 11) + b(1)
               + C(QStringLiteral("Gölge"), 11) + b(1) + C(QStringLiteral("En Düşük"), 11) + b(1)
               + C(QStringLiteral("En Yüksek"), 11));
        t_.add(b(7) + C(QStringLiteral("Adı"), 20) + b(1) + C(QStringLiteral("Tipi"), 8) + b(1)
               + C(QStringLiteral("Değer"), 11) + b(1) + C(QStringLiteral("Değer"), 11) + b(1)
               + C(QStringLiteral("Fiyat"), 11) + b(1) + C(QStringLiteral("Değer"), 11) + b(1)
               + C(QStringLiteral("Değer"), 11));
        t_.add(b(7) + rule(20) + b(1) + rule(8) + QString(b(1) + rule(11)).repeated(5));
        // The groups are printed in a fixed order. r_.limits is scanned once per group, so rows
        // keep their tableau order within each group.
        const struct {
            LimitGroup group;
            QString heading;
        } groups[] = {
            {LimitGroup::Nutrient, QStringLiteral("Besin Maddesi:")},
            {LimitGroup::Ratio, QStringLiteral("Besin Maddesi Oranı:")},
            {LimitGroup::FeedLimit, QStringLiteral("Yem Maddesi:")},
        };
        bool first = true;
        for (const auto& g : groups) {
            // Feed limits use the amount precision of the feeds table; nutrient and ratio limits
            // use 4 decimals.
            const int decimals = g.group == LimitGroup::FeedLimit ? (daily_ ? 3 : 5) : 4;
            bool any = false;
            for (const LimitRange& l : r_.limits) {
                if (l.group != g.group)
                    continue;
                // A group's heading is printed only once it has a row, and the blank line goes
                // only between headings, never before the first.
                if (!any) {
                    if (!first)
                        t_.blank();
                    t_.add(b(7) + g.heading);
                    any = true;
                    first = false;
                }
                // reached is nullopt for a ratio whose divisor is zero at the formula; a dash is
                // written in its place.
                const QString reached = l.reached ? numberField(MROUND(*l.reached, decimals), 11, decimals)
                                                  : R(QStringLiteral("-") + b(4), 11);
                // Adding 0.0 turns a -0.0 left by rounding a tiny negative shadow price into +0.0,
                // so it does not print as a negative zero.
                t_.add(b(7) + L(l.name, 20) + b(1) + C(l.kind, 8) + b(1) + numberField(l.limit, 11, decimals) + b(1)
                       + reached + b(1) + numberField(MROUND(l.shadow, 4) + 0.0, 11, 4) + b(1)
                       + endText(l.lowLimit, decimals) + b(1) + endText(l.highLimit, decimals));
                t_.add(b(9) + unitLine(l));
                // Set only for a daily ration's nutrient row named exactly "KMO"; it adds the note
                // explaining what that row sums.
                kmoLine_ = kmoLine_ || (daily_ && l.group == LimitGroup::Nutrient && l.name == QLatin1String("KMO"));
            }
        }
    }

    // The fixed notes are always written; the others depend on the flags gathered while writing
    // the tables and on whether the problem has ratio pairs.
    void notes()
    {
        t_.add(b(7) + QStringLiteral("Fiyat aralığında kalan fiyatlarla formül (yemler ve bağlayıcı sınırlıklar)"));
        t_.add(b(7) + QStringLiteral("değişmez; maliyet, fiyat aralığın ucundayken formülün maliyetidir."));
        if (daily_)
            t_.add(b(7) + QStringLiteral("Fiyatlar verildiği haliyle (KM değil) birim ağırlık fiyatlarıdır."));
        t_.add(b(7) + QStringLiteral("Azami Fiyat: yem maddesinin formüle girdiği en yüksek fiyat; Giriş Miktarı:"));
        t_.add(b(7) + QStringLiteral("bu fiyatta formüle girdiğinde alacağı miktar."));
        if (belowZero_) {
            t_.add(b(7) + QStringLiteral("Fiyat 0'ın altına inmez: En Düşük Fiyat 0.000 ise formül fiyat 0'a kadar"));
            t_.add(b(7) + QStringLiteral("aynı kalır."));
        }
        if (neverEnters_) {
            t_.add(b(7) + QStringLiteral("Azami Fiyat \"") + kRangesNeverEnters
                   + QStringLiteral("\": yem maddesi hiçbir fiyatla, fiyatı 0 da olsa formüle"));
            t_.add(b(7) + QStringLiteral("girmez."));
        }
        t_.add(b(7) + QStringLiteral("Gölge fiyat, sınırlık değeri aralıkta kaldıkça geçerlidir (birim değer başına"));
        t_.add(b(7) + QStringLiteral("maliyet değişimi). Bağlayıcı olmayan sınırlığın gölge fiyatı 0'dır; aralığın"));
        t_.add(b(7) + QStringLiteral("ucu, sınırlığın bağlayıcı olmaya başladığı değerdir."));
        if (!o_.ARATIOPAIRS.empty()) {
            t_.add(b(7) + QStringLiteral("Oran sınırlıklarında gölge fiyat, (bölünen - oran x bölen) farkının birimi"));
            t_.add(b(7) + QStringLiteral("başınadır; aralık, formülün değişmediği oran değerleridir."));
        }
        t_.add(b(7) + QStringLiteral("Her sınırlığın altındaki satır değerlerin birimini ve gölge fiyatın birimini"));
        t_.add(b(7) + QStringLiteral("verir: maliyet birimi (") + costUnit() + QStringLiteral(") bölü sınırlık birimi."));
        if (kmoLine_) {
            t_.add(b(7) + QStringLiteral("KMO sınırlığı kuru madde miktarları üzerindedir: değeri her yemin KMO'su"));
            t_.add(b(7) + QStringLiteral("çarpı KM miktarının toplamıdır (% x ") + AllTrim(weight_)
                   + QStringLiteral("), rasyonun kuru madde oranı değil."));
        }
        t_.add(b(7) + QStringLiteral("Sınırsız: aralığın o ucu yoktur."));
    }

    const Optimizer& o_;
    const Ranges& r_;
    const bool daily_;
    bool belowZero_ = false;  // a price range of a feed in the mix reaches below 0
    bool neverEnters_ = false;  // a feed left out enters at no price
    bool kmoLine_ = false;    // a daily ration's KMO row has a limit
    const QString file_;
    const QString currency_;
    const QString weight_;
    ReportText t_;
};

}  // namespace

// Empty when the problem has no file base; writeRangesReport then writes nothing and reports
// failure.
QString rangesReportFile()
{
    const QString base = PROBFILEBASE();
    return base.isEmpty() ? QString() : base + QStringLiteral(".ARL");
}

// Builds a fresh report on each call; reportFile is used only as the name shown in the heading.
QByteArray rangesReportBytes(const Optimizer& o, const Ranges& r, const QString& reportFile,
                             const QString& currency, const QString& weight)
{
    return RangesReport(o, r, reportFile, currency, weight).build().bytes();
}

bool writeRangesReport(const Optimizer& o, const Ranges& r, UserPort& port)
{
    // The file name is derived from the problem's own file base, so each problem has one ranges
    // report.
    QString file = rangesReportFile();
    bool written = false;
    if (!file.isEmpty()) {
        // A report already there under another letter case is replaced.
        QString shown = file;
        // When the file already exists under another letter case, that file is written and the
        // heading shows its real name. For example, a derived ".../P.ARL" with ".../p.arl" on disk
        // writes to ".../p.arl", and shown keeps the directory but takes the name "p.arl".
        if (const QString existing = findExistingPath(file); !existing.isEmpty()) {
            file = existing;
            shown.chop(QFileInfo(shown).fileName().size());
            shown += QFileInfo(existing).fileName();
        }
        const QByteArray bytes = rangesReportBytes(o, r, shown, o.CCURRENCY, o.CWEIGHTUNIT);
        written = writeOutputFile({QStringLiteral("aralık raporu"), file}, bytes, nullptr, problemInputs());
    }
    // CREPORTFILE changes only on success, so a failed write leaves the previous current report in
    // place.
    if (written)
        G().CREPORTFILE = file;
    else
        ERRMESS(port, kRangesWriteFailed);
    return written;
}

// Only problem types "K" (compound feed, KY_OPTIMIZER) and "G" (GR_OPTIMIZER) are handled. Any
// other type returns false without any message.
bool ARALIKRAPORU(UserPort& port, const OptimizerOptions& options)
{
    ActiveProblem& p = G();
    const QString type = p.APARAMS.value(PRM_TYPE);
    const bool compound = ExactEqual(type, QStringLiteral("K"));
    if (!compound && !ExactEqual(type, QStringLiteral("G")))
        return false;
    warnUnusedRatios(port, p);
    AALERT(port);
    bool found = false;
    // A fresh options object that copies only the iteration cap and the clock, so no other option
    // from the caller reaches this solve.
    OptimizerOptions o;
    o.iterationCap = options.iterationCap;
    o.clock = options.clock;
    // In place of the parameter dialog: the units of the problem's header.
    o.reportStep = [&](Optimizer& opt) {
        opt.closeWait();
        // The units come from the problem header. They must be set before writeRangesReport reads
        // CCURRENCY and CWEIGHTUNIT.
        opt.CAMOUNT = p.APARAMS.value(PRM_AMOUNT);
        opt.CCURRENCY = p.APARAMS.value(PRM_CURRENCY);
        opt.CWEIGHTUNIT = p.APARAMS.value(PRM_WEIGHT);
        // Without an optimum, found stays false and the step returns false after the message.
        if (!opt.optimumFound) {
            ERRBEEP(port);
            ERRMESS(port, ranges_text::kNoOptimum);
            return false;
        }
        // found is set before the ranges are computed, so the function returns true even when
        // ranging or writing fails; those failures have already shown their own message.
        found = true;
        const Ranges r = computeRanges(opt);
        if (!r.valid) {
            ERRBEEP(port);
            ERRMESS(port, ranges_text::kNoRanges);
            return false;
        }
        // Done: the status bar names the report, which is now the current
        // report (Rapor Editörü opens it).
        if (writeRangesReport(opt, r, port))
            port.statusText(QStringLiteral("Fiyat ve limit aralıkları yazıldı: ") + p.CREPORTFILE);
        // The return value reports that the ranges were computed, whether or not the file was
        // written.
        return true;
    };
    if (compound) {
        KY_OPTIMIZER opt(port, p, o);
        opt.DESTROY_OLDS();
    } else {
        GR_OPTIMIZER opt(port, p, o);
        opt.DESTROY_OLDS();
    }
    // Reached on every path after the optimiser is gone, including the refusals inside the report
    // step.
    port.waitClose();
    return found;
}

}  // namespace zeva

#pragma once
// zeva-solve's carbon footprint options:
//   --co2e FILE.csv     the feeds' factors: a list "yem maddesi;CO2e;LUC"
//                       (kg CO2e per kg as fed; LUC may be empty: not known; a fourth
//                       cell may name the source), a .xlsx or .ods sheet of
//                       the same, or a reference matrix's companion table
//                       (<TABLE>_KARBON.DBF)
//   --co2e-max KG       the cap: kg CO2e per tonne of a compound feed, per
//                       animal and day of a ration, as one more row of the
//                       problem solved ("CO2e", an upper limit); the reports
//                       are those of the capped optimum
//   --footprint FILE    the footprint report of the optimum (fixed-width text)
// Both of the last two want the factors: without --co2e those of the
// problem, in <NAME>_KARBON.DBF beside the problem file (the report not when
// the methane or the nitrogen and phosphorus options give it sections of
// their own, tools/methaneoption.h, tools/balanceoption.h). A cap is refused while a feed that can
// enter the formula has no factor; a cap no formula can meet says so with
// the least footprint possible, exit status 4.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zeva {

struct ActiveProblem;
namespace report {
class ReportText;
}
class Optimizer;
struct CarbonFactor;

inline constexpr const char* kCarbonUsage =
    "       --co2e FILE.csv [--co2e-max KG] [--footprint FILE]\n"
    "                 karbon ayak izi: FILE.csv yemlerin faktörleri (\"yem maddesi;CO2e;LUC\" satırları,\n"
    "                 yaş yemin kg'ı başına kg CO2e, LUC: arazi kullanım değişikliği payı; .xlsx, .ods ya da\n"
    "                 referans matrisin yanındaki AD_KARBON.DBF tablosu da olur); --co2e-max KG: karma yemin\n"
    "                 tonu (günlük rasyonda hayvan başına günü) için en çok KG kg CO2e, problemin bir satırı\n"
    "                 olarak (\"CO2e\", raporlar bu sınırlı optimumun raporlarıdır); faktörü olmayan ve\n"
    "                 formüle girebilecek bir yem varsa sınır reddedilir; karşılanamayan sınırda çıkış\n"
    "                 durumu 4; --footprint FILE: optimumun ayak izi raporu (sabit genişlikli metin);\n"
    "                 --co2e verilmezse --co2e-max ve --footprint problemin yanındaki AD_KARBON.DBF\n"
    "                 tablosunun (problemin karbon ayak izi faktörleri) faktörlerini kullanır\n";

struct CarbonRequest {
    QString factorsFile;
    QString capText;
    QString footprintFile;
    // Another section of the footprint report is asked (the methane, the
    // nitrogen and phosphorus balance): --footprint then wants no factors.
    bool otherSections = false;
    bool asked() const { return !factorsFile.isEmpty() || !capText.isEmpty() || !footprintFile.isEmpty(); }
};

// The problem's own factors, beside the open problem (<NAME>_KARBON.DBF).
QString problemFactorsFile();

class CarbonOption {
public:
    explicit CarbonOption(CarbonRequest request);
    ~CarbonOption();
    bool asked() const { return request_.asked(); }
    bool capped() const { return cap_.has_value(); }

    // The options' own rule, before anything is read: FALSE (a usage error)
    // when the cap or the report is asked without the factors or the cap is
    // no number; the reason on standard error.
    bool usable() const;
    // After the problem is opened: reads the factors and checks the cap
    // against the problem; FALSE with the reason on standard error, nothing
    // written.
    bool read(const ActiveProblem& problem);
    // The problem the optimiser solves: `problem` itself, or a copy with
    // the cap's row.
    const ActiveProblem& problemToSolve(const ActiveProblem& problem);
    // In the report step of the solve: the footprint of the formula found.
    void observe(const Optimizer& o);
    // After the solve: writes the footprint report when asked and there is an
    // optimum. FALSE when it could not be written.
    // `more` appends the other sections to the report's text (the whole
    // text when no factors are given).
    bool write(const QString& shownFile,
               const std::function<void(report::ReportText&, const QDateTime&)>& more = {}) const;
    // With no optimum under a cap: the text that says why (the least
    // footprint possible), empty when the problem has no formula even
    // without the cap.
    QString unmetCapText(const ActiveProblem& problem) const;
    // The factors read (after read()).
    const QList<CarbonFactor>& factors() const;

private:
    struct Data;
    CarbonRequest request_;
    std::optional<double> cap_;
    std::unique_ptr<Data> d_;
};

}  // namespace zeva

#pragma once
// zeva-solve's carbon footprint options with a plan (--plan):
//   --co2e FILE.csv           the feeds' factors, as for one problem
//                             (tools/carbonoption.h): a list, a sheet or a
//                             reference matrix's companion table
//   --plan-footprint FILE     the plan's footprint report
//                             (planning/planfootprint.h)
//   --plan-co2e-max KG        the most kg CO2e of the whole plan
//   --product-co2e-max KG     the most kg CO2e per tonne of each product
// The last three want --co2e. A cap is refused (exit status 1) while a feed
// that can enter a product lacks a factor; a cap no plan meets is told with
// the least possible, exit status 4, and only the plan report is written.

#include "planning/planfootprint.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zeva {

inline constexpr const char* kPlanFootprintUsage =
    "  --co2e FILE.csv      planla: yem maddelerinin karbon ayak izi faktörleri (tek problemdeki gibi)\n"
    "  --plan-footprint FILE  --co2e ile: planın ayak izi raporu (ürün başına kg CO2e ve kg CO2e/ton,\n"
    "                       dönemli planda dönemlerin toplamları, planın toplamı; faktörü olmayan yem\n"
    "                       maddesi varsa \"en az\" ve adları; sınırlar gölge fiyatlarıyla, TL/kg CO2e)\n"
    "  --plan-co2e-max KG   --co2e ile: planın tamamı için en çok KG kg CO2e (bütün ürünlerin ortak satırı)\n"
    "  --product-co2e-max KG  --co2e ile: her ürünün tonu için en çok KG kg CO2e (her üründe bir satır);\n"
    "                       formüle girebilecek bir yem maddesinin faktörü yoksa sınır reddedilir (çıkış\n"
    "                       durumu 1); karşılanamayan sınırda en az mümkün olan söylenir (çıkış durumu 4)\n";

struct PlanFootprintRequest {
    QString factorsFile;
    QString reportFile;
    QString totalCapText;
    QString productCapText;
    bool asked() const
    {
        return !factorsFile.isEmpty() || !reportFile.isEmpty() || !totalCapText.isEmpty() || !productCapText.isEmpty();
    }
};

class PlanFootprintOption {
public:
    explicit PlanFootprintOption(PlanFootprintRequest request) : request_(std::move(request)) {}
    bool asked() const { return request_.asked(); }
    // The options' own rule, before anything is read: FALSE (a usage error,
    // told on standard error) when a report or a cap is asked without the
    // factors or a cap is no number.
    bool usable();
    // Reads the factors (the header rule knowing the plan's feeds); FALSE
    // with the reason told, nothing written.
    bool read(const planning::Plan& plan, const QString& planFolder);
    const QList<CarbonFactor>& factors() const { return factors_; }
    const planning::PlanCaps& caps() const { return caps_; }
    const QString& reportFile() const { return request_.reportFile; }
    const QString& factorsFile() const { return request_.factorsFile; }
    // Writes the footprint report of a solved plan when asked; FALSE when it
    // could not be written.
    bool write(const planning::PlanSolution& s, const QString& planShown, const QDateTime& when) const;
    bool write(const planning::PeriodPlanSolution& s, const QString& planShown, const QDateTime& when) const;

private:
    PlanFootprintRequest request_;
    QList<CarbonFactor> factors_;
    planning::PlanCaps caps_;
};

}  // namespace zeva

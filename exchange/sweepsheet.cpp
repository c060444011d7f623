#include "exchange/sweepsheet.h"

namespace zeva {

Sheet sweepSheet(const SweepResult& r)
{
    Sheet sheet;
    sheet.name = QStringLiteral("Tarama");
    SheetRow titles = {SheetCell::ofText(QStringLiteral("Adım")), SheetCell::ofText(QStringLiteral("Değer")),
                       SheetCell::ofText(QStringLiteral("Maliyet")), SheetCell::ofText(QStringLiteral("Durum"))};
    for (const QString& f : r.feeds)
        titles.append(SheetCell::ofText(r.dailyRation ? f + QStringLiteral(" (kuru madde)") : f));
    sheet.rows.append(titles);
    for (size_t k = 0; k < r.steps.size(); ++k) {
        const SweepStep& s = r.steps[k];
        SheetRow row = {SheetCell::ofNumber(double(k)), SheetCell::ofNumber(s.value),
                        s.optimum ? SheetCell::ofNumber(s.cost) : SheetCell(), SheetCell::ofText(s.status())};
        if (s.optimum)
            for (double a : s.amounts)
                row.append(SheetCell::ofNumber(a));
        sheet.rows.append(row);
    }
    return sheet;
}

}  // namespace zeva

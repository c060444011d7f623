#pragma once
// zeva-solve's options for a problem without an optimum:
//   --relax-csv FILE            the smallest relative move of the nutrient and
//                               ratio limits that gives an optimum, one line
//                               per limit moved (name, kind, limit, reached
//                               value, change in %); --feeds-csv then gets
//                               the formula of the relaxed problem
//   --relax-weight LIMIT=W      a limit's weight in that move (repeatable;
//                               LIMIT may be "NAME#Sabit", "#Alt", "#Üst")
// The exit status stays that of no optimum.

#include "core/csvfile.h"

#include <QString>
#include <QStringList>

namespace zeva {

inline constexpr const char* kRelaxUsage =
    "       --relax-csv FILE: optimum yoksa, besin maddesi ve oran sınırlıklarının optimum veren en\n"
    "                 küçük göreli kaydırılması, CSV olarak (ad, tür, sınır, ulaşılan değer, % değişim);\n"
    "                 --feeds-csv o zaman gevşetilmiş problemin formülünü alır; çıkış durumu 4 kalır\n"
    "       --relax-weight LIMIT[#Sabit|#Alt|#Üst]=W: sınırlığın ağırlığı (varsayılan 1; ağır olan en son kayar)\n";

// Takes one --relax-weight value; a bad one is told on standard error and
// answers false.
bool takeRelaxWeight(QStringList& weights, const QString& given);

// After a solve of the problem in G() that found no optimum: the diagnosis,
// the relaxation CSV and (when `feedsCsvFile` is given) the relaxed
// formula's feeds CSV, each in `form` or a workbook by its name. What it
// finds is told on standard error. Answers false when a file could not be
// written.
bool writeRelaxOutputs(const QString& relaxCsvFile, const QStringList& weights, const QString& feedsCsvFile,
                       CsvForm form = CsvForm::Plain);

}  // namespace zeva

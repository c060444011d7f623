#pragma once
// zeva-solve's safety-margin options:
//   --sd FILE.csv       standard deviations, "feed;nutrient;standard deviation"
//                       a line, on top of those kept beside the problem (a
//                       list file or an .xlsx or .ods sheet, read by the
//                       import's reader and the lists' one header rule)
//   --probability P     0.5 <= P < 1 (decimal point or comma): every lower or
//                       upper nutrient limit that has a standard deviation is
//                       met with probability P; only with --sd and a list that
//                       holds a line
// With either, the safe formula is solved instead of the mean-value one and
// its report is written beside the problem ("<NAME>_GUVENLI.TXT"); the CSV
// options give the safe formula. The problem file and the file of standard
// deviations beside it are not changed.

#include "core/csvfile.h"

#include <QString>

#include <optional>

namespace zeva {

inline constexpr const char* kSafetyUsage =
    "       --sd FILE.csv --probability P\n"
    "                 güvenli formül: standart sapması verilen her besin maddesi sınırı (\"yem;besin\n"
    "                 maddesi;standart sapma\" satırları) P olasılığıyla karşılanır (0.5 <= P < 1,\n"
    "                 ondalık nokta ya da virgül; --sd olmadan olmaz);\n"
    "                 raporu problemin yanında (AD_GUVENLI.TXT); --feeds-csv ve --limits-csv ile o\n"
    "                 formül (sınırlıklara karışımın standart sapması ve ulaşılan olasılık eklenir);\n"
    "                 geçişler tükendiğinde de çıkış durumu 4\n";

struct SafetyRequest {
    QString sdFile;
    QString probability;
    QString feedsCsv;
    QString limitsCsv;
    CsvForm csvForm = CsvForm::Plain;  // of the CSV files (--csv-tr: Turkish)
    bool asked() const { return !sdFile.isEmpty() || !probability.isEmpty(); }
};

// Runs the safe solve on the problem opened into G(). Exit status: 0 every
// file written; 1 the solve was refused; 2 a bad value or list (its reason on
// standard error, nothing written); 3 a file not written; 4 no optimum, or
// the passes ran out (the report written).
int runSafetyOption(const SafetyRequest& request);

}  // namespace zeva

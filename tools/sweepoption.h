#pragma once
// zeva-solve's --sweep option:
//   --sweep price:FEED:FROM:TO:STEPS
//   --sweep limit:ROW:FROM:TO:STEPS
// FEED is a feed's name; ROW a nutrient's, a ratio's ("A/B") or a feed's
// name, optionally followed by "#Sabit", "#Alt" or "#Üst" to say which of its
// limits (none: the fixed one, else the lower, else the upper). The value
// runs from FROM to TO (a decimal comma or a point, as the dialog takes
// them) in STEPS steps (at most 200), each step solved; the steps go to
// standard output as CSV (core/csvfile; --csv-tr: the Turkish form). The
// problem file is not changed and no report is written.

#include "core/csvfile.h"

#include <QString>

namespace zeva {

// The option's line of the usage text.
inline constexpr const char* kSweepUsage =
    "       --sweep price:FEED:FROM:TO:STEPS | limit:ROW[#Sabit|#Alt|#Üst]:FROM:TO:STEPS\n"
    "                 FROM'dan TO'ya STEPS+1 değer çözülür (STEPS <= 200; FROM ve TO ondalık virgül\n"
    "                 ya da noktayla, \"1.234\" iki türlü okunabildiğinden reddedilir); adımlar CSV\n"
    "                 olarak standart çıktıya (adım, değer, maliyet, durum, yem maddesi başına bir miktar)\n";

// Reads FROM or TO: a decimal comma ("0,5") or point ("0.5"), a sign, points
// grouping thousands before a decimal comma ("1.234,5"). A point followed by
// exactly three digits ("1.234") could be either mark and is refused, unless
// the whole part is 0. Answers the reason of a refusal, empty when taken.
QString readSweepBound(const QString& text, double* value);

// Parses the option's value and runs the sweep on the problem opened into
// G(). `form` is the CSV form of the steps; with `outPath` the steps go into
// that file instead of standard output, through the atomic writer (a name
// ending in .xlsx or .ods gets a workbook, see tools/outputwriter.h). Exit
// status: 0 the CSV was written; 1 every step was refused (the reason on
// standard error); 2 a bad value (its reason on standard error); 3 the file
// could not be written.
int runSweepOption(const QString& given, CsvForm form = CsvForm::Plain, const QString& outPath = QString());

}  // namespace zeva

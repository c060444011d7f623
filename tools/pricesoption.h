#pragma once
// zeva-solve's --prices FILE: a supplier's price list (a list file, or an
// .xlsx or .ods sheet, read as the program's import reads it) taken for one
// solve. The file is read whole before the problem is opened; its lines are
// read and matched after, the first line a header by the lists' one rule
// (the problem's feeds are the names the run knows); a refused line, two feeds answering one name, or a list of which no price is
// taken stops the run before anything is written. Standard error names every
// name of the list the problem lacks and ends with one summary line (how many
// prices were taken, how many names the problem lacks), written when the
// PricesOption goes out of scope.

#include "core/pricelist.h"

#include <QString>

namespace zeva {

class PricesOption {
public:
    explicit PricesOption(QString path) : path_(std::move(path)) {}
    ~PricesOption();
    PricesOption(const PricesOption&) = delete;
    PricesOption& operator=(const PricesOption&) = delete;

    bool given() const { return !path_.isEmpty(); }
    // Reads the list; false (the reason on standard error) when refused.
    bool read();
    // Matches the list against the open problem and puts its prices in;
    // false (the reason on standard error, the problem unchanged) when refused.
    bool apply();

private:
    QString path_;
    ListFile rows_;
    PriceList list_;
    PriceMatch match_;
    bool matched_ = false;
};

}  // namespace zeva

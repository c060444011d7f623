#pragma once
// zeva-solve's --prices FILE: a supplier's price list taken for one solve.
// The list is read whole before the problem is opened and matched after; a
// refused line, two feeds answering one name, or a list of which no price is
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
    PriceList list_;
    PriceMatch match_;
    bool matched_ = false;
};

}  // namespace zeva

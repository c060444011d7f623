#pragma once
// zeva-solve's --prices FILE: a supplier's price list (a list file, or an
// .xlsx or .ods sheet) taken for one solve, read as the program's windows
// read a supplier's sheet (exchange/importsource.h): the same layout guess
// (the header row, the name column and the price column by what their
// headers say; title rows, a units row, total rows and footnotes left out), a
// price with a currency mark read, the names through the supplier mapping
// kept beside the reference tables (YMESLEME.DBF). The layout guessed may be
// given instead, in part or whole: --sheet NAME, --header-row N,
// --name-column C, --price-column C (C a column letter or the header's text).
// A workbook of several sheets is read only with --sheet. The file is read
// whole before the problem is opened; its lines are laid out and matched
// after, the problem's feeds the names the run knows (a line naming one is
// data). A plain list ("feed name;price" lines) that cannot be read is
// refused by the list reader's own words. A refused line, two feeds
// answering one name, or a list of which no price is taken stops the run
// before anything is written. Standard error tells what was left out of the
// sheet (the rows the file hides among them), names every name of the list
// the problem lacks and ends with one summary line (how many prices were
// taken, how many names the problem lacks), written when the PricesOption
// goes out of scope.
// The supplier (--supplier NAME, else the one last used in the program for a
// file of the list's name key, exchange/supplierlayout.h) names the layout
// kept for it in the program (YMDUZEN.DBF), taken before the guess when it
// fits the sheet, the options given winning over it; its sheet is read when
// a workbook of several sheets is given without --sheet. Only its own name
// choices and those kept for every supplier apply. When the supplier has a
// kept layout or is named, standard error says which layout was used (the
// supplier's kept one, the guess, the one given); a run without either says
// what it always said.

#include "core/pricelist.h"
#include "exchange/supplierlayout.h"

#include <QString>

namespace zeva {

// The layout options of --prices, as given (empty: guessed).
struct PricesLayoutOptions {
    QString sheet;
    QString headerRow;
    QString nameColumn;
    QString priceColumn;
    QString supplier;  // the supplier the list comes from; empty: by the file's name
    // The problem solved: the supplier's files are looked for beside the
    // reference tables of its data folder (the folder above its own), else
    // in the data folder the settings record.
    QString problem;
    bool any() const { return !headerRow.isEmpty() || !nameColumn.isEmpty() || !priceColumn.isEmpty(); }
};

// The usage lines of the options above, in Turkish.
extern const char* const kPricesLayoutUsage;

// TRUE when `text` is a header row's number (0: none).
bool validHeaderRow(const QString& text);

// The as-fed reference table a supplier's files stand beside, for a run on
// `problem`: that of the problem's data folder (the folder above the
// problem's), else that of the data folder the settings record; empty when
// there is neither.
QString supplierTablePath(const QString& problem);

// The line of standard error that says which layout read the sheet at
// `path` (empty when nothing is told): told when the supplier has a kept
// layout or was `named`. `given`: the layout was given on the command line;
// `laidOut`: the sheet was laid out (a plain list read line by line has no
// layout to tell).
QString layoutUsedLine(const QString& path, const SupplierLayoutChoice& choice, const ImportLayout& layout, bool named,
                       bool given = false, bool laidOut = true);

// The line of standard error that says which of several columns whose
// header names a price ("Liste Fiyatı", "Birim Fiyat") a guessed `layout`
// took, and `hint` (how to take another); empty when fewer than two headers
// of its header row name a price.
QString severalPricesLine(const QString& path, const ListFile& rows, const ImportLayout& layout, const QString& hint);

class PricesOption {
public:
    explicit PricesOption(QString path, PricesLayoutOptions layout = {})
        : path_(std::move(path)), options_(std::move(layout))
    {
    }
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
    PricesLayoutOptions options_;
    QString supplier_;
    QString tablePath_;  // the as-fed table the supplier's files stand beside
    QList<KeptLayout> layouts_;
    ListFile rows_;
    PriceList list_;
    PriceMatch match_;
    bool matched_ = false;
};

}  // namespace zeva

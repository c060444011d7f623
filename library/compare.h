#pragma once
// Two versions of a problem side by side: what the nutritionist changed
// between them and what it did to the formula. Each version's bytes are read
// as a problem file into a problem of its own (never the active problem) and
// solved as the re-pricing worklist solves (exchange/reprice.h), so the
// comparison shows the cost and the formula each version gives today.
//
// Feeds are matched by name (trimmed, with the Turkish case rules); a name
// a problem holds twice is matched in order. Nutrients likewise; ratios by
// their two nutrients. A cell compares by its number when both sides hold
// one ("10.5" and "10.500" are the same price), else by its trimmed text.

#include "library/library.h"
#include "core/reporttext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeva {

// One value that differs: what it is ("fiyat", "alt sınır", ...), the two
// texts (trimmed; empty: none), and the difference when both are numbers.
struct CompareChange {
    QString subject;  // the feed, the nutrient or "A / B" of a ratio
    QString what;
    QString left;
    QString right;
    std::optional<double> difference;  // right - left
};

// A row of the two formulas: a feed's share of the mix (%) in each.
struct CompareShare {
    QString feed;
    std::optional<double> left;  // empty: the version has no such feed
    std::optional<double> right;
};

// One version as the comparison read and solved it.
struct CompareSide {
    LibraryVersion version;
    QString error;          // could not be fetched or read as a problem; nothing else is filled
    bool dailyRation = false;
    QString costUnit;       // "TL/Kg", "TL/HB"
    bool solved = false;    // the solve ran (else `refusal` says why)
    bool optimum = false;
    QString refusal;
    double cost = 0.0;
};

struct VersionComparison {
    CompareSide left;
    CompareSide right;
    QList<CompareChange> header;     // type, amount, units
    QStringList feedsOnlyLeft;
    QStringList feedsOnlyRight;
    QList<CompareChange> feeds;      // price and the three limits of feeds in both
    QStringList nutrientsOnlyLeft;
    QStringList nutrientsOnlyRight;
    QList<CompareChange> nutrients;  // unit and the three limits of nutrients in both
    QStringList ratiosOnlyLeft;      // "A / B"
    QStringList ratiosOnlyRight;
    QList<CompareChange> ratios;     // the three limits
    QList<CompareChange> analyses;   // matrix cells of a feed and a nutrient both hold ("MISIR / HP")
    QList<CompareShare> formula;     // every feed of either, left's order first
    bool comparable() const { return left.error.isEmpty() && right.error.isEmpty(); }
};

// Reads, solves and compares the two versions. The active problem is never
// reached.
VersionComparison compareVersions(const LibraryFetched& left, const LibraryFetched& right);

// The comparison as the program's fixed-width report (100 characters a line).
report::ReportText compareReportText(const VersionComparison& comparison);

// The report's text, its lines joined by line feeds.
QString compareReport(const LibraryFetched& left, const LibraryFetched& right);

}  // namespace zeva

#pragma once
// A reference matrix ("MATNRC.DBF", "MATKUMAD.DBF" or a company's own) kept
// in the library: its feeds and their analyses (every nutrient column, KMO
// among them; the unit row and the price column are not analyses), so that
// every nutritionist of the company works from one table.
//
// Publishing a table adds the feeds the library lacks and sets the values
// that differ, in one transaction: a table that cannot be read whole writes
// nothing, and a value that did not change is not written again (the audit
// trail holds only what changed). A feed the file no longer has stays in the
// library. Reading it back gives each feed with its values.

#include "library/library.h"

#include <QList>
#include <QMap>
#include <QString>

namespace zeva {

struct ReferenceTablePublished : LibraryAnswer {
    int feedsAdded = 0;
    int valuesChanged = 0;
};

// Publishes the reference table at `path` under its file name without the
// extension ("MATNRC").
ReferenceTablePublished publishReferenceTable(Library& library, const QString& path);

struct LibraryFeed {
    QString name;
    QMap<QString, double> values;  // nutrient -> value; a value the table left empty is absent
};

struct ReferenceTableRead : LibraryAnswer {
    QList<LibraryFeed> feeds;  // by name
};

// The feeds and analyses of a table the library keeps.
ReferenceTableRead readReferenceTable(Library& library, const QString& tableName);

}  // namespace zeva

#pragma once
// The carbon factors of a reference matrix ("MATNRC.DBF" -> "MATNRC_KARBON.DBF"
// in the data directory, core/carbon.h) go with its feeds into a problem:
// when feeds are taken from the table ("Seçerek Oluştur", "Yem Maddesi
// Ekle"), their factors are written into the problem's own file
// ("<NAME>_KARBON.DBF", core/carbonfile.h) at once. A factor the problem's
// file already has for the feed is kept. A missing companion takes nothing;
// a damaged one takes nothing and says so; neither stops the feed-taking.

#include "refmatrix/refvariability.h"

#include <QList>
#include <QString>

namespace zeva {

class UserPort;

// The companion of a reference table in the data directory.
QString referenceCarbonPath(const QString& tableName);

// Takes the factors of `feeds` from the companion of `tableName` into the
// open problem's file; answers how many were written (0 also when there was
// nothing to take, or on a refusal, which a box tells).
int takeReferenceCarbonFactors(UserPort& port, const QString& tableName, const QList<ReferenceFeedTaken>& feeds);

namespace refcarbon_text {
QString companionUnreadable(const QString& file, const QString& why);
QString problemFileUnreadable(const QString& file, const QString& why);
}  // namespace refcarbon_text

}  // namespace zeva

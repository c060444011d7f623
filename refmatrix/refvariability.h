#pragma once
// The standard deviations of a reference matrix: a companion table beside it,
// named after it as a problem's variability file is named after the problem
// ("MATNRC.DBF" -> "MATNRC_SS.DBF", "MATKUMAD.DBF" -> "MATKUMAD_SS.DBF"). It
// has the layout of the problem's file (core/safety.h) with room for the whole
// reference name of a feed (YMADI C(25)); only standard deviations ("S") are
// written, per feed (its name in the reference table) and nutrient (the field
// name). Probability records have no meaning here and are passed over.
//
// When feeds are taken from a reference matrix into the active problem
// ("Seçerek Oluştur", "Yem Maddesi Ekle", "Besin Maddesi Ekle"), their
// standard deviations for the problem's nutrients go into the problem's
// variability file ("<NAME>_SS.DBF" beside the problem file) and are written
// there at once, as the variability window saves. A value the problem's file
// already has for that feed and nutrient is kept: the user may have typed it,
// or it was taken from an analysis of the feed. A missing companion takes
// nothing; a damaged one takes nothing and says so; neither stops the
// feed-taking.

#include "core/safety.h"
#include "platform/dbf.h"
#include "platform/filefingerprint.h"

#include <QList>
#include <QString>

namespace zeva {

class UserPort;

// Width of the feed name in the companion: the reference table's YM_ADI.
inline constexpr int kReferenceFeedNameWidth = 25;

// "MATNRC.DBF" -> "MATNRC_SS.DBF" (the letter case of the table's name).
QString referenceSafetyFileName(const QString& tableName);
// The companion of a reference table in the data directory.
QString referenceSafetyPath(const QString& tableName);

// The companion's fields, in order.
QList<DbfField> referenceSafetyFields();

// Reads a companion: a missing file is no data. A file that is no table or has
// a record that cannot be read is refused whole (FALSE, `error` says why);
// probability records are left out of `data`.
bool readReferenceSafetyData(const QString& path, SafetyData* data, QString* error,
                             FileFingerprint* fingerprint = nullptr);
// Writes the standard deviations of `data` atomically.
bool writeReferenceSafetyData(const QString& path, const SafetyData& data, QString* error);
// The companion window's save: asks first (mayWriteOver) when the file changed
// on disk since `fingerprint`; a failed write shows the error box. On success
// the fingerprint is that of the file written.
bool saveReferenceSafetyData(UserPort& port, const QString& path, const SafetyData& data,
                             FileFingerprint* fingerprint);

// A feed taken from a reference table: its name there (trimmed) and its name
// in the problem.
struct ReferenceFeedTaken {
    QString referenceName;
    QString problemName;
};

// Takes the standard deviations of `feeds` for `nutrients` from the companion
// of `tableName` into the open problem's variability file; values the file has
// are kept. Answers how many values were written (0 also when nothing was
// there to take, or on a refusal, which a box tells).
int takeReferenceDeviations(UserPort& port, const QString& tableName, const QList<ReferenceFeedTaken>& feeds,
                            const QStringList& nutrients);

namespace refsafety_text {
// "<file> okunamadı:" + reason + kNothingTaken.
QString companionUnreadable(const QString& file, const QString& why);
QString problemFileUnreadable(const QString& file, const QString& why);
}  // namespace refsafety_text

}  // namespace zeva

/*
 * Turns a file on disk into a LibraryPublish ready to send. The name and kind come from the path
 * alone, and the bytes come from one fingerprinted read. The file's content then decides what else
 * is checked. A *.ZPL file must also parse through the plan reader, which opens the file again, so
 * the fingerprint is checked afterwards. Any other file must parse as a DBF problem table and is
 * then solved by the re-pricing solver so that the version can carry a cost per unit. A failed
 * solve only adds a note, not an error.
 */
#include "library/publishfile.h"

#include "core/activeproblem.h"
#include "core/problemfile.h"
#include "exchange/reprice.h"
#include "planning/plan.h"
#include "platform/dbf.h"
#include "platform/filefingerprint.h"
#include "platform/runtime.h"

#include <QFileInfo>

namespace zeva {

QString libraryKindOfFile(const QString& path)
{
    // Only the last suffix counts, compared without regard to case: "a.ZPL" and "a.zpl" are plans,
    // while "a.zpl.bak" has suffix "bak" and is a problem.
    return QFileInfo(path).suffix().compare(QLatin1String("zpl"), Qt::CaseInsensitive) == 0 ? QStringLiteral("plan")
                                                                                            : QStringLiteral("problem");
}

QString libraryNameOfFile(const QString& path)
{
    // completeBaseName drops only the last extension, so "x.y.ZVF" gives "x.y".
    return QFileInfo(path).completeBaseName();
}

bool readPublishFile(const QString& path, LibraryPublish* publish, QString* error, QString* note)
{
    const QString shown = QFileInfo(path).fileName();
    // Name, kind and file name are filled in before any check, so a refused file still leaves them
    // set for the caller.
    publish->name = libraryNameOfFile(path);
    publish->kind = libraryKindOfFile(path);
    publish->fileName = shown;
    // A name of only blanks is refused, because the schema's documents table requires a name that
    // is not blank after trimming.
    if (publish->name.trimmed().isEmpty()) {
        *error = shown + QStringLiteral(": dosyanın adı yok; kütüphanede adıyla tutulur.");
        return false;
    }
    QByteArray bytes;
    FileFingerprint read;
    QString why;
    // On failure the reader's own message is used when it gives one, since it already names the
    // file; otherwise the path is named.
    if (!FileFingerprint::read(path, &bytes, &read, &why)) {
        *error = why.isEmpty() ? path + QStringLiteral(": okunamadı.") : why;  // the reader names the file
        return false;
    }
    // The whole file is stored for both kinds; the parsing below only validates it or derives the
    // cost.
    publish->content = bytes;
    if (publish->kind == QLatin1String("plan")) {
        // The plan reader reads the file itself: the bytes sent are the
        // bytes it took only when the file did not change in between.
        QList<planning::PlanLine> lines;
        // readPlanFile opens the path again, so the parsed lines serve only as a check and are not
        // kept.
        if (!planning::readPlanFile(path, &lines, &why)) {
            *error = why;
            return false;
        }
        // The fingerprint is checked after the plan parse, because the gap that matters lies
        // between the first read and the plan reader's own read.
        if (read.changedOnDisk()) {
            *error = shown + QStringLiteral(": dosya okunurken değişti; yeniden deneyin.");
            return false;
        }
        return true;
    }
    DbfTable table;
    // The table is parsed from the same bytes that are sent, so no second read or fingerprint
    // check is needed; the parser's reason, if any, is added in parentheses.
    if (!DbfTable::fromBytes(bytes, &table, &why) || !isProblemTable(table)) {
        *error = shown + QStringLiteral(": bir problem dosyası değil");
        if (!why.isEmpty())
            *error += QStringLiteral(" (") + why + QLatin1Char(')');
        *error += QStringLiteral("; kütüphaneye yalnızca problem (.ZVF) ve üretim planı (.ZPL) dosyaları kaydedilir.");
        return false;
    }
    ActiveProblem p;
    AKTPRODIZOLUSTUR(table, p);
    // The cost of the optimum per unit, as the re-pricing solves it.
    const RepriceSolved solved = solveForReprice(p);
    // A PRM_TYPE of "G" selects the fixed unit "HB"; otherwise the weight parameter is used, so
    // currency "TL" and weight "Kg" give "TL/Kg".
    const bool daily = p.APARAMS.value(PRM_TYPE) == QLatin1String("G");
    // Without an optimum no cost is set, and the note is written only when the caller passes one,
    // with the solver's refusal collapsed to one line.
    if (solved.optimum) {
        publish->cost = solved.cost;
        publish->costUnit = AllTrim(p.APARAMS.value(PRM_CURRENCY)) + QLatin1Char('/') +
                            (daily ? QStringLiteral("HB") : AllTrim(p.APARAMS.value(PRM_WEIGHT)));
    } else if (note)
        *note = shown
                + (solved.refusal.isEmpty() ? QStringLiteral(": optimum çözüm bulunamadı")
                                            : QStringLiteral(": çözülemedi (") + solved.refusal.simplified()
                                                  + QLatin1Char(')'))
                + QStringLiteral("; sürüm maliyetsiz kaydedilir.");
    // A problem with no optimum still succeeds and is published without a cost.
    return true;
}

}  // namespace zeva

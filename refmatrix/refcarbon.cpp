#include "refmatrix/refcarbon.h"

#include "core/carbonfile.h"
#include "core/messages.h"
#include "core/pricelist.h"
#include "platform/runtime.h"
#include "refmatrix/refcommands.h"

#include <QFileInfo>
#include <QSet>

namespace zeva {

namespace refcarbon_text {

QString companionUnreadable(const QString& file, const QString& why)
{
    return QStringLiteral("Referans matrisin karbon ayak izi tablosu (%1) okunamadı:\n%2\n\n"
                          "Yem maddeleri alındı, karbon ayak izi faktörleri alınmadı.")
        .arg(file, why);
}

QString problemFileUnreadable(const QString& file, const QString& why)
{
    return QStringLiteral("Karbon ayak izi faktörleri dosyası (%1) okunamadı:\n%2\n\n"
                          "Yem maddeleri alındı, referans matristeki karbon ayak izi faktörleri alınmadı.")
        .arg(file, why);
}

}  // namespace refcarbon_text

QString referenceCarbonPath(const QString& tableName)
{
    return referenceTablePath(referenceCarbonFileName(tableName));
}

int takeReferenceCarbonFactors(UserPort& port, const QString& tableName, const QList<ReferenceFeedTaken>& feeds)
{
    const QString problemPath = carbonFile();
    if (feeds.isEmpty() || problemPath.isEmpty() || G().CDATAPATH.isEmpty())
        return 0;
    const QString companion = findExistingPath(referenceCarbonPath(tableName));
    if (companion.isEmpty())
        return 0;  // the table carries no factors
    QList<CarbonFactor> reference;
    QString why;
    if (!readCarbonTable(companion, &reference, &why)) {
        UYARI(port, refcarbon_text::companionUnreadable(QFileInfo(companion).fileName(), why));
        return 0;
    }
    // The factors of the feeds taken, under their names in the problem,
    // before the problem's file is read: nothing to take leaves it as it is.
    QList<CarbonFactor> found;
    for (const ReferenceFeedTaken& f : feeds) {
        const QString key = turkishNameKey(AllTrim(f.referenceName));
        for (const CarbonFactor& c : reference)
            if (turkishNameKey(c.feed) == key && !AllTrim(f.problemName).isEmpty()) {
                CarbonFactor taken = c;
                taken.feed = AllTrim(f.problemName);
                found.append(taken);
                break;
            }
    }
    if (found.isEmpty())
        return 0;

    QList<CarbonFactor> problem;
    FileFingerprint fingerprint;
    if (!readCarbonTable(problemPath, &problem, &why, &fingerprint)) {
        UYARI(port, refcarbon_text::problemFileUnreadable(QFileInfo(problemPath).fileName(), why));
        return 0;
    }
    QSet<QString> has;
    for (const CarbonFactor& c : problem)
        has.insert(turkishNameKey(c.feed));
    int taken = 0;
    for (const CarbonFactor& c : found) {
        const QString key = turkishNameKey(c.feed);
        if (has.contains(key))
            continue;  // the problem's own value stays
        has.insert(key);
        problem.append(c);
        ++taken;
    }
    if (taken == 0)
        return 0;
    const QString existing = findExistingPath(problemPath);
    return saveCarbonTable(port, existing.isEmpty() ? problemPath : existing, problem, &fingerprint) ? taken : 0;
}

}  // namespace zeva

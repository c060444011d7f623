#include "refmatrix/refvariability.h"

#include "core/activeproblem.h"
#include "core/messages.h"
#include "platform/runtime.h"
#include "refmatrix/refcommands.h"

#include <QFileInfo>

namespace zeva {

namespace refsafety_text {

QString companionUnreadable(const QString& file, const QString& why)
{
    return QStringLiteral("Referans matrisin standart sapma dosyası (%1) okunamadı:\n%2\n\n"
                          "Yem maddeleri alındı, standart sapmaları alınmadı.")
        .arg(file, why);
}

QString problemFileUnreadable(const QString& file, const QString& why)
{
    return QStringLiteral("Besin maddesi değişkenliği dosyası (%1) okunamadı:\n%2\n\n"
                          "Yem maddeleri alındı, referans matristeki standart sapmaları alınmadı.")
        .arg(file, why);
}

}  // namespace refsafety_text

QString referenceSafetyFileName(const QString& tableName)
{
    const int point = tableName.lastIndexOf(QLatin1Char('.'));
    const QString base = point < 0 ? tableName : tableName.left(point);
    return base + QStringLiteral("_SS.DBF");
}

QString referenceSafetyPath(const QString& tableName)
{
    return referenceTablePath(referenceSafetyFileName(tableName));
}

QList<DbfField> referenceSafetyFields()
{
    return {{QStringLiteral("TUR"), 'C', 1, 0},
            {QStringLiteral("YMADI"), 'C', kReferenceFeedNameWidth, 0},
            {QStringLiteral("BMADI"), 'C', kBmNameWidth, 0},
            {QStringLiteral("SINIR"), 'C', 3, 0},
            {QStringLiteral("DEGER"), 'N', 16, 6}};
}

bool readReferenceSafetyData(const QString& path, SafetyData* data, QString* error, FileFingerprint* fingerprint)
{
    if (!readSafetyData(path, data, error, fingerprint))
        return false;
    data->probabilities.clear();
    return true;
}

bool writeReferenceSafetyData(const QString& path, const SafetyData& data, QString* error)
{
    DbfTable t(referenceSafetyFields());
    for (const SafetyData::Deviation& d : data.deviations) {
        const int r = t.appendRecord();
        t.setValue(r, 0, QStringLiteral("S"));
        t.setValue(r, 1, d.feed);
        t.setValue(r, 2, d.nutrient);
        t.setValue(r, 4, DbfTable::numberText(d.sd, 16, 6));
    }
    return writeDbfFile(path, t, error);
}

bool saveReferenceSafetyData(UserPort& port, const QString& path, const SafetyData& data, FileFingerprint* fingerprint)
{
    return writeOverChecked(port, path, fingerprint, QStringLiteral("Referans matrisin standart sapma dosyası yazılamadı:"),
                            [&](QString* error) { return writeReferenceSafetyData(path, data, error); });
}

int takeReferenceDeviations(UserPort& port, const QString& tableName, const QList<ReferenceFeedTaken>& feeds,
                            const QStringList& nutrients)
{
    const QString problemPath = safetyFile();
    if (feeds.isEmpty() || nutrients.isEmpty() || problemPath.isEmpty() || G().CDATAPATH.isEmpty())
        return 0;
    const QString companion = referenceSafetyPath(tableName);
    if (findExistingPath(companion).isEmpty())
        return 0;  // the table carries no standard deviations
    SafetyData reference;
    QString why;
    if (!readReferenceSafetyData(companion, &reference, &why)) {
        UYARI(port, refsafety_text::companionUnreadable(QFileInfo(companion).fileName(), why));
        return 0;
    }

    // What the companion holds for the feeds taken, before the problem's file
    // is read: nothing to take leaves that file as it is.
    QList<SafetyData::Deviation> found;
    for (const ReferenceFeedTaken& f : feeds)
        for (const QString& n : nutrients)
            if (const auto sd = reference.sdOf(f.referenceName, n); sd && *sd > 0.0)
                found.append({AllTrim(f.problemName), AllTrim(n), *sd});
    if (found.isEmpty())
        return 0;

    SafetyData problem;
    FileFingerprint fingerprint;
    if (!readSafetyData(problemPath, &problem, &why, &fingerprint)) {
        UYARI(port, refsafety_text::problemFileUnreadable(QFileInfo(problemPath).fileName(), why));
        return 0;
    }
    int taken = 0;
    for (const SafetyData::Deviation& d : found) {
        if (d.feed.isEmpty() || problem.sdOf(d.feed, d.nutrient))
            continue;  // the problem's own value stays
        problem.setSd(d.feed, d.nutrient, d.sd);
        ++taken;
    }
    if (taken == 0)
        return 0;
    return saveSafetyData(port, problemPath, problem, &fingerprint) ? taken : 0;
}

}  // namespace zeva

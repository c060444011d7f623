#include "tools/libraryoption.h"

#include "core/activeproblem.h"
#include "core/optimizer.h"
#include "core/problemfile.h"
#include "core/quietport.h"
#include "planning/plan.h"
#include "platform/dbf.h"
#include "platform/filefingerprint.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFileInfo>

#include <libpq-fe.h>

#include <memory>
#include <optional>

namespace zeva {

namespace {

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

QString costText(const LibraryVersion& v)
{
    if (!v.cost)
        return QStringLiteral("-");
    return QString::number(*v.cost, 'f', 3) + (v.costUnit.isEmpty() ? QString() : QLatin1Char(' ') + v.costUnit);
}

QString approvalText(const LibraryVersion& v)
{
    if (!v.approved)
        return QStringLiteral("onaysız");
    return v.approver + QStringLiteral(", ") + libraryTimeText(v.approvedAt);
}

QString kindText(const QString& kind)
{
    return kind == QLatin1String("plan") ? QStringLiteral("plan") : QStringLiteral("problem");
}

}  // namespace

QString libraryTimeText(const QDateTime& utc)
{
    if (!utc.isValid())
        return QString();
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString libraryTextTable(const QStringList& header, const QList<QStringList>& rows)
{
    QList<QStringList> lines;
    lines << header;
    for (const QStringList& r : rows) {
        QStringList cells;
        for (const QString& c : r)
            cells << oneLine(c);
        lines << cells;
    }
    QList<qsizetype> width(header.size(), 0);
    for (const QStringList& l : lines)
        for (qsizetype i = 0; i < l.size() && i < width.size(); ++i)
            width[i] = std::max(width[i], l.at(i).size());
    auto render = [&](const QStringList& l) {
        QString out;
        for (qsizetype i = 0; i < width.size(); ++i) {
            const QString cell = l.value(i);
            out += i + 1 < width.size() ? cell.leftJustified(width[i]) + QStringLiteral("  ") : cell;
        }
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString text = render(lines.first());
    QStringList dashes;
    for (qsizetype w : width)
        dashes << QString(w, QLatin1Char('-'));
    text += render(dashes);
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += render(lines.at(i));
    return text;
}

QString libraryHistoryTable(const QList<LibraryVersion>& versions)
{
    QList<QStringList> rows;
    for (const LibraryVersion& v : versions)
        rows << QStringList{QString::number(v.number), v.author, libraryTimeText(v.savedAt), v.comment, costText(v),
                            approvalText(v)};
    return libraryTextTable({QStringLiteral("Sürüm"), QStringLiteral("Kaydeden"), QStringLiteral("Tarih"),
                             QStringLiteral("Açıklama"), QStringLiteral("Maliyet"), QStringLiteral("Onay")},
                            rows);
}

QString libraryNamesTable(const QList<LibraryNames::Item>& items)
{
    QList<QStringList> rows;
    for (const LibraryNames::Item& i : items)
        rows << QStringList{i.name, kindText(i.kind), i.mill.isEmpty() ? QStringLiteral("-") : i.mill,
                            QString::number(i.latest),
                            i.approvedLatest > 0 ? QString::number(i.approvedLatest) : QStringLiteral("-")};
    return libraryTextTable({QStringLiteral("Ad"), QStringLiteral("Tür"), QStringLiteral("Fabrika"),
                             QStringLiteral("Son sürüm"), QStringLiteral("Onaylı sürüm")},
                            rows);
}

QString libraryAuditTable(const QList<LibraryAuditEntry>& entries)
{
    QList<QStringList> rows;
    for (const LibraryAuditEntry& e : entries)
        rows << QStringList{libraryTimeText(e.at), e.who, e.table, e.operation,
                            e.oldValue.isEmpty() ? QStringLiteral("-") : e.oldValue,
                            e.newValue.isEmpty() ? QStringLiteral("-") : e.newValue};
    return libraryTextTable({QStringLiteral("Zaman"), QStringLiteral("Kim"), QStringLiteral("Tablo"),
                             QStringLiteral("İşlem"), QStringLiteral("Eski"), QStringLiteral("Yeni")},
                            rows);
}

QStringList libraryVersionFacts(const LibraryVersion& v)
{
    return {QStringLiteral("Sürüm: %1").arg(v.number),
            QStringLiteral("Kaydeden: ") + v.author,
            QStringLiteral("Tarih: ") + libraryTimeText(v.savedAt),
            QStringLiteral("Açıklama: ") + oneLine(v.comment),
            QStringLiteral("Başlangıç sürümü: ") + (v.base > 0 ? QString::number(v.base) : QStringLiteral("-")),
            QStringLiteral("Maliyet: ") + costText(v),
            QStringLiteral("Boyut: %1 bayt").arg(v.size),
            QStringLiteral("Onay: ") + approvalText(v)};
}

QList<RunFile> libraryConnectionFiles(const QString& conninfo)
{
    struct Known {
        const char* keyword;
        const char* role;
        const char* fallback;  // under the home folder
    };
    static const Known known[] = {
        {"passfile", "parola dosyası (passfile)", ".pgpass"},
        {"sslcert", "istemci sertifikası (sslcert)", ".postgresql/postgresql.crt"},
        {"sslkey", "istemci anahtarı (sslkey)", ".postgresql/postgresql.key"},
        {"sslrootcert", "kök sertifika (sslrootcert)", ".postgresql/root.crt"},
        {"sslcrl", "sertifika iptal listesi (sslcrl)", ".postgresql/root.crl"},
    };
    auto valueIn = [](PQconninfoOption* options, const char* keyword) {
        for (PQconninfoOption* o = options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0 && o->val && *o->val)
                return QString::fromLocal8Bit(o->val);
        return QString();
    };
    char* why = nullptr;
    PQconninfoOption* given = PQconninfoParse(conninfo.toUtf8().constData(), &why);
    if (why)
        PQfreemem(why);
    PQconninfoOption* defaults = PQconndefaults();  // the PG* variables
    const QString home = QDir::homePath();
    QList<RunFile> files;
    for (const Known& k : known) {
        QString path = valueIn(given, k.keyword);
        if (path.isEmpty())
            path = valueIn(defaults, k.keyword);
        if (path.isEmpty())
            path = home + QLatin1Char('/') + QLatin1String(k.fallback);
        files << RunFile{QString::fromUtf8(k.role), path};
    }
    const QString serviceFile = qEnvironmentVariable("PGSERVICEFILE");
    files << RunFile{QStringLiteral("servis dosyası"),
                     serviceFile.isEmpty() ? home + QStringLiteral("/.pg_service.conf") : serviceFile};
    if (given)
        PQconninfoFree(given);
    if (defaults)
        PQconninfoFree(defaults);
    return files;
}

}  // namespace zeva

/*
 * Client side of the shared version library, held in a PostgreSQL database reached through db_.
 * Each public command first calls ready(), which reconnects a lost connection and refuses unless
 * the server's schema version equals librarySchemaVersion(). The commands that write (publish,
 * approve, setMill) then run in one transaction, which their failure paths roll back. Answers
 * carry an outcome and a Turkish message: refused() builds one without touching the database, and
 * failed() rolls back and maps the server error to Lost, NoRight or Refused. Version rows are read
 * with the shared kVersionColumns and kVersionJoins texts and decoded by versionAt.
 */
#include "library/library.h"

#include "library/schema.h"

#include <QTimeZone>

namespace zeva {

namespace {

// A time the server gave as milliseconds since the epoch (a history of
// thousands of versions is read without parsing a date text for each).
QDateTime epochTime(const PgResult& r, int row, int column)
{
    // A null column, for example a version never approved, gives an invalid QDateTime.
    if (r.isNull(row, column))
        return {};
    return QDateTime::fromMSecsSinceEpoch(r.integer(row, column), QTimeZone::utc());
}

QString shownTime(const QDateTime& utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

LibraryOutcome outcomeOf(const PgResult& r)
{
    // A lost connection is checked before the SQL state, since a broken link gives no reliable
    // state.
    if (r.connectionLost())
        return LibraryOutcome::Lost;
    if (r.sqlState() == kPgInsufficientPrivilege)
        return LibraryOutcome::NoRight;
    return LibraryOutcome::Refused;
}

template <typename Answer>
Answer failed(PgConnection& db, const QString& doing, const PgResult& r)
{
    // Rolls back before building the answer, so no failed command leaves its transaction open on
    // the connection.
    db.rollback();
    Answer a;
    a.outcome = outcomeOf(r);
    a.message = PgConnection::message(doing, r);
    return a;
}

template <typename Answer>
Answer refused(LibraryOutcome outcome, const QString& message)
{
    Answer a;
    a.outcome = outcome;
    a.message = message;
    return a;
}

QString kindName(const QString& kind)
{
    // Any kind other than "plan", an empty one included, is treated as "problem".
    return kind == QLatin1String("plan") ? QStringLiteral("plan") : QStringLiteral("problem");
}

// The column order here is the order versionAt reads by index (0 to 11), so the two must change
// together.
const QString kVersionColumns = QStringLiteral(
    "v.number, v.author, round(date_part('epoch', v.saved_at) * 1000)::bigint, v.comment, coalesce(v.base, 0), "
    "coalesce(m.name, ''), v.cost, v.cost_unit, octet_length(v.content), a.approver, "
    "round(date_part('epoch', a.approved_at) * 1000)::bigint, d.name");

// Each version's approval is looked up by its key, and the versions of one
// document come in their key's order: a history of thousands of versions is
// read without a sort (which would carry the files along).
const QString kVersionJoins = QStringLiteral(
    "FROM versions v JOIN documents d ON d.id = v.document_id LEFT JOIN mills m ON m.id = d.mill_id "
    "LEFT JOIN LATERAL (SELECT approver, approved_at FROM approvals WHERE document_id = v.document_id "
    "AND number = v.number) a ON true");

// The document of a kind ($1) and name ($2), as one value for the planner.
const QString kDocumentIs =
    QStringLiteral("v.document_id = (SELECT id FROM documents WHERE kind = $1 AND name = $2)");

LibraryVersion versionAt(const PgResult& r, int row)
{
    LibraryVersion v;
    v.number = int(r.integer(row, 0));
    v.author = r.text(row, 1);
    v.savedAt = epochTime(r, row, 2);
    v.comment = r.text(row, 3);
    v.base = int(r.integer(row, 4));
    v.mill = r.text(row, 5);
    // A null cost stays unset, which is not the same as a cost of 0.
    if (!r.isNull(row, 6))
        v.cost = r.number(row, 6);
    v.costUnit = r.text(row, 7);
    v.size = r.integer(row, 8);
    // The approver column is null exactly when the lateral join found no approval, so it doubles
    // as the approved flag.
    v.approved = !r.isNull(row, 9);
    v.approver = r.text(row, 9);
    v.approvedAt = epochTime(r, row, 10);
    v.name = r.text(row, 11);
    return v;
}

QString newerText(const LibraryVersion& v)
{
    return QStringLiteral("sürüm %1, %2 tarafından %3 tarihinde kaydedildi")
        .arg(v.number)
        .arg(v.author, shownTime(v.savedAt));
}

}  // namespace

LibraryOrigin originOf(const LibraryVersion& v)
{
    LibraryOrigin o;
    o.name = v.name;
    o.number = v.number;
    if (v.approved) {
        o.approver = v.approver;
        // Only the local date of the approval is kept, not its time.
        o.approvedOn = v.approvedAt.toLocalTime().date();
    }
    return o;
}

QString versionLabel(const LibraryVersion& v)
{
    return libraryVersionLabel(originOf(v));
}

int libraryExitStatus(LibraryOutcome outcome)
{
    // Every outcome other than Done gives exit status 1.
    return outcome == LibraryOutcome::Done ? 0 : 1;
}

LibraryAnswer Library::ready()
{
    // A connection lost since the last command (a server restarted, a
    // network cut) is made again before the next one.
    if (!db_.alive() && !db_.reset()) {
        return refused<LibraryAnswer>(LibraryOutcome::Lost,
                                      QStringLiteral("Kütüphane sunucusuna bağlanılamıyor; yerel dosyalarınız olduğu "
                                                     "gibi duruyor. Bağlantı dönünce tekrar deneyin."));
    }
    QString why;
    // A negative result means the schema version could not be read; the outcome then depends on
    // whether the connection survived the attempt.
    const int have = serverSchemaVersion(db_, &why);
    if (have < 0)
        return refused<LibraryAnswer>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    // Version 0 means the database holds no library yet, while a version that differs either way
    // is refused so that old and new programs never write the same tables.
    if (have == 0) {
        return refused<LibraryAnswer>(LibraryOutcome::Refused,
                                      QStringLiteral("Bu veritabanında kütüphane yok; önce \"zeva-library init\" ile "
                                                     "hazırlayın."));
    }
    if (have > librarySchemaVersion()) {
        return refused<LibraryAnswer>(
            LibraryOutcome::Refused,
            QStringLiteral("Kütüphanenin şeması (sürüm %1) bu programın bildiğinden (sürüm %2) yeni; programın yeni "
                           "sürümünü kurun.")
                .arg(have)
                .arg(librarySchemaVersion()));
    }
    if (have < librarySchemaVersion()) {
        return refused<LibraryAnswer>(
            LibraryOutcome::Refused,
            QStringLiteral("Kütüphanenin şeması (sürüm %1) eski; \"zeva-library init\" ile %2. sürüme yükseltin.")
                .arg(have)
                .arg(librarySchemaVersion()));
    }
    // A default answer is the success case.
    return {};
}

LibraryPublished Library::publish(const LibraryPublish& p)
{
    const QString doing = QStringLiteral("%1 kütüphaneye gönderilemedi").arg(p.name);
    // Input is checked only after ready(), so an unreachable server is reported before a mistake
    // in the request.
    if (const LibraryAnswer a = ready(); !a.ok())
        return refused<LibraryPublished>(a.outcome, a.message);
    if (p.name.trimmed().isEmpty())
        return refused<LibraryPublished>(LibraryOutcome::Refused, QStringLiteral("Kütüphanede bir adın boş olamaz."));
    if (p.content.isEmpty())
        return refused<LibraryPublished>(LibraryOutcome::Refused,
                                         QStringLiteral("%1: dosya boş; gönderilmedi.").arg(p.name));
    if (p.base < 0)
        return refused<LibraryPublished>(LibraryOutcome::Refused, QStringLiteral("Dayanılan sürüm numarası geçersiz."));
    const QString kind = kindName(p.kind);
    QString why;
    if (!db_.begin(&why))
        return refused<LibraryPublished>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    PgResult r;
    QString millId;
    // An unknown mill stops the publish before anything is written; an empty mill leaves the
    // document's mill as it is.
    if (!p.mill.trimmed().isEmpty()) {
        r = db_.exec(QStringLiteral("SELECT id FROM mills WHERE name = $1"), {p.mill.trimmed()});
        if (!r.ok())
            return failed<LibraryPublished>(db_, doing, r);
        if (r.rows() == 0) {
            db_.rollback();
            return refused<LibraryPublished>(LibraryOutcome::NotFound,
                                             QStringLiteral("%1: kütüphanede \"%2\" adlı bir yem fabrikası yok.")
                                                 .arg(doing, p.mill.trimmed()));
        }
        millId = r.text(0, 0);
    }
    // base 0 means a new document; DO NOTHING keeps an existing one, and the version check below
    // then reports the clash.
    if (p.base == 0) {
        r = db_.exec(QStringLiteral("INSERT INTO documents (kind, name, mill_id) VALUES ($1, $2, $3) "
                                    "ON CONFLICT (kind, name) DO NOTHING"),
                     {kind, p.name, PgParam::optional(millId.isEmpty() ? QString() : millId)});
        if (!r.ok())
            return failed<LibraryPublished>(db_, doing, r);
    }
    // The document's row is held until the end: publishers of one name take
    // turns, and each sees the versions of those before it.
    r = db_.exec(QStringLiteral("SELECT id FROM documents WHERE kind = $1 AND name = $2 FOR UPDATE"), {kind, p.name});
    if (!r.ok())
        return failed<LibraryPublished>(db_, doing, r);
    // No document row means a base above 0 was given for a name the library lacks.
    if (r.rows() == 0) {
        db_.rollback();
        return refused<LibraryPublished>(
            LibraryOutcome::NotFound,
            QStringLiteral("%1: kütüphanede bu ad yok, ama sürüm %2 üzerine kurulu olduğu söylendi.")
                .arg(doing)
                .arg(p.base));
    }
    const QString documentId = r.text(0, 0);
    if (!millId.isEmpty()) {
        // IS DISTINCT FROM skips the write when the mill is already set, and still handles a NULL
        // mill_id.
        r = db_.exec(QStringLiteral("UPDATE documents SET mill_id = $1 WHERE id = $2 AND mill_id IS DISTINCT FROM $1"),
                     {millId, documentId});
        if (!r.ok())
            return failed<LibraryPublished>(db_, doing, r);
    }
    r = db_.exec(QStringLiteral("SELECT %1 %2 WHERE v.document_id = $1 ORDER BY v.number DESC LIMIT 1")
                     .arg(kVersionColumns, kVersionJoins),
                 {documentId});
    if (!r.ok())
        return failed<LibraryPublished>(db_, doing, r);
    // The copy may only follow the latest version: for example base 3 with latest 5 is a Conflict
    // returning version 5, base 0 with latest 2 means the name exists, and base 4 with latest 0
    // means there are no versions.
    const int latest = r.rows() ? int(r.integer(0, 0)) : 0;
    if (latest != p.base) {
        LibraryPublished a;
        a.outcome = LibraryOutcome::Conflict;
        if (latest > 0) {
            a.newer = versionAt(r, 0);
            a.message = p.base == 0 ? QStringLiteral("%1: kütüphanede bu ad zaten var (%2). Kendi kopyanızın "
                                                     "dayandığı sürümü belirtin; hiçbir şey yazılmadı.")
                                          .arg(doing, newerText(*a.newer))
                                    : QStringLiteral("%1: kütüphanede daha yeni bir sürüm var (%2); sizin kopyanız "
                                                     "sürüm %3 üzerine kurulu. Önce iki sürümü karşılaştırın; hiçbir "
                                                     "şey yazılmadı.")
                                          .arg(doing, newerText(*a.newer))
                                          .arg(p.base);
        } else {
            a.message = QStringLiteral("%1: kütüphanede bu adın hiç sürümü yok, ama sürüm %2 üzerine kurulu olduğu "
                                       "söylendi; hiçbir şey yazılmadı.")
                            .arg(doing)
                            .arg(p.base);
        }
        db_.rollback();
        return a;
    }
    // The document row stays locked since the FOR UPDATE above, so latest + 1 cannot be taken by a
    // concurrent publisher.
    const int number = latest + 1;
    r = db_.exec(QStringLiteral("INSERT INTO versions (document_id, number, comment, base, content, file_name, cost, "
                                "cost_unit) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                 {documentId, PgParam(number), p.comment, p.base > 0 ? PgParam(p.base) : PgParam(),
                  PgParam::binary(p.content), p.fileName, p.cost ? PgParam(*p.cost) : PgParam(), p.costUnit});
    if (!r.ok())
        return failed<LibraryPublished>(db_, doing, r);
    // On a failed commit the connection decides between Refused and Lost, as on a failed begin.
    if (!db_.commit(&why)) {
        db_.rollback();
        return refused<LibraryPublished>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost,
                                         QStringLiteral("%1: %2").arg(doing, why));
    }
    LibraryPublished a;
    a.number = number;
    a.message = QStringLiteral("%1 sürüm %2 kütüphaneye kaydedildi.").arg(p.name).arg(number);
    return a;
}

LibraryHistory Library::history(const QString& name, const QString& kind)
{
    const QString doing = QStringLiteral("%1 için geçmiş okunamadı").arg(name);
    if (const LibraryAnswer a = ready(); !a.ok())
        return refused<LibraryHistory>(a.outcome, a.message);
    // Versions come in ascending number order; no transaction is opened for this read.
    const PgResult r = db_.exec(
        QStringLiteral("SELECT %1 %2 WHERE %3 ORDER BY v.number").arg(kVersionColumns, kVersionJoins, kDocumentIs),
        {kindName(kind), name});
    if (!r.ok())
        return failed<LibraryHistory>(db_, doing, r);
    // Zero rows covers both an unknown name and a document that has no versions yet.
    if (r.rows() == 0)
        return refused<LibraryHistory>(LibraryOutcome::NotFound, QStringLiteral("Kütüphanede \"%1\" yok.").arg(name));
    LibraryHistory h;
    h.versions.reserve(r.rows());
    for (int i = 0; i < r.rows(); ++i)
        h.versions.append(versionAt(r, i));
    return h;
}

LibraryFetched Library::fetch(const QString& name, int number, const QString& kind)
{
    const QString doing = QStringLiteral("%1 kütüphaneden alınamadı").arg(name);
    if (const LibraryAnswer a = ready(); !a.ok())
        return refused<LibraryFetched>(a.outcome, a.message);
    // With number 0, the condition keeps $3 in the text while matching every version, so DESC
    // LIMIT 1 picks the latest; with a number above 0, only that version matches.
    const QString which = number > 0 ? QStringLiteral("AND v.number = $3") : QStringLiteral("AND $3::integer = 0");
    PgResult r = db_.exec(QStringLiteral("SELECT %1 %2 WHERE %3 %4 ORDER BY v.number DESC LIMIT 1")
                              .arg(kVersionColumns, kVersionJoins, kDocumentIs, which),
                          {kindName(kind), name, PgParam(number)});
    if (!r.ok())
        return failed<LibraryFetched>(db_, doing, r);
    if (r.rows() == 0) {
        return refused<LibraryFetched>(LibraryOutcome::NotFound,
                                       number > 0 ? QStringLiteral("Kütüphanede \"%1\" için sürüm %2 yok.").arg(name).arg(number)
                                                  : QStringLiteral("Kütüphanede \"%1\" yok.").arg(name));
    }
    LibraryFetched f;
    f.version = versionAt(r, 0);
    // The content is read in a second query by the number resolved above, so the metadata and the
    // bytes belong to the same version even when 0 asked for the latest.
    r = db_.exec(QStringLiteral("SELECT v.content FROM versions v JOIN documents d ON d.id = v.document_id "
                                "WHERE d.kind = $1 AND d.name = $2 AND v.number = $3"),
                 {kindName(kind), name, PgParam(f.version.number)}, true);
    if (!r.ok())
        return failed<LibraryFetched>(db_, doing, r);
    // The version can vanish between the two queries; this answers NotFound instead of reading a
    // missing row.
    if (r.rows() != 1)
        return refused<LibraryFetched>(LibraryOutcome::NotFound, QStringLiteral("%1: sürüm bulunamadı.").arg(doing));
    f.content = r.bytes(0, 0);
    f.message = QStringLiteral("%1 sürüm %2 kütüphaneden alındı.").arg(name).arg(f.version.number);
    return f;
}

LibraryAnswer Library::approve(const QString& name, int number, const QString& kind)
{
    const QString doing = QStringLiteral("%1 sürüm %2 onaylanamadı").arg(name).arg(number);
    if (const LibraryAnswer a = ready(); !a.ok())
        return a;
    if (number <= 0)
        return refused<LibraryAnswer>(LibraryOutcome::Refused, QStringLiteral("%1: sürüm numarası geçersiz.").arg(doing));
    QString why;
    if (!db_.begin(&why))
        return refused<LibraryAnswer>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    // Reads the version and any approval of it in one query inside the transaction, so an existing
    // approval is refused with its approver and time.
    PgResult r = db_.exec(QStringLiteral("SELECT v.document_id, a.approver, round(date_part('epoch', a.approved_at) * 1000)::bigint FROM versions v JOIN documents d "
                                         "ON d.id = v.document_id LEFT JOIN approvals a ON a.document_id = v.document_id "
                                         "AND a.number = v.number WHERE d.kind = $1 AND d.name = $2 AND v.number = $3"),
                          {kindName(kind), name, PgParam(number)});
    if (!r.ok())
        return failed<LibraryAnswer>(db_, doing, r);
    if (r.rows() == 0) {
        db_.rollback();
        return refused<LibraryAnswer>(LibraryOutcome::NotFound,
                                      QStringLiteral("%1: kütüphanede böyle bir sürüm yok.").arg(doing));
    }
    if (!r.isNull(0, 1)) {
        db_.rollback();
        return refused<LibraryAnswer>(LibraryOutcome::Refused,
                                      QStringLiteral("%1: sürüm zaten %2 tarafından %3 tarihinde onaylanmış.")
                                          .arg(doing, r.text(0, 1), shownTime(epochTime(r, 0, 2))));
    }
    const QString documentId = r.text(0, 0);
    r = db_.exec(QStringLiteral("INSERT INTO approvals (document_id, number) VALUES ($1, $2)"),
                 {documentId, PgParam(number)});
    if (!r.ok()) {
        LibraryAnswer a = failed<LibraryAnswer>(db_, doing, r);
        // For an insufficient privilege, the server's own text is shown when it does not mention
        // "permission"; otherwise the message names the approver role that is needed.
        if (r.sqlState() == kPgInsufficientPrivilege && !r.serverText().contains(QLatin1String("permission")))
            a.message = QStringLiteral("%1: %2").arg(doing, r.serverText());
        else if (r.sqlState() == kPgInsufficientPrivilege)
            a.message = QStringLiteral("%1: sürüm onaylamak için zeva_approver rolü gerekir.").arg(doing);
        // A unique violation means another approval was stored between the check above and this
        // insert.
        if (r.sqlState() == kPgUniqueViolation) {
            a.outcome = LibraryOutcome::Refused;
            a.message = QStringLiteral("%1: sürüm bu arada başka biri tarafından onaylandı.").arg(doing);
        }
        return a;
    }
    if (!db_.commit(&why)) {
        db_.rollback();
        return refused<LibraryAnswer>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost,
                                      QStringLiteral("%1: %2").arg(doing, why));
    }
    LibraryAnswer a;
    a.message = QStringLiteral("%1 sürüm %2 onaylandı.").arg(name).arg(number);
    return a;
}

LibraryAudit Library::audit(const QString& name, const QString& kind)
{
    // Rows are picked by subject name alone, across the three library tables, oldest id first.
    Q_UNUSED(kind);
    const QString doing = QStringLiteral("%1 için denetim kaydı okunamadı").arg(name);
    if (const LibraryAnswer a = ready(); !a.ok())
        return refused<LibraryAudit>(a.outcome, a.message);
    const PgResult r = db_.exec(
        QStringLiteral("SELECT id, round(date_part('epoch', at) * 1000)::bigint, who, table_name, operation, subject, coalesce(old_value::text, ''), "
                       "coalesce(new_value::text, '') FROM audit_log WHERE subject = $1 AND table_name IN "
                       "('documents', 'versions', 'approvals') ORDER BY id"),
        {name});
    if (!r.ok())
        return failed<LibraryAudit>(db_, doing, r);
    if (r.rows() == 0)
        return refused<LibraryAudit>(LibraryOutcome::NotFound,
                                     QStringLiteral("Denetim kaydında \"%1\" geçmiyor.").arg(name));
    LibraryAudit out;
    for (int i = 0; i < r.rows(); ++i) {
        LibraryAuditEntry e;
        e.id = r.integer(i, 0);
        e.at = epochTime(r, i, 1);
        e.who = r.text(i, 2);
        e.table = r.text(i, 3);
        e.operation = r.text(i, 4);
        e.subject = r.text(i, 5);
        e.oldValue = r.text(i, 6);
        e.newValue = r.text(i, 7);
        out.entries.append(e);
    }
    return out;
}

LibraryNames Library::names(const QString& kind)
{
    if (const LibraryAnswer a = ready(); !a.ok())
        return refused<LibraryNames>(a.outcome, a.message);
    // The two left joins repeat rows for a document with both versions and approvals, which leaves
    // max() unchanged; coalesce gives 0 where a document has none.
    const PgResult r = db_.exec(
        QStringLiteral("SELECT d.name, d.kind, coalesce(m.name, ''), coalesce(max(v.number), 0), "
                       "coalesce(max(a.number), 0) FROM documents d LEFT JOIN mills m ON m.id = d.mill_id "
                       "LEFT JOIN versions v ON v.document_id = d.id LEFT JOIN approvals a ON a.document_id = d.id "
                       "WHERE d.kind = $1 GROUP BY d.id, d.name, d.kind, m.name ORDER BY d.name"),
        {kindName(kind)});
    if (!r.ok())
        return failed<LibraryNames>(db_, QStringLiteral("Kütüphanedeki adlar okunamadı"), r);
    LibraryNames out;
    for (int i = 0; i < r.rows(); ++i) {
        LibraryNames::Item item;
        item.name = r.text(i, 0);
        item.kind = r.text(i, 1);
        item.mill = r.text(i, 2);
        item.latest = int(r.integer(i, 3));
        item.approvedLatest = int(r.integer(i, 4));
        out.items.append(item);
    }
    return out;
}

LibraryAnswer Library::setMill(const QString& name, const QString& mill, const QString& kind)
{
    const QString doing = QStringLiteral("%1 yem fabrikasına bağlanamadı").arg(name);
    if (const LibraryAnswer a = ready(); !a.ok())
        return a;
    if (mill.trimmed().isEmpty())
        return refused<LibraryAnswer>(LibraryOutcome::Refused, QStringLiteral("%1: fabrika adı boş.").arg(doing));
    QString why;
    if (!db_.begin(&why))
        return refused<LibraryAnswer>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    PgResult r = db_.exec(QStringLiteral("SELECT id FROM mills WHERE name = $1"), {mill.trimmed()});
    if (!r.ok())
        return failed<LibraryAnswer>(db_, doing, r);
    if (r.rows() == 0) {
        // An unknown mill is created, and RETURNING puts its id in row 0 just as the lookup would.
        r = db_.exec(QStringLiteral("INSERT INTO mills (name) VALUES ($1) RETURNING id"), {mill.trimmed()});
        if (!r.ok())
            return failed<LibraryAnswer>(db_, doing, r);
    }
    const QString millId = r.text(0, 0);
    r = db_.exec(QStringLiteral("UPDATE documents SET mill_id = $1 WHERE kind = $2 AND name = $3"),
                 {millId, kindName(kind), name});
    if (!r.ok())
        return failed<LibraryAnswer>(db_, doing, r);
    // The UPDATE does not say whether the document exists, so this lookup decides; rolling back on
    // NotFound also undoes a mill just created.
    const PgResult count = db_.exec(QStringLiteral("SELECT 1 FROM documents WHERE kind = $1 AND name = $2"),
                                    {kindName(kind), name});
    if (!count.ok())
        return failed<LibraryAnswer>(db_, doing, count);
    if (count.rows() == 0) {
        db_.rollback();
        return refused<LibraryAnswer>(LibraryOutcome::NotFound, QStringLiteral("Kütüphanede \"%1\" yok.").arg(name));
    }
    if (!db_.commit(&why)) {
        db_.rollback();
        return refused<LibraryAnswer>(db_.alive() ? LibraryOutcome::Refused : LibraryOutcome::Lost, why);
    }
    LibraryAnswer a;
    a.message = QStringLiteral("%1, %2 fabrikasına bağlandı.").arg(name, mill.trimmed());
    return a;
}

}  // namespace zeva

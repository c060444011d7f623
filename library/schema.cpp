/*
 * Holds the library's schema as an ordered list of SQL migrations and applies the ones the server
 * lacks. initializeLibrary first takes a session-level advisory lock, so programs calling it at
 * once run one at a time. It can then create the four group roles, chained by grants, and makes
 * sure zeva_schema exists. Next it reads the server's version through serverSchemaVersion and runs
 * each missing migration together with its version row in one transaction. A scope guard releases
 * the lock on every exit while the connection is alive. The first migration builds the tables,
 * triggers, row security on prices and the grants for the roles.
 */
#include "library/schema.h"

#include <QList>

namespace zeva {

namespace {

// The migrations, in order: migration i+1 takes the schema from version i to
// i+1. A migration already on a server is never changed; a change to the
// schema is a new migration at the end.
const QList<const char*>& migrations()
{
    // Each entry is one script sent whole, and its position plus one is its version. In migration
    // 1, BEFORE triggers overwrite the author, approver, creator and price-entry stamps with
    // session_user and now(), so a client cannot set them. Versions, approvals and audit_log
    // reject UPDATE, DELETE and TRUNCATE. An approval needs zeva_approver membership and an author
    // other than the approver. zeva_audit runs with its owner's rights and logs every change with
    // its old and new rows, replacing a version's content with its size and md5.
    static const QList<const char*> list = {
        // 1: the library as a whole.
        R"SQL(
CREATE TABLE mills (
    id serial PRIMARY KEY,
    name text NOT NULL UNIQUE CHECK (length(btrim(name)) > 0)
);
CREATE TABLE mill_members (
    mill_id integer NOT NULL REFERENCES mills(id),
    role_name text NOT NULL,
    PRIMARY KEY (mill_id, role_name)
);
CREATE TABLE reference_tables (
    id serial PRIMARY KEY,
    name text NOT NULL UNIQUE CHECK (length(btrim(name)) > 0)
);
CREATE TABLE feeds (
    id serial PRIMARY KEY,
    table_id integer NOT NULL REFERENCES reference_tables(id),
    name text NOT NULL,
    UNIQUE (table_id, name)
);
CREATE TABLE feed_analyses (
    feed_id integer NOT NULL REFERENCES feeds(id),
    nutrient text NOT NULL,
    value numeric,
    PRIMARY KEY (feed_id, nutrient)
);
CREATE TABLE prices (
    id bigserial PRIMARY KEY,
    mill_id integer NOT NULL REFERENCES mills(id),
    feed text NOT NULL CHECK (length(btrim(feed)) > 0),
    price numeric NOT NULL CHECK (price >= 0),
    valid_from date NOT NULL DEFAULT current_date,
    source text NOT NULL DEFAULT '',
    entered_by text NOT NULL DEFAULT session_user,
    entered_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX prices_latest ON prices (mill_id, feed, valid_from DESC, id DESC);
CREATE TABLE documents (
    id serial PRIMARY KEY,
    kind text NOT NULL CHECK (kind IN ('problem', 'plan')),
    name text NOT NULL CHECK (length(btrim(name)) > 0),
    mill_id integer REFERENCES mills(id),
    created_by text NOT NULL DEFAULT session_user,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (kind, name)
);
CREATE TABLE versions (
    document_id integer NOT NULL REFERENCES documents(id),
    number integer NOT NULL CHECK (number > 0),
    author text NOT NULL DEFAULT session_user,
    saved_at timestamptz NOT NULL DEFAULT now(),
    comment text NOT NULL DEFAULT '',
    base integer,
    content bytea NOT NULL,
    file_name text NOT NULL DEFAULT '',
    cost numeric,
    cost_unit text NOT NULL DEFAULT '',
    PRIMARY KEY (document_id, number)
);
CREATE TABLE approvals (
    document_id integer NOT NULL,
    number integer NOT NULL,
    approver text NOT NULL DEFAULT session_user,
    approved_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (document_id, number),
    FOREIGN KEY (document_id, number) REFERENCES versions(document_id, number)
);
CREATE TABLE audit_log (
    id bigserial PRIMARY KEY,
    at timestamptz NOT NULL DEFAULT clock_timestamp(),
    who text NOT NULL DEFAULT session_user,
    table_name text NOT NULL,
    operation text NOT NULL,
    subject text NOT NULL DEFAULT '',
    old_value jsonb,
    new_value jsonb
);
CREATE INDEX audit_log_subject ON audit_log (subject, id);

-- Who did it is the login of the session, whatever a statement says.
CREATE FUNCTION zeva_stamp() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_TABLE_NAME = 'versions' THEN
        NEW.author := session_user;
        NEW.saved_at := now();
    ELSIF TG_TABLE_NAME = 'approvals' THEN
        NEW.approver := session_user;
        NEW.approved_at := now();
    ELSIF TG_TABLE_NAME = 'documents' AND TG_OP = 'INSERT' THEN
        NEW.created_by := session_user;
        NEW.created_at := now();
    ELSIF TG_TABLE_NAME = 'prices' THEN
        NEW.entered_by := session_user;
        NEW.entered_at := now();
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER versions_stamp BEFORE INSERT ON versions FOR EACH ROW EXECUTE FUNCTION zeva_stamp();
CREATE TRIGGER approvals_stamp BEFORE INSERT ON approvals FOR EACH ROW EXECUTE FUNCTION zeva_stamp();
CREATE TRIGGER documents_stamp BEFORE INSERT ON documents FOR EACH ROW EXECUTE FUNCTION zeva_stamp();
CREATE TRIGGER prices_stamp BEFORE INSERT OR UPDATE ON prices FOR EACH ROW EXECUTE FUNCTION zeva_stamp();

-- A version, an approval and the audit trail are never changed or deleted.
CREATE FUNCTION zeva_refuse_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_TABLE_NAME = 'versions' THEN
        RAISE EXCEPTION 'Kütüphanedeki bir sürüm değiştirilemez ve silinemez.';
    ELSIF TG_TABLE_NAME = 'approvals' THEN
        RAISE EXCEPTION 'Bir onay değiştirilemez ve geri alınamaz.';
    ELSE
        RAISE EXCEPTION 'Denetim kaydı değiştirilemez ve silinemez.';
    END IF;
END $$;
CREATE TRIGGER versions_fixed BEFORE UPDATE OR DELETE ON versions FOR EACH ROW EXECUTE FUNCTION zeva_refuse_change();
CREATE TRIGGER versions_fixed_truncate BEFORE TRUNCATE ON versions FOR EACH STATEMENT EXECUTE FUNCTION zeva_refuse_change();
CREATE TRIGGER approvals_fixed BEFORE UPDATE OR DELETE ON approvals FOR EACH ROW EXECUTE FUNCTION zeva_refuse_change();
CREATE TRIGGER approvals_fixed_truncate BEFORE TRUNCATE ON approvals FOR EACH STATEMENT EXECUTE FUNCTION zeva_refuse_change();
CREATE TRIGGER audit_fixed BEFORE UPDATE OR DELETE ON audit_log FOR EACH ROW EXECUTE FUNCTION zeva_refuse_change();
CREATE TRIGGER audit_fixed_truncate BEFORE TRUNCATE ON audit_log FOR EACH STATEMENT EXECUTE FUNCTION zeva_refuse_change();

-- An approval needs an approver who is not the version's author.
CREATE FUNCTION zeva_check_approval() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    written_by text;
BEGIN
    IF NOT pg_has_role(session_user, 'zeva_approver', 'MEMBER') THEN
        RAISE EXCEPTION 'Sürüm onaylamak için zeva_approver rolü gerekir.' USING ERRCODE = '42501';
    END IF;
    SELECT author INTO written_by FROM versions WHERE document_id = NEW.document_id AND number = NEW.number;
    IF written_by = session_user THEN
        RAISE EXCEPTION 'Kendi kaydettiğiniz bir sürümü onaylayamazsınız; başka bir onaylayıcı onaylamalı.'
            USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER approvals_check BEFORE INSERT ON approvals FOR EACH ROW EXECUTE FUNCTION zeva_check_approval();

-- The audit trail: every change of the library's tables, made by the
-- program or by hand in SQL, with who, when, what, the old and new row. The
-- function runs with its owner's rights, so that the roles that change the
-- tables need no right on the trail but to read it.
CREATE FUNCTION zeva_audit() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    before jsonb;
    after jsonb;
    row_now jsonb;
    about text := '';
BEGIN
    IF TG_OP <> 'INSERT' THEN
        before := to_jsonb(OLD);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        after := to_jsonb(NEW);
    END IF;
    IF TG_TABLE_NAME = 'versions' THEN
        -- The file itself stands in the trail as its size and digest.
        IF before IS NOT NULL THEN
            before := (before - 'content') || jsonb_build_object('content_size', length(OLD.content),
                                                                 'content_md5', md5(OLD.content));
        END IF;
        IF after IS NOT NULL THEN
            after := (after - 'content') || jsonb_build_object('content_size', length(NEW.content),
                                                               'content_md5', md5(NEW.content));
        END IF;
    END IF;
    row_now := coalesce(after, before);
    IF TG_TABLE_NAME IN ('documents', 'mills', 'reference_tables') THEN
        about := row_now->>'name';
    ELSIF TG_TABLE_NAME IN ('versions', 'approvals') THEN
        SELECT name INTO about FROM documents WHERE id = (row_now->>'document_id')::integer;
    ELSIF TG_TABLE_NAME IN ('prices', 'mill_members') THEN
        SELECT name INTO about FROM mills WHERE id = (row_now->>'mill_id')::integer;
    ELSIF TG_TABLE_NAME = 'feeds' THEN
        about := row_now->>'name';
    ELSIF TG_TABLE_NAME = 'feed_analyses' THEN
        SELECT name INTO about FROM feeds WHERE id = (row_now->>'feed_id')::integer;
    END IF;
    INSERT INTO audit_log (who, table_name, operation, subject, old_value, new_value)
        VALUES (session_user, TG_TABLE_NAME, TG_OP, coalesce(about, ''), before, after);
    RETURN NULL;
END $$;
REVOKE ALL ON FUNCTION zeva_audit() FROM PUBLIC;
CREATE TRIGGER mills_audit AFTER INSERT OR UPDATE OR DELETE ON mills FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER mill_members_audit AFTER INSERT OR UPDATE OR DELETE ON mill_members FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER reference_tables_audit AFTER INSERT OR UPDATE OR DELETE ON reference_tables FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER feeds_audit AFTER INSERT OR UPDATE OR DELETE ON feeds FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER feed_analyses_audit AFTER INSERT OR UPDATE OR DELETE ON feed_analyses FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER prices_audit AFTER INSERT OR UPDATE OR DELETE ON prices FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER documents_audit AFTER INSERT OR UPDATE OR DELETE ON documents FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER versions_audit AFTER INSERT ON versions FOR EACH ROW EXECUTE FUNCTION zeva_audit();
CREATE TRIGGER approvals_audit AFTER INSERT ON approvals FOR EACH ROW EXECUTE FUNCTION zeva_audit();

-- Prices per mill: a nutritionist sets the prices of the mills listed for it
-- in mill_members; an administrator those of every mill.
ALTER TABLE prices ENABLE ROW LEVEL SECURITY;
CREATE POLICY prices_read ON prices FOR SELECT USING (true);
CREATE POLICY prices_enter ON prices FOR INSERT WITH CHECK (
    pg_has_role(session_user, 'zeva_admin', 'MEMBER')
    OR EXISTS (SELECT 1 FROM mill_members m WHERE m.mill_id = prices.mill_id AND m.role_name = session_user));
CREATE POLICY prices_correct ON prices FOR UPDATE USING (pg_has_role(session_user, 'zeva_admin', 'MEMBER'));
CREATE POLICY prices_remove ON prices FOR DELETE USING (pg_has_role(session_user, 'zeva_admin', 'MEMBER'));

-- The rights of the four group roles.
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO zeva_viewer;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO zeva_viewer;
GRANT INSERT ON documents, versions, prices, reference_tables, feeds, feed_analyses TO zeva_nutritionist;
GRANT UPDATE (mill_id) ON documents TO zeva_nutritionist;
GRANT UPDATE (value) ON feed_analyses TO zeva_nutritionist;
GRANT USAGE ON SEQUENCE documents_id_seq, prices_id_seq, reference_tables_id_seq, feeds_id_seq TO zeva_nutritionist;
GRANT INSERT ON approvals TO zeva_approver;
GRANT INSERT, UPDATE, DELETE ON mills, mill_members TO zeva_admin;
GRANT UPDATE, DELETE ON prices, feeds, feed_analyses, reference_tables TO zeva_admin;
GRANT USAGE ON SEQUENCE mills_id_seq TO zeva_admin;
)SQL",
    };
    // The function-local static is built once, on first use, and C++ makes that first
    // initialisation thread-safe.
    return list;
}

// The advisory lock that makes programs starting at once take turns.
constexpr long long kMigrationLock = 0x7a657661'6c6962LL;

}  // namespace

// Because the version comes from the list's size, adding a migration raises it with no other edit.
int librarySchemaVersion()
{
    return int(migrations().size());
}

// The order matters: initializeLibrary grants each role to the next. zeva_viewer goes to
// zeva_nutritionist, that to zeva_approver, and that to zeva_admin, so each later role holds the
// earlier ones' rights.
QStringList libraryGroupRoles()
{
    return {QStringLiteral("zeva_viewer"), QStringLiteral("zeva_nutritionist"), QStringLiteral("zeva_approver"),
            QStringLiteral("zeva_admin")};
}

int serverSchemaVersion(PgConnection& db, QString* error)
{
    // to_regclass returns null rather than raising an error for a missing table, so a fresh
    // database answers false without a failed statement.
    PgResult r = db.exec(QStringLiteral("SELECT to_regclass('public.zeva_schema') IS NOT NULL"));
    if (!r.ok()) {
        if (error)
            *error = PgConnection::message(QStringLiteral("Kütüphanenin şema sürümü okunamadı"), r);
        return -1;
    }
    // Postgres returns a boolean as the text "t" or "f", and anything but "t" means there is no
    // schema yet, which is version 0.
    if (r.text(0, 0) != QLatin1String("t"))
        return 0;
    // coalesce turns an empty zeva_schema into 0; that state occurs when the table has been made
    // but no migration has committed yet.
    r = db.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM zeva_schema"));
    if (!r.ok()) {
        if (error)
            *error = PgConnection::message(QStringLiteral("Kütüphanenin şema sürümü okunamadı"), r);
        return -1;
    }
    return int(r.integer(0, 0));
}

bool initializeLibrary(PgConnection& db, bool createRoles, QString* error, QStringList* done)
{
    // Rolls back, passes on the server's message together with what was being done, and returns
    // false, so each step can simply return fail(...).
    auto fail = [&](const QString& doing, const PgResult& r) {
        db.rollback();
        if (error)
            *error = PgConnection::message(doing, r);
        return false;
    };
    // Progress lines are collected only when the caller passes done.
    auto note = [&](const QString& line) {
        if (done)
            done->append(line);
    };
    const PgParam lock(kMigrationLock);
    // pg_advisory_lock waits while another session holds the same key, so a second program
    // starting at once blocks here. Once it gets the lock, it sees the version the first program
    // committed.
    PgResult r = db.exec(QStringLiteral("SELECT pg_advisory_lock($1)"), {lock});
    if (!r.ok())
        return fail(QStringLiteral("Kütüphane hazırlanamadı"), r);
    // The destructor runs on every return below, success or failure. It skips the unlock on a dead
    // connection, where the session and its advisory locks are already gone.
    struct Unlock {
        PgConnection& db;
        PgParam lock;
        ~Unlock()
        {
            if (db.alive())
                db.exec(QStringLiteral("SELECT pg_advisory_unlock($1)"), {lock});
        }
    } unlock{db, lock};

    // Roles are made before the schema work because the migration's GRANT statements name them and
    // would fail if they were missing.
    if (createRoles) {
        const QStringList roles = libraryGroupRoles();
        for (int i = 0; i < roles.size(); ++i) {
            // pg_roles is checked first, so an existing role is left untouched and no line is
            // reported for it.
            r = db.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {roles[i]});
            if (!r.ok())
                return fail(QStringLiteral("Kütüphanenin rolleri okunamadı"), r);
            if (r.rows() == 0) {
                // A role's name cannot be a bound parameter; these four are
                // the program's own, never the user's.
                r = db.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(roles[i]));
                if (!r.ok())
                    return fail(QStringLiteral("%1 rolü oluşturulamadı").arg(roles[i]), r);
                note(QStringLiteral("%1 rolü oluşturuldu.").arg(roles[i]));
            }
            // From the second role on, each role is granted the one before it, which forms the
            // chain viewer, nutritionist, approver, admin.
            if (i > 0) {
                r = db.exec(QStringLiteral("GRANT %1 TO %2").arg(roles[i - 1], roles[i]));
                if (!r.ok())
                    return fail(QStringLiteral("%1 rolüne %2 verilemedi").arg(roles[i], roles[i - 1]), r);
            }
        }
    }
    // IF NOT EXISTS makes this a no-op after the first run. The table is made here, outside any
    // migration, because the migrations are counted by its rows.
    r = db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS zeva_schema (version integer PRIMARY KEY, applied_at timestamptz NOT NULL "
        "DEFAULT now(), applied_by text NOT NULL DEFAULT session_user)"));
    if (!r.ok())
        return fail(QStringLiteral("Kütüphanenin şema tablosu oluşturulamadı"), r);
    QString why;
    // The version is read only after the lock is held, so a version just committed by another
    // program is seen and not applied again.
    const int have = serverSchemaVersion(db, &why);
    if (have < 0) {
        if (error)
            *error = why;
        return false;
    }
    // A server ahead of this program is refused before anything runs, because none of the known
    // migrations describe it.
    if (have > librarySchemaVersion()) {
        if (error) {
            *error = QStringLiteral("Kütüphanenin şeması (sürüm %1) bu programın bildiğinden (sürüm %2) yeni; "
                                    "programın yeni sürümünü kurun.")
                         .arg(have)
                         .arg(librarySchemaVersion());
        }
        return false;
    }
    // For example, a server at 0 with one known migration runs only v = 1, and a server already at
    // 1 runs nothing.
    for (int v = have + 1; v <= librarySchemaVersion(); ++v) {
        // Each version gets its own transaction, so a failure leaves the server at the last fully
        // applied version and later versions are not tried.
        if (!db.begin(error))
            return false;
        // Index v - 1 is used because version 1 is the first entry of the list; the whole script
        // is sent in a single exec.
        r = db.exec(QString::fromUtf8(migrations()[v - 1]));
        if (!r.ok())
            return fail(QStringLiteral("Kütüphane şeması %1. sürüme yükseltilemedi").arg(v), r);
        // The version row is written inside the same transaction as the script, so the two commit
        // or roll back together.
        r = db.exec(QStringLiteral("INSERT INTO zeva_schema (version) VALUES ($1)"), {PgParam(v)});
        if (!r.ok())
            return fail(QStringLiteral("Kütüphane şeması %1. sürüme yükseltilemedi").arg(v), r);
        // This lets zeva_viewer, and every role chained above it, read zeva_schema, which
        // serverSchemaVersion needs. Repeating it in each upgrade's transaction keeps the right in
        // place.
        r = db.exec(QStringLiteral("GRANT SELECT ON zeva_schema TO zeva_viewer"));
        if (!r.ok())
            return fail(QStringLiteral("Kütüphane şeması %1. sürüme yükseltilemedi").arg(v), r);
        // A failed commit is rolled back and error holds commit's message; versions committed
        // earlier in the loop stay applied.
        if (!db.commit(error)) {
            db.rollback();
            return false;
        }
        note(QStringLiteral("Kütüphane şeması %1. sürüme yükseltildi.").arg(v));
    }
    // The schema is reported as current only when nothing was applied; after an upgrade, the lines
    // written for each version already say so.
    if (have == librarySchemaVersion())
        note(QStringLiteral("Kütüphane şeması güncel (sürüm %1).").arg(have));
    return true;
}

}  // namespace zeva

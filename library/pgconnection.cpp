/*
 * Wraps one libpq connection: open() builds the connection string, connects, sets UTF-8, silences
 * notices and fixes an ISO date style and UTC time zone, and exec() turns each libpq answer into a
 * PgResult. A PgResult keeps libpq's result in a shared pointer freed with PQclear, so its getters
 * read cells in place and treat any out-of-range cell as NULL. The cancel key is held apart from
 * the connection under a mutex and taken again after reset(), so cancel() from another thread
 * never touches the connection. Failures carry the server's primary message, the SQLSTATE and
 * whether the connection was lost, which message() turns into Turkish text.
 */
#include "library/pgconnection.h"

#include <QUrl>

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

namespace zeva {

namespace {

QString fromUtf8(const char* text)
{
    // A null pointer gives a null string; trimmed() drops the line feed libpq ends its messages
    // with.
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// A libpq connection string with `key` set to `value` unless it names the
// key already. Values are quoted as libpq's keyword form wants; a URI is
// left as it is (its query part takes sslmode itself).
QString withSetting(const QString& conninfo, const QString& key, const QString& value)
{
    // An empty value adds nothing, so open() can pass its optional settings unchecked.
    if (value.isEmpty())
        return conninfo;
    const QString trimmed = conninfo.trimmed();
    if (trimmed.startsWith(QLatin1String("postgresql://")) || trimmed.startsWith(QLatin1String("postgres://"))) {
        if (trimmed.contains(key + QLatin1Char('=')))
            return conninfo;
        return trimmed + (trimmed.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + key +
               QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    char* err = nullptr;
    // A key counts as named only when the parse gives it a non-empty value; if the string cannot
    // be parsed, options is null, the key counts as not named and the setting is appended.
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    bool named = false;
    if (options) {
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            if (key == QLatin1String(o->keyword) && o->val && *o->val)
                named = true;
        }
        PQconninfoFree(options);
    }
    PQfreemem(err);
    if (named)
        return conninfo;
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: a'b becomes key='a\'b'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return conninfo + QLatin1Char(' ') + key + QLatin1String("='") + quoted + QLatin1Char('\'');
}

}  // namespace

bool PgResult::isNull(int row, int column) const
{
    // Without a libpq result (a failed statement or one returning no rows) or outside its bounds,
    // every cell reads as NULL, so the getters below give their empty value there.
    return !res_ || row < 0 || row >= rows_ || column < 0 || column >= columns_ ||
           PQgetisnull(res_.get(), row, column);
}

QString PgResult::text(int row, int column) const
{
    return isNull(row, column) ? QString()
                               : QString::fromUtf8(PQgetvalue(res_.get(), row, column),
                                                   PQgetlength(res_.get(), row, column));
}

QByteArray PgResult::bytes(int row, int column) const
{
    return isNull(row, column) ? QByteArray()
                               : QByteArray(PQgetvalue(res_.get(), row, column), PQgetlength(res_.get(), row, column));
}

long long PgResult::integer(int row, int column) const
{
    // A NULL reads as 0, so a caller that must tell 0 from NULL asks isNull first.
    return isNull(row, column) ? 0 : std::strtoll(PQgetvalue(res_.get(), row, column), nullptr, 10);
}

double PgResult::number(int row, int column) const
{
    return isNull(row, column) ? 0.0 : QByteArray(PQgetvalue(res_.get(), row, column)).toDouble();
}

int PgResult::column(const char* name) const
{
    return res_ ? PQfnumber(res_.get(), name) : -1;
}

PgConnection::PgConnection(pg_conn* conn) : conn_(conn)
{
    // The key is taken at once so cancel() works from the first statement.
    keepCancelKey();
}

PgConnection::~PgConnection()
{
    {
        // Freed under the lock so a cancel() on another thread cannot use a freed key.
        std::lock_guard<std::mutex> g(cancelLock_);
        if (cancel_)
            PQfreeCancel(cancel_);
        cancel_ = nullptr;
    }
    if (conn_)
        PQfinish(conn_);
}

void PgConnection::keepCancelKey()
{
    // A connection that is not up gives no key, and cancel() then does nothing.
    pg_cancel* key = PQstatus(conn_) == CONNECTION_OK ? PQgetCancel(conn_) : nullptr;
    std::lock_guard<std::mutex> g(cancelLock_);
    if (cancel_)
        PQfreeCancel(cancel_);
    cancel_ = key;
}

std::unique_ptr<PgConnection> PgConnection::open(const QString& conninfo, QString* error, const QString& sslmode,
                                                 const QString& password, bool* needsPassword)
{
    if (needsPassword)
        *needsPassword = false;
    // Each setting is skipped when its value is empty or the connection string names it already,
    // so the user's own connect_timeout or application_name wins.
    QString info = withSetting(conninfo, QStringLiteral("sslmode"), sslmode);
    info = withSetting(info, QStringLiteral("password"), password);
    // A server that does not answer is given up after a while rather than
    // waited on for ever (the connection string may set its own).
    info = withSetting(info, QStringLiteral("connect_timeout"), QStringLiteral("15"));
    info = withSetting(info, QStringLiteral("application_name"), QStringLiteral("zeva"));
    pg_conn* conn = PQconnectdb(info.toUtf8().constData());
    if (!conn) {
        if (error)
            *error = QStringLiteral("Kütüphane sunucusuna bağlanılamadı: bellek yetersiz.");
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // Raised only when the server asked and no password was given this time; a wrong given
        // password reports libpq's own message instead.
        const bool asked = PQconnectionNeedsPassword(conn) && password.isEmpty();
        if (needsPassword)
            *needsPassword = asked;
        if (error) {
            *error = asked ? QStringLiteral("Kütüphane sunucusu parola istiyor.")
                           : QStringLiteral("Kütüphane sunucusuna bağlanılamadı: %1").arg(fromUtf8(PQerrorMessage(conn)));
        }
        PQfinish(conn);
        return nullptr;
    }
    if (PQsetClientEncoding(conn, "UTF8") != 0) {
        if (error)
            *error = QStringLiteral("Kütüphane sunucusu UTF-8 metin kabul etmiyor: %1").arg(fromUtf8(PQerrorMessage(conn)));
        PQfinish(conn);
        return nullptr;
    }
    // The server's notices ("role is already a member", ...) are not the
    // user's concern; libpq would print them on standard error.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    // From here c owns conn, so returning nullptr below frees it through the destructor.
    std::unique_ptr<PgConnection> c(new PgConnection(conn));
    // Dates cross in one form whatever the server's settings.
    const PgResult r = c->exec(QStringLiteral("SET DateStyle = 'ISO, YMD'; SET TimeZone = 'UTC'"));
    if (!r.ok()) {
        if (error)
            *error = message(QStringLiteral("Kütüphane bağlantısı kurulamadı"), r);
        return nullptr;
    }
    return c;
}

PgResult PgConnection::exec(const QString& sql, const QList<PgParam>& params, bool binaryResult)
{
    PgResult out;
    const QByteArray text = sql.toUtf8();
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(size_t(params.size()));
    for (const PgParam& p : params) {
        values.push_back(p.null ? nullptr : p.value.constData());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.isBinary ? 1 : 0);
    }
    // Without parameters and with text results PQexec is used, which also takes the two statements
    // open() and reset() send in one text; otherwise PQexecParams, with parameter types left for
    // the server to infer.
    pg_result* res = params.isEmpty() && !binaryResult
                         ? PQexec(conn_, text.constData())
                         : PQexecParams(conn_, text.constData(), int(params.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), binaryResult ? 1 : 0);
    // A null result (no memory or no connection) is handled as a fatal error.
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    out.ok_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!out.ok_) {
        out.serverText_ = res && PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)
                              ? fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY))
                              : fromUtf8(PQerrorMessage(conn_));
        out.sqlState_ = res ? fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
        // Lost means the connection is down, a class 08 connection exception, or 57P01 to 57P03,
        // the server shutting down or not yet accepting connections.
        out.lost_ = PQstatus(conn_) != CONNECTION_OK || out.sqlState_.startsWith(QLatin1String("08")) ||
                    out.sqlState_ == QLatin1String("57P01") || out.sqlState_ == QLatin1String("57P02") ||
                    out.sqlState_ == QLatin1String("57P03");
    } else if (status == PGRES_TUPLES_OK) {
        out.rows_ = PQntuples(res);
        out.columns_ = PQnfields(res);
        // Only row-returning results are kept; res is cleared so the PQclear below does not free
        // what the shared pointer now owns.
        out.res_ = std::shared_ptr<pg_result>(res, PQclear);
        res = nullptr;
    }
    if (res)
        PQclear(res);
    return out;
}

bool PgConnection::begin(QString* error, const QString& mode)
{
    const PgResult r = exec(mode.isEmpty() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ") + mode);
    if (!r.ok() && error)
        *error = message(QStringLiteral("İşlem başlatılamadı"), r);
    return r.ok();
}

bool PgConnection::commit(QString* error)
{
    const PgResult r = exec(QStringLiteral("COMMIT"));
    if (!r.ok() && error)
        *error = message(QStringLiteral("İşlem tamamlanamadı"), r);
    return r.ok();
}

void PgConnection::rollback()
{
    // Nothing is sent when no transaction is open or the connection is down, so rollback() after a
    // failed begin or a lost connection is harmless.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE && PQstatus(conn_) == CONNECTION_OK)
        exec(QStringLiteral("ROLLBACK"));
}

QString PgConnection::user()
{
    const PgResult r = exec(QStringLiteral("SELECT session_user"));
    return r.ok() ? r.text(0, 0) : QString();
}

bool PgConnection::alive() const
{
    return PQstatus(conn_) == CONNECTION_OK;
}

bool PgConnection::reset()
{
    // PQreset makes a new session, so the cancel key, the encoding and the date settings are set
    // again; the encoding's result is not checked here.
    PQreset(conn_);
    keepCancelKey();
    if (PQstatus(conn_) != CONNECTION_OK)
        return false;
    PQsetClientEncoding(conn_, "UTF8");
    return exec(QStringLiteral("SET DateStyle = 'ISO, YMD'; SET TimeZone = 'UTC'")).ok();
}

void PgConnection::cancel()
{
    std::lock_guard<std::mutex> g(cancelLock_);
    if (cancel_) {
        char buffer[256];
        // PQcancel's own error text goes to buffer and is not read; the running statement then
        // fails with 57014, which message() tells as cancelled.
        PQcancel(cancel_, buffer, int(sizeof buffer));
    }
}

bool PgConnection::encrypted() const
{
    return PQsslInUse(conn_) != 0;
}

QString PgConnection::where() const
{
    const char* host = PQhost(conn_);
    return host ? QString::fromUtf8(host) : QString();
}

QString PgConnection::message(const QString& doing, const PgResult& result)
{
    // A lost connection is checked first, so its SQLSTATE never reaches the cases below; 53100 is
    // the server's disk-full code.
    if (result.connectionLost())
        return QStringLiteral("%1: kütüphane sunucusuyla bağlantı koptu. Yerel dosyalarınız olduğu gibi duruyor; "
                              "yeniden bağlanıp tekrar deneyin.")
            .arg(doing);
    if (result.sqlState() == kPgInsufficientPrivilege)
        return QStringLiteral("%1: bu işlem için yetkiniz yok (%2).").arg(doing, result.serverText());
    if (result.sqlState() == QLatin1String("57014"))
        return QStringLiteral("%1: işlem iptal edildi.").arg(doing);
    if (result.sqlState() == QLatin1String("53100"))
        return QStringLiteral("%1: kütüphane sunucusunun diski dolu (%2).").arg(doing, result.serverText());
    return QStringLiteral("%1: %2").arg(doing, result.serverText());
}

}  // namespace zeva

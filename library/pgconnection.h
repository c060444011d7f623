#pragma once
// One connection to the library's PostgreSQL server, through libpq. The
// connection is made from libpq's usual settings: a connection string or URI
// (host, port, dbname, user, sslmode, ...), and whatever it leaves out from
// the PG* variables, libpq's service file and its password file. The program
// keeps no password: where the server wants one and libpq finds none, the
// caller may ask the user and try again with it (`password`, never stored).
//
// Every statement goes with bound parameters (PQexecParams), never with a
// value pasted into its text. Texts cross as UTF-8 (the client encoding is
// set so whatever the database's own is). A failure gives a Turkish message
// with the server's own words, the SQLSTATE, and whether the connection was
// lost (the caller may reconnect; nothing local is touched by a failure).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace zeva {

// One statement's answer. Values come as text (or bytes for bytea columns
// asked in binary), NULL told apart.
class PgResult {
public:
    PgResult() = default;
    bool ok() const { return ok_; }
    // The SQLSTATE of a failure ("23505", "42501", ...); empty on success or
    // when the connection itself failed.
    const QString& sqlState() const { return sqlState_; }
    // The server's or libpq's own words of a failure.
    const QString& serverText() const { return serverText_; }
    // The connection was lost during the statement.
    bool connectionLost() const { return lost_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    long long integer(int row, int column) const;
    double number(int row, int column) const;
    int column(const char* name) const;

private:
    friend class PgConnection;
    bool ok_ = false;
    bool lost_ = false;
    QString sqlState_;
    QString serverText_;
    // libpq's own result, read in place (a history of thousands of rows is
    // not copied cell by cell).
    std::shared_ptr<pg_result> res_;
    int rows_ = 0;
    int columns_ = 0;
};

// A statement's parameter: text (UTF-8), NULL, or raw bytes (bytea).
struct PgParam {
    PgParam() : null(true) {}
    PgParam(const QString& t) : value(t.toUtf8()) {}
    PgParam(const char* t) : value(t) {}
    PgParam(int n) : value(QByteArray::number(n)) {}
    PgParam(long long n) : value(QByteArray::number(n)) {}
    PgParam(double n) : value(QByteArray::number(n, 'g', 17)) {}
    static PgParam binary(const QByteArray& b)
    {
        PgParam p;
        p.null = false;
        p.value = b;
        p.isBinary = true;
        return p;
    }
    static PgParam optional(const QString& t) { return t.isNull() ? PgParam() : PgParam(t); }
    QByteArray value;
    bool null = false;
    bool isBinary = false;
};

class PgConnection {
public:
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects with `conninfo` (empty: libpq's defaults and the PG*
    // variables). `sslmode`, when not empty, is added (disable, allow,
    // prefer, require, verify-ca, verify-full) unless the connection string
    // names one. `password`, when not empty, is given for this connection
    // only. On failure: nullptr, `error` says why in Turkish and
    // `needsPassword` is raised when the server asked for a password that
    // libpq had none of.
    static std::unique_ptr<PgConnection> open(const QString& conninfo, QString* error,
                                              const QString& sslmode = QString(),
                                              const QString& password = QString(),
                                              bool* needsPassword = nullptr);

    // Runs one statement with bound parameters. `binaryResult`: results in
    // binary (for bytea columns; every other column of such a statement must
    // be bytea or read with care).
    PgResult exec(const QString& sql, const QList<PgParam>& params = {}, bool binaryResult = false);

    // Transactions. rollback() after a failure is always safe.
    bool begin(QString* error = nullptr, const QString& mode = QString());
    bool commit(QString* error = nullptr);
    void rollback();

    // The login role of the session (session_user).
    QString user();
    // Whether the connection is still up; reset() tries to make it again.
    bool alive() const;
    bool reset();
    // Asks the server to stop the statement running now. Safe from another
    // thread while this one works (the window's İptal): it uses the cancel
    // key taken when the connection was made, never the connection itself.
    void cancel();
    // Whether the connection is encrypted (TLS).
    bool encrypted() const;
    // The server's host as libpq names it, for messages.
    QString where() const;

    // A Turkish message for a failed statement, naming what was being done
    // ("Sürüm kaydedilemedi") and why (lost connection, missing right, the
    // server's words).
    static QString message(const QString& doing, const PgResult& result);

private:
    explicit PgConnection(pg_conn* conn);
    // Takes the cancel key of the connection as it now is.
    void keepCancelKey();
    pg_conn* conn_ = nullptr;
    std::mutex cancelLock_;
    pg_cancel* cancel_ = nullptr;
};

// SQLSTATEs the library tells apart.
inline const QString kPgUniqueViolation = QStringLiteral("23505");
inline const QString kPgInsufficientPrivilege = QStringLiteral("42501");
inline const QString kPgRaisedException = QStringLiteral("P0001");
inline const QString kPgSerializationFailure = QStringLiteral("40001");
inline const QString kPgDeadlock = QStringLiteral("40P01");

}  // namespace zeva

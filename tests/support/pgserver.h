#pragma once
// A PostgreSQL server of the test's own: Debian's initdb and pg_ctl (found
// in /usr/lib/postgresql/<version>/bin, or on PATH) make a cluster in a
// temporary folder and start it on a free port of 127.0.0.1 and on a Unix
// socket in that folder; it is stopped and removed with the object. Run by
// root, the cluster belongs to the user nobody (the server refuses to run as
// root), and this process talks to it over the socket or the port. The
// cluster's superuser is "zeva_test_super"; local connections need no
// password (trust), so the tests' login roles are made without one.
//
// Where the programs are missing or the server does not come up, `missing`
// says why; the test command names ZEVA_PG_REQUIRED, and the tests fail
// rather than skip then.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zeva::test {

class LocalPgServer {
public:
    LocalPgServer();
    // A server whose tables lie on a disk of `diskMegabytes` (a tmpfs in a
    // mount namespace of the server's own, which only root can make; else
    // `missing` says so), its write-ahead log beside it. It cannot be
    // started again once stopped.
    explicit LocalPgServer(int diskMegabytes);
    ~LocalPgServer();
    LocalPgServer(const LocalPgServer&) = delete;
    LocalPgServer& operator=(const LocalPgServer&) = delete;

    QString missing;  // why there is no server; empty when there is
    // A disk of limited size cannot be arranged on this machine (not root,
    // or no mount namespace may be made); `missing` says why.
    bool cannotArrange = false;

    int port() const { return port_; }
    QString socketDir() const;
    // A connection string for `user` to database `db` over TCP
    // ("host=127.0.0.1 port=N dbname=db user=user sslmode=disable").
    QString conninfo(const QString& user = QStringLiteral("zeva_test_super"),
                     const QString& db = QStringLiteral("postgres")) const;
    // The same over the Unix socket.
    QString socketConninfo(const QString& user = QStringLiteral("zeva_test_super"),
                           const QString& db = QStringLiteral("postgres")) const;

    // Runs SQL as the superuser (psql -v ON_ERROR_STOP=1); false with the
    // output in `output` on failure.
    bool sql(const QString& statements, const QString& db = QStringLiteral("postgres"),
             QString* output = nullptr) const;
    // A fresh database (a test's own); its name.
    QString createDatabase(const QString& prefix = QStringLiteral("zeva"));
    // A login role (no password) granted `group` (empty: none).
    bool createLogin(const QString& name, const QString& group = QString()) const;

    // Turns TLS on (a self-signed certificate made with openssl, read by the
    // server at a reload): false with the reason in `why`.
    bool useTls(QString* why);

    // Stops the server at once (pg_ctl stop -m immediate) / starts it again on
    // the same port and folder.
    bool stop();
    bool start();
    // The server's log, for a failure message.
    QString log() const;

    static bool required();
    static QString binDir();

    // Whether the server's data lie on a disk of limited size.
    bool diskLimited() const { return diskMegabytes_ > 0; }

private:
    void setUp(const QString& cluster);
    bool startOnLimitedDisk();
    void watchThisProcess() const;
    QString runAs(const QStringList& args, int* status) const;
    int diskMegabytes_ = 0;
    QString cluster_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString data_;
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
};

// One server for the whole test program, made when first asked.
LocalPgServer& sharedPgServer();

}  // namespace zeva::test

// In a test's body or SetUp: the shared server, or the test skips (fails
// where the run requires the server) with why there is none.
#define ZEVA_REQUIRE_PG_SERVER()                                                          \
    do {                                                                                  \
        const ::zeva::test::LocalPgServer& zevaServer = ::zeva::test::sharedPgServer();  \
        if (!zevaServer.missing.isEmpty()) {                                              \
            if (::zeva::test::LocalPgServer::required())                                  \
                FAIL() << zevaServer.missing.toStdString();                               \
            GTEST_SKIP() << zevaServer.missing.toStdString();                             \
        }                                                                                 \
    } while (false)

namespace zeva::test {

}  // namespace zeva::test

#pragma once
// What the comparison's and the mill prices' tests share: a library database
// of the test's own on the shared server, login roles, small problems whose
// file bytes are made through the program's own writers, and GLPK's cost of
// them as the independent reference.

#include "core/activeproblem.h"
#include "core/lpgen.h"
#include "core/problemfile.h"
#include "library/library.h"
#include "library/pgconnection.h"
#include "library/schema.h"
#include "platform/dbf.h"
#include "support/glpkref.h"
#include "support/pgserver.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <glpk.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zeva::test {

// A report's lines (joined by line feeds) without their padding.
inline QStringList unpaddedLines(const QString& report)
{
    QStringList out;
    for (const QString& line : report.split(QLatin1Char('\n')))
        out << QString(line).remove(QRegularExpression(QStringLiteral(" +$")));
    return out;
}

// The bytes of the problem file that holds `p` as the program saves it.
inline QByteArray problemBytes(const GenProblem& p)
{
    p.apply();
    DbfTable t = newProblemTable(p.daily ? 2 : 1);
    YMKAYDI(t);
    BMKAYDI(t);
    BMOKAYDI(t);
    MATRIXKAYDI(t);
    G().reset();
    return t.toBytes();
}

// GLPK's least cost of `p`; none when GLPK finds no optimum.
inline std::optional<double> glpkCost(const GenProblem& p)
{
    glp_term_out(GLP_OFF);
    const GlpkProblem lp = glpkProblem(p.costs(), p.rows());
    if (solveExactly(lp.get()) != GLP_OPT)
        return std::nullopt;
    return glp_get_obj_val(lp.get());
}

// A database with the library's schema, and logins made in it by name.
class LibraryDatabase {
public:
    // Skips the test (fails it where the server is required) when there is
    // no server; fails it when the library cannot be made.
    void open(const QString& prefix)
    {
        ZEVA_REQUIRE_PG_SERVER();
        server_ = &sharedPgServer();
        db_ = server_->createDatabase(prefix);
        ASSERT_FALSE(db_.isEmpty()) << server_->log().toStdString();
        QString error;
        admin_ = PgConnection::open(server_->conninfo(QStringLiteral("zeva_test_super"), db_), &error);
        ASSERT_TRUE(admin_) << error.toStdString();
        ASSERT_TRUE(initializeLibrary(*admin_, true, &error)) << error.toStdString();
    }

    // A login role granted `group`; its name. Roles are the cluster's: each
    // is made once by the test program's first test that asks for it.
    QString login(const QString& who, const QString& group)
    {
        static QSet<QString> made;
        const QString name = QStringLiteral("zm_") + who;
        if (!made.contains(name)) {
            EXPECT_TRUE(server_->createLogin(name, group)) << name.toStdString();
            made.insert(name);
        }
        return name;
    }

    std::unique_ptr<PgConnection> connect(const QString& role) const
    {
        QString error;
        std::unique_ptr<PgConnection> c = PgConnection::open(server_->conninfo(role, db_), &error);
        EXPECT_TRUE(c) << error.toStdString();
        return c;
    }

    // The same through a relay on loopback at `port` (tcpcut.h).
    std::unique_ptr<PgConnection> connectThrough(const QString& role, int port) const
    {
        QString error;
        std::unique_ptr<PgConnection> c = PgConnection::open(
            QStringLiteral("host=127.0.0.1 port=%1 dbname='%2' user=%3 sslmode=disable").arg(port).arg(db_, role),
            &error);
        EXPECT_TRUE(c) << error.toStdString();
        return c;
    }
    int port() const { return server_->port(); }

    // Runs SQL as the superuser.
    bool sql(const QString& statements, QString* output = nullptr) const
    {
        return server_->sql(statements, db_, output);
    }

    PgConnection& admin() { return *admin_; }
    const QString& name() const { return db_; }

private:
    LocalPgServer* server_ = nullptr;
    QString db_;
    std::unique_ptr<PgConnection> admin_;
};

}  // namespace zeva::test

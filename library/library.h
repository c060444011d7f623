#pragma once
// The company library: problem files (formulas) and plans kept on a
// PostgreSQL server with every saved version, approvals before the mixer,
// prices per mill and an audit trail that the database keeps itself. The
// library is optional: without a server the program works on its files.
//
// What the library holds (the schema, library/schema.h):
//   - documents: a problem ("problem") or a plan ("plan") by its name (the
//     file's name without its extension, as the user wrote it), with the mill
//     it belongs to, if any;
//   - versions: every publish makes the next number; a version is the whole
//     file, byte for byte, with its author (the login role), time, comment,
//     the version it started from and, for a problem, its cost when solved.
//     No version is ever changed or deleted (the database refuses it);
//   - approvals: a version goes to production when a role holding
//     zeva_approver, not its author, approves it; an approval is final;
//   - prices per mill and date; the reference tables' feeds and analyses;
//   - the audit trail, written by triggers: who, when, what, old and new.
//
// Rights are the database's (library/schema.h): the program only tells what
// the server refused, in Turkish.
//
// A Library works on one connection; it never touches the active problem.

#include "core/libraryorigin.h"
#include "library/pgconnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zeva {

// How a library command ended, as zeva-library's exit status tells it: done
// (0); refused (1): a conflict, a missing right, a bad file, a lost
// connection; a usage error (2) is the command line's own.
enum class LibraryOutcome { Done, Conflict, Refused, NoRight, NotFound, Lost };

struct LibraryVersion {
    QString name;
    int number = 0;
    QString author;
    QDateTime savedAt;  // UTC
    QString comment;
    int base = 0;  // the version it started from; 0: none
    QString mill;
    std::optional<double> cost;  // a problem's cost when it was published, if solved
    QString costUnit;            // "TL/Kg", "TL/HB"
    qint64 size = 0;             // bytes of the file
    bool approved = false;
    QString approver;
    QDateTime approvedAt;
};

struct LibraryAnswer {
    LibraryOutcome outcome = LibraryOutcome::Done;
    QString message;  // Turkish; on Done what was done ("BROILER sürüm 3 kaydedildi.")
    bool ok() const { return outcome == LibraryOutcome::Done; }
};

// A publish: the file's bytes, the comment, the version the user's copy
// started from (0: none, the name must be new), the mill (optional).
struct LibraryPublish {
    QString name;
    QString kind = QStringLiteral("problem");  // "problem" or "plan"
    QByteArray content;
    QString fileName;  // the file's own name, kept with the version ("BROILER.ZVF")
    QString comment;
    int base = 0;
    QString mill;
    std::optional<double> cost;
    QString costUnit;
};

struct LibraryPublished : LibraryAnswer {
    int number = 0;  // the version made
    // On a conflict: the library's newest version (who saved it and when).
    std::optional<LibraryVersion> newer;
};

struct LibraryFetched : LibraryAnswer {
    LibraryVersion version;
    QByteArray content;
};

struct LibraryHistory : LibraryAnswer {
    QList<LibraryVersion> versions;  // oldest first
};

struct LibraryAuditEntry {
    qint64 id = 0;
    QDateTime at;  // UTC
    QString who;
    QString table;      // "versions", "approvals", "documents", "prices", ...
    QString operation;  // "INSERT", "UPDATE", "DELETE"
    QString subject;    // the document's or the mill's name
    QString oldValue;   // JSON text; empty for an insert
    QString newValue;   // JSON text; empty for a delete
};

struct LibraryAudit : LibraryAnswer {
    QList<LibraryAuditEntry> entries;  // oldest first
};

struct LibraryNames : LibraryAnswer {
    struct Item {
        QString name;
        QString kind;
        QString mill;
        int latest = 0;
        int approvedLatest = 0;  // newest approved version; 0: none
    };
    QList<Item> items;  // by name
};

class Library {
public:
    explicit Library(PgConnection& connection) : db_(connection) {}

    // Checks that the schema is there and not newer than this program knows
    // (schema.h); every command below checks it first. A connection lost
    // since the last command is made again first.
    LibraryAnswer ready();

    // Publishes the next version of `p.name`. With `p.base` 0 the name must
    // be new to the library; else `p.base` must be the library's newest
    // version, or the publish is refused as a Conflict naming the newer one
    // (who, when) and nothing is written. One transaction: a version is
    // whole or absent, and two publishers at once never get one number.
    LibraryPublished publish(const LibraryPublish& p);

    // Every version of a name (NotFound when the library has no such name).
    LibraryHistory history(const QString& name, const QString& kind = QStringLiteral("problem"));

    // One version's file, byte for byte as published (0: the newest).
    LibraryFetched fetch(const QString& name, int number = 0, const QString& kind = QStringLiteral("problem"));

    // Approves a version as the session's user (the server checks the role
    // and that the user is not the version's author).
    LibraryAnswer approve(const QString& name, int number, const QString& kind = QStringLiteral("problem"));

    // The audit trail of a name: its document, versions and approvals.
    LibraryAudit audit(const QString& name, const QString& kind = QStringLiteral("problem"));

    // The names the library holds, with their newest and newest approved
    // versions.
    LibraryNames names(const QString& kind = QStringLiteral("problem"));

    // Sets the mill a document belongs to (its re-pricing takes that mill's
    // prices); the mill is made when new.
    LibraryAnswer setMill(const QString& name, const QString& mill, const QString& kind = QStringLiteral("problem"));

    PgConnection& connection() { return db_; }

private:
    PgConnection& db_;
};

// "NAME sürüm N (onaylı: KİŞİ, dd.mm.yyyy)" / "NAME sürüm N (onaysız)": how
// batch sheets and exports name a version.
QString versionLabel(const LibraryVersion& v);

// The note a file fetched or published as version `v` gets beside it
// (core/libraryorigin.h): writeLibraryOrigin(file, originOf(v), bytes).
LibraryOrigin originOf(const LibraryVersion& v);

// The exit status of zeva-library for an outcome: 0 done, 1 anything refused.
int libraryExitStatus(LibraryOutcome outcome);

}  // namespace zeva

#pragma once
// The library's schema on the server, made and upgraded by the program:
// numbered migrations kept in the source (schema.cpp), each applied in a
// transaction of its own, the schema's version kept in the database
// (zeva_schema). A program that meets a schema newer than it knows refuses
// it with a message; several programs starting at once take turns (an
// advisory lock), so a migration is applied once.
//
// The group roles (made by `init` where missing, by a role that may create
// roles):
//   zeva_viewer        reads everything
//   zeva_nutritionist  publishes versions, sets the prices of the mills it
//                      is a member of (mill_members)
//   zeva_approver      approves versions of others (a nutritionist too)
//   zeva_admin         everything above, mills and their members
// Each person is a login role granted one of them. The rights are the
// server's grants and row policies; the program only tells what was refused.

#include "library/pgconnection.h"

#include <QString>
#include <QStringList>

namespace zeva {

// The newest schema version this program knows.
int librarySchemaVersion();

// The schema's version on the server: 0 when the library has no schema yet,
// -1 (with `error`) when it cannot be read.
int serverSchemaVersion(PgConnection& db, QString* error);

// Creates the group roles where missing (createRoles), then applies every
// migration the server lacks. Refuses a schema newer than this program's.
// `done` gets a line per step taken (Turkish).
bool initializeLibrary(PgConnection& db, bool createRoles, QString* error, QStringList* done = nullptr);

// The four group roles.
QStringList libraryGroupRoles();

}  // namespace zeva

#pragma once
// Where the program finds the company library: the server, its port, the
// database, the login role and the SSL mode, kept in the settings store
// (HKEY_CURRENT_USER, kLibrarySettingsKey) for the next run. No password is
// ever kept: libpq's password file (~/.pgpass) or the password the user types
// when the server asks for one (held in memory for the session only).

#include <QString>
#include <QStringList>

namespace zeva {

inline const QString kLibrarySettingsKey = QStringLiteral("Software\\Tarlanet_Int\\Kutuphane");

struct LibraryConnectSettings {
    QString host;
    QString port = QStringLiteral("5432");
    QString database = QStringLiteral("zeva");
    QString user;
    QString sslMode = QStringLiteral("prefer");

    bool operator==(const LibraryConnectSettings&) const = default;
};

// The SSL modes libpq knows, in the order the dialog offers them.
QStringList librarySslModes();

// Why the settings cannot be used (Turkish, naming the field), or empty: a
// server and a database are needed, a port is a whole number from 1 to
// 65535, a name holds no control character and the SSL mode is one of
// librarySslModes().
QString libraryConnectRefusal(const LibraryConnectSettings& s);

// The libpq connection string of the settings (values quoted as libpq
// wants them; the SSL mode is given apart, to PgConnection::open), with a
// time-out on the connection and the program's name.
QString libraryConninfo(const LibraryConnectSettings& s);

// The settings as last kept; the defaults (and the login name of the
// system's user) where nothing is kept.
LibraryConnectSettings readLibraryConnectSettings();
// Keeps them; FALSE when the store refused the write.
bool writeLibraryConnectSettings(const LibraryConnectSettings& s);

}  // namespace zeva

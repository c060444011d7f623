/*
 * Loads, checks and saves the library's connection settings, and builds the libpq connection
 * string from them. readLibraryConnectSettings starts from the struct defaults and the USER
 * environment value, then overrides each field that the settings store holds under
 * kLibrarySettingsKey. libraryConnectRefusal checks the fields before use, libraryConninfo quotes
 * them into key=value pairs, and writeLibraryConnectSettings stores the trimmed values back.
 */
#include "library/connectsettings.h"

#include "platform/settingsstore.h"

#include <QRegularExpression>

namespace zeva {

namespace {

const QString kHost = QStringLiteral("Sunucu");
const QString kPort = QStringLiteral("Port");
const QString kDatabase = QStringLiteral("Veritabani");
const QString kUser = QStringLiteral("Kullanici");
const QString kSslMode = QStringLiteral("SSLKipi");

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again; O'Brien becomes 'O\'Brien'.
QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool hasControl(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString readValue(const QString& name)
{
    quint32 type = 0;
    SettingsValue value;
    // Any failed or non-string read gives a null string, which the caller treats as nothing kept,
    // leaving the field's default.
    if (settingsStore()->queryValue(HKEY_CURRENT_USER, kLibrarySettingsKey, name, 4096, &type, &value) != SETTINGS_OK
        || !value.isString())
        return QString();
    return value.text;
}

}  // namespace

QStringList librarySslModes()
{
    return {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

QString libraryConnectRefusal(const LibraryConnectSettings& s)
{
    const struct {
        const QString& value;
        const char* name;
    } texts[] = {{s.host, "Sunucu"}, {s.database, "Veritabanı"}, {s.user, "Kullanıcı"}, {s.port, "Port"}};
    for (const auto& t : texts)
        if (hasControl(t.value))
            return QStringLiteral("%1 adında kullanılamayan bir karakter var.").arg(QString::fromUtf8(t.name));
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("Sunucu adı (ya da adresi) girilmedi.");
    bool ok = false;
    // The port is trimmed before parsing, so " 5432 " passes while "54a" or 0 fails.
    const int port = s.port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return QStringLiteral("Port 1 ile 65535 arasında bir tam sayı olmalı.");
    if (s.database.trimmed().isEmpty())
        return QStringLiteral("Veritabanı adı girilmedi.");
    // The SSL mode is matched exactly, with no trimming or case folding.
    if (!librarySslModes().contains(s.sslMode))
        return QStringLiteral("SSL kipi şunlardan biri olmalı: %1.").arg(librarySslModes().join(QStringLiteral(", ")));
    return QString();
}

QString libraryConninfo(const LibraryConnectSettings& s)
{
    QStringList parts;
    parts << QStringLiteral("host=") + quoted(s.host.trimmed());
    parts << QStringLiteral("port=") + quoted(s.port.trimmed());
    parts << QStringLiteral("dbname=") + quoted(s.database.trimmed());
    // The user is left out when blank, so libpq chooses its own default role.
    if (!s.user.trimmed().isEmpty())
        parts << QStringLiteral("user=") + quoted(s.user.trimmed());
    // A connection attempt gives up after 15 seconds.
    parts << QStringLiteral("connect_timeout=15") << QStringLiteral("application_name=zeva");
    return parts.join(QLatin1Char(' '));
}

LibraryConnectSettings readLibraryConnectSettings()
{
    LibraryConnectSettings s;
    // The system login name is the default role, kept only while the store holds no user value.
    s.user = qEnvironmentVariable("USER");
    const struct {
        const QString& name;
        QString* field;
    } fields[] = {{kHost, &s.host}, {kPort, &s.port}, {kDatabase, &s.database}, {kUser, &s.user}, {kSslMode, &s.sslMode}};
    for (const auto& f : fields) {
        const QString v = readValue(f.name);
        if (!v.isNull())
            *f.field = v;
    }
    // A stored SSL mode that is not known falls back to "prefer" rather than being refused later.
    if (!librarySslModes().contains(s.sslMode))
        s.sslMode = QStringLiteral("prefer");
    return s;
}

bool writeLibraryConnectSettings(const LibraryConnectSettings& s)
{
    const auto store = settingsStore();
    if (store->createKey(HKEY_CURRENT_USER, kLibrarySettingsKey) != SETTINGS_OK)
        return false;
    const struct {
        QString name;
        QString value;
    } fields[] = {{kHost, s.host.trimmed()}, {kPort, s.port.trimmed()}, {kDatabase, s.database.trimmed()},
                  {kUser, s.user.trimmed()}, {kSslMode, s.sslMode}};
    // Writing stops at the first refused value, so the values before it may already be stored when
    // this returns false.
    for (const auto& f : fields)
        if (store->setValue(HKEY_CURRENT_USER, kLibrarySettingsKey, f.name, SettingsValue::string(f.value))
            != SETTINGS_OK)
            return false;
    return true;
}

}  // namespace zeva

#pragma once
// Where the main database lives when a clinic keeps it on a PostgreSQL server instead of
// in the data folder: a URL of the form
//   postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE[?host=SOCKET_FOLDER]
// HOST may be a socket folder written percent-encoded ("%2Fvar%2Frun%2Fpostgresql").
// Without a password in the URL, libpq looks for one as it always does (PGPASSWORD,
// ~/.pgpass). The password is never shown: display() leaves it out.
//
// The URL comes from the data folder's zemtal2.ini ("[database]" "url=..."); the command
// line tool may override it with --database URL or the environment ZEMTAL2_DATABASE. No
// URL (the default): the database files in the data folder.
#include <QString>
#include <optional>

#include "data/datafolder.h"

namespace zemtal::data {

inline constexpr char kDatabaseUrlKey[] = "database/url";
inline constexpr char kDatabaseUrlEnvironment[] = "ZEMTAL2_DATABASE";

struct ServerAddress {
    QString host; // a host name, an address, or a socket folder (starts with '/')
    int port = 5432;
    QString database;
    QString user;
    QString password; // empty: libpq's own sources

    // The address in a URL; nullopt with *error when it is not a PostgreSQL URL.
    static std::optional<ServerAddress> parse(const QString& url, QString* error);
    // "postgresql://USER@HOST:PORT/DATABASE": what messages and logs show.
    QString display() const;
    bool operator==(const ServerAddress&) const = default;
};

// The URL in the data folder's zemtal2.ini; empty when none is set.
QString configuredDatabaseUrl(const DataFolder& folder);

// Replaces a password in any URL-like text with "***" (for messages that quote a URL).
QString maskPassword(const QString& text);

} // namespace zemtal::data

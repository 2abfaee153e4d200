#pragma once
// Where the records live: an SQLite file of the user's (the default), or a PostgreSQL server
// that several bench PCs share, with a local outbox for the times it cannot be reached.

#include <QString>

struct TRecordsSettings
{
    QString File;     // the SQLite file; empty: records.sqlite in the user's data folder
    QString Host;     // a PostgreSQL server's host (or socket folder); empty: SQLite
    int Port = 5432;
    QString Database = QStringLiteral("corvina");
    QString User;
    // The server's password: this file's first line (it must be readable by its owner only),
    // else the environment's CORVINA_RECORDS_PASSWORD, else what the PostgreSQL client finds
    // itself (PGPASSWORD, ~/.pgpass).
    QString PasswordFile;
    QString Outbox;   // the outbox file; empty: records-outbox.sqlite beside File
    int ConnectTimeout = 3; // seconds before an unreachable server counts as down

    bool Shared() const { return !Host.isEmpty(); }
};

// The user's data folder's records file and outbox.
QString DefaultRecordsFile();
QString DefaultOutboxFile();

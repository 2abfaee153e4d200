#pragma once
// The tables of the records and their versions. A store at an older version is brought up to
// date, step by step, each step in one transaction; a store written by a newer program is
// refused rather than changed. The same statements serve SQLite and PostgreSQL: only the key
// and binary column types differ.

#include <QSqlDatabase>
#include <QString>

// The version this program writes.
constexpr int RECORDS_SCHEMA_VERSION = 1;

// Brings Db to RECORDS_SCHEMA_VERSION. False with Error when a step fails (the store keeps
// the version it had) or the store is newer than this program.
bool MigrateRecordsSchema(QSqlDatabase& Db, QString* Error);

// The version Db holds: 0 for an empty store, -1 when it cannot be read.
int RecordsSchemaVersion(QSqlDatabase& Db);

bool IsPostgres(const QSqlDatabase& Db);

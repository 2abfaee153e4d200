#pragma once
// Opening the records' databases. An SQLite file is made readable by its user only (its
// folder too, when it is made here) and written with a journal that survives a crash; a
// PostgreSQL connection takes its password from a private file or the environment and never
// shows it.

#include "RecordStore.h"
#include "RecordsSettings.h"

#include <memory>

// A store on its own connection, removed when the store goes.
std::unique_ptr<TRecordStore> OpenSqliteStore(const QString& File, QString* Error);
std::unique_ptr<TRecordStore> OpenPostgresStore(const TRecordsSettings& Settings, QString* Error);

// The password for Settings: false with Error when the file cannot be read or others may read it.
bool RecordsPassword(const TRecordsSettings& Settings, QString& Password, QString* Error);

#pragma once
// The engine the store tests run on: an SQLite file in a temporary folder, or a fresh database
// on the test program's PostgreSQL server (when that program starts one).

#include "RecordStore.h"
#include "RecordsSettings.h"

#include <QTemporaryDir>
#include <memory>

class TPostgresServer;

// Set by the PostgreSQL test program's main before the tests run; null for SQLite.
extern TPostgresServer* TestServer;

struct TStoreEngine
{
    QTemporaryDir Dir;
    TRecordsSettings Settings; // the engine's settings (File in Dir; Host etc. on the server)

    TStoreEngine();
    std::unique_ptr<TRecordStore> Open(QString* Error = nullptr) const;
    bool Postgres() const { return TestServer != nullptr; }
};

/*
 * Gives each test a store of its own: a new database when TestServer is set before construction,
 * otherwise an SQLite file in the temporary folder.
 */
#include "StoreEngine.h"

#include "PostgresServer.h"
#include "RecordsConnection.h"

TPostgresServer* TestServer = nullptr;

TStoreEngine::TStoreEngine()
{
    Settings.File = Dir.filePath(QStringLiteral("records.sqlite"));
    Settings.Outbox = Dir.filePath(QStringLiteral("outbox.sqlite"));
    if (TestServer) {
        // Counts over all engines of the process (records1, records2), because the server outlives
        // each of them.
        static int count = 0;
        const QString name = QStringLiteral("records%1").arg(++count);
        TestServer->CreateDatabase(name);
        Settings.Host = TestServer->SocketFolder();
        Settings.Port = TestServer->Port();
        Settings.User = TestServer->User();
        Settings.Database = name;
    }
}

std::unique_ptr<TRecordStore> TStoreEngine::Open(QString* Error) const
{
    return TestServer ? OpenPostgresStore(Settings, Error) : OpenSqliteStore(Settings.File, Error);
}

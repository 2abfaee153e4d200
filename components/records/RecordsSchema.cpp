/*
 * Builds the tables by running numbered lists of SQL statements, one list for each version, and
 * notes each finished version as a row of schema_version. MigrateRecordsSchema reads the highest
 * version noted, runs the lists above it and commits them together with their rows, so the tables
 * and the noted version cannot disagree. The placeholders in the statements are replaced by the
 * engine's own types just before they run. A failure after the transaction began rolls all of it
 * back.
 */
#include "RecordsSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The statements of each version's step; %KEY% and %BLOB% are the engine's types, %BYTES% the
// collation that orders texts byte by byte, so that a prefix search is a range of the index.
const QList<QStringList>& Steps()
{
    // The entry at index 0 leads to version 1, so the list needs as many entries as
    // RECORDS_SCHEMA_VERSION says. A change to the tables goes into a new entry at the end: a
    // store that has passed a step never runs it again, so an edit there would reach new stores
    // only.
    static const QList<QStringList> steps = {
        // 1: vehicles, their events, the markers of one-time work.
        {
            QStringLiteral("CREATE TABLE vehicles ("
                           " id %KEY%,"
                           " uuid VARCHAR(40) NOT NULL UNIQUE,"
                           " plate TEXT NOT NULL, plate_key TEXT %BYTES% NOT NULL,"
                           " vin TEXT NOT NULL, make TEXT NOT NULL, model TEXT NOT NULL,"
                           " engine TEXT NOT NULL, kit TEXT NOT NULL, odometer BIGINT,"
                           " customer TEXT NOT NULL, notes TEXT NOT NULL,"
                           " make_key TEXT %BYTES% NOT NULL, model_key TEXT %BYTES% NOT NULL, search_text TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX vehicles_plate ON vehicles (plate_key)"),
            QStringLiteral("CREATE INDEX vehicles_make ON vehicles (make_key)"),
            QStringLiteral("CREATE INDEX vehicles_model ON vehicles (model_key)"),
            QStringLiteral("CREATE TABLE events ("
                           " id %KEY%,"
                           " uuid VARCHAR(40) NOT NULL UNIQUE,"
                           " kind INTEGER NOT NULL, recorded_at BIGINT NOT NULL,"
                           " identification TEXT NOT NULL, version TEXT NOT NULL,"
                           " station TEXT NOT NULL, file TEXT NOT NULL,"
                           " vehicle_id BIGINT REFERENCES vehicles (id),"
                           " raw_hash VARCHAR(64) NOT NULL, container %BLOB% NOT NULL, raw %BLOB% NOT NULL)"),
            QStringLiteral("CREATE INDEX events_vehicle ON events (vehicle_id, recorded_at)"),
            QStringLiteral("CREATE INDEX events_time ON events (recorded_at)"),
            QStringLiteral("CREATE INDEX events_raw ON events (raw_hash)"),
            QStringLiteral("CREATE TABLE markers (name VARCHAR(200) PRIMARY KEY)"),
        },
    };
    return steps;
}

// Error may be null, and is left as it was when the statement succeeds.
bool Exec(QSqlDatabase& Db, const QString& Sql, QString* Error)
{
    QSqlQuery q(Db);
    if (q.exec(Sql))
        return true;
    if (Error)
        *Error = q.lastError().text();
    return false;
}

} // namespace

bool IsPostgres(const QSqlDatabase& Db)
{
    return Db.driverName() == QLatin1String("QPSQL");
}

int RecordsSchemaVersion(QSqlDatabase& Db)
{
    // Asked first, because selecting from a missing table is an error, and in PostgreSQL an error
    // spoils the whole transaction around it.
    if (!Db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    QSqlQuery q(Db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next())
        return -1;
    // MAX over a table without rows still returns one row, holding NULL. That is the state right
    // after MigrateRecordsSchema created the table, and it counts as version 0.
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

bool MigrateRecordsSchema(QSqlDatabase& Db, QString* Error)
{
    const bool pg = IsPostgres(Db);
    // On PostgreSQL the message level and the advisory lock taken below last only until this
    // transaction ends, so no path has to undo them.
    if (!Db.transaction()) {
        if (Error)
            *Error = Db.lastError().text();
        return false;
    }
    // Several PCs may start at once against one server: one of them migrates, the others wait
    // and then find the work done.
    if (pg && !(Exec(Db, QStringLiteral("SET LOCAL client_min_messages = warning"), Error)
                && Exec(Db, QStringLiteral("SELECT pg_advisory_xact_lock(7301425)"), Error))) {
        Db.rollback();
        return false;
    }
    // PostgreSQL sends a notice when the table is already there; the message level set above keeps
    // it quiet.
    if (!Exec(Db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), Error)) {
        Db.rollback();
        return false;
    }
    // Read only once the lock is held: a PC that had to wait sees the version the other one
    // committed, and the loop below has nothing left to do.
    const int have = RecordsSchemaVersion(Db);
    if (have < 0 || have > RECORDS_SCHEMA_VERSION) {
        Db.rollback();
        if (Error)
            *Error = have < 0 ? QStringLiteral("the records' version cannot be read")
                              : QStringLiteral("the records were written by a newer program (version %1)").arg(have);
        return false;
    }
    // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so the
    // two engines cannot share one key type.
    const QString key = pg ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString blob = pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString bytes = pg ? QStringLiteral("COLLATE \"C\"") : QStringLiteral("COLLATE BINARY");
    // With RECORDS_SCHEMA_VERSION at 1, an empty store (0) runs the entry at index 0, and a store
    // at 1 skips the loop.
    for (int version = have + 1; version <= RECORDS_SCHEMA_VERSION; ++version) {
        // Each statement is copied, because the placeholders are replaced in place and the shared
        // list must keep them.
        for (QString sql : Steps()[version - 1]) {
            sql.replace(QStringLiteral("%KEY%"), key).replace(QStringLiteral("%BLOB%"), blob).replace(QStringLiteral("%BYTES%"), bytes);
            if (!Exec(Db, sql, Error)) {
                Db.rollback();
                return false;
            }
        }
        // A row is added for each step rather than one row updated; MAX finds the newest.
        QSqlQuery q(Db);
        q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        q.addBindValue(version);
        if (!q.exec()) {
            if (Error)
                *Error = q.lastError().text();
            Db.rollback();
            return false;
        }
    }
    if (!Db.commit()) {
        // The reason is taken before the rollback, which may replace the connection's last error.
        if (Error)
            *Error = Db.lastError().text();
        Db.rollback();
        return false;
    }
    return true;
}

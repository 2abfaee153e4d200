/*
 * Reads and writes vehicles, events and markers through Qt SQL. Writes run as a lambda inside
 * InTransaction, which rolls back when the lambda returns false; InsertEvent and VehicleIdOf open
 * no transaction themselves. Searches collect SQL fragments and their values side by side in
 * TConditions and bind the values in the order of the placeholders. The column lists and the
 * functions that read them agree by position, so they have to change together. A failed query
 * leaves its text in m_error through Fail, and the list searches also report success through an
 * optional flag.
 */
#include "RecordStore.h"

#include "RecordsSchema.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// The event's columns as lists read them (no configuration), then as a whole event has them.
const char kEventColumns[] =
    "e.id, e.uuid, e.kind, e.recorded_at, e.identification, e.version, e.station, e.file, e.vehicle_id, v.uuid";
// ReadVehicleColumns counts on this order. FindVehicles appends its two subqueries after these
// eleven columns, so they are read at positions 11 and 12.
const char kVehicleColumns[] =
    "v.id, v.uuid, v.plate, v.vin, v.make, v.model, v.engine, v.kit, v.odometer, v.customer, v.notes";

// Above every character a plate or a name holds: the end of a prefix's range.
const QString kPrefixEnd = QString::fromUcs4(U"\U0010FFFF");

// An id of 0 or less becomes a typed NULL, which is what the "vehicle_id IS NULL" search for
// unassigned events looks for.
QVariant NullableId(qint64 Id)
{
    return Id > 0 ? QVariant(Id) : QVariant(QMetaType(QMetaType::LongLong));
}

// Texts as the NOT NULL columns take them: an empty text, never NULL.
QVariant Text(const QString& Value)
{
    // Qt binds a null QString as SQL NULL, so the test is isNull; an empty but non-null text
    // passes through unchanged.
    return Value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(Value);
}

// Bytes as the NOT NULL columns take them: empty, never NULL.
QVariant Bytes(const QByteArray& Value)
{
    return Value.isNull() ? QVariant(QByteArray("")) : QVariant(Value);
}

QString NewUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The pattern of a LIKE that finds Text anywhere, its wildcards taken literally.
QString ContainsPattern(const QString& Text)
{
    QString t = Text.toLower();
    // The backslash is escaped first, or it would double the ones put before % and _ afterwards.
    // "50%" ends up as "%50\%%", where only the outer two are wildcards.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// Takes the ten columns of kEventColumns from position at. Container and Raw are not touched here;
// ReadEvent fills them separately.
void ReadEventColumns(const QSqlQuery& q, int at, TRecordEvent& e)
{
    e.Id = q.value(at).toLongLong();
    e.Uuid = q.value(at + 1).toString();
    e.Kind = TEventKind(q.value(at + 2).toInt());
    e.Time = QDateTime::fromMSecsSinceEpoch(q.value(at + 3).toLongLong(), Qt::UTC);
    e.Identification = q.value(at + 4).toString();
    e.Version = q.value(at + 5).toString();
    e.Station = q.value(at + 6).toString();
    e.File = q.value(at + 7).toString();
    // An event without a vehicle has NULL here and 0 in the struct, the reverse of NullableId.
    e.VehicleId = q.value(at + 8).isNull() ? 0 : q.value(at + 8).toLongLong();
    e.VehicleUuid = q.value(at + 9).toString();
}

void ReadVehicleColumns(const QSqlQuery& q, int at, TVehicle& v)
{
    v.Id = q.value(at).toLongLong();
    v.Uuid = q.value(at + 1).toString();
    v.Plate = q.value(at + 2).toString();
    v.Vin = q.value(at + 3).toString();
    v.Make = q.value(at + 4).toString();
    v.Model = q.value(at + 5).toString();
    v.Engine = q.value(at + 6).toString();
    v.Kit = q.value(at + 7).toString();
    // NULL means not known and turns into -1, so that 0 km stays a real reading.
    v.Odometer = q.value(at + 8).isNull() ? -1 : q.value(at + 8).toLongLong();
    v.Customer = q.value(at + 9).toString();
    v.Notes = q.value(at + 10).toString();
}

// The conditions of Query on the vehicle "v" and the events' times "e", with their values.
struct TConditions
{
    QStringList Where;
    QVariantList Values;
};

// Each fragment added to Where must add exactly as many values as it has question marks, in the
// same order.
TConditions VehicleConditions(const TRecordQuery& Query)
{
    TConditions c;
    const QString plate = PlateKey(Query.Plate);
    if (!plate.isEmpty()) {
        // The prefix is searched as a half-open range: "ab-1" becomes the key "AB1", and "AB1",
        // "AB12" and "AB1Z" all lie between it and "AB1" followed by the highest code point.
        c.Where << QStringLiteral("v.plate_key >= ? AND v.plate_key < ?");
        c.Values << plate << plate + kPrefixEnd;
    }
    if (!Query.Text.trimmed().isEmpty()) {
        c.Where << QStringLiteral("v.search_text LIKE ? ESCAPE '\\'");
        c.Values << ContainsPattern(Query.Text.trimmed());
    }
    const QString make = Query.Make.trimmed().toLower();
    if (!make.isEmpty()) {
        // "fiat punto" is the make followed by the model; "punto" alone a model.
        c.Where << QStringLiteral("((v.make_key >= ? AND v.make_key < ?) OR (v.model_key >= ? AND v.model_key < ?))");
        // The same range is bound twice, first for make_key, which SaveVehicle fills with make and
        // model together, then for model_key.
        c.Values << make << make + kPrefixEnd << make << make + kPrefixEnd;
    }
    return c;
}

// Days are the user's local ones, turned into the UTC milliseconds the events are stored with. To
// counts in full because the bound is the start of the next day: up to 5 March means below 6 March
// 00:00. Adding the day before taking its start stays right when a clock change makes a day 23 or
// 25 hours long.
void TimeConditions(const TRecordQuery& Query, const QString& Column, TConditions& c)
{
    if (Query.From.isValid()) {
        c.Where << Column + QStringLiteral(" >= ?");
        c.Values << Query.From.startOfDay().toMSecsSinceEpoch();
    }
    if (Query.To.isValid()) {
        c.Where << Column + QStringLiteral(" < ?");
        c.Values << Query.To.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
}

// Without conditions there is no WHERE at all, so an empty query lists everything up to its limit.
QString WhereClause(const TConditions& c)
{
    return c.Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.Where.join(QStringLiteral(" AND "));
}

} // namespace

QString RawHash(const QByteArray& Raw)
{
    return QString::fromLatin1(QCryptographicHash::hash(Raw, QCryptographicHash::Sha256).toHex());
}

// A store made without a connection name leaves closing to its creator. With one, m_db has to be
// replaced by an empty object first, because removeDatabase expects that no QSqlDatabase still
// refers to the connection.
TRecordStore::~TRecordStore()
{
    if (m_owned.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_owned);
}

bool TRecordStore::Prepare()
{
    if (!m_db.isOpen()) {
        m_error = m_db.lastError().text();
        return false;
    }
    return MigrateRecordsSchema(m_db, &m_error);
}

// The constant false lets callers write "q.exec() || Fail(q)". The fallback text covers drivers
// that give no reason and queries that ran but found no row where one was required.
bool TRecordStore::Fail(const QSqlQuery& Query)
{
    m_error = Query.lastError().text();
    if (m_error.trimmed().isEmpty())
        m_error = QStringLiteral("the records cannot be reached");
    return false;
}

bool TRecordStore::Begin()
{
    if (m_db.transaction())
        return true;
    m_error = m_db.lastError().text();
    return false;
}

bool TRecordStore::Commit()
{
    if (m_db.commit())
        return true;
    // The reason is read before the rollback, which could replace it. The rollback ends the
    // transaction so that the next Begin does not start inside it.
    m_error = m_db.lastError().text();
    m_db.rollback();
    return false;
}

bool TRecordStore::Rollback()
{
    m_db.rollback();
    return false;
}

// Two results need telling apart: 0 with Ok true means there is no such vehicle, 0 with Ok false
// means the query failed and m_error says why.
qint64 TRecordStore::VehicleIdOf(const QString& Uuid, bool& Ok)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id FROM vehicles WHERE uuid = ?"));
    q.addBindValue(Uuid);
    Ok = q.exec() || Fail(q);
    return Ok && q.next() ? q.value(0).toLongLong() : 0;
}

// Must run inside a transaction of the caller, as AddEvent does, since it reads and writes in
// several statements.
bool TRecordStore::InsertEvent(TRecordEvent& Event)
{
    if (Event.Uuid.isEmpty())
        Event.Uuid = NewUuid();
    if (!Event.Time.isValid())
        Event.Time = QDateTime::currentDateTimeUtc();
    if (!Event.VehicleUuid.isEmpty()) {
        bool ok = false;
        // The uuid overrides whatever VehicleId held. One that is not in this database gives 0,
        // and the event is then stored unassigned.
        Event.VehicleId = VehicleIdOf(Event.VehicleUuid, ok);
        if (!ok)
            return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO events (uuid, kind, recorded_at, identification, version, station, file,"
                             " vehicle_id, raw_hash, container, raw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                             " ON CONFLICT (uuid) DO NOTHING"));
    q.addBindValue(Event.Uuid);
    q.addBindValue(int(Event.Kind));
    q.addBindValue(Event.Time.toMSecsSinceEpoch());
    q.addBindValue(Text(Event.Identification));
    q.addBindValue(Text(Event.Version));
    q.addBindValue(Text(Event.Station));
    q.addBindValue(Text(Event.File));
    q.addBindValue(NullableId(Event.VehicleId));
    // The hash is stored beside the bytes so that VehicleWithConfiguration can narrow its search
    // without comparing every configuration.
    q.addBindValue(RawHash(Event.Raw));
    q.addBindValue(Bytes(Event.Container));
    q.addBindValue(Bytes(Event.Raw));
    if (!q.exec())
        return Fail(q);
    // The id is looked up by uuid instead of taken from the insert, because a duplicate uuid
    // inserts nothing; the lookup then finds the row already stored.
    QSqlQuery id(m_db);
    id.prepare(QStringLiteral("SELECT id FROM events WHERE uuid = ?"));
    id.addBindValue(Event.Uuid);
    if (!id.exec() || !id.next())
        return Fail(id);
    Event.Id = id.value(0).toLongLong();
    return true;
}

bool TRecordStore::AddEvent(TRecordEvent& Event)
{
    return InTransaction([&] { return InsertEvent(Event); });
}

bool TRecordStore::SaveVehicle(TVehicle& Vehicle)
{
    // Set before the transaction, so the uuid stays in Vehicle even when saving fails and a second
    // try addresses the same vehicle.
    if (Vehicle.Uuid.isEmpty())
        Vehicle.Uuid = NewUuid();
    return InTransaction([&] {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral(
            "INSERT INTO vehicles (uuid, plate, plate_key, vin, make, model, engine, kit, odometer, customer, notes,"
            " make_key, model_key, search_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (uuid) DO UPDATE SET plate = excluded.plate, plate_key = excluded.plate_key,"
            " vin = excluded.vin, make = excluded.make, model = excluded.model, engine = excluded.engine,"
            " kit = excluded.kit, odometer = excluded.odometer, customer = excluded.customer, notes = excluded.notes,"
            " make_key = excluded.make_key, model_key = excluded.model_key, search_text = excluded.search_text"));
        // The make_key for searches that name both: "Fiat" and "Punto" give "fiat punto", which
        // the prefix "fiat pu" finds.
        const QString makeModel = (Vehicle.Make.trimmed() + QLatin1Char(' ') + Vehicle.Model.trimmed()).toLower();
        const QStringList texts = {Vehicle.Plate, Vehicle.Vin, Vehicle.Make, Vehicle.Model, Vehicle.Engine,
                                   Vehicle.Kit, Vehicle.Customer, Vehicle.Notes};
        q.addBindValue(Vehicle.Uuid);
        q.addBindValue(Text(Vehicle.Plate.trimmed()));
        q.addBindValue(Text(PlateKey(Vehicle.Plate)));
        q.addBindValue(Text(Vehicle.Vin.trimmed()));
        q.addBindValue(Text(Vehicle.Make.trimmed()));
        q.addBindValue(Text(Vehicle.Model.trimmed()));
        q.addBindValue(Text(Vehicle.Engine.trimmed()));
        q.addBindValue(Text(Vehicle.Kit.trimmed()));
        // Any negative odometer is stored as NULL, which ReadVehicleColumns turns back into -1.
        q.addBindValue(Vehicle.Odometer >= 0 ? QVariant(Vehicle.Odometer) : QVariant(QMetaType(QMetaType::LongLong)));
        q.addBindValue(Text(Vehicle.Customer.trimmed()));
        q.addBindValue(Text(Vehicle.Notes));
        q.addBindValue(Text(makeModel));
        q.addBindValue(Text(Vehicle.Model.trimmed().toLower()));
        // Lower-cased here as ContainsPattern lower-cases the search, because PostgreSQL's LIKE
        // minds case and SQLite's ignores it for ASCII letters only. The line breaks keep the end
        // of one field and the start of the next from forming a match.
        q.addBindValue(Text(texts.join(QLatin1Char('\n')).toLower()));
        if (!q.exec())
            return Fail(q);
        bool ok = false;
        // Read back by uuid, since the statement may have changed an existing row rather than
        // added one.
        Vehicle.Id = VehicleIdOf(Vehicle.Uuid, ok);
        return ok;
    });
}

// An empty VehicleUuid leaves vehicle at 0, which is written as NULL. An EventUuid that matches no
// event changes no row and still returns true.
bool TRecordStore::AssignEvent(const QString& EventUuid, const QString& VehicleUuid, bool IgnoreGone)
{
    return InTransaction([&] {
        qint64 vehicle = 0;
        if (!VehicleUuid.isEmpty()) {
            bool ok = false;
            vehicle = VehicleIdOf(VehicleUuid, ok);
            if (!ok)
                return false;
            // A vehicle that is gone must not reach the UPDATE, where its 0 would take the event
            // off the vehicle it is on now.
            if (vehicle == 0 && IgnoreGone)
                return true;
            if (vehicle == 0) {
                m_error = QStringLiteral("no vehicle %1").arg(VehicleUuid);
                return false;
            }
        }
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("UPDATE events SET vehicle_id = ? WHERE uuid = ?"));
        q.addBindValue(NullableId(vehicle));
        q.addBindValue(EventUuid);
        return q.exec() || Fail(q);
    });
}

bool TRecordStore::DeleteVehicle(const QString& VehicleUuid)
{
    const bool deleted = InTransaction([&] {
        QSqlQuery events(m_db);
        // The events go first: they are found through the vehicle's row, which the second
        // statement removes.
        events.prepare(QStringLiteral("DELETE FROM events WHERE vehicle_id IN (SELECT id FROM vehicles WHERE uuid = ?)"));
        events.addBindValue(VehicleUuid);
        if (!events.exec())
            return Fail(events);
        QSqlQuery vehicle(m_db);
        vehicle.prepare(QStringLiteral("DELETE FROM vehicles WHERE uuid = ?"));
        vehicle.addBindValue(VehicleUuid);
        return vehicle.exec() || Fail(vehicle);
    });
    // SQLite's journal still holds the pages as they were before: they go too.
    if (deleted && !IsPostgres(m_db)) {
        // This waits until the transaction is over, as SQLite cannot checkpoint inside a write
        // transaction. Its outcome does not alter the result, since the deletion is already
        // committed.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return deleted;
}

QList<TVehicleSummary> TRecordStore::FindVehicles(const TRecordQuery& Query, bool* Ok)
{
    TConditions c = VehicleConditions(Query);
    if (Query.From.isValid() || Query.To.isValid()) {
        TConditions times;
        TimeConditions(Query, QStringLiteral("e.recorded_at"), times);
        // Both bounds sit in one EXISTS, so a single event has to meet them together: a vehicle
        // with events in January and May is not found for March.
        c.Where << QStringLiteral("EXISTS (SELECT 1 FROM events e WHERE e.vehicle_id = v.id AND ")
                       + times.Where.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        c.Values << times.Values;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1, (SELECT MAX(recorded_at) FROM events e WHERE e.vehicle_id = v.id),"
                             " (SELECT COUNT(*) FROM events e WHERE e.vehicle_id = v.id) FROM vehicles v%2"
                             " ORDER BY v.plate_key, v.id LIMIT ?")
                  .arg(QLatin1String(kVehicleColumns), WhereClause(c)));
    for (const QVariant& v : c.Values)
        q.addBindValue(v);
    // The limit is bound last because its question mark ends the statement; a limit of 0 or less
    // still gives one row.
    q.addBindValue(qMax(1, Query.Limit));
    QList<TVehicleSummary> found;
    const bool ok = q.exec() || Fail(q);
    while (ok && q.next()) {
        TVehicleSummary s;
        ReadVehicleColumns(q, 0, s.Vehicle);
        if (!q.value(11).isNull())
            s.LastEvent = QDateTime::fromMSecsSinceEpoch(q.value(11).toLongLong(), Qt::UTC);
        s.Events = q.value(12).toInt();
        found << s;
    }
    if (Ok)
        *Ok = ok;
    return found;
}

// The LEFT JOIN keeps events without a vehicle, but their vehicle columns are NULL and fail any
// plate, text or make condition. Unassigned combined with such a condition therefore finds
// nothing.
QList<TEventSummary> TRecordStore::FindEvents(const TRecordQuery& Query, bool* Ok)
{
    TConditions c = VehicleConditions(Query);
    TimeConditions(Query, QStringLiteral("e.recorded_at"), c);
    if (Query.Unassigned)
        c.Where << QStringLiteral("e.vehicle_id IS NULL");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1, v.plate, v.make, v.model FROM events e LEFT JOIN vehicles v ON v.id = e.vehicle_id%2"
                             " ORDER BY e.recorded_at DESC, e.id DESC LIMIT ?")
                  .arg(QLatin1String(kEventColumns), WhereClause(c)));
    for (const QVariant& v : c.Values)
        q.addBindValue(v);
    q.addBindValue(qMax(1, Query.Limit));
    QList<TEventSummary> found;
    const bool ok = q.exec() || Fail(q);
    while (ok && q.next()) {
        TEventSummary s;
        ReadEventColumns(q, 0, s.Event);
        s.Plate = q.value(10).toString();
        s.Make = q.value(11).toString();
        s.Model = q.value(12).toString();
        found << s;
    }
    if (Ok)
        *Ok = ok;
    return found;
}

bool TRecordStore::Vehicle(qint64 Id, TVehicle& Vehicle)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM vehicles v WHERE v.id = ?").arg(QLatin1String(kVehicleColumns)));
    q.addBindValue(Id);
    if (!q.exec())
        return Fail(q);
    if (!q.next()) {
        m_error = QStringLiteral("no vehicle %1").arg(Id);
        return false;
    }
    ReadVehicleColumns(q, 0, Vehicle);
    return true;
}

bool TRecordStore::VehicleByUuid(const QString& Uuid, TVehicle& Vehicle)
{
    bool ok = false;
    const qint64 id = VehicleIdOf(Uuid, ok);
    if (ok && id == 0)
        m_error = QStringLiteral("no vehicle %1").arg(Uuid);
    // The parameter hides the method of the same name, hence this->.
    return ok && id > 0 && this->Vehicle(id, Vehicle);
}

QList<TRecordEvent> TRecordStore::VehicleEvents(qint64 VehicleId, bool* Ok)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM events e LEFT JOIN vehicles v ON v.id = e.vehicle_id"
                             " WHERE e.vehicle_id = ? ORDER BY e.recorded_at DESC, e.id DESC")
                  .arg(QLatin1String(kEventColumns)));
    q.addBindValue(VehicleId);
    QList<TRecordEvent> events;
    const bool ok = q.exec() || Fail(q);
    while (ok && q.next()) {
        TRecordEvent e;
        ReadEventColumns(q, 0, e);
        events << e;
    }
    if (Ok)
        *Ok = ok;
    return events;
}

// Where becomes part of the SQL text, so it has to be a fixed condition with one question mark, as
// Event and EventByUuid pass; the caller's value travels only in Key.
bool TRecordStore::ReadEvent(const QString& Where, const QVariant& Key, TRecordEvent& Event)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1, e.container, e.raw FROM events e LEFT JOIN vehicles v ON v.id = e.vehicle_id WHERE %2")
                  .arg(QLatin1String(kEventColumns), Where));
    q.addBindValue(Key);
    if (!q.exec())
        return Fail(q);
    if (!q.next()) {
        m_error = QStringLiteral("no event %1").arg(Key.toString());
        return false;
    }
    ReadEventColumns(q, 0, Event);
    Event.Container = q.value(10).toByteArray();
    Event.Raw = q.value(11).toByteArray();
    return true;
}

bool TRecordStore::Event(qint64 Id, TRecordEvent& Event)
{
    return ReadEvent(QStringLiteral("e.id = ?"), Id, Event);
}

bool TRecordStore::EventByUuid(const QString& Uuid, TRecordEvent& Event)
{
    return ReadEvent(QStringLiteral("e.uuid = ?"), Uuid, Event);
}

// Needs an event as read from the store, with VehicleId, Time and Id filled; VehicleUuid is not
// consulted. The id settles equal times: of events 7 and 9 in the same millisecond, 7 comes before
// 9. Finding none returns false without setting m_error.
bool TRecordStore::PreviousEvent(const TRecordEvent& Event, TRecordEvent& Previous)
{
    if (Event.VehicleId <= 0)
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id FROM events WHERE vehicle_id = ? AND (recorded_at < ? OR (recorded_at = ? AND id < ?))"
                             " ORDER BY recorded_at DESC, id DESC LIMIT 1"));
    const qint64 time = Event.Time.toMSecsSinceEpoch();
    q.addBindValue(Event.VehicleId);
    q.addBindValue(time);
    q.addBindValue(time);
    q.addBindValue(Event.Id);
    if (!q.exec())
        return Fail(q);
    return q.next() && this->Event(q.value(0).toLongLong(), Previous);
}

// The NOT EXISTS drops every event that has a later one on the same vehicle, by time and then by
// id. A configuration the vehicle held earlier but has since replaced does not match.
qint64 TRecordStore::VehicleWithConfiguration(const QByteArray& Raw)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT e.vehicle_id, e.raw FROM events e WHERE e.raw_hash = ? AND e.vehicle_id IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM events l WHERE l.vehicle_id = e.vehicle_id"
        " AND (l.recorded_at > e.recorded_at OR (l.recorded_at = e.recorded_at AND l.id > e.id)))"
        " ORDER BY e.recorded_at DESC, e.id DESC"));
    q.addBindValue(RawHash(Raw));
    if (!q.exec()) {
        Fail(q);
        return 0;
    }
    while (q.next()) {
        // The hash only selects candidates; the bytes themselves decide.
        if (q.value(1).toByteArray() == Raw)
            return q.value(0).toLongLong();
    }
    return 0;
}

qint64 TRecordStore::EventCount()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM events")) || !q.next()) {
        // A failure gives -1, so that it differs from the 0 of an empty table.
        Fail(q);
        return -1;
    }
    return q.value(0).toLongLong();
}

// A query that fails also answers false, and leaves m_error as it was.
bool TRecordStore::HasMarker(const QString& Name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT 1 FROM markers WHERE name = ?"));
    q.addBindValue(Name);
    return q.exec() && q.next();
}

bool TRecordStore::SetMarker(const QString& Name)
{
    return InTransaction([&] {
        QSqlQuery q(m_db);
        // Setting a marker that exists already changes nothing and succeeds.
        q.prepare(QStringLiteral("INSERT INTO markers (name) VALUES (?) ON CONFLICT (name) DO NOTHING"));
        q.addBindValue(Name);
        return q.exec() || Fail(q);
    });
}

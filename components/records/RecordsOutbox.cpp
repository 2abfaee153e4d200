/*
 * Turns each change into a row of a local SQLite table, its kind as a number and its values as one
 * QDataStream blob, and replays the rows against a server store. The four public change methods
 * differ only in the kind and the values they pack, and all of them go through Append. SendTo
 * picks the unpacking by the kind, so both sides have to agree on the types and their order. Open
 * has to succeed first: without it appending and sending fail with an error and Pending gives -1.
 */
#include "RecordsOutbox.h"

#include "RecordStore.h"
#include "RecordsConnection.h"

#include <QDataStream>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Bounds the payloads held in memory at once. 250 waiting changes are read as 100, 100 and 50, and
// a fourth, empty read ends the sending.
constexpr int kBatch = 100; // changes read from the outbox at a time

// The order of the fields is the format of rows already waiting on disk, so it must match the
// reader below and stay as it is. The Id is left out: the receiving store knows the event by its
// Uuid.
QDataStream& operator<<(QDataStream& s, const TRecordEvent& e)
{
    return s << e.Uuid << int(e.Kind) << e.Time.toMSecsSinceEpoch() << e.Identification << e.Version << e.Station
             << e.File << e.VehicleUuid << e.Container << e.Raw;
}

QDataStream& operator>>(QDataStream& s, TRecordEvent& e)
{
    int kind = 0;
    qint64 time = 0;
    s >> e.Uuid >> kind >> time >> e.Identification >> e.Version >> e.Station >> e.File >> e.VehicleUuid
      >> e.Container >> e.Raw;
    e.Kind = TEventKind(kind);
    // The stored milliseconds name an instant without a zone; reading them as UTC gives the same
    // instant on a PC in another time zone.
    e.Time = QDateTime::fromMSecsSinceEpoch(time, Qt::UTC);
    return s;
}

QDataStream& operator<<(QDataStream& s, const TVehicle& v)
{
    return s << v.Uuid << v.Plate << v.Vin << v.Make << v.Model << v.Engine << v.Kit << v.Odometer << v.Customer
             << v.Notes;
}

QDataStream& operator>>(QDataStream& s, TVehicle& v)
{
    return s >> v.Uuid >> v.Plate >> v.Vin >> v.Make >> v.Model >> v.Engine >> v.Kit >> v.Odometer >> v.Customer
             >> v.Notes;
}

// Writes the values in argument order: Pack(EventUuid, VehicleUuid) becomes s << EventUuid <<
// VehicleUuid.
template <typename... T> QByteArray Pack(const T&... Values)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Fixed here and in Unpack, because the default follows the Qt library in use: after a Qt
    // update, rows still waiting could otherwise be read in another format.
    s.setVersion(QDataStream::Qt_6_0);
    (s << ... << Values);
    return bytes;
}

// False when the bytes end too early or do not form the values asked for; Values may then be
// partly filled and must not be used.
template <typename... T> bool Unpack(const QByteArray& Bytes, T&... Values)
{
    QDataStream s(Bytes);
    s.setVersion(QDataStream::Qt_6_0);
    (s >> ... >> Values);
    return s.status() == QDataStream::Ok;
}

} // namespace

// Defined here rather than in the header, where TRecordStore is only declared: the unique_ptr
// needs the whole type to delete it.
TRecordsOutbox::TRecordsOutbox() = default;
TRecordsOutbox::~TRecordsOutbox() = default;

bool TRecordsOutbox::Open(const QString& File)
{
    m_local = OpenSqliteStore(File, &m_error);
    if (!m_local)
        return false;
    QSqlQuery q(m_local->Database());
    // IF NOT EXISTS keeps the changes an earlier run left waiting. AUTOINCREMENT never gives a
    // removed row's seq again, so ORDER BY seq stays the order of appending even after the table
    // was emptied.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " change INTEGER NOT NULL, payload BLOB NOT NULL)"))) {
        m_error = q.lastError().text();
        // Closed again, so that later calls report an outbox that is not open instead of failing
        // on a missing table.
        m_local.reset();
        return false;
    }
    return true;
}

bool TRecordsOutbox::Append(TChange Change, const QByteArray& Payload)
{
    if (!m_local) {
        m_error = QStringLiteral("the outbox is not open");
        return false;
    }
    QSqlQuery q(m_local->Database());
    q.prepare(QStringLiteral("INSERT INTO outbox (change, payload) VALUES (?, ?)"));
    q.addBindValue(int(Change));
    q.addBindValue(Payload);
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}

bool TRecordsOutbox::AddEvent(const TRecordEvent& Event)
{
    return Append(chEvent, Pack(Event));
}

bool TRecordsOutbox::SaveVehicle(const TVehicle& Vehicle)
{
    return Append(chVehicle, Pack(Vehicle));
}

bool TRecordsOutbox::AssignEvent(const QString& EventUuid, const QString& VehicleUuid)
{
    // Event first, vehicle second: both are plain strings, so SendTo could not notice if they were
    // swapped.
    return Append(chAssign, Pack(EventUuid, VehicleUuid));
}

bool TRecordsOutbox::DeleteVehicle(const QString& VehicleUuid)
{
    return Append(chDeleteVehicle, Pack(VehicleUuid));
}

int TRecordsOutbox::Pending()
{
    if (!m_local)
        return -1;
    QSqlQuery q(m_local->Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM outbox")) || !q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool TRecordsOutbox::SendTo(TRecordStore& Server, int* Sent)
{
    if (Sent)
        *Sent = 0;
    if (!m_local) {
        m_error = QStringLiteral("the outbox is not open");
        return false;
    }
    for (;;) {
        QSqlQuery q(m_local->Database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT seq, change, payload FROM outbox ORDER BY seq LIMIT ?"));
        q.addBindValue(kBatch);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
        QList<qint64> sequence;
        QList<int> changes;
        QList<QByteArray> payloads;
        while (q.next()) {
            sequence << q.value(0).toLongLong();
            changes << q.value(1).toInt();
            payloads << q.value(2).toByteArray();
        }
        // Ends the read before the slow part starts, so that no query on the outbox file stays
        // open while the server is called.
        q.finish();
        // The only way to succeed: a fresh read finds nothing. Changes appended while a batch was
        // being sent are therefore picked up too.
        if (sequence.isEmpty())
            return true;
        for (qsizetype i = 0; i < sequence.size(); ++i) {
            bool sent = false;
            bool readable = true;
            switch (changes[i]) {
            case chEvent: {
                TRecordEvent e;
                readable = Unpack(payloads[i], e);
                sent = readable && Server.AddEvent(e);
                break;
            }
            case chVehicle: {
                TVehicle v;
                readable = Unpack(payloads[i], v);
                sent = readable && Server.SaveVehicle(v);
                break;
            }
            case chAssign: {
                QString event, vehicle;
                readable = Unpack(payloads[i], event, vehicle);
                sent = readable && Server.AssignEvent(event, vehicle, true);
                break;
            }
            case chDeleteVehicle: {
                QString vehicle;
                readable = Unpack(payloads[i], vehicle);
                sent = readable && Server.DeleteVehicle(vehicle);
                break;
            }
            default:
                readable = false;
            }
            if (!readable) {
                // Written by a newer program: it stays for that program to send.
                m_error = QStringLiteral("change %1 of the outbox cannot be read").arg(sequence[i]);
                return false;
            }
            if (!sent) {
                m_error = Server.Error();
                return false;
            }
            // Rows are removed one by one, not by batch: if the 41st of 100 fails, 40 are gone and
            // the next call starts with the 41st.
            QSqlQuery done(m_local->Database());
            done.prepare(QStringLiteral("DELETE FROM outbox WHERE seq = ?"));
            done.addBindValue(sequence[i]);
            if (!done.exec()) {
                // The server has it; sending it again later changes nothing there.
                m_error = done.lastError().text();
                return false;
            }
            if (Sent)
                ++*Sent;
        }
    }
}

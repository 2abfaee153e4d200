/*
 * Records changes in one of two ways, chosen by Open. With a local store a change goes straight
 * into it; with a server it is first appended to the outbox, and Queued then sees to the sending,
 * through the background thread or in the caller's own. Store gives the store to read from.
 * m_lastFailure marks the last failure, and until the retry interval has passed, Store and Queued
 * do not try the server again.
 */
#include "WorkshopRecords.h"

#include "RecordsConnection.h"
#include "RecordsSender.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

TWorkshopRecords::TWorkshopRecords() = default;
TWorkshopRecords::~TWorkshopRecords() = default;

// Returns false so that callers can keep the reason and fail in one expression, as in
// AddEvent(...) || Fail(...).
bool TWorkshopRecords::Fail(const QString& Error)
{
    m_error = Error;
    return false;
}

bool TWorkshopRecords::Open(const TRecordsSettings& Settings)
{
    m_settings = Settings;
    // The sender goes first: its destructor waits for the thread, so no new Sent can be raised.
    // Removing the context then discards a Sent still queued for it, which would otherwise change
    // the state being set up here.
    m_sender.reset();
    m_context.reset();
    m_local.reset();
    m_outbox.reset();
    m_server.reset();
    m_lastFailure.invalidate();
    const QString file = Settings.File.isEmpty() ? DefaultRecordsFile() : Settings.File;
    if (!Settings.Shared()) {
        m_local = OpenSqliteStore(file, &m_error);
        return m_local != nullptr;
    }
    QString outbox = Settings.Outbox;
    // A File of /data/bench.sqlite puts the outbox at /data/records-outbox.sqlite.
    if (outbox.isEmpty())
        outbox = Settings.File.isEmpty() ? DefaultOutboxFile()
                                         : QFileInfo(file).absolutePath() + QStringLiteral("/records-outbox.sqlite");
    m_outbox = std::make_unique<TRecordsOutbox>();
    if (!m_outbox->Open(outbox)) {
        m_error = m_outbox->Error();
        m_outbox.reset();
        return false;
    }
    if (m_background) {
        m_sender = std::make_unique<TRecordsSenderThread>(Settings, outbox, m_retryInterval);
        m_context = std::make_unique<QObject>();
        // The context object belongs to the thread that called Open, so the signal crosses over as
        // a queued call and the lambda may change the members without a lock. It runs only when
        // that thread handles events.
        QObject::connect(m_sender->Sender(), &TRecordsSender::Sent, m_context.get(), [this](int, const QString& Error) {
            if (Error.isEmpty()) {
                m_lastFailure.invalidate();
            } else {
                m_error = Error;
                m_lastFailure.start();
                m_server.reset();
            }
        });
        m_sender->Wake(); // what an earlier run left waiting
    }
    return true;
}

// The pointer stays owned here and dies with the next Open or a failed send, so callers should ask
// again rather than keep it. With a retry interval of 5000, a failure 2000 ms ago gives null at
// once and leaves the earlier error in place; after 6000 ms a new connection is tried.
TRecordStore* TWorkshopRecords::Store()
{
    if (m_local)
        return m_local.get();
    if (!m_outbox) {
        Fail(QStringLiteral("the records are not open"));
        return nullptr;
    }
    if (!m_server) {
        // Just found unreachable: the installer is not kept waiting for it again so soon.
        if (m_lastFailure.isValid() && !m_lastFailure.hasExpired(m_retryInterval))
            return nullptr;
        m_server = OpenPostgresStore(m_settings, &m_error);
        if (!m_server)
            m_lastFailure.start();
    }
    return m_server.get();
}

// True means nothing is left waiting. With the background sender the answer is the state just
// after waking it, so false usually means "not yet" rather than a failure.
bool TWorkshopRecords::Send()
{
    if (!m_outbox)
        return m_local != nullptr;
    if (m_sender) {
        m_sender->Wake();
        return m_outbox->Pending() == 0;
    }
    m_lastFailure.invalidate(); // asked for now
    TRecordStore* server = Store();
    if (server && m_outbox->SendTo(*server)) {
        m_lastFailure.invalidate();
        return true;
    }
    if (server)
        m_error = m_outbox->Error();
    // A dead connection does not come back by itself: the next try connects afresh.
    m_server.reset();
    m_lastFailure.start();
    return false;
}

// Fails only when the change could not be appended. Without a background sender it tries to send
// at once, unless a recent failure makes that pointless, so a series of changes does not wait for
// a dead server each time.
bool TWorkshopRecords::Queued(bool Appended)
{
    if (!Appended)
        return Fail(m_outbox->Error());
    if (m_sender)
        m_sender->Wake();
    else if (!m_lastFailure.isValid() || m_lastFailure.hasExpired(m_retryInterval))
        Send(); // a change that stays in the outbox is still recorded
    return true;
}

// Blanks are filled in the caller's Event before it is stored, so the caller learns the UUID, and
// the time is that of recording, not of a later sending.
bool TWorkshopRecords::Record(TRecordEvent& Event)
{
    if (Event.Uuid.isEmpty())
        Event.Uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!Event.Time.isValid())
        Event.Time = QDateTime::currentDateTimeUtc();
    if (Event.Station.isEmpty())
        Event.Station = QSysInfo::machineHostName();
    if (m_local)
        return m_local->AddEvent(Event) || Fail(m_local->Error());
    if (!m_outbox)
        return Fail(QStringLiteral("the records are not open"));
    if (!Queued(m_outbox->AddEvent(Event)))
        return false;
    // The Id is the server's, so it can be looked up only over a connection that is already open.
    // If the event is still waiting in the outbox, the lookup finds nothing and Event.Id keeps its
    // value.
    if (m_server) {
        TRecordEvent stored;
        if (m_server->EventByUuid(Event.Uuid, stored))
            Event.Id = stored.Id;
    }
    return true;
}

bool TWorkshopRecords::SaveVehicle(TVehicle& Vehicle)
{
    if (Vehicle.Uuid.isEmpty())
        Vehicle.Uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_local)
        return m_local->SaveVehicle(Vehicle) || Fail(m_local->Error());
    if (!m_outbox)
        return Fail(QStringLiteral("the records are not open"));
    if (!Queued(m_outbox->SaveVehicle(Vehicle)))
        return false;
    // As in Record, the Id is filled in only if the server already has the vehicle; until then the
    // UUID is what names it.
    if (m_server) {
        TVehicle stored;
        if (m_server->VehicleByUuid(Vehicle.Uuid, stored))
            Vehicle.Id = stored.Id;
    }
    return true;
}

// Both are named by UUID, as a change may be queued before the server has given either of them an
// Id.
bool TWorkshopRecords::AssignEvent(const QString& EventUuid, const QString& VehicleUuid)
{
    if (m_local)
        return m_local->AssignEvent(EventUuid, VehicleUuid) || Fail(m_local->Error());
    if (!m_outbox)
        return Fail(QStringLiteral("the records are not open"));
    return Queued(m_outbox->AssignEvent(EventUuid, VehicleUuid));
}

bool TWorkshopRecords::DeleteVehicle(const QString& VehicleUuid)
{
    if (m_local)
        return m_local->DeleteVehicle(VehicleUuid) || Fail(m_local->Error());
    if (!m_outbox)
        return Fail(QStringLiteral("the records are not open"));
    return Queued(m_outbox->DeleteVehicle(VehicleUuid));
}

// A local store takes changes directly, so nothing ever waits there and the answer is 0; -1 means
// that nothing is open or the outbox cannot be read.
int TWorkshopRecords::Pending()
{
    return m_outbox ? m_outbox->Pending() : (m_local ? 0 : -1);
}

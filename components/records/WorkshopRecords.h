#pragma once
// The workshop's records as the program uses them: on SQLite every change goes straight into
// the file; on a shared PostgreSQL server every change goes first into the local outbox and
// from there to the server, at once when it can be reached and otherwise on a later change or
// Send, in order and each once. Reads go to the file or to the server.

#include "RecordStore.h"
#include "RecordsOutbox.h"
#include "RecordsSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class TRecordsSenderThread;

class TWorkshopRecords
{
public:
    TWorkshopRecords();
    ~TWorkshopRecords();

    bool Open(const TRecordsSettings& Settings);
    bool IsOpen() const { return m_local || m_outbox; }
    bool Shared() const { return m_settings.Shared(); }
    const TRecordsSettings& Settings() const { return m_settings; }
    QString Error() const { return m_error; }

    // Fills the event's Uuid, Time and Station when they are empty, and Id once the store has it.
    bool Record(TRecordEvent& Event);
    bool SaveVehicle(TVehicle& Vehicle);
    bool AssignEvent(const QString& EventUuid, const QString& VehicleUuid);
    bool DeleteVehicle(const QString& VehicleUuid);

    // Where the records are read: the file, or the server (connected when needed); null with
    // Error when the server cannot be reached.
    TRecordStore* Store();

    // Changes still in the outbox (0 on SQLite, -1 when the outbox cannot be read).
    int Pending();
    // Sends the outbox to the server now; true when nothing is left waiting.
    bool Send();
    // After the server could not be reached, changes wait this long before the next try, and
    // reads fail at once meanwhile.
    void SetRetryInterval(int Milliseconds) { m_retryInterval = Milliseconds; }
    // Before Open: the outbox is sent by a thread of its own (the program), not by the caller
    // of each change (corvina-cli, the tests). Send then only wakes it.
    void SetBackgroundSending(bool On) { m_background = On; }

private:
    bool Fail(const QString& Error);
    bool Queued(bool Appended); // after a change went into the outbox

    TRecordsSettings m_settings;
    std::unique_ptr<TRecordStore> m_local;   // SQLite
    std::unique_ptr<TRecordsOutbox> m_outbox; // PostgreSQL: the changes on their way
    std::unique_ptr<TRecordStore> m_server;
    std::unique_ptr<TRecordsSenderThread> m_sender;
    std::unique_ptr<QObject> m_context; // receives the sender's reports on this thread
    bool m_background = false;
    QElapsedTimer m_lastFailure;
    int m_retryInterval = 30000;
    QString m_error;
};

#pragma once
// The changes meant for the records server, kept in a local SQLite file until the server has
// them: appended in order, sent in that order, each removed only once the server committed
// it. The server takes a change it already has as done (events and vehicles carry their
// UUID), so a change sent twice after a crash still arrives once.

#include "RecordTypes.h"

#include <QString>
#include <memory>

class TRecordStore;

class TRecordsOutbox
{
public:
    TRecordsOutbox();
    ~TRecordsOutbox();

    bool Open(const QString& File);
    QString Error() const { return m_error; }

    bool AddEvent(const TRecordEvent& Event);     // Event.Uuid set; its vehicle by VehicleUuid
    bool SaveVehicle(const TVehicle& Vehicle);    // Vehicle.Uuid set
    bool AssignEvent(const QString& EventUuid, const QString& VehicleUuid);
    bool DeleteVehicle(const QString& VehicleUuid);

    // The changes waiting, -1 when the outbox cannot be read.
    int Pending();
    // Sends the waiting changes to Server, oldest first, until all went (true) or one failed
    // (false: it and the later ones stay). Sent counts those that went.
    bool SendTo(TRecordStore& Server, int* Sent = nullptr);

private:
    enum TChange : int { chEvent = 1, chVehicle = 2, chAssign = 3, chDeleteVehicle = 4 };
    bool Append(TChange Change, const QByteArray& Payload);

    std::unique_ptr<TRecordStore> m_local; // the outbox's own file, through the same opener
    QString m_error;
};

#pragma once
// The records in one SQL database (SQLite or PostgreSQL): every change in one transaction,
// every value bound as a parameter. A failure returns false with the engine's reason in
// Error() and leaves the store as it was.

#include "RecordTypes.h"

#include <QSqlDatabase>
#include <QString>

class TRecordStore
{
public:
    // Db: an open connection; the store brings its tables up to date in Prepare.
    explicit TRecordStore(QSqlDatabase Db) : m_db(Db) {}
    // The same on a connection of its own, closed and removed with the store.
    TRecordStore(QSqlDatabase Db, const QString& OwnedConnection) : m_db(Db), m_owned(OwnedConnection) {}
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    bool Prepare();
    QString Error() const { return m_error; }
    QSqlDatabase& Database() { return m_db; }

    // Stores Event once: a second event with the same Uuid is taken as already stored. Fills
    // Id (and Uuid, Time when empty). The vehicle is VehicleUuid's when given, else VehicleId's.
    bool AddEvent(TRecordEvent& Event);
    // Adds Vehicle, or changes the one with its Uuid; fills Id (and Uuid when empty).
    bool SaveVehicle(TVehicle& Vehicle);
    // Puts the event on the vehicle; an empty VehicleUuid makes it unassigned again. A vehicle
    // that is gone (deleted on another PC meanwhile) fails, or with IgnoreGone changes nothing.
    bool AssignEvent(const QString& EventUuid, const QString& VehicleUuid, bool IgnoreGone = false);
    // The vehicle and all its events, for good. Deleting one that is gone succeeds.
    bool DeleteVehicle(const QString& VehicleUuid);

    QList<TVehicleSummary> FindVehicles(const TRecordQuery& Query, bool* Ok = nullptr);
    // Events newest first: of the vehicles the query finds, or every event when it has no
    // vehicle criterion (Unassigned: those of no vehicle).
    QList<TEventSummary> FindEvents(const TRecordQuery& Query, bool* Ok = nullptr);
    bool Vehicle(qint64 Id, TVehicle& Vehicle);
    bool VehicleByUuid(const QString& Uuid, TVehicle& Vehicle);
    // A vehicle's events, newest first, without their configurations.
    QList<TRecordEvent> VehicleEvents(qint64 VehicleId, bool* Ok = nullptr);
    // One event whole.
    bool Event(qint64 Id, TRecordEvent& Event);
    bool EventByUuid(const QString& Uuid, TRecordEvent& Event);
    // The vehicle's event before Event (by time), whole; false when there is none.
    bool PreviousEvent(const TRecordEvent& Event, TRecordEvent& Previous);
    // The vehicle whose last event holds exactly Raw, the most recent such; 0 for none.
    qint64 VehicleWithConfiguration(const QByteArray& Raw);
    qint64 EventCount();

    // Markers of work done once (a name each).
    bool HasMarker(const QString& Name);
    bool SetMarker(const QString& Name);

    // Inside one transaction, Work's changes all stay or all go.
    template <typename F> bool InTransaction(F Work)
    {
        if (!Begin())
            return false;
        if (!Work())
            return Rollback();
        return Commit();
    }

private:
    bool Begin();
    bool Commit();
    bool Rollback(); // false, keeping the first error
    bool Fail(const class QSqlQuery& Query);
    bool InsertEvent(TRecordEvent& Event);
    qint64 VehicleIdOf(const QString& Uuid, bool& Ok);
    bool ReadEvent(const QString& Where, const QVariant& Key, TRecordEvent& Event);

    QSqlDatabase m_db;
    QString m_owned;
    QString m_error;
};

// The hexadecimal SHA-256 of a unit's configuration bytes, as the store indexes them.
QString RawHash(const QByteArray& Raw);

#pragma once
// What the workshop's records hold: vehicles as the installer knows them, and the events of a
// unit (a connect's backup, a save, a load) with the configuration they carried.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

enum class TEventKind : int { Connect = 1, Save = 2, Load = 3 };

struct TVehicle
{
    qint64 Id = 0;        // the store's number; 0 before the vehicle is stored
    QString Uuid;         // the same on every PC and on the server
    QString Plate;
    QString Vin;
    QString Make;
    QString Model;
    QString Engine;
    QString Kit;
    qint64 Odometer = -1; // kilometres; -1 not known
    QString Customer;
    QString Notes;
};

struct TRecordEvent
{
    qint64 Id = 0;
    QString Uuid;
    TEventKind Kind = TEventKind::Connect;
    QDateTime Time;          // kept to the millisecond, in UTC
    QString Identification;  // the unit's identification record as text
    QString Version;         // the unit's family and version
    QString Station;         // the PC that recorded it
    QString File;            // the configuration file saved or loaded, if any
    qint64 VehicleId = 0;    // 0: not assigned to a vehicle
    QString VehicleUuid;     // the same, as every store knows it; wins over VehicleId
    QByteArray Container;    // the encrypted configuration container (a .qor file's bytes)
    QByteArray Raw;          // the unit's configuration bytes
};

// A search over the vehicles (every given criterion must hold; empty ones are ignored).
struct TRecordQuery
{
    QString Plate;  // plate prefix, blanks and dashes ignored, any case
    QString Text;   // found in any of the vehicle's texts, any case
    QString Make;   // make or model prefix, any case
    QDate From;     // the vehicle has an event on or after this local date
    QDate To;       // ... on or before this one
    bool Unassigned = false; // events only: those of no vehicle
    int Limit = 200;
};

struct TVehicleSummary
{
    TVehicle Vehicle;
    QDateTime LastEvent; // invalid when the vehicle has none
    int Events = 0;
};

// An event as lists show it: without its configuration, with its vehicle's plate and names.
struct TEventSummary
{
    TRecordEvent Event; // Container and Raw empty
    QString Plate;
    QString Make;
    QString Model;
};

// The plate as it is searched: upper case without blanks, dashes and dots.
QString PlateKey(const QString& Plate);
QString EventKindName(TEventKind Kind); // "connect", "save", "load"

/*
 * Reads a vehicle and its events from a store, builds one JSON document in memory and writes it
 * through QSaveFile. All reading is done before the file is touched, so a failed read leaves the
 * disk as it was.
 */
#include "VehicleExport.h"

#include "RecordStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QSaveFile>

bool ExportVehicleRecords(TRecordStore& Store, qint64 VehicleId, const QString& File, QString* Error)
{
    TVehicle v;
    bool ok = Store.Vehicle(VehicleId, v);
    // The events are asked for only when the vehicle was found, and ok then takes their result, so
    // one check covers both reads.
    const QList<TRecordEvent> list = ok ? Store.VehicleEvents(VehicleId, &ok) : QList<TRecordEvent>();
    if (!ok) {
        if (Error)
            *Error = Store.Error();
        return false;
    }
    QJsonArray events;
    // Only the Id is used from the list: each event is fetched again by itself, and one that fails
    // ends the export rather than leaving a gap in it.
    for (const TRecordEvent& summary : list) {
        TRecordEvent e;
        if (!Store.Event(summary.Id, e)) {
            if (Error)
                *Error = Store.Error();
            return false;
        }
        // The two binary fields are encoded differently: configuration in Base64, unitBytes in
        // lower-case hex, so the bytes 1 and 175 become "01af".
        events.append(QJsonObject{
            {QStringLiteral("id"), e.Id},
            {QStringLiteral("uuid"), e.Uuid},
            {QStringLiteral("kind"), EventKindName(e.Kind)},
            {QStringLiteral("time"), e.Time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("identification"), e.Identification},
            {QStringLiteral("version"), e.Version},
            {QStringLiteral("station"), e.Station},
            {QStringLiteral("file"), e.File},
            {QStringLiteral("configuration"), QString::fromLatin1(e.Container.toBase64())},
            {QStringLiteral("unitBytes"), QString::fromLatin1(e.Raw.toHex())},
        });
    }
    // A negative odometer stands for no reading and is written as null, while 0 is written as 0;
    // the key is there either way.
    const QJsonObject vehicle{
        {QStringLiteral("id"), v.Id},           {QStringLiteral("uuid"), v.Uuid},
        {QStringLiteral("plate"), v.Plate},     {QStringLiteral("vin"), v.Vin},
        {QStringLiteral("make"), v.Make},       {QStringLiteral("model"), v.Model},
        {QStringLiteral("engine"), v.Engine},   {QStringLiteral("kit"), v.Kit},
        {QStringLiteral("odometer"), v.Odometer >= 0 ? QJsonValue(v.Odometer) : QJsonValue()},
        {QStringLiteral("customer"), v.Customer}, {QStringLiteral("notes"), v.Notes},
    };
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("vehicle"), vehicle}, {QStringLiteral("events"), events}}).toJson();
    // The permissions are narrowed before the first byte is written. Data goes to a temporary file
    // that commit renames over File; if a step before that fails, the temporary file is dropped
    // and an existing File stays.
    QSaveFile f(File);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || f.write(bytes) != bytes.size() || !f.commit()) {
        if (Error)
            *Error = QStringLiteral("%1: %2").arg(File, f.errorString());
        return false;
    }
    return true;
}

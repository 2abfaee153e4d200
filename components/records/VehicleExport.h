#pragma once
// A vehicle's records in one file, for the customer who asks for the data kept about them: a
// JSON document with the vehicle and every event, each configuration container in Base64.

#include <QString>

class TRecordStore;

// Writes the file readable by its user only; an existing file is replaced only once the new
// one is complete.
bool ExportVehicleRecords(TRecordStore& Store, qint64 VehicleId, const QString& File, QString* Error);

#pragma once
// Sample workshop records for window pictures and walks: a few vehicles with long names, each
// with an event of every kind holding the data module's configuration. Header only, so the
// picture tools use it without the test-support library.

#include "RecordedConfiguration.h"
#include "SerialDataModule.h"
#include "WorkshopRecords.h"

#include <QDateTime>

inline void FillSampleRecords(TWorkshopRecords& Records, TSerialDataModule& DataModule, int Vehicles = 6)
{
    for (int i = 0; i < Vehicles; ++i) {
        TVehicle v;
        v.Plate = QStringLiteral("AB %1 CD").arg(123 + i);
        v.Make = i % 2 ? QStringLiteral("Alfa Romeo") : QStringLiteral("Fiat");
        v.Model = i % 2 ? QStringLiteral("Giulietta Sportwagon") : QStringLiteral("Punto");
        v.Customer = QStringLiteral("Autofficina Bianchi Mario & Figli");
        Records.SaveVehicle(v);
        for (int k = 0; k < 3; ++k) {
            TRecordEvent e;
            MakeRecordEvent(DataModule, TEventKind(1 + k), QString(), e);
            e.Identification = QStringLiteral("00-24-19-00-00-00");
            e.Time = QDateTime(QDate(2026, 3, 10 + k), QTime(9, 30));
            e.VehicleUuid = v.Uuid;
            Records.Record(e);
        }
    }
}

// The vehicle the vehicle dialog's pictures show.
inline TVehicle SampleVehicle()
{
    TVehicle v;
    v.Plate = QStringLiteral("AB 123 CD");
    v.Vin = QStringLiteral("ZFA19900001234567");
    v.Make = QStringLiteral("Alfa Romeo");
    v.Model = QStringLiteral("Giulietta Sportwagon");
    v.Odometer = 123456;
    return v;
}

#pragma once
// Putting what just happened to a unit into the workshop's records: a connect's backup, a
// save, a load into the unit. A failure never stops the installer's work: it is told, and
// the configuration file or backup stays what it is.

#include "RecordTypes.h"

#include <QString>

class TSerialDataModule;
class TWorkshopRecords;

// Records DataModule's configuration as an event of Kind (File: the file saved or loaded).
// Nothing is recorded after a connect whose read left parameters unknown, as no backup is
// made then (false, Error empty). False with Error when the records refuse it.
bool RecordUnitEvent(TSerialDataModule& DataModule, TWorkshopRecords& Records, TEventKind Kind, const QString& File,
                     TRecordEvent* Recorded = nullptr, QString* Error = nullptr);

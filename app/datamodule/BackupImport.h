#pragma once
// The unit backups made before the workshop's records existed, taken into them as events of
// connecting (unassigned). Each backup's event has an identity made from its file name and
// bytes, so importing it a second time adds nothing.

#include "BackupName.h"

#include <QList>
#include <QString>

class TSerialDataModule;
class TWorkshopRecords;

struct TBackupImport
{
    int Imported = 0;
    QStringList Failed; // the backups that could not be read, with why
};

TBackupImport ImportBackups(const QList<TBackupName>& Backups, TWorkshopRecords& Records, TSerialDataModule& Texts);

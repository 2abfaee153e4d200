#pragma once
// Where the program and corvina-cli find the workshop's records: the settings under the
// program's key ("software\qor srl\ZTD305\Records": File, Host, Port, Database, User,
// PasswordFile), the workshop's name and address for the job sheet, and the one-time import
// of the backups made before the records.

#include "RecordsSettings.h"

#include <QString>

class TSerialDataModule;
class TWorkshopRecords;

struct TWorkshopInfo
{
    QString Name;
    QString Address; // may hold line breaks
};

TRecordsSettings LoadRecordsSettings();
TWorkshopInfo LoadWorkshopInfo();
void SaveWorkshopInfo(const TWorkshopInfo& Workshop);

// Opens the records as the settings say and, the first time on this PC, imports the unit
// backups of DataModule's backup folder. False with Records.Error() when they cannot be opened.
bool OpenWorkshopRecords(TWorkshopRecords& Records, TSerialDataModule& DataModule);

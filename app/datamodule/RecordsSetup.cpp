/*
 * Reads and writes the records' settings under one registry key and opens the records with them.
 * Each function works on its own registry object, which Declare must prepare before a value is
 * read or set. The flag BackupsImported, kept under the same key, stops the backup import from
 * being repeated at later openings.
 */
#include "RecordsSetup.h"

#include "BackupImport.h"
#include "QorRegistryData.h"
#include "SerialDataModule.h"
#include "UnitBackup.h"
#include "WorkshopRecords.h"

namespace {

const QString kKey = QStringLiteral("software\\qor srl\\ZTD305\\Records");

// The names listed here are the ones the functions below ask for, so a renamed or new setting must
// change in both places. The key name and both lists are set before LoadData runs.
void Declare(TQorRegistryData& Registry)
{
    Registry.SetKeyName(kKey);
    Registry.SetStringDataList({QStringLiteral("File="), QStringLiteral("Host="), QStringLiteral("Database=corvina"),
                                QStringLiteral("User="), QStringLiteral("PasswordFile="),
                                QStringLiteral("WorkshopName="), QStringLiteral("WorkshopAddress=")});
    Registry.SetIntegerDataList({QStringLiteral("Port=5432"), QStringLiteral("BackupsImported=0")});
    Registry.LoadData();
}

} // namespace

TRecordsSettings LoadRecordsSettings()
{
    TQorRegistryData r;
    Declare(r);
    TRecordsSettings s;
    s.File = r.GetStringData(QStringLiteral("File"));
    s.Host = r.GetStringData(QStringLiteral("Host"));
    s.Port = r.GetIntData(QStringLiteral("Port"));
    s.Database = r.GetStringData(QStringLiteral("Database"));
    s.User = r.GetStringData(QStringLiteral("User"));
    s.PasswordFile = r.GetStringData(QStringLiteral("PasswordFile"));
    return s;
}

TWorkshopInfo LoadWorkshopInfo()
{
    TQorRegistryData r;
    Declare(r);
    // The address is stored on one line, with each line break written as a backslash and an n;
    // this turns them back into line breaks.
    return {r.GetStringData(QStringLiteral("WorkshopName")),
            r.GetStringData(QStringLiteral("WorkshopAddress")).replace(QStringLiteral("\\n"), QStringLiteral("\n"))};
}

// Declare loads the stored settings first, and only the name and address are changed before
// saving.
void SaveWorkshopInfo(const TWorkshopInfo& Workshop)
{
    TQorRegistryData r;
    Declare(r);
    r.SetStringData(QStringLiteral("WorkshopName"), Workshop.Name);
    r.SetStringData(QStringLiteral("WorkshopAddress"), QString(Workshop.Address).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    r.SaveData();
}

bool OpenWorkshopRecords(TWorkshopRecords& Records, TSerialDataModule& DataModule)
{
    TQorRegistryData r;
    Declare(r);
    if (!Records.Open(LoadRecordsSettings()))
        return false;
    // Without a backup folder object the flag stays 0, so a later opening tries again.
    if (r.GetIntData(QStringLiteral("BackupsImported")) == 0 && DataModule.UnitBackup()) {
        const TBackupImport import = ImportBackups(DataModule.UnitBackup()->List(), Records, DataModule);
        // Backups that could not be read stay files; the rest need no second import.
        if (import.Failed.isEmpty() || import.Imported > 0)
            r.SetIntData(QStringLiteral("BackupsImported"), 1);
        r.SaveData();
    }
    return true;
}

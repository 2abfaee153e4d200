// The unit backups made before the records, imported into them: one unassigned connect event
// each, at the backup's time, with its configuration; a second import adds nothing; a file
// that is no configuration is named and skipped.

#include "BackupImport.h"
#include "ConfigFile.h"
#include "ParameterSet.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "RecordedConfiguration.h"
#include "SerialDataModule.h"
#include "UnitBackup.h"
#include "WorkshopRecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(BackupImportTest, EachBackupBecomesOneUnassignedEventOnce)
{
    QTemporaryDir dir;
    TSerialDataModule dm;
    dm.QorConnection()->SetDllName(QString());
    dm.QorConnection()->SetAutoLoadLibrary(false);
    dm.SetWaitFunction([](int) {});
    dm.ResetAllToDefault();
    TUnitBackup backups;
    backups.SetFolder(dir.filePath(QStringLiteral("backups")));
    const QDateTime first(QDate(2026, 2, 1), QTime(8, 15, 30));
    ASSERT_TRUE(backups.Make(dm.Parameters(), QStringLiteral("00-24-19-00-00-00"), {}, first));
    ASSERT_TRUE(dm.Number(QStringLiteral("MASSIMA_APERTURA_ATTUATORE"))->SetDouble(200));
    const QByteArray secondBytes = UnitConfigurationBytes(dm.Components());
    ASSERT_TRUE(backups.Make(dm.Parameters(), QStringLiteral("00-24-19-00-00-00"), {}, first.addDays(3)));
    // A file with a backup's name that is no configuration.
    QFile broken(dir.filePath(QStringLiteral("backups/2026-02-05T10-00-00 00-24-19-00-00-00.qor")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();

    TWorkshopRecords records;
    ASSERT_TRUE(records.Open({.File = dir.filePath(QStringLiteral("records.sqlite"))}));
    const TBackupImport once = ImportBackups(backups.List(), records, dm);
    EXPECT_EQ(once.Imported, 2);
    ASSERT_EQ(once.Failed.size(), 1);
    EXPECT_TRUE(once.Failed[0].contains(QStringLiteral("2026-02-05T10-00-00"))) << once.Failed[0].toStdString();

    const QList<TEventSummary> events = records.Store()->FindEvents({.Unassigned = true});
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].Event.Time, first.addDays(3).toUTC());
    EXPECT_EQ(events[1].Event.Time, first.toUTC());
    EXPECT_EQ(events[0].Event.Kind, TEventKind::Connect);
    EXPECT_EQ(events[0].Event.Identification, QStringLiteral("00-24-19-00-00-00"));
    TRecordEvent newest;
    ASSERT_TRUE(records.Store()->Event(events[0].Event.Id, newest));
    EXPECT_EQ(newest.Raw, secondBytes);
    QFile file(backups.List().value(1).FileName); // newest first: the broken one is newest
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(newest.Container, file.readAll());

    const TBackupImport again = ImportBackups(backups.List(), records, dm);
    EXPECT_EQ(records.Store()->EventCount(), 2);
    EXPECT_EQ(again.Failed.size(), 1);
}

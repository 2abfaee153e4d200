/*
 * Turns each listed backup into one connect event: the file's bytes are read, loaded as a
 * configuration to obtain the unit's raw bytes, and handed to the records together. The list is
 * expected newest first and is walked from its end. A failure at any step adds a line to Failed
 * and goes on with the next file, so one unreadable backup does not hold up the others.
 */
#include "BackupImport.h"

#include "ConfigFile.h"

#include "OfflineConfiguration.h"
#include "RecordedConfiguration.h"
#include "RegularFileReader.h"
#include "SerialDataModule.h"
#include "WorkshopRecords.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUuid>

namespace {

// The namespace of the backups' event identities.
const QUuid kBackupNamespace(QStringLiteral("{5b0f6a52-2c3e-4d8e-9a41-7f3c2b1d9e60}"));

} // namespace

TBackupImport ImportBackups(const QList<TBackupName>& Backups, TWorkshopRecords& Records, TSerialDataModule& Texts)
{
    TBackupImport result;
    // Oldest first, as they were made.
    for (auto it = Backups.rbegin(); it != Backups.rend(); ++it) {
        const TBackupName& b = *it;
        QByteArray bytes;
        QString reason;
        if (!ReadRegularFile(b.FileName, CONFIG_FILE_MAX_SIZE, bytes, &reason)) {
            result.Failed << b.FileName + QStringLiteral(": ") + reason;
            continue;
        }
        // A new configuration for each file, so no value of the previous backup can carry over
        // into this one's raw bytes.
        TOfflineConfiguration configuration(Texts);
        if (!configuration.LoadContainer(bytes, b.FileName, reason)) {
            result.Failed << reason;
            continue;
        }
        TRecordEvent e;
        const QByteArray name = QFileInfo(b.FileName).fileName().toUtf8();
        // A version 5 UUID depends on its input alone: the same name and bytes give the same
        // identity on each run, while a renamed copy counts as another event.
        e.Uuid = QUuid::createUuidV5(kBackupNamespace, name + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
                     .toString(QUuid::WithoutBraces);
        e.Kind = TEventKind::Connect;
        e.Time = b.Stamp().toUTC();
        e.Identification = b.Unit;
        e.File = b.FileName;
        e.Container = bytes;
        e.Raw = UnitConfigurationBytes(configuration.Module().Components());
        if (!Records.Record(e)) {
            result.Failed << b.FileName + QStringLiteral(": ") + Records.Error();
            continue;
        }
        ++result.Imported;
    }
    return result;
}

#pragma once
// Which unit backups may go: every unit keeps at least its newest KeepCount backups, and no
// backup younger than KeepDays days is ever deleted.

#include "BackupName.h"

#include <QList>
#include <QStringList>

constexpr int BACKUP_KEEP_COUNT = 20;
constexpr int BACKUP_KEEP_DAYS = 90;

// Newest first: by time, then by sequence within one second.
void SortNewestFirst(QList<TBackupName>& Backups);

// The file names of Backups that may be deleted at Now.
QStringList BackupsToDelete(QList<TBackupName> Backups, const QDateTime& Now, int KeepCount = BACKUP_KEEP_COUNT,
                            int KeepDays = BACKUP_KEEP_DAYS);

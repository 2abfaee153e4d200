#include "BackupRetention.h"

#include <QHash>
#include <algorithm>

void SortNewestFirst(QList<TBackupName>& Backups)
{
    std::stable_sort(Backups.begin(), Backups.end(), [](const TBackupName& a, const TBackupName& b) {
        if (a.Stamp != b.Stamp)
            return a.Stamp > b.Stamp;
        return a.Sequence > b.Sequence;
    });
}

QStringList BackupsToDelete(QList<TBackupName> Backups, const QDateTime& Now, int KeepCount, int KeepDays)
{
    SortNewestFirst(Backups);
    const QDateTime limit = Now.addDays(-KeepDays);
    QHash<QString, int> seen; // backups of each unit met so far, newest first
    QStringList doomed;
    for (const TBackupName& b : Backups) {
        const int rank = ++seen[b.Unit];
        if (rank > KeepCount && b.Stamp < limit)
            doomed << b.FileName;
    }
    return doomed;
}

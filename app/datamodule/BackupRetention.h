#pragma once
// Which unit backups may go: every identification keeps at least its newest KeepCount
// backups, and no backup younger than KeepDays days is ever deleted. A backup dated after Now
// (written under a wrong clock) is never deleted and takes none of the KeepCount places.
//
// TBackupRanking applies the rule to one identification while its backups are met one by
// one, in any order: it holds the newest KeepCount times and only the backups old enough to go.

#include "BackupName.h"

#include <QList>
#include <QStringList>

#include <queue>
#include <vector>

constexpr int BACKUP_KEEP_COUNT = 20;
constexpr int BACKUP_KEEP_DAYS = 90;

// Newest first: by time, then by sequence within one second.
void SortNewestFirst(QList<TBackupName>& Backups);
bool IsNewer(const TBackupName& A, const TBackupName& B);

class TBackupRanking
{
public:
    TBackupRanking(const QDateTime& Now, int KeepCount = BACKUP_KEEP_COUNT, int KeepDays = BACKUP_KEEP_DAYS);

    void Add(const TBackupName& Backup);
    // The file names that may go now.
    QStringList ToDelete() const;
    // Forgets a backup that ToDelete gave once it is gone.
    void Deleted(const QString& FileName);

private:
    struct TPlace
    {
        qint64 Seconds;
        int Sequence;
        bool operator>(const TPlace& o) const
        {
            return Seconds != o.Seconds ? Seconds > o.Seconds : Sequence > o.Sequence;
        }
    };
    qint64 m_now;
    qint64 m_limit;
    int m_keepCount;
    // The newest KeepCount places taken so far, the oldest of them on top.
    std::priority_queue<TPlace, std::vector<TPlace>, std::greater<TPlace>> m_newest;
    QList<TBackupName> m_old; // older than the limit: they go unless among the newest
};

// The file names of Backups that may be deleted at Now.
QStringList BackupsToDelete(QList<TBackupName> Backups, const QDateTime& Now, int KeepCount = BACKUP_KEEP_COUNT,
                            int KeepDays = BACKUP_KEEP_DAYS);

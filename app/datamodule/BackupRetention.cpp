/*
 * BackupsToDelete gives each UnitKey its own TBackupRanking and joins their answers. A ranking
 * needs no sorting: Add keeps the newest places in a heap and the backups past the age limit in a
 * list, and ToDelete compares the two. Its answer holds only once all backups of the unit have
 * been added, since a later one can push an older one out.
 */
#include "BackupRetention.h"

#include <QHash>
#include <algorithm>

bool IsNewer(const TBackupName& A, const TBackupName& B)
{
    if (A.Seconds != B.Seconds)
        return A.Seconds > B.Seconds;
    return A.Sequence > B.Sequence;
}

void SortNewestFirst(QList<TBackupName>& Backups)
{
    std::stable_sort(Backups.begin(), Backups.end(), IsNewer);
}

TBackupRanking::TBackupRanking(const QDateTime& Now, int KeepCount, int KeepDays)
    : m_now(LocalSeconds(Now)), m_limit(LocalSeconds(Now.addDays(-KeepDays))), m_keepCount(KeepCount)
{
}

void TBackupRanking::Add(const TBackupName& Backup)
{
    if (Backup.Seconds > m_now)
        return; // a wrong clock's backup: kept, and counted for nothing
    if (m_keepCount > 0) {
        // With two places and times 10, 30, 20, the heap holds 10 and 30; 20 beats the top, 10,
        // and replaces it.
        const TPlace place{Backup.Seconds, Backup.Sequence};
        if (int(m_newest.size()) < m_keepCount)
            m_newest.push(place);
        else if (place > m_newest.top()) {
            m_newest.pop();
            m_newest.push(place);
        }
    }
    if (Backup.Seconds < m_limit)
        m_old << Backup;
}

QStringList TBackupRanking::ToDelete() const
{
    QStringList doomed;
    // With fewer than KeepCount backups nothing goes, whatever their age. A KeepCount of 0 counts
    // as full, and is tested before top(), which an empty heap does not allow.
    const bool full = int(m_newest.size()) >= m_keepCount;
    for (const TBackupName& b : m_old) {
        const TPlace place{b.Seconds, b.Sequence};
        // Among the newest when not older than the oldest of them.
        if (full && (m_keepCount == 0 || m_newest.top() > place))
            doomed << b.FileName;
    }
    return doomed;
}

void TBackupRanking::Deleted(const QString& FileName)
{
    m_old.removeIf([&](const TBackupName& b) { return b.FileName == FileName; });
}

QStringList BackupsToDelete(QList<TBackupName> Backups, const QDateTime& Now, int KeepCount, int KeepDays)
{
    QHash<QString, TBackupRanking> rankings;
    for (const TBackupName& b : Backups) {
        auto it = rankings.find(b.UnitKey());
        if (it == rankings.end())
            it = rankings.insert(b.UnitKey(), TBackupRanking(Now, KeepCount, KeepDays));
        it->Add(b);
    }
    QStringList doomed;
    for (const TBackupRanking& r : std::as_const(rankings))
        doomed << r.ToDelete();
    return doomed;
}

// Which backups may be deleted: every identification keeps its newest 20, nothing younger than
// 90 days goes, and backups dated in the future neither go nor take the places of real ones.

#include "BackupRetention.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Now(QDate(2026, 12, 18), QTime(12, 0, 0));

TBackupName Backup(const QString& Unit, int DaysAgo, int Sequence = 1, int SecondsAgo = 0)
{
    TBackupName b;
    b.SetStamp(Now.addDays(-DaysAgo).addSecs(-SecondsAgo));
    b.Sequence = Sequence;
    b.Unit = Unit;
    b.FileName = BackupFileName(b.Seconds, Unit, Sequence);
    return b;
}

QStringList Names(const QList<TBackupName>& Backups)
{
    QStringList names;
    for (const TBackupName& b : Backups)
        names << b.FileName;
    return names;
}

} // namespace

TEST(BackupRetentionTest, KeepsTheNewestTwentyOfEveryUnitAndEverythingYoung)
{
    struct TCase
    {
        const char* What;
        QList<TBackupName> Backups;
        QStringList Deleted;
    };
    QList<TBackupName> old25; // one unit, 25 backups 100..124 days old
    for (int d = 100; d < 125; ++d)
        old25 << Backup(QStringLiteral("A"), d);

    QList<TBackupName> young30; // 30 backups, all within 90 days
    for (int d = 0; d < 30; ++d)
        young30 << Backup(QStringLiteral("A"), d * 2);

    QList<TBackupName> mixed; // 10 young and 15 old of unit A, 3 old of unit B
    for (int d = 0; d < 10; ++d)
        mixed << Backup(QStringLiteral("A"), d);
    for (int d = 0; d < 15; ++d)
        mixed << Backup(QStringLiteral("A"), 200 + d);
    for (int d = 0; d < 3; ++d)
        mixed << Backup(QStringLiteral("B"), 300 + d);

    // At the 90-day limit: exactly 90 days old stays, one second older goes.
    QList<TBackupName> edge;
    for (int k = 0; k < 20; ++k)
        edge << Backup(QStringLiteral("A"), 0, 1, k);
    edge << Backup(QStringLiteral("A"), 90) << Backup(QStringLiteral("A"), 90, 1, 1);

    // Within one second the sequence decides which is newer.
    QList<TBackupName> sameSecond;
    for (int s = 1; s <= 21; ++s)
        sameSecond << Backup(QStringLiteral("A"), 100, s);

    // A clock once set years ahead left 30 backups dated in the future: the 5 real (old) ones
    // are still the newest real ones, and the future ones are kept.
    QList<TBackupName> future;
    for (int d = 0; d < 30; ++d)
        future << Backup(QStringLiteral("A"), -400 - d);
    for (int d = 0; d < 5; ++d)
        future << Backup(QStringLiteral("A"), 200 + d);
    QList<TBackupName> futurePlus = future; // and 18 more real ones: the 3 oldest real ones go
    for (int d = 0; d < 18; ++d)
        futurePlus << Backup(QStringLiteral("A"), 150 + d);

    // Names of the earlier version (a blank) and of this one count as one identification.
    QList<TBackupName> twoSpellings;
    for (int d = 0; d < 21; ++d) {
        TBackupName b = Backup(QStringLiteral("my unit"), 100 + d);
        if (d % 2)
            b.FileName = b.FileName.replace(u'_', u' ');
        const QString name = b.FileName;
        ParseBackupFileName(name, b);
        twoSpellings << b;
    }

    const TCase cases[] = {
        {"nothing", {}, {}},
        {"25 old backups of one unit: the 5 oldest go", old25, Names(old25.mid(20))},
        {"30 young backups: none goes", young30, {}},
        {"units are counted apart", mixed, Names(mixed.mid(20, 5))},
        {"the 90-day edge", edge, {Backup(QStringLiteral("A"), 90, 1, 1).FileName}},
        {"the sequence orders one second", sameSecond, {Backup(QStringLiteral("A"), 100, 1).FileName}},
        {"future-dated backups take no places", future, {}},
        {"future-dated backups take no places among 23 real ones", futurePlus,
         {Backup(QStringLiteral("A"), 202).FileName, Backup(QStringLiteral("A"), 203).FileName,
          Backup(QStringLiteral("A"), 204).FileName}},
        {"both spellings of a name", twoSpellings, {twoSpellings.last().FileName}},
    };
    for (const TCase& c : cases) {
        QStringList deleted = BackupsToDelete(c.Backups, Now);
        QStringList expected = c.Deleted;
        deleted.sort();
        expected.sort();
        EXPECT_EQ(deleted, expected) << c.What;
    }
}

// The ranking a new backup joins: it pushes the oldest of the newest 20 out, and
// what was deleted is not given again.
TEST(BackupRetentionTest, RankingFollowsNewBackups)
{
    TBackupRanking ranking(Now);
    for (int d = 0; d < 20; ++d)
        ranking.Add(Backup(QStringLiteral("A"), 100 + d));
    EXPECT_TRUE(ranking.ToDelete().isEmpty());
    TBackupName made;
    made.SetStamp(Now);
    made.FileName = QStringLiteral("new");
    ranking.Add(made);
    const QStringList doomed = ranking.ToDelete();
    EXPECT_EQ(doomed, QStringList{Backup(QStringLiteral("A"), 119).FileName});
    ranking.Deleted(doomed[0]);
    EXPECT_TRUE(ranking.ToDelete().isEmpty());
}

TEST(BackupRetentionTest, NewestFirst)
{
    QList<TBackupName> b = {Backup(QStringLiteral("A"), 5), Backup(QStringLiteral("B"), 0, 1),
                            Backup(QStringLiteral("A"), 0, 2), Backup(QStringLiteral("A"), 9)};
    SortNewestFirst(b);
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0].Sequence, 2);
    EXPECT_EQ(b[1].Unit, QStringLiteral("B"));
    EXPECT_EQ(b[2].Stamp(), Now.addDays(-5));
    EXPECT_EQ(b[3].Stamp(), Now.addDays(-9));
}

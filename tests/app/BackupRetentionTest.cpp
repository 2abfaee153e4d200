// Which backups may be deleted: every unit keeps its newest 20, and nothing younger than 90 days goes.

#include "BackupRetention.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Now(QDate(2026, 12, 18), QTime(12, 0, 0));

TBackupName Backup(const QString& Unit, int DaysAgo, int Sequence = 1, int SecondsAgo = 0)
{
    TBackupName b;
    b.Stamp = Now.addDays(-DaysAgo).addSecs(-SecondsAgo);
    b.Sequence = Sequence;
    b.Unit = Unit;
    b.FileName = BackupFileName(b.Stamp, Unit, Sequence);
    return b;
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
    QStringList oldest5;
    for (int d = 120; d < 125; ++d)
        oldest5 << Backup(QStringLiteral("A"), d).FileName;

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
    QStringList mixedDeleted;
    for (int d = 10; d < 15; ++d)
        mixedDeleted << Backup(QStringLiteral("A"), 200 + d).FileName;

    // At the 90-day limit: exactly 90 days old stays, one second older goes.
    QList<TBackupName> edge;
    for (int k = 0; k < 20; ++k)
        edge << Backup(QStringLiteral("A"), 0, 1, k);
    edge << Backup(QStringLiteral("A"), 90) << Backup(QStringLiteral("A"), 90, 1, 1);

    // Within one second the sequence decides which is newer.
    QList<TBackupName> sameSecond;
    for (int s = 1; s <= 21; ++s)
        sameSecond << Backup(QStringLiteral("A"), 100, s);

    const TCase cases[] = {
        {"nothing", {}, {}},
        {"25 old backups of one unit: the 5 oldest go", old25, oldest5},
        {"30 young backups: none goes", young30, {}},
        {"units are counted apart", mixed, mixedDeleted},
        {"the 90-day edge", edge, {Backup(QStringLiteral("A"), 90, 1, 1).FileName}},
        {"the sequence orders one second", sameSecond, {Backup(QStringLiteral("A"), 100, 1).FileName}},
    };
    for (const TCase& c : cases) {
        QStringList deleted = BackupsToDelete(c.Backups, Now);
        QStringList expected = c.Deleted;
        deleted.sort();
        expected.sort();
        EXPECT_EQ(deleted, expected) << c.What;
    }
}

TEST(BackupRetentionTest, NewestFirst)
{
    QList<TBackupName> b = {Backup(QStringLiteral("A"), 5), Backup(QStringLiteral("B"), 0, 1),
                            Backup(QStringLiteral("A"), 0, 2), Backup(QStringLiteral("A"), 9)};
    SortNewestFirst(b);
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0].Sequence, 2);
    EXPECT_EQ(b[1].Unit, QStringLiteral("B"));
    EXPECT_EQ(b[2].Stamp, Now.addDays(-5));
    EXPECT_EQ(b[3].Stamp, Now.addDays(-9));
}

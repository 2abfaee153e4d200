// Backup file names: the unit part can never leave the backup folder, names read back, and the
// names of earlier versions (a blank before the unit) are still backups.

#include "BackupName.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(BackupNameTest, UnitPartCannotChangeThePath)
{
    const struct { const char16_t* Identification; const char16_t* Expected; } cases[] = {
        {u"00-24-19-00-00-00", u"00-24-19-00-00-00"},
        {u"../../etc/passwd", u"____etc_passwd"},
        {u"..", u"_"},
        {u"a/b\\c", u"a_b_c"},
        {u"....x", u"__x"},
        {u"unit\n2\t\x01", u"unit_2__"},
        {u" .hidden", u"hidden"},
        {u"", u"unit"},
        {u"name. ", u"name"},
        {u"c:*?\"<>|", u"c_______"},
        {u"my unit\u00a0two", u"my_unit_two"},
    };
    for (const auto& c : cases) {
        const QString name = SanitisedUnitName(QString::fromUtf16(c.Identification));
        EXPECT_EQ(name, QString::fromUtf16(c.Expected)) << QString::fromUtf16(c.Identification).toStdString();
        const QString file = BackupFileName(QDateTime(QDate(2026, 12, 18), QTime(15, 4, 5)), QString::fromUtf16(c.Identification));
        EXPECT_FALSE(file.contains(u'/'));
        EXPECT_FALSE(file.contains(QStringLiteral("..")));
        EXPECT_FALSE(file.contains(u' ')) << file.toStdString();
        EXPECT_EQ(QFileInfo(QDir(QStringLiteral("/b")).filePath(file)).absolutePath(), QStringLiteral("/b"));
    }
    EXPECT_EQ(SanitisedUnitName(QString(200, u'x')).size(), 64);
}

TEST(BackupNameTest, NamesReadBackAndForeignFilesAreNotBackups)
{
    const QDateTime stamp(QDate(2026, 12, 18), QTime(15, 4, 5));
    EXPECT_EQ(BackupFileName(stamp, QStringLiteral("00-24-19-00-00-00")),
              QStringLiteral("2026-12-18T15-04-05_00-24-19-00-00-00.qor"));
    EXPECT_EQ(BackupFileName(stamp, QStringLiteral("u"), 12), QStringLiteral("2026-12-18T15-04-05.12_u.qor"));
    EXPECT_EQ(IdentificationText({0, 36, 25, 1, 0xab, 255}), QStringLiteral("00-24-19-01-AB-FF"));

    TBackupName b;
    ASSERT_TRUE(ParseBackupFileName(BackupFileName(stamp, QStringLiteral("00-24-19-00-00-00"), 3), b));
    EXPECT_EQ(b.Stamp(), stamp);
    EXPECT_EQ(b.Sequence, 3);
    EXPECT_EQ(b.Unit, QStringLiteral("00-24-19-00-00-00"));
    EXPECT_EQ(BackupStampText(b.Seconds), QStringLiteral("2026-12-18 15:04:05"));

    // A name of an earlier version: the same identification as the name written today.
    ASSERT_TRUE(ParseBackupFileName(QStringLiteral("2026-01-02T03-04-05.7 my unit.qor"), b));
    EXPECT_EQ(b.Sequence, 7);
    EXPECT_EQ(b.Unit, QStringLiteral("my unit"));
    EXPECT_EQ(b.Stamp(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    TBackupName today;
    ASSERT_TRUE(ParseBackupFileName(BackupFileName(stamp, QStringLiteral("my unit")), today));
    EXPECT_EQ(today.UnitKey(), b.UnitKey());

    for (const char* foreign : {"car.qor", "2026-12-18T15-04-05.qor", "2026-13-18T15-04-05 u.qor",
                                "2026-12-18T15-04-05 u.qor.tmp", "x2026-12-18T15-04-05 u.qor",
                                "2026-12-18T15-04-05.0 u.qor", "2026-12-18 15-04-05 u.qor",
                                "2026-02-30T15-04-05_u.qor", "2026-12-18T24-00-00_u.qor", "2026-12-18T15-04-05_.qor",
                                "2026-12-18T15-04-05.1234567_u.qor", "2026-12-18T15-04-05-u.qor",
                                ".2026-12-18T15-04-05_u.qor.123.0", "2026-1a-18T15-04-05_u.qor"})
        EXPECT_FALSE(ParseBackupFileName(QString::fromLatin1(foreign), b)) << foreign;
}

// The seconds that order and age backups are calendar seconds: a day is 86400 of them even
// across a change of daylight saving time, and the round trip keeps the wall-clock time.
TEST(BackupNameTest, LocalSecondsCountTheCalendar)
{
    const QDateTime a(QDate(2026, 3, 28), QTime(12, 0, 0));
    const QDateTime b(QDate(2026, 3, 30), QTime(12, 0, 0));
    EXPECT_EQ(LocalSeconds(b) - LocalSeconds(a), 2 * 86400);
    for (const QDateTime& t : {a, b, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))})
        EXPECT_EQ(FromLocalSeconds(LocalSeconds(t)), t) << t.toString().toStdString();
}

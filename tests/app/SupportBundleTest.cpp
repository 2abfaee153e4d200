// The support bundle: an archive every tar reads, with what the dialog says it holds and
// nothing that looks like a secret.
#include "SupportBundle.h"

#include "BackupName.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "UnitBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the system's tar, which must be on the path, and returns what it prints. A timeout or a
// non-zero exit code is recorded as a failure of the calling test, but the call still returns.
QByteArray Tar(const QStringList& Arguments)
{
    QProcess tar;
    tar.start(QStringLiteral("tar"), Arguments);
    EXPECT_TRUE(tar.waitForFinished(10000));
    EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().constData();
    return tar.readAllStandardOutput();
}

// Replaces any content the file had. The file is closed on return, so its data is there for the
// next reader. A failed open ends this helper, not the test that called it.
void Write(const QString& Path, const QByteArray& Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

} // namespace

TEST(SupportBundleTest, TheArchiveIsReadByTarEntryForEntry)
{
    QTemporaryDir dir;
    // A long folder (split into the prefix field) and a long file name (an extended header).
    const QString longFolder = QStringLiteral("corvina-support/") + QString(90, QLatin1Char('f')) + "/a.qor";
    // The last part alone has 124 characters, more than the 100 bytes of a tar name field, so
    // splitting at a slash cannot help. The folder name above has 112 in all and does fit once its
    // first 106 go into the prefix.
    const QString longName = QStringLiteral("corvina-support/added/") + QString(120, QLatin1Char('b')) + ".txt";
    // The sizes try the padding: no data at all, exactly one block of 512 bytes that needs none,
    // and odd lengths. The last entry gives its length of 21 because a plain C string would end at
    // the NUL.
    const QList<TBundleEntry> entries{{QStringLiteral("corvina-support/empty.txt"), {}},
                                      {QStringLiteral("corvina-support/block.bin"), QByteArray(512, '\x7f')},
                                      {longFolder, QByteArray("in a long folder")},
                                      {longName, QByteArray("odd length\0with a NUL", 21)}};
    const QByteArray archive = TarArchive(entries);
    EXPECT_EQ(archive.size() % 512, 0);
    const QString path = dir.filePath(QStringLiteral("a.tar"));
    Write(path, archive);
    // The listing ends with a line break, so the split leaves an empty last element, which mid
    // cuts off.
    EXPECT_EQ(Tar({"-tf", path}).split('\n').mid(0, 4),
              (QList<QByteArray>{"corvina-support/empty.txt", "corvina-support/block.bin", longFolder.toUtf8(),
                                 longName.toUtf8()}));
    // The O option sends an entry's content to standard output, so nothing is unpacked on disk and
    // the bytes compare directly, NUL included.
    for (const TBundleEntry& e : entries)
        EXPECT_EQ(Tar({"-xOf", path, e.Name}), e.Data) << e.Name.toStdString();
}

TEST(SupportBundleTest, TheBundleHoldsTheLastBackupsTheTranscriptAndSettingsWithoutSecrets)
{
    QTemporaryDir dir;
    QSettings settings(QStringLiteral("qor srl"), QStringLiteral("ZTD305"));
    // One entry that must be masked and one that must come through, so the test shows that the
    // filter neither lets a password pass nor drops ordinary settings.
    settings.setValue(QStringLiteral("Records/DatabasePassword"), QStringLiteral("hunter2"));
    settings.setValue(QStringLiteral("SupportBundleTest"), QStringLiteral("kept"));
    settings.sync();

    TSerialDataModule dm;
    const QString backups = dir.filePath(QStringLiteral("backups"));
    QDir().mkpath(backups);
    dm.UnitBackup()->SetFolder(backups);
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 0));
    QStringList names;
    // Seven backups a day apart, so names[6] is the newest. Their content is plain text, which is
    // enough because the bundle copies the bytes as they are.
    for (int i = 0; i < 7; ++i) {
        names << BackupFileName(first.addDays(i), QStringLiteral("00-24-19-00-00-00"));
        Write(QDir(backups).filePath(names.last()), "backup " + QByteArray::number(i));
    }
    const QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    Write(transcript, "now\n");
    // The .1 file holds the older part of the transcript and goes into the archive ahead of the
    // current one.
    Write(transcript + ".1", "before\n");
    dm.QorConnection()->SetTranscript(transcript);
    const QString added = dir.filePath(QStringLiteral("job.txt"));
    Write(added, "what the installer chose");

    TSupportBundle bundle = GatherSupportBundle(dm);
    // A gathered bundle is still open to additions; the archive is made only by
    // WriteSupportBundle.
    bundle.AddedFiles << added;
    const QString path = dir.filePath(QStringLiteral("bundle.tar"));
    QString reason;
    ASSERT_TRUE(WriteSupportBundle(path, bundle, &reason)) << reason.toStdString();
    // The archive is written by now, so the test's entries can leave the settings store, which is
    // not in the temporary folder.
    settings.remove(QStringLiteral("Records/DatabasePassword"));
    settings.remove(QStringLiteral("SupportBundleTest"));

    QList<QByteArray> listed = Tar({"-tf", path}).split('\n');
    listed.removeAll({});
    QList<QByteArray> expected{"corvina-support/versions.txt", "corvina-support/settings.txt",
                               "corvina-support/ports.txt", "corvina-support/transcript.txt.1",
                               "corvina-support/transcript.txt"};
    // Runs from index 6 down to 2, which leaves out names[1] and names[0], the two oldest of the
    // seven.
    for (int i = 6; i >= 2; --i)  // the five newest, newest first
        expected << "corvina-support/backups/" + names[i].toUtf8();
    expected << "corvina-support/added/job.txt";
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Tar({"-xOf", path, "corvina-support/backups/" + names[6]}), "backup 6");
    EXPECT_EQ(Tar({"-xOf", path, "corvina-support/transcript.txt"}), "now\n");
    const QByteArray settingsText = Tar({"-xOf", path, "corvina-support/settings.txt"});
    EXPECT_TRUE(settingsText.contains("SupportBundleTest=kept\n")) << settingsText.constData();
    // The key stays in the text with its value replaced, so a reader can tell that a password was
    // set.
    EXPECT_TRUE(settingsText.contains("Records/DatabasePassword=(left out)\n"));
    // Searches the whole text, so the password may not turn up under another key either.
    EXPECT_FALSE(settingsText.contains("hunter2"));
    EXPECT_TRUE(Tar({"-xOf", path, "corvina-support/versions.txt"}).startsWith("Corvina "));

    // A file that cannot be read stops the bundle and leaves no archive behind.
    bundle.AddedFiles << dir.filePath(QStringLiteral("gone.txt"));
    // A path of its own, since the first archive still exists and would spoil the check that none
    // was left.
    const QString second = dir.filePath(QStringLiteral("second.tar"));
    EXPECT_FALSE(WriteSupportBundle(second, bundle, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("gone.txt"))) << reason.toStdString();
    EXPECT_FALSE(QFile::exists(second));
}

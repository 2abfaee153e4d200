// The backup writer on disk, offline (the data module's items as the configuration): a link
// planted under the backup's name is never written through, an unchanged configuration writes
// nothing, and backups dated in the future leave the real ones in place.

#include "DataModuleFixture.h"

#include "BackupName.h"
#include "ConfigFile.h"
#include "LibraryLoader.h"
#include "QorNumber.h"
#include "Translator.h"
#include "UnitBackup.h"
#include "UnitBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString kUnit = QStringLiteral("00-24-19-00-00-00");

class UnitBackupTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        dm->CloseLink(false);
        dm->ResetAllToDefault();
        backup.SetFolder(dir.filePath(QStringLiteral("backups")));
    }
    void TearDown() override
    {
        SetKeyBlockSource({});
        DataModuleFixture::TearDown();
    }
    QStringList Files() const { return QDir(backup.Folder()).entryList(QDir::Files | QDir::System, QDir::Name); }
    void Touch(const QString& Name, const QByteArray& Content = {}) const
    {
        QFile f(QDir(backup.Folder()).filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Content);
    }

    QTemporaryDir dir;
    TUnitBackup backup;
    const QDateTime now{QDate(2026, 12, 18), QTime(15, 4, 5)};
};

} // namespace

// Between the moment a backup picks its name and the moment its file is written, a link
// appears under that name pointing at a file of the installer's: the file stays as it was and
// the backup lands, complete, under the next free name.
TEST_F(UnitBackupTest, ALinkPlantedUnderTheNameIsNotWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(backup.Folder()));
    const QString victim = dir.filePath(QStringLiteral("precious.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString first = QDir(backup.Folder()).filePath(BackupFileName(now, kUnit));
    // The new file's key block is made after the name is chosen and before the file is written.
    SetKeyBlockSource([&](TKeyBlock& Block) {
        Block.fill(7);
        QFile::link(victim, first);
    });

    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now)) << backup.Status().toStdString();
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    const QString second = QDir(backup.Folder()).filePath(BackupFileName(now, kUnit, 2));
    EXPECT_EQ(backup.LastFile(), second);
    EXPECT_FALSE(QFileInfo(second).isSymLink());
    QByteArray text;
    ASSERT_TRUE(DecryptConfigText(second, text));
    EXPECT_EQ(text, dm->Parameters().Text() + UnitBytesText(dm->Parameters()));
    // Nothing half-written is left behind.
    QStringList expected{QFileInfo(first).fileName(), QFileInfo(second).fileName()};
    expected.sort();
    EXPECT_EQ(Files(), expected);
}

// A link to a file elsewhere posing as the newest backup is neither read nor followed.
TEST_F(UnitBackupTest, ALinkPosingAsTheNewestBackupIsIgnored)
{
    ASSERT_TRUE(QDir().mkpath(backup.Folder()));
    ASSERT_TRUE(WriteConfigFile(dir.filePath(QStringLiteral("same.qor")), dm->Parameters().Text()));
    const QString link = QDir(backup.Folder()).filePath(BackupFileName(now.addSecs(-60), kUnit));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("same.qor")), link));
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now));
    EXPECT_TRUE(backup.LastWritten());
    EXPECT_EQ(backup.List().size(), 1);
}

TEST_F(UnitBackupTest, AnUnchangedConfigurationWritesNothing)
{
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now));
    EXPECT_TRUE(backup.LastWritten());
    EXPECT_TRUE(backup.Status().isEmpty());
    const QString first = backup.LastFile();

    // The same configuration later: no file, the status says since when.
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now.addSecs(3600)));
    EXPECT_FALSE(backup.LastWritten());
    EXPECT_FALSE(backup.Failed());
    EXPECT_EQ(backup.LastFile(), first);
    EXPECT_EQ(backup.Status(),
              QStringLiteral("ECU configuration unchanged since 18/12/2026 15:04"));
    EXPECT_EQ(Files().size(), 1);

    // Another identification has no backup yet.
    ASSERT_TRUE(backup.Make(dm->Parameters(), QStringLiteral("00-24-19-01-00-00"), {}, now.addSecs(3601)));
    EXPECT_TRUE(backup.LastWritten());
    EXPECT_EQ(Files().size(), 2);

    // A changed value makes a new backup, and the status clears.
    dm->Number(QStringLiteral("GiriCutOff"))->SetDouble(2000);
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now.addSecs(7200)));
    EXPECT_TRUE(backup.LastWritten());
    EXPECT_TRUE(backup.Status().isEmpty());
    EXPECT_EQ(Files().size(), 3);

    // A newest backup named as earlier versions named them counts; one that cannot be read
    // does not stop a new backup.
    dm->Number(QStringLiteral("GiriCutOff"))->SetDouble(2300);
    QDir(backup.Folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(backup.Folder()));
    const QString oldName = BackupFileName(now, kUnit).replace(u'_', u' ');
    ASSERT_TRUE(WriteConfigFile(QDir(backup.Folder()).filePath(oldName),
                                dm->Parameters().Text() + UnitBytesText(dm->Parameters())));
    TUnitBackup fresh;
    fresh.SetFolder(backup.Folder());
    ASSERT_TRUE(fresh.Make(dm->Parameters(), kUnit, {}, now.addDays(1)));
    EXPECT_FALSE(fresh.LastWritten());
    EXPECT_EQ(QFileInfo(fresh.LastFile()).fileName(), oldName);
    Touch(BackupFileName(now.addDays(1).addSecs(-1), kUnit), "damaged");
    ASSERT_TRUE(fresh.Make(dm->Parameters(), kUnit, {}, now.addDays(1)));
    EXPECT_TRUE(fresh.LastWritten());
}

// A clock once set a year ahead left backups dated in the future. They are kept, but the real
// backups keep their places among the newest 20 (these ones are older than 90 days).
TEST_F(UnitBackupTest, FutureDatedBackupsLeaveTheRealOnesInPlace)
{
    ASSERT_TRUE(QDir().mkpath(backup.Folder()));
    QStringList real, future;
    for (int d = 0; d < 25; ++d)
        future << BackupFileName(now.addDays(365 + d), kUnit);
    for (int d = 0; d < 5; ++d)
        real << BackupFileName(now.addDays(-200 - d), kUnit);
    for (const QString& name : future + real)
        Touch(name);
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now));
    const QStringList files = Files();
    EXPECT_EQ(files.size(), 31);
    for (const QString& name : future + real)
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
}

// Retention after every new backup, with what others added to the folder meanwhile.
TEST_F(UnitBackupTest, RetentionAfterEveryNewBackup)
{
    ASSERT_TRUE(QDir().mkpath(backup.Folder()));
    for (int d = 0; d < 19; ++d)
        Touch(BackupFileName(now.addDays(-100 - d), kUnit));
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now));
    EXPECT_EQ(Files().size(), 20);
    dm->Number(QStringLiteral("GiriCutOff"))->SetDouble(2000);
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now.addSecs(1)));
    EXPECT_EQ(Files().size(), 20);
    EXPECT_FALSE(Files().contains(BackupFileName(now.addDays(-118), kUnit)));
    // Another program adds an old backup: it is found and goes at the next backup.
    Touch(BackupFileName(now.addDays(-300), kUnit));
    dm->Number(QStringLiteral("GiriCutOff"))->SetDouble(2300);
    ASSERT_TRUE(backup.Make(dm->Parameters(), kUnit, {}, now.addSecs(2)));
    EXPECT_EQ(Files().size(), 20);
    EXPECT_FALSE(Files().contains(BackupFileName(now.addDays(-300), kUnit)));
    EXPECT_FALSE(Files().contains(BackupFileName(now.addDays(-117), kUnit)));
}

// The news of an unchanged configuration says its date as the installer's language writes it
// (not the system's way), and says it again when the language changes.
TEST_F(UnitBackupTest, TheUnchangedNewsWritesItsDateInTheInstallersLanguage)
{
    TTranslator* t = dm->Translator();
    t->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    ASSERT_TRUE(t->LoadLanguageLibrary());
    TUnitBackup* news = dm->UnitBackup();
    news->SetFolder(backup.Folder());
    // A day and a month below ten show each language's own form.
    const QDateTime made(QDate(2026, 3, 5), QTime(9, 7, 30));
    ASSERT_TRUE(news->Make(dm->Parameters(), kUnit, {}, made));
    struct TCase { int Language; const char* Status; };
    const TCase cases[] = {
        {0, "Configurazione della centralina invariata dal 05/03/2026 09:07"},
        {1, "ECU configuration unchanged since 05/03/2026 09:07"},
        {2, "Configuración de la central sin cambios desde el 5/3/2026 09:07"},
    };
    for (const TCase& c : cases) {
        t->SetLinguaCorrente(c.Language);
        dm->ApplyLanguage();
        ASSERT_TRUE(news->Make(dm->Parameters(), kUnit, {}, made.addSecs(600)));
        ASSERT_FALSE(news->LastWritten());
        EXPECT_EQ(news->Status(), QString::fromUtf8(c.Status)) << c.Language;
    }
    // Spanish news, then the installer picks Italian: the news follows.
    QSignalSpy changed(news, &TUnitBackup::StatusChanged);
    t->SetLinguaCorrente(0);
    dm->ApplyLanguage();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString::fromUtf8(cases[0].Status));
    EXPECT_EQ(news->Status(), QString::fromUtf8(cases[0].Status));
    EXPECT_FALSE(news->Failed());
}

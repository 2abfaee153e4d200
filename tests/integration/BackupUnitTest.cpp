// Backups on connect, the comparison before a load and the restore path, against the
// simulated unit through the real communication library.

#include "UnitFixture.h"

#include "BackupName.h"
#include "ConfigFile.h"
#include "ConfigurationDiff.h"
#include "ConfirmedLoad.h"
#include "FormCompare.h"
#include "LanguageDates.h"
#include "MemoryRoundTrip.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "SerialDataModule.h"
#include "UnitBackup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

class BackupUnitTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        UnitFixture::SetUp();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    TQorNumber* N(const char* name) const { return dm->Number(QString::fromLatin1(name)); }
    QStringList BackupFiles() const
    {
        return QDir(dm->UnitBackup()->Folder()).entryList({QStringLiteral("*.qor")}, QDir::Files, QDir::Name);
    }
    // A copy of Source with three parameters changed.
    void WriteThreeChanges(const QString& Source, const QString& Target)
    {
        QByteArray text;
        ASSERT_TRUE(DecryptConfigText(Source, text));
        const std::pair<const char*, const char*> changes[] = {
            {"TEMPO DI SOVRAPPOSIZIONE", "0.8"}, {"TPS PER AFFONDATA", "3.5"}, {"POSIZIONE IN CUTOFF", "100"}};
        for (const auto& [key, value] : changes) {
            const QRegularExpression line(QStringLiteral("\r\n%1=[^\r]*\r\n").arg(QLatin1String(key)));
            ASSERT_TRUE(line.match(QString::fromLatin1(text)).hasMatch()) << key;
            text = QString::fromLatin1(text)
                       .replace(line, QStringLiteral("\r\n%1=%2\r\n").arg(QLatin1String(key), QLatin1String(value)))
                       .toLatin1();
        }
        QFile plain(Path("changes.ini"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(text);
        plain.close();
        ASSERT_TRUE(EncryptConfigFile(QFile::encodeName(plain.fileName()).constData(), QFile::encodeName(Target).constData()));
    }
    // Answers the comparison dialog once it is shown; Rows gets its row count.
    void AnswerComparison(bool Confirm, int* Rows)
    {
        QObject::disconnect(answering);
        answering = QObject::connect(&answerTimer, &QTimer::timeout, [this, Confirm, Rows] {
            auto* dialog = qobject_cast<TFormCompare*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answerTimer.stop();
            *Rows = dialog->RowCount();
            dialog->findChild<QPushButton*>(Confirm ? QStringLiteral("ButtonLoad") : QStringLiteral("ButtonCancel"))->click();
        });
        answerTimer.start(10);
    }

    QTimer answerTimer;
    QMetaObject::Connection answering;
    QTemporaryDir dir;
};

} // namespace

TEST_F(BackupUnitTest, ConnectLeavesABackupOfWhatTheUnitHolds)
{
    ASSERT_TRUE(unit.Poke(204, 52));  // GiriCutOff
    ASSERT_TRUE(unit.Poke(216, 150)); // TEMPO_SOVRAPPOSIZIONE
    Connect();
    const QStringList files = BackupFiles();
    ASSERT_EQ(files.size(), 1);
    TBackupName name;
    ASSERT_TRUE(ParseBackupFileName(files[0], name));
    EXPECT_EQ(name.Unit, IdentificationText(dm->Identification()));
    EXPECT_LE(qAbs(name.Stamp().secsTo(QDateTime::currentDateTime())), 60);
    const QString backup = QDir(dm->UnitBackup()->Folder()).filePath(files[0]);
    EXPECT_EQ(dm->UnitBackup()->LastFile(), backup);
    EXPECT_TRUE(dm->UnitBackup()->Status().isEmpty());
    EXPECT_TRUE(sink.Messages.empty());
    // No wait dialog beyond the connect's own.
    EXPECT_EQ(waitHost.Record.Opened, 0);

    // The backup holds the unit's values as a save writes them, and its bytes: compared with
    // the unit, bit for bit, nothing differs.
    const TConfigurationDiff diff = CompareWithFile(*dm, backup);
    EXPECT_TRUE(diff.Ok) << diff.Error.toStdString();
    QStringList rows;
    for (const TDiffRow& row : diff.Rows)
        rows << row.Name + QLatin1Char('|') + row.First + QLatin1Char('|') + row.Second;
    EXPECT_TRUE(rows.isEmpty()) << rows.join('\n').toStdString();
    // Between two steps of what the shown value keeps (2250 rpm shown as 2300, 0.596 s as
    // 0.6), the text holds the value that loads back as the same byte.
    QByteArray backedText;
    ASSERT_TRUE(DecryptConfigText(backup, backedText));
    EXPECT_TRUE(backedText.contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0.596\r\n")) << backedText.constData();
    ASSERT_TRUE(dm->SaveConfiguration(Path("saved.qor")));
    QByteArray saved, backed;
    ASSERT_TRUE(DecryptConfigText(Path("saved.qor"), saved));
    ASSERT_TRUE(DecryptConfigText(backup, backed));
    // The text of a save, then the bytes it was read from.
    EXPECT_EQ(backed.left(saved.size()), saved);
    EXPECT_TRUE(backed.mid(saved.size()).startsWith("[MEMORIA CENTRALINA]\r\n162=32\r\n"));
    EXPECT_TRUE(backed.mid(saved.size()).contains("\r\n204=52\r\n"));
    EXPECT_TRUE(backed.mid(saved.size()).contains("\r\n216=150\r\n"));
    EXPECT_TRUE(backed.contains("\r\nGIRI CUTOFF=2250\r\n"));

    // Connecting again to the unchanged unit writes nothing: the status says since when.
    dm->CloseLink(false);
    QStringList told;
    QObject::connect(dm->UnitBackup(), &TUnitBackup::StatusChanged, [&](const QString& text) { told << text; });
    Connect();
    EXPECT_EQ(BackupFiles(), files);
    EXPECT_FALSE(dm->UnitBackup()->LastWritten());
    EXPECT_FALSE(dm->UnitBackup()->Failed());
    EXPECT_EQ(dm->UnitBackup()->LastFile(), backup);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("ECU configuration unchanged since %1")
                           .arg(LanguageDateTime(dm->Translator(), name.Stamp())));

    // A change in the unit makes another backup, even within the same second.
    dm->CloseLink(false);
    ASSERT_TRUE(unit.Poke(204, 60)); // GiriCutOff
    Connect();
    EXPECT_EQ(BackupFiles().size(), 2);
    EXPECT_TRUE(dm->UnitBackup()->LastWritten());
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(dm->UnitBackup()->Status().isEmpty());
}

TEST_F(BackupUnitTest, AFailingBackupLeavesTheConnectAndToldOnce)
{
    const QString folder = dm->UnitBackup()->Folder();
    struct TCase
    {
        const char* What;
        std::function<void()> Break;
        const char* Reason;
    };
    const TCase cases[] = {
        {"a plain file stands where the folder goes",
         [&] {
             QDir().mkpath(QFileInfo(folder).absolutePath());
             QFile f(folder);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "backups is not a folder"},
        // Unwritable for root too: no folder can be made below a file.
        {"the folder lies below a plain file",
         [&] {
             const QString parent = QFileInfo(folder).absolutePath();
             QDir(parent).removeRecursively();
             QDir().mkpath(QFileInfo(parent).absolutePath());
             QFile f(parent);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         " is not a folder"},
    };
    const QString parent = QFileInfo(folder).absolutePath();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QFile::remove(parent);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        c.Break();

        QStringList told;
        const auto connection = QObject::connect(dm->UnitBackup(), &TUnitBackup::StatusChanged,
                                                 [&](const QString& text) { told << text; });
        Connect();
        QObject::disconnect(connection);
        EXPECT_TRUE(sink.Messages.empty());
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], dm->UnitBackup()->Status());
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The ECU configuration backup could not be saved: ")))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(folder)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(c.Reason))) << told[0].toStdString();
        // The unit was read all the same.
        EXPECT_EQ(N("GiriCutOff")->RawValue(), unit.Peek(204));
        dm->CloseLink(false);
    }

    // Once the folder can be written again the status clears.
    QFile::remove(parent);
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    QStringList told;
    QObject::connect(dm->UnitBackup(), &TUnitBackup::StatusChanged, [&](const QString& text) { told << text; });
    Connect();
    EXPECT_EQ(told, QStringList{QString()});
    EXPECT_EQ(BackupFiles().size(), 1);
}

// A backup reaches the disk only as the finished container: nothing appears in the
// temporary folder while it is made.
TEST_F(BackupUnitTest, ABackupWritesNothingIntoTheTemporaryFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    ASSERT_EQ(QDir::tempPath(), QDir(temp.path()).canonicalPath());
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(temp.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);

    Connect();
    ASSERT_EQ(BackupFiles().size(), 1);
    EXPECT_TRUE(dm->UnitBackup()->Status().isEmpty());

    QStringList created;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            created << QString::fromLocal8Bit(e->len ? e->name : "?");
            at += sizeof(inotify_event) + e->len;
        }
    close(watch);
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(created.isEmpty()) << created.join(QLatin1String(", ")).toStdString();
}

// A read-all that missed a parameter leaves no backup of defaults: the status names it.
TEST_F(BackupUnitTest, NoBackupWhenTheReadAllMissedParameters)
{
    // Every attempt of the read of TEMPO_SOVRAPPOSIZIONE corrupted (answers 1 and 2 are the
    // identification and the open; the read-all reads each byte once: 163, 164, then 216).
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(unit.Command(QStringLiteral("corrupt %1").arg(2 + 3 + k)).startsWith("ok"));
    QStringList told;
    QObject::connect(dm->UnitBackup(), &TUnitBackup::StatusChanged, [&](const QString& text) { told << text; });
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_TRUE(Connected());
    ASSERT_EQ(dm->UnreadItems(), QStringList{"TEMPO_SOVRAPPOSIZIONE"});
    EXPECT_TRUE(BackupFiles().isEmpty());
    EXPECT_EQ(told, QStringList{"The ECU configuration backup could not be saved: TEMPO_SOVRAPPOSIZIONE"});
    EXPECT_EQ(sink.Messages.size(), 1u); // the read-all's own message, nothing of the backup
}

TEST_F(BackupUnitTest, OldBackupsGoOnlyAfterANewOneAsRetentionAllows)
{
    Connect();
    dm->CloseLink(false);
    const QString unitName = IdentificationText(dm->Identification());
    const QDir folder(dm->UnitBackup()->Folder());
    const QDateTime now = QDateTime::currentDateTime();
    auto touch = [&](const QString& name) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // Names of this version and of the earlier one (a blank before the unit) alike.
    for (int d = 0; d < 25; ++d) {
        QString name = BackupFileName(now.addDays(-100 - d), unitName);
        touch(d % 2 ? name.replace(u'_', u' ') : name);
    }
    touch(BackupFileName(now.addDays(-400), QStringLiteral("another unit")));
    touch(QStringLiteral("notes.qor"));
    ASSERT_EQ(BackupFiles().size(), 28);

    // The unit changed since its backup: a new one is written, then the old ones are sorted out.
    ASSERT_TRUE(unit.Poke(204, 60)); // GiriCutOff
    Connect();
    const QStringList files = BackupFiles();
    int ofUnit = 0;
    for (const QString& f : files) {
        TBackupName b;
        if (ParseBackupFileName(f, b) && b.Unit == unitName)
            ++ofUnit;
    }
    EXPECT_EQ(ofUnit, 20); // the two of today and the 18 newest old ones
    EXPECT_TRUE(files.contains(BackupFileName(now.addDays(-100 - 17), unitName).replace(u'_', u' ')));
    EXPECT_FALSE(files.contains(BackupFileName(now.addDays(-100 - 18), unitName)));
    EXPECT_FALSE(files.contains(BackupFileName(now.addDays(-100 - 19), unitName).replace(u'_', u' ')));
    EXPECT_TRUE(files.contains(BackupFileName(now.addDays(-400), QStringLiteral("another unit"))));
    EXPECT_TRUE(files.contains(QStringLiteral("notes.qor")));
}

TEST_F(BackupUnitTest, ComparisonListsExactlyTheChangedParameters)
{
    Connect();
    ASSERT_TRUE(dm->SaveConfiguration(Path("unit.qor")));
    WriteThreeChanges(Path("unit.qor"), Path("changed.qor"));
    const QList<int> before = ConfigurationImage();

    const TConfigurationDiff same = CompareWithFile(*dm, Path("unit.qor"));
    ASSERT_TRUE(same.Ok);
    EXPECT_TRUE(same.Rows.isEmpty());

    const TConfigurationDiff diff = CompareWithFile(*dm, Path("changed.qor"));
    ASSERT_TRUE(diff.Ok) << diff.Error.toStdString();
    ASSERT_EQ(diff.Rows.size(), 3);
    const TDiffRow expected[] = {
        {"TEMPO_SOVRAPPOSIZIONE", "Duration of fuel overlap", "0.4", "0.8", "s"},
        {"TPS_PER_AFFONDATA", "Full throttle TPS", "2.8", "3.5", "V"},
        {"POSIZIONE_IN_CUTOFF", "Actuator position during Cut-off", "80", "100", ""},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(diff.Rows[i].Name, expected[i].Name);
        EXPECT_EQ(diff.Rows[i].Caption, expected[i].Caption);
        EXPECT_EQ(diff.Rows[i].First, expected[i].First);
        EXPECT_EQ(diff.Rows[i].Second, expected[i].Second);
        EXPECT_EQ(diff.Rows[i].Unit, expected[i].Unit);
    }
    // Parameters without a caption of their own keep their catalogue name, in Italian too.
    dm->Translator()->SetLinguaCorrente(0);
    const TConfigurationDiff italian = CompareWithFile(*dm, Path("changed.qor"));
    ASSERT_EQ(italian.Rows.size(), 3);
    EXPECT_EQ(italian.Rows[0].Caption, dm->Translator()->GetString(44, 0));
    EXPECT_NE(italian.Rows[0].Caption, expected[0].Caption);

    // Comparing wrote nothing to the unit, and the unit module's items kept their values.
    EXPECT_EQ(ConfigurationImage(), before);
    EXPECT_EQ(N("TEMPO_SOVRAPPOSIZIONE")->GetDouble(), 0.4);
    EXPECT_TRUE(sink.Messages.empty());

    const TConfigurationDiff broken = CompareWithFile(*dm, Path("absent.qor"));
    EXPECT_FALSE(broken.Ok);
    EXPECT_FALSE(broken.Error.isEmpty());
    EXPECT_EQ(ConfigurationImage(), before);
}

// The erase order's byte and the second reading of byte 223 are no part of a load: right
// after a confirmed one there is nothing to compare, against what the program knows and
// against what the unit answers when read again.
TEST_F(BackupUnitTest, ComparisonRightAfterAConfirmedLoadIsEmpty)
{
    ASSERT_TRUE(unit.Poke(161, 5)); // CHECKUP
    ASSERT_TRUE(unit.Poke(223, 40)); // TempoDiCicchetto 0.8 s, GiriPerCambio 2925 rpm
    Connect();
    {
        // The catalogue's defaults, as a save without a unit writes them.
        TSerialDataModule defaults;
        defaults.QorConnection()->SetDllName(QString());
        defaults.SetMessageSink(&sink);
        defaults.ResetAllToDefault();
        ASSERT_TRUE(defaults.SaveConfiguration(Path("defaults.qor")));
    }

    int rows = -1;
    AnswerComparison(true, &rows);
    ASSERT_EQ(LoadComparedConfiguration(nullptr, *dm, Path("defaults.qor")), TLoadOutcome::Loaded);
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(sink.Messages.empty());

    const auto names = [](const TConfigurationDiff& d) {
        QStringList n;
        for (const TDiffRow& r : d.Rows)
            n << r.Name + QLatin1Char(' ') + r.First + QLatin1Char(' ') + r.Second;
        return n.join(QLatin1String(", ")).toStdString();
    };
    const TConfigurationDiff after = CompareWithFile(*dm, Path("defaults.qor"));
    ASSERT_TRUE(after.Ok) << after.Error.toStdString();
    EXPECT_TRUE(after.Rows.isEmpty()) << names(after);
    rows = -1;
    AnswerComparison(false, &rows);
    EXPECT_EQ(LoadComparedConfiguration(nullptr, *dm, Path("defaults.qor")), TLoadOutcome::Cancelled);
    EXPECT_EQ(rows, 0);

    dm->LoadAllFromUnit();
    const TConfigurationDiff reread = CompareWithFile(*dm, Path("defaults.qor"));
    ASSERT_TRUE(reread.Ok);
    EXPECT_TRUE(reread.Rows.isEmpty()) << names(reread);
    EXPECT_EQ(unit.Peek(161), 5);
}

TEST_F(BackupUnitTest, CancelWritesNothingConfirmLoads)
{
    Connect();
    ASSERT_TRUE(dm->SaveConfiguration(Path("unit.qor")));
    WriteThreeChanges(Path("unit.qor"), Path("changed.qor"));
    const QList<int> before = ConfigurationImage();
    waitHost.Record = TWaitRecord();

    int rows = -1;
    AnswerComparison(false, &rows);
    EXPECT_EQ(LoadComparedConfiguration(nullptr, *dm, Path("changed.qor")), TLoadOutcome::Cancelled);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(ConfigurationImage(), before);
    EXPECT_EQ(waitHost.Record.Opened, 0); // the load never started

    rows = -1;
    AnswerComparison(true, &rows);
    EXPECT_EQ(LoadComparedConfiguration(nullptr, *dm, Path("changed.qor")), TLoadOutcome::Loaded);
    EXPECT_EQ(rows, 3);
    QList<int> after = ConfigurationImage();
    EXPECT_EQ(after[216 - UNIT_CONFIGURATION_FIRST], 201); // (0.8 * 1000 + 4) / 4
    EXPECT_EQ(after[166 - UNIT_CONFIGURATION_FIRST], 179); // 3.5 * 255 / 5
    EXPECT_EQ(after[206 - UNIT_CONFIGURATION_FIRST], 100);
    for (int a : {216, 166, 206})
        after[a - UNIT_CONFIGURATION_FIRST] = before[a - UNIT_CONFIGURATION_FIRST];
    EXPECT_EQ(after, before);
    EXPECT_TRUE(sink.Messages.empty());

    // Offline the file loads at once, without a comparison.
    dm->CloseLink(false);
    EXPECT_EQ(LoadComparedConfiguration(nullptr, *dm, Path("unit.qor")), TLoadOutcome::Loaded);
    EXPECT_EQ(N("TEMPO_SOVRAPPOSIZIONE")->GetDouble(), 0.4);
}

// Values the file's text rounds (196, 224), two parameters sharing one key (214 and 211):
// the backup gives the unit back every byte it held.
TEST_F(BackupUnitTest, RestoredBackupGivesTheUnitBackItsBytes)
{
    ASSERT_TRUE(unit.Poke(196, 145));
    ASSERT_TRUE(unit.Poke(214, 9));
    ASSERT_TRUE(unit.Poke(224, 137));
    ASSERT_TRUE(unit.Poke(163, 0x80 | 0x40 | 3)); // a bit no parameter describes
    const QList<int> held = ConfigurationImage();
    Connect();
    const QString backup = dm->UnitBackup()->LastFile();
    ASSERT_FALSE(backup.isEmpty());
    QByteArray text;
    ASSERT_TRUE(DecryptConfigText(backup, text));
    EXPECT_TRUE(text.contains("\r\n[MEMORIA CENTRALINA]\r\n162=32\r\n163=195\r\n")) << text.constData();

    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    ASSERT_NE(ConfigurationImage(), held);
    EXPECT_TRUE(dm->LoadConfiguration(backup));
    EXPECT_TRUE(sink.Messages.empty()) << sink.Messages[0].Text.toStdString();
    EXPECT_EQ(ConfigurationImage(), held);
    // The parameters show what the unit holds again.
    EXPECT_EQ(N("TPSFasciaApprendimento")->RawValue(), 145);
    EXPECT_EQ(N("NPassiPrimoMagroPower")->RawValue(), 9);
    const TConfigurationDiff diff = CompareWithFile(*dm, backup);
    EXPECT_TRUE(diff.Ok) << diff.Error.toStdString();
    EXPECT_TRUE(diff.Rows.isEmpty());

    // A byte the unit does not keep is named.
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    ASSERT_TRUE(unit.Command("after 3 silent").startsWith("ok"));
    EXPECT_FALSE(dm->LoadConfiguration(backup));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Caption, "Comunication Error");
}

// A backup whose bytes are damaged restores nothing.
TEST_F(BackupUnitTest, BackupWithDamagedBytesIsRefused)
{
    Connect();
    const QString backup = dm->UnitBackup()->LastFile();
    QByteArray text;
    ASSERT_TRUE(DecryptConfigText(backup, text));
    text.replace("\r\n216=101\r\n", "\r\n216=301\r\n");
    ASSERT_TRUE(WriteConfigFile(Path("damaged.qor"), text));
    ASSERT_TRUE(unit.Poke(216, 7));
    const QList<int> before = ConfigurationImage();
    EXPECT_FALSE(dm->LoadConfiguration(Path("damaged.qor")));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "It's impossible to read [MEMORIA CENTRALINA] 216");
    EXPECT_EQ(ConfigurationImage(), before);
}

// Random unit memories: the connect's backup restored into a reset unit gives back every
// byte; a file saved from the unit, where its text can hold every value, loads back into the
// same raw values. (bench/app runs the same over a thousand memories.)
TEST_F(BackupUnitTest, RandomMemoriesComeBackFromTheirBackupsAndFiles)
{
    // Forty connects, restores and loads in a row: answer deadlines that a busy machine keeps.
    qputenv("SERQORDL_TURNAROUND_MS", "200");
    const TRoundTripFigures f = RandomMemoryRoundTrips(*dm, unit, 40, 20261218u, dir.path());
    qputenv("SERQORDL_TURNAROUND_MS", "30");
    EXPECT_EQ(f.Memories, 40);
    EXPECT_EQ(f.BackupsExact, f.Memories) << f.Faults.join('\n').toStdString();
    EXPECT_GE(f.FilesSaved, 5); // about 3 in 10 memories have every byte inside the tables
    EXPECT_EQ(f.FilesExact, f.FilesSaved) << f.Faults.join('\n').toStdString();
}

// The outbox and the records' settings against real SQLite files: changes kept in order until
// the server has them, sent once even when a crash repeats them; the records file and the
// password file private to their user.

#include "RecordStore.h"
#include "RecordsConnection.h"
#include "RecordsOutbox.h"
#include "WorkshopRecords.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// N runs through the fields that tell events apart: Event(2) has the uuid event-2, a time one
// millisecond after Event(1), the file name 2 and blobs filled with the byte 2. The same N gives
// the same uuid again, by which the store knows a repeated event.
TRecordEvent Event(int N)
{
    TRecordEvent e;
    e.Uuid = QStringLiteral("event-%1").arg(N);
    e.Time = QDateTime::fromMSecsSinceEpoch(1773000000000 + N, Qt::UTC);
    e.File = QString::number(N);
    e.Container = QByteArray(200, char(N));
    e.Raw = QByteArray(66, char(N));
    return e;
}

// FindEvents gives the newest event first, so its result is walked from the back to get the order
// of arrival. The limit of 1000 is far above what these tests store.
QStringList FilesInIdOrder(TRecordStore& Store)
{
    QStringList files;
    const QList<TEventSummary> events = Store.FindEvents({.Limit = 1000});
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        files << it->Event.File;
    return files;
}

} // namespace

TEST(OutboxTest, ChangesArriveInOrderAndOnceEvenWhenSentAgain)
{
    QTemporaryDir dir;
    const QString box = dir.filePath(QStringLiteral("outbox.sqlite"));
    auto server = OpenSqliteStore(dir.filePath(QStringLiteral("server.sqlite")), nullptr);
    ASSERT_TRUE(server);
    {
        // The outbox closes at the end of this block. SQLite folds a write-ahead log into the main
        // file when the last connection closes, so copying that one file below takes all the
        // changes along.
        TRecordsOutbox outbox;
        ASSERT_TRUE(outbox.Open(box)) << outbox.Error().toStdString();
        TVehicle v;
        v.Uuid = QStringLiteral("vehicle-1");
        v.Plate = QStringLiteral("AB123CD");
        ASSERT_TRUE(outbox.SaveVehicle(v));
        for (int n = 1; n <= 5; ++n) {
            TRecordEvent e = Event(n);
            // Events 1, 3 and 5 name their vehicle from the start, 2 gets it through the separate
            // assignment below, and 4 stays without one.
            if (n % 2)
                e.VehicleUuid = v.Uuid;
            ASSERT_TRUE(outbox.AddEvent(e));
        }
        ASSERT_TRUE(outbox.AssignEvent(QStringLiteral("event-2"), v.Uuid));
        // One vehicle, five events and one assignment: an assignment waits as a change of its own
        // and is not merged into its event.
        EXPECT_EQ(outbox.Pending(), 7);
    }
    // A crash after the server committed and before the outbox forgot: the same changes again.
    ASSERT_TRUE(QFile::copy(box, box + QStringLiteral(".copy")));
    for (int round = 0; round < 2; ++round) {
        TRecordsOutbox outbox;
        ASSERT_TRUE(outbox.Open(box));
        int sent = 0;
        ASSERT_TRUE(outbox.SendTo(*server, &sent)) << outbox.Error().toStdString();
        // A change the server already has counts as sent as well, so the second round reports 7
        // again although it adds no rows.
        EXPECT_EQ(sent, 7);
        EXPECT_EQ(outbox.Pending(), 0);
        if (round == 0) {
            QFile::remove(box);
            // These side files belong to the database just removed. Left in place, SQLite would
            // take them for those of the copy that is renamed to the same name.
            QFile::remove(box + QStringLiteral("-wal"));
            QFile::remove(box + QStringLiteral("-shm"));
            ASSERT_TRUE(QFile::rename(box + QStringLiteral(".copy"), box));
        }
    }
    // Ten events were sent in the two rounds, and five are stored, in the order they were made.
    EXPECT_EQ(FilesInIdOrder(*server), (QStringList{"1", "2", "3", "4", "5"}));
    TVehicle v;
    ASSERT_TRUE(server->VehicleByUuid(QStringLiteral("vehicle-1"), v));
    EXPECT_EQ(server->VehicleEvents(v.Id).size(), 4); // 1, 3, 5 and the assigned 2
}

TEST(OutboxTest, AFailedSendKeepsTheChangeAndTheOnesAfterIt)
{
    QTemporaryDir dir;
    TRecordsOutbox outbox;
    ASSERT_TRUE(outbox.Open(dir.filePath(QStringLiteral("outbox.sqlite"))));
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(outbox.AddEvent(Event(n)));
    auto server = OpenSqliteStore(dir.filePath(QStringLiteral("server.sqlite")), nullptr);
    ASSERT_TRUE(server);
    // The server refuses the first event from now on: its table is gone.
    {
        // The server takes this event while its table is still there, so the failure below comes
        // from the renamed table alone.
        TRecordEvent taken = Event(1);
        ASSERT_TRUE(server->AddEvent(taken));
        QSqlQuery q(server->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE events RENAME TO gone")));
    }
    // Starts at a value that no count can have: SendTo has to set it to 0 even when it fails.
    int sent = -1;
    EXPECT_FALSE(outbox.SendTo(*server, &sent));
    EXPECT_EQ(sent, 0);
    // Events 2 and 3 stay behind the refused first one; sending them past it would break the
    // order.
    EXPECT_EQ(outbox.Pending(), 3);
    EXPECT_FALSE(outbox.Error().isEmpty());
}

TEST(RecordsFileTest, RecordsFileAndItsJournalAreTheUsersAlone)
{
    QTemporaryDir dir;
    // The folder "new" does not exist yet. Open has to create it, and its permissions are checked
    // at the end.
    const QString file = dir.filePath(QStringLiteral("new/records.sqlite"));
    TWorkshopRecords records;
    ASSERT_TRUE(records.Open({.File = file})) << records.Error().toStdString();
    TRecordEvent e = Event(1);
    ASSERT_TRUE(records.Record(e));
    // Record writes the id and the station back into e; Event() sets neither of them.
    EXPECT_GT(e.Id, 0);
    EXPECT_FALSE(e.Station.isEmpty());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The mask also drops flags such as ReadUser, which Qt reports for the current user beside
    // those of the owner and which would spoil the comparison.
    EXPECT_EQ(QFile::permissions(file) & (ownerOnly | others), ownerOnly);
    EXPECT_EQ(QFile::permissions(file + QStringLiteral("-wal")) & others, QFile::Permissions());
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("new"))) & (others | QFile::ExeOther),
              QFile::Permissions());
}

TEST(RecordsFileTest, PasswordComesFromAPrivateFileOrTheEnvironment)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("password"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first line is the password, without its line break but with the space inside it.
    f.write("s3cr3t pass\nignored\n");
    f.close();
    // A read right for the group or for others is enough to refuse the file, while the owner's
    // write right makes no difference.
    struct { QFile::Permissions Mode; bool Ok; } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, true},
        {QFile::ReadOwner, true},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, false},
        {QFile::ReadOwner | QFile::ReadOther, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(file, c.Mode));
        // New strings in each round, so a password accepted earlier cannot pass for the result of
        // a refused file.
        QString password, error;
        EXPECT_EQ(RecordsPassword({.PasswordFile = file}, password, &error), c.Ok) << int(c.Mode);
        EXPECT_EQ(password, c.Ok ? QStringLiteral("s3cr3t pass") : QString());
        EXPECT_EQ(error.indexOf(QStringLiteral("s3cr3t")), -1); // the reason never shows it
    }
    QString password;
    EXPECT_FALSE(RecordsPassword({.PasswordFile = dir.filePath(QStringLiteral("missing"))}, password, nullptr));
    qputenv("CORVINA_RECORDS_PASSWORD", "from-env");
    EXPECT_TRUE(RecordsPassword({}, password, nullptr));
    EXPECT_EQ(password, QStringLiteral("from-env"));
    // The environment belongs to the whole process, so the variable must not stay set for the
    // tests that run later.
    qunsetenv("CORVINA_RECORDS_PASSWORD");
}

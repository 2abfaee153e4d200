// Two bench PCs writing to one PostgreSQL server at once while the server stops and comes
// back: every event arrives, once, in each writer's order.

#include "PostgresServer.h"
#include "RecordStore.h"
#include "StoreEngine.h"
#include "WorkshopRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr int kEvents = 40; // per writer

// A flag one thread raises and others wait for.
class TGate
{
public:
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

struct TWriterResult
{
    bool Opened = false;
    int Failed = 0;       // Record calls that reported a failure
    int LeftOver = -1;    // outbox entries after the last send
    QString Error;
};

} // namespace

TEST(PostgresWritersTest, TwoWritersAndAServerStopLoseNothingAndDuplicateNothing)
{
    TStoreEngine engine; // a fresh database on the server
    ASSERT_TRUE(engine.Postgres());
    std::atomic<int> recorded{0};
    TGate halfway, serverStopped, serverBack;
    TWriterResult results[2];

    auto writer = [&](int W) {
        TRecordsSettings s = engine.Settings;
        s.Outbox = engine.Dir.filePath(QStringLiteral("outbox-%1.sqlite").arg(W));
        TWorkshopRecords records;
        TWriterResult& r = results[W];
        r.Opened = records.Open(s);
        if (!r.Opened) {
            r.Error = records.Error();
            if (W == 0)
                halfway.Open();
            recorded += kEvents;
            serverBack.Wait();
            return;
        }
        records.SetRetryInterval(0); // every event tries the server
        TVehicle v;
        v.Plate = QStringLiteral("W%1").arg(W);
        if (!records.SaveVehicle(v))
            ++r.Failed;
        for (int n = 0; n < kEvents; ++n) {
            // The first writer's second half surely meets a stopped server; the second writer
            // runs on and meets the stop wherever it happens.
            if (W == 0 && n == kEvents / 2) {
                halfway.Open();
                serverStopped.Wait();
            }
            TRecordEvent e;
            e.File = QStringLiteral("%1-%2").arg(W).arg(n, 3, 10, QLatin1Char('0'));
            e.VehicleUuid = v.Uuid;
            e.Container = QByteArray(400, char(n));
            e.Raw = QByteArray(66, char(W));
            if (!records.Record(e))
                ++r.Failed;
            ++recorded;
        }
        serverBack.Wait();
        records.Send();
        r.LeftOver = records.Pending();
        r.Error = records.Error();
    };

    std::thread first(writer, 0);
    std::thread second(writer, 1);
    halfway.Wait();
    const bool stopped = TestServer->Stop();
    serverStopped.Open();
    while (recorded.load() < 2 * kEvents)
        std::this_thread::yield();
    const bool restarted = TestServer->Restart();
    qint64 beforeSending = -1;
    if (auto store = engine.Open())
        beforeSending = store->EventCount();
    serverBack.Open();
    first.join();
    second.join();
    ASSERT_TRUE(stopped) << TestServer->Error().toStdString();
    ASSERT_TRUE(restarted) << TestServer->Error().toStdString();
    EXPECT_GE(beforeSending, 0);
    EXPECT_LE(beforeSending, 2 * kEvents - kEvents / 2); // the outboxes held the rest

    for (const TWriterResult& r : results) {
        EXPECT_TRUE(r.Opened) << r.Error.toStdString();
        EXPECT_EQ(r.Failed, 0); // an unreachable server is no failure to record
        EXPECT_EQ(r.LeftOver, 0) << r.Error.toStdString();
    }

    auto store = engine.Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->EventCount(), 2 * kEvents);
    for (int w = 0; w < 2; ++w) {
        // In each writer's order, by the server's numbering, and on the writer's vehicle.
        QSqlQuery q(store->Database());
        q.prepare(QStringLiteral("SELECT e.file, v.plate FROM events e JOIN vehicles v ON v.id = e.vehicle_id"
                                 " WHERE e.file LIKE ? ORDER BY e.id"));
        q.addBindValue(QStringLiteral("%1-%").arg(w));
        ASSERT_TRUE(q.exec());
        int n = 0;
        while (q.next()) {
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("%1-%2").arg(w).arg(n, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(q.value(1).toString(), QStringLiteral("W%1").arg(w));
            ++n;
        }
        EXPECT_EQ(n, kEvents);
    }
}

TEST(PostgresWritersTest, UnreachableServerKeepsChangesInTheOutboxAndReadsFailPlainly)
{
    TStoreEngine engine;
    TRecordsSettings s = engine.Settings;
    s.Host = engine.Dir.path(); // no server's socket there
    TWorkshopRecords records;
    ASSERT_TRUE(records.Open(s)) << records.Error().toStdString();
    TRecordEvent e;
    e.Raw = QByteArray(66, 1);
    EXPECT_TRUE(records.Record(e));
    EXPECT_EQ(records.Pending(), 1);
    EXPECT_EQ(records.Store(), nullptr);
    EXPECT_FALSE(records.Error().isEmpty());
    EXPECT_FALSE(records.Send());
    EXPECT_EQ(records.Pending(), 1);
}

namespace {

// Runs the events of this thread until Condition holds or about five seconds have passed.
template <typename F> bool WaitFor(F Condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!Condition()) {
        if (clock.hasExpired(5000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

qint64 ServerEvents(const TStoreEngine& Engine)
{
    auto store = Engine.Open();
    return store ? store->EventCount() : -1;
}

} // namespace

TEST(PostgresWritersTest, BackgroundSenderDeliversAndCatchesUpAfterTheServerComesBack)
{
    TStoreEngine engine;
    TWorkshopRecords records;
    records.SetBackgroundSending(true);
    records.SetRetryInterval(100);
    ASSERT_TRUE(records.Open(engine.Settings)) << records.Error().toStdString();
    for (int n = 0; n < 5; ++n) {
        TRecordEvent e;
        e.Raw = QByteArray(66, char(n));
        ASSERT_TRUE(records.Record(e));
    }
    EXPECT_TRUE(WaitFor([&] { return ServerEvents(engine) == 5; }));
    EXPECT_TRUE(WaitFor([&] { return records.Pending() == 0; }));

    ASSERT_TRUE(TestServer->Stop());
    for (int n = 0; n < 3; ++n) {
        TRecordEvent e;
        e.Raw = QByteArray(66, char(10 + n));
        EXPECT_TRUE(records.Record(e)); // kept in the outbox meanwhile
    }
    EXPECT_EQ(records.Pending(), 3);
    ASSERT_TRUE(TestServer->Restart());
    // No new change wakes it: the sender tries again by itself.
    EXPECT_TRUE(WaitFor([&] { return records.Pending() == 0; }));
    EXPECT_EQ(ServerEvents(engine), 8);
}

// The worker of the long link operations: the work runs on another thread while the calling
// thread keeps handling its events, the connection state messages of that time reach their
// windows only afterwards and in order, and one operation runs at a time.

#include "LinkWorker.h"
#include "Messages.h"
#include "QorConnection.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Notes the connection states it is told.
class TStateWindow : public QObject
{
public:
    std::vector<long> States;
    bool event(QEvent* e) override
    {
        if (TMessage* m = TMessage::From(e); m && m->Msg == WM_CONNECTIONSTATE) {
            States.push_back(long(m->LParam));
            return true;
        }
        return QObject::event(e);
    }
};

int Argc = 1;
char Name[] = "link_worker_test";
char* Argv[] = {Name, nullptr};

class LinkWorkerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance())
            new QCoreApplication(Argc, Argv);
    }
};

TEST_F(LinkWorkerTest, WorkRunsOffTheCallingThreadWhichKeepsHandlingItsEvents)
{
    TLinkWorker worker;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<int> ticks{0};
    std::atomic<bool> done{false};
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    std::vector<int> reported;
    ASSERT_TRUE(worker.Run([&] {
        ranOn = std::this_thread::get_id();
        // Until the calling thread has shown it handles timers and reports meanwhile.
        for (int i = 0; i < 3; ++i)
            worker.Post([&reported, i] { reported.push_back(i); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ticks < 5 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done = true;
    }));
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, caller);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(worker.Busy());
}

TEST_F(LinkWorkerTest, ConnectionStatesOfTheOperationArriveAfterItInTheirOrder)
{
    TLinkWorker worker;
    TStateWindow window;
    std::vector<long> seenDuringTheWork;
    PostMessage(&window, WM_CONNECTIONSTATE, 4, 0); // posted before, handled after too
    ASSERT_TRUE(worker.Run([&] {
        PostMessage(&window, WM_CONNECTIONSTATE, 4, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seenDuringTheWork = window.States;
    }));
    EXPECT_TRUE(seenDuringTheWork.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.States, (std::vector<long>{0, 1}));
}

TEST_F(LinkWorkerTest, OneOperationAtATime)
{
    TLinkWorker worker;
    bool innerRan = false;
    bool innerAccepted = true;
    ASSERT_TRUE(worker.Run([&] {
        // A second operation asked for meanwhile (from the calling thread's events).
        worker.Post([&] { innerAccepted = worker.Run([&] { innerRan = true; }); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(innerAccepted);
    EXPECT_FALSE(innerRan);
    EXPECT_TRUE(worker.Run([&] { innerRan = true; }));
    EXPECT_TRUE(innerRan);
}

// A routing: the exchanges run on another thread in the order they were made, also one made
// from the events handled while another is running; the calling thread handles its events
// meanwhile; the connection states wait for the end; no other operation starts.
TEST_F(LinkWorkerTest, RoutedExchangesRunElsewhereInTheirOrderWhileTheCallerHandlesEvents)
{
    TLinkWorker worker;
    TQorConnection connection;
    TStateWindow window;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<std::thread::id> ranOn;
    int ticks = 0;
    bool otherAccepted = true;
    std::vector<long> seenDuringTheRouting;
    {
        const TLinkWorker::TRouting routing(worker, connection);
        ASSERT_TRUE(routing.Active());
        EXPECT_TRUE(connection.RoutesExchanges());
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start();
        // From an event while the first exchange runs.
        QTimer::singleShot(5, [&] {
            worker.Exchange([&] {
                ranOn.push_back(std::this_thread::get_id());
                order.push_back("nested");
            });
        });
        worker.Exchange([&] {
            ranOn.push_back(std::this_thread::get_id());
            PostMessage(&window, WM_CONNECTIONSTATE, 4, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            order.push_back("first");
        });
        worker.Exchange([&] { order.push_back("second"); });
        otherAccepted = worker.Run([] {});
        QCoreApplication::processEvents();
        seenDuringTheRouting = window.States;
    }
    EXPECT_FALSE(connection.RoutesExchanges());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "nested", "second"}));
    ASSERT_EQ(ranOn.size(), 2u);
    EXPECT_NE(ranOn[0], caller);
    EXPECT_NE(ranOn[1], caller);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(otherAccepted);
    EXPECT_TRUE(seenDuringTheRouting.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.States, std::vector<long>{0});
    // Without a routing an exchange is made in place.
    std::thread::id inPlace;
    worker.Exchange([&] { inPlace = std::this_thread::get_id(); });
    EXPECT_EQ(inPlace, caller);
}

} // namespace

/*
 * Checks message passing between QObjects and the re-entrant lock. Perform calls the receiver
 * directly and hands back the Result it set, while PostMessage queues a message that arrives when
 * the receiver's thread processes events. TReceiver stands at the other end of both and keeps what
 * arrived and on which thread. The lock is probed from short-lived second threads.
 */
#include "CriticalSection.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Records the messages it receives and answers WParam + LParam.
class TReceiver : public QObject
{
public:
    struct Seen
    {
        unsigned Msg;
        WPARAM W;
        LPARAM L;
        QThread* Thread;
    };
    std::vector<Seen> Received;

    // From gives null for other events, which go on to QObject. The answer is written into the
    // event itself, where Perform picks it up.
    bool event(QEvent* e) override
    {
        if (TMessage* m = TMessage::From(e)) {
            Received.push_back({m->Msg, m->WParam, m->LParam, QThread::currentThread()});
            m->Result = static_cast<LRESULT>(m->WParam) + m->LParam;
            return true;
        }
        return QObject::event(e);
    }
};

class PerformTest : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(PerformTest, DeliversSynchronouslyAndReturnsTheResult)
{
    TReceiver r;
    // 40 + 2 comes back as 42, and the message is already recorded with no event loop run in
    // between.
    EXPECT_EQ(Perform(&r, GetParam(), 40, 2), 42);
    ASSERT_EQ(r.Received.size(), 1u);
    EXPECT_EQ(r.Received[0].Msg, GetParam());
    EXPECT_EQ(r.Received[0].W, 40u);
    EXPECT_EQ(r.Received[0].L, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, PerformTest, ::testing::Values(
    WM_DATACHANGED, WM_CHANGEDATADIM, WM_ENDRESIZING, WM_STARTRESIZING, WM_DATAAVAILABLE,
    WM_COMERROR, WM_CONNECTIONSTATE, WM_WAITPROGRESS));

TEST(Perform, UnhandledOrMissingReceiverGivesZero)
{
    QObject plain;
    // A plain QObject never sets a Result, so the answer is 0, the same as for a null receiver.
    EXPECT_EQ(Perform(&plain, WM_DATACHANGED, 5, 6), 0);
    EXPECT_EQ(Perform(nullptr, WM_DATACHANGED, 5, 6), 0);
}

TEST(TMessageFrom, RecognisesOnlyOurMessages)
{
    TMessage m(WM_COMERROR, 1, 4);
    // This event has the number of a message as its type but isn't a TMessage, so the type number
    // alone isn't enough for From.
    QEvent other(static_cast<QEvent::Type>(WM_COMERROR));
    QEvent system(QEvent::Timer);
    EXPECT_EQ(TMessage::From(&m), &m);
    EXPECT_EQ(TMessage::From(&other), nullptr);
    EXPECT_EQ(TMessage::From(&system), nullptr);
    EXPECT_EQ(TMessage::From(nullptr), nullptr);
}

TEST(PostMessage, IsQueuedUntilTheEventLoopRuns)
{
    TReceiver r;
    EXPECT_TRUE(PostMessage(&r, WM_CONNECTIONSTATE, 0, 1));
    EXPECT_TRUE(PostMessage(&r, WM_WAITPROGRESS, 50, 0));
    // Nothing may arrive before processEvents, and then the two come in the order posted.
    EXPECT_TRUE(r.Received.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(r.Received.size(), 2u);
    EXPECT_EQ(r.Received[0].Msg, WM_CONNECTIONSTATE);
    EXPECT_EQ(r.Received[0].L, 1);
    EXPECT_EQ(r.Received[1].Msg, WM_WAITPROGRESS);
    EXPECT_EQ(r.Received[1].W, 50u);
    EXPECT_FALSE(PostMessage(nullptr, WM_WAITPROGRESS, 0, 0));
}

TEST(PostMessage, FromOtherThreadsArrivesOnTheReceiversThread)
{
    TReceiver r;
    constexpr int Threads = 4;
    constexpr int PerThread = 50;
    std::atomic<int> accepted{0};
    std::vector<std::thread> posters;
    // Each message carries its index in WParam and its poster's number in LParam.
    for (int t = 0; t < Threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                if (PostMessage(&r, WM_WAITPROGRESS, static_cast<WPARAM>(i), t))
                    ++accepted;
        });
    for (auto& p : posters)
        p.join();
    // All posters have ended, yet nothing was delivered, because this thread owns r and hasn't
    // processed events.
    EXPECT_TRUE(r.Received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(accepted.load(), Threads * PerThread);
    ASSERT_EQ(r.Received.size(), static_cast<size_t>(Threads * PerThread));
    // Holds the next index expected from each poster. Messages of different posters may
    // interleave, but those with LParam 2, say, must show 0, 1, 2 and so on.
    std::vector<int> next(Threads, 0);
    for (const auto& s : r.Received) {
        EXPECT_EQ(s.Thread, r.thread());
        // each poster's messages keep their order
        EXPECT_EQ(static_cast<int>(s.W), next[static_cast<size_t>(s.L)]++);
    }
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    TCriticalSection cs;
    cs.Acquire();
    {
        TCriticalSectionLocker again(cs); // the same thread enters again
        bool otherGot = true;
        // The try must come from another thread, since this one would be let in again. The flag
        // starts as true, so only a refused attempt can make it false.
        std::thread([&] { otherGot = cs.TryAcquire(); if (otherGot) cs.Release(); }).join();
        EXPECT_FALSE(otherGot);
    }
    // The locker has given back its entry, but the first Acquire still counts.
    bool stillHeld = true;
    std::thread([&] { stillHeld = !cs.TryAcquire(); if (!stillHeld) cs.Release(); }).join();
    EXPECT_TRUE(stillHeld); // one release left
    cs.Release();
    bool freed = false;
    std::thread([&] { freed = cs.TryAcquire(); if (freed) cs.Release(); }).join();
    EXPECT_TRUE(freed);
}

} // namespace

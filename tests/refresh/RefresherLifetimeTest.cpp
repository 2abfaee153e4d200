// Ending the refresh thread: destroying a refresher, enabled or not, at any point of the
// thread's loop, never hangs and leaves no cycle behind.
#include "RefreshTestSupport.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace {

using RefresherLifetimeTest = TRefreshFixture;

// How the refresher is left just before it is destroyed.
enum class TState { NeverEnabled, Enabled, EnabledAfterCycles, BlockedInCycleCall, Disabled };

const char* Name(TState s)
{
    switch (s) {
    case TState::NeverEnabled: return "never enabled";
    case TState::Enabled: return "just enabled";
    case TState::EnabledAfterCycles: return "enabled after cycles";
    case TState::BlockedInCycleCall: return "thread waiting for its cycle call";
    case TState::Disabled: return "disabled after cycles";
    }
    return "?";
}

TEST_F(RefresherLifetimeTest, DestroyingNeverHangsWhateverTheThreadIsDoing)
{
    for (TState state : {TState::NeverEnabled, TState::Enabled, TState::EnabledAfterCycles,
                         TState::BlockedInCycleCall, TState::Disabled}) {
        for (int round = 0; round < 10; ++round) {
            auto refresher = std::make_unique<TDataRefresher>();
            refresher->SetConnection(Connection.get());
            TRecordingTarget t;
            refresher->AddRefresh(&t, 20, kPacketCode, -1);
            switch (state) {
            case TState::NeverEnabled:
                break;
            case TState::Enabled:
                refresher->SetEnabled(true);
                break;
            case TState::EnabledAfterCycles:
                refresher->SetEnabled(true);
                ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 1; })) << Name(state);
                break;
            case TState::BlockedInCycleCall:
                // This thread does not run its event loop: after its sleep the refresh thread
                // posts its cycle call and waits for it.
                refresher->SetEnabled(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                break;
            case TState::Disabled:
                refresher->SetEnabled(true);
                ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 1; })) << Name(state);
                refresher->SetEnabled(false);
                break;
            }
            const int updates = t.Updates;
            QElapsedTimer timer;
            timer.start();
            refresher.reset();
            EXPECT_LT(timer.elapsed(), 1000) << Name(state) << " round " << round;
            // A cycle call that was pending ran without refreshing, and none is left queued.
            EXPECT_EQ(t.Updates, updates) << Name(state);
            RunEvents(30);
            EXPECT_EQ(t.Updates, updates) << Name(state);
        }
    }
}

TEST_F(RefresherLifetimeTest, DestroyingTheRefresherLeavesItsTargetsAlone)
{
    // Targets outlive the refresher; the destructor empties its list before the thread ends.
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 2; }));
    Refresher.reset();
    const int updates = t.Updates;
    RunEvents(60);
    EXPECT_EQ(t.Updates, updates);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), updates);
}

TEST_F(RefresherLifetimeTest, ThreadStillRunsAfterManyQuickEnableDisableTurns)
{
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    for (int i = 0; i < 20; ++i) {
        Refresher->SetEnabled(true);
        RunEvents(i % 3 == 0 ? 30 : 1);
        Refresher->SetEnabled(false);
        RunEvents(i % 2 == 0 ? 5 : 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return !Refresher->GetEnabled(); }, 2000));
    Refresher->SetEnabled(true);
    const int before = t.Updates;
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= before + 2; }));
}

} // namespace

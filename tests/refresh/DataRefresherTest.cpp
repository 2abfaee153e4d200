// The refresh list and the refresh cycle, run by the real thread (or ReloadAll) against the
// test link library.
#include "RefreshTestSupport.h"

#include <QWidget>

#include <string>

namespace {

using DataRefresherTest = TRefreshFixture;

// Entries are grouped by code and index, so two targets with the same pair share one element, and
// one library read feeds both.
TEST_F(DataRefresherTest, EntriesOfOneElementAreFedByOneReadPerCycle)
{
    TRecordingTarget a, b;
    ASSERT_TRUE(Refresher->AddRefresh(&a, 20, kPacketCode, -1));
    ASSERT_TRUE(Refresher->AddRefresh(&b, 20, kPacketCode, -1));
    EXPECT_EQ(Refresher->ElementCount(), 1);
    EXPECT_EQ(Refresher->EntryCount(kPacketCode, -1), 2);

    Refresher->SetEnabled(true);
    // Three deliveries per target are awaited so that the sharing is checked over repeated cycles
    // and not just the first one.
    ASSERT_TRUE(WaitUntil([&] { return a.Updates >= 3 && b.Updates >= 3; }));
    // Cycles run only in this thread, so nothing moves while the test looks.
    EXPECT_EQ(a.Updates, b.Updates);
    // With a separate read per entry the count would be twice as high, for example 6 reads for 3
    // updates of a.
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), a.Updates);
    EXPECT_EQ(a.LastBuffer, b.LastBuffer);
    EXPECT_EQ(a.Last.Count, int(kPacketBytes.size()));
    EXPECT_EQ(a.Last.Bytes, kPacketBytes);
}

TEST_F(DataRefresherTest, PacketReadOffersTheBufferCapacityAndStoresTheCount)
{
    TRecordingTarget a;
    Refresher->AddRefresh(&a, 100, kPacketCode, -1);
    // ReloadAll serves nothing while the refresher is disabled, so enabling has to come first. No
    // events run between the two calls, so no cycle can add lines to the log.
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();
    // 64 is the number of data bytes offered to the library for 0x800. The count seen by the
    // target afterwards is the 9 that the library returned, not the 64 offered.
    EXPECT_EQ(std::string(TestLink_Log()), "IsConnected\nReadPacket 0x800 64\n");
    ASSERT_EQ(a.Updates, 1);
    EXPECT_EQ(a.Last.Count, 9);
}

TEST_F(DataRefresherTest, CountFromTheLibraryIsKeptWithinTheCapacity)
{
    // The unit holds more than the refresher offers: only the capacity's worth is reported.
    std::vector<unsigned char> big(200, 7);
    // 200 bytes are held against a capacity of 64. A target that walks Count bytes would run past
    // the buffer if the larger number were passed on.
    TestLink_SetPacket(big.data(), int(big.size()));
    TRecordingTarget a;
    Refresher->AddRefresh(&a, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();
    ASSERT_EQ(a.Updates, 1);
    EXPECT_EQ(a.Last.Count, 64);
}

TEST_F(DataRefresherTest, NonPacketDataAreReadByElementOrWhole)
{
    TestLink_SetData(5, 2, 0, 1234);
    TestLink_SetData(6, 0, 0, -7);
    TRecordingTarget element, whole;
    // For these codes the buffer starts directly with a 32-bit value, as the memcpy calls below
    // read it, and has no leading byte count as a packet record does.
    element.TakesPackets = whole.TakesPackets = false;
    Refresher->AddRefresh(&element, 100, 5, 2);
    Refresher->AddRefresh(&whole, 100, 6, -1);
    EXPECT_EQ(Refresher->ElementCount(), 2);
    Refresher->SetEnabled(true);
    // The log is cleared after the setup so that the exact comparison below covers just the calls
    // made by ReloadAll.
    TestLink_ClearLog();
    Refresher->ReloadAll();
    // The connection is asked once for the whole pass, not once per element. Index 2 leads to
    // ReadElement with that index, while -1 leads to ReadData for the whole code.
    EXPECT_EQ(std::string(TestLink_Log()), "IsConnected\nReadElement 0x5 2\nReadData 0x6\n");
    ASSERT_EQ(element.Updates, 1);
    ASSERT_EQ(whole.Updates, 1);
    std::int32_t v = 0;
    std::memcpy(&v, element.LastBuffer, sizeof v);
    EXPECT_EQ(v, 1234);
    std::memcpy(&v, whole.LastBuffer, sizeof v);
    EXPECT_EQ(v, -7);
}

TEST_F(DataRefresherTest, MultiValueBufferHoldsEveryColumnTheCodeNames)
{
    // 100 columns need 400 bytes, more than the usual 256.
    const int code = 9 | CW_MULTI_VALUE | (100 << CW_COLUMNS_SHIFT);
    // Column c holds c + 1, so the last column, 99, holds 100 and cannot be mistaken for a
    // neighbour or for zeroed memory.
    for (int c = 0; c < 100; ++c)
        TestLink_SetData(9, 0, c, c + 1);
    TRecordingTarget t;
    t.TakesPackets = false;
    Refresher->AddRefresh(&t, 100, code, -1);
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();
    ASSERT_EQ(t.Updates, 1);
    std::int32_t last = 0;
    // Column 99 starts at byte 396, well beyond 256, so the right value there shows that the
    // buffer was sized from the column count in the code.
    std::memcpy(&last, static_cast<char*>(t.LastBuffer) + 99 * 4, sizeof last);
    EXPECT_EQ(last, 100);
}

TEST_F(DataRefresherTest, SuspendedEntryIsSkippedByCyclesButServedByReloadAll)
{
    TRecordingTarget active, suspended;
    Refresher->AddRefresh(&active, 20, kPacketCode, -1);
    Refresher->AddRefresh(&suspended, 20, kPacketCode, -1);
    // Suspending clears the active flag but keeps the entry in the list, which is why ReloadAll
    // and ResumeRefresh can still find it below.
    Refresher->SuspendRefresh(&suspended, kPacketCode, -1);
    EXPECT_FALSE(Refresher->IsActive(&suspended, kPacketCode, -1));
    Refresher->SetEnabled(true);
    // The active entry sits on the same element, so its three updates prove that cycles ran and
    // data was read. The zero for the suspended one is then a real skip.
    ASSERT_TRUE(WaitUntil([&] { return active.Updates >= 3; }));
    EXPECT_EQ(suspended.Updates, 0);

    Refresher->ReloadAll();
    EXPECT_EQ(suspended.Updates, 1);

    Refresher->ResumeRefresh(&suspended, kPacketCode, -1);
    ASSERT_TRUE(WaitUntil([&] { return suspended.Updates >= 3; }));
}

TEST_F(DataRefresherTest, ThreadWakesWhenTheNextEntryFallsDueNotAWholeSleepLater)
{
    // A sleep time far longer than the test waits: only a wake at the entry's due time can
    // serve it in time.
    TFakeTick tick(5000);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 1; }));
    // The entry was delivered at 5000 and needs more than 100 ms to pass, so it falls due at 5101,
    // which is 101 ms away.
    EXPECT_EQ(Refresher->Thread()->DueIn(), 101);
    // The long sleep is set after the first delivery has been seen. Events then run for a moment
    // so that the thread goes to sleep before the tick is moved.
    Refresher->SetSleepTime(60000);
    RunEvents(50); // the thread is asleep now, on the sleep time or on the due time

    // At 5094 the due time 5101 is 7 ms off, so the thread must report the shorter rest and still
    // deliver nothing.
    tick.Set(5094);
    ASSERT_TRUE(WaitUntil([&] { return Refresher->Thread()->DueIn() == 7; }));
    EXPECT_EQ(t.Updates, 1);
    tick.Set(5101);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 2; }));
    // The delivery at 5101 starts a new interval, so the next due time is 5202, again 101 ms
    // ahead.
    EXPECT_EQ(Refresher->Thread()->DueIn(), 101);
}

TEST_F(DataRefresherTest, NoShortWakeForAnEntryThatIsSuspendedOrWhoseReadFailed)
{
    TFakeTick tick(5000);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 1; }));

    // Suspended: served by force, yet never a due time of its own.
    Refresher->SuspendRefresh(&t, kPacketCode, -1);
    Refresher->ReloadAll();
    EXPECT_EQ(t.Updates, 2);
    // DueIn gives -1 when there is no entry to wake early for. Were the forced delivery counted as
    // a start of an interval here, it would give 101.
    EXPECT_EQ(Refresher->Thread()->DueIn(), -1);
    Refresher->ResumeRefresh(&t, kPacketCode, -1);

    // Overdue because its read failed: retried after the ordinary sleep, not at once.
    TestLink_FailNext("ReadPacket", 1000, SL_TIMEOUT);
    // At 5200 the entry is overdue, 200 ms after its delivery at 5000. The failure count of 1000
    // is far above the retries that fit into the wait, so no read succeeds by chance.
    tick.Set(5200);
    const int reads = TestLink_CallCount("ReadPacket");
    // Waiting for one more read makes sure that DueIn is looked at after a failed attempt, not
    // before it.
    ASSERT_TRUE(WaitUntil([&] { return TestLink_CallCount("ReadPacket") > reads; }));
    EXPECT_EQ(Refresher->Thread()->DueIn(), -1);
    EXPECT_EQ(t.Updates, 2);
}

TEST_F(DataRefresherTest, ReloadAllServesEntriesWhoseIntervalHasNotPassed)
{
    TFakeTick tick(5000);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 1000, kPacketCode, -1);
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();
    // The tick stands still at 5000, so 0 of the 1000 ms have passed since the first call. Only
    // the forced pass can serve the entry a second time.
    Refresher->ReloadAll();
    EXPECT_EQ(t.Updates, 2);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 2);
}

TEST_F(DataRefresherTest, ReloadAllWhileDisabledDoesNothing)
{
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    Refresher->ReloadAll();
    EXPECT_EQ(t.Updates, 0);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 0);
    // The enabled state is tested before the connection is asked, so a disabled refresher makes no
    // library call at all here.
    EXPECT_EQ(TestLink_CallCount("IsConnected"), 0);
}

TEST_F(DataRefresherTest, AddRefreshRefusesIntervalsBelowOne)
{
    TRecordingTarget t;
    for (int interval : {0, -1, -100}) {
        EXPECT_FALSE(Refresher->AddRefresh(&t, interval, kPacketCode, -1)) << interval;
        // A refused registration must not leave an empty element behind, so the element count is
        // checked as well as the return value.
        EXPECT_EQ(Refresher->ElementCount(), 0) << interval;
    }
    EXPECT_TRUE(Refresher->AddRefresh(&t, 1, kPacketCode, -1));
}

TEST_F(DataRefresherTest, AddRefreshOfAnExistingEntryResetsTimeAndIntervalOnly)
{
    // The tick is frozen so that the due times below depend on the stored time alone. After the
    // delivery at 10000 an unreset entry with interval 250 would not be due before 10251.
    TFakeTick tick(10000);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 100, kPacketCode, -1);
    Refresher->SuspendRefresh(&t, kPacketCode, -1);
    Refresher->SetEnabled(true);
    Refresher->ReloadAll(); // delivers and sets the time of the last delivery
    ASSERT_EQ(t.Updates, 1);

    ASSERT_TRUE(Refresher->AddRefresh(&t, 250, kPacketCode, -1));
    EXPECT_EQ(Refresher->EntryCount(kPacketCode, -1), 1);
    EXPECT_FALSE(Refresher->IsActive(&t, kPacketCode, -1)); // the active flag is unchanged
    {
        // The pointer returned by Find leads into the list shared with the thread, so the lock is
        // held for as long as en is used.
        TCriticalSectionLocker g(Refresher->Thread()->Lock());
        const TRefreshEntry* en = Refresher->Thread()->FindElement(kPacketCode, -1)->Find(&t);
        EXPECT_EQ(en->Interval, 250);
        EXPECT_EQ(en->Last, 0u);
    }
    // Once resumed it is due at once, since its time was reset.
    Refresher->ResumeRefresh(&t, kPacketCode, -1);
    // With the last time back at 0, 10000 ms count as passed, more than the new interval of 250,
    // so the next cycle delivers.
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 2; }));
}

TEST_F(DataRefresherTest, RemovingTheLastEntryFreesTheElement)
{
    TRecordingTarget a, b;
    Refresher->AddRefresh(&a, 20, kPacketCode, -1);
    Refresher->AddRefresh(&b, 20, kPacketCode, -1);
    Refresher->RemoveRefresh(&a, kPacketCode, -1);
    // The element stays because b still uses it. It goes with its last entry, since an element
    // without entries has nobody to read for.
    EXPECT_EQ(Refresher->ElementCount(), 1);
    EXPECT_EQ(Refresher->EntryCount(kPacketCode, -1), 1);
    Refresher->RemoveRefresh(&b, kPacketCode, -1);
    EXPECT_EQ(Refresher->ElementCount(), 0);

    // A later registration creates the element anew, and it is served.
    Refresher->AddRefresh(&b, 20, kPacketCode, -1);
    EXPECT_EQ(Refresher->ElementCount(), 1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return b.Updates >= 1; }));
    EXPECT_EQ(a.Updates, 0);
}

TEST_F(DataRefresherTest, RemoveRefreshOfAnUnknownRegistrationChangesNothing)
{
    TRecordingTarget a, other;
    Refresher->AddRefresh(&a, 20, kPacketCode, -1);
    // These three calls differ from the existing registration in one part of its key each: the
    // target, the index and the code. A match on two of the three must not remove anything.
    Refresher->RemoveRefresh(&other, kPacketCode, -1);
    Refresher->RemoveRefresh(&a, kPacketCode, 3);
    Refresher->RemoveRefresh(&a, 0x801, -1);
    EXPECT_TRUE(Refresher->IsRegistered(&a, kPacketCode, -1));
}

TEST_F(DataRefresherTest, RemoveAllEmptiesTheList)
{
    TRecordingTarget a, b;
    Refresher->AddRefresh(&a, 20, kPacketCode, -1);
    Refresher->AddRefresh(&b, 20, 4, -1);
    Refresher->RemoveAll();
    EXPECT_EQ(Refresher->ElementCount(), 0);
    Refresher->SetEnabled(true);
    // Cycles are run on the emptied list so that an entry left over from before RemoveAll would
    // show up as an update.
    RunCycles(3);
    EXPECT_EQ(a.Updates + b.Updates, 0);
}

TEST_F(DataRefresherTest, CyclesWhileNotConnectedReadNothing)
{
    TestLink_SetConnected(0);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(RunCycles(3));
    Refresher->ReloadAll();
    EXPECT_EQ(t.Updates, 0);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 0);
    // At least three connection checks show that the cycles got as far as asking and stopped
    // there, before the read.
    EXPECT_GE(TestLink_CallCount("IsConnected"), 3);

    // Reconnected: the next cycles read again.
    TestLink_SetConnected(1);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 1; }));
}

TEST_F(DataRefresherTest, CyclesWithoutLoadedLibraryOrConnectionReadNothing)
{
    TQorConnection unloaded;
    unloaded.SetDllName("TestSerialLink.dll");
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    // This replaces the connection of the fixture while the refresher is still disabled, so no
    // cycle works with the old one.
    Refresher->SetConnection(&unloaded);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(RunCycles(3));
    EXPECT_FALSE(unloaded.IsLoaded()); // the cycle never loads the library itself

    // Having no connection at all is a separate case from an unloaded one, and the running thread
    // must get through both.
    Refresher->SetConnection(nullptr);
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(t.Updates, 0);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 0);
}

TEST_F(DataRefresherTest, DestroyedConnectionIsForgotten)
{
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 1; }));
    // The connection is destroyed while the thread is enabled. The refresher has to drop its
    // pointer at that moment, or the next cycle would use a destroyed object.
    Connection.reset();
    EXPECT_EQ(Refresher->Connection(), nullptr);
    const int before = t.Updates;
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(t.Updates, before);
}

TEST_F(DataRefresherTest, FailedReadIsRetriedByTheNextDueEntryOfTheElement)
{
    TRecordingTarget first, second;
    Refresher->AddRefresh(&first, 100, kPacketCode, -1);
    Refresher->AddRefresh(&second, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    // Just one failure is queued: the read made for first fails and the read made for second
    // succeeds.
    TestLink_FailNext("ReadPacket", 1, SL_TIMEOUT);
    Refresher->ReloadAll();
    // A successful read is shared by the later entries of the pass, a failed one is not. The first
    // entry goes unserved, and the second triggers a new read instead of getting stale bytes.
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 2);
    EXPECT_EQ(first.Updates, 0);
    EXPECT_EQ(second.Updates, 1);
}

TEST_F(DataRefresherTest, FailedReadsDeliverNothingAndSendNoMessage)
{
    TMessageTarget control;
    Refresher->AddRefresh(&control, 20, kPacketCode, -1);
    Refresher->SetEnabled(true);
    TestLink_FailNext("ReadPacket", 1000, SL_TIMEOUT);
    // Three attempts are awaited so that the missing message is checked after real failures, not
    // before the first read.
    ASSERT_TRUE(WaitUntil([&] { return TestLink_CallCount("ReadPacket") >= 3; }));
    EXPECT_EQ(control.Count(WM_DATAAVAILABLE), 0);
}

TEST_F(DataRefresherTest, EntryIsServedOnlyWhenMoreThanItsIntervalHasPassed)
{
    TFakeTick tick(1000);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 1; }));

    // Updates is the total expected so far at tick Now, not the number added by the step.
    struct Step { std::uint32_t Now; int Updates; };
    // Delivered at 1000; at exactly 1100 not yet; at 1101 again; then not before 1202.
    for (const Step& s : {Step{1050, 1}, Step{1100, 1}, Step{1101, 2}, Step{1201, 2}, Step{1202, 3}}) {
        tick.Set(s.Now);
        // Three cycles run at the same tick, so both a missing delivery and a repeated one would
        // change the total.
        ASSERT_TRUE(RunCycles(3));
        EXPECT_EQ(t.Updates, s.Updates) << "tick " << s.Now;
    }
}

TEST_F(DataRefresherTest, TickWrapAroundDoesNotStallAnEntry)
{
    // The elapsed time has to be an unsigned 32-bit difference: 0x50 - 0xFFFFFFF0 wraps to 0x60,
    // which is 96 and not yet over 100, and 0x60 gives 0x70, which is 112. Comparing the tick with
    // a sum or a larger old value would stall the entry.
    TFakeTick tick(0xFFFFFFF0u);
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 1; }));

    tick.Set(0x50); // 96 ms later, past the wrap
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(t.Updates, 1);
    tick.Set(0x60); // 112 ms later
    ASSERT_TRUE(WaitUntil([&] { return t.Updates == 2; }));
}

TEST_F(DataRefresherTest, ControlsAndPlainObjectsGetDataAvailableWithTheBuffer)
{
    // A widget gets the message even when it could take UpdateData, like the bound controls.
    class TWidgetTarget : public QWidget, public TRefreshTarget
    {
    public:
        void UpdateData(void*) override { ++Updates; }
        bool event(QEvent* e) override
        {
            // From yields null for events that carry no message, and those go on to QWidget. A
            // message ends here even when it is not the counted one.
            if (TMessage* m = TMessage::From(e)) {
                Messages += m->Msg == WM_DATAAVAILABLE;
                return true;
            }
            return QWidget::event(e);
        }
        int Updates = 0;
        int Messages = 0;
    };
    TMessageTarget plain;
    TWidgetTarget widget;
    TRecordingTarget item;
    Refresher->AddRefresh(&plain, 100, kPacketCode, -1);
    Refresher->AddRefresh(&widget, 100, kPacketCode, -1);
    Refresher->AddRefresh(&item, 100, kPacketCode, -1);
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();

    // No events run after ReloadAll, so the messages must have been handled during the call and
    // not queued. The buffer is shared, and the handler reads it while the pass still holds this
    // packet.
    ASSERT_EQ(plain.Count(WM_DATAAVAILABLE), 1);
    EXPECT_EQ(plain.LastOf(WM_DATAAVAILABLE)->LParam, 0);
    // WParam carries the address of the buffer, the same one that the plain item got through
    // UpdateData, since all three share one read.
    EXPECT_EQ(reinterpret_cast<void*>(plain.LastOf(WM_DATAAVAILABLE)->WParam), item.LastBuffer);
    EXPECT_EQ(plain.LastPacket.Bytes, kPacketBytes);
    EXPECT_EQ(widget.Messages, 1);
    EXPECT_EQ(widget.Updates, 0);
    EXPECT_EQ(item.Updates, 1);
}

TEST_F(DataRefresherTest, TargetDestroyedWithoutRemovingItselfLeavesTheList)
{
    auto control = std::make_unique<TMessageTarget>();
    TRecordingTarget other;
    Refresher->AddRefresh(control.get(), 20, kPacketCode, -1);
    // The control is registered twice, alone under kPacketCode and together with other under 3.
    // Its destruction must free the first element and take just its own entry out of the second.
    Refresher->AddRefresh(control.get(), 20, 3, -1);
    Refresher->AddRefresh(&other, 20, 3, -1);
    control.reset();
    EXPECT_EQ(Refresher->ElementCount(), 1);
    EXPECT_EQ(Refresher->EntryCount(3, -1), 1);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return other.Updates >= 2; }));
}

TEST_F(DataRefresherTest, DeliveryMayChangeTheListDuringTheCycle)
{
    // The first target's handler removes the second target and itself, and registers a third:
    // the removed one is not served any more, the list stays sound.
    TRecordingTarget first, second, third;
    Refresher->AddRefresh(&first, 100, kPacketCode, -1);
    Refresher->AddRefresh(&second, 100, kPacketCode, -1);
    // The second entry comes after the first, so it is removed before the pass reaches it. The
    // first removes itself while it is being served, so the pass may not rely on that entry after
    // the call.
    first.OnUpdate = [&] {
        Refresher->RemoveRefresh(&second, kPacketCode, -1);
        Refresher->RemoveRefresh(&first, kPacketCode, -1);
        Refresher->AddRefresh(&third, 100, kPacketCode, -1);
    };
    Refresher->SetEnabled(true);
    Refresher->ReloadAll();
    EXPECT_EQ(first.Updates, 1);
    EXPECT_EQ(second.Updates, 0);
    EXPECT_EQ(third.Updates, 1); // appended to the element being served
    EXPECT_EQ(Refresher->EntryCount(kPacketCode, -1), 1);
    EXPECT_TRUE(Refresher->IsRegistered(&third, kPacketCode, -1));

    // Removing everything from inside a delivery is safe as well.
    third.OnUpdate = [&] { Refresher->RemoveAll(); };
    // The third is now the sole entry left, so its handler frees the very element that the pass is
    // working on.
    Refresher->ReloadAll();
    EXPECT_EQ(Refresher->ElementCount(), 0);
}

TEST_F(DataRefresherTest, GetEnabledFollowsTheThread)
{
    EXPECT_FALSE(Refresher->GetEnabled());
    Refresher->SetEnabled(true);
    EXPECT_TRUE(Refresher->GetEnabled());
    Refresher->SetEnabled(false);
    // The data module's wait: poll until the thread has stopped (bounded).
    EXPECT_TRUE(WaitUntil([&] { return !Refresher->GetEnabled(); }, 2000));
    // Once stopped, no cycle runs any more.
    const unsigned long cycles = Cycles();
    RunEvents(100);
    EXPECT_EQ(Cycles(), cycles);
}

TEST_F(DataRefresherTest, DisabledThreadRunsNoCycles)
{
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    // 150 ms is several times the interval of 20, so a thread that ran without being enabled would
    // have delivered by then.
    RunEvents(150);
    EXPECT_EQ(Cycles(), 0u);
    EXPECT_EQ(t.Updates, 0);
}

TEST_F(DataRefresherTest, SleepTimeIgnoresValuesBelowOne)
{
    Refresher->SetSleepTime(0);
    // 20 is the value in force before the call. Zero and negative values are dropped without
    // changing it.
    EXPECT_EQ(Refresher->SleepTime(), 20);
    Refresher->SetSleepTime(-5);
    EXPECT_EQ(Refresher->SleepTime(), 20);
    Refresher->SetSleepTime(5);
    EXPECT_EQ(Refresher->SleepTime(), 5);
    // An accepted value has to reach the thread too, as that is where the sleeping is done.
    EXPECT_EQ(Refresher->Thread()->SleepTime(), 5);
}

TEST_F(DataRefresherTest, PriorityIsStoredAndTheThreadKeepsRunning)
{
    TRecordingTarget t;
    Refresher->AddRefresh(&t, 20, kPacketCode, -1);
    Refresher->SetPriority(tpLower);
    EXPECT_EQ(Refresher->Priority(), tpLower);
    // The value is also read through the Qt property system, which needs the property declared and
    // the type known to QVariant.
    EXPECT_EQ(Refresher->property("Priority").value<TThreadPriority>(), tpLower);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return t.Updates >= 2; }));
}

} // namespace

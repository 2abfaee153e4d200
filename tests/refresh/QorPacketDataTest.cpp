// Live packet values: registration with the refresher, values taken from packet records,
// the immediate read, and the refresher's removal.
#include "QorPacketData.h"
#include "RefreshTestSupport.h"

#include <ostream>
#include <array>
#include <string>

namespace {

class QorPacketDataTest : public TRefreshFixture
{
protected:
    // The registration of item under code, or null.
    const TRefreshEntry* Entry(const QObject* item, int code) const
    {
        // The index is -1, the one under which packet items register. The result points into the
        // thread's list and no lock is taken, so the callers use it while the refresher is
        // disabled.
        const REFRESH_ELEMENT* e = Refresher->Thread()->FindElement(code, -1);
        return e ? e->Find(item) : nullptr;
    }

    // A packet record as the refresher builds it.
    static std::vector<unsigned char> Record(const std::vector<unsigned char>& bytes)
    {
        // The record is a 32-bit byte count followed directly by the data. Empty input gives just
        // the four count bytes with the value 0.
        std::vector<unsigned char> r(4 + bytes.size());
        const std::int32_t n = std::int32_t(bytes.size());
        std::memcpy(r.data(), &n, 4);
        std::copy(bytes.begin(), bytes.end(), r.begin() + 4);
        return r;
    }
};

TEST_F(QorPacketDataTest, SettingTheRefresherRegistersSuspendedUntilActive)
{
    TQorPacketData item;
    EXPECT_EQ(item.CodeWord(), CW_PACKET);
    // The item registers even while inactive, with its entry suspended. Activating it later just
    // switches the flag on the existing entry.
    item.SetDataRefresher(Refresher.get());
    EXPECT_TRUE(item.Registered());
    EXPECT_TRUE(Refresher->IsRegistered(&item, CW_PACKET, -1));
    EXPECT_FALSE(Refresher->IsActive(&item, CW_PACKET, -1));
    EXPECT_EQ(Entry(&item, CW_PACKET)->Interval, 1000);

    item.SetActive(true);
    EXPECT_TRUE(Refresher->IsActive(&item, CW_PACKET, -1));
    item.SetActive(false); // keeps the registration, suspended
    EXPECT_TRUE(Refresher->IsRegistered(&item, CW_PACKET, -1));
    EXPECT_FALSE(Refresher->IsActive(&item, CW_PACKET, -1));
    // Switching on and off works on the one entry, so no duplicate builds up.
    EXPECT_EQ(Refresher->EntryCount(CW_PACKET, -1), 1);
}

TEST_F(QorPacketDataTest, ActiveBeforeTheRefresherRegistersWhenItIsSet)
{
    TQorPacketData item;
    // The active state is remembered without a refresher and applied when one is set, so the two
    // setters may be called in either order.
    item.SetActive(true);
    EXPECT_FALSE(item.Registered());
    item.SetDataRefresher(Refresher.get());
    EXPECT_TRUE(Refresher->IsActive(&item, CW_PACKET, -1));
}

TEST_F(QorPacketDataTest, TimeIntervalBelowTwentyIsIgnoredAndChangesReachTheRegistration)
{
    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    // 10 is below the lowest accepted value of 20 and is dropped, so the interval stays at 1000
    // rather than being raised to 20.
    item.SetTimeInterval(10);
    EXPECT_EQ(item.TimeInterval(), 1000);
    item.SetTimeInterval(20);
    EXPECT_EQ(item.TimeInterval(), 20);
    EXPECT_EQ(Entry(&item, CW_PACKET)->Interval, 20);
    EXPECT_EQ(Refresher->EntryCount(CW_PACKET, -1), 1);
}

TEST_F(QorPacketDataTest, SerialCodeChangeMovesTheRegistration)
{
    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    item.SetSerialCode(3);
    EXPECT_EQ(item.CodeWord(), CW_PACKET | 3);
    // The code word is part of the registration's key, so a new serial code means a new element. A
    // count of 1 shows that the old one was released, otherwise it would be 2.
    EXPECT_EQ(Refresher->ElementCount(), 1);
    EXPECT_FALSE(Refresher->IsRegistered(&item, CW_PACKET, -1));
    EXPECT_TRUE(Refresher->IsRegistered(&item, CW_PACKET | 3, -1));
    EXPECT_FALSE(Refresher->IsActive(&item, CW_PACKET | 3, -1)); // still inactive

    item.SetActive(true);
    // The move from 3 to 4 has to carry the active state along, or a running item would silently
    // stop updating.
    item.SetSerialCode(4);
    EXPECT_TRUE(Refresher->IsActive(&item, CW_PACKET | 4, -1));
    // A negative code is refused before anything moves, so both the code and the registration
    // remain at 4.
    item.SetSerialCode(-1);
    EXPECT_EQ(item.SerialCode(), 4);
    EXPECT_TRUE(Refresher->IsRegistered(&item, CW_PACKET | 4, -1));
}

TEST_F(QorPacketDataTest, LengthAndSignChangesMoveTheRegistration)
{
    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    item.SetActive(true);
    // Length and sign each set a bit of the code word, so each setter moves the registration once,
    // and the active state has to survive both moves.
    item.SetDataLength(2);
    item.SetSigned(true);
    const int code = CW_PACKET | CW_TWO_BYTES | CW_SIGNED;
    ASSERT_EQ(item.CodeWord(), code);
    EXPECT_EQ(Refresher->ElementCount(), 1);
    EXPECT_TRUE(Refresher->IsActive(&item, code, -1));
    item.SetActive(false); // reaches the registration under its new code word
    EXPECT_FALSE(Refresher->IsActive(&item, code, -1));
    item.SetSigned(true); // unchanged: the registration stays as it is
    EXPECT_FALSE(Refresher->IsActive(&item, code, -1));
    // Going back to one byte drops CW_TWO_BYTES and keeps CW_SIGNED. The entry moves again, this
    // time staying suspended.
    item.SetDataLength(1);
    EXPECT_TRUE(Refresher->IsRegistered(&item, CW_PACKET | CW_SIGNED, -1));
    EXPECT_FALSE(Refresher->IsActive(&item, CW_PACKET | CW_SIGNED, -1));
    EXPECT_EQ(Refresher->ElementCount(), 1);
}

TEST_F(QorPacketDataTest, ChangingTheRefresherMovesTheRegistration)
{
    TDataRefresher other;
    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    item.SetActive(true);
    // The item leaves the old refresher before the new one serves it. Without that, both would
    // hold an entry for the same item.
    item.SetDataRefresher(&other);
    EXPECT_EQ(Refresher->ElementCount(), 0);
    EXPECT_TRUE(other.IsActive(&item, CW_PACKET, -1));
    item.SetDataRefresher(nullptr);
    EXPECT_EQ(other.ElementCount(), 0);
    EXPECT_FALSE(item.Registered());
}

TEST_F(QorPacketDataTest, DestroyingTheRefresherFirstLeavesItemsInactiveAndUnregistered)
{
    TQorPacketData a, b;
    a.SetDataRefresher(Refresher.get());
    b.SetDataRefresher(Refresher.get());
    a.SetActive(true);
    b.SetActive(true);
    // The thread is running and has read at least once when the refresher is destroyed, so the
    // teardown is tested against live cycles and not just an idle list.
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return TestLink_CallCount("ReadPacket") >= 1; }));
    // The items outlive the refresher here, so it has to clear their pointers. Otherwise their
    // destructors would try to unregister from a destroyed object.
    Refresher.reset();
    for (TQorPacketData* item : {&a, &b}) {
        EXPECT_EQ(item->DataRefresher(), nullptr);
        EXPECT_FALSE(item->Active());
        EXPECT_FALSE(item->Registered());
        EXPECT_FALSE(item->Reload());
    }
    // Both end after the refresher without touching it.
}

TEST_F(QorPacketDataTest, DestroyedItemLeavesTheRefresher)
{
    auto item = std::make_unique<TQorPacketData>();
    TQorPacketData stays;
    item->SetDataRefresher(Refresher.get());
    stays.SetDataRefresher(Refresher.get());
    // A code of its own puts this item on a second element, so the count falls from 2 to 1 when
    // the other item is destroyed.
    stays.SetSerialCode(1);
    item->SetActive(true);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return TestLink_CallCount("ReadPacket") >= 1; }));
    item.reset();
    EXPECT_EQ(Refresher->ElementCount(), 1);
    RunCycles(3); // the cycles go on without the item
}

TEST_F(QorPacketDataTest, NineLiveValuesShareOnePacketReadPerCycle)
{
    std::vector<std::unique_ptr<TQorPacketData>> items;
    std::array<int, 9> updates{};
    for (int i = 0; i < 9; ++i) {
        auto item = std::make_unique<TQorPacketData>();
        item->SetOffset(i);
        item->SetTimeInterval(100);
        item->SetDataRefresher(Refresher.get());
        item->SetActive(true);
        // The index is captured by value because the loop variable changes and ends before the
        // hook is called, while the array outlives the items' use of it.
        item->OnGetData = [&updates, i](TQorSerialData*) { ++updates[std::size_t(i)]; };
        items.push_back(std::move(item));
    }
    EXPECT_EQ(Refresher->ElementCount(), 1);
    Refresher->SetEnabled(true);
    // The last registered item is awaited. Once it has its second update, the items before it on
    // the element have been served in that cycle too, so the counts can be compared for equality.
    ASSERT_TRUE(WaitUntil([&] { return updates[8] >= 2; }));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(items[std::size_t(i)]->RawValue(), kPacketBytes[std::size_t(i)]) << i;
        EXPECT_EQ(updates[std::size_t(i)], updates[0]) << i;
    }
    // Nine items with a read of their own would give nine times this number. The read count equals
    // the updates of a single item.
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), updates[0]);
}

TEST_F(QorPacketDataTest, LiveValueFollowsThePacketAndTellsItsListeners)
{
    TQorPacketData item;
    TMessageTarget label;
    item.AddNotificationList(&label);
    item.SetOffset(2);
    item.SetTimeInterval(20);
    item.SetDataRefresher(Refresher.get());
    item.SetActive(true);
    Refresher->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return item.RawValue() == 12; }));
    EXPECT_GE(label.Count(WM_DATACHANGED), 1);
    EXPECT_EQ(label.LastOf(WM_DATACHANGED)->WParam, item.AsWParam());

    // The new packet has just three bytes, so offset 2 is its last valid position, and the shorter
    // length must not stop the update.
    const std::vector<unsigned char> changed = {0, 0, 99};
    TestLink_SetPacket(changed.data(), int(changed.size()));
    ASSERT_TRUE(WaitUntil([&] { return item.RawValue() == 99; }));
}

struct TUpdateCase
{
    const char* Name;
    int DataLength;
    bool Signed;
    int Offset;
    std::vector<unsigned char> Bytes;
    int Expected; // 777 = left unchanged
};

// GoogleTest calls this to describe a case in its messages, which then show the name instead of a
// dump of the bytes.
void PrintTo(const TUpdateCase& c, std::ostream* os) { *os << c.Name; }

class QorPacketDataUpdateTest : public ::testing::TestWithParam<TUpdateCase>
{
};

TEST_P(QorPacketDataUpdateTest, TakesTheDatumAtOffsetOnlyWithinTheReturnedBytes)
{
    const TUpdateCase& c = GetParam();
    TQorPacketData item;
    item.SetDataLength(c.DataLength);
    item.SetSigned(c.Signed);
    // The marker 777 is set before the listener is attached, because InitData itself sends a
    // change notice that would be counted below. No case expects 777 as a decoded value.
    item.InitData(777.0);
    ASSERT_EQ(item.RawValue(), 777);
    item.SetOffset(c.Offset);
    TMessageTarget label;
    item.AddNotificationList(&label);
    int hooks = 0;
    item.OnGetData = [&](TQorSerialData*) { ++hooks; };

    // The record sits in a larger buffer whose bytes beyond the count are not the datum's.
    std::vector<unsigned char> buffer(4 + 16, 0x5A);
    // The count covers just the real bytes, while the buffer is filled with 0x5A behind them. For
    // bytes 1, 2, 3 and a word at offset 2, ignoring the count would give 0x5A03 instead of
    // leaving 777.
    const std::int32_t n = std::int32_t(c.Bytes.size());
    std::memcpy(buffer.data(), &n, 4);
    std::copy(c.Bytes.begin(), c.Bytes.end(), buffer.begin() + 4);
    item.UpdateData(buffer.data());

    EXPECT_EQ(item.RawValue(), c.Expected);
    // A datum outside the packet is no change, so neither the listener nor the hook may hear of
    // it.
    const int told = c.Expected == 777 ? 0 : 1;
    EXPECT_EQ(label.Count(WM_DATACHANGED), told);
    EXPECT_EQ(hooks, told);
}

// Words are put together low byte first: 0x34, 0x12 gives 0x1234. Signed values are extended from
// their own width, so the byte 0xFE becomes 254 - 256 = -2 and the word 0xFFFE becomes -2 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, QorPacketDataUpdateTest,
    ::testing::Values(
        TUpdateCase{"ByteUnsigned", 1, false, 1, {1, 0xFE, 3}, 254},
        TUpdateCase{"ByteSigned", 1, true, 1, {1, 0xFE, 3}, -2},
        TUpdateCase{"WordLittleEndian", 2, false, 0, {0x34, 0x12}, 0x1234},
        TUpdateCase{"WordSigned", 2, true, 1, {0, 0xFE, 0xFF}, -2},
        TUpdateCase{"LastByte", 1, false, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        TUpdateCase{"ByteBeyondLength", 1, false, 3, {1, 2, 3}, 777},
        TUpdateCase{"WordHalfBeyondLength", 2, false, 2, {1, 2, 3}, 777},
        TUpdateCase{"NegativeOffset", 1, false, -1, {1, 2, 3}, 777},
        TUpdateCase{"EmptyPacket", 1, false, 0, {}, 777}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QorPacketDataTest, ReloadReadsThePacketAtOnce)
{
    TQorPacketData item;
    item.SetOffset(4);
    item.SetDataRefresher(Refresher.get());
    TMessageTarget label;
    item.AddNotificationList(&label);
    TestLink_ClearLog();
    EXPECT_TRUE(item.Reload());
    // The refresher is not enabled, so the read comes from Reload itself, over the refresher's
    // connection. It offers 251 bytes where the cycle offers 64, and asks for the status after the
    // read.
    EXPECT_EQ(std::string(TestLink_Log()), "IsConnected\nReadPacket 0x800 251\nGetStatus\n");
    EXPECT_EQ(item.RawValue(), 14);
    EXPECT_TRUE(item.DataLoaded());
    EXPECT_EQ(label.Count(WM_DATACHANGED), 1);
    EXPECT_EQ(label.Count(WM_COMERROR), 0);
}

TEST_F(QorPacketDataTest, FailedReloadKeepsTheValueAndReportsTheError)
{
    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    // A known value is set before the listener joins, so the count of zero change notices at the
    // end belongs to the failed read alone.
    item.InitData(5.0);
    TMessageTarget label;
    item.AddNotificationList(&label);
    std::vector<std::pair<int, bool>> errors;
    item.OnError = [&](TQorSerialData*, int code, bool writing) { errors.push_back({code, writing}); };
    TestLink_FailNext("ReadPacket", 1, SL_TIMEOUT);

    EXPECT_FALSE(item.Reload());
    EXPECT_EQ(item.RawValue(), 5);
    // Neither InitData nor the failed read leaves this flag set, which separates a value set by
    // hand from one read from the unit.
    EXPECT_FALSE(item.DataLoaded());
    ASSERT_EQ(errors.size(), 1u);
    // The pair holds the library's error code and false for the writing flag, as this was a read.
    // The listener gets the same code in LParam.
    EXPECT_EQ(errors[0], std::make_pair(int(SL_TIMEOUT), false));
    ASSERT_EQ(label.Count(WM_COMERROR), 1);
    EXPECT_EQ(label.LastOf(WM_COMERROR)->LParam, SL_TIMEOUT);
    EXPECT_EQ(label.Count(WM_DATACHANGED), 0);
}

TEST_F(QorPacketDataTest, ReloadWithoutAUsableLinkReadsNothing)
{
    TQorPacketData alone;
    EXPECT_FALSE(alone.Reload()); // no refresher

    TQorPacketData item;
    item.SetDataRefresher(Refresher.get());
    TestLink_SetConnected(0);
    EXPECT_FALSE(item.Reload());

    TQorConnection missing;
    // The library cannot be loaded under this name, so Reload has to fail without throwing or
    // calling into it.
    missing.SetDllName("NoSuchLibrary.dll");
    Refresher->SetConnection(&missing);
    EXPECT_FALSE(item.Reload());
    Refresher->SetConnection(nullptr);
    EXPECT_FALSE(item.Reload());
    // The count covers all four attempts above: no refresher, not connected, library not loadable
    // and no connection.
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 0);
}

TEST_F(QorPacketDataTest, LambdaVoltageConversion)
{
    TQorPacketData item;
    item.SetTransformation(ttFormula);
    item.SetCoeffs("(5.0 0.0 0.0 255.0)");
    item.SetPrecision(0.01);
    const std::vector<unsigned char> packet = {128};
    // The record is a temporary that lives until the end of this statement, so the item has to
    // take its value during the call and may not keep the pointer.
    item.UpdateData(Record(packet).data());
    // 128 * 5 / 255 is 2.5098, which the precision of 0.01 rounds to 2.51. GetInt rounds as well
    // and gives 3, where cutting off would give 2.
    EXPECT_DOUBLE_EQ(item.GetDouble(), 2.51);
    EXPECT_EQ(item.GetInt(), 3);
}

TEST_F(QorPacketDataTest, InitDataSetsTheRawValueFromAUserValueAndTellsListeners)
{
    TQorPacketData item;
    item.SetTransformation(ttFormula);
    item.SetCoeffs("(5.0 0.0 0.0 255.0)");
    TMessageTarget label;
    item.AddNotificationList(&label);
    item.InitData(2.0);
    // The conversion runs backwards here: 2.0 * 255 / 5 = 102. No refresher is set, as nothing is
    // read from the unit.
    EXPECT_EQ(item.RawValue(), 102);
    EXPECT_EQ(label.Count(WM_DATACHANGED), 1);
    EXPECT_EQ(TestLink_CallCount("ReadPacket"), 0);
}

TEST_F(QorPacketDataTest, InitDataWithoutARawValueKeepsTheDatum)
{
    TQorPacketData item;
    item.SetTransformation(ttTabled);
    const double ecu[] = {10, 20};
    const double user[] = {1, 2};
    // The rows pair raw 10 with user value 1 and raw 20 with 2, so setting 2.0 stores 20.
    item.SetConversionTable(ecu, user, 2);
    TMessageTarget label;
    item.AddNotificationList(&label);
    item.InitData(2.0);
    ASSERT_EQ(item.RawValue(), 20);
    item.InitData(1.5); // in no row of the table
    // 1.5 lies between the rows and is not interpolated to 15. With no raw value for it, the datum
    // stays at 20 and still converts to 2.0.
    EXPECT_EQ(item.RawValue(), 20);
    EXPECT_EQ(item.GetDouble(), 2.0);
    EXPECT_EQ(label.Count(WM_DATACHANGED), 2); // the label shows the kept value again
}

} // namespace

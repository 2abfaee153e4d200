// Reads and writes of numbers through the real connection component and the test link
// library: addressing, masks shared on one byte, status codes, failures, hooks and the lock.

#include "ItemsTestSupport.h"
#include "QorNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Matches Line only where a newline follows it in the link library's log, so the text must run to
// the end of a logged line: "ReadData 0x7" does not match "ReadData 0x7 2", and a final 9 does not
// pass for 99. The start is not anchored, so give the operation name as well.
bool Logged(const std::string& Line)
{
    return std::string(TestLink_Log()).find(Line + "\n") != std::string::npos;
}

// --- addressing -----------------------------------------------------------------------------

struct TAddressingCase
{
    std::string Name;
    // Runs after the serial code and the connection are set, so a case only adds what selects its
    // operation; BySerialCode adds nothing.
    std::function<void(TQorNumber&)> Setup;
    // This and TakeFromUnit go straight to the test link's storage, past the item, so an
    // addressing mistake in the item cannot hide itself by being made both ways.
    std::function<void(std::int32_t)> PutInUnit;
    std::function<std::int32_t()> TakeFromUnit;
    std::string ReadLine, WriteLine;
};

void PrintTo(const TAddressingCase& c, std::ostream* os) { *os << c.Name; }

class AddressingTest : public TLinkedItemTest, public ::testing::WithParamInterface<TAddressingCase> {};

// Writes 42 behind the item's back, reads it through the item, then sends 99 the other way. Both
// the value and the logged call are checked, because a wrong operation could still deliver a right
// number.
TEST_P(AddressingTest, ReadAndWriteUseTheDatumsOperation)
{
    const TAddressingCase& c = GetParam();
    TQorNumber n(nullptr, 7);
    n.SetConnection(&Connection);
    c.Setup(n);
    c.PutInUnit(42);
    double v = 0;
    ASSERT_TRUE(n.GetData(&v));
    EXPECT_EQ(v, 42.0);
    EXPECT_TRUE(Logged(c.ReadLine)) << TestLink_Log();

    ASSERT_TRUE(n.SetData(99));
    EXPECT_TRUE(Logged(c.WriteLine)) << TestLink_Log();
    EXPECT_EQ(c.TakeFromUnit(), 99);
    // Raw and user value are equal here because a new number has no transformation.
    EXPECT_EQ(n.RawValue(), 99);
    EXPECT_TRUE(n.DataLoaded());
}

// A log line holds the operation, the code word in hex, the address or the indexes in decimal, and
// on writes the value. By address, the code word is still passed along with the address. The
// element cases set the type before the indexes, since an index is ignored while the type does not
// use it.
INSTANTIATE_TEST_SUITE_P(Number, AddressingTest, ::testing::Values(
    TAddressingCase{"ByAddress",
        [](TQorNumber& n) { n.SetByAddress(true); n.SetAddress(163); },
        [](std::int32_t v) { TestLink_SetMemory(163, v); }, [] { return TestLink_GetMemory(163); },
        "ReadMemory 0x7 163", "WriteMemory 0x7 163 99"},
    TAddressingCase{"BySerialCode", [](TQorNumber&) {},
        [](std::int32_t v) { TestLink_SetData(7, 0, 0, v); }, [] { return TestLink_GetData(7, 0, 0); },
        "ReadData 0x7", "WriteData 0x7 99"},
    TAddressingCase{"VectorElement", [](TQorNumber& n) { n.SetType(ntVectorElement); n.SetRowIndex(2); },
        [](std::int32_t v) { TestLink_SetData(7, 2, 0, v); }, [] { return TestLink_GetData(7, 2, 0); },
        "ReadElement 0x7 2", "WriteElement 0x7 2 99"},
    TAddressingCase{"MatrixElement",
        [](TQorNumber& n) { n.SetType(ntMatrixElement); n.SetRowIndex(2); n.SetColIndex(3); },
        [](std::int32_t v) { TestLink_SetData(7, 2, 3, v); }, [] { return TestLink_GetData(7, 2, 3); },
        "ReadMatrixElement 0x7 2 3", "WriteMatrixElement 0x7 2 3 99"}),
    [](const auto& info) { return info.param.Name; });

// --- several data on one byte ---------------------------------------------------------------

struct TSharedByteCase
{
    std::string Name;
    int Address;
    int MaskA;
    // Goes in as coefficient D. It also does the work of a shift: mask 24 covers bits 3 and 4, so
    // divisor 8 turns the masked values 0, 8, 16 and 24 into 0 to 3.
    double DivisorA;
    int MaskB;
    double DivisorB;
    int Initial;     // the byte in the unit at first
    double UserA;    // written through A
    int AfterA;      // the byte after A's write
    // Differs from AfterA in bits outside MaskB, so a merge into an old copy of the byte shows up.
    // In the first case the unit drops the top bit, 0xE3 to 0x63; merging B into 0xE3 would give
    // 0xF3 instead of 0x73.
    int ChangedTo;   // the unit changes the byte before B's write
    double UserB;
    int AfterB;
};

void PrintTo(const TSharedByteCase& c, std::ostream* os) { *os << c.Name; }

class SharedByteTest : public TLinkedItemTest, public ::testing::WithParamInterface<TSharedByteCase> {};

// A write through a partial mask reads the byte, replaces the masked bits and writes the whole
// byte back. First case: A puts 3 under mask 7, (0xE5 & ~7) | 3 = 0xE3. The unit then changes to
// 0x63, and B puts 2 * 8 = 0x10 under mask 24, giving 0x73.
TEST_P(SharedByteTest, WriteOfOneKeepsTheOthersBitsAsReadFromTheUnit)
{
    const TSharedByteCase& c = GetParam();
    TQorNumber a, b;
    // The tuples hold pointers, so the loop sets up a and b themselves and not copies.
    for (auto [item, mask, divisor] : {std::tuple{&a, c.MaskA, c.DivisorA}, std::tuple{&b, c.MaskB, c.DivisorB}}) {
        Place(*item, c.Address, mask);
        item->SetTransformation(ttFormula);
        item->SetCoeffD(divisor);
    }
    TRecordingListener listenerA;
    a.AddNotificationList(&listenerA);
    TestLink_SetMemory(c.Address, c.Initial);

    ASSERT_TRUE(a.SetData(c.UserA));
    EXPECT_EQ(TestLink_GetMemory(c.Address), c.AfterA);
    EXPECT_EQ(listenerA.Count(WM_DATACHANGED), 1); // the merge read is not shown

    TestLink_SetMemory(c.Address, c.ChangedTo);
    ASSERT_TRUE(b.SetData(c.UserB));
    EXPECT_EQ(TestLink_GetMemory(c.Address), c.AfterB);

    // A still holds the byte from its own write, so it has to load again to prove that B's write
    // left its bits alone. The -1 makes a failed load fail the comparison, as no case writes -1.
    EXPECT_EQ(a.Load() ? a.GetDouble() : -1, c.UserA);
    EXPECT_EQ(b.GetDouble(), c.UserB);
}

// Second case: A sets bit 4, 0x0F to 0x1F. The unit clears bit 0, and B writes 5 * 32 = 0xA0 into
// 0x1E, which gives 0xBE with bit 4 still set.
INSTANTIATE_TEST_SUITE_P(Number, SharedByteTest, ::testing::Values(
    TSharedByteCase{"IgnitionAndGearbox", 163, 7, 1, 24, 8, 0xE5, 3, 0xE3, 0x63, 2, 0x73},
    TSharedByteCase{"RpmSignalAndTps", 164, 16, 16, 224, 32, 0x0F, 1, 0x1F, 0x1E, 5, 0xBE}),
    [](const auto& info) { return info.param.Name; });

// The failed re-read must stop the write before it starts, leave the value in memory as it was and
// not spoil the next write.
TEST_F(TLinkedItemTest, UserWriteWithPartialMaskWritesNothingWhenTheRereadFails)
{
    // The other bits of the byte are not known from the unit: writing the byte would change
    // them, so nothing is written and the write fails.
    TQorNumber n;
    Place(n, 165, 224);
    n.SetTransformation(ttFormula);
    n.SetCoeffD(32);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    TRecordingListener l;
    n.AddNotificationList(&l);
    TestLink_SetMemory(165, 0x1F);
    // The raw value keeps the whole byte, not just the masked bits: 0x1F & 224 is 0, so the user
    // value is 0 while RawValue stays 0x1F.
    ASSERT_EQ(n.GetDouble(), 0.0); // raw 0x1F in memory
    // Drops the messages of the first read, so that the count below covers the failed write alone.
    l.Messages.clear();

    // Makes the unit's byte differ from the 0x1F in memory. A write that fell back on the old byte
    // would leave 0x1F | 0x60 = 0x7F here.
    TestLink_SetMemory(165, 0x00);
    TestLink_FailNext("ReadMemory", 1, SL_TIMEOUT);
    const int writes = Calls("WriteMemory");
    EXPECT_FALSE(n.SetData(3));
    EXPECT_TRUE(n.LinkFailed());
    EXPECT_EQ(Calls("WriteMemory"), writes);
    EXPECT_EQ(TestLink_GetMemory(165), 0x00);
    EXPECT_EQ(n.RawValue(), 0x1F);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, SL_TIMEOUT);
    EXPECT_FALSE(errors[0].Writing); // the re-read failed
    EXPECT_EQ(l.Count(WM_COMERROR), 0); // the merge read runs with the notify mark off
    // The mark has to come back on the failure path too, or the item would stay silent from then
    // on.
    EXPECT_TRUE(n.NotifyEnabled());

    // The next write re-reads and merges as usual.
    EXPECT_TRUE(n.SetData(3));
    EXPECT_FALSE(n.LinkFailed());
    // 3 * 32 = 0x60, merged into the 0x00 just read and not into the 0x1F held before.
    EXPECT_EQ(TestLink_GetMemory(165), 0x60);
}

// A raw write skips the conversion but not the mask. 0xFF through mask 24 sets bits 3 and 4 only:
// 0xE5 | 0x18 = 0xFD. The failed write of 0 would otherwise have cleared them again, back to 0xE5.
TEST_F(TLinkedItemTest, RawWriteWithPartialMaskMergesAndWritesNothingWhenTheRereadFails)
{
    TQorNumber n;
    Place(n, 163, 24);
    TestLink_SetMemory(163, 0xE5);
    ASSERT_TRUE(n.SetEcuData(0xFF));
    EXPECT_EQ(TestLink_GetMemory(163), 0xFD);

    TestLink_FailNext("ReadMemory", 1, SL_TIMEOUT);
    const int writes = Calls("WriteMemory");
    EXPECT_FALSE(n.SetEcuData(0));
    EXPECT_EQ(Calls("WriteMemory"), writes);
    EXPECT_EQ(TestLink_GetMemory(163), 0xFD);
}

// With a whole mask there are no neighbouring bits to keep, so the read is left out. The raw value
// is not cut to the mask either: 0x1234 arrives complete.
TEST_F(TLinkedItemTest, RawWriteWithFullMaskDoesNotReread)
{
    TQorNumber n;
    Place(n, 163);
    ASSERT_TRUE(n.SetEcuData(0x1234)); // the whole value goes as given
    EXPECT_EQ(Calls("ReadMemory"), 0);
    EXPECT_EQ(TestLink_GetMemory(163), 0x1234);
}

// The code word carries the flags over the serial code: 0x200 for two bytes, 0x400 for signed and
// 5 make 0x605. Read as signed 16 bits, 0xFFFE is -2, and a negative value is handed to the link
// with its sign.
TEST_F(TLinkedItemTest, SignedTwoByteDatum)
{
    TQorNumber n(nullptr, 5);
    Place(n, 300);
    n.SetDataLength(2);
    n.SetSigned(true);
    TestLink_SetMemory(300, 0xFFFE);
    EXPECT_EQ(n.GetDouble(), -2.0);
    EXPECT_TRUE(Logged("ReadMemory 0x605 300"));
    ASSERT_TRUE(n.SetData(-300));
    EXPECT_TRUE(Logged("WriteMemory 0x605 300 -300"));
}

// --- status and failures --------------------------------------------------------------------

TEST_F(TLinkedItemTest, DatumNotDefinedCountsAsLoaded)
{
    // A unit that does not know the datum still gave an answer. The read therefore succeeds with
    // the value in memory and marks it loaded, while the error hook and the listeners are told the
    // status.
    TQorNumber n;
    Place(n, 170);
    n.SetDefaultValue(12);
    // With false the default only goes into memory and no write is made, so the 12 below can come
    // from nowhere but this call.
    n.ResetDefault(false);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    TRecordingListener l;
    n.AddNotificationList(&l);
    TestLink_MarkAddressNotDefined(170);

    double v = 0;
    EXPECT_TRUE(n.GetData(&v));
    EXPECT_EQ(v, 12.0);
    ASSERT_EQ(l.Count(WM_COMERROR), 1);
    EXPECT_EQ(l.Messages.last().LParam, SL_NOT_DEFINED);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, SL_NOT_DEFINED);
    EXPECT_EQ(Calls("ReadMemory"), 1);

    // Loaded already, so no second exchange takes place. Load, in contrast, reads whatever the
    // mark says, and clearing the mark makes the next GetData read again.
    EXPECT_TRUE(n.GetData(&v));
    EXPECT_EQ(Calls("ReadMemory"), 1);
    n.Load();
    EXPECT_EQ(Calls("ReadMemory"), 2);
    n.SetDataLoaded(false); // as a control's InitData does
    n.GetData(&v);
    EXPECT_EQ(Calls("ReadMemory"), 3);
}

// With the library loaded but no unit connected, a read ends as a success on the value in memory,
// and the hook and the listeners run just as after a real read.
TEST_F(TLinkedItemTest, UnitAwayReadsNothingAndKeepsTheDefault)
{
    TQorNumber n;
    Place(n, 170);
    // While loading, the default is only noted. EndLoading converts it once the coefficients are
    // in place.
    n.BeginLoading();
    n.SetTransformation(ttFormula);
    n.SetCoeffs(QStringLiteral("(4.0 -4.0 0.0 1000.0)"));
    n.SetPrecision(0.01);
    n.SetDefaultValue(0.4);
    n.EndLoading();
    TestLink_SetConnected(0);
    int got = 0;
    n.OnGetData = [&got](TQorSerialData*) { ++got; };
    TRecordingListener l;
    // Added after EndLoading, which sends a data change of its own; the one message counted below
    // comes from GetData.
    n.AddNotificationList(&l);

    double v = 0;
    EXPECT_TRUE(n.GetData(&v));
    EXPECT_EQ(v, 0.4);
    // The user value is (4 * raw - 4) / 1000, so 0.4 goes back to (400 + 4) / 4 = 101.
    EXPECT_EQ(n.RawValue(), 101);
    EXPECT_EQ(Calls("ReadMemory"), 0);
    EXPECT_TRUE(n.DataLoaded());
    EXPECT_EQ(got, 1);
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
}

TEST_F(TLinkedItemTest, FailedReadKeepsThePreviousValue)
{
    TQorNumber n;
    Place(n, 170);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    TRecordingListener l;
    n.AddNotificationList(&l);
    TestLink_SetMemory(170, 9);
    ASSERT_EQ(n.GetDouble(), 9.0);
    // Without this the item would answer from memory and the injected failure would not be
    // reached.
    n.SetDataLoaded(false);
    // Differs from the 9 in memory, so the checks can tell a kept value from one taken over in
    // spite of the timeout.
    TestLink_SetMemory(170, 20);
    TestLink_InjectNext("ReadMemory", 1, 0, SL_TIMEOUT);

    double v = 0;
    // False is returned, yet v is still filled with the last good value. A caller has to look at
    // the result to know that it is old.
    EXPECT_FALSE(n.GetData(&v));
    EXPECT_EQ(v, 9.0);
    EXPECT_EQ(n.RawValue(), 9);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, SL_TIMEOUT);
    EXPECT_FALSE(errors[0].Writing);
    ASSERT_EQ(l.Count(WM_COMERROR), 1);
    EXPECT_EQ(l.Messages.last().LParam, SL_TIMEOUT);

    EXPECT_TRUE(n.GetData(&v)); // the mark stayed cleared: read again
    EXPECT_EQ(v, 20.0);
}

TEST_F(TLinkedItemTest, FailedWriteKeepsTheValueAndSendsNoComError)
{
    TQorNumber n;
    Place(n, 170);
    int v = 9;
    // Puts 9 into memory and sets the loaded mark without using the link, so the cleared mark
    // below is the work of the failed write.
    n.InitData(&v);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    TRecordingListener l;
    n.AddNotificationList(&l);
    TestLink_FailNext("WriteMemory", 1, SL_REFUSED);

    EXPECT_FALSE(n.SetData(5));
    EXPECT_EQ(n.RawValue(), 9);
    // After a failed write the value in memory no longer counts as current, so the next GetData
    // goes to the unit.
    EXPECT_FALSE(n.DataLoaded());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, SL_REFUSED);
    EXPECT_TRUE(errors[0].Writing);
    // A failed write is told through the return value and the error hook only; WM_COMERROR belongs
    // to reads.
    EXPECT_TRUE(l.Messages.isEmpty());
    // The error hook asked, and the write, to tell a refusal (nothing more to read) from a
    // lost answer.
    EXPECT_EQ(Calls("GetStatus"), 2);
}

TEST_F(TLinkedItemTest, UnitAwayWritesKeepTheValueInMemory)
{
    // Library loaded, no unit connected: the installer still edits and loads files offline.
    TQorNumber n;
    Place(n, 163, 24); // a partial mask: the merge's re-read must not reach the link either
    TestLink_SetConnected(0);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);

    // Success here means that the value was taken into memory. The error hook still runs for each
    // such write, so a caller that must know whether the unit was reached cannot go by the result
    // alone.
    EXPECT_TRUE(n.SetData(16));
    EXPECT_EQ(n.RawValue(), 16);
    EXPECT_TRUE(n.SetEcuData(8));
    EXPECT_EQ(n.RawValue(), 8);
    EXPECT_EQ(Calls("WriteMemory"), 0);
    EXPECT_EQ(Calls("ReadMemory"), 0);
    // Going back online does not send the values kept meanwhile; the unit gets one only with the
    // next write.
    EXPECT_EQ(TestLink_GetMemory(163), 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].Writing);
    EXPECT_EQ(errors[0].Code, SL_OK); // the link has had no exchange to report on

    TestLink_SetConnected(1); // back online, the write reaches the unit
    EXPECT_TRUE(n.SetEcuData(16));
    EXPECT_EQ(Calls("WriteMemory"), 1);
    EXPECT_EQ(TestLink_GetMemory(163), 16);
}

// Being offline from the start and losing the unit within a session are told apart by the session
// alone. Offline, writes and loads succeed on memory; in a session they fail, because the user
// believes the unit is following.
TEST_F(TLinkedItemTest, UnitLostDuringItsSessionFailsWritesAndReads)
{
    struct TCase { const char* Name; int Mask; bool Session; bool Result; };
    const TCase cases[] = {
        {"offline, whole byte", 0xFF, false, true},
        {"offline, shared byte", 24, false, true},
        {"lost, whole byte", 0xFF, true, false},
        {"lost, shared byte", 24, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case left the link disconnected and its byte changed, so each one starts
        // afresh.
        TestLink_Reset();
        TQorNumber n;
        Place(n, 163, c.Mask);
        ASSERT_TRUE(n.SetEcuData(8)); // connected: reaches the unit
        // Has to come before the disconnect: a unit counts as lost only when it goes away while a
        // session is open.
        if (c.Session)
            Connection.BeginSession();
        TestLink_SetConnected(0);
        std::vector<TErrorRecord> errors;
        RecordErrors(n, errors);

        EXPECT_EQ(n.SetData(16), c.Result);
        EXPECT_EQ(n.LinkFailed(), !c.Result);
        EXPECT_EQ(n.RawValue(), c.Result ? 16 : 8); // a lost unit keeps the last value it had
        EXPECT_EQ(n.Load(), c.Result);
        EXPECT_FALSE(errors.empty());
        // 8 is the value written while connected. Neither the accepted nor the refused write of 16
        // reached the unit.
        EXPECT_EQ(TestLink_GetMemory(163), 8);
        EXPECT_EQ(Connection.UnitLost(), c.Session);
        // Also called in the cases that opened no session. Afterwards the write succeeds on memory
        // again although the link is still disconnected.
        Connection.EndSession(); // closed on purpose: offline again
        EXPECT_TRUE(n.SetData(16));
        EXPECT_FALSE(Connection.UnitLost());
    }
}

struct TOfflineCase
{
    std::string Name;
    QString DllName; // empty: no connection at all
};

void PrintTo(const TOfflineCase& c, std::ostream* os) { *os << c.Name; }

class OfflineTest : public TLinkedItemTest, public ::testing::WithParamInterface<TOfflineCase> {};

// Having no connection and having one whose library cannot be loaded must look the same to the
// item: it keeps working on its own value.
TEST_P(OfflineTest, ItemWorksOnItsValueInMemory)
{
    TQorNumber n;
    n.SetByAddress(true);
    n.SetAddress(170);
    if (!GetParam().DllName.isEmpty()) {
        Connection.SetDllName(GetParam().DllName);
        n.SetConnection(&Connection);
    }
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    int before = 0;
    n.BeforeSetData = [&before](TQorSerialData*) { ++before; };

    EXPECT_TRUE(n.SetData(5));
    EXPECT_EQ(n.RawValue(), 5);
    ASSERT_EQ(errors.size(), 1u);
    // With no library there is no link status to ask for, so the code is -1. A loaded library
    // without a unit reports SL_OK instead.
    EXPECT_EQ(errors[0].Code, -1);
    EXPECT_TRUE(errors[0].Writing);
    // BeforeSetData announces an exchange with the unit. None is attempted here, so it does not
    // run.
    EXPECT_EQ(before, 0);
    double v = 0;
    EXPECT_TRUE(n.GetData(&v));
    EXPECT_EQ(v, 5.0);
    EXPECT_TRUE(n.DataLoaded()); // the value kept is the current one
    EXPECT_EQ(TestLink_InstanceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Number, OfflineTest, ::testing::Values(
    TOfflineCase{"NoConnection", {}},
    TOfflineCase{"MissingLibrary", QStringLiteral("NoSuchLinkLibrary.dll")}),
    [](const auto& info) { return info.param.Name; });

// Both writes are refused before the link is called. The user write still sends one data change,
// so a control showing the rejected input can go back to the kept value; the raw write sends
// nothing.
TEST_F(TLinkedItemTest, ReadOnlyRefusesWrites)
{
    TQorNumber n;
    Place(n, 170);
    n.SetReadOnly(true);
    TRecordingListener l;
    n.AddNotificationList(&l);
    EXPECT_FALSE(n.SetData(5));
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
    EXPECT_FALSE(n.SetEcuData(5));
    EXPECT_EQ(l.Messages.size(), 1); // no message for the raw write
    EXPECT_EQ(Calls("WriteMemory"), 0);
    EXPECT_EQ(n.RawValue(), 0);
}

// A conversion error value has no raw value: the write is refused before it reaches the
// unit, whether the mask is whole or partial, online or offline.
struct TErrorWriteCase
{
    std::string Name;
    int Mask;
    bool Online;
    TransformationType Kind;
    double User;
};

void PrintTo(const TErrorWriteCase& c, std::ostream* os) { *os << c.Name; }

class ErrorValueWriteTest : public TLinkedItemTest, public ::testing::WithParamInterface<TErrorWriteCase> {};

TEST_P(ErrorValueWriteTest, IsRefused)
{
    const TErrorWriteCase& c = GetParam();
    TQorNumber n;
    Place(n, 171, c.Mask);
    // Taking the connection away shows that the refusal does not depend on a link. Otherwise an
    // offline write would simply be accepted into memory.
    if (!c.Online)
        n.SetConnection(nullptr);
    n.SetTransformation(c.Kind);
    const double ecu[] = {32, 64}, user[] = {10, 20};
    // Table and coefficients are set in every case, and Kind decides which one is used. ttTabled
    // wants an exact entry and does not interpolate, so 15 between 10 and 20 has no raw value.
    n.SetConversionTable(ecu, user, 2);
    n.SetCoeffs(QStringLiteral("(0 5 0 1)")); // inverse formula has a zero denominator
    int v = 32;
    n.InitData(&v);
    std::vector<TErrorRecord> errors;
    RecordErrors(n, errors);
    TRecordingListener l;
    n.AddNotificationList(&l);

    EXPECT_FALSE(n.SetData(c.User));
    EXPECT_EQ(n.RawValue(), 32);
    EXPECT_EQ(Calls("WriteMemory"), 0);
    // The conversion is tried before the merge, so the partial mask does not cause a read either.
    EXPECT_EQ(Calls("ReadMemory"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Writing);
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
}

INSTANTIATE_TEST_SUITE_P(Number, ErrorValueWriteTest, ::testing::Values(
    TErrorWriteCase{"NotInTable", 0xFF, true, ttTabled, 15},
    TErrorWriteCase{"NotInTablePartialMask", 224, true, ttTabled, 15},
    TErrorWriteCase{"NotInTableOffline", 0xFF, false, ttTabled, 15},
    TErrorWriteCase{"ZeroDenominator", 0xFF, true, ttFormula, 3}),
    [](const auto& info) { return info.param.Name; });

// Download sends the value in memory as it is; ResetDefault(true) first takes the default and then
// writes it. Both go through the mask merge: 3 under mask 0x0F turns 0x5A into 0x53.
TEST_F(TLinkedItemTest, DownloadAndResetDefaultWriteTheValue)
{
    TQorNumber n;
    Place(n, 172, 0x0F);
    int v = 0x0A;
    n.InitData(&v);
    ASSERT_TRUE(n.Download());
    EXPECT_EQ(TestLink_GetMemory(172), 0x0A);

    TestLink_SetMemory(172, 0x5A);
    n.SetDefaultValue(3);
    TRecordingListener l;
    n.AddNotificationList(&l);
    ASSERT_TRUE(n.ResetDefault(true));
    EXPECT_EQ(TestLink_GetMemory(172), 0x53); // merged into the byte as read
    EXPECT_EQ(l.Count(WM_DATACHANGED), 2); // the write, then the reset

    // Only the write fails. The merge read before it and the read back after it still work.
    TestLink_FailNext("WriteMemory", 1, SL_TIMEOUT);
    l.Messages.clear();
    EXPECT_FALSE(n.ResetDefault(true));
    // No answer: what the unit holds is read back and shown (the reset itself tells nothing).
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
    EXPECT_EQ(n.RawValue(), 0x53);
}

// --- hooks and the lock ---------------------------------------------------------------------

TEST_F(TLinkedItemTest, HooksAndListenersRunWithoutTheLockHeld)
{
    // Hooks and listeners may call back into items or wait for other threads, so the connection's
    // lock must be free whenever one runs. Each of them is wired to a probe that records its name
    // and whether the lock was taken.
    TQorNumber n;
    Place(n, 170);
    std::vector<std::string> seen;
    auto probe = [&](const std::string& where) {
        bool free = false;
        // A second thread has to ask, since a lock that lets its owner in again would look free
        // from this one. The join comes before free is read, and the thread that acquired the lock
        // is also the one that releases it.
        std::thread([&] {
            free = Connection.Lock().TryAcquire();
            if (free)
                Connection.Lock().Release();
        }).join();
        seen.push_back(where + (free ? "" : " LOCKED"));
    };
    n.BeforeGetData = [&](TQorSerialData*) { probe("BeforeGetData"); };
    n.OnGetData = [&](TQorSerialData*) { probe("OnGetData"); };
    n.BeforeSetData = [&](TQorSerialData*) { probe("BeforeSetData"); };
    n.OnSetData = [&](TQorSerialData*) { probe("OnSetData"); };
    n.OnError = [&](TQorSerialData*, int, bool) { probe("OnError"); };
    TRecordingListener l;
    l.OnMessage = [&](TMessage& m) { probe("message " + std::to_string(m.Msg)); };
    n.AddNotificationList(&l);

    n.GetDouble();
    n.SetData(4);
    TestLink_FailNext("ReadMemory", 1, SL_TIMEOUT);
    // The item is loaded by now, so only Load is sure to read and meet the failure prepared above.
    n.Load();
    // Order counts as well: the item's own hook runs before the listeners. SetData shows no
    // BeforeGetData because the whole mask needs no merge read, and in the failed load OnError
    // takes the place of OnGetData.
    const std::vector<std::string> expected = {
        "BeforeGetData", "OnGetData", "message 33139",
        "BeforeSetData", "OnSetData", "message 33139",
        "BeforeGetData", "OnError", "message 33145"};
    EXPECT_EQ(seen, expected);
}

} // namespace

namespace {

// The item outlives its connection, so the connection has to clear the item's pointer as it goes;
// otherwise the next write would use a destroyed object.
TEST(NumberConnection, DestroyedConnectionIsForgottenAndTheItemWorksOffline)
{
    // A plain TEST has no fixture to put the link library back to its starting state.
    TestLink_Reset();
    TQorNumber n;
    {
        TQorConnection c;
        c.SetDllName(QStringLiteral("TestSerialLink.dll"));
        n.SetConnection(&c);
        n.SetByAddress(true);
        n.SetAddress(170);
        TestLink_SetMemory(170, 33);
        ASSERT_EQ(n.GetDouble(), 33.0);
    }
    EXPECT_EQ(n.Connection(), nullptr);
    EXPECT_TRUE(n.SetData(5));
    EXPECT_EQ(n.RawValue(), 5);
    // The 5 stayed in memory, and the unit's cell still has what was put there before the
    // connection went.
    EXPECT_EQ(TestLink_GetMemory(170), 33);
}

} // namespace

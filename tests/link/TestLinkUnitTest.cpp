// The in-memory test unit that other tests rely on: its data mapping, failures and log
// behave as TestLinkControl.h promises. Reached as the program reaches it, through a link
// object the connection component creates from the loaded library.

#include "QorConnection.h"
#include "TestLinkControl.h"

#include <ostream>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

class TestUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestLink_Reset();
        m_connection.SetDllName("TestSerialLink.dll");
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use link
        // without a check.
        ASSERT_TRUE(m_connection.LoadDll());
        link = m_connection.Link();
        TestLink_Reset(); // forget the loading in counters and log
    }

    // Owns the link: the plain pointer below is valid only while this connection stays loaded.
    TQorConnection m_connection;
    ISerialLink* link = nullptr;
};

// Packs the multi-value flag and the column count into the bits above the serial code. Columns(3)
// is 0x3100, so code 9 with three columns becomes 0x3109, the number seen in the log.
constexpr int Columns(int n) { return CW_MULTI_VALUE | (n << CW_COLUMNS_SHIFT); }

TEST_F(TestUnitTest, MemoryReadsAndWritesByAddress)
{
    ASSERT_EQ(TestLink_SetMemory(163, 0x12345678), 1);
    std::int32_t v = 0;
    ASSERT_TRUE(link->ReadMemory(0x1, 163, &v));
    EXPECT_EQ(v, 0x12345678);
    EXPECT_EQ(link->GetStatus(), SL_OK);
    // 65535 is the last address the unit has, and the value is negative to show that the sign
    // survives storing.
    ASSERT_TRUE(link->WriteMemory(0x201, 65535, -2));
    EXPECT_EQ(TestLink_GetMemory(65535), -2);

    // One past the end is refused by the control function and by the link alike, so a test cannot
    // set up a cell that the program could not read.
    EXPECT_EQ(TestLink_SetMemory(65536, 1), 0);
    EXPECT_FALSE(link->ReadMemory(0x1, 65536, &v));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    EXPECT_FALSE(link->ReadMemory(0x1, -1, &v));
    // A null target is a different failure from a missing address and is reported with its own
    // status.
    EXPECT_FALSE(link->ReadMemory(0x1, 10, nullptr));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
}

TEST_F(TestUnitTest, DataReadsFollowTheColumnCountOfMultiValueCodes)
{
    // Fills row 0 with 10 to 14 and row 2 with 20 to 24, so a value read back tells both its row
    // and its column.
    for (int c = 0; c < 5; ++c) {
        TestLink_SetData(7, 0, c, 10 + c);
        TestLink_SetData(7, 2, c, 20 + c);
    }
    // One cell more than the five columns. The -1 in it shows whether a read wrote past the count.
    std::array<std::int32_t, 6> buf{};
    buf.fill(-1);
    ASSERT_TRUE(link->ReadData(7 | Columns(5), buf.data()));
    EXPECT_EQ(buf, (std::array<std::int32_t, 6>{10, 11, 12, 13, 14, -1}));

    buf.fill(-1);
    // The column bits are still set here, but without the flag they do not count and one value is
    // read.
    ASSERT_TRUE(link->ReadData(7 | (Columns(5) & ~CW_MULTI_VALUE), buf.data())); // single value
    EXPECT_EQ(buf, (std::array<std::int32_t, 6>{10, -1, -1, -1, -1, -1}));

    buf.fill(-1);
    // For a code with several columns the index picks the row: row 2 gives 20, 21, 22 and stops at
    // the count of three.
    ASSERT_TRUE(link->ReadElement(7 | Columns(3), buf.data(), 2));
    EXPECT_EQ(buf, (std::array<std::int32_t, 6>{20, 21, 22, -1, -1, -1}));

    std::int32_t v = 0;
    ASSERT_TRUE(link->ReadMatrixElement(7 | Columns(5), &v, 2, 4));
    EXPECT_EQ(v, 24);
}

// Where each write lands, by (row, col) of its serial code.
struct TWriteCase
{
    const char* What;
    int Code;
    int Row, Col; // the cell the write must change
};

void PrintTo(const TWriteCase& c, std::ostream* os) { *os << c.What; }

class TestUnitWriteTest : public TestUnitTest, public ::testing::WithParamInterface<TWriteCase>
{
};

TEST_P(TestUnitWriteTest, LandsOnItsCell)
{
    const auto& p = GetParam();
    const int value = 99;
    // Removes the flag and column bits, since the unit keeps its cells under the bare serial code:
    // 0x5105 gives 5.
    const int sc = p.Code & CW_SERIAL_CODE_MASK;
    bool ok = false;
    const std::string what = p.What;
    if (what == "WriteData")
        ok = link->WriteData(p.Code, value);
    else if (what == "WriteElement")
        ok = link->WriteElement(p.Code, p.Row + p.Col, value); // the index is the non-zero one
    else if (what == "WriteMatrixElement")
        ok = link->WriteMatrixElement(p.Code, p.Row, p.Col, value);
    ASSERT_TRUE(ok) << what;
    EXPECT_EQ(TestLink_GetData(sc, p.Row, p.Col), value) << what;
}

// An element index runs down the rows for a plain number or a single column, and along row 0 once
// there are more columns. The case index is added to the name because WriteElement occurs three
// times and test names must differ.
INSTANTIATE_TEST_SUITE_P(
    TestUnit, TestUnitWriteTest,
    ::testing::Values(TWriteCase{"WriteData", 0x05, 0, 0},
                      TWriteCase{"WriteElement", 0x05, 3, 0},                // number element
                      TWriteCase{"WriteElement", 0x05 | Columns(1), 3, 0},   // one-column datum
                      TWriteCase{"WriteElement", 0x05 | Columns(5), 0, 3},   // along the row
                      TWriteCase{"WriteMatrixElement", 0x05 | Columns(5), 2, 4}),
    [](const auto& info) { return std::string(info.param.What) + std::to_string(info.index); });

TEST_F(TestUnitTest, VectorWritesTakeTheColumnCount)
{
    // Holds more values than either write asks for, so a write that ignored the column count would
    // show in the cells checked below.
    int values[4] = {1, 2, 3, 4};
    ASSERT_TRUE(link->WriteVector(9 | Columns(3), values));
    ASSERT_TRUE(link->WriteVectorRow(9 | Columns(2), values, 5));
    EXPECT_EQ(TestLink_GetData(9, 0, 2), 3);
    EXPECT_EQ(TestLink_GetData(9, 0, 3), 0); // beyond the count: untouched
    EXPECT_EQ(TestLink_GetData(9, 5, 1), 2);
    EXPECT_EQ(TestLink_GetData(9, 5, 2), 0);
    EXPECT_NE(std::string(TestLink_Log()).find("WriteVector 0x3109 1 2 3\n"), std::string::npos);
    // The row comes before the values in the log: 5 is the row, 1 and 2 are what was written.
    EXPECT_NE(std::string(TestLink_Log()).find("WriteVectorRow 0x2109 5 1 2\n"), std::string::npos);
}

TEST_F(TestUnitTest, PacketHonoursTheCapacity)
{
    const unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    TestLink_SetPacket(bytes, 9);
    unsigned char buf[16] = {};
    // Carries the capacity in and the number of bytes copied out. With 4 the packet of nine is cut
    // to four bytes; with 251 all nine arrive and the length becomes 9.
    int length = 4;
    ASSERT_TRUE(link->ReadPacket(CW_PACKET, buf, &length));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(buf[3], 4);
    EXPECT_EQ(buf[4], 0);
    length = 251;
    ASSERT_TRUE(link->ReadPacket(CW_PACKET, buf, &length));
    EXPECT_EQ(length, 9);
    EXPECT_EQ(buf[8], 9);
    EXPECT_FALSE(link->ReadPacket(CW_PACKET, buf, nullptr));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    // The log shows the length as passed in, 251 and not the returned 9, and the refused call is
    // logged as well.
    EXPECT_STREQ(TestLink_Log(), "ReadPacket 0x800 4\nReadPacket 0x800 251\nReadPacket 0x800 null\nGetStatus\n");
}

TEST_F(TestUnitTest, NotDefinedAddressesAndCodesAnswerStatusFour)
{
    TestLink_MarkAddressNotDefined(170);
    TestLink_MarkCodeNotDefined(0x22);
    std::int32_t v = 0;
    EXPECT_FALSE(link->ReadMemory(0x1, 170, &v));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    // The mark blocks writing as well as reading, while the neighbouring address 171 stays in
    // service.
    EXPECT_FALSE(link->WriteMemory(0x1, 170, 1));
    EXPECT_TRUE(link->ReadMemory(0x1, 171, &v));
    EXPECT_EQ(link->GetStatus(), SL_OK);
    EXPECT_FALSE(link->ReadData(0x222, &v)); // serial code 0x22 with the two-byte flag
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    // A reset lifts the marks but leaves the link usable, so address 170 can be read through the
    // same pointer.
    TestLink_Reset();
    EXPECT_TRUE(link->ReadMemory(0x1, 170, &v));
}

TEST_F(TestUnitTest, InjectedAnswersComeInOrderThenNormalService)
{
    TestLink_SetMemory(1, 5);
    ASSERT_EQ(TestLink_FailNext("ReadMemory", 2, SL_TIMEOUT), 1);
    // Queued behind the two failures above, so it answers the third read.
    ASSERT_EQ(TestLink_InjectNext("ReadMemory", 1, 1, SL_NOT_DEFINED), 1);
    // An unknown operation name is refused with 0, so a misspelt name does not pass silently.
    EXPECT_EQ(TestLink_InjectNext("NoSuchOperation", 1, 1, 0), 0);
    std::int32_t v = 0;
    EXPECT_FALSE(link->ReadMemory(0x1, 1, &v));
    EXPECT_EQ(link->GetStatus(), SL_TIMEOUT);
    EXPECT_FALSE(link->ReadMemory(0x1, 1, &v));
    EXPECT_EQ(v, 0); // a failed read fills nothing
    EXPECT_TRUE(link->ReadMemory(0x1, 1, &v)); // success that reports "not defined"
    EXPECT_EQ(v, 5);
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    EXPECT_TRUE(link->ReadMemory(0x1, 1, &v));
    EXPECT_EQ(link->GetStatus(), SL_OK);
    // Injected answers count as calls too: two failures, one altered success and one normal read.
    EXPECT_EQ(TestLink_CallCount("ReadMemory"), 4);
    EXPECT_EQ(TestLink_CallCount("GetStatus"), 3);
}

TEST_F(TestUnitTest, DisconnectedUnitRefusesDataButAnswersIdentification)
{
    const unsigned char id[6] = {'Q', 'Z', 3, 0, 5, 0xFF};
    TestLink_SetIdentification(id);
    // Sets the state without posting a message, so the two messages counted below come from
    // Connect and Disconnect alone.
    TestLink_SetConnected(0);
    EXPECT_FALSE(link->IsConnected());
    std::int32_t v = 0;
    EXPECT_FALSE(link->ReadMemory(0x1, 1, &v));
    EXPECT_EQ(link->GetStatus(), SL_NOT_CONNECTED);
    EXPECT_FALSE(link->WriteData(0x1, 1));
    unsigned char buf[6] = {};
    ASSERT_TRUE(link->ReadIdentification(buf));
    // The length is given because the bytes hold a zero, at which a plain C string would end.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), std::string(reinterpret_cast<const char*>(id), 6));

    ASSERT_TRUE(link->Connect());
    EXPECT_EQ(TestLink_GetConnected(), 1);
    ASSERT_TRUE(link->Disconnect());
    EXPECT_EQ(TestLink_GetConnected(), 0);
    ASSERT_EQ(TestLink_MessageCount(), 2);
    unsigned msg = 0;
    std::intptr_t w = -1, l = -1;
    ASSERT_EQ(TestLink_GetMessage(0, &msg, &w, &l), 1);
    EXPECT_EQ(msg, 33168u);
    // The last value of a message tells the new state: 1 after Connect, 0 after Disconnect.
    EXPECT_EQ(l, 1);
    ASSERT_EQ(TestLink_GetMessage(1, &msg, &w, &l), 1);
    EXPECT_EQ(l, 0);
    // Messages are numbered from 0, so index 2 is past the end of two and gives 0.
    EXPECT_EQ(TestLink_GetMessage(2, &msg, &w, &l), 0);
}

TEST_F(TestUnitTest, SetupStepsAreLoggedWithTheirArguments)
{
    EXPECT_TRUE(link->Initialize(0));
    EXPECT_TRUE(link->SetPort(4));
    EXPECT_EQ(link->GetPort(), 4);
    EXPECT_TRUE(link->SelectAlternateMode());
    EXPECT_TRUE(link->Configure(0));
    EXPECT_STREQ(TestLink_Log(), "Initialize 0\nSetPort 4\nGetPort\nSelectAlternateMode\nConfigure 0\n");
    // Empties the text only; the call counters go on until TestLink_Reset, which also puts the
    // port back to 0.
    TestLink_ClearLog();
    EXPECT_STREQ(TestLink_Log(), "");
    EXPECT_EQ(TestLink_CallCount("SetPort"), 1);
    TestLink_Reset();
    EXPECT_EQ(TestLink_CallCount("SetPort"), 0);
    EXPECT_EQ(link->GetPort(), 0);
}

} // namespace

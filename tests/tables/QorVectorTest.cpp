// Vector parameters: dimension and type rules, every read and write path by addressing,
// single elements, merges, defaults, configuration keys and HCF lines.
#include "QorVector.h"
#include "TablesTestSupport.h"

#include "IniFile.h"
#include <ostream>

namespace {

using QorVectorTest = TTablesFixture;

// Cell (r, c) of code 5 gets 100 + 10 r + c, so (2, 1) holds 121, and address a holds a - 50. The
// two ranges of values do not overlap, so a value tells whether it came by code or by address.
void FillVectorUnit()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            TestLink_SetData(5, r, c, 100 + 10 * r + c);
    for (int a = 100; a < 110; ++a)
        TestLink_SetMemory(a, a - 50);
}

TEST_F(QorVectorTest, DimensionIsTakenAndByteAndClearsValuesAndDefaults)
{
    TQorVector v(nullptr, 5);
    EXPECT_EQ(v.CodeWord(), 5 | CW_MULTI_VALUE | (1 << CW_COLUMNS_SHIFT));
    v.SetArrayDimension(3);
    v.SetDefaultValueText("(3 1 2 3)");
    const int raw[3] = {4, 5, 6};
    v.SetEcuData(raw); // offline write: kept in memory
    // The values must be there first, or the zeros checked below would prove nothing about
    // clearing.
    ASSERT_EQ(v.RawValue(2), 6);

    // 300 & 0xFF is 44. The change drops the old values and defaults, with nothing carried over
    // from the first three elements.
    v.SetArrayDimension(300);
    EXPECT_EQ(v.ArrayDimension(), 44);
    EXPECT_EQ(v.CodeWord(), 5 | CW_MULTI_VALUE | (44 << CW_COLUMNS_SHIFT));
    EXPECT_EQ(v.RawValues(), std::vector<std::int32_t>(44, 0));
    EXPECT_EQ(v.GetDefValue(0), 0.0);

    // Asking for 0, for the present 44 or for 256, whose low byte is 0, changes nothing. -3 has a
    // low byte of 253 and is still ignored, so the sign counts too.
    for (int ignored : {0, -3, 44, 256}) {
        v.SetArrayDimension(ignored);
        EXPECT_EQ(v.ArrayDimension(), 44) << ignored;
    }
}

// An unused index is -1. Setting an index that the type does not use is ignored, so it cannot
// change the type: after SetColIndex(1) a matrix row is still a row. SetType() does the switching,
// putting the index it brings into use at 0 and the other at -1.
TEST_F(QorVectorTest, TypeFollowsTheIndexesWhichChangeOnlyThroughTheType)
{
    TQorVector v;
    EXPECT_EQ(v.Type(), vtSingle);
    v.SetRowIndex(2);
    v.SetColIndex(2);
    EXPECT_EQ(v.Type(), vtSingle); // neither index accepted while single

    v.SetType(vtMatrixRow);
    EXPECT_EQ(v.RowIndex(), 0);
    EXPECT_EQ(v.ColIndex(), -1);
    v.SetRowIndex(3);
    v.SetColIndex(1);
    EXPECT_EQ(v.RowIndex(), 3);
    EXPECT_EQ(v.Type(), vtMatrixRow);

    v.SetType(vtMatrixCol);
    EXPECT_EQ(v.RowIndex(), -1);
    EXPECT_EQ(v.ColIndex(), 0);
    v.SetColIndex(4);
    v.SetRowIndex(1);
    EXPECT_EQ(v.ColIndex(), 4);
    EXPECT_EQ(v.Type(), vtMatrixCol);

    v.SetType(vtSingle);
    EXPECT_EQ(v.RowIndex(), -1);
    EXPECT_EQ(v.ColIndex(), -1);
}

// One way of addressing a vector of three values, with what each operation asks the unit.
struct TPathCase
{
    const char* Name;
    std::function<void(TQorVector&)> Setup;
    std::string ReadCalls;
    std::vector<std::int32_t> ReadValues;
    std::string WriteCalls; // writing 7 8 9
    std::function<std::vector<std::int32_t>()> Unit; // where 7 8 9 must land
    std::string ElementCalls; // writing 42 into element 1
};

// GoogleTest finds this function by its name and prints the case's name in failures instead of the
// bytes of the struct.
void PrintTo(const TPathCase& c, std::ostream* os) { *os << c.Name; }

class QorVectorPathTest : public TTablesFixture, public ::testing::WithParamInterface<TPathCase>
{
protected:
    // Cells are filled and the log cleared after Setup(), so the log begins empty and a test sees
    // just its own calls.
    void Make(TQorVector& v)
    {
        v.SetArrayDimension(3);
        v.SetConnection(Connection.get());
        GetParam().Setup(v);
        FillVectorUnit();
        TestLink_ClearLog();
    }
};

TEST_P(QorVectorPathTest, ReadsByItsAddressing)
{
    TQorVector v(nullptr, 5);
    Make(v);
    double values[3] = {};
    EXPECT_TRUE(v.GetData(values));
    EXPECT_EQ(Calls(), GetParam().ReadCalls);
    EXPECT_EQ(v.RawValues(), GetParam().ReadValues);
    EXPECT_EQ(values[2], double(GetParam().ReadValues[2]));
    EXPECT_TRUE(v.DataLoaded());
    EXPECT_FALSE(v.HasBackup());
}

TEST_P(QorVectorPathTest, WritesByItsAddressing)
{
    TQorVector v(nullptr, 5);
    Make(v);
    TRecordingListener listener;
    v.AddNotificationList(&listener);
    const double values[3] = {7, 8, 9};
    EXPECT_TRUE(v.SetData(values));
    EXPECT_EQ(Calls(), GetParam().WriteCalls);
    EXPECT_EQ(GetParam().Unit(), (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(v.RawValues(), (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 1);
}

TEST_P(QorVectorPathTest, WritesOneElementAlone)
{
    TQorVector v(nullptr, 5);
    Make(v);
    EXPECT_TRUE(v.SetData(42.0, 1));
    // Element 1 is column 1 in a matrix row and row 1 in a matrix column. By address with data
    // length 2 it is at 100 + 1 x 2 = 102.
    EXPECT_EQ(Calls(), GetParam().ElementCalls);
    EXPECT_EQ(v.RawValue(1), 42);
    EXPECT_FALSE(v.SetData(1.0, 3)); // beyond the dimension
}

// A vector lying along a row is moved in one call, by ReadData and WriteVector, or by ReadElement
// and WriteVectorRow with the row number. A matrix column goes element by element, row index
// first: (0, 1), (1, 1), (2, 1). Single-element access splits the writes but leaves the reads
// whole. With data length 2 the addresses step by two, 100, 102, 104, and the code word becomes
// 0x3305 instead of 0x3105.
INSTANTIATE_TEST_SUITE_P(
    Addressing, QorVectorPathTest,
    ::testing::Values(
        TPathCase{"Single", [](TQorVector&) {}, "ReadData 0x3105\n", {100, 101, 102},
                  "WriteVector 0x3105 7 8 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetData(5, 0, 0), TestLink_GetData(5, 0, 1), TestLink_GetData(5, 0, 2)}; },
                  "WriteElement 0x3105 1 42\n"},
        TPathCase{"SingleByElements", [](TQorVector& v) { v.SetSingleElementAccess(true); },
                  "ReadData 0x3105\n", {100, 101, 102},
                  "WriteElement 0x3105 0 7\nWriteElement 0x3105 1 8\nWriteElement 0x3105 2 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetData(5, 0, 0), TestLink_GetData(5, 0, 1), TestLink_GetData(5, 0, 2)}; },
                  "WriteElement 0x3105 1 42\n"},
        TPathCase{"MatrixRow", [](TQorVector& v) { v.SetType(vtMatrixRow); v.SetRowIndex(2); },
                  "ReadElement 0x3105 2\n", {120, 121, 122},
                  "WriteVectorRow 0x3105 2 7 8 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetData(5, 2, 0), TestLink_GetData(5, 2, 1), TestLink_GetData(5, 2, 2)}; },
                  "WriteMatrixElement 0x3105 2 1 42\n"},
        TPathCase{"MatrixRowByElements",
                  [](TQorVector& v) { v.SetType(vtMatrixRow); v.SetRowIndex(2); v.SetSingleElementAccess(true); },
                  "ReadElement 0x3105 2\n", {120, 121, 122},
                  "WriteMatrixElement 0x3105 2 0 7\nWriteMatrixElement 0x3105 2 1 8\nWriteMatrixElement 0x3105 2 2 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetData(5, 2, 0), TestLink_GetData(5, 2, 1), TestLink_GetData(5, 2, 2)}; },
                  "WriteMatrixElement 0x3105 2 1 42\n"},
        TPathCase{"MatrixColumn", [](TQorVector& v) { v.SetType(vtMatrixCol); v.SetColIndex(1); },
                  "ReadMatrixElement 0x3105 0 1\nReadMatrixElement 0x3105 1 1\nReadMatrixElement 0x3105 2 1\n",
                  {101, 111, 121},
                  "WriteMatrixElement 0x3105 0 1 7\nWriteMatrixElement 0x3105 1 1 8\nWriteMatrixElement 0x3105 2 1 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetData(5, 0, 1), TestLink_GetData(5, 1, 1), TestLink_GetData(5, 2, 1)}; },
                  "WriteMatrixElement 0x3105 1 1 42\n"},
        TPathCase{"ByAddressWords",
                  [](TQorVector& v) { v.SetByAddress(true); v.SetAddress(100); v.SetDataLength(2); },
                  "ReadMemory 0x3305 100\nReadMemory 0x3305 102\nReadMemory 0x3305 104\n", {50, 52, 54},
                  "WriteMemory 0x3305 100 7\nWriteMemory 0x3305 102 8\nWriteMemory 0x3305 104 9\n",
                  [] { return std::vector<std::int32_t>{TestLink_GetMemory(100), TestLink_GetMemory(102), TestLink_GetMemory(104)}; },
                  "WriteMemory 0x3305 102 42\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QorVectorTest, RowReadReportingNotDefinedCountsAsLoaded)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetType(vtMatrixRow);
    v.SetConnection(Connection.get());
    TRecordingListener listener;
    v.AddNotificationList(&listener);
    // The unit answers with an error status, yet the vector counts as loaded: the listener hears
    // of it once, and the second GetData() is served from memory. Otherwise a parameter the unit
    // lacks would be asked for again at each read.
    TestLink_MarkCodeNotDefined(5);

    double values[3];
    EXPECT_TRUE(v.GetData(values));
    EXPECT_TRUE(v.DataLoaded());
    ASSERT_EQ(listener.Count(WM_COMERROR), 1);
    EXPECT_EQ(listener.Messages.back().LParam, SL_NOT_DEFINED);
    EXPECT_TRUE(v.GetData(values));
    EXPECT_EQ(TestLink_CallCount("ReadElement"), 1); // not asked again
}

TEST_F(QorVectorTest, FailedReadKeepsTheValuesAndReportsIt)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetConnection(Connection.get());
    FillVectorUnit();
    v.Load();
    ASSERT_EQ(v.RawValue(0), 100);
    std::vector<std::pair<int, bool>> errors;
    v.OnError = [&](TQorSerialData*, int code, bool writing) { errors.push_back({code, writing}); };

    // The next read fails with a timeout while the unit holds 555, so a 555 in the vector would
    // mean that a failed read had changed it.
    TestLink_InjectNext("ReadData", 1, 0, SL_TIMEOUT);
    TestLink_SetData(5, 0, 0, 555);
    double values[3];
    // Without this GetData() would answer from memory and no read would take place to fail.
    v.SetDataLoaded(false);
    EXPECT_FALSE(v.GetData(values));
    EXPECT_EQ(v.RawValue(0), 100);
    // The caller's array is filled from the kept values although the result is false, so the
    // values alone do not show the failure.
    EXPECT_EQ(values[0], 100.0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(int(SL_TIMEOUT), false));
    EXPECT_FALSE(v.HasBackup());
}

TEST_F(QorVectorTest, ByAddressReadStopsAtTheFirstNonZeroStatus)
{
    TQorVector v;
    v.SetArrayDimension(4);
    v.SetByAddress(true);
    v.SetAddress(100);
    v.SetConnection(Connection.get());
    FillVectorUnit();
    TestLink_MarkAddressNotDefined(101);
    TestLink_ClearLog();
    EXPECT_TRUE(v.Load()); // not defined: counts as loaded
    // Addresses 102 and 103 are not asked for, as the loop ends at 101. In 0x4100 the first digit
    // is the four elements.
    EXPECT_EQ(Calls(), "ReadMemory 0x4100 100\nReadMemory 0x4100 101\n");
}

// Without storage a vector reads and writes nothing and says so, as a matrix does.
TEST_F(QorVectorTest, WithoutStorageNothingIsReadOrWritten)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetConnection(Connection.get());
    FillVectorUnit();
    // Connected and dimensioned, the vector now lacks just its storage, so the three refusals
    // below come from that. No call may reach the unit, and RawValue() answers 0.
    v.DeallocateMemory();
    TestLink_ClearLog();
    EXPECT_FALSE(v.Load());
    EXPECT_FALSE(v.Download());
    EXPECT_FALSE(v.ResetDefault(true));
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(v.RawValues().empty());
    EXPECT_EQ(v.RawValue(0), 0);
}

TEST_F(QorVectorTest, WithoutConnectionValuesStayInMemory)
{
    TQorVector v;
    v.SetArrayDimension(2);
    int code = 0;
    // An error while reading would set 99, so the two directions cannot be confused: -1 is the
    // code given for a write without a connection.
    v.OnError = [&](TQorSerialData*, int c, bool writing) { code = writing ? c : 99; };
    const double values[2] = {3, 4};
    EXPECT_TRUE(v.SetData(values));
    EXPECT_EQ(v.RawValues(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(code, -1);
    // What was kept is the current value: it reads back without a unit.
    EXPECT_TRUE(v.DataLoaded());
    // Cleared so that a new error, from the read this time, would show as 99.
    code = 0;
    double read[2] = {0, 0};
    EXPECT_TRUE(v.GetData(read));
    EXPECT_EQ(read[0], 3.0);
    EXPECT_EQ(read[1], 4.0);
    EXPECT_EQ(code, 0);
    // Never read and never written whole, there is nothing to read from.
    TQorVector fresh;
    fresh.SetArrayDimension(2);
    EXPECT_FALSE(fresh.GetData(read));
}

TEST_F(QorVectorTest, PartialMaskMergesEachElementIntoItsFreshByte)
{
    TQorVector v;
    v.SetArrayDimension(2);
    v.SetByAddress(true);
    v.SetAddress(100);
    v.SetDataMask(0x0F);
    v.SetConnection(Connection.get());
    TestLink_SetMemory(100, 0xA3);
    TestLink_SetMemory(101, 0xB4);
    TRecordingListener listener;
    v.AddNotificationList(&listener);

    const double values[2] = {5, 6};
    // The low four bits come from the value, the rest from the byte just read: (0xA3 & 0xF0) | 5 =
    // 0xA5 and (0xB4 & 0xF0) | 6 = 0xB6.
    EXPECT_TRUE(v.SetData(values));
    EXPECT_EQ(TestLink_GetMemory(100), 0xA5);
    EXPECT_EQ(TestLink_GetMemory(101), 0xB6);
    EXPECT_EQ(TestLink_CallCount("ReadMemory"), 2); // one fresh read of the vector
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 1);   // the merge read tells nobody

    // Raw values merge the same way; a failed re-read writes nothing.
    const int raw[2] = {0x01, 0x02};
    EXPECT_TRUE(v.SetEcuData(raw));
    EXPECT_EQ(TestLink_GetMemory(100), 0xA1);
    // Without the fresh byte the upper bits are not known, so the write is given up; had it gone
    // on, address 100 would hold 0xA7.
    TestLink_FailNext("ReadMemory", 1, SL_TIMEOUT);
    const int more[2] = {0x07, 0x07};
    EXPECT_FALSE(v.SetEcuData(more));
    EXPECT_EQ(TestLink_GetMemory(100), 0xA1);
}

TEST_F(QorVectorTest, SingleElementWriteMergesAgainstThatElement)
{
    TQorVector v;
    v.SetArrayDimension(3);
    v.SetByAddress(true);
    v.SetAddress(100);
    // With 0xF0 the value supplies the upper four bits and the byte 0x0C keeps its lower four:
    // 0x50 | 0x0C = 0x5C. The merge has to use address 101, not the start of the vector, and
    // elements 0 and 2 are not written.
    v.SetDataMask(0xF0);
    v.SetConnection(Connection.get());
    TestLink_SetMemory(101, 0x0C);
    EXPECT_TRUE(v.SetData(0x50, 1));
    EXPECT_EQ(TestLink_GetMemory(101), 0x5C);
    EXPECT_EQ(TestLink_CallCount("WriteMemory"), 1);
}

TEST_F(QorVectorTest, ReadOnlyRefusesWritesAndShowsTheKeptValues)
{
    TQorVector v;
    v.SetArrayDimension(2);
    v.SetConnection(Connection.get());
    v.SetReadOnly(true);
    TRecordingListener listener;
    v.AddNotificationList(&listener);
    const double values[2] = {1, 2};
    const int raw[2] = {1, 2};
    EXPECT_FALSE(v.SetData(values));
    EXPECT_FALSE(v.SetData(1.0, 0));
    EXPECT_FALSE(v.SetEcuData(raw));
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 2);
    EXPECT_EQ(TestLink_CallCount("WriteVector") + TestLink_CallCount("WriteElement"), 0);
}

TEST_F(QorVectorTest, FailedWriteKeepsTheValuesAndReportsIt)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(2);
    v.SetConnection(Connection.get());
    bool writing = false;
    v.OnError = [&](TQorSerialData*, int, bool w) { writing = w; };
    TestLink_FailNext("WriteVector", 1, SL_REFUSED);
    const int raw[2] = {8, 9};
    EXPECT_FALSE(v.SetDataInEcu(raw));
    // The vector's copy follows the unit and not the request: 8 and 9 were refused, so the zeros
    // stay.
    EXPECT_EQ(v.RawValues(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(writing);
}

TEST_F(QorVectorTest, ConvertsEveryElementBothWays)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetTransformation(ttFormula);
    // These coefficients give user = (4 raw - 4) / 1000, so raw = (1000 user + 4) / 4: 0.4 becomes
    // 404 / 4 = 101, 0.0 becomes 1 and 1.0 becomes 251.
    v.SetCoeffs("(4.0 -4.0 0.0 1000.0)");
    v.SetPrecision(0.01);
    v.SetConnection(Connection.get());
    const double seconds[3] = {0.4, 0.0, 1.0};
    EXPECT_TRUE(v.SetData(seconds));
    EXPECT_EQ(TestLink_GetData(5, 0, 0), 101);
    EXPECT_EQ(TestLink_GetData(5, 0, 1), 1);
    EXPECT_EQ(TestLink_GetData(5, 0, 2), 251);
    double back[3];
    v.Load();
    EXPECT_TRUE(v.GetData(back));
    EXPECT_DOUBLE_EQ(back[0], 0.4);
    EXPECT_DOUBLE_EQ(back[2], 1.0);
    double one = 0;
    EXPECT_FALSE(v.GetData(&one, 3));
    EXPECT_EQ(one, 0.0);
}

TEST_F(QorVectorTest, StreamedDefaultsKeepOnlyWhatTheDimensionHolds)
{
    TQorVector v;
    v.SetArrayDimension(3);
    // The leading number is the count. Values 4 and 5 have no element and are dropped, and the
    // text is written back with the vector's own count, 3.
    v.SetDefaultValueText("(5 1.5 2 3 4 5)");
    EXPECT_EQ(v.GetDefValue(0), 1.5);
    EXPECT_EQ(v.GetDefValue(2), 3.0);
    EXPECT_EQ(v.GetDefValue(3), 0.0);
    EXPECT_EQ(v.DefaultValueText(), "(3 1.5 2.0 3.0)");

    // Fewer values than the dimension: the rest keep their defaults.
    v.SetDefaultValueText("(1 9)");
    EXPECT_EQ(v.DefaultValueText(), "(3 9.0 2.0 3.0)");
    // Malformed texts change nothing.
    for (const char* bad : {"(3 1 2)", "(x 1 2 3)", "(1.5 1)", "(-1)", "(2 1 2"}) {
        v.SetDefaultValueText(bad);
        EXPECT_EQ(v.DefaultValueText(), "(3 9.0 2.0 3.0)") << bad;
    }
    v.SetDefValue(7, 1.0); // out of range: nothing
    EXPECT_EQ(v.property("DefaultValue").toString(), "(3 9.0 2.0 3.0)");
}

TEST_F(QorVectorTest, ResetDefaultPutsTheDefaultsIntoMemoryAndWritesOnRequest)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetDefaultValueText("(3 1 2 3)");
    v.SetConnection(Connection.get());
    TRecordingListener listener;
    v.AddNotificationList(&listener);
    EXPECT_TRUE(v.ResetDefault(false));
    EXPECT_EQ(v.RawValues(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(TestLink_CallCount("WriteVector"), 0);
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 1); // shown without being written
    EXPECT_TRUE(v.ResetDefault(true));
    EXPECT_EQ(TestLink_GetData(5, 0, 2), 3);
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 3); // the write's own, then the reset's
}

// Keys carry the place in the matrix, row before column: element 4 of row 3 is K3_4, and element 4
// of column 7 is K4_7. TQorMatrix names the cells of a table in the same way, so the two forms
// must stay alike to share a file.
TEST_F(QorVectorTest, FileKeysFollowTheType)
{
    TQorVector v;
    v.SetFileKeyName("K");
    EXPECT_EQ(v.FileKey(4), "K4");
    v.SetType(vtMatrixRow);
    v.SetRowIndex(3);
    EXPECT_EQ(v.FileKey(4), "K3_4");
    v.SetType(vtMatrixCol);
    v.SetColIndex(7);
    EXPECT_EQ(v.FileKey(4), "K4_7");
}

TEST_F(QorVectorTest, ConfigurationFileRoundTripAndBadValues)
{
    const QString path = Dir.filePath("v.ini");
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    v.SetTransformation(ttFormula);
    v.SetCoeffs("(4.0 -4.0 0.0 1000.0)");
    v.SetFileSection("Mappa");
    v.SetFileKeyName("T");
    // With the formula these are 0.4, 0 and 1 as user values, which is what the file stores.
    const int raw[3] = {101, 1, 251};
    v.SetEcuData(raw); // offline: into memory
    {
        TIniFile ini(path);
        EXPECT_TRUE(v.WriteToFile(&ini));
        EXPECT_EQ(ini.ReadString("Mappa", "T0", ""), "0.4");
        EXPECT_EQ(ini.ReadString("Mappa", "T2", ""), "1");
        ini.WriteString("Mappa", "T1", "abc"); // not a number: element 1 keeps its value
    }

    TQorVector w(nullptr, 5);
    w.SetArrayDimension(3);
    w.SetTransformation(ttFormula);
    w.SetCoeffs("(4.0 -4.0 0.0 1000.0)");
    w.SetFileSection("Mappa");
    w.SetFileKeyName("T");
    w.SetConnection(Connection.get());
    TIniFile ini(path);
    EXPECT_TRUE(w.ReadFromFile(&ini));
    // Element 1 had no usable text and keeps the 0 it had; the other two are taken, so one bad key
    // does not spoil the vector.
    EXPECT_EQ(w.RawValues(), (std::vector<std::int32_t>{101, 0, 251}));
    EXPECT_EQ(TestLink_GetData(5, 0, 0), 101); // written to the unit at once

    // Old read mode: memory only.
    w.SetOldReadFileMode(true);
    ini.WriteString("Mappa", "T1", "0.2");
    TestLink_ClearLog();
    EXPECT_TRUE(w.ReadFromFile(&ini));
    // The text 0.2 converts to (1000 x 0.2 + 4) / 4 = 51.
    EXPECT_EQ(w.RawValue(1), 51);
    EXPECT_EQ(TestLink_CallCount("WriteVector"), 1);

    // Raw values are written as plain numbers.
    TQorVector r;
    r.SetArrayDimension(2);
    r.SetStoreUserValue(false);
    r.SetFileSection("S");
    r.SetFileKeyName("R");
    const int two[2] = {-3, 200};
    r.SetEcuData(two);
    EXPECT_TRUE(r.WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("S", "R0", ""), "-3");
    EXPECT_EQ(ini.ReadString("S", "R1", ""), "200");

    // One name missing: nothing done.
    r.SetFileKeyName("");
    EXPECT_FALSE(r.WriteToFile(&ini));
    EXPECT_FALSE(r.ReadFromFile(&ini));
}

// F3, F4 and F5 stand for the types single, matrix row and matrix column. Values are hexadecimal
// in 32 bits: 255 is FF and -2 is FFFFFFFE. Changing the type keeps the values, so the same three
// appear each time, whereas a change of TQorMatrix's type clears them.
TEST_F(QorVectorTest, HcfLineNamesTheTypeTheCodeWordAndTheValues)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(3);
    const int raw[3] = {1, 255, -2};
    v.SetEcuData(raw);
    EXPECT_EQ(Hcf(v), "F3 3105 1 FF FFFFFFFE\n");
    v.SetType(vtMatrixRow);
    EXPECT_EQ(Hcf(v), "F4 3105 1 FF FFFFFFFE\n");
    v.SetType(vtMatrixCol);
    EXPECT_EQ(Hcf(v), "F5 3105 1 FF FFFFFFFE\n");
    EXPECT_FALSE(v.WriteToHCFFile(nullptr));
}

TEST_F(QorVectorTest, ConversionErrorIsNeverWritten)
{
    TQorVector v(nullptr, 5);
    v.SetArrayDimension(2);
    v.SetTransformation(ttTabled); // no table: every value is an error
    v.SetConnection(Connection.get());
    const double values[2] = {1, 2};
    // The failed conversion must stop the write before any call, for the whole vector and for one
    // element alike, and leave the vector's copy at zero.
    EXPECT_FALSE(v.SetData(values));
    EXPECT_FALSE(v.SetData(1.0, 0));
    EXPECT_EQ(TestLink_CallCount("WriteVector") + TestLink_CallCount("WriteElement"), 0);
    EXPECT_EQ(v.RawValues(), (std::vector<std::int32_t>{0, 0}));
}

} // namespace

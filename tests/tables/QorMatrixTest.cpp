// Matrix parameters: dimensions and type with their rules, every read and write path by
// shape and addressing, rows and single elements, defaults, configuration keys and HCF lines.
#include "QorMatrix.h"
#include "TablesTestSupport.h"

#include "IniFile.h"

namespace {

using QorMatrixTest = TTablesFixture;
using TRows = TQorMatrix::TRows;

// Cell (r, c) of code 6 gets 10 r + c + 1, so (1, 2) holds 13, and address 100 holds 50. Values
// differ within the first ten columns, which shows up a swapped row or column; beyond that they
// repeat, as (0, 10) and (1, 0) are both 11.
void FillMatrixUnit()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            TestLink_SetData(6, r, c, 10 * r + c + 1);
    for (int a = 100; a < 130; ++a)
        TestLink_SetMemory(a, a - 50);
}

// Reads the test link's cells past the parameter under test, so a comparison shows what arrived,
// not what the matrix kept.
TRows UnitData(int rows, int cols)
{
    TRows t(static_cast<std::size_t>(rows), std::vector<std::int32_t>(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            t[std::size_t(r)][std::size_t(c)] = TestLink_GetData(6, r, c);
    return t;
}

// Values to write: 7 + 10 r + c.
TRows WriteValues(int rows, int cols)
{
    // Two rows of three give {7, 8, 9} and {17, 18, 19}. Each cell is 6 above what
    // FillMatrixUnit() puts there, so a write that did not land is noticed.
    TRows t(static_cast<std::size_t>(rows), std::vector<std::int32_t>(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            t[std::size_t(r)][std::size_t(c)] = 7 + 10 * r + c;
    return t;
}

// One shape with the exact log its read, whole write and last-element write must leave. The log is
// compared as one text, so the number and order of the calls count as well as their arguments.
struct TShapeCase
{
    const char* Name;
    int Rows, Cols;
    std::function<void(TQorMatrix&)> Setup;
    std::string ReadCalls;
    TRows ReadValues;
    std::string WriteCalls;
    std::function<TRows()> Unit; // where the written values must land
    std::string ElementCalls;     // 42 into the last element
};

void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.Name; }

class QorMatrixShapeTest : public TTablesFixture, public ::testing::WithParamInterface<TShapeCase>
{
protected:
    // Clearing the log comes last, so Calls() holds what the tested operation does and nothing
    // from the setup.
    void Make(TQorMatrix& m)
    {
        m.SetColCount(GetParam().Cols);
        m.SetRowCount(GetParam().Rows);
        m.SetConnection(Connection.get());
        GetParam().Setup(m);
        FillMatrixUnit();
        TestLink_ClearLog();
    }
};

TEST_P(QorMatrixShapeTest, ReadsByShapeAndAddressing)
{
    TQorMatrix m(nullptr, 6);
    Make(m);
    const TShapeCase& c = GetParam();
    // Every row is at full size before its address is taken; resizing one later could leave its
    // pointer in rows dangling.
    std::vector<std::vector<double>> values(std::size_t(c.Rows), std::vector<double>(std::size_t(c.Cols)));
    std::vector<double*> rows;
    for (auto& r : values)
        rows.push_back(r.data());
    EXPECT_TRUE(m.GetData(rows.data()));
    EXPECT_EQ(Calls(), c.ReadCalls);
    EXPECT_EQ(m.RawValues(), c.ReadValues);
    EXPECT_EQ(values.back().back(), double(c.ReadValues.back().back()));
}

TEST_P(QorMatrixShapeTest, WritesByShapeAndAddressing)
{
    TQorMatrix m(nullptr, 6);
    Make(m);
    const TShapeCase& c = GetParam();
    TRows w = WriteValues(c.Rows, c.Cols);
    std::vector<int*> rows;
    for (auto& r : w)
        rows.push_back(r.data());
    TRecordingListener listener;
    m.AddNotificationList(&listener);
    EXPECT_TRUE(m.SetEcuData(rows.data()));
    EXPECT_EQ(Calls(), c.WriteCalls);
    EXPECT_EQ(c.Unit(), w);
    EXPECT_EQ(m.RawValues(), w);
    // One message for the whole table, even where RowsByElements makes four writes.
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 1);
}

// Writes the last element, (1, 2) in the 2 x 3 table, and expects one call, with no read before
// it. Row 2, column 3 and row -1 are then refused, as they lie outside the table.
TEST_P(QorMatrixShapeTest, WritesOneElementAlone)
{
    TQorMatrix m(nullptr, 6);
    Make(m);
    const TShapeCase& c = GetParam();
    EXPECT_TRUE(m.SetInt(c.Rows - 1, c.Cols - 1, 42));
    EXPECT_EQ(Calls(), c.ElementCalls);
    EXPECT_EQ(m.RawValue(c.Rows - 1, c.Cols - 1), 42);
    EXPECT_FALSE(m.SetData(1.0, c.Rows, 0));
    EXPECT_FALSE(m.SetData(1.0, 0, c.Cols));
    EXPECT_FALSE(m.SetData(1.0, -1, 0));
}

// In these code words the last digit is the parameter's code and the first the column count, so
// 0x3106 is code 6 with three columns. A one-column read goes out as 0x1006 but its write as
// 0x1106. Several rows are read one by one with ReadElement, and single-element access changes the
// writes alone. By address, cells follow row after row, so (1, 1) of two columns from 100 is at
// 103.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QorMatrixShapeTest,
    ::testing::Values(
        TShapeCase{"Single", 1, 1, [](TQorMatrix&) {},
                   "ReadData 0x1006\n", {{1}},
                   "WriteData 0x1106 7\n", [] { return UnitData(1, 1); },
                   "WriteData 0x1106 42\n"},
        TShapeCase{"OneRow", 1, 3, [](TQorMatrix&) {},
                   "ReadData 0x3106\n", {{1, 2, 3}},
                   "WriteVector 0x3106 7 8 9\n", [] { return UnitData(1, 3); },
                   "WriteElement 0x3106 2 42\n"},
        TShapeCase{"OneRowByElements", 1, 3, [](TQorMatrix& m) { m.SetSingleElementAccess(true); },
                   "ReadData 0x3106\n", {{1, 2, 3}},
                   "WriteElement 0x3106 0 7\nWriteElement 0x3106 1 8\nWriteElement 0x3106 2 9\n",
                   [] { return UnitData(1, 3); },
                   "WriteElement 0x3106 2 42\n"},
        TShapeCase{"OneColumn", 3, 1, [](TQorMatrix&) {},
                   "ReadElement 0x1006 0\nReadElement 0x1006 1\nReadElement 0x1006 2\n", {{1}, {11}, {21}},
                   "WriteElement 0x1106 0 7\nWriteElement 0x1106 1 17\nWriteElement 0x1106 2 27\n",
                   [] { return UnitData(3, 1); },
                   "WriteElement 0x1106 2 42\n"},
        TShapeCase{"Rows", 2, 3, [](TQorMatrix&) {},
                   "ReadElement 0x3106 0\nReadElement 0x3106 1\n", {{1, 2, 3}, {11, 12, 13}},
                   "WriteVectorRow 0x3106 0 7 8 9\nWriteVectorRow 0x3106 1 17 18 19\n",
                   [] { return UnitData(2, 3); },
                   "WriteMatrixElement 0x3106 1 2 42\n"},
        TShapeCase{"RowsByElements", 2, 2, [](TQorMatrix& m) { m.SetSingleElementAccess(true); },
                   "ReadElement 0x2106 0\nReadElement 0x2106 1\n", {{1, 2}, {11, 12}},
                   "WriteMatrixElement 0x2106 0 0 7\nWriteMatrixElement 0x2106 0 1 8\n"
                   "WriteMatrixElement 0x2106 1 0 17\nWriteMatrixElement 0x2106 1 1 18\n",
                   [] { return UnitData(2, 2); },
                   "WriteMatrixElement 0x2106 1 1 42\n"},
        TShapeCase{"ByAddress", 2, 2, [](TQorMatrix& m) { m.SetByAddress(true); m.SetAddress(100); },
                   "ReadMemory 0x2106 100\nReadMemory 0x2106 101\nReadMemory 0x2106 102\nReadMemory 0x2106 103\n",
                   {{50, 51}, {52, 53}},
                   "WriteMemory 0x2106 100 7\nWriteMemory 0x2106 101 8\nWriteMemory 0x2106 102 17\nWriteMemory 0x2106 103 18\n",
                   [] { return TRows{{TestLink_GetMemory(100), TestLink_GetMemory(101)},
                                     {TestLink_GetMemory(102), TestLink_GetMemory(103)}}; },
                   "WriteMemory 0x2106 103 42\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QorMatrixTest, ElementAddressesRunRowAfterRow)
{
    TQorMatrix m(nullptr, 5);
    m.SetRowCount(4);
    m.SetColCount(5);
    m.SetByAddress(true);
    m.SetAddress(100);
    // Two full rows of five come first, then three columns: 100 + 2 x 5 + 3 = 113.
    EXPECT_EQ(m.ElementAddress(2, 3), 113);
    m.SetConnection(Connection.get());
    EXPECT_TRUE(m.SetData(9.0, 2, 3));
    EXPECT_EQ(Calls(), "WriteMemory 0x5105 113 9\n");
    EXPECT_EQ(TestLink_GetMemory(113), 9);

    // The distance from the start counts in data lengths, so the same element moves to 100 + 13 x
    // 2 = 126.
    m.SetDataLength(2);
    EXPECT_EQ(m.ElementAddress(2, 3), 126);
}

// Columns come before rows here, the reverse of TShapeCase.
struct TTypeCase
{
    int Cols, Rows;
    TMatrixType Type;
    int NewCols, NewRows;
};

TEST_F(QorMatrixTest, TypeReshapesClearsAndTellsTheGrid)
{
    // A change to vector keeps the lone column of three, but 1 x 1 and 3 x 2 become five columns
    // by one row. A change to matrix keeps a dimension above one and replaces a 1 by five columns
    // or four rows, so 7 x 1 becomes 7 x 4.
    for (const TTypeCase& c : {TTypeCase{1, 1, mtVector, 5, 1}, TTypeCase{5, 1, mtMatrix, 5, 4},
                               TTypeCase{1, 3, mtVector, 1, 3}, TTypeCase{3, 2, mtVector, 5, 1},
                               TTypeCase{1, 1, mtMatrix, 5, 4}, TTypeCase{7, 1, mtMatrix, 7, 4},
                               TTypeCase{1, 6, mtMatrix, 5, 6}, TTypeCase{3, 2, mtSingle, 1, 1}}) {
        TQorMatrix m(nullptr, 6);
        m.SetColCount(c.Cols);
        m.SetRowCount(c.Rows);
        m.SetDefValue(0, 0, 3.0);
        const int code = m.CodeWord();
        TRecordingListener grid;
        m.AddNotificationList(&grid);
        m.SetType(c.Type);
        const std::string name = std::to_string(c.Cols) + "x" + std::to_string(c.Rows) + " -> " + std::to_string(c.Type);
        EXPECT_EQ(m.Type(), c.Type) << name;
        EXPECT_EQ(m.ColCount(), c.NewCols) << name;
        EXPECT_EQ(m.RowCount(), c.NewRows) << name;
        EXPECT_EQ(m.GetDefValue(0, 0), 0.0) << name;
        EXPECT_EQ(m.RawValues(), TRows(std::size_t(c.NewRows), std::vector<std::int32_t>(std::size_t(c.NewCols), 0))) << name;
        EXPECT_EQ(m.CodeWord(), code) << name; // the column bits stay
        ASSERT_EQ(grid.Count(WM_CHANGEDATADIM), 1) << name;
        EXPECT_EQ(grid.Messages.back().WParam, WPARAM(c.NewCols)) << name;
        EXPECT_EQ(grid.Messages.back().LParam, LPARAM(c.NewRows)) << name;
    }
}

TEST_F(QorMatrixTest, CountsAreTakenAndByteAndOnlyColumnsReachTheCodeWord)
{
    TQorMatrix m(nullptr, 6);
    TRecordingListener grid;
    m.AddNotificationList(&grid);
    // 300 & 0xFF is 44, and 259 & 0xFF below is 3.
    m.SetColCount(300);
    EXPECT_EQ(m.ColCount(), 44);
    EXPECT_EQ(m.CodeWord(), 6 | CW_MULTI_VALUE | (44 << CW_COLUMNS_SHIFT));
    m.SetRowCount(259);
    EXPECT_EQ(m.RowCount(), 3);
    EXPECT_EQ(m.CodeWord(), 6 | CW_MULTI_VALUE | (44 << CW_COLUMNS_SHIFT));
    EXPECT_EQ(grid.Count(WM_CHANGEDATADIM), 2);
    // 256 has a low byte of 0 and is ignored like 0 itself. -1 is ignored too although its low
    // byte is 255, so the sign counts as well.
    for (int ignored : {0, -1, 256})
        m.SetRowCount(ignored);
    m.SetColCount(44);
    EXPECT_EQ(m.RowCount(), 3);
    EXPECT_EQ(grid.Count(WM_CHANGEDATADIM), 2);
}

TEST_F(QorMatrixTest, RowShorterThanTheCodeWordNamesIsReadAndWrittenWithinItsStorage)
{
    // The type change keeps the code word's ten columns while the row has five.
    TQorMatrix m(nullptr, 6);
    m.SetColCount(10);
    m.SetRowCount(3);
    m.SetType(mtVector);
    ASSERT_EQ(m.ColCount(), 5);
    m.SetConnection(Connection.get());
    FillMatrixUnit();
    EXPECT_TRUE(m.Load());
    EXPECT_EQ(m.RawValues(), (TRows{{1, 2, 3, 4, 5}}));
    TRows w = WriteValues(1, 5);
    int* rows[1] = {w[0].data()};
    TestLink_ClearLog();
    EXPECT_TRUE(m.SetDataInEcu(rows));
    // 0xa106 still names ten columns, so ten values go out: the five of the row, then zeros, with
    // nothing read past the row's end.
    EXPECT_EQ(Calls(), "WriteVector 0xa106 7 8 9 10 11 0 0 0 0 0\n");
}

TEST_F(QorMatrixTest, RowReadsStopAtTheFirstNonZeroStatus)
{
    TQorMatrix m(nullptr, 6);
    m.SetColCount(2);
    m.SetRowCount(3);
    m.SetConnection(Connection.get());
    FillMatrixUnit();
    // The first of three row reads fails, so rows 1 and 2 are not asked for, the kept zeros stay,
    // and the listener gets one error message.
    TestLink_FailNext("ReadElement", 1, SL_TIMEOUT);
    TRecordingListener listener;
    m.AddNotificationList(&listener);
    double r0[2], r1[2], r2[2];
    double* rows[3] = {r0, r1, r2};
    EXPECT_FALSE(m.GetData(rows));
    EXPECT_EQ(TestLink_CallCount("ReadElement"), 1);
    EXPECT_EQ(m.RawValues(), (TRows{{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(listener.Count(WM_COMERROR), 1);

    TestLink_MarkCodeNotDefined(6);
    EXPECT_TRUE(m.Load()); // not defined in the unit: counts as loaded
    EXPECT_TRUE(m.DataLoaded());
}

TEST_F(QorMatrixTest, RowOperationsReadTheTableAndWriteOnlyTheirRow)
{
    TQorMatrix m(nullptr, 6);
    m.SetColCount(2);
    m.SetRowCount(3);
    m.SetConnection(Connection.get());
    FillMatrixUnit();
    double row[2];
    // Nothing is loaded yet, so the whole table is read before row 2 is handed out. Row 3 is past
    // the end and refused.
    EXPECT_TRUE(m.GetData(row, 2));
    EXPECT_EQ(row[0], 21.0);
    EXPECT_EQ(row[1], 22.0);
    EXPECT_FALSE(m.GetData(row, 3));

    double next[2] = {5, 6};
    TestLink_ClearLog();
    // The table is current from the read above, so the write needs no second read: the log has one
    // line, and rows 0 and 2 keep their values.
    EXPECT_TRUE(m.SetData(next, 1));
    EXPECT_EQ(Calls(), "WriteVectorRow 0x2106 1 5 6\n");
    EXPECT_EQ(m.RawValues(), (TRows{{1, 2}, {5, 6}, {21, 22}}));
    EXPECT_FALSE(m.SetData(next, 3));
}

TEST_F(QorMatrixTest, ElementFormsConvertAndRound)
{
    TQorMatrix m(nullptr, 6);
    m.SetColCount(2);
    m.SetRowCount(2);
    m.SetTransformation(ttFormula);
    m.SetCoeffs("(1.0 0.0 0.0 10.0)"); // user = raw / 10
    m.SetConnection(Connection.get());
    TestLink_SetData(6, 1, 0, 25);
    EXPECT_DOUBLE_EQ(m.GetDouble(1, 0), 2.5);
    // The user value 2.5 rounds up to 3, not to the even neighbour 2.
    EXPECT_EQ(m.GetInt(1, 0), 3);
    double v = 7;
    // A refused read also sets the caller's variable to 0, here replacing the 7.
    EXPECT_FALSE(m.GetData(&v, 2, 0));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(m.SetDouble(0, 1, 1.2));
    EXPECT_EQ(TestLink_GetData(6, 0, 1), 12);
}

TEST_F(QorMatrixTest, OfflineElementWritesKeepTheLoadedMarkAsItWas)
{
    // One element written keeps the others as they were: current when they were current.
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        TQorMatrix m;
        m.SetColCount(3);
        m.SetRowCount(2);
        m.SetDataLoaded(loaded);
        // Without a connection the element goes to memory and that counts as success. One element
        // does not make the rest current, though, so reading (0, 1) afterwards works only if the
        // table was marked loaded before.
        EXPECT_TRUE(m.SetData(7, 1, 2));
        EXPECT_EQ(m.DataLoaded(), loaded);
        double cell = -1;
        EXPECT_EQ(m.GetData(&cell, 0, 1), loaded);
        if (loaded) {
            EXPECT_EQ(cell, 0.0);
        }
        EXPECT_EQ(m.RawValue(1, 2), 7);
    }
}

TEST_F(QorMatrixTest, ReadOnlyRefusesWrites)
{
    TQorMatrix m(nullptr, 6);
    m.SetColCount(2);
    m.SetConnection(Connection.get());
    m.SetReadOnly(true);
    TRecordingListener listener;
    m.AddNotificationList(&listener);
    double row[2] = {1, 2};
    double* rows[1] = {row};
    EXPECT_FALSE(m.SetData(rows));
    EXPECT_FALSE(m.SetData(row, 0));
    EXPECT_FALSE(m.SetData(1.0, 0, 0));
    // Three refusals, of a table, a row and an element, bring three messages, although no value
    // changed.
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 3);
    EXPECT_EQ(TestLink_CallCount("WriteVector") + TestLink_CallCount("WriteElement"), 0);
}

TEST_F(QorMatrixTest, ResetDefaultMergesDefaultsIntoFreshBytesAndWritesOnRequest)
{
    TQorMatrix m(nullptr, 6);
    m.SetColCount(2);
    m.SetRowCount(2);
    m.SetDataMask(0x0F);
    m.SetDefaultValueText("(2 2 1 2 3 4)");
    m.SetConnection(Connection.get());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            TestLink_SetData(6, r, c, 0xA0 | 0x0F); // the high bits belong to other data
    TRecordingListener listener;
    m.AddNotificationList(&listener);

    EXPECT_TRUE(m.ResetDefault(false));
    // The mask 0x0F takes the low four bits from the default and the rest from the unit: 0xAF with
    // default 1 gives (0xAF & 0xF0) | 1 = 0xA1.
    EXPECT_EQ(m.RawValues(), (TRows{{0xA1, 0xA2}, {0xA3, 0xA4}}));
    EXPECT_EQ(TestLink_CallCount("WriteVectorRow"), 0);
    EXPECT_EQ(TestLink_GetData(6, 1, 1), 0xAF);
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 1); // the merge read is not shown

    EXPECT_TRUE(m.ResetDefault(true));
    EXPECT_EQ(TestLink_CallCount("WriteVectorRow"), 2);
    EXPECT_EQ(TestLink_GetData(6, 0, 0), 0xA1);
    EXPECT_EQ(TestLink_GetData(6, 1, 1), 0xA4);
    EXPECT_EQ(listener.Count(WM_DATACHANGED), 3); // the write's own, then the reset's
}

TEST_F(QorMatrixTest, StreamedDefaultsKeepOnlyWhatTheDimensionsHold)
{
    TQorMatrix m;
    m.SetColCount(2);
    m.SetRowCount(2);
    // Values are placed by row and column, not in reading order: in the 3 x 3 text, cell (1, 0) is
    // the fourth value, 4, and the third row and column are dropped.
    m.SetDefaultValueText("(3 3 1 2 3 4 5 6 7 8 9)");
    EXPECT_EQ(m.DefaultValueText(), "(2 2 1.0 2.0 4.0 5.0)");
    m.SetDefaultValueText("(1 1 -0.5)");
    EXPECT_EQ(m.GetDefValue(0, 0), -0.5);
    EXPECT_EQ(m.GetDefValue(1, 1), 5.0);
    // Too few values, a missing dimension, a dimension that is no number and too many values each
    // leave the defaults as they were.
    for (const char* bad : {"(2 2 1 2 3)", "(2)", "(a 2 1 2 3 4)", "(2 2 1 2 3 4 5)"}) {
        m.SetDefaultValueText(bad);
        EXPECT_EQ(m.DefaultValueText(), "(2 2 -0.5 2.0 4.0 5.0)") << bad;
    }
    EXPECT_EQ(m.GetDefValue(2, 0), 0.0);

    EXPECT_TRUE(m.ResetDefault(false));
    EXPECT_EQ(m.RawValues(), (TRows{{0, 2}, {4, 5}})); // -0.5 truncates toward zero
}

// A single value or one row is numbered by column, one column by row, and a table by both as
// row_column. The last check asks for column 12 of eight and still gets a key, so FileKey() does
// not refuse it.
TEST_F(QorMatrixTest, FileKeysFollowTheShape)
{
    TQorMatrix m;
    m.SetFileKeyName("K");
    EXPECT_EQ(m.FileKey(0, 0), "K0");
    m.SetColCount(4);
    EXPECT_EQ(m.FileKey(0, 3), "K3");
    m.SetColCount(1);
    m.SetRowCount(4);
    EXPECT_EQ(m.FileKey(2, 0), "K2");
    m.SetColCount(8);
    EXPECT_EQ(m.FileKey(0, 7), "K0_7");
    EXPECT_EQ(m.FileKey(3, 12), "K3_12");
}

TEST_F(QorMatrixTest, ConfigurationFileRoundTrip)
{
    const QString path = Dir.filePath("m.ini");
    auto make = [](TQorMatrix& m) {
        m.SetColCount(2);
        m.SetRowCount(2);
        m.SetTransformation(ttFormula);
        m.SetCoeffs("(1.0 0.0 0.0 10.0)");
        m.SetSigned(true);
        m.SetFileSection("Mappa");
        m.SetFileKeyName("M");
    };
    TQorMatrix a(nullptr, 6);
    make(a);
    TRows raw = {{10, 25}, {-5, 0}};
    int* rows[2] = {raw[0].data(), raw[1].data()};
    a.SetEcuData(rows); // offline: into memory
    TIniFile ini(path);
    EXPECT_TRUE(a.WriteToFile(&ini));
    // User values are stored: raw 25 / 10 is 2.5 and raw -5 / 10 is -0.5.
    EXPECT_EQ(ini.ReadString("Mappa", "M0_1", ""), "2.5");
    EXPECT_EQ(ini.ReadString("Mappa", "M1_0", ""), "-0.5");
    ini.DeleteKey("Mappa", "M1_1"); // missing: the element keeps its value

    TQorMatrix b(nullptr, 6);
    make(b);
    b.SetConnection(Connection.get());
    // The matrix b takes 77 from the unit first, so keeping an element can be told from setting it
    // to 0: with its key missing it must still be 77 after the file is read, in memory and in the
    // unit.
    TestLink_SetData(6, 1, 1, 77);
    b.Load();
    ASSERT_EQ(b.RawValue(1, 1), 77);
    EXPECT_TRUE(b.ReadFromFile(&ini));
    EXPECT_EQ(b.RawValues(), (TRows{{10, 25}, {-5, 77}}));
    EXPECT_EQ(UnitData(2, 2), (TRows{{10, 25}, {-5, 77}}));
}

TEST_F(QorMatrixTest, PartialMaskMergesUserAndFileRawValuesIntoFreshBytes)
{
    TQorMatrix m;
    m.SetColCount(2);
    m.SetRowCount(2);
    m.SetByAddress(true);
    m.SetAddress(100);
    m.SetDataMask(0x0F);
    m.SetConnection(Connection.get());
    // Addresses 100 to 103 hold 0xA0, 0xB0, 0xC0 and 0xD0. With mask 0x0F, writing 1 to 4 gives
    // 0xA1, 0xB2, 0xC3 and 0xD4.
    for (int a = 100; a < 104; ++a)
        TestLink_SetMemory(a, 0xA0 + (a - 100) * 0x10);
    double r0[2] = {1, 2}, r1[2] = {3, 4};
    double* rows[2] = {r0, r1};
    EXPECT_TRUE(m.SetData(rows));
    EXPECT_EQ(TestLink_CallCount("ReadMemory"), 4); // one fresh read of the table
    EXPECT_EQ(TestLink_GetMemory(100), 0xA1);
    EXPECT_EQ(TestLink_GetMemory(103), 0xD4);

    // Raw values from a file keep the other bits as the unit has them now.
    TestLink_SetMemory(101, 0x52);
    TIniFile ini(Dir.filePath("raw.ini"));
    ini.WriteString("S", "R0_1", "9");
    ini.WriteString("S", "R1_0", "abc");
    m.SetStoreUserValue(false);
    m.SetFileSection("S");
    m.SetFileKeyName("R");
    EXPECT_TRUE(m.ReadFromFile(&ini));
    // The matrix's own copy had 0xB2 here, and a merge with that would give 0xB9; the fresh byte
    // gives (0x52 & 0xF0) | 9 = 0x59.
    EXPECT_EQ(TestLink_GetMemory(101), 0x59);
    EXPECT_EQ(TestLink_GetMemory(102), 0xC3); // bad key: the element stays
}

// F0 marks a single value, F3 one row and F4 one row of a table, with the row number before the
// values. Values are hexadecimal, so 11 and 12 become B and C, and -1 its 32-bit form FFFFFFFF.
TEST_F(QorMatrixTest, HcfLinesByShape)
{
    TQorMatrix m(nullptr, 6);
    TRows one = {{7}};
    int* r1[1] = {one[0].data()};
    m.SetEcuData(r1);
    EXPECT_EQ(Hcf(m), "F0 1106 7\n");

    m.SetColCount(3);
    TRows row = {{1, 2, 3}};
    int* r2[1] = {row[0].data()};
    m.SetEcuData(r2);
    EXPECT_EQ(Hcf(m), "F3 3106 1 2 3\n");

    m.SetRowCount(2);
    TRows table = {{0, 1, 2}, {11, 12, -1}};
    int* r3[2] = {table[0].data(), table[1].data()};
    m.SetEcuData(r3);
    EXPECT_EQ(Hcf(m), "F4 3106 0 0 1 2\nF4 3106 1 B C FFFFFFFF\n");
}

} // namespace

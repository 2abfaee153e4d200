// Property setters keep their rules, also when set through the property system, and the
// code word follows serial code, length and sign.

#include "ItemsTestSupport.h"
#include "LinearTransformation.h"
#include "QorNumber.h"
#include "QorPacketData.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Only the low byte of the serial code is kept, 0x1A5 to 0xA5. One unsigned byte adds no flags, so
// the code word equals the serial code. Other tests build on these values, such as the mask 0xFF
// and the index -1 for "not used".
TEST(ItemDefaults, NewNumberHasTheInitialValues)
{
    TQorNumber n(nullptr, 0x1A5);
    EXPECT_EQ(n.Kind(), sdNumber);
    EXPECT_EQ(n.SerialCode(), 0xA5);
    EXPECT_EQ(n.CodeWord(), 0xA5);
    EXPECT_EQ(n.DataLength(), 1);
    EXPECT_EQ(n.DataMask(), 0xFF);
    EXPECT_EQ(n.Transformation(), ttNone);
    EXPECT_EQ(n.Coeffs(), "(1.0 0.0 0.0 1.0)");
    EXPECT_EQ(n.ConversionTableText(), "(0)");
    EXPECT_TRUE(n.StoreUserValue());
    EXPECT_FALSE(n.ReadOnly());
    EXPECT_TRUE(n.NotifyEnabled());
    EXPECT_FALSE(n.DataLoaded());
    EXPECT_EQ(n.Type(), ntSingle);
    EXPECT_EQ(n.RowIndex(), -1);
    EXPECT_EQ(n.ColIndex(), -1);
}

// The indexes given decide the type: a row alone makes a vector element, a row and a column make a
// matrix element. Left out, they stay negative and the number is single.
TEST(ItemDefaults, ConstructorTakesNonNegativeIndexes)
{
    TQorNumber vector(nullptr, 3, 2);
    EXPECT_EQ(vector.Type(), ntVectorElement);
    EXPECT_EQ(vector.RowIndex(), 2);
    TQorNumber matrix(nullptr, 3, 1, 4);
    EXPECT_EQ(matrix.Type(), ntMatrixElement);
    EXPECT_EQ(matrix.ColIndex(), 4);
}

// One property write through the property system and what must hold afterwards.
struct TRuleCase
{
    std::string Name;
    // Brings the item into the state the rule depends on, through the plain setters. May be empty.
    std::function<void(TQorNumber&)> Before;
    const char* Property;
    QVariant Value;
    // Often asserts that nothing changed, since most rules drop a bad value without any sign to
    // the caller.
    std::function<void(const TQorNumber&)> Check;
};

void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.Name; }

class PropertyRuleTest : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(PropertyRuleTest, SetterRuleHolds)
{
    const TRuleCase& c = GetParam();
    TQorNumber n(nullptr, 5);
    if (c.Before)
        c.Before(n);
    // True says only that the property exists and the value had a fitting type. A setter that
    // ignores the value gives true as well, so the rule itself is proved by Check alone. A
    // misspelt name would create a dynamic property and return false.
    ASSERT_TRUE(n.setProperty(c.Property, c.Value)) << c.Property;  // a published property
    c.Check(n);
}

// An empty function, which the test of c.Before skips, for cases that start from a new item.
auto Nothing = std::function<void(TQorNumber&)>();

// A mask is cut to the data length first and then checked for gaps. With one byte, 0x1F0 becomes
// 0xF0 and is taken, while 0x1F05 becomes 0x05, which has a gap, so the old mask stays. A real
// change of mask drops the default and the loaded mark, as both belong to the old bits; setting
// the same mask again keeps the default. The check of minimum against maximum is off while
// loading, because properties then arrive one by one.
INSTANTIATE_TEST_SUITE_P(Rules, PropertyRuleTest, ::testing::Values(
    TRuleCase{"LengthThreeIgnored", Nothing, "DataLength", 3,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataLength(), 1); }},
    TRuleCase{"LengthTwoWidensMaskAndCodeWord", Nothing, "DataLength", 2, [](const TQorNumber& n) {
        EXPECT_EQ(n.DataLength(), 2);
        EXPECT_EQ(n.DataMask(), 0xFFFF);
        // 0x200 is the flag for two bytes, over serial code 5.
        EXPECT_EQ(n.CodeWord(), 0x205);
    }},
    TRuleCase{"LengthBackToOneNarrowsMask", [](TQorNumber& n) { n.SetDataLength(2); n.SetDataMask(0xFF0); },
              "DataLength", 1, [](const TQorNumber& n) {
        // A new length sets the full mask for that length and does not cut the old one: 0xFF0
        // would have become 0xF0.
        EXPECT_EQ(n.DataMask(), 0xFF);
        EXPECT_EQ(n.CodeWord(), 0x5);
    }},
    TRuleCase{"MaskWithGapIgnored", Nothing, "DataMask", 0x05,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataMask(), 0xFF); }},
    TRuleCase{"MaskZeroAccepted", Nothing, "DataMask", 0,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataMask(), 0); }},
    TRuleCase{"MaskCutToOneByte", Nothing, "DataMask", 0x1F0,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataMask(), 0xF0); }},
    TRuleCase{"MaskCutThenGapIgnored", Nothing, "DataMask", 0x1F05,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataMask(), 0xFF); }},
    TRuleCase{"MaskTwoBytesKeepsHighBits", [](TQorNumber& n) { n.SetDataLength(2); }, "DataMask", 0x0FF0,
              [](const TQorNumber& n) { EXPECT_EQ(n.DataMask(), 0x0FF0); }},
    TRuleCase{"MaskChangeClearsDefault", [](TQorNumber& n) { n.SetDefaultValue(7); }, "DataMask", 224,
              [](const TQorNumber& n) { EXPECT_EQ(n.DefaultValue(), 0.0); }},
    TRuleCase{"SameMaskKeepsDefault", [](TQorNumber& n) { n.SetDefaultValue(7); }, "DataMask", 0xFF,
              [](const TQorNumber& n) { EXPECT_EQ(n.DefaultValue(), 7.0); }},
    TRuleCase{"MaskChangeClearsLoadedMark", [](TQorNumber& n) { int v = 1; n.InitData(&v); }, "DataMask", 7,
              [](const TQorNumber& n) { EXPECT_FALSE(n.DataLoaded()); }},
    TRuleCase{"NegativeSerialCodeIgnored", Nothing, "SerialCode", -1,
              [](const TQorNumber& n) { EXPECT_EQ(n.SerialCode(), 5); }},
    TRuleCase{"SerialCodeCutToByteKeepsFlags", [](TQorNumber& n) { n.SetSigned(true); }, "SerialCode", 0x1FE,
              [](const TQorNumber& n) {
        // 0x1FE is cut to 0xFE, so its ninth bit cannot run into the flags; the signed flag 0x400
        // stays and gives 0x4FE.
        EXPECT_EQ(n.SerialCode(), 0xFE);
        EXPECT_EQ(n.CodeWord(), 0x4FE);
    }},
    TRuleCase{"SignedSetsBit", Nothing, "Signed", true,
              [](const TQorNumber& n) { EXPECT_EQ(n.CodeWord(), 0x405); }},
    TRuleCase{"UnsignedClearsBit", [](TQorNumber& n) { n.SetSigned(true); }, "Signed", false,
              [](const TQorNumber& n) { EXPECT_EQ(n.CodeWord(), 0x5); }},
    TRuleCase{"NegativePrecisionIgnored", [](TQorNumber& n) { n.SetPrecision(0.5); }, "Precision", -0.1,
              [](const TQorNumber& n) { EXPECT_EQ(n.Precision(), 0.5); }},
    TRuleCase{"MinAboveMaxRefused", [](TQorNumber& n) { n.SetValueMax(10); }, "ValueMin", 11.0,
              [](const TQorNumber& n) { EXPECT_EQ(n.ValueMin(), 0.0); }},
    TRuleCase{"MaxBelowMinRefused", [](TQorNumber& n) { n.SetValueMax(10); n.SetValueMin(5); }, "ValueMax", 4.0,
              [](const TQorNumber& n) { EXPECT_EQ(n.ValueMax(), 10.0); }},
    TRuleCase{"MaxBelowMinAcceptedWhileLoading", [](TQorNumber& n) { n.BeginLoading(); }, "ValueMax", -4.0,
              [](const TQorNumber& n) { EXPECT_EQ(n.ValueMax(), -4.0); }},
    TRuleCase{"TransformationByNumber", Nothing, "Transformation", int(ttNonLinearTabled),
              [](const TQorNumber& n) { EXPECT_EQ(n.Transformation(), ttNonLinearTabled); }},
    TRuleCase{"RowIndexOfSingleIgnored", Nothing, "RowIndex", 3,
              [](const TQorNumber& n) { EXPECT_EQ(n.Type(), ntSingle); }},
    TRuleCase{"RowIndexOfVectorElementTaken", [](TQorNumber& n) { n.SetType(ntVectorElement); }, "RowIndex", 3,
              [](const TQorNumber& n) { EXPECT_EQ(n.RowIndex(), 3); }},
    TRuleCase{"NegativeRowIndexIgnored", [](TQorNumber& n) { n.SetType(ntVectorElement); }, "RowIndex", -1,
              [](const TQorNumber& n) { EXPECT_EQ(n.Type(), ntVectorElement); }},
    TRuleCase{"ColIndexOfVectorElementIgnored", [](TQorNumber& n) { n.SetType(ntVectorElement); }, "ColIndex", 3,
              [](const TQorNumber& n) { EXPECT_EQ(n.Type(), ntVectorElement); }},
    TRuleCase{"ColIndexOfMatrixElementTaken", [](TQorNumber& n) { n.SetType(ntMatrixElement); }, "ColIndex", 7,
              [](const TQorNumber& n) { EXPECT_EQ(n.ColIndex(), 7); }},
    TRuleCase{"TypeSingleClearsIndexes", [](TQorNumber& n) { n.SetType(ntMatrixElement); }, "Type", int(ntSingle),
              [](const TQorNumber& n) {
        // -1 marks an index the type does not use, so no old row or column is left behind.
        EXPECT_EQ(n.RowIndex(), -1);
        EXPECT_EQ(n.ColIndex(), -1);
    }},
    TRuleCase{"TypeVectorFromMatrixKeepsRow",
              [](TQorNumber& n) { n.SetType(ntMatrixElement); n.SetRowIndex(4); n.SetColIndex(2); },
              "Type", int(ntVectorElement), [](const TQorNumber& n) {
        // The row means the same in both types and is kept; only the column goes.
        EXPECT_EQ(n.RowIndex(), 4);
        EXPECT_EQ(n.ColIndex(), -1);
    }},
    TRuleCase{"TypeMatrixFromSingle", Nothing, "Type", int(ntMatrixElement), [](const TQorNumber& n) {
        // Indexes that come into use start at 0, so the element can be addressed at once.
        EXPECT_EQ(n.RowIndex(), 0);
        EXPECT_EQ(n.ColIndex(), 0);
    }}),
    [](const auto& info) { return info.param.Name; });

// Imitates a form being loaded: the properties come in one at a time, and nothing reaches the raw
// value or the listeners before EndLoading.
TEST(ItemLoading, LoadedPutsTheDefaultIntoMemoryAndTellsListeners)
{
    TQorNumber n(nullptr, 5);
    TRecordingListener l;
    n.AddNotificationList(&l);
    n.BeginLoading();
    ASSERT_TRUE(n.setProperty("DataMask", 224));
    ASSERT_TRUE(n.setProperty("Transformation", int(ttFormula)));
    ASSERT_TRUE(n.setProperty("Coeffs", QStringLiteral("(1.0 0.0 0.0 32.0)")));
    ASSERT_TRUE(n.setProperty("ValueMax", 7.0));
    // Set after the mask, since outside loading a change of mask clears the default.
    ASSERT_TRUE(n.setProperty("DefaultValue", 5.0));
    EXPECT_EQ(n.RawValue(), 0);
    n.EndLoading();
    // 5 * 32 = 160 = 0xA0, which lies within mask 224. The conversion needs the coefficients, so
    // it can only happen once all properties are in.
    EXPECT_EQ(n.RawValue(), 0xA0);
    // One message for the whole load, not one for each property.
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
    EXPECT_FALSE(n.IsLoading());
}

// The default is a user value and has to be converted back. 20 is found in the table and gives raw
// 2; 15 has no entry, so the reset fails and leaves that 2 in place.
TEST(ItemLoading, DefaultWithoutRawValueLeavesTheValue)
{
    TQorNumber n;
    n.SetTransformation(ttTabled);
    const double ecu[] = {1, 2}, user[] = {10, 20};
    n.SetConversionTable(ecu, user, 2);
    n.SetDefaultValue(20);
    ASSERT_TRUE(n.ResetDefault(false));
    EXPECT_EQ(n.RawValue(), 2);
    n.SetDefaultValue(15); // not in the table
    EXPECT_FALSE(n.ResetDefault(false));
    EXPECT_EQ(n.RawValue(), 2);
}

// The expected values are those of adding 0.5 and then cutting towards zero. 25 gives 2.5 + 0.5 =
// 3. Below zero the result can lie further off: -27 gives -2.7 + 0.5 = -2.2, which is cut to -2
// and not -3.
TEST(ItemValues, GetIntRoundsHalfUp)
{
    struct { int Raw; int Expected; } cases[] = {{-27, -2}, {25, 3}, {24, 2}, {-25, -2}, {-26, -2}};
    for (auto c : cases) {
        TQorNumber n;
        // Needed for the negative raw values, which would be taken as large positive bytes without
        // it.
        n.SetSigned(true);
        n.SetTransformation(ttFormula);
        n.SetCoeffD(10);
        n.InitData(&c.Raw);
        EXPECT_EQ(n.GetInt(), c.Expected) << c.Raw;
    }
}

// An index outside the table reads as 0.0 and writes nothing, and so does every index when there
// is no table. A caller therefore cannot tell a bad index from a stored zero.
TEST(ItemTable, AccessorsGuardTheirIndexes)
{
    TQorNumber n;
    EXPECT_EQ(n.GetEcuTableValue(0), 0.0);
    n.SetEcuTableValue(0, 3); // no table: nothing
    EXPECT_FALSE(n.HasConversionTable());
    const double ecu[] = {1, 2}, user[] = {10, 20};
    n.SetConversionTable(ecu, user, 2);
    EXPECT_EQ(n.ConversionTableCount(), 2);
    n.SetUserTableValue(1, 25);
    // With two entries, index 2 is the first one past the end.
    n.SetUserTableValue(2, 99);
    n.SetEcuTableValue(-1, 99);
    EXPECT_EQ(n.GetUserTableValue(1), 25.0);
    EXPECT_EQ(n.GetUserTableValue(2), 0.0);
    EXPECT_EQ(n.GetEcuTableValue(-1), 0.0);
    EXPECT_EQ(n.GetEcuTableValue(0), 1.0);
    // A count of 0 removes the table, whatever the arrays hold.
    n.SetConversionTable(ecu, user, 0);
    EXPECT_FALSE(n.HasConversionTable());
    EXPECT_EQ(n.GetUserTableValue(0), 0.0);
}

// The low byte comes first in a packet, and the data length says how many bytes are used. One byte
// 0xFE is 254, or -2 when signed. Two bytes make 0xFFFE, which is -2 signed and 65534 unsigned.
TEST(ItemPacket, ValueFromPacketBytes)
{
    TQorNumber n;
    const char bytes[] = {char(0xFE), char(0xFF)};
    EXPECT_EQ(n.GetUserValueFromPacket(bytes), 254.0);
    n.SetSigned(true);
    EXPECT_EQ(n.GetUserValueFromPacket(bytes), -2.0);
    n.SetDataLength(2);
    EXPECT_EQ(n.GetUserValueFromPacket(bytes), -2.0);
    n.SetSigned(false);
    EXPECT_EQ(n.GetUserValueFromPacket(bytes), 65534.0);
}

// Data pushed in from a packet has the same effect as a read: the value is taken, OnGetData runs
// and the listeners get one message, all without a connection.
TEST(ItemPacket, UpdateDataTakesTheRawValueAndNotifies)
{
    TQorNumber n;
    n.SetSigned(true);
    TRecordingListener l;
    n.AddNotificationList(&l);
    int got = 0;
    n.OnGetData = [&got](TQorSerialData*) { ++got; };
    const unsigned char bytes[] = {0xF0, 0x12};
    // The parameter is not const but the array is, so UpdateData may only read from it.
    n.UpdateData(const_cast<unsigned char*>(bytes));
    // 0xF0 as a signed byte is -16. The 0x12 behind it is not used at length one.
    EXPECT_EQ(n.RawValue(), -16);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
}

// The backup holds its own value: the second InitData replaces the 9 in memory, and RestoreBackup
// brings it back.
TEST(ItemBackup, BackupAndRestore)
{
    TQorNumber n;
    int v = 9;
    n.InitData(&v);
    EXPECT_TRUE(n.DataLoaded());
    n.BackupData();
    v = 3;
    n.InitData(&v);
    n.RestoreBackup();
    EXPECT_EQ(n.RawValue(), 9);
}

// References set through the property system must pass the same setters as in code, with their
// checks and their registration.
TEST(ItemReferences, PublishedReferencesGoThroughTheSetters)
{
    TQorConnection connection;
    TLinearTransformation transformation;
    TQorNumber coefficient;
    // Declared after the objects it will refer to, so it is destroyed before them.
    TQorNumber n;
    TQorPacketData live;

    EXPECT_TRUE(n.setProperty("Connection", QVariant::fromValue(&connection)));
    EXPECT_EQ(n.Connection(), &connection);
    EXPECT_EQ(n.property("Connection").value<TQorConnection*>(), &connection);

    EXPECT_TRUE(n.setProperty("ExtCoeffB", QVariant::fromValue<TQorSerialData*>(&coefficient)));
    EXPECT_EQ(n.ExtCoeffB(), &coefficient);
    // The setter also signs the item up with the coefficient, so that it hears of changes to it.
    EXPECT_TRUE(coefficient.IsInNotificationList(&n));
    // The setter's rules hold: the item itself and a live value are refused.
    EXPECT_TRUE(n.setProperty("ExtCoeffC", QVariant::fromValue<TQorSerialData*>(&n)));
    EXPECT_TRUE(n.setProperty("ExtCoeffD", QVariant::fromValue<TQorSerialData*>(&live)));
    // Both setProperty calls above returned true all the same; the refusal shows only in the
    // reference staying null.
    EXPECT_EQ(n.ExtCoeffC(), nullptr);
    EXPECT_EQ(n.ExtCoeffD(), nullptr);

    EXPECT_TRUE(n.setProperty("TransformationB", QVariant::fromValue<TBaseTransformation*>(&transformation)));
    EXPECT_EQ(n.TransformationB(), &transformation);
    // The references are separate: setting B leaves A null, and an unset one reads as null.
    EXPECT_EQ(n.property("TransformationA").value<TBaseTransformation*>(), nullptr);
}

// Decides by the object's real type and accepts null, so callers can pass any QObject pointer
// without a check of their own.
TEST(ItemKinds, IsQorSerialData)
{
    TQorNumber n;
    QObject o;
    EXPECT_TRUE(IsQorSerialData(&n));
    EXPECT_FALSE(IsQorSerialData(&o));
    EXPECT_FALSE(IsQorSerialData(nullptr));
}

} // namespace

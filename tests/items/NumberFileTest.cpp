// Configuration-file values of numbers (keys, user or raw value, bad values, the old read
// mode) on a real INI file, and the HCF export line.

#include "IniFile.h"
#include "ItemsTestSupport.h"
#include "QorNumber.h"
#include "WrittenText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Adds a real INI file in a temporary folder to the test link, so a value can be followed from the
// file through the item into the unit's memory and back.
class NumberFileTest : public TLinkedItemTest
{
protected:
    void SetUp() override
    {
        TLinkedItemTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("config.ini"));
        ini = std::make_unique<TIniFile>(path);
    }

    // A fresh reader of what is on disk.
    std::unique_ptr<TIniFile> Reopen() { return std::make_unique<TIniFile>(path); }

    // The overlap time: 0.4 s is raw 101.
    void MakeOverlapTime(TQorNumber& n)
    {
        Place(n, 180);
        n.SetTransformation(ttFormula);
        n.SetCoeffs(QStringLiteral("(4.0 -4.0 0.0 1000.0)"));
        n.SetPrecision(0.01);
        n.SetFileSection(QStringLiteral("CONFIGURAZIONE"));
        n.SetFileKeyName(QStringLiteral("TEMPO"));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TIniFile> ini;
};

TEST_F(NumberFileTest, UserValueWrittenAndReadBackToTheUnit)
{
    // Fixes the locale for the test, as the text is compared with a decimal point.
    TLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    TQorNumber n;
    MakeOverlapTime(n);
    int raw = 101;
    n.InitData(&raw);
    ASSERT_TRUE(n.WriteToFile(ini.get()));
    EXPECT_EQ(Calls("ReadMemory"), 0); // the value in memory is written
    EXPECT_EQ(Reopen()->ReadString("CONFIGURAZIONE", "TEMPO", {}), "0.4");

    TQorNumber m;
    MakeOverlapTime(m);
    // The reader is a temporary and lives until the end of this statement, which is as long as the
    // call needs it. m was given no value before, so 101 can come only from the file.
    ASSERT_TRUE(m.ReadFromFile(Reopen().get()));
    EXPECT_EQ(m.RawValue(), 101);
    EXPECT_EQ(TestLink_GetMemory(180), 101);
}

TEST_F(NumberFileTest, RawValueWrittenAsIntegerAndMergedOnRead)
{
    TQorNumber n;
    Place(n, 181, 24);
    n.SetStoreUserValue(false);
    n.SetFileSection(QStringLiteral("S"));
    n.SetFileKeyName(QStringLiteral("K"));
    int raw = 16;
    n.InitData(&raw);
    ASSERT_TRUE(n.WriteToFile(ini.get()));
    EXPECT_EQ(Reopen()->ReadString("S", "K", {}), "16");

    // Mask 24 is 0x18, and 0xE7 sets the bits outside it. From 255 the item takes 0x18, and merged
    // with the unit's 0xE7 that makes 0xFF; an unmerged write would leave 0x18.
    TestLink_SetMemory(181, 0xE7);
    ini->WriteString("S", "K", "255"); // more than the mask: only its bits are taken
    ASSERT_TRUE(n.ReadFromFile(ini.get()));
    EXPECT_EQ(TestLink_GetMemory(181), 0xFF);
}

struct TKeyCase
{
    std::string Name;
    std::function<void(TQorNumber&)> Shape;
    QString Key;
};

void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }

class FileKeyTest : public NumberFileTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(FileKeyTest, ElementKeyCarriesItsIndexes)
{
    // The constructor's 9 must not turn up in the key, which is built from the name and the
    // indexes alone.
    TQorNumber n(nullptr, 9);
    GetParam().Shape(n);
    n.SetFileSection(QStringLiteral("S"));
    n.SetFileKeyName(QStringLiteral("K"));
    EXPECT_EQ(n.FileKey(), GetParam().Key);
    ASSERT_TRUE(n.WriteToFile(ini.get()));
    QStringList keys;
    Reopen()->ReadSection("S", keys);
    EXPECT_EQ(keys, QStringList{GetParam().Key});
}

// A vector element appends its row, a matrix element row and column with an underscore between
// them. An index not set counts as 0, giving K0_7, and numbers are not padded.
INSTANTIATE_TEST_SUITE_P(Number, FileKeyTest, ::testing::Values(
    TKeyCase{"Single", [](TQorNumber&) {}, "K"},
    TKeyCase{"VectorElement", [](TQorNumber& n) { n.SetType(ntVectorElement); n.SetRowIndex(3); }, "K3"},
    TKeyCase{"MatrixElement", [](TQorNumber& n) { n.SetType(ntMatrixElement); n.SetColIndex(7); }, "K0_7"},
    TKeyCase{"MatrixElementTwoDigits",
             [](TQorNumber& n) { n.SetType(ntMatrixElement); n.SetRowIndex(3); n.SetColIndex(12); }, "K3_12"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(NumberFileTest, NamesDecideWhetherTheDatumIsSaved)
{
    // With neither name the datum is not meant for the file and both calls succeed without storing
    // anything; with just one of them the naming is incomplete and both fail.
    struct { const char* Section; const char* Key; bool Result; } cases[] = {
        {"", "", true}, {"S", "", false}, {"", "K", false}};
    for (auto c : cases) {
        TQorNumber n;
        n.SetFileSection(QString::fromLatin1(c.Section));
        n.SetFileKeyName(QString::fromLatin1(c.Key));
        EXPECT_EQ(n.WriteToFile(ini.get()), c.Result) << c.Section << "/" << c.Key;
        EXPECT_EQ(n.ReadFromFile(ini.get()), c.Result) << c.Section << "/" << c.Key;
    }
    QStringList sections;
    Reopen()->ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
}

struct TBadValueCase
{
    std::string Name;
    bool StoreUserValue;
    const char* Text; // null: key missing
};

void PrintTo(const TBadValueCase& c, std::ostream* os) { *os << c.Name; }

class BadFileValueTest : public NumberFileTest, public ::testing::WithParamInterface<TBadValueCase> {};

TEST_P(BadFileValueTest, LeavesTheItemUnchanged)
{
    TQorNumber n;
    MakeOverlapTime(n);
    n.SetStoreUserValue(GetParam().StoreUserValue);
    int raw = 50;
    n.InitData(&raw);
    // A null text leaves the key out of the file; an empty text writes the key without a value.
    if (GetParam().Text)
        ini->WriteString("CONFIGURAZIONE", "TEMPO", QString::fromLatin1(GetParam().Text));
    // Attached after the preset, so a message here could come only from the refused read.
    TRecordingListener l;
    n.AddNotificationList(&l);
    EXPECT_FALSE(n.ReadFromFile(ini.get()));
    EXPECT_EQ(n.RawValue(), 50);
    EXPECT_EQ(Calls("WriteMemory"), 0);
    EXPECT_TRUE(l.Messages.isEmpty());
}

// The whole text has to be a number: 0.4s is not cut to 0.4, nor 1.5 to 1 where an integer is
// expected.
INSTANTIATE_TEST_SUITE_P(Number, BadFileValueTest, ::testing::Values(
    TBadValueCase{"FloatNotANumber", true, "abc"},
    TBadValueCase{"FloatEmpty", true, ""},
    TBadValueCase{"FloatTrailingText", true, "0.4s"},
    TBadValueCase{"FloatMissing", true, nullptr},
    TBadValueCase{"IntegerNotANumber", false, "abc"},
    TBadValueCase{"IntegerFraction", false, "1.5"},
    TBadValueCase{"IntegerMissing", false, nullptr}),
    [](const auto& info) { return info.param.Name; });

TEST_F(NumberFileTest, OldReadModeSetsMemoryOnly)
{
    TLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    for (bool user : {true, false}) {
        TQorNumber n;
        MakeOverlapTime(n);
        n.SetOldReadFileMode(true);
        n.SetStoreUserValue(user);
        // The two texts mean the same raw value: user 0.8 is (1000 * 0.8 + 4) / 4 = 201. Either
        // way the old mode changes the item and tells its listeners but does not write to the
        // unit.
        ini->WriteString("CONFIGURAZIONE", "TEMPO", user ? "0.8" : "201");
        TRecordingListener l;
        n.AddNotificationList(&l);
        EXPECT_TRUE(n.ReadFromFile(ini.get()));
        EXPECT_EQ(n.RawValue(), 201);
        EXPECT_EQ(l.Count(WM_DATACHANGED), 1);
    }
    EXPECT_EQ(Calls("WriteMemory"), 0);
}

TEST_F(NumberFileTest, FailedWriteOfAFileValueTellsTheControls)
{
    TLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    TQorNumber n;
    MakeOverlapTime(n);
    ini->WriteString("CONFIGURAZIONE", "TEMPO", "0.8");
    TRecordingListener l;
    n.AddNotificationList(&l);
    // After a timeout the program cannot know whether the unit took the value. The item therefore
    // ends with what was read back, 0, and not with the 201 that the file's 0.8 stands for.
    TestLink_FailNext("WriteMemory", 1, SL_TIMEOUT);
    EXPECT_FALSE(n.ReadFromFile(ini.get()));
    // The value read back after the lost answer, then the refused file value.
    EXPECT_EQ(l.Count(WM_DATACHANGED), 2);
    EXPECT_EQ(n.RawValue(), 0);
}

TEST_F(NumberFileTest, FileValueOutsideTheTableIsNotTaken)
{
    TLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    for (bool old : {true, false}) {
        TQorNumber n;
        Place(n, 182);
        n.SetTransformation(ttTabled);
        // Pairs raw 1 and 2 with user 10 and 20. The 15 in the file lies between two rows, and
        // this kind of table does not interpolate, so there is no raw value for it in either read
        // mode.
        n.SetConversionTableText(QStringLiteral("(2 1 2 10 20)"));
        n.SetFileSection(QStringLiteral("S"));
        n.SetFileKeyName(QStringLiteral("K"));
        n.SetOldReadFileMode(old);
        int raw = 2;
        n.InitData(&raw);
        ini->WriteString("S", "K", "15");
        EXPECT_FALSE(n.ReadFromFile(ini.get()));
        EXPECT_EQ(n.RawValue(), 2);
    }
    EXPECT_EQ(Calls("WriteMemory"), 0);
}

// --- HCF export -----------------------------------------------------------------------------

std::string HcfLine(TQorNumber& n, bool* Result)
{
    return WrittenText([&n](std::FILE* f) { return n.WriteToHCFFile(f); }, Result);
}

struct THcfCase
{
    std::string Name;
    std::function<void(TQorNumber&)> Setup;
    int Raw;
    std::string Line;
};

void PrintTo(const THcfCase& c, std::ostream* os) { *os << c.Name; }

// Needs no link, as the line is made from the item's settings and the raw value set by InitData.
class HcfTest : public ::testing::TestWithParam<THcfCase> {};

TEST_P(HcfTest, OneLineOfHexadecimalNumbers)
{
    TQorNumber n(nullptr, 5);
    GetParam().Setup(n);
    int raw = GetParam().Raw;
    n.InitData(&raw);
    bool ok = false;
    EXPECT_EQ(HcfLine(n, &ok), GetParam().Line);
    EXPECT_TRUE(ok);
}

// After the mark for single, vector or matrix comes the constructor's number 5, with 0x200 added
// for two bytes and 0x400 for signed. Indexes follow for elements, then the raw value, in
// hexadecimal without padding: column 12 is C. A negative raw value is written as 32 bits, so -2
// is FFFFFFFE even for a one-byte item.
INSTANTIATE_TEST_SUITE_P(Number, HcfTest, ::testing::Values(
    THcfCase{"SignedSingle", [](TQorNumber& n) { n.SetSigned(true); }, 10, "F0 405 A\n"},
    THcfCase{"NegativeRaw", [](TQorNumber&) {}, -2, "F0 5 FFFFFFFE\n"},
    THcfCase{"TwoBytes", [](TQorNumber& n) { n.SetDataLength(2); }, 0xABCD, "F0 205 ABCD\n"},
    THcfCase{"VectorElement", [](TQorNumber& n) { n.SetType(ntVectorElement); n.SetRowIndex(3); }, 255,
             "F1 5 3 FF\n"},
    THcfCase{"MatrixElement",
             [](TQorNumber& n) { n.SetType(ntMatrixElement); n.SetRowIndex(2); n.SetColIndex(12); }, 0,
             "F2 5 2 C 0\n"}),
    [](const auto& info) { return info.param.Name; });

TEST(Hcf, NullFileIsRefused)
{
    TQorNumber n;
    EXPECT_FALSE(n.WriteToHCFFile(nullptr));
}

} // namespace

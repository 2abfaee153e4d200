// Raw value <-> user value for every transformation kind, masks, signs, precision and limits.
// No link: the conversions work on their arguments alone.

#include "QorNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Describes an item by plain values so that a test case fits on one line. The defaults convert
// nothing: Coeffs are A, B, C, D of user = (A * raw + B) / (C * raw + D), and {1, 0, 0, 1} gives
// raw itself.
struct TItemSetup
{
    TransformationType Kind = ttNone;
    std::array<double, 4> Coeffs{1, 0, 0, 1};
    int Length = 1;
    int Mask = -1; // -1: the full mask of the length
    bool Signed = false;
    double Precision = 0;
    // Row i pairs Ecu[i] with User[i]. Both need the same length, since Apply passes the size of
    // Ecu for the two.
    std::vector<double> Ecu, User;
    // Both zero means no limits at all, not a range of zero; the LimitsBothZero cases hold this.
    double Min = 0, Max = 0;
    bool DisableLimits = false;
    bool Custom = false; // hooks: user = raw * 2.5 and back, rounded
};

void Apply(TQorNumber& n, const TItemSetup& s)
{
    // The length comes first: with Mask at -1 no mask is set afterwards, and the item has to use
    // the full mask belonging to this length.
    n.SetDataLength(s.Length);
    if (s.Mask >= 0)
        n.SetDataMask(s.Mask);
    n.SetSigned(s.Signed);
    n.SetTransformation(s.Kind);
    n.SetCoeffA(s.Coeffs[0]);
    n.SetCoeffB(s.Coeffs[1]);
    n.SetCoeffC(s.Coeffs[2]);
    n.SetCoeffD(s.Coeffs[3]);
    n.SetPrecision(s.Precision);
    if (!s.Ecu.empty())
        n.SetConversionTable(s.Ecu.data(), s.User.data(), int(s.Ecu.size()));
    // In whichever order the rule between the two lets both through.
    n.SetValueMin(s.Min);
    n.SetValueMax(s.Max);
    // The repeat serves a minimum above the initial maximum: for 5 and 1275, the 5 may be held
    // back until 1275 is in place. For -10 and -5 the first call already makes room for the
    // maximum.
    n.SetValueMin(s.Min);
    n.SetDisableLimits(s.DisableLimits);
    if (s.Custom) {
        n.OnConvertToUser = [](TQorSerialData*, int raw, double& v) { v = raw * 2.5; };
        n.OnConvertToEcu = [](TQorSerialData*, double user, int& v) { v = int(std::lround(user / 2.5)); };
    }
}

TItemSetup Formula(std::array<double, 4> c, double precision = 0)
{
    TItemSetup s;
    s.Kind = ttFormula;
    s.Coeffs = c;
    s.Precision = precision;
    return s;
}

// D is the value of the mask's lowest bit, so the formula shifts the field down. For mask 224 and
// D = 32, raw 0xA0 is 160 / 32 = 5, and 0xBF gives 5 too because the mask drops the low bits
// first.
TItemSetup Masked(int mask, std::array<double, 4> c)
{
    TItemSetup s = Formula(c);
    s.Mask = mask;
    return s;
}

TItemSetup Table(TransformationType kind, std::vector<double> ecu, std::vector<double> user)
{
    TItemSetup s;
    s.Kind = kind;
    s.Ecu = std::move(ecu);
    s.User = std::move(user);
    return s;
}

TItemSetup WithCoeffs(TItemSetup s, std::array<double, 4> c)
{
    s.Coeffs = c;
    return s;
}

TItemSetup Signed(int length)
{
    TItemSetup s;
    s.Length = length;
    s.Signed = true;
    return s;
}

TItemSetup Limited(TItemSetup s, double min, double max, bool disable = false)
{
    s.Min = min;
    s.Max = max;
    s.DisableLimits = disable;
    return s;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double NotInTable = ERR_NOT_IN_TABLE;
const double ZeroDen = ERR_ZERO_DENOMINATOR;

struct TToUserCase
{
    // Also becomes the test's name through the lambda at the end of the list, so it must be unique
    // and made of letters and digits.
    std::string Name;
    TItemSetup Setup;
    int Raw;
    double Expected;
};

// GoogleTest finds this by the argument's type and prints the name in place of the object's bytes.
void PrintTo(const TToUserCase& c, std::ostream* os) { *os << c.Name; }

class ToUserTest : public ::testing::TestWithParam<TToUserCase> {};

TEST_P(ToUserTest, ConvertsRawToUser)
{
    const TToUserCase& c = GetParam();
    TQorNumber n;
    Apply(n, c.Setup);
    EXPECT_NEAR(n.ConvertValueToUser(c.Raw), c.Expected, 1e-9);
}

// The slope changes from 10 to 20 per raw step at the middle row, so a wrong segment shows. Raw 15
// is 100 + 5 * 20 = 200, and raw 30 runs on along the last segment to 300 + 10 * 20 = 500.
const std::vector<double> Rising{0, 10, 20}, RisingUser{0, 100, 300};
// Raw values fall while user values rise. Raw 75 lies halfway between 100 and 50 and gives -5; raw
// 150 extends the first segment to -20.
const std::vector<double> Falling{100, 50, 0}, FallingUser{-10, 0, 10};

// In a non-linear table the formula comes first and its result is looked up: raw 51 gives 255 /
// (1275 - 255) = 0.25, which the first segment turns into 2.5. Precision ties go towards plus
// infinity: 1 / 200 = 0.005 becomes 0.01, but -0.005 becomes 0. Two rows with the same raw value
// leave no width to interpolate over, hence NotInTable for the flat segment.
INSTANTIATE_TEST_SUITE_P(Conversions, ToUserTest, ::testing::Values(
    TToUserCase{"NoneIsRaw", {}, 200, 200},
    TToUserCase{"TopBitsField", Masked(224, {1, 0, 0, 32}), 0xA0, 5},
    TToUserCase{"TopBitsFieldIgnoresOtherBits", Masked(224, {1, 0, 0, 32}), 0xBF, 5},
    TToUserCase{"FlagBit4Set", Masked(16, {1, 0, 0, 16}), 0x10, 1},
    TToUserCase{"FlagBit4ClearAmongOthers", Masked(16, {1, 0, 0, 16}), 0xEF, 0},
    TToUserCase{"LowBitsField", Masked(7, {1, 0, 0, 1}), 0xFD, 5},
    TToUserCase{"FormulaOverlapTime", Formula({4, -4, 0, 1000}, 0.01), 101, 0.4},
    TToUserCase{"FormulaPeriodToRpm", Formula({0, 117000, 1, 0}), 100, 1170},
    TToUserCase{"FormulaZeroDenominator", Formula({0, 117000, 1, 0}), 0, ZeroDen},
    TToUserCase{"ErrorValueNotRounded", Formula({0, 117000, 1, 0}, 0.3), 0, ZeroDen},
    TToUserCase{"SignedOneByte", Signed(1), 0xFE, -2},
    TToUserCase{"UnsignedOneByte", {}, 0xFE, 254},
    TToUserCase{"SignedTwoBytes", Signed(2), 0xFFFE, -2},
    TToUserCase{"SignedTwoBytesMostNegative", Signed(2), 0x8000, -32768},
    TToUserCase{"OneByteDropsHighBits", {}, 0x1FF, 255},
    TToUserCase{"TabledHit", Table(ttTabled, {1, 2, 4}, {0, 1, 2}), 4, 2},
    TToUserCase{"TabledMiss", Table(ttTabled, {1, 2, 4}, {0, 1, 2}), 3, NotInTable},
    TToUserCase{"TabledLastEcuMatchWins", Table(ttTabled, {1, 1, 4}, {0, 5, 2}), 1, 5},
    TToUserCase{"TabledWithoutTable", Table(ttTabled, {}, {}), 1, NotInTable},
    TToUserCase{"NonLinearInside", Table(ttNonLinearTabled, Rising, RisingUser), 15, 200},
    TToUserCase{"NonLinearOnRow", Table(ttNonLinearTabled, Rising, RisingUser), 10, 100},
    TToUserCase{"NonLinearBeyondLast", Table(ttNonLinearTabled, Rising, RisingUser), 30, 500},
    TToUserCase{"NonLinearBelowFirst",
                WithCoeffs(Table(ttNonLinearTabled, Rising, RisingUser), {1, -10, 0, 1}), 5, -50},
    TToUserCase{"NonLinearFalling", Table(ttNonLinearTabled, Falling, FallingUser), 75, -5},
    TToUserCase{"NonLinearFallingAboveFirst", Table(ttNonLinearTabled, Falling, FallingUser), 150, -20},
    TToUserCase{"NonLinearFormulaFirst",
                WithCoeffs(Table(ttNonLinearTabled, Rising, RisingUser), {5, 0, -5, 1275}), 51, 2.5},
    TToUserCase{"NonLinearZeroDenominator",
                WithCoeffs(Table(ttNonLinearTabled, Rising, RisingUser), {5, 0, -5, 1275}), 255, ZeroDen},
    TToUserCase{"NonLinearWithoutTable", Table(ttNonLinearTabled, {}, {}), 1, NotInTable},
    TToUserCase{"NonLinearOneRow", Table(ttNonLinearTabled, {1}, {5}), 1, NotInTable},
    TToUserCase{"NonLinearFlatSegment", Table(ttNonLinearTabled, {5, 5, 10}, {0, 1, 2}), 5, NotInTable},
    TToUserCase{"PrecisionTieGoesUp", Formula({1, 0, 0, 200}, 0.01), 1, 0.01},
    TToUserCase{"PrecisionBelowHalfGoesDown", Formula({1, 0, 0, 1000}, 0.01), 4, 0.0},
    TToUserCase{"PrecisionAboveHalfGoesUp", Formula({1, 0, 0, 1000}, 0.01), 6, 0.01},
    TToUserCase{"PrecisionNegativeTieGoesUp", Formula({-1, 0, 0, 200}, 0.01), 1, 0.0},
    TToUserCase{"PrecisionLambdaVoltage", Formula({5, 0, 0, 255}, 0.01), 128, 2.51},
    TToUserCase{"CustomHook", [] { TItemSetup s; s.Kind = ttCustom; s.Custom = true; return s; }(), 4, 10},
    TToUserCase{"CustomWithoutHook", [] { TItemSetup s; s.Kind = ttCustom; return s; }(), 4, 0}),
    [](const auto& info) { return info.param.Name; });

struct TToEcuCase
{
    std::string Name;
    TItemSetup Setup;
    double User;
    int Expected;
};

void PrintTo(const TToEcuCase& c, std::ostream* os) { *os << c.Name; }

class ToEcuTest : public ::testing::TestWithParam<TToEcuCase> {};

TEST_P(ToEcuTest, ConvertsUserToRaw)
{
    const TToEcuCase& c = GetParam();
    TQorNumber n;
    Apply(n, c.Setup);
    // The null says there is no current raw value to merge with, so just the field's own bits come
    // back: user 3 under mask 224 is 3 * 32 = 0x60.
    EXPECT_EQ(n.ConvertValueToEcu(c.User, nullptr), c.Expected);
}

// The formula is solved for raw, (1000 * 0.4 + 4) / 4 = 101, and rounded half away from zero,
// while ttNone truncates. Limits act on the user value before the conversion: with A = 5 and
// limits 5 to 1275, user 2 is raised to 5 and gives raw 1, 2000 is lowered to 1275 and gives 255,
// and NaN becomes the minimum. A repeated user value takes its first row, whereas a repeated raw
// value takes the last.
INSTANTIATE_TEST_SUITE_P(Conversions, ToEcuTest, ::testing::Values(
    TToEcuCase{"NoneTruncatesPositive", {}, 2.7, 2},
    TToEcuCase{"NoneTruncatesNegative", {}, -2.7, -2},
    TToEcuCase{"NoneNaNHasNoRaw", {}, NaN, ERR_NOT_IN_TABLE},
    TToEcuCase{"NoneHugeSaturates", {}, 1e20, std::numeric_limits<int>::max()},
    TToEcuCase{"FormulaOverlapTime", Formula({4, -4, 0, 1000}, 0.01), 0.4, 101},
    TToEcuCase{"FormulaRpmToPeriod", Formula({0, 117000, 1, 0}), 1170, 100},
    TToEcuCase{"FormulaZeroDenominator", Formula({0, 5, 0, 1}), 3, ERR_ZERO_DENOMINATOR},
    TToEcuCase{"FormulaRoundsHalfAwayUp", Formula({1, 0, 0, 2}), 1.25, 3},
    TToEcuCase{"FormulaRoundsHalfAwayDown", Formula({1, 0, 0, 2}), -1.25, -3},
    TToEcuCase{"FormulaTopBitsUnmergedWithoutCurrent", Masked(224, {1, 0, 0, 32}), 3, 0x60},
    TToEcuCase{"TabledHit", Table(ttTabled, {1, 2, 4}, {0, 1, 2}), 1.0, 2},
    TToEcuCase{"TabledMiss", Table(ttTabled, {1, 2, 4}, {0, 1, 2}), 1.5, ERR_NOT_IN_TABLE},
    TToEcuCase{"TabledFirstUserMatchWins", Table(ttTabled, {1, 3, 4}, {0, 0, 2}), 0, 1},
    TToEcuCase{"TabledEcuRounded", Table(ttTabled, {1.5, 3}, {0, 1}), 0, 2},
    TToEcuCase{"TabledWithoutTable", Table(ttTabled, {}, {}), 0, ERR_NOT_IN_TABLE},
    TToEcuCase{"NonLinearInside", Table(ttNonLinearTabled, Rising, RisingUser), 200, 15},
    TToEcuCase{"NonLinearBeyondLast", Table(ttNonLinearTabled, Rising, RisingUser), 500, 30},
    TToEcuCase{"NonLinearBelowFirst",
               WithCoeffs(Table(ttNonLinearTabled, Rising, RisingUser), {1, -10, 0, 1}), -50, 5},
    TToEcuCase{"NonLinearFalling", Table(ttNonLinearTabled, Falling, FallingUser), -5, 75},
    TToEcuCase{"NonLinearInverseZeroDenominator",
               WithCoeffs(Table(ttNonLinearTabled, Rising, RisingUser), {0, 1, 0, 1}), 50, ERR_ZERO_DENOMINATOR},
    TToEcuCase{"NonLinearWithoutTable", Table(ttNonLinearTabled, {}, {}), 1, ERR_NOT_IN_TABLE},
    TToEcuCase{"NonLinearOneRow", Table(ttNonLinearTabled, {1}, {5}), 5, ERR_NOT_IN_TABLE},
    TToEcuCase{"CustomHook", [] { TItemSetup s; s.Kind = ttCustom; s.Custom = true; return s; }(), 10, 4},
    TToEcuCase{"CustomWithoutHook", [] { TItemSetup s; s.Kind = ttCustom; return s; }(), 2.5, 0},
    TToEcuCase{"LimitRaisesToMin", Limited(Formula({5, 0, 0, 1}), 5, 1275), 2, 1},
    TToEcuCase{"LimitLowersToMax", Limited(Formula({5, 0, 0, 1}), 5, 1275), 2000, 255},
    TToEcuCase{"LimitNaNBecomesMin", Limited(Formula({5, 0, 0, 1}), 5, 1275), NaN, 1},
    TToEcuCase{"LimitsBothZeroDoNotClamp", Limited({}, 0, 0), 2000, 2000},
    TToEcuCase{"LimitsBothZeroNegative", Limited({}, 0, 0), -7, -7},
    TToEcuCase{"LimitsDisabled", Limited({}, 5, 1275, true), 2, 2},
    TToEcuCase{"LimitsNegativeRange", Limited({}, -10, -5), 0, -5}),
    [](const auto& info) { return info.param.Name; });

// Every raw value of a conversion's range goes to the user and comes back unchanged.
struct TRoundTripCase
{
    std::string Name;
    TItemSetup Setup;
    // Last is included. For a masked field Step is the mask's lowest bit, so each field value
    // comes up once.
    int First, Last, Step;
};

void PrintTo(const TRoundTripCase& c, std::ostream* os) { *os << c.Name; }

class RoundTripTest : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(RoundTripTest, EveryRawValueComesBack)
{
    const TRoundTripCase& c = GetParam();
    TQorNumber n;
    Apply(n, c.Setup);
    // Both sides are compared under the mask because a signed item returns a negative number:
    // one-byte raw 0xFE goes to -2 and comes back as -2, which equals 0xFE only in its low eight
    // bits.
    const int mask = n.DataMask();
    int checked = 0;
    for (int raw = c.First; raw <= c.Last; raw += c.Step) {
        const double user = n.ConvertValueToUser(raw);
        ASSERT_FALSE(IsConversionError(user)) << "raw " << raw;
        const int back = n.ConvertValueToEcu(user, nullptr);
        ASSERT_EQ(back & mask, raw & mask) << "raw " << raw << " user " << user;
        ++checked;
    }
    // A range with First above Last would run no pass of the loop and otherwise succeed unnoticed.
    EXPECT_GT(checked, 0);
}

std::vector<double> ThermistorEcu()
{
    // 48 falling points, 97.578 down to about 0.00974, one per 5 degrees.
    std::vector<double> e;
    // With the coefficients of the Temperature case the lookup sees raw / (255 - raw), from 0 at
    // raw 0 up to 254 at raw 254. Both ends lie outside the points, so the round trip also runs
    // along the extended first and last segments.
    for (int k = 0; k < 48; ++k)
        e.push_back(97.578 * std::exp(-0.196 * k));
    return e;
}

std::vector<double> ThermistorUser()
{
    std::vector<double> u;
    // From -55 up to 180 at k = 47; the count has to match ThermistorEcu, as the rows are paired
    // by index.
    for (int k = 0; k < 48; ++k)
        u.push_back(-55 + 5 * k);
    return u;
}

// Rpm starts at 1 because raw 0 makes the denominator zero, and Temperature stops at 254 because
// 255 does. The overlap time takes precision 0.001, since one raw step is 0.004: at 0.01, raw 101
// and 102 would both become 0.4 and could not be told apart.
INSTANTIATE_TEST_SUITE_P(Conversions, RoundTripTest, ::testing::Values(
    TRoundTripCase{"None", {}, 0, 255, 1},
    TRoundTripCase{"SignedOneByte", Signed(1), 0, 255, 1},
    TRoundTripCase{"SignedTwoBytes", Signed(2), 0, 0xFFFF, 1},
    TRoundTripCase{"UnsignedTwoBytes", [] { TItemSetup s; s.Length = 2; return s; }(), 0, 0xFFFF, 1},
    TRoundTripCase{"TopBitsField", Masked(224, {1, 0, 0, 32}), 0, 224, 32},
    TRoundTripCase{"FlagBit4", Masked(16, {1, 0, 0, 16}), 0, 16, 16},
    TRoundTripCase{"TwoBitsAt3", Masked(24, {1, 0, 0, 8}), 0, 24, 8},
    TRoundTripCase{"OverlapTimeFinePrecision", Formula({4, -4, 0, 1000}, 0.001), 0, 255, 1},
    TRoundTripCase{"Rpm", Formula({0, 117000, 1, 0}), 1, 255, 1},
    TRoundTripCase{"LambdaVoltage", Formula({5, 0, 0, 255}), 0, 255, 1},
    TRoundTripCase{"Tabled", Table(ttTabled, {1, 2, 3, 4}, {0, 1, 2, 7}), 1, 4, 1},
    TRoundTripCase{"Temperature",
                   WithCoeffs(Table(ttNonLinearTabled, ThermistorEcu(), ThermistorUser()), {5, 0, -5, 1275}),
                   0, 254, 1},
    TRoundTripCase{"Custom", [] {
        TItemSetup s;
        s.Kind = ttCustom;
        s.Custom = true;
        return s;
    }(), 0, 255, 1}),
    [](const auto& info) { return info.param.Name; });

} // namespace

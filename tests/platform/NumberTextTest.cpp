/*
 * Checks the conversion between numbers and text, in both directions and under a locale with a
 * point and one with a comma. Field text follows the locale's decimal separator, while file text
 * may use either one. FloatToStr rounds to 15 significant digits, and the round trip feeds its
 * output to TryStrToFloat. The reading tests preset the target variable, so that a refused text
 * can be shown to leave it unchanged.
 */
#include "LocaleGuard.h"
#include "NumberText.h"

#include <ostream>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

struct FloatTextCase
{
    double Value;
    const char* Text; // with "." as the separator
};

// Makes failures name the case by its text instead of dumping the bytes of the struct, pointer
// included.
void PrintTo(const FloatTextCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class FloatToStrTest : public ::testing::TestWithParam<FloatTextCase>
{
};

TEST_P(FloatToStrTest, WritesGeneralFormat)
{
    // FloatToStr takes its separator from the locale in force, so the guard must be in place
    // before the call.
    TLocaleGuard guard(PointLocale());
    EXPECT_EQ(FloatToStr(GetParam().Value), QString::fromLatin1(GetParam().Text));
}

// Values are rounded to 15 significant digits first, and trailing zeros are dropped: 0.1 + 0.2 is
// really 0.30000000000000004 and gives "0.3". The choice between plain and exponent form is made
// after rounding, so 999999999999999.9 becomes 1E15, which has 16 digits and takes the exponent
// form. Negative zero loses its sign. The exponent has no plus sign and no leading zeros.
INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrTest, ::testing::Values(
    FloatTextCase{0.0, "0"},
    FloatTextCase{-0.0, "0"},
    FloatTextCase{1.0, "1"},
    FloatTextCase{-55.0, "-55"},
    FloatTextCase{1275.0, "1275"},
    FloatTextCase{0.4, "0.4"},
    FloatTextCase{0.15, "0.15"},
    FloatTextCase{2.5, "2.5"},
    FloatTextCase{0.1 + 0.2, "0.3"},
    FloatTextCase{1.0 / 3.0, "0.333333333333333"},
    FloatTextCase{2.0 / 3.0, "0.666666666666667"},
    FloatTextCase{-2.0 / 3.0, "-0.666666666666667"},
    // plain range: magnitude from 0.00001, at most 15 digits before the separator
    FloatTextCase{1e-5, "0.00001"},
    FloatTextCase{-1.5e-5, "-0.000015"},
    FloatTextCase{1e-6, "1E-6"},
    FloatTextCase{-1.25e-7, "-1.25E-7"},
    FloatTextCase{9.99999999999999e-6, "9.99999999999999E-6"},
    // rounds up into the plain range
    FloatTextCase{9.999999999999999e-6, "0.00001"},
    FloatTextCase{123456789012345.0, "123456789012345"},
    FloatTextCase{1e14, "100000000000000"},
    FloatTextCase{1e15, "1E15"},
    FloatTextCase{1234567890123456.0, "1.23456789012346E15"},
    FloatTextCase{999999999999999.9, "1E15"},
    FloatTextCase{1e100, "1E100"},
    FloatTextCase{-2.5e-300, "-2.5E-300"},
    // 16th significant digit decides, half away from zero on the decimal digits
    FloatTextCase{1.0000000000000005, "1"},
    FloatTextCase{0.1234567890123455, "0.123456789012346"},
    FloatTextCase{-0.1234567890123455, "-0.123456789012346"},
    FloatTextCase{0.1234567890123454, "0.123456789012345"},
    FloatTextCase{12345678901234.55, "12345678901234.6"},
    FloatTextCase{99999.99999999999, "100000"},
    FloatTextCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
    FloatTextCase{std::numeric_limits<double>::infinity(), "INF"},
    FloatTextCase{-std::numeric_limits<double>::infinity(), "-INF"}));

TEST(FloatToStrLocale, UsesTheRegionalSeparatorAndNoGrouping)
{
    TLocaleGuard guard(CommaLocale());
    EXPECT_EQ(DecimalSeparator(), QChar(','));
    EXPECT_EQ(FloatToStr(0.4), QStringLiteral("0,4"));
    // Seven digits before the separator would show any grouping; the text has only the decimal
    // comma. The exponent form below uses the comma as well.
    EXPECT_EQ(FloatToStr(-1234567.25), QStringLiteral("-1234567,25"));
    EXPECT_EQ(FloatToStr(1.5e-9), QStringLiteral("1,5E-9"));
    EXPECT_EQ(FloatToStr(11700), QStringLiteral("11700"));
}

struct ParseCase
{
    const char* Text;
    bool Ok;
    double Value; // expected when Ok
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class TryStrToFloatTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(TryStrToFloatTest, ReadsOnlyWellFormedText)
{
    TLocaleGuard guard(PointLocale());
    const ParseCase& c = GetParam();
    // The start value matches no expected result, so a failed read that wrote to v would be
    // noticed.
    double v = -777.0;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    if (c.Ok)
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    else
        EXPECT_EQ(v, -777.0) << "value changed by a failed read of " << c.Text;
}

// Blanks and tabs around the number are allowed, but not inside it, not even after the sign. One
// side of the separator may be empty, as in ".5" and "5.", but not both. A number too small for a
// double reads as 0 (1e-400), while one too large is refused (1e400). "0e99999" is accepted, as
// its digits are zero whatever the exponent. The words NAN and INF, which FloatToStr writes,
// aren't read back.
INSTANTIATE_TEST_SUITE_P(Cases, TryStrToFloatTest, ::testing::Values(
    ParseCase{"0", true, 0.0},
    ParseCase{"12.5", true, 12.5},
    ParseCase{"  -12.5  ", true, -12.5},
    ParseCase{"\t+3\t", true, 3.0},
    ParseCase{".5", true, 0.5},
    ParseCase{"5.", true, 5.0},
    ParseCase{"1E-6", true, 1e-6},
    ParseCase{"1e6", true, 1e6},
    ParseCase{"-2.5E+3", true, -2500.0},
    ParseCase{"1.23456789012346E15", true, 1.23456789012346e15},
    ParseCase{"1e-400", true, 0.0},
    ParseCase{"0e99999", true, 0.0},
    ParseCase{"", false, 0},
    ParseCase{"   ", false, 0},
    ParseCase{"-", false, 0},
    ParseCase{"+", false, 0},
    ParseCase{".", false, 0},
    ParseCase{"1,5", false, 0},
    ParseCase{"1,000.5", false, 0},
    ParseCase{"1.2.3", false, 0},
    ParseCase{"1E", false, 0},
    ParseCase{"1E+", false, 0},
    ParseCase{"E5", false, 0},
    ParseCase{"12abc", false, 0},
    ParseCase{"- 1", false, 0},
    ParseCase{"1 2", false, 0},
    ParseCase{"0x10", false, 0},
    ParseCase{"NAN", false, 0},
    ParseCase{"INF", false, 0},
    ParseCase{"1e400", false, 0},
    ParseCase{"--1", false, 0}));

TEST(TryStrToFloatLocale, AcceptsOnlyTheRegionalSeparator)
{
    TLocaleGuard guard(CommaLocale());
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 0,4 "), v));
    EXPECT_DOUBLE_EQ(v, 0.4);
    // Reset to a value that neither text could give, so the next check shows the refused read left
    // it alone.
    v = 9;
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("0.4"), v));
    EXPECT_EQ(v, 9);
    // A point used for grouping is refused even where the locale groups digits that way.
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1.000,5"), v));
    // The Def form gives the number when the text is well formed and the second argument
    // otherwise, as the "x" below shows.
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("-1,5E-3"), 7), -0.0015);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("x"), 7), 7);
}

TEST(TryFileStrToFloat, TakesAFullStopOrACommaWhateverTheLocale)
{
    struct Case
    {
        const char* Text;
        bool Ok;
        double Value;
    };
    // Either separator is accepted, but only one in a text: "1.000,5" and "1,000.5" are refused,
    // so neither sign is ever taken for grouping.
    const Case cases[] = {
        {"0,4", true, 0.4}, {"0.4", true, 0.4}, {"-1,5E-3", true, -0.0015}, {" 12 ", true, 12},
        {",5", true, 0.5}, {"1.000,5", false, 0}, {"1,000.5", false, 0}, {"1,2,3", false, 0},
        {"0;4", false, 0}, {"", false, 0},
    };
    // The same table must give the same results under both locales, which shows that the file form
    // doesn't depend on them.
    for (const QLocale& l : {PointLocale(), CommaLocale()}) {
        TLocaleGuard guard(l);
        for (const Case& c : cases) {
            double v = 99;
            EXPECT_EQ(TryFileStrToFloat(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
            // One line covers both outcomes: the parsed value, or the 99 set before the call.
            EXPECT_DOUBLE_EQ(v, c.Ok ? c.Value : 99) << c.Text;
        }
        // What a field takes stays the regional form alone.
        double v = 0;
        // Picks the separator the current locale doesn't use: "0.4" under the comma, "0,4" under
        // the point.
        EXPECT_FALSE(TryStrToFloat(l.decimalPoint() == QStringLiteral(",") ? QStringLiteral("0.4") : QStringLiteral("0,4"), v));
    }
}

TEST(NumberTextRoundTrip, TextReadsBackToTheRoundedValue)
{
    for (const QLocale& l : {PointLocale(), CommaLocale()}) {
        TLocaleGuard guard(l);
        // These values have at most 15 significant digits, so FloatToStr loses nothing. A value
        // such as 1.0 / 3.0 would not do here: it is written as 0.333333333333333 and reads back
        // as a slightly smaller number.
        for (double x : {0.4, -55.0, 11700.0, 1e-6, 1.23456789012346e15, 0.000123, 3.14159265358979}) {
            double back = 0;
            ASSERT_TRUE(TryStrToFloat(FloatToStr(x), back)) << FloatToStr(x).toStdString();
            EXPECT_DOUBLE_EQ(back, x);
        }
    }
}

// Value counts only when Ok is set; the test expects the preset or the default otherwise.
struct IntCase
{
    const char* Text;
    bool Ok;
    int Value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class TryStrToIntTest : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(TryStrToIntTest, ReadsDecimalAndHexadecimal)
{
    const IntCase& c = GetParam();
    // Checked after a refusal to show that v wasn't written. StrToIntDef gets the same text and
    // must fall back to 5 in just those cases.
    int v = -777;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    EXPECT_EQ(v, c.Ok ? c.Value : -777) << c.Text;
    EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.Text), 5), c.Ok ? c.Value : 5) << c.Text;
}

// Decimal text must fit a signed 32-bit int, so 2147483648 is refused. Hexadecimal text, after
// "0x" or "$", may fill all 32 bits and is taken as a bit pattern: $FFFFFFFF gives -1, while
// $100000000 needs a 33rd bit and is refused. A sign may stand before the prefix, so -$10 is -16.
// A prefix without digits is no number.
INSTANTIATE_TEST_SUITE_P(Cases, TryStrToIntTest, ::testing::Values(
    IntCase{"0", true, 0},
    IntCase{"42", true, 42},
    IntCase{" -42 ", true, -42},
    IntCase{"+7", true, 7},
    IntCase{"2147483647", true, INT_MAX},
    IntCase{"-2147483648", true, INT_MIN},
    IntCase{"2147483648", false, 0},
    IntCase{"-2147483649", false, 0},
    IntCase{"99999999999999999999", false, 0},
    IntCase{"0x1F", true, 31},
    IntCase{"0X1f", true, 31},
    IntCase{"$ff", true, 255},
    IntCase{"-$10", true, -16},
    IntCase{"$FFFFFFFF", true, -1},
    IntCase{"$100000000", false, 0},
    IntCase{"0x", false, 0},
    IntCase{"$", false, 0},
    IntCase{"", false, 0},
    IntCase{"-", false, 0},
    IntCase{"1.0", false, 0},
    IntCase{"12a", false, 0},
    IntCase{"$1G", false, 0},
    IntCase{"1 2", false, 0}));

} // namespace

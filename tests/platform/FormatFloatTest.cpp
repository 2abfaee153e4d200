/*
 * Checks how FormatFloat turns a number into text by a picture of digit places, literal text and
 * sections. A table of picture, value and expected text runs under a locale with a decimal point,
 * and a separate test repeats a few pictures under a comma locale. Each test sets its locale
 * through a guard before formatting, because the separators in the result come from the locale and
 * not from the picture.
 */
#include "FormatFloat.h"
#include "LocaleGuard.h"

#include <ostream>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct FormatCase
{
    const char* Format; // UTF-8
    double Value;
    const char* Text;   // UTF-8, with "." and "," as an English locale writes them
};

// Shows picture and value in failure messages, with the picture in quotes so that an empty one can
// be seen.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.Format << "\" " << c.Value; }

class FormatFloatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatFloatTest, FollowsThePicture)
{
    TLocaleGuard guard(PointLocale());
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Format), c.Value), QString::fromUtf8(c.Text))
        << "format " << c.Format << " value " << c.Value;
}

// Rounding works on the decimal digits: 2.675 gives 2.68 although its binary value lies slightly
// below. It also comes before sign and section are chosen, so -0.4 gives "0" without a minus and
// -0.2 takes the zero section. An empty negative section falls back to the first one with a minus
// sign. In scientific pictures a carry moves the exponent, 9.999 giving 1.00E+01, and a literal
// minus stands beside the number's own.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, ::testing::Values(
    // the windows' formats
    FormatCase{"0.00 V", 12.346, "12.35 V"},
    FormatCase{"0.00 V", 0, "0.00 V"},
    FormatCase{"##0 \u00b0C", 87.5, "88 \u00b0C"},
    FormatCase{"##0 \u00b0C", -12.5, "-13 \u00b0C"},
    FormatCase{"###0 RPM", 0, "0 RPM"},
    FormatCase{"###0 RPM", 11700, "11700 RPM"},
    FormatCase{"0.0", 12.34, "12.3"},
    // half away from zero on the decimal digits
    FormatCase{"0.00", 2.675, "2.68"},
    FormatCase{"0.00", -2.675, "-2.68"},
    FormatCase{"0.00", 1.005, "1.01"},
    FormatCase{"0", 0.5, "1"},
    FormatCase{"0", -0.5, "-1"},
    FormatCase{"0", 2.5, "3"},
    FormatCase{"0", 9.5, "10"},
    FormatCase{"0", -0.4, "0"},
    FormatCase{"0.0", -0.04, "0.0"},
    // optional and required places
    FormatCase{"#.##", 0.5, ".5"},
    FormatCase{"0.##", 5, "5"},
    FormatCase{"0.0#", 5.1, "5.1"},
    FormatCase{"0.0#", 5.126, "5.13"},
    FormatCase{"#", 0, ""},
    FormatCase{"000", 7, "007"},
    FormatCase{"0", 12345, "12345"},
    FormatCase{"00.000", 0.0001, "00.000"},
    FormatCase{"0.000000", 1e-6, "0.000001"},
    // thousands
    FormatCase{"#,##0", 1234567, "1,234,567"},
    FormatCase{"#,##0.00", -1234.5, "-1,234.50"},
    FormatCase{"#,##0", 999, "999"},
    FormatCase{"0,000", 5, "0,005"},
    // sections
    FormatCase{"0.0;(0.0)", -1.25, "(1.3)"},
    FormatCase{"0.0;(0.0)", 1.25, "1.3"},
    FormatCase{"0;neg;zero", 0, "zero"},
    FormatCase{"0;neg;zero", -0.2, "zero"},
    FormatCase{"0;neg;zero", -3, "neg"},
    FormatCase{"0;;zero", -3, "-3"},
    FormatCase{"0;(0)", -0.2, "0"},
    FormatCase{"0 'a;b'", 4, "4 a;b"},
    // scientific
    FormatCase{"0.00E+00", 12345, "1.23E+04"},
    FormatCase{"0.00E+00", 0.000123456, "1.23E-04"},
    FormatCase{"0.00E-00", 12345, "1.23E04"},
    FormatCase{"0.00e-0", 0.000123456, "1.23e-4"},
    FormatCase{"0.###E+0", 1000, "1E+3"},
    FormatCase{"0.00E+00", 9.999, "1.00E+01"},
    FormatCase{"0.0E+0", 0, "0.0E+0"},
    FormatCase{"-0.0E+0", -2500, "--2.5E+3"},
    // literal text
    FormatCase{"'#'0", 5, "#5"},
    FormatCase{"\"0.0\" 0", 3, "0.0 3"},
    FormatCase{"Temp: 0", -5, "Temp: -5"},
    FormatCase{"x", 5, "x"},
    // no picture, non-finite and huge values: the general number text
    FormatCase{"", 0.4, "0.4"},
    FormatCase{"", 1e-6, "1E-6"},
    FormatCase{"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    FormatCase{"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    FormatCase{"0", 1e20, "1E20"}));

TEST(FormatFloatLocale, UsesTheLocaleSeparators)
{
    TLocaleGuard guard(CommaLocale());
    EXPECT_EQ(FormatFloat("0.00 V", 12.346), QStringLiteral("12,35 V"));
    // In the picture the comma still means grouping and the point still means decimals. Only the
    // output swaps them, so 1234.56 rounds to one place and becomes 1.234,6.
    EXPECT_EQ(FormatFloat("#,##0.0", 1234.56), QStringLiteral("1.234,6"));
    EXPECT_EQ(FormatFloat("0.00E+00", 12345), QStringLiteral("1,23E+04"));
    EXPECT_EQ(FormatFloat("", 0.5), QStringLiteral("0,5"));
}

} // namespace

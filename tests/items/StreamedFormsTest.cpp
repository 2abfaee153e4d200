// The streamed text forms of Coeffs and ConversionTable: read, written, malformed, and
// independent of the regional decimal separator.

#include "ItemsTestSupport.h"
#include "LinearTransformation.h"
#include "QorNumber.h"
#include "StreamedLists.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QVariant>

#include <ostream>
#include <string>

namespace {

// Drives the bracketed text forms of coefficients and conversion tables through number items and
// linear transformations, then the parse, join and format functions for lists on their own. Valid
// texts are read and written back under a locale with a decimal point and one with a decimal
// comma, and the written text must be the same under both. Refused texts are applied on top of a
// known good value, which must read back unchanged. In each locale test the guard comes before any
// text is read or written.
const QLocale Point(QLocale::English, QLocale::UnitedStates);
const QLocale Comma(QLocale::Italian, QLocale::Italy);

TEST(StreamedCoeffs, ReadAndWrittenInTheDescriptionForm)
{
    for (const QLocale& l : {Point, Comma}) {
        TLocaleGuard guard(l);
        TQorNumber n;
        n.setProperty("Coeffs", QStringLiteral("(4.0 -4.0 0.0 1000.0)"));
        EXPECT_EQ(n.CoeffA(), 4.0);
        EXPECT_EQ(n.CoeffB(), -4.0);
        EXPECT_EQ(n.CoeffC(), 0.0);
        EXPECT_EQ(n.CoeffD(), 1000.0);
        EXPECT_EQ(n.property("Coeffs").toString(), "(4.0 -4.0 0.0 1000.0)");
        n.SetCoeffs(QStringLiteral("(0.25 1E-6 -1.5e3 0.1)"));
        // The text is normalised, not echoed: -1.5e3 comes back as -1500.0, while 1E-6 keeps its
        // exponent.
        EXPECT_EQ(n.Coeffs(), "(0.25 1E-6 -1500.0 0.1)") << l.name().toStdString();
    }
}

TEST(StreamedCoeffs, RegionalSeparatorAlsoRead)
{
    TLocaleGuard guard(Comma);
    TQorNumber n;
    // Under the Italian locale the comma belongs to the number, so this text holds four values,
    // not five.
    n.SetCoeffs(QStringLiteral("(0,5 1 2 3)"));
    EXPECT_EQ(n.CoeffA(), 0.5);
}

struct TBadText
{
    // Used as the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique within a suite.
    std::string Name;
    QString Text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TBadText.
void PrintTo(const TBadText& c, std::ostream* os) { *os << c.Name; }

class MalformedCoeffsTest : public ::testing::TestWithParam<TBadText> {};

TEST_P(MalformedCoeffsTest, LeavesTheCoefficients)
{
    TQorNumber n;
    n.SetCoeffs(QStringLiteral("(4.0 -4.0 0.0 1000.0)"));
    n.SetCoeffs(GetParam().Text);
    EXPECT_EQ(n.Coeffs(), "(4.0 -4.0 0.0 1000.0)");
    TLinearTransformation t;
    // Differs from the identity a new component has, so a reset to defaults would fail here just
    // as a partly applied text would.
    t.SetCoeffs(QStringLiteral("(2 0 0 1)"));
    t.SetCoeffs(GetParam().Text);
    EXPECT_EQ(t.Coeffs(), "(2.0 0.0 0.0 1.0)");
}

INSTANTIATE_TEST_SUITE_P(Streamed, MalformedCoeffsTest, ::testing::Values(
    TBadText{"ThreeValues", "(1 2 3)"},
    TBadText{"FiveValues", "(1 2 3 4 5)"},
    TBadText{"NotANumber", "(1 abc 3 4)"},
    TBadText{"Unbalanced", "(1 2 3 4"},
    TBadText{"Nested", "((1 2 3 4))"},
    TBadText{"Empty", ""}),
    [](const auto& info) { return info.param.Name; });

TEST(StreamedTable, ReadAndWrittenInTheDescriptionForm)
{
    for (const QLocale& l : {Point, Comma}) {
        TLocaleGuard guard(l);
        TQorNumber n;
        n.SetTransformation(ttTabled);
        // The count comes first, then all the unit's values, then all the user's: 1, 2, 4 map to
        // 0, 1, 2. Hence 4 converts to 2.0, and 1.0 converts back to 2.
        n.setProperty("ConversionTable", QStringLiteral("(3 1.0 2.0 4.0 0.0 1.0 2.0)"));
        ASSERT_TRUE(n.HasConversionTable());
        EXPECT_EQ(n.ConversionTableCount(), 3);
        EXPECT_EQ(n.ConvertValueToUser(4), 2.0);
        EXPECT_EQ(n.ConvertValueToEcu(1.0, nullptr), 2);
        EXPECT_EQ(n.property("ConversionTable").toString(), "(3 1.0 2.0 4.0 0.0 1.0 2.0)");
    }
}

TEST(StreamedTable, ZeroOrNegativeCountDeletesTheTable)
{
    // The last text shows that values after a zero count don't make it malformed, although a
    // positive count must match its values exactly.
    for (const char* text : {"(0)", "(-2)", "(0 1 2)"}) {
        TQorNumber n;
        n.SetConversionTableText(QStringLiteral("(1 5.0 6.0)"));
        ASSERT_TRUE(n.HasConversionTable());
        n.SetConversionTableText(QString::fromLatin1(text));
        EXPECT_FALSE(n.HasConversionTable()) << text;
        EXPECT_EQ(n.ConversionTableText(), "(0)");
    }
}

class MalformedTableTest : public ::testing::TestWithParam<TBadText> {};

TEST_P(MalformedTableTest, LeavesTheTable)
{
    TQorNumber n;
    n.SetConversionTableText(QStringLiteral("(2 1.0 2.0 10.0 20.0)"));
    n.SetConversionTableText(GetParam().Text);
    EXPECT_EQ(n.ConversionTableText(), "(2 1.0 2.0 10.0 20.0)");
}

// A count n needs 2n values after it, so 3 with five values is refused. The huge count is the
// largest 32-bit int, whose double no longer fits that type. Empty brackets have no count and
// leave the table, unlike "(0)", which deletes it.
INSTANTIATE_TEST_SUITE_P(Streamed, MalformedTableTest, ::testing::Values(
    TBadText{"TooFewValues", "(3 1.0 2.0 4.0 0.0 1.0)"},
    TBadText{"TooManyValues", "(1 1.0 2.0 3.0)"},
    TBadText{"FractionalCount", "(1.5 1.0 2.0)"},
    TBadText{"BadValue", "(1 x 2.0)"},
    TBadText{"HugeCount", "(2147483647 1 2)"},
    TBadText{"Empty", "()"}),
    [](const auto& info) { return info.param.Name; });

TEST(StreamedLists, NumbersKeepTheirValueThroughTheText)
{
    TLocaleGuard guard(Comma);
    for (double v : {0.0, -0.0, 1.0, -55.0, 0.4, 2.51, 1e-6, 123456789012345.0, 1e20, -3.25e-9}) {
        QList<double> back;
        ASSERT_TRUE(ParseStreamedList(JoinStreamedList({FormatStreamedFloat(v)}), back)) << v;
        ASSERT_EQ(back.size(), 1);
        EXPECT_DOUBLE_EQ(back[0], v);
        EXPECT_FALSE(FormatStreamedFloat(v).contains(QLatin1Char(','))) << v;
    }
}

TEST(StreamedLists, NumbersAreSeparatedByAnyRunOfBlanks)
{
    TLocaleGuard guard(Point);
    const struct
    {
        const char* Text;
        QList<double> Values; // empty: refused
        // Kept apart from Values because "(   )" is read successfully and yields an empty list as
        // well.
        bool Read;
    } cases[] = {
        {"(1.5 -2 3e2)", {1.5, -2, 300}, true},
        {"  ( 1\t\t2\r\n3 )  ", {1, 2, 3}, true},
        {"4 5", {4, 5}, true},
        {"(   )", {}, true},
        {"(1\u00a02)", {}, false}, // a no-break space is no blank
        {"(1 2,5)", {}, false},       // the regional separator only on a machine that has it
        {"(1 2", {}, false},
    };
    for (const auto& c : cases) {
        // The 9 is a marker: a successful read must replace it, even with nothing, and a refused
        // one must leave it.
        QList<double> values{9};
        EXPECT_EQ(ParseStreamedList(QString::fromUtf8(c.Text), values), c.Read) << c.Text;
        EXPECT_EQ(values, c.Read ? c.Values : QList<double>{9}) << c.Text;
    }
}

} // namespace

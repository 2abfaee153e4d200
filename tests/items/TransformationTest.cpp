// Transformation components in both directions, their result codes, and the Load that a
// data item makes when it is given one.

#include "CustomTransformation.h"
#include "ItemsTestSupport.h"
#include "LinearTransformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// Runs the linear and custom transformations forwards and backwards and checks both the returned
// code and the result variable, which is preset so that an untouched result shows. A table of
// cases covers the linear one, including zero denominators; lambdas stand in as handlers for the
// custom one. The last fixture attaches a transformation to a data item and counts memory reads to
// see when the item loads.
struct TLinearCase
{
    std::string Name;
    QString Coeffs;
    bool Anti;
    double Input;
    int ExpectedCode;
    double Expected; // the result, or the preset left unchanged on failure
};

void PrintTo(const TLinearCase& c, std::ostream* os) { *os << c.Name; }

class LinearTransformationTest : public ::testing::TestWithParam<TLinearCase> {};

TEST_P(LinearTransformationTest, ResultAndCode)
{
    const TLinearCase& c = GetParam();
    TLinearTransformation t;
    // Cases without a text keep the coefficients the component was created with, which is how the
    // identity default is tested.
    if (!c.Coeffs.isEmpty())
        t.SetCoeffs(c.Coeffs);
    double r = -777;
    const int code = c.Anti ? t.AntiTransform(c.Input, &r) : t.Transform(c.Input, &r);
    EXPECT_EQ(code, c.ExpectedCode);
    EXPECT_DOUBLE_EQ(r, c.Expected);
}

// With coefficients A B C D the result is (A x + B) / (C x + D), and back it is (B - D y) / (C y -
// A). Period turns 100 into 117000 / 100 = 1170. BackZeroDenominator has 1 * 2 - 2 = 0, so it
// returns code 1 and leaves the preset.
INSTANTIATE_TEST_SUITE_P(Transformations, LinearTransformationTest, ::testing::Values(
    TLinearCase{"NewIsIdentity", {}, false, 12.5, 0, 12.5},
    TLinearCase{"NewIsIdentityBack", {}, true, -3.25, 0, -3.25},
    TLinearCase{"PeriodZeroDenominator", "(0 117000 1 0)", false, 0, 1, -777},
    TLinearCase{"Period", "(0 117000 1 0)", false, 100, 0, 1170},
    TLinearCase{"PeriodBack", "(0 117000 1 0)", true, 1170, 0, 100},
    TLinearCase{"BackZeroDenominator", "(2 5 1 1)", true, 2, 1, -777},
    TLinearCase{"AffineBack", "(2 5 0 1)", true, 9, 0, 2}), // (5 - 9) / (0 - 2)
    [](const auto& info) { return info.param.Name; });

TEST(LinearTransformation, AntiTransformInvertsTransform)
{
    TLinearTransformation t;
    t.SetCoeffs(QStringLiteral("(4.0 -4.0 0.5 1000.0)"));
    // No input meets a zero denominator: 0.5 x + 1000 is smallest at -50, where it is 975.
    for (double x : {-50.0, -1.0, 0.0, 0.4, 3.0, 101.0, 1e4}) {
        double y = 0, back = 0;
        ASSERT_EQ(t.Transform(x, &y), 0);
        ASSERT_EQ(t.AntiTransform(y, &back), 0);
        // The tolerance grows with the input, to about 1e-5 at 1e4.
        EXPECT_NEAR(back, x, 1e-9 * (1 + std::abs(x)));
    }
}

TEST(LinearTransformation, PublishedCoefficientsAndStreamedForm)
{
    TLinearTransformation t;
    t.setProperty("Coeffs", QStringLiteral("(0.0 117000.0 1.0 0.0)"));
    EXPECT_EQ(t.property("CoeffB").toDouble(), 117000.0);
    // The single coefficients and the text are views of the same values, so a change to one shows
    // in the other.
    t.setProperty("CoeffD", 2.5);
    EXPECT_EQ(t.property("Coeffs").toString(), "(0.0 117000.0 1.0 2.5)");
}

TEST(CustomTransformation, WithoutHandlersBothReturnTwo)
{
    TCustomTransformation t;
    double r = 5;
    // Code 2 means there is no handler, distinct from the 1 of a zero denominator; the result
    // stays as preset.
    EXPECT_EQ(t.Transform(1, &r), 2);
    EXPECT_EQ(t.AntiTransform(1, &r), 2);
    EXPECT_EQ(r, 5.0);
}

TEST(CustomTransformation, TransformHandsTheTruncatedValue)
{
    TCustomTransformation t;
    int given = 0;
    TComponent* sender = nullptr;
    t.OnConvertToUser = [&](TComponent* s, int ecu, double& v) {
        sender = s;
        given = ecu;
        v = v + ecu * 10; // starts from the caller's result
    };
    double r = 0.5;
    // The handler gets 2 and adds 20 to the caller's 0.5, giving 20.5.
    EXPECT_EQ(t.Transform(2.9, &r), 0);
    EXPECT_EQ(given, 2);
    EXPECT_EQ(r, 20.5);
    EXPECT_EQ(sender, &t);
    // Truncation is towards zero; rounding down would hand over -3.
    EXPECT_EQ(t.Transform(-2.9, &r), 0);
    EXPECT_EQ(given, -2);
}

TEST(CustomTransformation, AntiTransformPresetsTheTruncatedResult)
{
    TCustomTransformation t;
    int preset = 0;
    t.OnConvertToEcu = [&](TComponent*, double user, int& v) {
        preset = v;
        v = int(user * 3);
    };
    double r = 7.8;
    EXPECT_EQ(t.AntiTransform(2, &r), 0);
    // The handler's integer starts as the caller's 7.8 cut to 7, and its own 2 * 3 then replaces
    // it.
    EXPECT_EQ(preset, 7);
    EXPECT_EQ(r, 6.0);
}

TEST(Transformations, IsQorTransformation)
{
    TLinearTransformation l;
    TCustomTransformation c;
    TComponent other;
    EXPECT_TRUE(IsQorTransformation(&l));
    EXPECT_TRUE(IsQorTransformation(&c));
    EXPECT_FALSE(IsQorTransformation(&other));
    EXPECT_FALSE(IsQorTransformation(nullptr));
}

class TransformationOnItemTest : public TLinkedItemTest {};

TEST_F(TransformationOnItemTest, GivingATransformationForcesAFreshRead)
{
    TQorNumber n;
    Place(n, 170);
    TestLink_SetMemory(170, 9);
    ASSERT_EQ(n.GetDouble(), 9.0);
    ASSERT_EQ(Calls("ReadMemory"), 1);
    n.GetDouble(); // loaded: no read
    ASSERT_EQ(Calls("ReadMemory"), 1);

    TLinearTransformation t;
    n.SetTransformationC(&t);
    // The second read comes from the setter itself, as no value has been asked for since.
    EXPECT_EQ(Calls("ReadMemory"), 2);
    n.SetTransformationC(nullptr); // clearing reads nothing
    EXPECT_EQ(Calls("ReadMemory"), 2);
}

} // namespace

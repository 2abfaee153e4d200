// Listeners: controls receive the messages synchronously, items pass them on to their own
// listeners, the notify mark silences both, and coefficients taken from other numbers.

#include "CustomTransformation.h"
#include "ItemsTestSupport.h"
#include "LinearTransformation.h"
#include "QorNumber.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Notification, ControlReceivesTheMessageBeforeNotifyDataReturns)
{
    TQorNumber n;
    TRecordingListener a, b;
    n.AddNotificationList(&a);
    n.AddNotificationList(&b);
    n.AddNotificationList(&a); // once only
    // The checks follow at once, without an event loop in between, so a message that was merely
    // posted would not have arrived.
    n.NotifyData(WM_COMERROR, n.AsWParam(), 4);
    ASSERT_EQ(a.Messages.size(), 1);
    EXPECT_EQ(a.Messages[0].Msg, WM_COMERROR);
    EXPECT_EQ(reinterpret_cast<TQorSerialData*>(a.Messages[0].WParam), &n);
    EXPECT_EQ(a.Messages[0].LParam, 4);
    EXPECT_EQ(b.Messages.size(), 1);

    n.RemoveNotificationList(&a);
    n.NotifyData(WM_DATACHANGED, 0, 0);
    EXPECT_EQ(a.Messages.size(), 1);
    EXPECT_EQ(b.Messages.size(), 2);
}

TEST(Notification, ListeningItemPassesTheMessageOnNamingTheOrigin)
{
    TQorNumber origin, middle;
    TRecordingListener control;
    // An item can stand in another's list like a control. What middle receives it sends on to its
    // own list with WParam untouched, so the control learns which item changed and not who passed
    // it on.
    origin.AddNotificationList(&middle);
    middle.AddNotificationList(&control);
    origin.NotifyData(WM_DATACHANGED, origin.AsWParam(), 0);
    ASSERT_EQ(control.Messages.size(), 1);
    EXPECT_EQ(control.Messages[0].WParam, origin.AsWParam());
}

TEST(Notification, NotifyMarkOffSendsNothingAlsoNotToItems)
{
    TQorNumber origin, middle;
    TRecordingListener direct, indirect;
    origin.AddNotificationList(&direct);
    origin.AddNotificationList(&middle);
    middle.AddNotificationList(&indirect);

    origin.SetNotifyEnabled(false);
    origin.NotifyData(WM_DATACHANGED, origin.AsWParam(), 0);
    EXPECT_TRUE(direct.Messages.isEmpty());
    EXPECT_TRUE(indirect.Messages.isEmpty());

    origin.SetNotifyEnabled(true);
    middle.SetNotifyEnabled(false); // the listening item's own mark stops the passing on
    origin.NotifyData(WM_DATACHANGED, origin.AsWParam(), 0);
    EXPECT_EQ(direct.Messages.size(), 1);
    EXPECT_TRUE(indirect.Messages.isEmpty());
}

TEST(Notification, ListenerRemovingItselfOrDestroyedIsSkipped)
{
    TQorNumber n;
    TRecordingListener first, second;
    auto gone = std::make_unique<TRecordingListener>();
    n.AddNotificationList(&first);
    n.AddNotificationList(gone.get());
    n.AddNotificationList(&second);
    // The list must notice by itself that this listener is gone; calling through the old pointer
    // would be undefined.
    gone.reset(); // destroyed without removing itself
    // Runs in the middle of the sending, before second's turn, so the removal has to count for the
    // round already under way.
    first.OnMessage = [&](TMessage&) { n.RemoveNotificationList(&second); };
    n.NotifyData(WM_DATACHANGED, 0, 0);
    EXPECT_EQ(first.Messages.size(), 1);
    EXPECT_TRUE(second.Messages.isEmpty());
}

TEST(Notification, ItemsListeningToEachOtherPassAMessageRoundOnce)
{
    TQorNumber a, b;
    // Taking a number as coefficient also makes the item listen to it, so a and b now listen to
    // each other. A message from a goes to b and back to a, and without a stop it would circle for
    // ever.
    a.SetExtCoeffA(&b);
    b.SetExtCoeffA(&a);
    TRecordingListener control;
    a.AddNotificationList(&control);
    a.NotifyData(WM_DATACHANGED, a.AsWParam(), 0);
    EXPECT_EQ(control.Messages.size(), 1);
}

TEST(Notification, NewChangeStartedByAControlPassesThroughTheItemsAgain)
{
    TQorNumber origin, middle;
    origin.AddNotificationList(&middle);
    TRecordingListener control;
    middle.AddNotificationList(&control);
    control.OnMessage = [&](TMessage& m) {
        // Reacting to WM_DATACHANGED alone keeps the control from answering its own WM_COMERROR.
        // The inner message runs while the outer one is still passing through middle, so the stop
        // against circling must not swallow it.
        if (m.Msg == WM_DATACHANGED) // the control reacts with a change of its own
            origin.NotifyData(WM_COMERROR, origin.AsWParam(), 1);
    };
    origin.NotifyData(WM_DATACHANGED, origin.AsWParam(), 0);
    ASSERT_EQ(control.Messages.size(), 2);
    EXPECT_EQ(control.Messages[1].Msg, WM_COMERROR);
}

TEST(Notification, ChangeOfCoefficientReachesTheDependentItemsControls)
{
    TQorNumber coefficient, item;
    item.SetExtCoeffB(&coefficient);
    TRecordingListener control;
    item.AddNotificationList(&control);
    coefficient.SetDefaultValue(3);
    // Puts the default 3 into the number and sends WM_DATACHANGED; item, listening through its
    // coefficient slot, passes it on.
    ASSERT_TRUE(coefficient.ResetDefault(false));
    ASSERT_EQ(control.Count(WM_DATACHANGED), 1);
    EXPECT_EQ(control.Messages[0].WParam, coefficient.AsWParam());

    item.SetExtCoeffB(nullptr);
    // Emptying the slot ends the listening too, so the second reset below leaves the count at 1.
    EXPECT_FALSE(coefficient.IsInNotificationList(&item));
    coefficient.ResetDefault(false);
    EXPECT_EQ(control.Count(WM_DATACHANGED), 1);
}

// --- external coefficients ------------------------------------------------------------------

class ExtCoeffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        item.SetTransformation(ttFormula); // user = A * raw
        // After the reset the number holds 3 and stands in for A, so the tests start from user = 3
        // * raw.
        coefficient.SetDefaultValue(3);
        coefficient.ResetDefault(false);
        item.SetExtCoeffA(&coefficient);
    }
    TQorNumber coefficient, item;
};

TEST_F(ExtCoeffTest, NumbersValueReplacesTheCoefficient)
{
    EXPECT_EQ(item.ConvertValueToUser(2), 6.0);
    EXPECT_EQ(item.ConvertValueToEcu(9, nullptr), 3);
    double a = 0, b = 0, c = 0, d = 0;
    item.GetFormulaCoefficients(&a, &b, &c, &d);
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(d, 1.0);
}

TEST_F(ExtCoeffTest, TransformationAppliesToTheNumbersValue)
{
    TLinearTransformation doubler;
    doubler.SetCoeffA(2);
    // The number's 3 becomes 2 * 3 = 6 before it is used as A, and 6 * 2 = 12.
    item.SetTransformationA(&doubler);
    EXPECT_EQ(item.ConvertValueToUser(2), 12.0);
}

TEST_F(ExtCoeffTest, FailingTransformationKeepsTheNumbersValue)
{
    TLinearTransformation failing; // (x) / (x - 3): zero denominator at 3
    failing.SetCoeffs(QStringLiteral("(1 0 1 -3)"));
    // At 3 the transformation yields an error and no coefficient, so A falls back to the plain 3
    // and 3 * 2 = 6 remains.
    item.SetTransformationA(&failing);
    EXPECT_EQ(item.ConvertValueToUser(2), 6.0);

    TCustomTransformation unhandled; // result 2
    item.SetTransformationA(&unhandled);
    EXPECT_EQ(item.ConvertValueToUser(2), 6.0);
}

TEST_F(ExtCoeffTest, TransformationWithoutNumberIsNotApplied)
{
    TLinearTransformation doubler;
    doubler.SetCoeffA(2);
    item.SetTransformationB(&doubler); // no ExtCoeffB: CoeffB stays 0
    EXPECT_EQ(item.ConvertValueToUser(2), 6.0);
}

TEST_F(ExtCoeffTest, SelfAndNonNumbersAreRefused)
{
    // An item as its own coefficient would need its value to compute its value; the call is
    // ignored and the old number stays.
    item.SetExtCoeffA(&item);
    EXPECT_EQ(item.ExtCoeffA(), &coefficient);
    TQorNumber other;
    item.SetExtCoeffA(&other);
    EXPECT_EQ(item.ExtCoeffA(), &other);
    EXPECT_FALSE(coefficient.IsInNotificationList(&item));
    EXPECT_TRUE(other.IsInNotificationList(&item));
}

TEST_F(ExtCoeffTest, SharedCoefficientStaysListenedWhileOneSlotUsesIt)
{
    item.SetExtCoeffD(&coefficient);
    // A is released while D still uses the number, so the listening must last until the last slot
    // lets go; A is the item's own 1 again.
    item.SetExtCoeffA(nullptr);
    EXPECT_TRUE(coefficient.IsInNotificationList(&item));
    EXPECT_EQ(item.ConvertValueToUser(6), 2.0); // (1 * 6 + 0) / 3
}

TEST(ExtCoeffLifetime, DestroyedReferencesAreCleared)
{
    TQorNumber item;
    item.SetTransformation(ttFormula);
    auto coefficient = std::make_unique<TQorNumber>();
    auto transformation = std::make_unique<TLinearTransformation>();
    item.SetExtCoeffA(coefficient.get());
    item.SetTransformationA(transformation.get());
    // The item does not own either object. Their destruction has to clear the slots, or the
    // conversion below would read freed memory; with A back at 1 it gives 1 * 2 = 2.
    coefficient.reset();
    transformation.reset();
    EXPECT_EQ(item.ExtCoeffA(), nullptr);
    EXPECT_EQ(item.TransformationA(), nullptr);
    EXPECT_EQ(item.ConvertValueToUser(2), 2.0);
}

} // namespace

// The bound check box: its five conditions, the masked-bit box that writes only its bits,
// the marker values written beyond the limits, and data messages that never write back.

#include "ControlsFixture.h"
#include "Messages.h"
#include "QorCheckBox.h"

namespace {

// Each test starts with an unbound box at its defaults in a window already shown, so that real
// mouse clicks reach it.
class CheckBoxTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        box = new TQorCheckBox(window.get());
        box->setText("Flag");
        box->setGeometry(20, 20, 150, 25);
        ShowWindow();
    }

    // Binds the box to a byte holding Raw and lets the data message set the state.
    TQorNumber* Byte(int Raw)
    {
        TQorNumber* n = Number(0, 255, 0, Raw);
        box->SetNumber(n);
        n->NotifyData(WM_DATACHANGED, n->AsWParam(), 0);
        return n;
    }

    // The point lies near the left edge and halfway down the 25 pixel height, so the click falls
    // on the box's indicator.
    void ClickBox() { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 12)); }

    TQorCheckBox* box = nullptr;
};

} // namespace

// By default any value other than 0 ticks the box, and a click writes 1 or 0.
TEST_F(CheckBoxTest, DefaultsMakeAnOrdinaryFlag)
{
    EXPECT_EQ(box->Condition(), ccNotEqualTo);
    EXPECT_EQ(box->ConditionValue(), 0.0);
    EXPECT_EQ(box->CheckedValue(), 1.0);
    EXPECT_EQ(box->UncheckedValue(), 0.0);
    EXPECT_FALSE(box->isTristate());
    EXPECT_FALSE(box->isChecked());
    TQorNumber* n = Byte(0);
    ClickBox();
    EXPECT_EQ(n->GetDouble(), 1.0);
    ClickBox();
    EXPECT_EQ(n->GetDouble(), 0.0);
}

// Feeds values straight to SetupCheckedState, with no parameter bound. For a masked bit the value
// is cut to an integer, and the box is ticked when its bits under the condition value equal the
// checked value: 3 & 6 = 2 ticks, while 6 & 6 = 6 and 4 & 6 = 4 do not.
TEST_F(CheckBoxTest, ConditionsDecideTheTickedState)
{
    struct Case { TCheckCondition c; double cv, checked, v; bool ticked; };
    const Case cases[] = {
        {ccEqualTo, 3, 1, 3, true},        {ccEqualTo, 3, 1, 3.5, false},
        {ccNotEqualTo, 0, 1, 0, false},    {ccNotEqualTo, 0, 1, 0.01, true},
        {ccMinorOf, 9000, 1, 8999, true},  {ccMinorOf, 9000, 1, 9000, false},
        {ccGreaterOf, 10, 1, 10.5, true},  {ccGreaterOf, 10, 1, 10, false},
        {ccMaskedBit, 8, 8, 13, true},     {ccMaskedBit, 8, 8, 5, false},
        {ccMaskedBit, 6, 2, 2, true},      {ccMaskedBit, 6, 2, 3, true},
        {ccMaskedBit, 6, 2, 6, false},     {ccMaskedBit, 6, 2, 4, false},
        {ccMaskedBit, 8, 8, -1.5, true},   // cut toward zero: -1, every bit set
        {ccMaskedBit, 8, 8, 8.9, true},
    };
    for (const Case& c : cases) {
        box->SetCheckCondition(c.c);
        box->SetConditionValue(c.cv);
        box->SetCheckedValue(c.checked);
        box->SetupCheckedState(c.v);
        EXPECT_EQ(box->isChecked(), c.ticked) << "condition " << c.c << " on " << c.v;
    }
}

// Here the condition value is the mask. Ticking turns 5 (0101) into 13 (1101), and unticking
// clears that bit again and leaves the others alone.
TEST_F(CheckBoxTest, MaskedBitWritesOnlyItsBit)
{
    box->SetCheckCondition(ccMaskedBit);
    box->SetConditionValue(8);
    box->SetCheckedValue(8);
    TQorNumber* n = Byte(5);
    EXPECT_FALSE(box->isChecked());
    ClickBox();
    EXPECT_EQ(n->RawValue(), 13);
    EXPECT_TRUE(box->isChecked());
    ClickBox();
    EXPECT_EQ(n->RawValue(), 5);
}

// The bits under the mask are cleared before the new ones go in: 0xF4 without 6 is 0xF0, and with
// 2 it becomes 0xF2. Merely adding the bit would give 0xF6, which reads as unticked.
TEST_F(CheckBoxTest, MaskedBitsWithTwoBitsSetOneAndClearTheOther)
{
    box->SetCheckCondition(ccMaskedBit);
    box->SetConditionValue(6);
    box->SetCheckedValue(2);
    box->SetUncheckedValue(4);
    TQorNumber* n = Byte(0xF4); // bits 1,2 read 0,1
    EXPECT_FALSE(box->isChecked());
    ClickBox();
    EXPECT_EQ(n->RawValue(), 0xF2);
    EXPECT_TRUE(box->isChecked());
    ClickBox();
    EXPECT_EQ(n->RawValue(), 0xF4);
}

// The default of 8000 is below 9000, so the box starts ticked. The click unticks it and writes
// 12000, above the maximum of 10000, which works only because the box lifts the limits for that
// one write.
TEST_F(CheckBoxTest, MarkerValuesAreWrittenBeyondTheLimits)
{
    box->SetCheckCondition(ccMinorOf);
    box->SetConditionValue(9000);
    box->SetCheckedValue(6000);
    box->SetUncheckedValue(12000);
    TQorNumber* n = new TQorNumber(items.get());
    // The marker value 12000 does not fit in one byte.
    n->SetDataLength(2);
    n->SetValueMax(10000);
    n->SetDefaultValue(8000);
    n->ResetDefault(false);
    box->SetNumber(n);
    box->InitData();
    EXPECT_TRUE(box->isChecked());
    ClickBox();
    EXPECT_EQ(n->GetDouble(), 12000.0);
    EXPECT_FALSE(n->DisableLimits()); // switched back after the write
    EXPECT_FALSE(box->isChecked());
}

// Unlike the marker values, a masked write leaves the limits on: 1 | 128 = 129 is cut to the
// maximum of 100.
TEST_F(CheckBoxTest, MaskedBitWritesUnderTheParametersLimits)
{
    box->SetCheckCondition(ccMaskedBit);
    box->SetConditionValue(128);
    box->SetCheckedValue(128);
    TQorNumber* n = Number(0, 100, 0, 1);
    box->SetNumber(n);
    box->InitData();
    ClickBox();
    EXPECT_EQ(n->GetDouble(), 100.0); // 129 clamped by the parameter
}

TEST_F(CheckBoxTest, DataMessagesNeverWriteBack)
{
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    // The 5 makes a write-back visible: a box that treated the message as a click would replace it
    // with 1 or 0.
    TQorNumber* n = Byte(5); // ticks the default box, which would write 1 on a click
    EXPECT_TRUE(box->isChecked());
    const int raw = 0;
    // This message carries a pointer to the raw value, so the variable must live until the call
    // returns. Afterwards the parameter holds the 0 as well.
    Perform(box, WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(n->RawValue(), 0);
    const int five = 5;
    n->InitData(&five);
    n->NotifyData(WM_DATACHANGED, n->AsWParam(), 0);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(n->RawValue(), 5);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, ClickHandlerRunsBeforeTheWrite)
{
    TQorNumber* n = Byte(0);
    // A value the byte cannot have, so the later 0 proves that the handler ran.
    double seen = -1;
    box->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, box);
        seen = n->GetDouble();
    };
    // The handler still reads the old value 0, and the 1 is written only after it returns.
    ClickBox();
    EXPECT_EQ(seen, 0.0);
    EXPECT_EQ(n->GetDouble(), 1.0);
}

// The click toggles the box first; since the parameter refuses the write, the box must take its
// state from the value again, or it would show a tick over a 0.
TEST_F(CheckBoxTest, ReadOnlyParameterShowsTheOldStateAgain)
{
    TQorNumber* n = Byte(0);
    n->SetReadOnly(true);
    ClickBox();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(n->GetDouble(), 0.0);
}

// The value stays 7 throughout: unticked when compared with 0 for equality, ticked once the
// condition value is 7. The loaded flag is set again in between so that each setter has to clear
// it by itself.
TEST_F(CheckBoxTest, ChangingTheConditionReadsTheValueAgain)
{
    TQorNumber* n = Byte(7);
    n->SetDataLoaded(true);
    box->SetCheckCondition(ccEqualTo);
    EXPECT_FALSE(n->DataLoaded()); // the next read goes to the unit
    EXPECT_FALSE(box->isChecked());
    n->SetDataLoaded(true);
    box->SetConditionValue(7);
    EXPECT_FALSE(n->DataLoaded());
    EXPECT_TRUE(box->isChecked());
}

// Zero differs from the default of 1, so it must be marked as stored, or a saved form would come
// back with 1.
TEST_F(CheckBoxTest, CheckedValueIsAlwaysStored)
{
    const QMetaObject* mo = box->metaObject();
    const QMetaProperty p = mo->property(mo->indexOfProperty("CheckedValue"));
    ASSERT_TRUE(p.isValid());
    box->SetCheckedValue(0);
    EXPECT_TRUE(p.isStored());
    EXPECT_EQ(p.read(box).toDouble(), 0.0);
}

// Without a parameter there is nothing to read, and InitData still reports success.
TEST_F(CheckBoxTest, UnboundBoxOnlyToggles)
{
    ClickBox();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->InitData());
}

// Binding to another parameter takes the box off the old one's list, so the old one no longer
// sends it messages. Deleting the bound parameter clears the box's pointer, which would otherwise
// dangle at the next click.
TEST_F(CheckBoxTest, ListenerListFollowsBindingAndDestruction)
{
    TQorNumber* n = Byte(0);
    EXPECT_TRUE(n->IsInNotificationList(box));
    TQorNumber* m = Number(0, 1, 0, 0);
    box->SetNumber(m);
    EXPECT_FALSE(n->IsInNotificationList(box));
    delete m;
    EXPECT_EQ(box->Value(), nullptr);
    ClickBox(); // no parameter any more: nothing to write, no crash
    EXPECT_TRUE(box->isChecked());
}

// The numeric edit, the key combo and the labelled edit: their own limits and steps, the
// chain walk that skips fields which cannot take the focus, their filter differences, and
// the labelled edit's built-in move and resize.

#include "ControlsFixture.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "QorLabeledEdit.h"
#include "Resizer.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QPushButton>

namespace {

// Tests controls that keep their own value or choice instead of writing to a parameter. The
// fixture makes one numeric edit; the tests add further controls to the same window and link them
// with SetNextControl and SetPrevControl. Typed text stays apart from the stored value until
// Enter, or entering or leaving the field, settles it, so text() and StoredValue() are checked
// separately. Tests that move the focus show a window first, while value and filter tests work on
// hidden fields.
class NumericEditTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        edit = new TNumericEdit(window.get());
        edit->move(20, 20);
    }

    // Sends the keys one at a time so that the field's filter judges them, which setText would
    // bypass. The cast is unchecked, so w must really be a QLineEdit.
    void Type(QWidget* w, const QString& keys)
    {
        static_cast<QLineEdit*>(w)->clear();
        QTest::keyClicks(w, keys);
    }

    TNumericEdit* edit = nullptr;
};

} // namespace

TEST(NumberFieldStep, NearestMultipleWithTiesGoingUp)
{
    struct Case { double x, p, r; };
    // A tie goes toward the larger number, also below zero: -0.25 on 0.5 lies halfway between -0.5
    // and 0 and gives 0, while 17.5 on 5 gives 20. A step of 0 leaves the number as it is.
    const Case cases[] = {
        {0.2, 0.5, 0}, {0.25, 0.5, 0.5}, {0.3, 0.5, 0.5}, {1.234, 0.01, 1.23},
        {-0.25, 0.5, 0}, {-0.3, 0.5, -0.5}, {7, 0, 7}, {17, 5, 15}, {17.5, 5, 20},
    };
    // Multiples of 0.01 are not exact in binary, so the results are compared with a small
    // tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(TNumberField::RoundToStep(c.x, c.p), c.r, 1e-12) << c.x << " on " << c.p;
}

TEST_F(NumericEditTest, StartsEmptyOfLimitsShowingZero)
{
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->GetPrecision(), 0.0);
    EXPECT_EQ(edit->DataCode(), -1);
    EXPECT_EQ(edit->DataIndex(), -1);
    EXPECT_EQ(edit->VisibilityLevel(), 90);
    EXPECT_TRUE(edit->Validation());
    // A minimum and a maximum that are both 0 mean no limits at all, not a range holding only 0.
    EXPECT_FALSE(edit->LimitsInForce());
}

TEST_F(NumericEditTest, EnterClampsAndRoundsToTheStep)
{
    ShowWindow();
    edit->SetPrecision(0.01);
    // Code 1 sets the maximum and code 2 the minimum. The minimum stays 0 here, so 700 becomes 600
    // and 1.234 is only rounded.
    edit->SetLimit(1, 600);
    edit->setFocus();
    Type(edit, "700");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "600");
    EXPECT_EQ(edit->StoredValue(), 600.0);
    Type(edit, "1.234");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "1.23");
    EXPECT_EQ(edit->selectedText(), "1.23"); // no chain: the text is selected
}

TEST_F(NumericEditTest, LimitsAreSetOnlyInOrder)
{
    edit->SetLimit(2, 2); // above the maximum 0
    EXPECT_EQ(edit->MinValue(), 0.0);
    edit->SetLimit(1, -5); // below the minimum 0
    EXPECT_EQ(edit->MaxValue(), 0.0);
    // Once the maximum is 10, the minimum of 2 that was refused above is in order and is accepted.
    edit->SetLimit(1, 10);
    edit->SetLimit(2, 2);
    EXPECT_EQ(edit->GetLimit(1), 10.0);
    EXPECT_EQ(edit->GetLimit(2), 2.0);
    // A code other than 1 reads the minimum, as 7 does here.
    EXPECT_EQ(edit->GetLimit(7), 2.0);
}

TEST_F(NumericEditTest, SetAndGetDoubleApplyTheLimits)
{
    edit->SetMaxValue(10);
    edit->SetMinValue(5);
    edit->SetPrecision(2);
    edit->SetDouble(3);
    EXPECT_EQ(edit->text(), "5"); // a limit is not put on the step
    // 7.2 / 2 = 3.6 rounds to 4 steps, which gives 8.
    edit->SetDouble(7.2);
    EXPECT_EQ(edit->text(), "8");
    edit->setText("12");
    // Reading clamps the result to 10 but leaves the typed 12 in the field.
    EXPECT_EQ(edit->GetDouble(), 10.0);
    EXPECT_EQ(edit->text(), "12");
    edit->setText("junk");
    EXPECT_EQ(edit->GetDouble(), 8.0); // the stored value
    edit->SetDisableLimit(true);
    // 3 / 2 = 1.5 is a tie and goes up to 2 steps. The resulting 4 lies below the minimum of 5,
    // which shows that the limits are off while the step still applies.
    edit->SetDouble(3);
    EXPECT_EQ(edit->text(), "4");
}

TEST_F(NumericEditTest, WithoutLimitsNothingIsClampedAndMinusIsTaken)
{
    edit->SetDouble(1e6);
    EXPECT_EQ(edit->text(), "1000000");
    Type(edit, "-3");
    EXPECT_EQ(edit->text(), "-3");
}

TEST_F(NumericEditTest, IntegersAreCutToTheStep)
{
    edit->SetMaxValue(100);
    edit->SetMinValue(10);
    edit->SetPrecision(5);
    edit->setText("23");
    // GetInt cuts where GetDouble rounds: 23 on a step of 5 gives 20, although 25 is nearer. It
    // also writes the adjusted number back into the field, which GetDouble does not.
    EXPECT_EQ(edit->GetInt(), 20);
    EXPECT_EQ(edit->text(), "20");
    edit->setText("150");
    EXPECT_EQ(edit->GetInt(), 100);
    // The limits still hold for SetInt, so 3 is raised to the minimum of 10.
    edit->SetInt(3);
    EXPECT_EQ(edit->text(), "10");
    edit->SetInt(42);
    EXPECT_EQ(edit->text(), "42"); // no step for SetInt
}

TEST_F(NumericEditTest, IntegerWithNothingToAdjustIsTheTypedOne)
{
    edit->SetDouble(4); // the stored value differs from what is typed next
    edit->setText("23");
    EXPECT_EQ(edit->GetInt(), 23);
    EXPECT_EQ(edit->text(), "23");
    edit->setText("junk");
    // The 23 read before was never stored, so the fallback is the 4 given to SetDouble.
    EXPECT_EQ(edit->GetInt(), 4); // no number: the stored value
}

TEST_F(NumericEditTest, FilterRulesOfTheNumericEdit)
{
    // In this locale the comma is the decimal separator and the point separates thousands.
    // TearDown puts the default locale back for the tests that follow.
    UseCommaLocale();
    struct Case { double precision, lo, hi; bool disable; const char* typed; const char* shown; };
    const Case cases[] = {
        {0, 0, 0, false, "1.5", "1,5"},      // thousands separator types the decimal one
        {0.1, 0, 10, false, "1,5", "1,5"},
        {1, 0, 10, false, "1,5", "15"},      // whole steps take no decimals
        {0, 0, 0, false, "1,5,", "1,5"},     // one separator
        {0, 0, 10, false, "-2", "2"},        // no negatives within 0..10
        {0, 0, 10, true, "-2", "-2"},        // limits off
        {0, -5, 10, false, "-2-", "-2"},
        {0, 0, 0, false, "a b", ""},
    };
    for (const Case& c : cases) {
        // A new field for each case keeps limits and text from carrying over. It is destroyed at
        // the end of the pass and so leaves the window before the window itself goes.
        TNumericEdit e(window.get());
        e.SetPrecision(c.precision);
        e.SetMaxValue(c.hi);
        e.SetMinValue(c.lo);
        e.SetDisableLimit(c.disable);
        Type(&e, c.typed);
        EXPECT_EQ(e.text(), c.shown) << "typed " << c.typed;
    }
}

TEST_F(NumericEditTest, ChainSkipsDisabledFieldsAndStopsAtOtherControls)
{
    ShowWindow();
    auto* b = new TNumericEdit(window.get());
    auto* c = new TNumericEdit(window.get());
    b->show();
    c->show();
    edit->SetNextControl(b);
    b->SetNextControl(c);
    // A disabled field is passed over by following its own next link, so Down from edit lands on
    // c.
    b->setEnabled(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(c->hasFocus());

    auto* button = new QPushButton("Go", window.get());
    button->show();
    button->setEnabled(false);
    // A push button has no link to follow, so a disabled one ends the walk: no target is found and
    // the focus stays.
    b->SetNextControl(button);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus()); // the walk ends at the disabled button
    EXPECT_EQ(edit->GetNextControl(), nullptr);
}

TEST_F(NumericEditTest, ChainThatLeadsBackStopsAtAVisitedField)
{
    auto* b = new TNumericEdit(window.get());
    edit->SetNextControl(b);
    b->SetNextControl(edit);
    // With both fields hidden neither can be the target, and the links lead round from edit to b
    // and back. Stopping at a field already visited is what ends the walk, with a null result.
    edit->hide();
    b->hide();
    EXPECT_EQ(edit->GetNextControl(), nullptr);
}

TEST_F(NumericEditTest, UpMovesBackAlongTheChain)
{
    ShowWindow();
    auto* a = new TNumericEdit(window.get());
    a->show();
    edit->SetPrevControl(a);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_TRUE(a->hasFocus());
}

TEST_F(NumericEditTest, LeavingDropsOrKeepsTypedTextByValidation)
{
    ShowWindow();
    auto* other = new QLineEdit(window.get());
    other->show();
    edit->SetDouble(7);
    edit->setFocus();
    Type(edit, "42");
    // The text was typed but not confirmed with Enter, so with validation on, leaving puts the
    // stored 7 back.
    other->setFocus();
    EXPECT_EQ(edit->text(), "7");

    // With validation off, leaving the field stores the typed number as Enter would.
    edit->SetValidation(false);
    edit->setFocus();
    Type(edit, "42");
    other->setFocus();
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(edit->StoredValue(), 42.0);
}

TEST_F(NumericEditTest, EnteringNormalisesWithoutSelecting)
{
    auto* other = new QLineEdit(window.get());
    ShowWindow();
    other->show();
    other->setFocus();
    edit->SetPrecision(0.5);
    // setText changes only what is shown. The focus then takes 7.3 in, rounds it to 15 steps of
    // 0.5 and stores 7.5.
    edit->setText("7.3");
    edit->setFocus();
    EXPECT_EQ(edit->text(), "7.5");
    EXPECT_EQ(edit->StoredValue(), 7.5);
    // Unlike Enter and Escape, which leave the text selected, entering does not select it.
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumericEditTest, EscapeReturnsToTheStoredValue)
{
    ShowWindow();
    edit->SetDouble(3);
    edit->setFocus();
    Type(edit, "99");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "3");
    // The restored text is selected, so the next typed digit replaces it.
    EXPECT_EQ(edit->selectedText(), "3");
}

TEST_F(NumericEditTest, EnterAlsoReachesTheDialogsDefaultButton)
{
    QDialog dialog;
    auto* amount = new TNumericEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->move(0, 40);
    // QDialog clicks its default button only if the focused field lets Enter through. The accepted
    // result together with the stored 5 shows that the edit handled the key and still passed it
    // on.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    amount->SetValidation(false);
    ShowActive(&dialog);
    if (HasFatalFailure())
        return;
    amount->setFocus();
    QTest::keyClicks(amount, "5");
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(amount->StoredValue(), 5.0);
}

// --- key combo ---------------------------------------------------------------------------

TEST_F(NumericEditTest, KeyComboFollowsTheChainAndOnlyRemembersItsChoice)
{
    ShowWindow();
    auto* combo = new TKeyComboBox(window.get());
    combo->addItems({"One", "Two", "Three"});
    combo->show();
    auto* hidden = new TNumericEdit(window.get());
    hidden->hide();
    // The combo's chain also passes over fields that cannot take the focus, so Down goes through
    // the hidden edit to the visible one.
    combo->SetNextControl(hidden);
    hidden->SetNextControl(edit);
    edit->show();
    combo->setFocus();
    EXPECT_EQ(combo->SavedIndex(), 0);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 0);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up); // no chain backwards: used up, nothing moves
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 0);
    QTest::keyClick(combo, Qt::Key_Right);
    EXPECT_EQ(combo->currentIndex(), 0);

    QTest::keyClick(combo, Qt::Key_Return); // opens
    ASSERT_TRUE(combo->DroppedDown());
    QTest::keyClick(combo->view(), Qt::Key_Up); // wraps to the last
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->SavedIndex(), 2);

    // The list opens on the saved item 2; Down moves off it, and Escape must bring that item back.
    QTest::keyClick(combo, Qt::Key_Return);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_EQ(combo->currentIndex(), 2);
}

// --- labelled edit -----------------------------------------------------------------------

TEST_F(NumericEditTest, LabelledEditFilterDiffers)
{
    UseCommaLocale();
    struct Case { double precision; const char* typed; const char* shown; };
    // The numeric edit behaves differently on the same keys: at precision 0 it takes decimals, and
    // it turns the point into a comma.
    const Case cases[] = {
        {0, "1,5", "15"},   // precision 0 takes no decimals here
        {0.1, "1,5", "1,5"},
        {0.1, "1.5", "15"}, // the thousands separator types nothing
    };
    for (const Case& c : cases) {
        TQorLabeledEdit e(window.get());
        e.SetPrecision(c.precision);
        Type(&e, c.typed);
        EXPECT_EQ(e.text(), c.shown) << "typed " << c.typed << " precision " << c.precision;
    }
}

TEST_F(NumericEditTest, LabelledEditMovesAlongTheTabOrder)
{
    ShowWindow();
    auto* labelled = new TQorLabeledEdit(window.get());
    auto* after = new QLineEdit(window.get());
    labelled->show();
    after->show();
    // No chain is set, so Enter and Down both rely on this tab order to find the next control.
    QWidget::setTabOrder(labelled, after);
    labelled->setFocus();
    QTest::keyClick(labelled, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    labelled->setFocus();
    QTest::keyClick(labelled, Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(NumericEditTest, LabelledEditCaptionStandsAboveIt)
{
    ShowWindow();
    auto* labelled = new TQorLabeledEdit(window.get());
    labelled->move(100, 100);
    labelled->show();
    TChildLabel* caption = labelled->EditLabel();
    // The caption ends 3 pixels above the edit, so its bottom edge is at 97.
    EXPECT_EQ(caption->geometry().bottom() + 1, 100 - 3);
    EXPECT_EQ(caption->x(), 100);
    labelled->SetLabelPosition(lpLeft);
    // On the left it is the caption's right edge that keeps the distance of 3, whereas a plain
    // label by default measures to its left edge.
    EXPECT_EQ(caption->geometry().right() + 1, 100 - 3);
}

TEST_F(NumericEditTest, LabelledEditDragsInStepsAndResizesByThePixel)
{
    ShowWindow();
    auto* labelled = new TQorLabeledEdit(window.get());
    labelled->setGeometry(100, 100, 100, 25);
    labelled->show();
    // The hover comes before the press because moving without a button sets the zone that the
    // press then acts on.
    Hover(labelled, {50, 12});
    Press(labelled, {50, 12});
    DragTo(labelled, {50 + 37, 12 + 14});
    // The pointer went 37 across and 14 down. Cut to whole tens that is 30 and 10, so the edit
    // moves from 100,100 to 130,110.
    EXPECT_EQ(labelled->pos(), QPoint(130, 110));
    Release(labelled, {87, 26});
    Hover(labelled, {50, 12});
    Press(labelled, {50, 12});
    DragTo(labelled, {50 - 500, 12 - 500});
    // A drag far past the window's corner stops at 0,0 and never makes the position negative.
    EXPECT_EQ(labelled->pos(), QPoint(0, 0));
    Release(labelled, {0, 0});

    Hover(labelled, {97, 12});
    EXPECT_EQ(labelled->Zone(), TResizer::zRight);
    Press(labelled, {97, 12});
    DragTo(labelled, {100, 12});
    // The edit was gripped at 97, 3 pixels inside its right edge of 100, and keeps that distance:
    // the pointer at 100 gives a width of 103, and at 101 it gives 104.
    EXPECT_EQ(labelled->width(), 103);
    DragTo(labelled, {101, 12});
    EXPECT_EQ(labelled->width(), 104);
    Release(labelled, {101, 12});

    // Locking stops the same hover, press and drag that moved the edit above.
    labelled->SetLockControl(true);
    Hover(labelled, {50, 12});
    Press(labelled, {50, 12});
    DragTo(labelled, {90, 40});
    EXPECT_EQ(labelled->pos(), QPoint(0, 0));
    Release(labelled, {90, 40});
}

TEST_F(NumericEditTest, LabelledEditWithoutMoveStartsNoDrag)
{
    auto* labelled = new TQorLabeledEdit(window.get());
    labelled->setGeometry(100, 100, 100, 25);
    labelled->SetResizingMode(TResizingMode(raHorizontal));
    Hover(labelled, {97, 12});
    Press(labelled, {97, 12});
    // The press is on the right border and horizontal resizing is on, but without the move flag no
    // drag begins.
    EXPECT_FALSE(labelled->Dragging());
    Release(labelled, {97, 12});
    labelled->SetResizingDistance(25);
    // A distance of 25 is not taken and the border reads 8, while 24 is accepted as given.
    EXPECT_EQ(labelled->ResizingBorder(), 8);
    labelled->SetResizingDistance(24);
    EXPECT_EQ(labelled->ResizingBorder(), 24);
}

// The value edit on real widgets: the character filter under both separators, precision and
// sign rules, Enter commits (clamped by the parameter), Tab and Escape restore, the field
// chain, the data messages and the looks of a datum the unit does not define.

#include "ControlsFixture.h"
#include "Messages.h"
#include "NumberText.h"
#include "ValueEditEx.h"

#include <QDialog>
#include <QPushButton>

namespace {

// Places the field under test and a plain line edit, which serves as a focus target, in the
// fixture's window. Parameters come from Number() or Hundredths(), called with low limit, high
// limit, precision and start value. The usual course is to show the window, bind, focus, type and
// press a key, then compare the field's text with the parameter's value. The window has to be
// shown before a test can rely on focus.
class ValueEditTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        edit = new TValueEditEx(window.get());
        edit->move(200, 20);
        other = new QLineEdit(window.get());
        other->move(200, 80);
    }

    // Types into an emptied field.
    void Type(const QString& keys)
    {
        edit->clear();
        // Key events pass through the field's character filter; setText() would go round it.
        QTest::keyClicks(edit, keys);
    }

    // SetNumber() by itself leaves the old text standing, so InitData() follows to show the
    // parameter's current value.
    void Bind(TQorNumber* n)
    {
        edit->SetNumber(n);
        edit->InitData();
    }

    TValueEditEx* edit = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(ValueEditTest, StartsAsAOneLineFieldShowingZero)
{
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->width(), 96);
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    // The height is derived from the font, so the test holds on platforms with other default
    // fonts.
    EXPECT_EQ(edit->height(), edit->fontMetrics().height() + 8);
    EXPECT_TRUE(edit->Validation());
    EXPECT_TRUE(edit->ArrowMoveFocus());
    EXPECT_EQ(edit->DataNotDefinedAspect(), ddNone);
    ASSERT_NE(edit->EditLabel(), nullptr);
    ASSERT_NE(edit->Resizer(), nullptr);
    EXPECT_TRUE(edit->Resizer()->LockControl());
}

TEST_F(ValueEditTest, CommaLocaleTurnsEitherSeparatorIntoTheDecimalOne)
{
    UseCommaLocale();
    Type("12.5");
    EXPECT_EQ(edit->text(), "12,5");
    Type("3,25");
    EXPECT_EQ(edit->text(), "3,25");
    // A second separator is refused...
    QTest::keyClicks(edit, ".,");
    EXPECT_EQ(edit->text(), "3,25");
    // ...unless the selection holds the first one.
    edit->setSelection(1, 2); // ",2"
    QTest::keyClicks(edit, ".");
    EXPECT_EQ(edit->text(), "3,5");
}

TEST_F(ValueEditTest, DotLocaleTurnsTheThousandsCommaIntoADot)
{
    Type("1,5");
    EXPECT_EQ(edit->text(), "1.5");
}

TEST_F(ValueEditTest, PrecisionDecidesWhetherDecimalsCanBeTyped)
{
    UseCommaLocale(); // the step's own number text must be read with the comma
    struct Case { double precision; const char* typed; const char* shown; };
    // Whole steps such as 1 and 10 refuse the separator, so the digits of "2.5" run together as
    // 25. Fractional steps accept it, and a precision of 0 sets no restriction.
    const Case cases[] = {
        {1, "2.5", "25"}, {10, "2.5", "25"}, {0.5, "2.5", "2,5"},
        {0.05, "2.5", "2,5"}, {0, "2.5", "2,5"},
    };
    for (const Case& c : cases) {
        edit->SetNumber(Number(0, 100, c.precision, 0));
        Type(c.typed);
        EXPECT_EQ(edit->text(), c.shown) << "precision " << c.precision;
    }
}

TEST_F(ValueEditTest, MinusOnlyAtTheStartAndOnlyWhereNegativesExist)
{
    // Here bound tells whether a parameter is attached. The fields before, cursor and selLen
    // describe the text, the caret or selection start, and the selection length before the minus
    // key; after is the expected text.
    struct Case { bool bound; double lo, hi; const char* before; int cursor; int selLen; const char* after; };
    // Limits that are both 0 count as no limits, so the minus is accepted there but refused for 0
    // to 100. In the row with the selected sign the text looks unchanged because one minus
    // replaces the other.
    const Case cases[] = {
        {true, 0, 100, "", 0, 0, ""},       // no negative values
        {true, 0, 0, "", 0, 0, "-"},        // no limits at all
        {true, -10, 10, "", 0, 0, "-"},
        {true, -10, 10, "5", 1, 0, "5"},    // not at the start
        {true, -10, 10, "-5", 0, 0, "-5"},  // one sign only
        {true, -10, 10, "-5", 0, 1, "-5"},  // the selected sign is replaced
        {false, 0, 0, "5", 0, 0, "-5"},
        {false, 0, 0, "5", 1, 0, "5"},
    };
    for (const Case& c : cases) {
        edit->SetNumber(c.bound ? Number(c.lo, c.hi, 0, 0) : nullptr);
        // setText() puts the caret at the end, so the caret or selection has to be set after it.
        edit->setText(c.before);
        // Either one or the other: setting the caret position would drop the selection again.
        if (c.selLen)
            edit->setSelection(c.cursor, c.selLen);
        else
            edit->setCursorPosition(c.cursor);
        QTest::keyClick(edit, Qt::Key_Minus);
        EXPECT_EQ(edit->text(), c.after) << "limits " << c.lo << ";" << c.hi << " text " << c.before;
    }
}

TEST_F(ValueEditTest, LettersSpacesAndClipboardShortcutsTypeNothing)
{
    Type("1a 2b");
    EXPECT_EQ(edit->text(), "12");
    // The paste shortcut must add neither a letter nor clipboard text; had it done so, one
    // Backspace would not leave "1".
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1");
}

TEST_F(ValueEditTest, EnterStoresTheClampedValueAndMovesToTheNextControl)
{
    ShowWindow();
    TQorNumber* n = Number(0, 100, 0, 20);
    Bind(n);
    edit->SetNextControl(other);
    edit->setFocus();
    // 250 lies above the high limit, so the parameter keeps 100, and the field then shows what was
    // stored, not what was typed.
    Type("250");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(n->GetDouble(), 100.0);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(ValueEditTest, EnterWithCommaLocaleWritesTheDecimalValue)
{
    UseCommaLocale();
    ShowWindow();
    TQorNumber* n = Hundredths(0, 10, 0.01, 0);
    Bind(n);
    edit->setFocus();
    // The dot is turned into a comma while typing, so Enter has to read "2,35" back with the same
    // locale to arrive at 2.35.
    Type("2.35");
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(n->GetDouble(), 2.35);
}

TEST_F(ValueEditTest, EnterOnTextThatIsNoNumberRestoresAndSelects)
{
    ShowWindow();
    // The limits include negative values so that a lone "-" gets past the character filter. With 0
    // to 100 the second round would just repeat the empty text.
    TQorNumber* n = Number(-10, 10, 0, 7);
    Bind(n);
    edit->SetNextControl(other);
    edit->setFocus();
    for (const char* bad : {"", "-"}) {
        Type(bad);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), "7") << "typed '" << bad << "'";
        EXPECT_EQ(edit->selectedText(), "7");
        // The focus stays in spite of the next control set above: moving on depends on a
        // successful store.
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(n->GetDouble(), 7.0);
    }
}

TEST_F(ValueEditTest, EnterRefusedByAReadOnlyParameterRestoresTheValue)
{
    ShowWindow();
    TQorNumber* n = Number(0, 100, 0, 30);
    // The parameter refuses the write, but the field still lets the user type; the refusal shows
    // up at Enter.
    n->SetReadOnly(true);
    Bind(n);
    edit->SetNextControl(other);
    edit->setFocus();
    Type("55");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "30");
    EXPECT_EQ(edit->selectedText(), "30");
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValueEditTest, EnterWithoutAParameterOnlySelects)
{
    ShowWindow();
    edit->SetNextControl(other);
    edit->setFocus();
    // With no parameter there is neither a store nor a value to restore, so the typed text stays,
    // selected, and the focus does not move on.
    Type("42");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->selectedText(), "42");
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValueEditTest, EnterIsNotPassedToTheWindowsDefaultButton)
{
    ShowWindow();
    auto* button = new QPushButton("OK", window.get());
    button->setDefault(true);
    button->show();
    int pressed = 0;
    // Counts clicks on the default button: zero means that the field used up the Return key
    // itself.
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    Bind(Number(0, 100, 0, 1));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
}

TEST_F(ValueEditTest, TabLeavesWithoutWriting)
{
    ShowWindow();
    TQorNumber* n = Number(0, 100, 0, 20);
    Bind(n);
    // Makes the plain line edit the next stop for Tab, whatever order the widgets were created in.
    QWidget::setTabOrder(edit, other);
    edit->setFocus();
    Type("55");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    // With validation on, which is the default, leaving by Tab throws the typed 55 away and puts
    // the stored 20 back.
    EXPECT_EQ(edit->text(), "20");
    EXPECT_EQ(n->GetDouble(), 20.0);
}

TEST_F(ValueEditTest, LeavingWithoutValidationCommits)
{
    ShowWindow();
    TQorNumber* n = Number(0, 100, 0, 20);
    Bind(n);
    // With validation off the same Tab stores the typed value.
    edit->SetValidation(false);
    QWidget::setTabOrder(edit, other);
    edit->setFocus();
    Type("55");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(n->GetDouble(), 55.0);
}

TEST_F(ValueEditTest, EnterAndExitHandlersRunAndEnteringSelectsAll)
{
    ShowWindow();
    Bind(Number(0, 100, 0, 64));
    // The focus starts elsewhere, so that the Tab below really enters the field.
    other->setFocus();
    int entered = 0, left = 0;
    // The comparison is evaluated before the addition, so a call counts as 1 if the sender is this
    // field and as 0 otherwise.
    edit->OnEnter = [&](QObject* s) { entered += s == edit; };
    edit->OnExit = [&](QObject* s) { left += s == edit; };
    QWidget::setTabOrder(other, edit);
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(edit->selectedText(), "64");
    other->setFocus();
    EXPECT_EQ(left, 1);
}

TEST_F(ValueEditTest, EscapeBringsBackTheStoredValueSelected)
{
    ShowWindow();
    TQorNumber* n = Number(0, 100, 0, 12);
    Bind(n);
    edit->setFocus();
    Type("99");
    // Unlike Tab, Escape keeps the focus in the field, where the restored text is selected and
    // ready to be overwritten.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->selectedText(), "12");
    EXPECT_EQ(n->GetDouble(), 12.0);
}

TEST_F(ValueEditTest, EscapeRestoresFirstAndClosesTheDialogOnlyWithNothingToRestore)
{
    // The shared window is not used because a dialog has its own handling of Escape, which the
    // field must first hold back and then let through.
    QDialog dialog;
    auto* field = new TValueEditEx(&dialog);
    TQorNumber* n = Number(0, 100, 0, 12);
    field->SetNumber(n);
    field->InitData();
    ShowActive(&dialog);
    // A fatal assertion inside a helper returns from the helper alone, so the test has to stop
    // here by itself.
    if (HasFatalFailure())
        return;
    field->setFocus();
    QTest::keyClicks(field, "99");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(dialog.isVisible()); // the restore used the key up
    QTest::keyClick(field, Qt::Key_Escape);
    // Rejected is also the result a dialog starts with, so the visibility check that follows is
    // what shows that it closed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible()); // nothing to restore: the dialog's own Escape
    EXPECT_EQ(n->GetDouble(), 12.0);
}

TEST_F(ValueEditTest, ArrowsFollowTheChainAndSkipAHiddenTarget)
{
    ShowWindow();
    auto* hidden = new QLineEdit(window.get());
    hidden->hide();
    auto* third = new QLineEdit(window.get());
    third->show();
    // The tab order becomes other, edit, third.
    QWidget::setTabOrder(other, edit);
    QWidget::setTabOrder(edit, third);
    // The previous control is deliberately not the one before it in the tab order: Up has to reach
    // third, and landing on other would mean that the chain was ignored.
    edit->SetPrevControl(third);
    edit->SetNextControl(hidden);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_TRUE(third->hasFocus());

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down); // hidden target: the tab order's next
    EXPECT_TRUE(third->hasFocus());

    edit->setFocus();
    // With this switched off, Down leaves the focus alone, although third is still reachable
    // through the tab order.
    edit->SetArrowMoveFocus(false);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValueEditTest, ChainTargetsAreForgottenWhenDestroyed)
{
    auto* target = new QLineEdit(window.get());
    edit->SetNextControl(target);
    // One widget serves both directions, so a single deletion has to clear both pointers.
    edit->SetPrevControl(target);
    delete target;
    EXPECT_EQ(edit->NextControl(), nullptr);
    EXPECT_EQ(edit->PrevControl(), nullptr);
}

TEST_F(ValueEditTest, ShowsTheValueOnlyFromTheNextDataMessage)
{
    UseCommaLocale();
    TQorNumber* n = Hundredths(0, 10, 0.1, 2.5);
    edit->SetNumber(n);
    EXPECT_EQ(edit->text(), "0");
    // The notification is what makes the field read its parameter; until then it keeps the "0" it
    // was created with.
    n->NotifyData(WM_DATACHANGED, n->AsWParam(), 0);
    EXPECT_EQ(edit->text(), "2,5");
}

TEST_F(ValueEditTest, InitDataClearsTheLoadedMarkAndShowsTheValue)
{
    TQorNumber* n = Number(0, 10, 0, 4);
    n->SetDataLoaded(true);
    edit->SetNumber(n);
    EXPECT_TRUE(edit->InitData());
    EXPECT_EQ(edit->text(), "4");
    // Without a parameter there is nothing to load, and that counts as success. This field also
    // has no parent.
    TValueEditEx unbound;
    EXPECT_TRUE(unbound.InitData());
}

TEST_F(ValueEditTest, DataAvailableTakesTheRawValueFromTheBuffer)
{
    TQorNumber* n = Number(0, 255, 0, 0);
    edit->SetNumber(n);
    const int raw = 77;
    // The message carries the address of the raw datum, so the buffer has to be alive while it is
    // handled. The parameter takes over the 77 and is marked as loaded, and the field then shows
    // it.
    Perform(edit, WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_EQ(n->RawValue(), 77);
    EXPECT_TRUE(n->DataLoaded());
    EXPECT_EQ(edit->text(), "77");
}

TEST_F(ValueEditTest, UndefinedDatumLooks)
{
    ShowWindow();
    TQorNumber* n = Number(0, 10, 0, 1);
    // Two fields share one parameter, so a single error reaches both and their different looks can
    // be compared.
    auto* disabled = new TValueEditEx(window.get());
    disabled->show();
    edit->SetNumber(n);
    disabled->SetNumber(n);
    edit->SetDataDefAspect(ddInvisible);
    disabled->SetDataDefAspect(ddDisabled);

    n->DoComError(1); // another error: no change
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(disabled->isEnabled());

    // 4 | 1 = 5 still counts as undefined: the field tests for the bit of value 4 and does not
    // compare the whole code. The error of 1 above lacks that bit.
    n->DoComError(4 | 1);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(edit->EditLabel()->isVisible());
    EXPECT_FALSE(edit->DataDefined());
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(disabled->isEnabled());

    // A data message is enough to mark the datum as defined again and to undo both looks,
    // including the hidden caption label.
    n->NotifyData(WM_DATACHANGED, n->AsWParam(), 0);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->EditLabel()->isVisible());
    EXPECT_TRUE(disabled->isEnabled());
    EXPECT_TRUE(edit->DataDefined());
}

TEST_F(ValueEditTest, ChangingTheLookAppliesTheDefinedMark)
{
    ShowWindow();
    TQorNumber* n = Number(0, 10, 0, 1);
    edit->SetNumber(n);
    n->DoComError(4); // ddNone: the look does not change, the mark does
    EXPECT_TRUE(edit->isVisible());
    // The mark was remembered while the look was ddNone, so the new look takes effect at once,
    // without another error.
    edit->SetDataDefAspect(ddDisabled);
    EXPECT_FALSE(edit->isEnabled());
    // Each change of look also undoes the one before: the field is hidden now but enabled again.
    edit->SetDataDefAspect(ddInvisible);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(edit->isEnabled());
    edit->SetDataDefAspect(ddNone);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(ValueEditTest, ListenerListFollowsBindingAndDestruction)
{
    TQorNumber* a = Number(0, 10, 0, 1);
    TQorNumber* b = Number(0, 10, 0, 2);
    edit->SetNumber(a);
    EXPECT_TRUE(a->IsInNotificationList(edit));
    // Binding to another parameter has to leave the first one's list, or changes of a would still
    // reach this field.
    edit->SetNumber(b);
    EXPECT_FALSE(a->IsInNotificationList(edit));
    EXPECT_TRUE(b->IsInNotificationList(edit));
    // Kept from before the deletion, because afterwards the label can no longer be reached through
    // its field.
    QPointer<TChildLabel> label = edit->EditLabel();
    delete edit;
    edit = nullptr;
    // A field that had not left the list would remain in it as a dead (null) entry.
    EXPECT_FALSE(b->IsInNotificationList(nullptr));
    EXPECT_TRUE(label.isNull()); // the caption label goes with its field
}

TEST_F(ValueEditTest, DestroyedParameterIsForgotten)
{
    TQorNumber* n = Number(0, 10, 0, 1);
    edit->SetNumber(n);
    // The field is still bound when its parameter goes. It has to drop the pointer, and
    // AcquireValue() then reports false because there is nothing to read.
    delete n;
    EXPECT_EQ(edit->Value(), nullptr);
    EXPECT_FALSE(edit->AcquireValue());
}

TEST_F(ValueEditTest, AutoSizeFixesTheHeight)
{
    // Starts taller than needed, so that switching auto-size on has to shrink the field. Equal
    // minimum and maximum heights then keep a layout from stretching it.
    edit->resize(96, 60);
    edit->SetAutoSize(true);
    const int h = edit->fontMetrics().height() + 8;
    EXPECT_EQ(edit->height(), h);
    EXPECT_EQ(edit->minimumHeight(), h);
    EXPECT_EQ(edit->maximumHeight(), h);
    // Switching it off puts Qt's default limits back, so the height is free again.
    edit->SetAutoSize(false);
    EXPECT_EQ(edit->minimumHeight(), 0);
    EXPECT_EQ(edit->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST_F(ValueEditTest, ClickingTheCaptionLabelFocusesTheField)
{
    ShowWindow();
    // The focus is put elsewhere first, so that its arrival in the field can be credited to the
    // click.
    other->setFocus();
    edit->EditLabel()->SetCaption("Overlap time");
    QTest::mouseClick(edit->EditLabel(), Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValueEditTest, UnlockedResizerMovesTheFieldAndItsCaptionFollows)
{
    ShowWindow();
    edit->EditLabel()->SetLabelSpacing(100);
    // Read after the spacing is set, since that may shift the label; the comparison below is then
    // about the drag alone.
    const QPoint labelBefore = edit->EditLabel()->pos();
    edit->Resizer()->SetLockControl(false);
    Hover(edit, {48, 10});
    Press(edit, {48, 10});
    // 30 and 20 are whole grid steps, so nothing is lost: the field goes from (200, 20) to (230,
    // 40) and the caption label moves by the same amount.
    DragTo(edit, {48 + 30, 10 + 20});
    Release(edit, {78, 30});
    EXPECT_EQ(edit->pos(), QPoint(230, 40));
    EXPECT_EQ(edit->EditLabel()->pos(), labelBefore + QPoint(30, 20));
    // A press that reached the line edit would have put the caret under the pointer; it is still
    // at the end of the text.
    EXPECT_EQ(edit->cursorPosition(), edit->text().size()); // the field saw no press
}

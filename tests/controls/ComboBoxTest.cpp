// The bound combo box on real widgets: what commits (a mouse choice, Enter, a change with the
// list closed) and what does not (moving through an open list, Escape), the keys it eats,
// the field chain, incremental search and the position that stands for a value.

#include "ControlsFixture.h"
#include "Messages.h"
#include "QorComboBox.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>

namespace {

// Drives a combo box bound to a number parameter with real key and mouse events, then compares the
// current item, the saved index and the parameter's value. The fixture starts on item 1 with the
// value 1, the window active and the focus on the combo. Keys for an open list go to its view
// through KeyInList, keys for a closed one to the combo itself. Moving through the open list
// changes only the current item; a commit also writes the parameter, and Escape goes back to the
// saved item.
class ComboBoxTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        combo = new TQorComboBox(window.get());
        combo->addItems({"Alpha", "Beta", "Gamma", "Delta"});
        combo->setGeometry(200, 20, 120, 25);
        next = new QLineEdit(window.get());
        next->move(200, 80);
        prev = new QLineEdit(window.get());
        prev->move(200, 140);
        param = Number(0, 3, 0, 1);
        // Binding and InitData follow addItems because the value 1 is shown as item 1, which must
        // exist by then.
        combo->SetNumber(param);
        combo->InitData();
        // The two line edits were made before this call, so they appear with the window and can
        // take the focus later. The combo's setFocus comes after it, since focus moves need an
        // active window.
        ShowWindow();
        combo->setFocus();
    }

    // An open list is a popup with its own key handling, so a key meant for it is sent to the view
    // and not to the combo.
    void KeyInList(Qt::Key k) { QTest::keyClick(combo->view(), k); }

    TQorComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
    QLineEdit* prev = nullptr;
    TQorNumber* param = nullptr;
};

} // namespace

TEST_F(ComboBoxTest, ShowsTheItemOfTheValue)
{
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_NE(combo->ComboLabel(), nullptr);
    ASSERT_NE(combo->Resizer(), nullptr);
}

TEST(ComboBoxPosition, ValueRoundsHalfUpToAPosition)
{
    // Halves go up to the next position, so 1.5 selects item 2 while 1.49 stays on item 1.
    EXPECT_EQ(TQorComboBox::PositionOf(1.5), 2);
    EXPECT_EQ(TQorComboBox::PositionOf(1.49), 1);
    EXPECT_EQ(TQorComboBox::PositionOf(0), 0);
    EXPECT_EQ(TQorComboBox::PositionOf(-10000001.0), -10000000);
}

TEST_F(ComboBoxTest, MouseChoiceInTheOpenListWritesAtOnce)
{
    combo->showPopup();
    ASSERT_TRUE(combo->DroppedDown());
    // The edit counts as pending as soon as the list opens, before another item is chosen.
    EXPECT_TRUE(combo->Pending());
    QAbstractItemView* list = combo->view();
    // visualRect gives viewport coordinates, so the click below goes to the viewport and not to
    // the view. Row 2 is Gamma.
    const QRect r = list->visualRect(combo->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(param->GetDouble(), 2.0);
    // The commit also moves the saved index, the item a later Escape returns to.
    EXPECT_EQ(combo->SavedIndex(), 2);
}

TEST_F(ComboBoxTest, EnterOpensTheListAndUpOnTheFirstItemWrapsThenEnterWrites)
{
    param->SetData(0);
    // The stored value was changed directly, so InitData is called to select the matching item,
    // here the first.
    combo->InitData();
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(param->GetDouble(), 0.0); // opening writes nothing
    // Up from item 0 goes round to item 3, the last of four.
    KeyInList(Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(param->GetDouble(), 0.0); // moving through the open list writes nothing
    KeyInList(Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(param->GetDouble(), 3.0);
}

TEST_F(ComboBoxTest, DownOnTheLastItemOfTheOpenListWrapsToTheFirst)
{
    param->SetData(3);
    combo->InitData();
    combo->showPopup();
    KeyInList(Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 0);
    KeyInList(Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1); // elsewhere the list moves as usual
}

TEST_F(ComboBoxTest, EscapeInTheOpenListReturnsToTheSavedItemAndWritesNothing)
{
    combo->showPopup();
    // Two steps take the list from item 1 to item 3, so the return to 1 cannot be mistaken for a
    // single step back.
    KeyInList(Qt::Key_Down);
    KeyInList(Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 3);
    KeyInList(Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->Pending());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(param->GetDouble(), 1.0);
}

TEST_F(ComboBoxTest, EscapeReturnsToAnEmptySelectionForAValueOutsideTheList)
{
    param->SetValueMax(0); // no limits, so 7 can be stored
    param->SetData(7);
    // The notification makes the combo select again; the items cover only 0 to 3, so 7 leaves it
    // at index -1, and that becomes the item to go back to.
    param->NotifyData(WM_DATACHANGED, param->AsWParam(), 0);
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->showPopup();
    KeyInList(Qt::Key_Down);
    KeyInList(Qt::Key_Escape);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(param->GetDouble(), 7.0);
}

TEST_F(ComboBoxTest, EscapeWithTheListClosedReachesTheWindow)
{
    QDialog dialog;
    auto* box = new TQorComboBox(&dialog);
    box->addItems({"One", "Two"});
    box->SetNumber(param);
    box->InitData();
    ShowActive(&dialog);
    // The ASSERT inside ShowActive returns only from that function, so the test itself must stop
    // here if the dialog did not become active.
    if (HasFatalFailure())
        return;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    // QDialog closes on an Escape that its child leaves unhandled, so a closed dialog proves that
    // the combo let the key through.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(param->GetDouble(), 1.0);
}

TEST_F(ComboBoxTest, LeftRightAndClosedPageKeysChangeNothing)
{
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(combo, k);
        EXPECT_EQ(combo->currentIndex(), 1) << "key " << k;
    }
    EXPECT_EQ(param->GetDouble(), 1.0);
    combo->showPopup();
    KeyInList(Qt::Key_Right);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(ComboBoxTest, ClosedArrowsMoveAlongTheChain)
{
    combo->SetNextControl(next);
    combo->SetPrevControl(prev);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(next->hasFocus());
    // The focus is brought back so that Up starts from the combo again. The index still being 1 at
    // the end shows that the arrows moved the focus and not the selection.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_TRUE(prev->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(ComboBoxTest, ClosedDownWithoutArrowFocusSelectsAndCommitsAtOnce)
{
    // With this off, a closed Down selects the next item instead of moving along the chain, and
    // the write follows without Enter.
    combo->SetArrowMoveFocus(false);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(param->GetDouble(), 2.0);
    EXPECT_FALSE(combo->Pending());
}

TEST_F(ComboBoxTest, IncrementalSearchWithTheListClosedCommits)
{
    // The letter matches Gamma regardless of case, and with no open list to confirm, the choice is
    // written straight away.
    QTest::keyClicks(combo, "g");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(param->GetDouble(), 2.0);
}

TEST_F(ComboBoxTest, IncrementalSearchInTheOpenListWaitsForEnter)
{
    combo->showPopup();
    QTest::keyClicks(combo->view(), "d");
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(param->GetDouble(), 1.0);
    // Key_Enter is the keypad key; it commits here just as Key_Return does in the other tests.
    KeyInList(Qt::Key_Enter);
    EXPECT_EQ(param->GetDouble(), 3.0);
}

TEST_F(ComboBoxTest, WindowsChangeHandlerRunsBeforeTheCommit)
{
    std::vector<double> seen;
    combo->OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, combo);
        seen.push_back(param->GetDouble());
    };
    combo->SetArrowMoveFocus(false);
    QTest::keyClick(combo, Qt::Key_Down);
    // One key press must give exactly one call. ASSERT stops the test if there was none, because
    // seen[0] would then read outside the vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1.0); // the handler saw the value before the write
    EXPECT_EQ(param->GetDouble(), 2.0);
}

TEST_F(ComboBoxTest, LeavingClosesTheListWithoutWriting)
{
    combo->showPopup();
    KeyInList(Qt::Key_Down);
    // Moving the focus away closes the list, yet the item reached with Down is not written: the
    // parameter stays at 1.
    next->setFocus();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(param->GetDouble(), 1.0);
}

TEST_F(ComboBoxTest, EnteringSavesTheCurrentItem)
{
    // The combo has to lose the focus first, so that the setFocus below really enters it and saves
    // item 3.
    next->setFocus();
    combo->setCurrentIndex(3); // as the window might set it
    combo->setFocus();
    EXPECT_EQ(combo->SavedIndex(), 3);
    EXPECT_FALSE(combo->Pending());
}

TEST_F(ComboBoxTest, DataMessagesReselectAndSave)
{
    const int raw = 2;
    // The message carries the address of raw, which must stay alive during the call. The combo
    // hands the raw value to its parameter and then shows item 2.
    Perform(combo, WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_EQ(param->RawValue(), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->SavedIndex(), 2);
    // This time the parameter already holds the new value, and the message only tells the combo to
    // select again.
    param->SetData(0);
    param->NotifyData(WM_DATACHANGED, param->AsWParam(), 0);
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ComboBoxTest, ComboWithoutParameterOnlyRemembersTheChoice)
{
    auto* plain = new TQorComboBox(window.get());
    plain->addItems({"One", "Two"});
    // A child added to a window already on screen stays hidden until shown, and a hidden widget
    // cannot take the focus.
    plain->show();
    plain->setFocus();
    plain->SetArrowMoveFocus(false);
    QTest::keyClick(plain, Qt::Key_Down);
    EXPECT_EQ(plain->currentIndex(), 1);
    EXPECT_EQ(plain->SavedIndex(), 1);
    EXPECT_TRUE(plain->InitData());
}

TEST_F(ComboBoxTest, ListenerListFollowsBindingAndDestruction)
{
    EXPECT_TRUE(param->IsInNotificationList(combo));
    delete combo;
    combo = nullptr;
    // A box that had not left the list would remain in it as a dead (null) entry.
    EXPECT_FALSE(param->IsInNotificationList(nullptr));
    TQorNumber* other = Number(0, 3, 0, 0);
    auto* c = new TQorComboBox(window.get());
    c->SetNumber(param);
    // Binding to a second parameter must also leave the first one's list, or the combo would go on
    // getting messages from both.
    c->SetNumber(other);
    EXPECT_FALSE(param->IsInNotificationList(c));
    EXPECT_TRUE(other->IsInNotificationList(c));
}

/*
 * A new parameter value is rounded to an item position, saved and selected, while a user's choice
 * goes back as the current index written with SetData. Incoming events are offered to DataMessage
 * first and reach the list only when it declines them.
 */
#include "QorComboBox.h"

#include "NumericConversions.h"

TQorComboBox::TQorComboBox(QWidget* Parent) : TComboBoxKeys(Parent), TBoundField(this)
{
    SetupInternalLabel();
    SetupResizer();
}

TQorComboBox::~TQorComboBox()
{
    ReleaseNeighbours();
    DestroyResizer();
    LeaveParameter();
    DestroyLabel();
}

int TQorComboBox::PositionOf(double Value)
{
    // For values from 0 up this rounds to the nearest position: 2.6 becomes 3.1 and gives 3.
    return TruncToInt(Value + 0.5);
}

void TQorComboBox::ShowData(double v)
{
    const int pos = PositionOf(v);
    SetSavedIndex(pos);
    SelectPosition(pos);
}

void TQorComboBox::Commit()
{
    TComboBoxKeys::Commit();
    // Without a selected item there is no position to write.
    if (Value() && currentIndex() >= 0)
        Value()->SetData(static_cast<double>(currentIndex()));
}

bool TQorComboBox::ArrowClosed(bool Next)
{
    // False means the arrow was not used for a focus move.
    if (!ArrowMoveFocus())
        return false;
    if (Next)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}

bool TQorComboBox::event(QEvent* e)
{
    return DataMessage(e) || TComboBoxKeys::event(e);
}

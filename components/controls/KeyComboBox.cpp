#include "KeyComboBox.h"

TKeyComboBox::TKeyComboBox(QWidget* Parent) : TComboBoxKeys(Parent) {}

bool TKeyComboBox::ArrowClosed(bool Next)
{
    FocusChainTarget(Next);
    return true; // used up even where the chain ends
}

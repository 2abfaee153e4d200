/*
 * Moves the focus along the field's own chain; Enter at its end selects the text.
 */
#include "NumericEdit.h"

TNumericEdit::TNumericEdit(QWidget* Parent) : TNumberField(Parent) {}

void TNumericEdit::EnterMovesOn()
{
    if (!FocusChainTarget(true))
        selectAll(); // end of the chain
}

void TNumericEdit::ArrowMovesOn(bool Next)
{
    FocusChainTarget(Next);
}

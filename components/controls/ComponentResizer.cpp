/*
 * Swaps the hooked control while locked, and restores the earlier lock state only after a new
 * control is hooked.
 */
#include "ComponentResizer.h"

void TComponentResizer::SetOwner(QWidget* control)
{
    if (control == Control())
        return;
    const bool wasLocked = LockControl();
    SetLockControl(true);
    Unhook();
    if (!control)
        return; // no control: stays locked
    Hook(control);
    SetLockControl(wasLocked);
}

#pragma once
// What the value edit and the bound combo box share beyond their parameter: the caption label
// they own and keep beside themselves, and the chain of fields that the arrows (and the value
// edit's Enter) move the focus along: to the neighbour when it can take the focus, otherwise
// to the next or previous control in the window's tab order.

#include "BoundControl.h"
#include "ChildLabel.h"
#include "FieldNeighbours.h"

class TBoundField : public TBoundControl, public TFieldNeighbours
{
public:
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool v) { m_arrowMoveFocus = v; }

    void FocusNextControl();
    void FocusPrevControl();

    // Creates the caption label if there is none (owned by the control, beside it).
    void SetupInternalLabel();

protected:
    using TBoundControl::TBoundControl;

    TChildLabel* FieldLabel() const { return m_label; }
    // Frees the caption label (the control is going away).
    void DestroyLabel();

    TFreeNotifications& Watcher() override { return *this; }
    bool Refers(const QObject* c) const override;
    void Notification(QObject* c, TOperation op) override;

private:
    TChildLabel* m_label = nullptr;
    bool m_arrowMoveFocus = true;
};

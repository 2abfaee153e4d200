/*
 * Adds a caption label and neighbours to the parameter binding, and widens Refers and Notification
 * to cover them.
 */
#include "BoundField.h"

#include "FocusChain.h"

void TBoundField::FocusNextControl()
{
    FocusField(Self(), NextControl(), true);
}

void TBoundField::FocusPrevControl()
{
    FocusField(Self(), PrevControl(), false);
}

void TBoundField::SetupInternalLabel()
{
    if (m_label)
        return;
    m_label = new TChildLabel(Self());
    FreeNotification(m_label);
}

void TBoundField::DestroyLabel()
{
    TChildLabel* l = m_label;
    m_label = nullptr;
    delete l;
}

bool TBoundField::Refers(const QObject* c) const
{
    // A reference left out here would let Unwatch drop a notice that is still needed, and its
    // pointer could dangle.
    return TBoundControl::Refers(c) || TFieldNeighbours::Refers(c) || c == m_label;
}

void TBoundField::Notification(QObject* c, TOperation op)
{
    TBoundControl::Notification(c, op);
    if (op != TOperation::opRemove)
        return;
    ForgetNeighbour(c);
    if (c == m_label)
        m_label = nullptr;
}

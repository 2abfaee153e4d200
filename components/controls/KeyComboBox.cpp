#include "KeyComboBox.h"

TKeyComboBox::TKeyComboBox(QWidget* Parent) : TComboBoxKeys(Parent) {}

TKeyComboBox::~TKeyComboBox()
{
    if (m_next)
        RemoveFreeNotification(m_next);
    if (m_prev)
        RemoveFreeNotification(m_prev);
}

void TKeyComboBox::SetNextControl(QWidget* c)
{
    QWidget* old = m_next;
    m_next = c;
    if (old && old != m_prev)
        RemoveFreeNotification(old);
    if (c)
        FreeNotification(c);
}

void TKeyComboBox::SetPrevControl(QWidget* c)
{
    QWidget* old = m_prev;
    m_prev = c;
    if (old && old != m_next)
        RemoveFreeNotification(old);
    if (c)
        FreeNotification(c);
}

void TKeyComboBox::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_next)
        m_next = nullptr;
    if (c == m_prev)
        m_prev = nullptr;
}

bool TKeyComboBox::ArrowClosed(bool Next)
{
    if (QWidget* target = Next ? GetNextControl() : GetPrevControl())
        target->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true; // used up even where the chain ends
}

#include "NumericEdit.h"

TNumericEdit::TNumericEdit(QWidget* Parent) : TNumberField(Parent) {}

TNumericEdit::~TNumericEdit()
{
    if (m_next)
        RemoveFreeNotification(m_next);
    if (m_prev)
        RemoveFreeNotification(m_prev);
}

void TNumericEdit::SetNextControl(QWidget* c)
{
    QWidget* old = m_next;
    m_next = c;
    if (old && old != m_prev)
        RemoveFreeNotification(old);
    if (c)
        FreeNotification(c);
}

void TNumericEdit::SetPrevControl(QWidget* c)
{
    QWidget* old = m_prev;
    m_prev = c;
    if (old && old != m_next)
        RemoveFreeNotification(old);
    if (c)
        FreeNotification(c);
}

void TNumericEdit::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_next)
        m_next = nullptr;
    if (c == m_prev)
        m_prev = nullptr;
}

void TNumericEdit::EnterMovesOn()
{
    if (QWidget* target = GetNextControl())
        target->setFocus(Qt::TabFocusReason);
    else
        selectAll(); // end of the chain
}

void TNumericEdit::ArrowMovesOn(bool Next)
{
    if (QWidget* target = Next ? GetNextControl() : GetPrevControl())
        target->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

/*
 * Keeps the removal notices in step with the neighbour pointers.
 */
#include "FieldNeighbours.h"

#include <QWidget>

void TFieldNeighbours::Relink(QWidget*& Slot, QWidget* c)
{
    QWidget* old = Slot;
    Slot = c;
    // Slot is overwritten first, so Refers(old) no longer counts the link just replaced, only what
    // still points at old.
    if (old && !Refers(old))
        Watcher().RemoveFreeNotification(old);
    if (c)
        Watcher().FreeNotification(c);
}

void TFieldNeighbours::ForgetNeighbour(const QObject* c)
{
    if (c == m_next)
        m_next = nullptr;
    if (c == m_prev)
        m_prev = nullptr;
}

void TFieldNeighbours::ReleaseNeighbours()
{
    if (m_next)
        Watcher().RemoveFreeNotification(m_next);
    if (m_prev)
        Watcher().RemoveFreeNotification(m_prev);
}

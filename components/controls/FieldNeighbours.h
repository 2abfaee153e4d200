#pragma once
// The two neighbours of a field in its window's chain of fields: plain pointers, not owned,
// each forgotten when its control goes. Setting one asks the new target for a removal notice
// and drops the notice on the old target unless another reference of the field still needs it.

#include "Component.h"

#include <QWidget>

class TFieldNeighbours
{
public:
    virtual ~TFieldNeighbours() = default;

    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* c) { Relink(m_next, c); }
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* c) { Relink(m_prev, c); }

protected:
    // The field's removal notices.
    virtual TFreeNotifications& Watcher() = 0;
    // Whether one of the field's references points at c, so that the notice on c stays.
    virtual bool Refers(const QObject* c) const { return c == m_next || c == m_prev; }
    // Clears the neighbours that point at a component being removed.
    void ForgetNeighbour(const QObject* c);
    // Drops the removal notices on both neighbours (the field is going away).
    void ReleaseNeighbours();

private:
    void Relink(QWidget*& Slot, QWidget* c);

    QWidget* m_next = nullptr;
    QWidget* m_prev = nullptr;
};

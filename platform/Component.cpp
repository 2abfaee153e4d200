/*
 * Keeps one destroyed-signal connection per watched object, so a repeated request does not notify
 * twice, and runs Loaded() once per loading bracket.
 */
#include "Component.h"

TFreeNotifications::~TFreeNotifications()
{
    // The lambdas capture this, so they must end here: in a TComponent the QObject base, which
    // deletes the children, is destroyed after this mixin.
    for (auto it = m_watched.begin(); it != m_watched.end(); ++it)
        QObject::disconnect(it.value());
}

void TFreeNotifications::FreeNotification(QObject* c)
{
    if (!c || m_watched.contains(c))
        return;
    QObject* context = NotificationContext();
    m_watched.insert(c, QObject::connect(c, &QObject::destroyed, context, [this, c] {
        m_watched.remove(c);
        Notification(c, TOperation::opRemove);
    }, Qt::DirectConnection));
}

void TFreeNotifications::RemoveFreeNotification(QObject* c)
{
    auto it = m_watched.find(c);
    if (it == m_watched.end())
        return;
    QObject::disconnect(it.value());
    m_watched.erase(it);
}

TComponent::TComponent(QObject* Owner) : QObject(Owner) {}

TComponent::~TComponent()
{
    m_state |= csDestroying;
}

void TComponent::EndLoading()
{
    if (!(m_state & csLoading))
        return;
    m_state &= ~csLoading;
    Loaded();
}

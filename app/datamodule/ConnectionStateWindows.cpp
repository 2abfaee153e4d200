// The windows that are told of the unit's connection, and the posting of WM_CONNECTIONSTATE
// to them for every change the connection reports.
#include "SerialDataModule.h"

#include "ISerialLink.h"
#include "Messages.h"

#include <QMutexLocker>

void TSerialDataModule::AddConnectionStateWindow(QObject* Window)
{
    if (!Window)
        return;
    QMutexLocker hold(&m_stateWindowsLock);
    m_stateWindows.removeAll(nullptr);
    if (m_stateWindows.contains(Window))
        return;
    m_stateWindows.append(Window);
    // A QPointer is cleared at the start of the window's destruction, but a post begun on
    // another thread must end before the window's memory goes: the removal waits for it.
    connect(Window, &QObject::destroyed, this, [this, Window] { RemoveConnectionStateWindow(Window); },
            Qt::DirectConnection);
}

void TSerialDataModule::RemoveConnectionStateWindow(QObject* Window)
{
    QMutexLocker hold(&m_stateWindowsLock);
    for (qsizetype i = m_stateWindows.size() - 1; i >= 0; --i)
        if (!m_stateWindows[i] || m_stateWindows[i] == Window)
            m_stateWindows.removeAt(i);
    if (Window)
        disconnect(Window, &QObject::destroyed, this, nullptr);
}

void TSerialDataModule::PostConnectionState(int Port, int Change)
{
    if (m_probingUnit)
        return;
    const LPARAM connected = Change == CC_CONNECTED ? 1 : 0;
    QMutexLocker hold(&m_stateWindowsLock);
    for (const QPointer<QObject>& w : std::as_const(m_stateWindows))
        PostMessage(w.data(), WM_CONNECTIONSTATE, static_cast<WPARAM>(Port), connected);
}

// What the connection knows of the unit beyond the link's own state: whether a unit that
// was connected has gone, and which device the port is.

#include "QorConnection.h"

bool TQorConnection::UnitLost() const
{
    if (!m_session || !m_loaded || !m_link)
        return false;
    TCriticalSectionLocker hold(m_lock);
    return !m_link->IsConnected();
}

QString TQorConnection::PortDevice() const
{
    if (!m_loaded || !m_link)
        return QString();
    const auto entry = reinterpret_cast<TGetPortDevice>(m_module.Resolve("_GetPortDevice"));
    if (!entry)
        return QString();
    char device[512];
    TCriticalSectionLocker hold(m_lock);
    const int length = entry(m_link, device, int(sizeof device));
    if (length <= 0 || length >= int(sizeof device))
        return QString();
    return QString::fromLocal8Bit(device, length);
}

// What the connection knows of the unit beyond the link's own state: whether a unit that
// was connected has gone, and which device the port is.

#include "QorConnection.h"

// Without an open session the answer is false whatever the link reports, so a unit that was closed
// on purpose does not count as lost.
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
    // Only 1 to 511 is accepted: a length of 512 or more would make the conversion below read past
    // the buffer.
    if (length <= 0 || length >= int(sizeof device))
        return QString();
    return QString::fromLocal8Bit(device, length);
}

bool TQorConnection::SetPortDevice(int Port, const QString& Device)
{
    TCriticalSectionLocker hold(m_lock);
    if (Device.isEmpty())
        m_chosenDevices.remove(Port);
    else
        m_chosenDevices.insert(Port, Device);
    // Every port's choice is sent again, so false can come from a port other than this one.
    return !m_loaded || ApplyPortDevices();
}

bool TQorConnection::ApplyPortDevices(ISerialLink* Link)
{
    const auto entry = reinterpret_cast<TSetPortDevice>(m_module.Resolve("_SetPortDevice"));
    if (!Link)
        Link = m_link;
    if (!entry || !Link)
        return false;
    bool ok = true;
    // The call stands before "&& ok" so that a refusal does not skip later ports: if port 1 is
    // refused, 2 to 4 are still sent and the result is false. A port without a choice sends an
    // empty string, which withdraws an earlier one.
    for (int port = 0; port <= 4; ++port)
        ok = entry(Link, port, m_chosenDevices.value(port).toLocal8Bit().constData()) && ok;
    return ok;
}

ISerialLink* TQorConnection::CreateExtraLink()
{
    TCriticalSectionLocker hold(m_lock);
    if (!m_loaded || !m_createEntry)
        return nullptr;
    ISerialLink* link = m_createEntry();
    // A refused device does not stop the link from being returned.
    if (link && !m_chosenDevices.isEmpty())
        ApplyPortDevices(link);
    return link;
}

void TQorConnection::DestroyExtraLink(ISerialLink* Link)
{
    if (Link && m_destroyEntry)
        m_destroyEntry(Link);
}

bool TQorConnection::SetTranscript(const QString& Path, qint64 MaxBytes)
{
    TCriticalSectionLocker hold(m_lock);
    // Stored before the library is asked, so the path stays set even when opening it fails.
    m_transcriptPath = Path;
    m_transcriptBytes = MaxBytes;
    return !m_loaded || ApplyTranscript();
}

bool TQorConnection::ApplyTranscript()
{
    const auto entry = reinterpret_cast<TSetTranscript>(m_module.Resolve("_SetTranscript"));
    return entry && m_link && entry(m_link, m_transcriptPath.toLocal8Bit().constData(), m_transcriptBytes);
}

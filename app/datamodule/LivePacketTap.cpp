#include "LivePacketTap.h"

#include "Messages.h"
#include "QorPacketData.h"

#include <QMetaObject>

TLivePacketTap::TLivePacketTap(QList<TLiveChannel> Channels, QObject* Parent)
    : QObject(Parent), m_channels(std::move(Channels))
{
}

TLivePacketTap::~TLivePacketTap()
{
    Stop();
}

void TLivePacketTap::Start()
{
    if (m_listening)
        return;
    m_listening = true;
    m_listened.clear();
    for (const TLiveChannel& c : m_channels) {
        c.Item->AddNotificationList(this);
        m_listened << c.Item;
    }
}

void TLivePacketTap::Stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    m_pending = false;
    for (const QPointer<TQorPacketData>& item : m_listened)
        if (item)
            item->RemoveNotificationList(this);
    m_listened.clear();
}

bool TLivePacketTap::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e)) {
        // Every live value of a packet tells of its change in the same cycle: one sample for
        // them all, taken after the cycle, when the last value (and the rules) have run.
        if (m->Msg == WM_DATACHANGED && m_listening && !m_pending) {
            m_pending = true;
            m_pendingTime = QDateTime::currentDateTime();
            QMetaObject::invokeMethod(this, &TLivePacketTap::EmitSample, Qt::QueuedConnection);
        }
        return true;
    }
    return QObject::event(e);
}

void TLivePacketTap::EmitSample()
{
    if (!m_pending)
        return;
    m_pending = false;
    for (const QPointer<TQorPacketData>& item : m_listened)
        if (!item)
            return;
    emit Sample(m_pendingTime, LiveValuesNow(m_channels));
}

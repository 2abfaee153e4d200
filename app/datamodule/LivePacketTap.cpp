#include "LivePacketTap.h"

#include "DataRefresher.h"
#include "Messages.h"
#include "QorPacketData.h"

#include <QMetaObject>

namespace {
// The packet's interval: the live values' own refresh interval.
constexpr int kPacketInterval = 100;
} // namespace

TLivePacketTap::TLivePacketTap(TDataRefresher* Refresher, QList<TLiveChannel> Channels, QObject* Parent)
    : QObject(Parent), m_refresher(Refresher), m_channels(std::move(Channels))
{
    if (m_refresher && !m_channels.isEmpty()) {
        const TQorPacketData* first = m_channels.first().Item;
        m_code = first->CodeWord();
        m_refresher->AddRefresh(this, first->TimeInterval() > 0 ? first->TimeInterval() : kPacketInterval,
                                m_code, -1);
    }
}

TLivePacketTap::~TLivePacketTap()
{
    if (m_refresher && m_code)
        m_refresher->RemoveRefresh(this, m_code, -1);
}

bool TLivePacketTap::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e); m && m->Msg == WM_DATAAVAILABLE) {
        const QDateTime time = QDateTime::currentDateTime();
        // The cycle hands the packet to the live values after or before this target; the
        // sample waits for the end of the cycle.
        QMetaObject::invokeMethod(this, [this, time] { emit Sample(time, LiveValuesNow(m_channels)); },
                                  Qt::QueuedConnection);
        return true;
    }
    return QObject::event(e);
}

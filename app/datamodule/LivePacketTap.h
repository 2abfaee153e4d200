#pragma once
// Hands on every live packet the refresher reads: one sample (time, every live value) per
// packet, taken once the refresh cycle has given the packet to every live value, so the
// values are those their items show (rules such as the engine-stopped speed included).

#include "LiveChannels.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVector>

class TDataRefresher;

class TLivePacketTap : public QObject
{
    Q_OBJECT
public:
    // Registers with the refresher for the live packet of the channels' items.
    TLivePacketTap(TDataRefresher* Refresher, QList<TLiveChannel> Channels, QObject* Parent = nullptr);
    ~TLivePacketTap() override;

    const QList<TLiveChannel>& Channels() const { return m_channels; }

signals:
    void Sample(const QDateTime& Time, const QVector<double>& Values);

protected:
    bool event(QEvent* e) override;

private:
    QPointer<TDataRefresher> m_refresher;
    QList<TLiveChannel> m_channels;
    int m_code = 0;
};

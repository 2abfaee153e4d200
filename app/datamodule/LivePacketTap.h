#pragma once
// Hands on every live packet the refresher reads: one sample (time, every live value) per
// packet, taken once the refresh cycle has given the packet to every live value, so the
// values are those their items show (rules such as the engine-stopped speed included).
//
// The tap listens to the live values themselves: it reads nothing from the unit and adds no
// entry to the refresher, so the packet is read as often with the tap as without it. It
// listens only between Start and Stop.

#include "LiveChannels.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVector>

class TQorPacketData;

class TLivePacketTap : public QObject
{
    Q_OBJECT
public:
    explicit TLivePacketTap(QList<TLiveChannel> Channels, QObject* Parent = nullptr);
    ~TLivePacketTap() override;

    const QList<TLiveChannel>& Channels() const { return m_channels; }

    void Start();
    // Stops listening; a sample already on its way is dropped.
    void Stop();
    bool Listening() const { return m_listening; }

signals:
    void Sample(const QDateTime& Time, const QVector<double>& Values);

protected:
    bool event(QEvent* e) override;

private:
    void EmitSample();

    QList<TLiveChannel> m_channels;
    // The items listened to, forgotten when one goes (the data module may end first).
    QList<QPointer<TQorPacketData>> m_listened;
    bool m_listening = false;
    bool m_pending = false; // a sample of the running cycle is on its way
    QDateTime m_pendingTime;
};

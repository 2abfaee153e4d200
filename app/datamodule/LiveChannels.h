#pragma once
// The live values as columns: every live value of the catalogue in creation order, with the
// unit it is shown in, and their current values.

#include <QList>
#include <QString>
#include <QVector>

class TQorPacketData;
class TSerialDataModule;

struct TLiveChannel
{
    QString Name;  // the item's name, e.g. VAL_GIRI
    QString Unit;  // e.g. rpm, V, °C; empty for band numbers
    TQorPacketData* Item = nullptr;
};

QList<TLiveChannel> LiveChannels(const TSerialDataModule& DataModule);

// The channels' current values.
QVector<double> LiveValuesNow(const QList<TLiveChannel>& Channels);

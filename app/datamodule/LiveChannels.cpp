/*
 * Collects the data module's packet items as columns and reads their values. The list is built
 * once by LiveChannels and then passed to LiveValuesNow for each sample, so values and columns
 * keep the same order. The channels only point at the items, which have to outlive the list.
 */
#include "LiveChannels.h"

#include "QorPacketData.h"
#include "SerialDataModule.h"

#include <QHash>

namespace {

// The units the configuration window's live labels show the values in.
QString UnitOf(const QString& Name)
{
    static const QHash<QString, QString> units = {
        {QStringLiteral("VAL_GIRI"), QStringLiteral("rpm")},
        {QStringLiteral("VALORE_LAMBDA"), QStringLiteral("V")},
        {QStringLiteral("VALOR_TPS"), QStringLiteral("V")},
        {QStringLiteral("VALORE_MINIMO_TPS"), QStringLiteral("V")},
        {QStringLiteral("POSIZIONE_ATTUATORE"), QStringLiteral("steps")},
        {QStringLiteral("VALORE_POSIZIONE_DEFAULT"), QStringLiteral("steps")},
        {QStringLiteral("VAL_TEMPERATURA"), QStringLiteral("\u00b0C")},
    };
    // A name not in the table gives an empty unit.
    return units.value(Name);
}

} // namespace

QList<TLiveChannel> LiveChannels(const TSerialDataModule& DataModule)
{
    QList<TLiveChannel> channels;
    // Components of other types fail the cast and are skipped.
    for (QObject* c : DataModule.Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c))
            channels.append({p->Name(), UnitOf(p->Name()), p});
    return channels;
}

QVector<double> LiveValuesNow(const QList<TLiveChannel>& Channels)
{
    QVector<double> values;
    values.reserve(Channels.size());
    // Item is used unchecked, so a channel has to carry one.
    for (const TLiveChannel& c : Channels)
        values.append(c.Item->GetDouble());
    return values;
}

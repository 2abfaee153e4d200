#include "RecordedConfiguration.h"

#include "BackupName.h"
#include "ConfigFile.h"
#include "ConfigurationText.h"
#include "QorNumber.h"
#include "SerialDataModule.h"

QByteArray UnitConfigurationBytes(const QList<QObject*>& Components)
{
    QByteArray bytes(UNIT_CONFIGURATION_SIZE, 0);
    for (QObject* c : Components) {
        auto* n = qobject_cast<TQorNumber*>(c);
        if (!n || !n->ByAddress() || TSerialDataModule::IsCommandItem(n))
            continue;
        const int at = n->Address() - UNIT_CONFIGURATION_FIRST;
        const int length = n->DataLength() == 2 ? 2 : 1;
        if (at < 0 || at + length > UNIT_CONFIGURATION_SIZE)
            continue;
        const int raw = n->RawValue() & n->DataMask();
        bytes[at] = char(quint8(bytes[at]) | (raw & 0xFF));
        if (length == 2)
            bytes[at + 1] = char(quint8(bytes[at + 1]) | ((raw >> 8) & 0xFF));
    }
    return bytes;
}

QByteArray ConfigurationContainer(const QList<QObject*>& Components, QStringList* Failed)
{
    QStringList failed;
    const QByteArray text = ConfigurationText(Components, &failed);
    if (Failed)
        *Failed = failed;
    if (!failed.isEmpty())
        return QByteArray();
    TKeyBlock block;
    DefaultKeyBlock(block);
    return BuildConfigContainer(block, text);
}

QString UnitVersionText(const std::array<std::uint8_t, 6>& Record)
{
    const bool extended = Record[1] == 3;
    return QStringLiteral("%1.%2").arg(extended ? Record[4] : Record[1]).arg(extended ? Record[5] : Record[2]);
}

bool MakeRecordEvent(TSerialDataModule& DataModule, TEventKind Kind, const QString& File, TRecordEvent& Event,
                     QString* Error)
{
    QStringList failed;
    const QByteArray container = ConfigurationContainer(DataModule.Components(), &failed);
    if (container.isEmpty()) {
        if (Error)
            *Error = failed.join(QStringLiteral(", "));
        return false;
    }
    Event = TRecordEvent();
    Event.Kind = Kind;
    Event.File = File;
    Event.Container = container;
    Event.Raw = UnitConfigurationBytes(DataModule.Components());
    if (Kind != TEventKind::Save || DataModule.LinkConnected()) {
        Event.Identification = IdentificationText(DataModule.Identification());
        Event.Version = UnitVersionText(DataModule.Identification());
    }
    return true;
}

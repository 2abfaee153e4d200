/*
 * Turns the items' values in memory into what a records event stores: the configuration file's
 * container, the raw configuration bytes and the unit's identification. MakeRecordEvent builds the
 * container first, because a parameter that cannot be written ends the work before Event is
 * touched.
 */
#include "RecordedConfiguration.h"

#include "BackupName.h"
#include "ConfigFile.h"
#include "ParameterSet.h"
#include "SerialDataModule.h"

QByteArray UnitConfigurationBytes(const QList<QObject*>& Components)
{
    // The bytes a load of these values leaves in the unit: each setting's bits, the later
    // write holding bits two settings share.
    const TParameterSet set = TParameterSet::FromItems(Components);
    QByteArray bytes(UNIT_CONFIGURATION_SIZE, 0);
    const QMap<int, int> written = set.WrittenBits();
    for (auto it = written.begin(); it != written.end(); ++it) {
        // Address 161 becomes offset 0 and 226 offset 65; addresses outside that range are
        // skipped.
        const int at = it.key() - UNIT_CONFIGURATION_FIRST;
        if (at < 0 || at >= UNIT_CONFIGURATION_SIZE)
            continue;
        const int byte = set.ByteAfterLoad(it.key());
        bytes[at] = char(byte & 0xFF);
        // A mask with bits above the low byte means a two-byte value, stored low byte first:
        // 0x1234 at address 170 puts 0x34 at offset 9 and 0x12 at offset 10.
        if (at + 1 < UNIT_CONFIGURATION_SIZE && (it.value() & 0xFF00))
            bytes[at + 1] = char((byte >> 8) & 0xFF);
    }
    return bytes;
}

QByteArray ConfigurationContainer(const QList<QObject*>& Components, QStringList* Failed)
{
    QStringList failed;
    const QByteArray text = TParameterSet::FromItems(Components).Text(&failed);
    // Assigned on success too, which empties a list the caller reuses.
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
    // With 3 in Record[1] the numbers come from Record[4] and Record[5], so 36 and 25 there give
    // "36.25"; otherwise 2 and 7 in Record[1] and Record[2] give "2.7".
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
    // A configuration can be saved with no unit connected; the identification and version then
    // keep their initial values.
    if (Kind != TEventKind::Save || DataModule.LinkConnected()) {
        Event.Identification = IdentificationText(DataModule.Identification());
        Event.Version = UnitVersionText(DataModule.Identification());
    }
    return true;
}

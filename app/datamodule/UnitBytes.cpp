/*
 * Turns a parameter set into the raw bytes behind it, and reads such bytes back from a file's
 * section. ByteParameters groups the parameters by address; UnitBytes merges each group into one
 * byte, UnitBytesText writes the bytes out, and ReadUnitBytes looks up the same addresses.
 */
#include "UnitBytes.h"

#include "CustomIniFile.h"
#include "NumberText.h"

QMap<int, QList<const TParameter*>> ByteParameters(const TParameterSet& Set)
{
    QMap<int, QList<const TParameter*>> byAddress;
    for (const TParameter& p : Set.Parameters())
        if (p.ByAddress && p.Role != TItemRole::Command && p.Role != TItemRole::Live)
            byAddress[p.Address] << &p;
    return byAddress;
}

QMap<int, int> UnitBytes(const TParameterSet& Set)
{
    QMap<int, int> bytes;
    const QMap<int, QList<const TParameter*>> byAddress = ByteParameters(Set);
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it) {
        // A read keeps the whole byte in each parameter sharing it; an edit since then
        // changed only its own bits. Another reading of a setting's byte (an alias) holds no
        // bits of its own: the unit has its setting's.
        QList<const TParameter*> settings;
        for (const TParameter* p : *it)
            if (p->Role == TItemRole::Setting)
                settings << p;
        if (settings.isEmpty())
            settings = *it;
        int byte = settings.first()->Raw & 0xFF;
        // With a first Raw of 0x35, mask 0x0F and bits 0x07 give 0x37; bits outside every mask
        // keep their value from that Raw.
        for (const TParameter* p : settings)
            byte = (byte & ~p->Mask) | p->Bits();
        bytes.insert(it.key(), byte & 0xFF);
    }
    return bytes;
}

QByteArray UnitBytesText(const TParameterSet& Set)
{
    QByteArray text = QByteArray("[") + UNIT_BYTES_SECTION + "]\r\n";
    const QMap<int, int> bytes = UnitBytes(Set);
    // QMap runs in ascending address order, so equal bytes give equal text, which the backup's
    // comparison needs.
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        text += QByteArray::number(it.key()) + '=' + QByteArray::number(it.value()) + "\r\n";
    return text;
}

bool ReadUnitBytes(TCustomIniFile& Ini, const TParameterSet& Layout, QMap<int, int>& Bytes, QStringList& Bad)
{
    const QString section = QString::fromLatin1(UNIT_BYTES_SECTION);
    // Without the section, Bytes and Bad keep what they held.
    if (!Ini.SectionExists(section))
        return false;
    Bytes.clear();
    Bad.clear();
    const QMap<int, QList<const TParameter*>> byAddress = ByteParameters(Layout);
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it) {
        const QString key = QString::number(it.key());
        int value = -1;
        // 255 is accepted, 256 goes to Bad; the result stays true, so callers must look at Bad
        // too.
        if (!TryStrToInt(Ini.ReadString(section, key, QString()), value) || value < 0 || value > 0xFF)
            Bad << QStringLiteral("[%1] %2").arg(section, key);
        else
            Bytes.insert(it.key(), value);
    }
    return true;
}

#include "UnitBytes.h"

#include "CustomIniFile.h"
#include "NumberText.h"
#include "QorNumber.h"
#include "SerialDataModule.h"

QMap<int, QList<TQorNumber*>> ByteParameters(const QList<QObject*>& Components)
{
    QMap<int, QList<TQorNumber*>> byAddress;
    for (QObject* c : Components)
        if (auto* n = qobject_cast<TQorNumber*>(c);
            n && n->ByAddress() && !n->ReadOnly() && !TSerialDataModule::IsCommandItem(n) && n->DataLength() == 1)
            byAddress[n->Address()] << n;
    return byAddress;
}

QMap<int, int> UnitBytes(const QList<QObject*>& Components)
{
    QMap<int, int> bytes;
    const QMap<int, QList<TQorNumber*>> byAddress = ByteParameters(Components);
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it) {
        // A read keeps the whole byte in each parameter sharing it; an edit since then
        // changed only its own bits.
        int byte = it->first()->RawValue() & 0xFF;
        for (const TQorNumber* n : *it)
            byte = (byte & ~n->DataMask()) | (n->RawValue() & n->DataMask());
        bytes.insert(it.key(), byte);
    }
    return bytes;
}

QByteArray UnitBytesText(const QList<QObject*>& Components)
{
    QByteArray text = QByteArray("[") + UNIT_BYTES_SECTION + "]\r\n";
    const QMap<int, int> bytes = UnitBytes(Components);
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        text += QByteArray::number(it.key()) + '=' + QByteArray::number(it.value()) + "\r\n";
    return text;
}

bool ReadUnitBytes(TCustomIniFile& Ini, const QList<QObject*>& Components, QMap<int, int>& Bytes, QStringList& Bad)
{
    const QString section = QString::fromLatin1(UNIT_BYTES_SECTION);
    if (!Ini.SectionExists(section))
        return false;
    Bytes.clear();
    Bad.clear();
    const QMap<int, QList<TQorNumber*>> byAddress = ByteParameters(Components);
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it) {
        const QString key = QString::number(it.key());
        int value = -1;
        if (!TryStrToInt(Ini.ReadString(section, key, QString()), value) || value < 0 || value > 0xFF)
            Bad << QStringLiteral("[%1] %2").arg(section, key);
        else
            Bytes.insert(it.key(), value);
    }
    return true;
}

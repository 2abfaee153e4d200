#include "ReadBack.h"

#include "QorNumber.h"

#include <QHash>

namespace {

// Items that share one byte of the unit read it once; others are read each on its own.
QString ByteKey(const TQorNumber* Item)
{
    if (Item->ByAddress())
        return QStringLiteral("@%1:%2").arg(Item->CodeWord()).arg(Item->Address());
    return Item->Name();
}

} // namespace

void TReadBack::Written(TQorNumber* Item)
{
    if (Item)
        m_written.append({Item, Item->RawValue()});
}

bool TReadBack::Verify(const std::function<void(int Percent)>& Progress)
{
    Different.clear();
    Unread.clear();

    // What each byte should hold: the last write into it (a merged write carries the bits of
    // the other data of the byte as the unit had them).
    QHash<QString, int> expected;
    for (qsizetype i = 0; i < m_written.size(); ++i)
        expected[ByteKey(m_written[i].Item)] = m_written[i].Raw;

    struct TRead
    {
        bool Ok;
        int Raw;
    };
    QHash<QString, TRead> unit;
    QStringList seen;
    const qsizetype n = m_written.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (Progress)
            Progress(int(i * 100 / n));
        TQorNumber* item = m_written[i].Item;
        if (seen.contains(item->Name()))
            continue; // written twice: its last write is the one that counts
        const QString key = ByteKey(item);
        auto it = unit.find(key);
        if (it == unit.end()) {
            int raw = 0;
            const bool ok = item->ReadUnitValue(&raw);
            it = unit.insert(key, {ok, raw});
        }
        seen << item->Name();
        const int mask = item->DataMask();
        if (!it->Ok)
            Unread << item->Name();
        else if ((it->Raw & mask) != (expected.value(key) & mask))
            Different << item->Name();
    }
    if (Progress)
        Progress(100);
    return Different.isEmpty() && Unread.isEmpty();
}

#include "ReadBack.h"

#include "QorNumber.h"

#include <QHash>
#include <QSet>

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

    struct TRead
    {
        bool Ok;
        int Raw;
    };
    QHash<QString, TRead> unit;
    QSet<const TQorNumber*> checked;
    const qsizetype n = m_written.size();
    // From the last write back: each item is checked against its own last write.
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (Progress)
            Progress(int((n - 1 - i) * 100 / n));
        TQorNumber* item = m_written[i].Item;
        if (checked.contains(item))
            continue;
        checked.insert(item);
        const QString key = ByteKey(item);
        const int mask = item->DataMask();
        // The item's own bits as it wrote them, where a later write of the same byte by
        // another datum whose mask overlaps them has not replaced them. (The other bits a
        // merged write carries are the unit's, read just before: they prove nothing.)
        int expected = m_written[i].Raw & mask;
        for (qsizetype j = i + 1; j < n; ++j) {
            if (ByteKey(m_written[j].Item) != key)
                continue;
            const int overlap = m_written[j].Item->DataMask() & mask;
            expected = (expected & ~overlap) | (m_written[j].Raw & overlap);
        }
        auto it = unit.find(key);
        if (it == unit.end()) {
            int raw = 0;
            const bool ok = item->ReadUnitValue(&raw);
            it = unit.insert(key, {ok, raw});
        }
        if (!it->Ok)
            Unread.prepend(item->Name());
        else if ((it->Raw & mask) != expected)
            Different.prepend(item->Name());
    }
    if (Progress)
        Progress(100);
    return Different.isEmpty() && Unread.isEmpty();
}

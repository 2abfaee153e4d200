/*
 * Holds a configuration as plain values copied out of the items, and works out from them the file
 * text and the memory bytes that a load would produce. LoadOrder is the base of the byte
 * calculations: WrittenBits and ByteAfterLoad replay its sequence, and Differences compares their
 * outcome rather than the raw values alone.
 */
#include "ParameterSet.h"

#include "CustomIniFile.h"
#include "ConfigurationText.h"
#include "MemIniData.h"
#include "QorNumber.h"

#include <QtGlobal>

TParameterSet TParameterSet::FromItems(const QList<QObject*>& Components,
                                       const std::function<void(int Percent)>& Progress)
{
    TParameterSet set;
    const qsizetype count = Components.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The share counts components already passed: three of them report 0, 33 and 66, never
        // 100. An empty list does not enter the loop, so there is no division by zero.
        if (Progress)
            Progress(int(i * 100 / count));
        auto* n = qobject_cast<TQorNumber*>(Components[i]);
        if (!n)
            continue;
        TParameter p;
        p.Name = n->Name();
        p.Role = ItemRole(n);
        p.ByAddress = n->ByAddress();
        p.CodeWord = n->CodeWord();
        p.Address = n->ByAddress() ? n->Address() : -1;
        p.Mask = n->DataMask();
        p.Group = n->DataGroup();
        p.Section = n->FileSection();
        // An item without a key name gets an empty key here, which Text relies on to tell what is
        // not kept in files.
        p.Key = n->FileKeyName().isEmpty() ? QString() : n->FileKey();
        p.StoreUserValue = n->StoreUserValue();
        p.Raw = n->RawValue();
        p.User = n->ConvertValueToUser(p.Raw);
        p.FileUser = n->FileUserValue(p.Raw);
        p.MeasureUnit = n->MeasureUnit();
        set.m_parameters << p;
    }
    return set;
}

const TParameter* TParameterSet::Find(const QString& Name) const
{
    for (const TParameter& p : m_parameters)
        if (p.Name == Name)
            return &p;
    return nullptr;
}

bool TParameterSet::SetValue(const QString& Name, int Raw, double User)
{
    return SetValue(Name, Raw, User, User);
}

bool TParameterSet::SetValue(const QString& Name, int Raw, double User, double FileUser)
{
    for (TParameter& p : m_parameters)
        if (p.Name == Name) {
            p.Raw = Raw;
            p.User = User;
            p.FileUser = FileUser;
            return true;
        }
    return false;
}

QByteArray TParameterSet::Text(QStringList* Failed) const
{
    char* block = nullptr;
    QByteArray text;
    {
        // ini works on block through its address, so the inner scope ends it before block is
        // freed; the text is copied out while it still exists.
        TMemIniData ini(&block, 0);
        for (const TParameter& p : m_parameters) {
            if (p.Section.isEmpty() && p.Key.isEmpty())
                continue; // not kept in files
            bool written = false;
            if (p.Section.isEmpty() || p.Key.isEmpty())
                written = false;
            else if (p.StoreUserValue)
                // A value without a user value could not be loaded back: it is not saved.
                written = !IsConversionError(p.FileUser) && ini.WriteFloat(p.Section, p.Key, p.FileUser);
            else
                written = ini.WriteInteger(p.Section, p.Key, p.Raw);
            if (!written && Failed)
                *Failed << p.Name;
        }
        text = ProfileText(ini);
    }
    delete[] block;
    return text;
}

// The pointers lead into m_parameters and hold only while this set exists unchanged. A setting
// whose group is neither 0 nor 1 is left out.
QList<const TParameter*> TParameterSet::LoadOrder() const
{
    QList<const TParameter*> order;
    for (int group = 0; group < 2; ++group)
        for (const TParameter& p : m_parameters)
            if (p.Role == TItemRole::Setting && p.Group == group)
                order << &p;
    return order;
}

QMap<int, int> TParameterSet::WrittenBits() const
{
    QMap<int, int> bits;
    for (const TParameter* p : LoadOrder())
        if (p->ByAddress)
            bits[p->Address] |= p->Mask;
    return bits;
}

int TParameterSet::ByteAfterLoad(int Address) const
{
    int byte = 0;
    // Each write replaces just its own bits. Mask 0x0F with bits 0x05, then mask 0x3C with bits
    // 0x20, gives 0x05, then 0x01 | 0x20 = 0x21: the later setting wins the shared bits 0x0C.
    for (const TParameter* p : LoadOrder())
        if (p->ByAddress && p->Address == Address)
            byte = (byte & ~p->Mask) | p->Bits();
    return byte;
}

QStringList TParameterSet::Differences(const TParameterSet& Other) const
{
    QStringList names;
    for (const TParameter& p : m_parameters) {
        if (p.Role != TItemRole::Setting)
            continue;
        const TParameter* o = Other.Find(p.Name);
        if (!o)
            continue;
        // Because whole loads are compared, a setting whose own bits differ is not reported when a
        // later one overwrites them alike in both sets; a differing shared bit is reported for
        // each setting that covers it.
        const bool differ = p.ByAddress
                                ? ((ByteAfterLoad(p.Address) ^ Other.ByteAfterLoad(p.Address)) & p.Mask) != 0
                                : p.Bits() != o->Bits();
        if (differ)
            names << p.Name;
    }
    return names;
}

bool TParameterSet::operator==(const TParameterSet& Other) const
{
    if (m_parameters.size() != Other.m_parameters.size())
        return false;
    for (qsizetype i = 0; i < m_parameters.size(); ++i) {
        const TParameter& a = m_parameters[i];
        const TParameter& b = Other.m_parameters[i];
        // Order counts, since parameters are paired by position. Bits outside the mask do not:
        // with mask 0x0F, raw values 0x13 and 0x03 are equal.
        if (a.Name != b.Name || a.Bits() != b.Bits())
            return false;
    }
    return true;
}

// The data module's configurations as values: taken from the items, from a configuration
// text (every value the load would write, read and tested before it writes anything, so that
// a refused file leaves the unit as it was), and given back to the items.

#include "SerialDataModule.h"

#include "CustomIniFile.h"
#include "FileValueCheck.h"
#include "MemIniData.h"
#include "Messages.h"
#include "NumberText.h"
#include "QorNumber.h"
#include "UnitBytes.h"

#include "NumericConversions.h"

namespace {

// The user value as the rules read a type: rounded to the nearest whole number.
int WholeValue(double User)
{
    return TruncToInt(User + 0.5);
}

} // namespace

TParameterSet TSerialDataModule::Parameters() const
{
    return TParameterSet::FromItems(m_components);
}

bool TSerialDataModule::FileParameters(const QByteArray& IniText, TParameterSet& Set, QStringList& Names,
                                       QStringList& Details, QStringList* Contradicting)
{
    // Read from the text itself: a file as large as allowed is not copied into a block first.
    TMemIniData ini{QByteArrayView(IniText)};
    return FileParameters(ini, Set, Names, Details, Contradicting);
}

bool TSerialDataModule::FileParameters(TCustomIniFile& Ini, TParameterSet& Set, QStringList& Names,
                                       QStringList& Details, QStringList* Contradicting)
{
    Set = Parameters();
    // The load converts each value with the types the values before it set (the ignition
    // type of pass 0 for the rpm values of pass 1, the TPS type for its thresholds): the
    // same here, and the items get their own conversions back afterwards.
    const TDataModuleRules::TSavedConversions saved(m_rules);

    // A backup's bytes are the values, whatever its text says.
    QMap<int, int> bytes;
    QStringList badBytes;
    if (ReadUnitBytes(Ini, Set, bytes, badBytes)) {
        for (const QString& bad : badBytes) {
            Names << bad;
            Details << bad + QStringLiteral(": not a byte");
        }
        if (!badBytes.isEmpty())
            return false;
        const QList<const TParameter*> order = Set.LoadOrder();
        QList<const TParameter*> all = order;
        for (const TParameter& p : Set.Parameters())
            if (!order.contains(&p))
                all << &p;
        for (const TParameter* p : all) {
            TQorNumber* number = Number(p->Name);
            if (!number || !p->ByAddress || !bytes.contains(p->Address))
                continue;
            const int raw = bytes.value(p->Address);
            const double user = number->ConvertValueToUser(raw);
            if (p->Role == TItemRole::Setting)
                m_rules.ApplyConversionOf(number, WholeValue(user));
            Set.SetValue(p->Name, raw, user, number->FileUserValue(raw));
        }
        return true;
    }

    for (const TParameter* p : Set.LoadOrder()) {
        TQorNumber* number = Number(p->Name);
        if (!number || number->ReadOnly())
            continue;
        if (p->Section.isEmpty() && p->Key.isEmpty())
            continue; // not kept in files
        QString reason;
        int raw = 0;
        if (p->Section.isEmpty() || p->Key.isEmpty()) {
            reason = QStringLiteral("no key");
        } else if (CheckFileValue(*number, Ini, reason, &raw)) {
            const double user = number->ConvertValueToUser(raw);
            m_rules.ApplyConversionOf(number, WholeValue(user));
            Set.SetValue(p->Name, raw, user, number->FileUserValue(raw));
            continue;
        }
        Names << number->Name();
        Details << QStringLiteral("%1 [%2] %3: %4").arg(number->Name(), number->FileSection(), number->FileKey(), reason);
    }
    // Another reading of a setting's byte: the file's value, in memory only.
    for (const TParameter& p : Set.Parameters()) {
        if (p.Role != TItemRole::Alias)
            continue;
        TQorNumber* number = Number(p.Name);
        QString reason;
        int raw = 0;
        if (number && CheckFileValue(*number, Ini, reason, &raw))
            Set.SetValue(p.Name, raw, number->ConvertValueToUser(raw), number->FileUserValue(raw));
    }
    if (!Names.isEmpty())
        return false;

    // Two settings giving the same bits of one byte different values (a bit field and the
    // whole flag byte that holds it): which one the file means cannot be told.
    QStringList contradicting;
    const QList<const TParameter*> order = Set.LoadOrder();
    for (qsizetype i = 0; i < order.size(); ++i)
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            const TParameter& a = *order[i];
            const TParameter& b = *order[j];
            if (!a.ByAddress || !b.ByAddress || a.Address != b.Address || a.Section.isEmpty() || b.Section.isEmpty())
                continue;
            if (((a.Raw ^ b.Raw) & a.Mask & b.Mask) == 0)
                continue;
            const auto line = [&Ini](const TParameter& p) {
                return QStringLiteral("[%1] %2=%3").arg(p.Section, p.Key, Ini.ReadString(p.Section, p.Key, QString()));
            };
            contradicting << line(a) + QStringLiteral(" / ") + line(b);
            if (!Contradicting) {
                Names << a.Name << b.Name;
                Details << line(a) + QStringLiteral(" / ") + line(b) + QStringLiteral(": the same bits, different values");
            }
        }
    if (Contradicting)
        *Contradicting = contradicting;
    return contradicting.isEmpty();
}

void TSerialDataModule::ApplyParameters(const TParameterSet& Set)
{
    QList<TQorNumber*> changed;
    for (const TParameter& p : Set.Parameters())
        if (TQorNumber* number = Number(p.Name)) {
            number->InitData(&p.Raw);
            changed << number;
        }
    // The rules that only convert: the rpm values and the TPS scale follow the new types,
    // the positions the actuator's bounds. Nothing goes to the unit.
    if (m_rules.IsResolved()) {
        for (TQorNumber* type : {RuleItems().TIPO_ACCENSIONE, RuleItems().TIPO_TPS})
            m_rules.ApplyConversionOf(type, type->GetInt());
        m_rules.ApplyActuatorBounds();
    }
    for (TQorNumber* number : changed)
        number->NotifyData(WM_DATACHANGED, number->AsWParam(), 0);
}

QString TSerialDataModule::UserValueText(const TParameterSet& Set, const QString& Name, int Raw)
{
    TQorNumber* number = Number(Name);
    if (!number)
        return QString();
    const TDataModuleRules::TSavedConversions saved(m_rules);
    for (const TQorNumber* type : {RuleItems().TIPO_ACCENSIONE, RuleItems().TIPO_TPS})
        if (const TParameter* p = type ? Set.Find(type->Name()) : nullptr)
            m_rules.ApplyConversionOf(type, WholeValue(p->User));
    const double user = number->ConvertValueToUser(Raw);
    return IsConversionError(user) ? QStringLiteral("?") : FloatToStr(user);
}

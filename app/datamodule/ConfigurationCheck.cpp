// The check of a configuration text before the load writes anything: every value the load
// would write is read and tested first, so that a refused file leaves the unit as it was.

#include "SerialDataModule.h"

#include "CustomIniFile.h"
#include "FileValueCheck.h"
#include "QorNumber.h"

#include <cmath>

namespace {

const char* const kRpmItems[] = {"VAL_GIRI", "GiriPerCambio", "GiriSbananata", "GiriCutOff", "GiriFuoriGiri"};

} // namespace

bool TSerialDataModule::IsCommandItem(const TQorSerialData* Item)
{
    return Item && (Item->Name() == QLatin1String("CHECKUP") || Item->Name() == QLatin1String("RIPROGRAMMAZIONE"));
}

namespace {

struct TFileRaw
{
    TQorNumber* Item;
    int Raw;
};

// The pairs of values that give the same bits of one byte different contents: a bit field
// and the whole flag byte that also holds it. (Two whole-byte parameters at one address are
// two readings of the byte for different set-ups, and the later one is what the unit gets.)
QStringList Contradictions(const QList<TFileRaw>& Values, TCustomIniFile& Ini)
{
    QStringList found;
    for (qsizetype i = 0; i < Values.size(); ++i)
        for (qsizetype j = i + 1; j < Values.size(); ++j) {
            const TQorNumber* a = Values[i].Item;
            const TQorNumber* b = Values[j].Item;
            if (!a->ByAddress() || !b->ByAddress() || a->Address() != b->Address() || (a->FullMask() && b->FullMask()))
                continue;
            const int shared = a->DataMask() & b->DataMask();
            if (((Values[i].Raw ^ Values[j].Raw) & shared) == 0)
                continue;
            const auto line = [&Ini](const TQorNumber* n) {
                return QStringLiteral("[%1] %2=%3")
                    .arg(n->FileSection(), n->FileKey(), Ini.ReadString(n->FileSection(), n->FileKey(), QString()));
            };
            found << line(a) + QStringLiteral(" / ") + line(b);
        }
    return found;
}

} // namespace

bool TSerialDataModule::CheckConfiguration(TCustomIniFile& Ini, QStringList& Names, QStringList& Details,
                                           QStringList& Contradicting)
{
    // The rpm thresholds of pass 1 are converted with the coefficient of the file's own
    // ignition type (the rule sets it when pass 0 writes that type): check them with it, and
    // put the coefficients back afterwards.
    QList<double> coefficients;
    QList<TFileRaw> values;
    for (const char* name : kRpmItems)
        if (const TQorSerialData* item = Item(QLatin1String(name)))
            coefficients << item->CoeffB();

    for (int group = 0; group < 2; ++group) {
        if (group == 1) {
            TQorNumber* ignition = Number(QStringLiteral("TIPO_ACCENSIONE"));
            QString reason;
            if (ignition && !Names.contains(ignition->Name()) && CheckFileValue(*ignition, Ini, reason)) {
                const double value = Ini.ReadFloat(ignition->FileSection(), ignition->FileKey(), 0.0);
                const bool limitsOff = ignition->DisableLimits();
                ignition->SetDisableLimits(true);
                const int raw = ignition->ConvertValueToEcu(value, nullptr);
                ignition->SetDisableLimits(limitsOff);
                SetRpmCoefficient(int(std::trunc(ignition->ConvertValueToUser(raw) + 0.5)));
            }
        }
        for (QObject* c : m_components) {
            auto* number = qobject_cast<TQorNumber*>(c);
            if (!number || number->ReadOnly() || number->DataGroup() != group || IsCommandItem(number))
                continue;
            if (number->FileSection().isEmpty() && number->FileKeyName().isEmpty())
                continue; // not kept in files
            QString reason;
            int raw = 0;
            if (number->FileSection().isEmpty() || number->FileKeyName().isEmpty()) {
                reason = QStringLiteral("no key");
            } else if (CheckFileValue(*number, Ini, reason, &raw)) {
                values.append({number, raw});
                continue;
            }
            Names << number->Name();
            Details << QStringLiteral("%1 [%2] %3: %4")
                           .arg(number->Name(), number->FileSection(), number->FileKey(), reason);
        }
    }

    int i = 0;
    for (const char* name : kRpmItems)
        if (TQorSerialData* item = Item(QLatin1String(name)))
            item->SetCoeffB(coefficients.value(i++));
    Contradicting = Contradictions(values, Ini);
    return Names.isEmpty() && Contradicting.isEmpty();
}

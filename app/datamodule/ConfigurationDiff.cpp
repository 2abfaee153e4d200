#include "ConfigurationDiff.h"

#include "NumberText.h"
#include "OfflineConfiguration.h"
#include "ParameterCaptions.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "SerialDataModule.h"

namespace {

// The parameters a load writes: every scalar parameter that is not read-only.
bool Compared(QObject* c)
{
    auto* number = qobject_cast<TQorNumber*>(c);
    return number && !number->ReadOnly();
}

} // namespace

TConfigurationDiff CompareConfigurations(TSerialDataModule& First, TSerialDataModule& Second)
{
    TConfigurationDiff diff;
    diff.Ok = true;
    for (QObject* c : First.Components()) {
        if (!Compared(c))
            continue;
        auto* a = static_cast<TQorNumber*>(c);
        TQorNumber* b = Second.Number(a->Name());
        if (!b)
            continue;
        // User values, as the file holds them: a masked item's raw value also carries what
        // the link last read of its byte, and a file round trip may move a raw value by one
        // step that shows as the same number.
        const QString first = FloatToStr(a->GetDouble());
        const QString second = FloatToStr(b->GetDouble());
        if (first == second)
            continue;
        TDiffRow row;
        row.Name = a->Name();
        row.Caption = ParameterCaption(First.Translator(), a->Name());
        row.First = first;
        row.Second = second;
        row.Unit = a->MeasureUnit();
        diff.Rows << row;
    }
    return diff;
}

TConfigurationDiff CompareWithFile(TSerialDataModule& Unit, const QString& File)
{
    TOfflineConfiguration file(Unit);
    TConfigurationDiff diff;
    if (!file.Load(File, diff.Error))
        return diff;
    return CompareConfigurations(Unit, file.Module());
}

TConfigurationDiff CompareFiles(TSerialDataModule& Texts, const QString& First, const QString& Second)
{
    TOfflineConfiguration first(Texts);
    TOfflineConfiguration second(Texts);
    TConfigurationDiff diff;
    if (!first.Load(First, diff.Error) || !second.Load(Second, diff.Error))
        return diff;
    diff = CompareConfigurations(first.Module(), second.Module());
    return diff;
}

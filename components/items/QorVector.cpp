#include "QorVector.h"

#include "CustomIniFile.h"
#include "ISerialLink.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "StreamedLists.h"

#include <algorithm>

TQorVector::TQorVector(QObject* Owner, int SerialCode) : TQorSerialData(Owner, SerialCode, sdVector)
{
    FRowIndex = -1;
    FColIndex = -1;
    // The code word carries the dimension from the start, so a read of the whole vector
    // asks for as many values as it holds.
    FCodeWord |= CW_MULTI_VALUE | (FColCount << CW_COLUMNS_SHIFT);
    AllocateMemory();
}

// --- storage --------------------------------------------------------------------------------

void TQorVector::AllocateMemory()
{
    DeallocateMemory();
    FValues.assign(std::size_t(FColCount), 0);
    FDefValues.assign(std::size_t(FColCount), 0.0);
    FStorage = true;
}

void TQorVector::DeallocateMemory()
{
    FValues.clear();
    FDefValues.clear();
    FBackup.Drop();
    FStorage = false;
}

void TQorVector::BackupData()
{
    FBackup.Take(FValues);
}

void TQorVector::DiscardBackup()
{
    FBackup.Drop();
}

void TQorVector::RestoreBackup()
{
    FBackup.RestoreInto(FValues);
}

double TQorVector::GetDefValue(int i) const
{
    return FStorage && i >= 0 && i < int(FDefValues.size()) ? FDefValues[std::size_t(i)] : 0.0;
}

void TQorVector::SetDefValue(int i, double v)
{
    if (FStorage && i >= 0 && i < int(FDefValues.size()))
        FDefValues[std::size_t(i)] = v;
}

// --- dimension and type -------------------------------------------------------------------

void TQorVector::SetArrayDimension(int Value)
{
    ChangeColCount(Value);
}

TVectorType TQorVector::Type() const
{
    if (FColIndex >= 0)
        return vtMatrixCol;
    if (FRowIndex >= 0)
        return vtMatrixRow;
    return vtSingle;
}

void TQorVector::SetType(TVectorType Value)
{
    switch (Value) {
    case vtMatrixRow:
        FColIndex = -1;
        if (FRowIndex < 0)
            FRowIndex = 0;
        break;
    case vtMatrixCol:
        FRowIndex = -1;
        if (FColIndex < 0)
            FColIndex = 0;
        break;
    case vtSingle:
        FRowIndex = -1;
        FColIndex = -1;
        break;
    }
}

void TQorVector::SetRowIndex(int Value)
{
    if (Value >= 0 && Type() == vtMatrixRow)
        FRowIndex = Value;
}

void TQorVector::SetColIndex(int Value)
{
    if (Value >= 0 && Type() == vtMatrixCol)
        FColIndex = Value;
}

// --- reads ----------------------------------------------------------------------------------

bool TQorVector::ReadFromUnit(std::vector<std::int32_t>& Into, int& Status)
{
    const int n = FColCount;
    TCriticalSectionLocker lock(FConnection->Lock());
    ISerialLink* link = FConnection->Link();
    bool ok = true;
    Status = 0;
    if (FByAddress) {
        for (int i = 0; i < n; ++i) {
            ok = link->ReadMemory(FCodeWord, ElementAddress(i), &Into[std::size_t(i)]) && ok;
            Status = link->GetStatus();
            if (Status != 0)
                break;
        }
        return ok;
    }
    if (Type() == vtMatrixCol) {
        for (int i = 0; i < n; ++i) {
            ok = link->ReadMatrixElement(FCodeWord, &Into[std::size_t(i)], i, FColIndex) && ok;
            Status = link->GetStatus();
            if (Status != 0)
                break;
        }
        return ok;
    }
    // The link stores as many values as the code word names: read into room for them all.
    std::vector<std::int32_t> row = CodeWordRow(Into.data(), n);
    if (Type() == vtSingle)
        ok = link->ReadData(FCodeWord, row.data());
    else
        ok = link->ReadElement(FCodeWord, row.data(), FRowIndex); // a whole row: keeps 0x100
    Status = link->GetStatus();
    if (ok)
        std::copy(row.begin(), row.begin() + n, Into.begin());
    return ok;
}

bool TQorVector::Reload()
{
    return ReloadValues([this](int& Status) {
        // Read aside: a failed read leaves every value as it was.
        TRawRow read = FValues;
        const bool ok = ReadFromUnit(read, Status);
        if (ok)
            CopyRawValues(read, FValues);
        return ok;
    });
}

bool TQorVector::GetData(double* Values)
{
    const bool ok = ReloadKeeping();
    if (Values)
        for (int i = 0; i < FColCount && FStorage; ++i)
            Values[i] = ConvertValueToUser(FValues[std::size_t(i)]);
    return ok;
}

bool TQorVector::GetData(double* Value, unsigned i)
{
    if (i >= unsigned(FColCount) || !FStorage) {
        if (Value)
            *Value = 0.0;
        return false;
    }
    const std::int32_t kept = FValues[i];
    const bool ok = Reload();
    if (!ok)
        FValues[i] = kept;
    if (Value)
        *Value = ConvertValueToUser(FValues[i]);
    return ok;
}

// --- writes ---------------------------------------------------------------------------------

bool TQorVector::SetDataInEcu(const int* Raw)
{
    if (!Raw || !FStorage)
        return false;
    const int n = FColCount;
    const std::vector<std::int32_t> values(Raw, Raw + n);
    // A conversion error stands for no raw value: nothing of it reaches the unit or memory.
    if (std::any_of(values.begin(), values.end(), [](int r) { return IsConversionError(r); }))
        return RefuseConversionError();

    const auto write = [&](ISerialLink* link) {
        bool ok = true;
        // The link takes as many values as the code word names.
        std::vector<std::int32_t> row = CodeWordRow(values.data(), n);
        if (FByAddress) {
            for (int i = 0; i < n; ++i)
                ok = link->WriteMemory(FCodeWord, ElementAddress(i), values[std::size_t(i)]) && ok;
        } else if (Type() == vtMatrixCol) {
            for (int i = 0; i < n; ++i)
                ok = link->WriteMatrixElement(FCodeWord, i, FColIndex, values[std::size_t(i)]) && ok;
        } else if (Type() == vtMatrixRow) {
            if (FSingleElementAccess)
                for (int i = 0; i < n; ++i)
                    ok = link->WriteMatrixElement(FCodeWord, FRowIndex, i, values[std::size_t(i)]) && ok;
            else
                ok = link->WriteVectorRow(FCodeWord, row.data(), FRowIndex);
        } else {
            if (FSingleElementAccess)
                for (int i = 0; i < n; ++i)
                    ok = link->WriteElement(FCodeWord, i, values[std::size_t(i)]) && ok;
            else
                ok = link->WriteVector(FCodeWord, row.data());
        }
        return ok;
    };
    return WriteFrame(write, [&] { std::copy(values.begin(), values.end(), FValues.begin()); }, true);
}

bool TQorVector::SetData(const double* Values)
{
    if (FReadOnly || !Values || !FStorage) {
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    // A partial mask needs the bits of the other data: one fresh read serves every element.
    if (!FullMask())
        LoadQuietly();
    std::vector<int> raw(static_cast<std::size_t>(FColCount));
    for (int i = 0; i < FColCount; ++i) {
        int r = ConvertValueToEcu(Values[i], nullptr);
        if (!FullMask() && !IsConversionError(r))
            r = MergeMasked(FValues[std::size_t(i)], r);
        raw[std::size_t(i)] = r;
    }
    return SetDataInEcu(raw.data());
}

bool TQorVector::SetEcuData(const int* Raw)
{
    if (FReadOnly || !Raw || !FStorage)
        return false;
    if (FullMask())
        return SetDataInEcu(Raw);
    if (!LoadQuietly())
        return false;
    std::vector<int> merged(static_cast<std::size_t>(FColCount));
    for (int i = 0; i < FColCount; ++i)
        merged[std::size_t(i)] = MergeMasked(FValues[std::size_t(i)], Raw[i]);
    return SetDataInEcu(merged.data());
}

bool TQorVector::SetData(double Value, unsigned i)
{
    if (i >= unsigned(FColCount) || !FStorage)
        return false;
    if (FReadOnly) {
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    const int raw = ConvertValueToEcu(Value, &FValues[i]);
    if (IsConversionError(raw))
        return RefuseConversionError();
    const auto write = [this, i, raw](ISerialLink* link) {
        if (FByAddress)
            return link->WriteMemory(FCodeWord, ElementAddress(int(i)), raw);
        if (Type() == vtSingle)
            return link->WriteElement(FCodeWord, int(i), raw);
        if (Type() == vtMatrixRow)
            return link->WriteMatrixElement(FCodeWord, FRowIndex, int(i), raw);
        return link->WriteMatrixElement(FCodeWord, int(i), FColIndex, raw);
    };
    // One element written leaves the others as current as they were.
    return WriteFrame(write, [this, i, raw] { FValues[i] = raw; }, FLoaded);
}

bool TQorVector::Download()
{
    const std::vector<std::int32_t> values = FValues;
    return SetDataInEcu(values.data());
}

void TQorVector::UpdateData(void*) {}

bool TQorVector::ResetDefault(bool Write)
{
    if (!FStorage)
        return false;
    if (!FullMask())
        LoadQuietly();
    for (int i = 0; i < FColCount; ++i) {
        int r = ConvertValueToEcu(FDefValues[std::size_t(i)], nullptr);
        if (IsConversionError(r))
            continue; // a default without a raw value leaves its element
        if (!FullMask())
            r = MergeMasked(FValues[std::size_t(i)], r);
        FValues[std::size_t(i)] = r;
    }
    const bool ok = Write ? Download() : true;
    if (ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

// --- configuration file ---------------------------------------------------------------------

QString TQorVector::FileKey(int i) const
{
    switch (Type()) {
    case vtMatrixRow:
        return FFileKeyName + QString::number(FRowIndex) + QLatin1Char('_') + QString::number(i);
    case vtMatrixCol:
        return FFileKeyName + QString::number(i) + QLatin1Char('_') + QString::number(FColIndex);
    case vtSingle:
        break;
    }
    return FFileKeyName + QString::number(i);
}

bool TQorVector::WriteToFile(TCustomIniFile* File)
{
    bool ok = false;
    if (!FileNamesGiven(File, ok))
        return ok;
    ok = true;
    for (int i = 0; i < FColCount && FStorage; ++i)
        ok = File->WriteFloat(FFileSection, FileKey(i), FileValue(FValues[std::size_t(i)])) && ok;
    return ok;
}

bool TQorVector::ReadFromFile(TCustomIniFile* File)
{
    bool result = false;
    if (!FileNamesGiven(File, result))
        return result;
    if (!FStorage)
        return false;
    // The bits of the other data come fresh from the unit (kept values when it fails).
    if (!FullMask())
        LoadQuietly();
    TRawRow work = FValues;
    // Missing or bad keys leave their element.
    for (int i = 0; i < FColCount; ++i)
        ReadFileElement(File, FileKey(i), FValues[std::size_t(i)], work[std::size_t(i)]);
    if (FOldReadFileMode) {
        CopyRawValues(work, FValues);
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return true;
    }
    const bool ok = SetEcuData(work.data());
    if (!ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

// --- streamed defaults and HCF export -------------------------------------------------------

QString TQorVector::DefaultValueText() const
{
    QStringList items;
    items << FormatStreamedInt(int(FDefValues.size()));
    for (double d : FDefValues)
        items << FormatStreamedFloat(d);
    return JoinStreamedList(items);
}

void TQorVector::SetDefaultValueText(const QString& Text)
{
    QList<double> list;
    int count = 0;
    if (!ParseStreamedList(Text, list) || list.isEmpty() || !StreamedValueToInt(list[0], count)
        || count < 0 || count != list.size() - 1)
        return; // malformed: the defaults stay
    if (!FStorage)
        return;
    const int n = std::min(count, int(FDefValues.size()));
    for (int i = 0; i < n; ++i)
        FDefValues[std::size_t(i)] = list[i + 1];
}

bool TQorVector::WriteToHCFFile(FILE* F)
{
    if (!F)
        return false;
    const char* tag = Type() == vtMatrixRow ? "F4" : Type() == vtMatrixCol ? "F5" : "F3";
    const bool head = std::fprintf(F, "%s %X", tag, unsigned(FCodeWord)) > 0;
    return WriteHCFValues(F, FValues) && head;
}

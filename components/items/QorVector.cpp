/*
 * Gives the table its one-row shape: the values live in FValues[0], and the row and column index
 * decide whether the unit is asked for a vector, a matrix row or a matrix column, unless
 * FByAddress selects memory access. Whole-vector writes all end in SetDataInEcu, which expects raw
 * values already merged under a partial mask, so SetData and SetEcuData merge before calling it.
 * Writing one element takes its own path. Both hand WriteFrame the link calls together with the
 * step that stores the new values.
 */
#include "QorVector.h"

#include "CustomIniFile.h"
#include "ISerialLink.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "StreamedLists.h"

#include <algorithm>

TQorVector::TQorVector(QObject* Owner, int SerialCode) : TQorTable(Owner, SerialCode, sdVector)
{
    // Virtual dispatch in a constructor stops at this class, so this runs the version of TQorTable
    // and no override of a further derived class.
    AllocateMemory();
}

const TRawRow& TQorVector::RawValues() const
{
    // Static, so that the reference returned without storage outlives the call.
    static const TRawRow none;
    return FStorage ? FValues[0] : none;
}

double TQorVector::GetDefValue(int i) const
{
    return DefaultAt(0, i);
}

void TQorVector::SetDefValue(int i, double v)
{
    SetDefaultAt(0, i, v);
}

// --- dimension and type -------------------------------------------------------------------

void TQorVector::SetArrayDimension(int Value)
{
    ChangeColCount(Value);
}

TVectorType TQorVector::Type() const
{
    // The column index is tested first and would win if both were set; SetType avoids that by
    // resetting the other index to -1.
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
        // An index already in use survives: a vector on row 3 set to vtMatrixRow again stays on
        // row 3, while one coming from column 5 starts at row 0.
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
    // Type() is derived from the indexes, so accepting a column index in another shape would turn
    // the vector into a matrix column, and accepting a negative one would end that shape.
    if (Value >= 0 && Type() == vtMatrixCol)
        FColIndex = Value;
}

// --- reads ----------------------------------------------------------------------------------

bool TQorVector::ReadFromUnit(TRawRows& Rows, int& Status)
{
    const int n = FColCount;
    TRawRow& Into = Rows[0];
    // Held until the function returns, so that each GetStatus belongs to the link call just before
    // it.
    TCriticalSectionLocker lock(FConnection->Lock());
    ISerialLink* link = FConnection->Link();
    bool ok = true;
    Status = 0;
    if (FByAddress) {
        for (int i = 0; i < n; ++i) {
            // Only a nonzero status ends the loop. A failed call with status 0 lets the next
            // elements be read, and ok stays false because each result is combined with the
            // earlier ones.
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
    // The row can be longer than the vector, so just the first n values are taken.
    if (ok)
        std::copy(row.begin(), row.begin() + n, Into.begin());
    return ok;
}

bool TQorVector::GetData(double* Values)
{
    const bool ok = ReloadKeeping();
    // The array is filled after a failed read too, with the values still in memory. A null Values
    // just triggers the read, and without storage the array is left untouched.
    if (Values)
        for (int i = 0; i < FColCount && FStorage; ++i)
            Values[i] = ConvertValueToUser(FValues[0][std::size_t(i)]);
    return ok;
}

bool TQorVector::GetData(double* Value, unsigned i)
{
    // The index is unsigned, so a negative argument arrives as a very large number and is refused
    // by the same test.
    if (i >= unsigned(FColCount) || !FStorage) {
        if (Value)
            *Value = 0.0;
        return false;
    }
    const std::int32_t kept = FValues[0][i];
    const bool ok = Reload();
    if (!ok)
        FValues[0][i] = kept;
    if (Value)
        *Value = ConvertValueToUser(FValues[0][i]);
    return ok;
}

// --- writes ---------------------------------------------------------------------------------

bool TQorVector::SetDataInEcu(const int* Raw)
{
    // Raw must hold at least FColCount values, as no length is passed along.
    if (!Raw || !FStorage)
        return false;
    const int n = FColCount;
    // Working on a copy keeps the values independent of the caller's buffer during the write.
    const std::vector<std::int32_t> values(Raw, Raw + n);
    // A conversion error stands for no raw value: nothing of it reaches the unit or memory.
    if (std::any_of(values.begin(), values.end(), [](int r) { return IsConversionError(r); }))
        return RefuseConversionError();

    const auto write = [&](ISerialLink* link) {
        bool ok = true;
        // The link takes as many values as the code word names.
        std::vector<std::int32_t> row = CodeWordRow(values.data(), n);
        if (FByAddress) {
            // With FAddress 0x1000 and a data length of 2, element 3 is written at 0x1006. As in
            // the other element loops, a failure does not stop the later writes, so a false result
            // can still mean that some elements were written.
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
    // The whole row is replaced at once, hence true as the last argument, where the write of a
    // single element passes FLoaded.
    return WriteFrame(write, [&] { std::copy(values.begin(), values.end(), FValues[0].begin()); }, true);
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
    // A value that cannot be converted stays in the list as its error, and SetDataInEcu then
    // refuses the whole vector: one bad value among three means none is written.
    for (int i = 0; i < FColCount; ++i) {
        int r = ConvertValueToEcu(Values[i], nullptr);
        if (!FullMask() && !IsConversionError(r))
            r = MergeMasked(FValues[0][std::size_t(i)], r);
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
    // Stricter than SetData, which goes on with the kept values when this read fails.
    if (!LoadQuietly())
        return false;
    std::vector<int> merged(static_cast<std::size_t>(FColCount));
    for (int i = 0; i < FColCount; ++i)
        merged[std::size_t(i)] = MergeMasked(FValues[0][std::size_t(i)], Raw[i]);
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
    // The conversion gets the address of the current element here, unlike the whole-vector
    // SetData, which passes nullptr and merges afterwards. The index check above must come first
    // for that address to be valid.
    const int raw = ConvertValueToEcu(Value, &FValues[0][i]);
    if (IsConversionError(raw))
        return RefuseConversionError();
    const auto write = [this, i, raw](ISerialLink* link) {
        if (FByAddress)
            return link->WriteMemory(FCodeWord, ElementAddress(int(i)), raw);
        if (Type() == vtSingle)
            return link->WriteElement(FCodeWord, int(i), raw);
        if (Type() == vtMatrixRow)
            return link->WriteMatrixElement(FCodeWord, FRowIndex, int(i), raw);
        // In a matrix column the element number is the row, so i and the fixed index change places
        // compared with the matrix row.
        return link->WriteMatrixElement(FCodeWord, int(i), FColIndex, raw);
    };
    // One element written leaves the others as current as they were.
    return WriteFrame(write, [this, i, raw] { FValues[0][i] = raw; }, FLoaded);
}

bool TQorVector::Download()
{
    if (!FStorage)
        return false;
    // Goes out without the fresh read and merge of SetEcuData, so the bits of other data are sent
    // as they stand in FValues; ResetDefault merges before it calls this.
    const TRawRow values = FValues[0];
    return SetDataInEcu(values.data());
}

// --- configuration file ---------------------------------------------------------------------

QString TQorVector::FileKey(int i) const
{
    // The row number comes first in both matrix shapes. With key name K, element 5 gives K2_5 on
    // row 2, K5_2 in column 2 and K5 in a vector of its own.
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

QString TQorVector::ElementKey(int, int c) const
{
    return FileKey(c);
}

bool TQorVector::WriteRawValues(TRawRows& Raw)
{
    return SetEcuData(Raw[0].data());
}

// --- streamed defaults and HCF export -------------------------------------------------------

QString TQorVector::DefaultValueText() const
{
    QStringList items;
    const std::vector<double> none;
    const std::vector<double>& defaults = FDefValues.empty() ? none : FDefValues[0];
    items << FormatStreamedInt(int(defaults.size()));
    for (double d : defaults)
        items << FormatStreamedFloat(d);
    return JoinStreamedList(items);
}

void TQorVector::SetDefaultValueText(const QString& Text)
{
    QList<double> list;
    int count = 0;
    // The leading count must match the number of values that follow: a count of 3 with two values
    // is refused. The test for an empty list has to precede the access to list[0].
    if (!ParseStreamedList(Text, list) || list.isEmpty() || !StreamedValueToInt(list[0], count)
        || count < 0 || count != list.size() - 1)
        return; // malformed: the defaults stay
    if (!FStorage)
        return;
    // A count of 5 with dimension 3 stores three defaults; a count of 2 changes the first two and
    // leaves the third.
    const int n = std::min(count, FColCount);
    for (int i = 0; i < n; ++i)
        FDefValues[0][std::size_t(i)] = list[i + 1];
}

bool TQorVector::WriteToHCFFile(FILE* F)
{
    if (!F)
        return false;
    const char* tag = Type() == vtMatrixRow ? "F4" : Type() == vtMatrixCol ? "F5" : "F3";
    const bool head = std::fprintf(F, "%s %X", tag, unsigned(FCodeWord)) > 0;
    // The values are written even if the header line failed, and the result is true only if both
    // succeeded.
    return WriteHCFValues(F, FStorage ? FValues[0] : TRawRow()) && head;
}

/*
 * Moves a table of raw integers between the unit and memory, converting elements to and from user
 * values for callers. ReadFromUnit picks the link call by access mode and shape: by address,
 * single value, column, row or matrix. Table and row writes prepare a raw table and pass it to
 * WriteRowsInEcu, which checks it before WriteRows sends it; a one-element write picks its own
 * link call. FValues holds the raw values and is sized by FRowCount and FColCount, so methods
 * check FStorage or the indices before touching it.
 */
#include "QorMatrix.h"

#include "CustomIniFile.h"
#include "ISerialLink.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "StreamedLists.h"

#include <algorithm>

namespace {

// Sizes SetType falls back on when the current shape does not suit the requested type.
constexpr int kVectorColumns = 5;
constexpr int kMatrixColumns = 5;
constexpr int kMatrixRows = 4;

} // namespace

TQorMatrix::TQorMatrix(QObject* Owner, int SerialCode) : TQorTable(Owner, SerialCode, sdMatrix)
{
    AllocateMemory();
}

double TQorMatrix::GetDefValue(int r, int c) const
{
    return DefaultAt(r, c);
}

void TQorMatrix::SetDefValue(int r, int c, double v)
{
    SetDefaultAt(r, c, v);
}

// --- dimensions and type ------------------------------------------------------------------

void TQorMatrix::SetColCount(int Value)
{
    if (ChangeColCount(Value))
        NotifyData(WM_CHANGEDATADIM, WPARAM(FColCount), LPARAM(FRowCount));
}

void TQorMatrix::SetRowCount(int Value)
{
    if (ChangeRowCount(Value))
        NotifyData(WM_CHANGEDATADIM, WPARAM(FColCount), LPARAM(FRowCount));
}

TMatrixType TQorMatrix::Type() const
{
    // The type is not stored but follows from the counts: 1 x 5 and 5 x 1 are both vectors, so
    // code that must tell them apart asks IsOneRow or IsOneColumn.
    if (FColCount > 1 && FRowCount > 1)
        return mtMatrix;
    if (FColCount == 1 && FRowCount == 1)
        return mtSingle;
    return mtVector;
}

void TQorMatrix::SetType(TMatrixType Value)
{
    // The storage is released before the counts change and allocated again afterwards, since its
    // size depends on them. Dimensions that already suit the type are kept: one row of 7 set to
    // mtMatrix becomes 4 rows of 7, while the same row set to mtVector stays as it is.
    DeallocateMemory();
    switch (Value) {
    case mtSingle:
        FColCount = 1;
        FRowCount = 1;
        break;
    case mtVector:
        if ((FColCount == 1 && FRowCount == 1) || (FColCount > 1 && FRowCount > 1)) {
            FRowCount = 1;
            FColCount = kVectorColumns;
        }
        break;
    case mtMatrix:
        if (FColCount <= 1)
            FColCount = kMatrixColumns;
        if (FRowCount <= 1)
            FRowCount = kMatrixRows;
        break;
    }
    AllocateMemory();
    NotifyData(WM_CHANGEDATADIM, WPARAM(FColCount), LPARAM(FRowCount));
}

// --- reads ----------------------------------------------------------------------------------

bool TQorMatrix::ReadFromUnit(TRows& Into, int& Status)
{
    // Held for the whole read, so that no other user of the lock gets between a link call and the
    // GetStatus that reports on it.
    TCriticalSectionLocker lock(FConnection->Lock());
    ISerialLink* link = FConnection->Link();
    bool ok = true;
    Status = 0;
    // With the multi-value bit cleared the link is asked for one value, which is all the room a
    // single element offers.
    const int single = FCodeWord & ~CW_MULTI_VALUE;

    if (FByAddress) {
        for (int r = 0; r < FRowCount; ++r)
            for (int c = 0; c < FColCount; ++c) {
                // The call stands left of && so that it runs even after an earlier failure. A
                // nonzero status ends the loop; a false result alone does not.
                ok = link->ReadMemory(FCodeWord, ElementAddress(r, c), &Into[std::size_t(r)][std::size_t(c)]) && ok;
                Status = link->GetStatus();
                if (Status != 0)
                    return ok;
            }
        return ok;
    }
    if (Type() == mtSingle) {
        ok = link->ReadData(single, &Into[0][0]);
        Status = link->GetStatus();
        return ok;
    }
    if (IsOneColumn()) {
        for (int r = 0; r < FRowCount; ++r) {
            ok = link->ReadElement(single, &Into[std::size_t(r)][0], r) && ok;
            Status = link->GetStatus();
            if (Status != 0)
                break;
        }
        return ok;
    }
    // Rows: the link stores as many values as the code word names, so read into room for
    // them all.
    auto readRow = [&](int r) {
        std::vector<std::int32_t> row = CodeWordRow(Into[std::size_t(r)].data(), FColCount);
        const bool rowOk = IsOneRow() ? link->ReadData(FCodeWord, row.data())
                                      : link->ReadElement(FCodeWord, row.data(), r);
        // The buffer may be longer than the table's row, so FColCount values are taken from it. A
        // failed read leaves the row of Into as it was.
        if (rowOk)
            std::copy_n(row.begin(), FColCount, Into[std::size_t(r)].begin());
        return rowOk;
    };
    if (IsOneRow()) {
        ok = readRow(0);
        Status = link->GetStatus();
        return ok;
    }
    for (int r = 0; r < FRowCount; ++r) {
        ok = readRow(r) && ok;
        Status = link->GetStatus();
        if (Status != 0)
            break;
    }
    return ok;
}

void TQorMatrix::ConvertAll(double** Values)
{
    if (!Values)
        return;
    // Null rows are skipped, and without storage the caller's arrays stay unwritten.
    for (int r = 0; r < FRowCount && FStorage; ++r)
        if (Values[r])
            for (int c = 0; c < FColCount; ++c)
                Values[r][c] = ConvertValueToUser(FValues[std::size_t(r)][std::size_t(c)]);
}

bool TQorMatrix::GetData(double** Values)
{
    // Conversion follows whether or not the reload worked, so the return value is the caller's
    // sign that the values are fresh.
    const bool ok = ReloadKeeping();
    ConvertAll(Values);
    return ok;
}

bool TQorMatrix::GetData(double* Row, int r)
{
    if (!InTable(r, 0))
        return false;
    const bool ok = ReloadKeeping();
    if (Row)
        for (int c = 0; c < FColCount; ++c)
            Row[c] = ConvertValueToUser(FValues[std::size_t(r)][std::size_t(c)]);
    return ok;
}

bool TQorMatrix::GetData(double* Value, int r, int c)
{
    if (!InTable(r, c)) {
        if (Value)
            *Value = 0.0;
        return false;
    }
    // A failing reload may already have overwritten this element, so its old value is saved and
    // put back; the caller then gets the last known value along with false.
    const std::int32_t kept = FValues[std::size_t(r)][std::size_t(c)];
    const bool ok = Reload();
    if (!ok)
        FValues[std::size_t(r)][std::size_t(c)] = kept;
    if (Value)
        *Value = ConvertValueToUser(FValues[std::size_t(r)][std::size_t(c)]);
    return ok;
}

double TQorMatrix::GetDouble(int r, int c)
{
    double v = 0.0;
    GetData(&v, r, c);
    return v;
}

int TQorMatrix::GetInt(int r, int c)
{
    return TruncToInt(GetDouble(r, c) + 0.5);
}

// --- writes ---------------------------------------------------------------------------------

bool TQorMatrix::WriteRows(ISerialLink* link, const TRows& Raw, int First, int Last)
{
    // First and Last must lie within the table. The single-value and one-row branches ignore them,
    // having just row 0 to send. A failed call does not stop the later ones, so a false result can
    // mean that part of the range was written.
    bool ok = true;
    auto at = [&Raw](int r, int c) { return Raw[std::size_t(r)][std::size_t(c)]; };
    // Lives outside the lambda so that the pointer rowBuffer returns stays valid until the next
    // row is built.
    std::vector<std::int32_t> row;
    auto rowBuffer = [&](int r) {
        row = CodeWordRow(Raw[std::size_t(r)].data(), FColCount);
        return row.data();
    };

    if (FByAddress) {
        for (int r = First; r <= Last; ++r)
            for (int c = 0; c < FColCount; ++c)
                ok = link->WriteMemory(FCodeWord, ElementAddress(r, c), at(r, c)) && ok;
    } else if (Type() == mtSingle) {
        ok = link->WriteData(FCodeWord, at(0, 0));
    } else if (IsOneRow()) {
        if (FSingleElementAccess)
            for (int c = 0; c < FColCount; ++c)
                ok = link->WriteElement(FCodeWord, c, at(0, c)) && ok;
        else
            ok = link->WriteVector(FCodeWord, rowBuffer(0));
    } else if (IsOneColumn()) {
        for (int r = First; r <= Last; ++r)
            ok = link->WriteElement(FCodeWord, r, at(r, 0)) && ok;
    } else {
        for (int r = First; r <= Last; ++r) {
            if (FSingleElementAccess)
                for (int c = 0; c < FColCount; ++c)
                    ok = link->WriteMatrixElement(FCodeWord, r, c, at(r, c)) && ok;
            else
                ok = link->WriteVectorRow(FCodeWord, rowBuffer(r), r) && ok;
        }
    }
    return ok;
}

bool TQorMatrix::WriteRowsInEcu(const TRows& Raw, int First, int Last)
{
    for (int r = First; r <= Last; ++r)
        for (int c = 0; c < FColCount; ++c)
            if (IsConversionError(Raw[std::size_t(r)][std::size_t(c)]))
                return RefuseConversionError(); // nothing of the write reaches the unit or memory

    // With 4 rows, a write of rows 0 to 3 passes true as the last argument of WriteFrame, while a
    // write of row 2 passes the present FLoaded.
    const bool whole = First == 0 && Last == FRowCount - 1;
    auto keep = [&] {
        for (int r = First; r <= Last; ++r)
            FValues[std::size_t(r)] = Raw[std::size_t(r)];
    };
    // Writing part of the table leaves the rest as current as it was.
    return WriteFrame([&](ISerialLink* link) { return WriteRows(link, Raw, First, Last); }, keep,
                      whole || FLoaded);
}

bool TQorMatrix::SetDataInEcu(int** Raw)
{
    // The values are taken as raw, with no conversion or mask merge; SetEcuData does the merging
    // before it writes when the mask is partial. Each row must hold FColCount values.
    if (!Raw || !FStorage)
        return false;
    TRows table(static_cast<std::size_t>(FRowCount));
    for (int r = 0; r < FRowCount; ++r) {
        if (!Raw[r])
            return false;
        table[std::size_t(r)].assign(Raw[r], Raw[r] + FColCount);
    }
    return WriteRowsInEcu(table, 0, FRowCount - 1);
}

bool TQorMatrix::SetData(double** Values)
{
    if (FReadOnly || !Values || !FStorage) {
        // The notice goes out although nothing was written, so that listeners can show the stored
        // values again in place of a rejected entry.
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    for (int r = 0; r < FRowCount; ++r)
        if (!Values[r])
            return false;
    // Comes before the copy of FValues, so that the copy and the merging start from whatever bits
    // this call brings in.
    ReadMergeBits();
    TRows raw = FValues;
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c)
            raw[std::size_t(r)][std::size_t(c)] = ToEcuMerged(Values[r][c], r, c);
    return WriteRowsInEcu(raw, 0, FRowCount - 1);
}

bool TQorMatrix::SetData(double* Row, int r)
{
    if (!InTable(r, 0) || !Row)
        return false;
    if (FReadOnly) {
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    ReadMergeBits();
    TRows raw = FValues;
    for (int c = 0; c < FColCount; ++c)
        raw[std::size_t(r)][std::size_t(c)] = ToEcuMerged(Row[c], r, c);
    // Both bounds are r, so the error check, the write and the update of FValues touch this row
    // alone.
    return WriteRowsInEcu(raw, r, r);
}

bool TQorMatrix::SetEcuData(int** Raw)
{
    if (FReadOnly || !Raw || !FStorage)
        return false;
    if (FullMask())
        return SetDataInEcu(Raw);
    // A partial mask means the remaining bits must come from the table's present contents. If
    // those cannot be loaded the write is given up, since the merge would have nothing valid to
    // build on.
    if (!LoadQuietly())
        return false;
    TRows merged = FValues;
    for (int r = 0; r < FRowCount; ++r) {
        if (!Raw[r])
            return false;
        for (int c = 0; c < FColCount; ++c) {
            auto& m = merged[std::size_t(r)][std::size_t(c)];
            m = MergeMasked(m, Raw[r][c]);
        }
    }
    return WriteRowsInEcu(merged, 0, FRowCount - 1);
}

bool TQorMatrix::SetData(double Value, int r, int c)
{
    if (!InTable(r, c))
        return false;
    if (FReadOnly) {
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    // This reference into FValues is used again by the callback given to WriteFrame, so the table
    // must not be reallocated before that call returns.
    auto& element = FValues[std::size_t(r)][std::size_t(c)];
    const int raw = ConvertValueToEcu(Value, &element);
    if (IsConversionError(raw))
        return RefuseConversionError();
    // The order of tests matches WriteRows: access by address comes first because it applies to
    // every shape. For a vector the index sent is the position along it, c in a row and r in a
    // column.
    const auto write = [this, r, c, raw](ISerialLink* link) {
        if (FByAddress)
            return link->WriteMemory(FCodeWord, ElementAddress(r, c), raw);
        if (Type() == mtSingle)
            return link->WriteData(FCodeWord, raw);
        if (IsOneRow())
            return link->WriteElement(FCodeWord, c, raw);
        if (IsOneColumn())
            return link->WriteElement(FCodeWord, r, raw);
        return link->WriteMatrixElement(FCodeWord, r, c, raw);
    };
    // One element written leaves the others as current as they were.
    return WriteFrame(write, [&element, raw] { element = raw; }, FLoaded);
}

bool TQorMatrix::Download()
{
    if (!FStorage)
        return false;
    // A copy is passed because the write may store rows into FValues from the very table it was
    // given.
    const TRows values = FValues;
    return WriteRowsInEcu(values, 0, FRowCount - 1);
}

QString TQorMatrix::FileKey(int r, int c) const
{
    // For a key name K, element (2, 3) of a matrix is K2_3, column 3 of a single row is K3, row 2
    // of a single column is K2, and a single value is K0.
    if (Type() == mtMatrix)
        return FFileKeyName + QString::number(r) + QLatin1Char('_') + QString::number(c);
    // A vector (or the single value) is numbered along its one row or column.
    return FFileKeyName + QString::number(FRowCount == 1 ? c : r);
}

QString TQorMatrix::ElementKey(int r, int c) const
{
    return FileKey(r, c);
}

bool TQorMatrix::WriteRawValues(TRawRows& Raw)
{
    // The pointers lead straight into Raw without copying, so Raw needs FRowCount rows of
    // FColCount values each.
    std::vector<int*> rows(static_cast<std::size_t>(FRowCount));
    for (int r = 0; r < FRowCount; ++r)
        rows[std::size_t(r)] = Raw[std::size_t(r)].data();
    return SetEcuData(rows.data());
}

// --- streamed defaults and HCF export -------------------------------------------------------

QString TQorMatrix::DefaultValueText() const
{
    // The two counts come first, then the values row by row: a 2 x 3 table gives 2, 3 and six
    // numbers.
    QStringList items;
    items << FormatStreamedInt(int(FDefValues.size()));
    items << FormatStreamedInt(FDefValues.empty() ? 0 : int(FDefValues[0].size()));
    for (const auto& row : FDefValues)
        for (double d : row)
            items << FormatStreamedFloat(d);
    return JoinStreamedList(items);
}

void TQorMatrix::SetDefaultValueText(const QString& Text)
{
    QList<double> list;
    int rows = 0, cols = 0;
    // The product is formed in 64 bits, so that large counts cannot overflow into a match with the
    // list's length.
    if (!ParseStreamedList(Text, list) || list.size() < 2 || !StreamedValueToInt(list[0], rows)
        || !StreamedValueToInt(list[1], cols) || rows < 0 || cols < 0
        || qint64(rows) * cols != list.size() - 2)
        return; // malformed: the defaults stay
    if (!FStorage)
        return;
    // Only the part common to both sizes is taken; other defaults stay. The index steps by the
    // text's own column count, not the table's: in a 2 x 3 text, element (1, 0) is list[5].
    for (int r = 0; r < std::min(rows, FRowCount); ++r)
        for (int c = 0; c < std::min(cols, FColCount); ++c)
            FDefValues[std::size_t(r)][std::size_t(c)] = list[2 + r * cols + c];
}

bool TQorMatrix::WriteToHCFFile(FILE* F)
{
    if (!F || !FStorage)
        return false;
    const unsigned code = unsigned(FCodeWord);
    bool ok = true;
    switch (Type()) {
    case mtSingle:
        // The cast keeps the bit pattern, so a stored -1 is printed as FFFFFFFF.
        ok = std::fprintf(F, "F0 %X %X\n", code, unsigned(FValues[0][0])) > 0;
        break;
    case mtVector: {
        // One row or one column: its values in order.
        std::vector<std::int32_t> values;
        for (const auto& row : FValues)
            values.insert(values.end(), row.begin(), row.end());
        ok = std::fprintf(F, "F3 %X", code) > 0;
        ok = WriteHCFValues(F, values) && ok;
        break;
    }
    case mtMatrix:
        for (int r = 0; r < FRowCount; ++r) {
            // Each matrix row gets its own line carrying the row number in hex. A failed row makes
            // the result false, but the later rows are still attempted.
            ok = std::fprintf(F, "F4 %X %X", code, unsigned(r)) > 0 && ok;
            ok = WriteHCFValues(F, FValues[std::size_t(r)]) && ok;
        }
        break;
    }
    return ok;
}

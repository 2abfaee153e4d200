/*
 * Keeps a table of raw values in memory and moves it between the unit, the defaults and a
 * configuration file, while derived classes supply the unit access and the file keys. Reads from
 * the unit or a file work on a copy of FValues, and a unit read is copied back only on success.
 * Under a partial mask the bits of the other data have to be in FValues before new values are
 * merged, so ReadMergeBits runs ahead of the loops in ResetDefault and ReadFromFile.
 */
#include "QorTable.h"

#include "CustomIniFile.h"
#include "ISerialLink.h"

TQorTable::TQorTable(QObject* Owner, int SerialCode, SerialDataType Kind) : TQorSerialData(Owner, SerialCode, Kind)
{
    FRowIndex = -1;
    FColIndex = -1;
    // The code word carries the columns from the start, so a read of a whole row asks for
    // as many values as it holds.
    FCodeWord |= CW_MULTI_VALUE | (FColCount << CW_COLUMNS_SHIFT);
}

// --- storage --------------------------------------------------------------------------------

void TQorTable::AllocateMemory()
{
    // Releasing first also drops the backup, so a copy with the old dimensions cannot be restored
    // into the new storage.
    DeallocateMemory();
    FValues.assign(std::size_t(FRowCount), TRawRow(std::size_t(FColCount), 0));
    FDefValues.assign(std::size_t(FRowCount), std::vector<double>(std::size_t(FColCount), 0.0));
    FStorage = true;
}

void TQorTable::DeallocateMemory()
{
    FValues.clear();
    FDefValues.clear();
    FBackup.Drop();
    FStorage = false;
}

void TQorTable::BackupData()
{
    FBackup.Take(FValues);
}

void TQorTable::DiscardBackup()
{
    FBackup.Drop();
}

void TQorTable::RestoreBackup()
{
    FBackup.RestoreInto(FValues);
}

// --- reads ----------------------------------------------------------------------------------

bool TQorTable::Reload()
{
    if (!FLoaded && !FStorage)
        return false;
    return ReloadValues([this](int& Status) {
        // ReadFromUnit may fill some elements before it fails, so it works on a copy and FValues
        // changes only after a successful read.
        TRawRows read = FValues;
        const bool ok = ReadFromUnit(read, Status);
        if (ok)
            CopyRawValues(read, FValues);
        return ok;
    });
}

void TQorTable::ReadMergeBits()
{
    if (!FullMask())
        LoadQuietly();
}

int TQorTable::ToEcuMerged(double UserValue, int r, int c)
{
    int raw = ConvertValueToEcu(UserValue, nullptr);
    // A conversion error is passed on unmerged, because merging could hide it from the caller's
    // check.
    if (!FullMask() && !IsConversionError(raw))
        raw = MergeMasked(FValues[std::size_t(r)][std::size_t(c)], raw);
    return raw;
}

bool TQorTable::ResetDefault(bool Write)
{
    if (!FStorage)
        return false;
    ReadMergeBits();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            const int raw = ToEcuMerged(FDefValues[std::size_t(r)][std::size_t(c)], r, c);
            if (!IsConversionError(raw)) // a default without a raw value leaves its element
                FValues[std::size_t(r)][std::size_t(c)] = raw;
        }
    const bool ok = Write ? Download() : true;
    if (ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

// --- configuration file ---------------------------------------------------------------------

bool TQorTable::WriteToFile(TCustomIniFile* File)
{
    bool ok = false;
    if (!FileNamesGiven(File, ok))
        return ok;
    ok = true;
    for (int r = 0; r < FRowCount && FStorage; ++r)
        for (int c = 0; c < FColCount; ++c)
            ok = File->WriteFloat(FFileSection, ElementKey(r, c), FileValue(FValues[std::size_t(r)][std::size_t(c)]))
                 && ok;
    return ok;
}

bool TQorTable::ReadFromFile(TCustomIniFile* File)
{
    bool result = false;
    if (!FileNamesGiven(File, result))
        return result;
    if (!FStorage)
        return false;
    ReadMergeBits();
    TRawRows work = FValues;
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c)
            ReadFileElement(File, ElementKey(r, c), FValues[std::size_t(r)][std::size_t(c)],
                            work[std::size_t(r)][std::size_t(c)]);
    // The old mode changes memory only; otherwise the values go to the unit through
    // WriteRawValues.
    if (FOldReadFileMode) {
        CopyRawValues(work, FValues);
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return true;
    }
    const bool ok = WriteRawValues(work);
    if (!ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

#include "QorNumber.h"

#include "CustomIniFile.h"
#include "FileValueCheck.h"
#include "NumberText.h"
#include "NumericConversions.h"
#include "ISerialLink.h"
#include "QorConnection.h"

#include <cstdint>

TQorNumber::TQorNumber(QObject* Owner) : TQorSerialData(Owner, 0, sdNumber)
{
    AllocateMemory();
}

TQorNumber::TQorNumber(QObject* Owner, int SerialCode, int RowIndex, int ColIndex)
    : TQorSerialData(Owner, SerialCode, sdNumber)
{
    if (RowIndex >= 0)
        FRowIndex = RowIndex;
    if (ColIndex >= 0)
        FColIndex = ColIndex;
    AllocateMemory();
}

// --- values ---------------------------------------------------------------------------------

bool TQorNumber::GetData(double* Value)
{
    const bool ok = ReloadKeeping();
    if (Value)
        *Value = ConvertValueToUser(FValue);
    return ok;
}

double TQorNumber::GetDouble()
{
    double v = 0.0;
    GetData(&v);
    return v;
}

int TQorNumber::GetInt()
{
    return TruncToInt(GetDouble() + 0.5);
}

bool TQorNumber::SetData(double Value)
{
    if (FReadOnly) {
        // The bound controls show the kept value again.
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return false;
    }
    int raw = ConvertValueToEcu(Value, nullptr);
    // The other data sharing the byte must come from the unit: without them nothing is
    // written (a byte whose other bits are not known would change them).
    if (!IsConversionError(raw) && !FullMask()) {
        if (!LoadQuietly()) {
            FLinkFailed = true;
            return false;
        }
        raw = MergeMasked(FValue, raw);
    }
    return SetDataInEcu(raw);
}

bool TQorNumber::SetEcuData(int Raw)
{
    if (FReadOnly)
        return false;
    if (!FullMask()) {
        if (!LoadQuietly()) {
            FLinkFailed = true;
            return false;
        }
        Raw = MergeMasked(FValue, Raw);
    }
    return SetDataInEcu(Raw);
}

bool TQorNumber::SetDataInEcu(int Raw)
{
    // A conversion error value stands for no raw value at all: it never reaches the unit nor
    // the value in memory. The write fails as a write does, and the controls show the kept
    // value again.
    if (IsConversionError(Raw))
        return RefuseConversionError();

    const auto write = [this, Raw](ISerialLink* link) {
        if (FByAddress)
            return link->WriteMemory(FCodeWord, FAddress, Raw);
        if (Type() == ntSingle)
            return link->WriteData(FCodeWord, Raw);
        if (Type() == ntVectorElement)
            return link->WriteElement(FCodeWord, FRowIndex, Raw);
        return link->WriteMatrixElement(FCodeWord, FRowIndex, FColIndex, Raw);
    };
    // Only a write that went to a connected unit can have reached it unconfirmed.
    const bool attempted = LinkUsable() && LinkConnected();
    const bool ok = WriteFrame(write, [this, Raw] { FValue = Raw; }, true);
    if (!ok && FLinkFailed && attempted && AnswerLost())
        ConfirmFailedWrite();
    return ok;
}

bool TQorNumber::AnswerLost() const
{
    // A refusal is the unit's answer; no answer, a garbled one or a device gone during the
    // exchange leave open whether the unit took the value.
    int status = 0;
    FConnection->WithLink([&status](ISerialLink* Link) {
        status = Link->GetStatus();
        return true;
    });
    return status == SL_TIMEOUT || status == SL_BAD_CHECKSUM || status == SL_NO_DEVICE;
}

void TQorNumber::ConfirmFailedWrite()
{
    // The answer was lost, not necessarily the write: what the unit holds is read back. When
    // that fails too, the value in memory claims nothing.
    FUnknown = true;
    LoadQuietly();
    if (FUnknown && OnValueUnknown)
        OnValueUnknown(this);
    NotifyData(WM_DATACHANGED, AsWParam(), 0);
}

bool TQorNumber::Reload()
{
    if (FLoaded)
        return true;
    FLoaded = false;
    if (!LinkUsable())
        return true; // the value in memory stands while there is no library

    DoBeforeGetData();
    int status = 0;
    if (LinkConnected()) {
        TCriticalSectionLocker lock(FConnection->Lock());
        // Read aside, so that a failed read leaves the value in memory as it was.
        int raw = 0;
        const bool ok = ReadLink(raw);
        if (ok) {
            FValue = raw;
            FUnknown = false;
        }
        FLoaded = ok;
        status = FConnection->Link()->GetStatus();
    } else {
        // The unit is away: the value in memory counts as current, unless the unit was lost
        // during its session (the value is then not the unit's).
        FLoaded = !FConnection->UnitLost();
    }
    return FinishRead(status);
}

bool TQorNumber::ReadLink(int& Raw)
{
    ISerialLink* link = FConnection->Link();
    if (FByAddress)
        return link->ReadMemory(FCodeWord, FAddress, &Raw);
    if (Type() == ntSingle)
        return link->ReadData(FCodeWord, &Raw);
    if (Type() == ntVectorElement)
        return link->ReadElement(FCodeWord, &Raw, FRowIndex);
    return link->ReadMatrixElement(FCodeWord, &Raw, FRowIndex, FColIndex);
}

bool TQorNumber::ReadUnitValue(int* Raw)
{
    if (!Raw || !LinkUsable() || !LinkConnected())
        return false;
    TCriticalSectionLocker lock(FConnection->Lock());
    return ReadLink(*Raw);
}

void TQorNumber::InitData(const int* Raw)
{
    if (!Raw)
        return;
    FValue = *Raw;
    FLoaded = true;
    FUnknown = false;
}

bool TQorNumber::Download()
{
    return SetDataInEcu(FValue);
}

void TQorNumber::UpdateData(void* Packet)
{
    if (!Packet)
        return;
    DoBeforeGetData();
    const auto* b = static_cast<const unsigned char*>(Packet);
    if (FDataLength == 2) {
        const std::uint16_t w = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        FValue = FSigned ? static_cast<std::int16_t>(w) : w;
    } else {
        FValue = FSigned ? static_cast<std::int8_t>(b[0]) : b[0];
    }
    DoGetData();
}

bool TQorNumber::ResetDefault(bool Write)
{
    const int raw = ConvertValueToEcu(FDefaultValue, &FValue);
    // A default without a raw value (not in the table, zero denominator) leaves the value.
    if (IsConversionError(raw))
        return false;
    FValue = raw;
    FUnknown = false;
    const bool ok = Write ? SetDataInEcu(FValue) : true;
    if (ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

// --- storage --------------------------------------------------------------------------------

void TQorNumber::AllocateMemory()
{
    FValue = 0;
    FDefaultValue = 0.0;
}

void TQorNumber::DeallocateMemory() {}

void TQorNumber::BackupData()
{
    FBackup = FValue;
}

void TQorNumber::DiscardBackup() {}

void TQorNumber::RestoreBackup()
{
    FValue = FBackup;
}

// --- addressing -----------------------------------------------------------------------------

TNumberType TQorNumber::Type() const
{
    if (FRowIndex < 0)
        return ntSingle;
    if (FColIndex < 0)
        return ntVectorElement;
    return ntMatrixElement;
}

void TQorNumber::SetType(TNumberType Value)
{
    switch (Value) {
    case ntSingle:
        FRowIndex = -1;
        FColIndex = -1;
        break;
    case ntVectorElement:
        FColIndex = -1;
        if (FRowIndex < 0)
            FRowIndex = 0;
        break;
    case ntMatrixElement:
        if (FRowIndex < 0)
            FRowIndex = 0;
        if (FColIndex < 0)
            FColIndex = 0;
        break;
    }
}

void TQorNumber::SetRowIndex(int Value)
{
    // An item becomes an element only through Type.
    if (Value >= 0 && FRowIndex >= 0)
        FRowIndex = Value;
}

void TQorNumber::SetColIndex(int Value)
{
    if (Value >= 0 && FRowIndex >= 0 && FColIndex >= 0)
        FColIndex = Value;
}

// --- configuration file ---------------------------------------------------------------------

QString TQorNumber::FileKey() const
{
    switch (Type()) {
    case ntVectorElement:
        return FFileKeyName + QString::number(FRowIndex);
    case ntMatrixElement:
        return FFileKeyName + QString::number(FRowIndex) + QLatin1Char('_') + QString::number(FColIndex);
    case ntSingle:
        break;
    }
    return FFileKeyName;
}

bool TQorNumber::WriteToFile(TCustomIniFile* File)
{
    bool result = false;
    if (!FileNamesGiven(File, result))
        return result;
    if (FStoreUserValue) {
        // A value without a user value (a byte outside the table) could not be loaded back:
        // it is not saved.
        const double user = FileUserValue(FValue);
        if (IsConversionError(user))
            return false;
        return File->WriteFloat(FFileSection, FileKey(), user);
    }
    return File->WriteInteger(FFileSection, FileKey(), FValue);
}

bool TQorNumber::LoadsBack(double User, int Raw)
{
    double read = 0.0;
    if (!TryFileStrToFloat(FloatToStr(User), read))
        return false;
    const bool limitsOff = FDisableLimits;
    FDisableLimits = true; // as a load writes it
    const int raw = ConvertValueToEcu(read, nullptr);
    FDisableLimits = limitsOff;
    return !IsConversionError(raw) && RawFitsDatum(*this, raw) && (raw & FDataMask) == (Raw & FDataMask);
}

double TQorNumber::FileUserValue(int Raw)
{
    const double shown = ConvertValueToUser(Raw);
    if (IsConversionError(shown) || LoadsBack(shown, Raw))
        return shown;
    // Rounded to its precision the value would load as another raw value (a step of the
    // precision is wider than a step of the raw value there): the value to as many digits as
    // it takes to load back, unrounded.
    const double precision = FPrecision;
    FPrecision = 0.0;
    const double exact = ConvertValueToUser(Raw);
    FPrecision = precision;
    if (IsConversionError(exact))
        return shown;
    for (int digits = 1; digits <= 15; ++digits) {
        const double v = QString::number(exact, 'g', digits).toDouble();
        if (LoadsBack(v, Raw))
            return v;
    }
    return shown; // no text gives this raw value back (a second form of the same number)
}

bool TQorNumber::ReadFromFile(TCustomIniFile* File)
{
    bool result = false;
    if (!FileNamesGiven(File, result))
        return result;
    const QString key = FileKey();
    if (!File->ValueExists(FFileSection, key))
        return false;

    if (FStoreUserValue) {
        double value = 0.0;
        if (!ReadFileNumber(File, key, value))
            return false;
        if (FOldReadFileMode) {
            const int raw = ConvertValueToEcu(value, &FValue);
            if (IsConversionError(raw)) {
                NotifyData(WM_DATACHANGED, AsWParam(), 0);
                return false;
            }
            FValue = raw;
            NotifyData(WM_DATACHANGED, AsWParam(), 0);
            return true;
        }
        const bool ok = SetData(value);
        if (!ok)
            NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return ok;
    }

    const int value = File->ReadInteger(FFileSection, key, 0);
    if (value != File->ReadInteger(FFileSection, key, 1))
        return false;
    if (FOldReadFileMode) {
        FValue = value;
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
        return true;
    }
    const bool ok = SetEcuData(value);
    if (!ok)
        NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return ok;
}

// --- HCF export -----------------------------------------------------------------------------

bool TQorNumber::WriteToHCFFile(FILE* F)
{
    if (!F)
        return false;
    const unsigned code = static_cast<unsigned>(FCodeWord);
    const unsigned raw = static_cast<unsigned>(FValue);
    int written = 0;
    switch (Type()) {
    case ntSingle:
        written = std::fprintf(F, "F0 %X %X\n", code, raw);
        break;
    case ntVectorElement:
        written = std::fprintf(F, "F1 %X %X %X\n", code, static_cast<unsigned>(FRowIndex), raw);
        break;
    case ntMatrixElement:
        written = std::fprintf(F, "F2 %X %X %X %X\n", code, static_cast<unsigned>(FRowIndex),
                               static_cast<unsigned>(FColIndex), raw);
        break;
    }
    return written > 0;
}

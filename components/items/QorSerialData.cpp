#include "QorSerialData.h"

#include "NumericConversions.h"
#include "CustomIniFile.h"
#include "ISerialLink.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "StreamedLists.h"
#include "Transformation.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A mask is one contiguous run of 1-bits (or 0).
bool IsContiguousMask(int Mask)
{
    const unsigned m = static_cast<unsigned>(Mask);
    if (m == 0)
        return true;
    const unsigned lowest = m & (~m + 1u);
    return ((m + lowest) & m) == 0;
}

double ApplyPrecision(double User, double P)
{
    if (P == 0.0)
        return User;
    const double q = User / P;
    const double hi = std::ceil(q) * P;
    const double lo = std::floor(q) * P;
    // An exact tie goes to the upper multiple.
    return (User - lo) < (hi - User) ? lo : hi;
}

} // namespace

TQorSerialData::TQorSerialData(QObject* Owner, int SerialCode, SerialDataType Kind)
    : TComponent(Owner), FKind(Kind)
{
    FSerialCode = SerialCode >= 0 ? (SerialCode & CW_SERIAL_CODE_MASK) : 0;
    FCodeWord = FSerialCode;
}

TQorSerialData::~TQorSerialData()
{
    DeleteConversionTable();
    for (TQorSerialData* ext : FExtCoeffs)
        if (ext)
            ext->RemoveNotificationList(this);
    // The free notifications end with the TFreeNotifications base.
}

// --- conversion -----------------------------------------------------------------------------

int TQorSerialData::NormaliseRaw(int EcuValue) const
{
    int raw = EcuValue & FDataMask;
    if (FSigned) {
        if (FDataLength == 2)
            raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw & 0xFFFF));
        else
            raw = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw & 0xFF));
    }
    return raw;
}

namespace {

// Interpolation in a table of Count rows (two or more) from the From column to the To column,
// on the first segment whose end reaches v in the From column's direction (the last one
// beyond it). NaN when that segment has no width (equal neighbouring values), which the
// caller reports as not in the table.
double Interpolate(const QVector<double>& From, const QVector<double>& To, int Count, double v)
{
    const bool rising = From[Count - 1] > From[0];
    int i = Count - 1;
    for (int k = 1; k < Count; ++k) {
        if (rising ? From[k] >= v : From[k] <= v) {
            i = k;
            break;
        }
    }
    const double width = From[i] - From[i - 1];
    if (width == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return To[i] - (To[i] - To[i - 1]) * (From[i] - v) / width;
}

} // namespace

double TQorSerialData::TableToUser(double y) const
{
    return Interpolate(FEcuColumn, FUserColumn, FTableCount, y);
}

double TQorSerialData::UserToTable(double x) const
{
    return Interpolate(FUserColumn, FEcuColumn, FTableCount, x);
}

double TQorSerialData::ConvertValueToUser(int EcuValue)
{
    TFourCoefficients k = FCoeffs;
    if (FTransformation == ttFormula || FTransformation == ttNonLinearTabled)
        GetFormulaCoefficients(&k.A, &k.B, &k.C, &k.D);

    const int raw = NormaliseRaw(EcuValue);
    double user = 0.0;
    switch (FTransformation) {
    case ttNone:
        user = raw;
        break;
    case ttFormula:
        if (!k.Forward(raw, &user))
            return ERR_ZERO_DENOMINATOR;
        break;
    case ttTabled: {
        if (!FTablePresent)
            return ERR_NOT_IN_TABLE;
        bool found = false;
        for (int i = 0; i < FTableCount; ++i) {
            if (FEcuColumn[i] == raw) { // the last matching row wins
                user = FUserColumn[i];
                found = true;
            }
        }
        if (!found)
            return ERR_NOT_IN_TABLE;
        break;
    }
    case ttNonLinearTabled: {
        // Fewer than two rows make no segment to interpolate on.
        if (!FTablePresent || FTableCount < 2)
            return ERR_NOT_IN_TABLE;
        double y = 0.0;
        if (!k.Forward(raw, &y))
            return ERR_ZERO_DENOMINATOR;
        user = TableToUser(y);
        if (std::isnan(user))
            return ERR_NOT_IN_TABLE;
        break;
    }
    case ttCustom:
        user = DoConvertValueToUser(raw);
        if (IsConversionError(user))
            return user;
        break;
    }
    return ApplyPrecision(user, FPrecision);
}

int TQorSerialData::ConvertValueToEcu(double UserValue, int* Current)
{
    TFourCoefficients k = FCoeffs;
    if (FTransformation == ttFormula || FTransformation == ttNonLinearTabled)
        GetFormulaCoefficients(&k.A, &k.B, &k.C, &k.D);

    double x = UserValue;
    if (!FDisableLimits && !(FValueMin == 0.0 && FValueMax == 0.0)) {
        if (x > FValueMax)
            x = FValueMax;
        else if (!(x >= FValueMin)) // NaN too
            x = FValueMin;
    }

    // A value that is not a finite number has no raw value: it is reported as not in the
    // table rather than cast (which would be undefined).
    int raw = 0;
    switch (FTransformation) {
    case ttNone:
        if (!std::isfinite(x))
            return ERR_NOT_IN_TABLE;
        raw = TruncToInt(x);
        break;
    case ttFormula: {
        double v = 0.0;
        if (!k.Inverse(x, &v))
            return ERR_ZERO_DENOMINATOR;
        if (!std::isfinite(v))
            return ERR_NOT_IN_TABLE;
        raw = RoundHalfAwayToInt(v);
        break;
    }
    case ttTabled: {
        if (!FTablePresent)
            return ERR_NOT_IN_TABLE;
        int row = -1;
        for (int i = 0; i < FTableCount; ++i) {
            if (FUserColumn[i] == x) { // the first matching row wins
                row = i;
                break;
            }
        }
        if (row < 0)
            return ERR_NOT_IN_TABLE;
        raw = RoundHalfAwayToInt(FEcuColumn[row]);
        break;
    }
    case ttNonLinearTabled: {
        if (!FTablePresent || FTableCount < 2)
            return ERR_NOT_IN_TABLE;
        const double y = UserToTable(x);
        if (!std::isfinite(y))
            return ERR_NOT_IN_TABLE;
        double v = 0.0;
        if (!k.Inverse(y, &v))
            return ERR_ZERO_DENOMINATOR;
        if (!std::isfinite(v))
            return ERR_NOT_IN_TABLE;
        raw = RoundHalfAwayToInt(v);
        break;
    }
    case ttCustom:
        raw = DoConvertValueToEcu(x);
        if (IsConversionError(raw))
            return raw;
        break;
    }

    if (Current && !FullMask()) {
        // The other data sharing the byte must be current: re-read it without telling the
        // listeners. A failed read merges into the value from before the read.
        const int before = *Current;
        if (!LoadQuietly())
            *Current = before;
        return MergeMasked(*Current, raw);
    }
    return raw;
}

double TQorSerialData::GetUserValueFromPacket(const char* p)
{
    int raw = 0;
    if (p) {
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        if (FDataLength == 2) {
            const std::uint16_t w = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
            raw = FSigned ? static_cast<std::int16_t>(w) : w;
        } else {
            raw = FSigned ? static_cast<std::int8_t>(b[0]) : b[0];
        }
    }
    return ConvertValueToUser(raw);
}

void TQorSerialData::GetFormulaCoefficients(double* A, double* B, double* C, double* D)
{
    double* out[4] = {A, B, C, D};
    const double own[4] = {FCoeffs.A, FCoeffs.B, FCoeffs.C, FCoeffs.D};
    for (int k = 0; k < 4; ++k) {
        double v = own[k];
        if (auto* number = qobject_cast<TQorNumber*>(FExtCoeffs[k])) {
            v = number->GetDouble();
            if (FTransformations[k]) {
                double transformed = v;
                if (FTransformations[k]->Transform(v, &transformed) == TR_OK)
                    v = transformed;
            }
        }
        if (out[k])
            *out[k] = v;
    }
}

// --- conversion table -----------------------------------------------------------------------

void TQorSerialData::SetConversionTable(const double* Ecu, const double* User, int Count)
{
    DeleteConversionTable();
    if (!Ecu || !User || Count <= 0)
        return;
    FEcuColumn = QVector<double>(Ecu, Ecu + Count);
    FUserColumn = QVector<double>(User, User + Count);
    FTableCount = Count;
    FTablePresent = true;
}

void TQorSerialData::DeleteConversionTable()
{
    FEcuColumn.clear();
    FUserColumn.clear();
    FTableCount = 0;
    FTablePresent = false;
}

double TQorSerialData::GetEcuTableValue(int i) const
{
    return FTablePresent && i >= 0 && i < FTableCount ? FEcuColumn[i] : 0.0;
}

double TQorSerialData::GetUserTableValue(int i) const
{
    return FTablePresent && i >= 0 && i < FTableCount ? FUserColumn[i] : 0.0;
}

void TQorSerialData::SetEcuTableValue(int i, double v)
{
    if (FTablePresent && i >= 0 && i < FTableCount)
        FEcuColumn[i] = v;
}

void TQorSerialData::SetUserTableValue(int i, double v)
{
    if (FTablePresent && i >= 0 && i < FTableCount)
        FUserColumn[i] = v;
}

// --- streamed forms -------------------------------------------------------------------------

QString TQorSerialData::ConversionTableText() const
{
    const QList<double> values = ConversionTableValues();
    QStringList items;
    items << FormatStreamedInt(int(values.first()));
    for (qsizetype i = 1; i < values.size(); ++i)
        items << FormatStreamedFloat(values[i]);
    return JoinStreamedList(items);
}

QList<double> TQorSerialData::ConversionTableValues() const
{
    if (!FTablePresent)
        return {0.0};
    QList<double> values{double(FTableCount)};
    values << FEcuColumn << FUserColumn;
    return values;
}

void TQorSerialData::SetConversionTableText(const QString& Text)
{
    // A text that is not a count followed by both columns is ignored: the table stays.
    QList<double> v;
    int n = 0;
    if (!ParseStreamedList(Text, v) || v.isEmpty() || !StreamedValueToInt(v[0], n))
        return;
    if (n <= 0) {
        DeleteConversionTable();
        return;
    }
    if (v.size() != 1 + 2 * qint64(n))
        return;
    QVector<double> ecu(v.begin() + 1, v.begin() + 1 + n);
    QVector<double> user(v.begin() + 1 + n, v.end());
    SetConversionTable(ecu.constData(), user.constData(), n);
}

// --- listeners ------------------------------------------------------------------------------

void TQorSerialData::AddNotificationList(QObject* c)
{
    if (!c)
        return;
    FNotificationList.removeAll(QPointer<QObject>()); // listeners already gone
    if (!IsInNotificationList(c))
        FNotificationList.append(QPointer<QObject>(c));
}

void TQorSerialData::RemoveNotificationList(QObject* c)
{
    for (int i = FNotificationList.size() - 1; i >= 0; --i)
        if (FNotificationList[i].data() == c || FNotificationList[i].isNull())
            FNotificationList.removeAt(i);
}

bool TQorSerialData::IsInNotificationList(const QObject* c) const
{
    for (const QPointer<QObject>& p : FNotificationList)
        if (p.data() == c)
            return true;
    return false;
}

void TQorSerialData::NotifyData(unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    QList<const TQorSerialData*> chain{this};
    NotifyChain(Msg, WParam, LParam, chain);
    if (Msg == WM_DATACHANGED && FNotify)
        emit DataChanged();
}

// Chain: the items this message has passed through, so that items that listen to each other
// in a ring pass it round once. A listener that starts a new notification while handling one
// starts a new chain.
void TQorSerialData::NotifyChain(unsigned Msg, WPARAM WParam, LPARAM LParam,
                                 QList<const TQorSerialData*>& Chain)
{
    if (!FNotify)
        return;
    // A listener may remove itself (or others) while it handles the message.
    const QList<QPointer<QObject>> listeners = FNotificationList;
    for (const QPointer<QObject>& p : listeners) {
        QObject* listener = p.data();
        if (!listener || !IsInNotificationList(listener))
            continue;
        if (auto* item = qobject_cast<TQorSerialData*>(listener)) {
            if (Chain.contains(item))
                continue;
            Chain.append(item);
            item->NotifyChain(Msg, WParam, LParam, Chain);
            Chain.removeLast();
        } else {
            Perform(listener, Msg, WParam, LParam);
        }
    }
}

// --- the link -------------------------------------------------------------------------------

bool TQorSerialData::LinkUsable() const
{
    return FConnection && FConnection->LoadDll() && FConnection->Link();
}

bool TQorSerialData::LinkConnected() const
{
    return FConnection->IsUnitConnected();
}

// --- read and write frames ------------------------------------------------------------------

bool TQorSerialData::ReloadKeeping()
{
    BackupData();
    const bool ok = Reload();
    if (ok)
        DiscardBackup();
    else
        RestoreBackup();
    return ok;
}

bool TQorSerialData::LoadQuietly()
{
    const bool notify = FNotify;
    FNotify = false;
    const bool ok = Load();
    FNotify = notify;
    return ok;
}

bool TQorSerialData::FinishRead(int Status)
{
    if (FLoaded)
        DoGetData();
    else
        DoError(false);
    if (Status != 0) {
        DoComError(Status);
        if (Status & SL_NOT_DEFINED)
            FLoaded = true; // the unit has no such datum: do not ask again
    }
    return FLoaded;
}

bool TQorSerialData::ReloadValues(const std::function<bool(int& Status)>& Read)
{
    if (FLoaded)
        return true;
    FLoaded = false;
    if (!FConnection)
        return false;
    if (!LinkUsable()) {
        DoError(false);
        return false;
    }
    DoBeforeGetData();
    int status = 0;
    // The unit away: the values in memory count as current, unless it was lost during its
    // session (then they are not the unit's).
    FLoaded = LinkConnected() ? Read(status) : !FConnection->UnitLost();
    return FinishRead(status);
}

bool TQorSerialData::WriteFrame(const std::function<bool(ISerialLink* Link)>& Write,
                                const std::function<void()>& Keep, bool LoadedAfter)
{
    FLoaded = false;
    FLinkFailed = false;
    // Offline, without the library or with no unit connected, the value stays in memory: the
    // installer edits, saves and loads configurations without a unit either way. (A link
    // refuses every write while it is not connected.)
    const bool usable = LinkUsable();
    if (!usable || !LinkConnected()) {
        // A unit lost during its session did not get the value: that is a failed write, and
        // the value in memory stays the one the unit last had.
        if (usable && FConnection->UnitLost()) {
            FLinkFailed = true;
            DoError(true);
            return false;
        }
        Keep();
        FUnknown = false;
        // Kept as a write the unit took: with no unit to read, the value in memory is the
        // current one (a map edited cell by cell reads its other cells back), and the item's
        // rules run, so that what depends on it (coefficients, other items) follows offline
        // as it does with a unit.
        FLoaded = LoadedAfter;
        DoError(true);
        DoSetData();
        return true;
    }
    DoBeforeSetData();
    bool ok = false;
    ok = FConnection->WithLink(Write);
    if (ok) {
        Keep();
        FUnknown = false;
        FLoaded = LoadedAfter;
        DoSetData();
    } else {
        FLinkFailed = true;
        DoError(true);
    }
    return ok;
}

bool TQorSerialData::RefuseConversionError()
{
    DoError(true);
    NotifyData(WM_DATACHANGED, AsWParam(), 0);
    return false;
}

int TQorSerialData::CodeWordColumns() const
{
    return int((unsigned(FCodeWord) & CW_COLUMNS_MASK) >> CW_COLUMNS_SHIFT);
}

// Dimensions travel in one byte; 256, 512, ... would leave no element.
bool TQorSerialData::ChangeDimension(int Value, int& Count)
{
    if (Value <= 0 || Value == Count || (Value & 0xFF) == 0)
        return false;
    DeallocateMemory();
    Count = Value & 0xFF;
    AllocateMemory();
    return true;
}

bool TQorSerialData::ChangeColCount(int Value)
{
    if (!ChangeDimension(Value, FColCount))
        return false;
    FCodeWord = (FCodeWord & ~CW_COLUMNS_MASK) | (FColCount << CW_COLUMNS_SHIFT);
    return true;
}

bool TQorSerialData::ChangeRowCount(int Value)
{
    return ChangeDimension(Value, FRowCount);
}

std::vector<std::int32_t> TQorSerialData::CodeWordRow(const std::int32_t* Values, int Count) const
{
    std::vector<std::int32_t> row(std::size_t(std::max(Count, CodeWordColumns())), 0);
    if (Values && Count > 0)
        std::copy(Values, Values + Count, row.begin());
    return row;
}

// --- configuration file ---------------------------------------------------------------------

bool TQorSerialData::FileNamesGiven(const TCustomIniFile* File, bool& Result) const
{
    if (FFileSection.isEmpty() && FFileKeyName.isEmpty()) {
        Result = true; // the datum is not saved
        return false;
    }
    if (FFileSection.isEmpty() || FFileKeyName.isEmpty() || !File) {
        Result = false;
        return false;
    }
    return true;
}

bool TQorSerialData::ReadFileNumber(TCustomIniFile* File, const QString& Key, double& Value) const
{
    // Read twice with different defaults: differing results mean the text is no number.
    Value = File->ReadFloat(FFileSection, Key, 0.0);
    return Value == File->ReadFloat(FFileSection, Key, 1.0);
}

bool TQorSerialData::ReadFileElement(TCustomIniFile* File, const QString& Key, int Current, int& Raw)
{
    double v = 0.0;
    if (!File->ValueExists(FFileSection, Key) || !ReadFileNumber(File, Key, v))
        return false;
    int r = FStoreUserValue ? ConvertValueToEcu(v, nullptr) : TruncToInt(v);
    if (FStoreUserValue && IsConversionError(r))
        return false;
    Raw = FullMask() ? r : MergeMasked(Current, r);
    return true;
}

bool TQorSerialData::WriteHCFValues(FILE* F, const std::vector<std::int32_t>& Values)
{
    bool ok = true;
    for (std::int32_t v : Values)
        ok = std::fprintf(F, " %X", unsigned(v)) > 0 && ok;
    return std::fputc('\n', F) != EOF && ok;
}

// --- virtual operations ---------------------------------------------------------------------

void TQorSerialData::DoError(bool Writing)
{
    if (!OnError)
        return;
    int code = -1;
    if (LinkUsable())
        FConnection->WithLink([&code](ISerialLink* Link) {
            code = Link->GetStatus();
            return true;
        });
    OnError(this, code, Writing);
}

void TQorSerialData::DoGetData()
{
    if (OnGetData)
        OnGetData(this);
    NotifyData(WM_DATACHANGED, AsWParam(), 0);
}

void TQorSerialData::DoSetData()
{
    if (OnSetData)
        OnSetData(this);
    NotifyData(WM_DATACHANGED, AsWParam(), 0);
}

void TQorSerialData::DoBeforeGetData()
{
    if (BeforeGetData)
        BeforeGetData(this);
}

void TQorSerialData::DoBeforeSetData()
{
    if (BeforeSetData)
        BeforeSetData(this);
}

void TQorSerialData::DoComError(int Code)
{
    NotifyData(WM_COMERROR, AsWParam(), Code);
}

int TQorSerialData::DoConvertValueToEcu(double UserValue)
{
    int result = 0;
    if (OnConvertToEcu)
        OnConvertToEcu(this, UserValue, result);
    return result;
}

double TQorSerialData::DoConvertValueToUser(int EcuValue)
{
    double result = 0.0;
    if (OnConvertToUser)
        OnConvertToUser(this, EcuValue, result);
    return result;
}

bool TQorSerialData::Load()
{
    FLoaded = false;
    return Reload();
}

void TQorSerialData::Loaded()
{
    TComponent::Loaded();
    ResetDefault(false);
}

// --- properties -----------------------------------------------------------------------------

void TQorSerialData::SetDataLength(int Value)
{
    if ((Value != 1 && Value != 2) || Value == FDataLength)
        return;
    FDataLength = Value;
    AllocateMemory();
    FDataMask = Value == 2 ? 0xFFFF : 0xFF;
    if (Value == 2)
        FCodeWord |= CW_TWO_BYTES;
    else
        FCodeWord &= ~CW_TWO_BYTES;
    FLoaded = false;
}

void TQorSerialData::SetDataMask(int Value)
{
    Value &= FDataLength == 2 ? 0xFFFF : 0xFF;
    if (Value == FDataMask || !IsContiguousMask(Value))
        return;
    AllocateMemory();
    FDataMask = Value;
    FLoaded = false;
}

void TQorSerialData::SetSerialCode(int Value)
{
    if (Value < 0)
        return;
    FSerialCode = Value & CW_SERIAL_CODE_MASK;
    FCodeWord = (FCodeWord & ~CW_SERIAL_CODE_MASK) | FSerialCode;
}

void TQorSerialData::SetSigned(bool Value)
{
    FSigned = Value;
    if (Value)
        FCodeWord |= CW_SIGNED;
    else
        FCodeWord &= ~CW_SIGNED;
}

void TQorSerialData::SetPrecision(double Value)
{
    // NaN would turn every value into NaN: refused with the negative values.
    if (!(Value >= 0.0))
        return;
    FPrecision = Value;
}

void TQorSerialData::SetValueMin(double Value)
{
    if (!IsLoading() && Value > FValueMax)
        return;
    FValueMin = Value;
}

void TQorSerialData::SetValueMax(double Value)
{
    if (!IsLoading() && Value < FValueMin)
        return;
    FValueMax = Value;
}

void TQorSerialData::SetRowIndex(int Value)
{
    if (Value >= -1)
        FRowIndex = Value;
}

void TQorSerialData::SetColIndex(int Value)
{
    if (Value >= -1)
        FColIndex = Value;
}

// --- object references ----------------------------------------------------------------------

bool TQorSerialData::IsReferenced(const QObject* c) const
{
    if (!c)
        return false;
    if (static_cast<const QObject*>(FConnection) == c)
        return true;
    for (int k = 0; k < 4; ++k)
        if (static_cast<const QObject*>(FTransformations[k]) == c
            || static_cast<const QObject*>(FExtCoeffs[k]) == c)
            return true;
    return false;
}

void TQorSerialData::Unwatch(QObject* c)
{
    if (c && !IsReferenced(c))
        RemoveFreeNotification(c);
}

void TQorSerialData::SetConnection(TQorConnection* Value)
{
    if (Value == FConnection)
        return;
    TQorConnection* old = FConnection;
    FConnection = Value;
    Unwatch(old);
    if (Value)
        FreeNotification(Value);
}

TBaseTransformation* TQorSerialData::GetTransformation(int Index) const
{
    return Index >= 0 && Index < 4 ? FTransformations[Index] : nullptr;
}

void TQorSerialData::SetTransformation(int Index, TBaseTransformation* Value)
{
    if (Index < 0 || Index >= 4 || Value == FTransformations[Index])
        return;
    TBaseTransformation* old = FTransformations[Index];
    FTransformations[Index] = Value;
    Unwatch(old);
    if (Value) {
        FreeNotification(Value);
        Load();
    }
}

TQorSerialData* TQorSerialData::GetExtCoeff(int Index) const
{
    return Index >= 0 && Index < 4 ? FExtCoeffs[Index] : nullptr;
}

void TQorSerialData::SetExtCoeff(int Index, TQorSerialData* Value)
{
    if (Index < 0 || Index >= 4)
        return;
    if (Value && (Value == this || !qobject_cast<TQorNumber*>(Value)))
        return;
    if (Value == FExtCoeffs[Index])
        return;
    TQorSerialData* old = FExtCoeffs[Index];
    FExtCoeffs[Index] = Value;
    if (old) {
        bool stillUsed = false;
        for (TQorSerialData* ext : FExtCoeffs)
            stillUsed = stillUsed || ext == old;
        if (!stillUsed)
            old->RemoveNotificationList(this);
        Unwatch(old);
    }
    if (Value) {
        Value->AddNotificationList(this);
        FreeNotification(Value);
    }
}

void TQorSerialData::Notification(QObject* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (op != TOperation::opRemove)
        return;
    if (static_cast<QObject*>(FConnection) == c)
        FConnection = nullptr;
    for (int k = 0; k < 4; ++k) {
        if (static_cast<QObject*>(FTransformations[k]) == c)
            FTransformations[k] = nullptr;
        if (static_cast<QObject*>(FExtCoeffs[k]) == c)
            FExtCoeffs[k] = nullptr;
    }
}

bool IsQorSerialData(const QObject* c)
{
    return qobject_cast<const TQorSerialData*>(c) != nullptr;
}

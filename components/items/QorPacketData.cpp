/*
 * Holds one raw datum cut from a unit's packet and converts it to a user value on request. Records
 * enter through UpdateData, either from the refresher or from Reload, which builds the same layout
 * itself; InitData sets the datum from a user value instead. The refresher's entry is keyed by
 * item and code word, and FRegistered says whether one exists, so a new code word means removing
 * the entry under the old one first. File, download and default operations just return false.
 */
#include "QorPacketData.h"

#include "ISerialLink.h"
#include "NumericConversions.h"

#include <cstring>

namespace {

constexpr int kMinTimeInterval = 20;

} // namespace

TQorPacketData::TQorPacketData(QObject* Owner) : TQorPacketData(Owner, 0) {}

TQorPacketData::TQorPacketData(QObject* Owner, int SerialCode)
    : TQorSerialData(Owner, SerialCode, sdPacket)
{
    ResetData();
}

TQorPacketData::~TQorPacketData()
{
    if (FDataRefresher && FRegistered)
        FDataRefresher->RemoveRefresh(this, FCodeWord, -1);
    if (FDataRefresher)
        RemoveFreeNotification(FDataRefresher);
}

void TQorPacketData::ResetData()
{
    if (FDataRefresher)
        SetDataRefresher(nullptr);
    FColCount = 1;
    FRowCount = 1;
    FColIndex = -1;
    FRowIndex = -1;
    FValue = 0;
    // The OR keeps the serial code, length and sign bits already in the word. It must follow the
    // detach above, which removes the entry under the word it was added with.
    FCodeWord |= CW_PACKET;
    FReadOnly = true;
    FTimeInterval = 1000;
    FActive = false;
    FOffset = 0;
    FDataRefresher = nullptr;
    FRegistered = false;
}

// --- registration ----------------------------------------------------------------------------

void TQorPacketData::SetActive(bool Value)
{
    FActive = Value;
    if (!FDataRefresher)
        return;
    // The entry is added even when Value is false, and then suspended at once. Without a refresher
    // only the flag is kept, and SetDataRefresher applies it later.
    if (!FRegistered) {
        FDataRefresher->AddRefresh(this, FTimeInterval, FCodeWord, -1);
        FRegistered = true;
    }
    if (FActive)
        FDataRefresher->ResumeRefresh(this, FCodeWord, -1);
    else
        FDataRefresher->SuspendRefresh(this, FCodeWord, -1);
}

void TQorPacketData::SetTimeInterval(int Value)
{
    if (Value < kMinTimeInterval)
        return;
    FTimeInterval = Value;
    if (FRegistered && FDataRefresher)
        FDataRefresher->AddRefresh(this, FTimeInterval, FCodeWord, -1);
}

void TQorPacketData::FollowCodeWord(const std::function<void()>& Change, bool Always)
{
    const int old = FCodeWord;
    Change();
    if (!FRegistered || !FDataRefresher || (!Always && FCodeWord == old))
        return;
    FDataRefresher->RemoveRefresh(this, old, -1);
    FDataRefresher->AddRefresh(this, FTimeInterval, FCodeWord, -1);
    // The suspension went with the removed entry, so an inactive item has to suspend the new one.
    if (!FActive)
        FDataRefresher->SuspendRefresh(this, FCodeWord, -1);
}

void TQorPacketData::SetSerialCode(int Value)
{
    // The base ignores a negative code too, but with Always true FollowCodeWord would still remove
    // and add the entry.
    if (Value < 0)
        return;
    FollowCodeWord([this, Value] { TQorSerialData::SetSerialCode(Value); }, true);
}

void TQorPacketData::SetDataLength(int Value)
{
    // A real change of length makes the base call AllocateMemory, so the value is 0 until the next
    // datum is taken.
    FollowCodeWord([this, Value] { TQorSerialData::SetDataLength(Value); }, false);
}

void TQorPacketData::SetSigned(bool Value)
{
    FollowCodeWord([this, Value] { TQorSerialData::SetSigned(Value); }, false);
}

void TQorPacketData::SetDataRefresher(TDataRefresher* Value)
{
    if (FDataRefresher) {
        RemoveFreeNotification(FDataRefresher);
        if (FRegistered)
            FDataRefresher->RemoveRefresh(this, FCodeWord, -1);
    }
    if (Value)
        FreeNotification(Value);
    FDataRefresher = Value;
    // Cleared first so that SetActive adds an entry with the new refresher, running or suspended
    // as FActive says.
    FRegistered = false;
    SetActive(FActive);
}

void TQorPacketData::Notification(QObject* c, TOperation op)
{
    TQorSerialData::Notification(c, op);
    if (op == TOperation::opRemove && c && c == FDataRefresher) {
        FDataRefresher = nullptr;
        // Unlike SetDataRefresher(nullptr), losing the refresher also clears FActive, so one
        // assigned later starts suspended.
        FActive = false;
        FRegistered = false;
    }
}

// --- values --------------------------------------------------------------------------------

void TQorPacketData::UpdateData(void* Record)
{
    if (!Record)
        return;
    const auto* rec = static_cast<const unsigned char*>(Record);
    std::int32_t count = 0;
    std::memcpy(&count, rec, sizeof count);
    // With a count of 4 and a size of 2, offsets 0 to 2 are taken and 3 is refused.
    const int size = FDataLength == 2 ? 2 : 1;
    // Only bytes the link returned are taken; a datum outside them leaves the value alone.
    if (FOffset < 0 || count < size || FOffset > count - size)
        return;
    DoBeforeGetData();
    const unsigned char* p = rec + sizeof count + FOffset;
    if (size == 2) {
        // Low byte first: FE FF gives 0xFFFE, kept as -2 when signed and 65534 when not. The data
        // mask is applied only on conversion.
        const std::uint16_t w = std::uint16_t(p[0] | (p[1] << 8));
        FValue = FSigned ? std::int32_t(std::int16_t(w)) : std::int32_t(w);
    } else {
        FValue = FSigned ? std::int32_t(std::int8_t(p[0])) : std::int32_t(p[0]);
    }
    DoGetData();
}

bool TQorPacketData::Reload()
{
    FLoaded = false;
    if (!FDataRefresher)
        return false;
    TQorConnection* c = FDataRefresher->Connection();
    if (!c || !c->LoadDll())
        return false;

    unsigned char buffer[kPacketBufferSize] = {};
    int length = kPacketCapacity;
    int status = 0;
    const bool unitThere = c->WithLink([&](ISerialLink* link) {
        if (!link->IsConnected())
            return false;
        FLoaded = link->ReadPacket(FCodeWord, buffer + sizeof(std::int32_t), &length);
        status = link->GetStatus();
        // True even when the read failed, so that false means only that no connected unit was
        // reached; that case returns without DoError.
        return true;
    });
    if (!unitThere)
        return false;
    if (FLoaded) {
        // The count comes from the library: keep it within the bytes it was offered.
        const std::int32_t count = length < 0 ? 0 : (length > kPacketCapacity ? kPacketCapacity : length);
        // UpdateData bounds its access by this count, so it goes in first: a length of 300 becomes
        // 251, and -5 becomes 0.
        std::memcpy(buffer, &count, sizeof count);
        UpdateData(buffer);
    } else {
        DoError(false);
    }
    // Unlike FinishRead in the base, SL_NOT_DEFINED does not set FLoaded here.
    if (status != 0)
        DoComError(status);
    return FLoaded;
}

void TQorPacketData::DoError(bool Writing)
{
    if (!OnError)
        return;
    int code = -1;
    TQorConnection* c = FDataRefresher ? FDataRefresher->Connection() : nullptr;
    if (c && c->LoadDll())
        c->WithLink([&code](ISerialLink* Link) {
            code = Link->GetStatus();
            return true;
        });
    OnError(this, code, Writing);
}

double TQorPacketData::GetDouble()
{
    return ConvertValueToUser(FValue);
}

int TQorPacketData::GetInt()
{
    return TruncToInt(GetDouble() + 0.5);
}

void TQorPacketData::InitData(double Value)
{
    // With a partial mask, passing &FValue makes the conversion run Reload with this item's
    // listeners muted, so the neighbouring bits come from a fresh packet, or from the old value if
    // that read fails.
    const int raw = ConvertValueToEcu(Value, &FValue);
    // A value without a raw value (not in the table, zero denominator) leaves the datum.
    if (!IsConversionError(raw))
        FValue = raw;
    NotifyData(WM_DATACHANGED, AsWParam(), 0);
}

// --- operations that a live value does not have ------------------------------------------------

void TQorPacketData::AllocateMemory()
{
    FValue = 0;
}

void TQorPacketData::DeallocateMemory() {}
void TQorPacketData::BackupData() {}
void TQorPacketData::DiscardBackup() {}
void TQorPacketData::RestoreBackup() {}

bool TQorPacketData::Download()
{
    return false;
}

bool TQorPacketData::WriteToFile(TCustomIniFile*)
{
    return false;
}

bool TQorPacketData::ReadFromFile(TCustomIniFile*)
{
    return false;
}

// The base's Loaded() calls this after streaming; the value stays as it is.
bool TQorPacketData::ResetDefault(bool)
{
    return false;
}

bool TQorPacketData::WriteToHCFFile(FILE*)
{
    return false;
}

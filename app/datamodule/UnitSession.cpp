#include "UnitSession.h"

#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "ReadBack.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

constexpr std::uint8_t kFamily = 36;
constexpr std::uint8_t kVersion = 25;
constexpr int kEraseOrder = 8;
constexpr int kEraseWait = 1000; // ms the unit takes to rewrite its memory
constexpr int kErasePoll = 100;  // ms between questions while it is still busy
constexpr qint64 kEraseDeadline = 15000; // ms after which a busy unit counts as not answering

} // namespace

bool TUnitSession::IsCompatibleUnit(const std::uint8_t* Record)
{
    if (Record[0] != 0)
        return false;
    // Byte 1 equal to 3 marks the extended form, whose pair lies in bytes 4 and 5.
    const bool extended = Record[1] == 3;
    const std::uint8_t family = extended ? Record[4] : Record[1];
    const std::uint8_t version = extended ? Record[5] : Record[2];
    return family == kFamily && version == kVersion;
}

std::int8_t TUnitSession::Open(int Port, int Flags, std::array<std::uint8_t, 6>& Identification, bool& Connected,
                               int* Status)
{
    Connected = false;
    if (Status)
        *Status = 0;
    ISerialLink* link = m_connection->Link();
    TCriticalSectionLocker lock(m_connection->Lock());
    link->Initialize(0);
    link->SetPort(Port);
    if (Flags & 1)
        link->SelectAlternateMode();
    else
        link->SelectStandardMode();
    link->Configure(0);
    Identification.fill(0);
    if (!link->ReadIdentification(Identification.data())) {
        if (Status)
            *Status = link->GetStatus();
        return -1;
    }
    if (!IsCompatibleUnit(Identification.data()))
        return -2;
    Connected = link->Connect();
    if (!Connected && Status)
        *Status = link->GetStatus();
    return 0;
}

bool TUnitSession::AnswersWithoutIdentification()
{
    ISerialLink* link = m_connection->Link();
    TCriticalSectionLocker lock(m_connection->Lock());
    if (!link->Connect())
        return false;
    link->Disconnect();
    return true;
}

void TUnitSession::Close(bool RefresherEnabled)
{
    if (m_connection->IsLoaded() && m_connection->Link()) {
        m_connection->EndSession(); // closed on purpose: the unit is not lost
        m_connection->WithLink([](ISerialLink* Link) { return Link->Disconnect(); });
        m_connection->UnloadDll();
    }
    m_refresher->SetEnabled(RefresherEnabled);
}

TParameterSet TUnitSession::ReadImage(const TParameterSet& Layout, QStringList& Unread,
                                      const std::function<void(int Done, int Count)>& Step) const
{
    TParameterSet image = Layout;
    QHash<int, int> bytes; // a byte shared by several parameters is read once
    const int count = int(Layout.Parameters().size());
    int done = 0;
    for (const TParameter& p : Layout.Parameters()) {
        if (Step)
            Step(done++, count);
        int raw = 0;
        bool ok = false;
        if (p.ByAddress && bytes.contains(p.Address)) {
            raw = bytes.value(p.Address);
            ok = true;
        } else {
            ok = m_connection->IsUnitConnected() && m_connection->WithLink([&](ISerialLink* Link) {
                return p.ByAddress ? Link->ReadMemory(p.CodeWord, p.Address, &raw)
                                   : Link->ReadData(p.CodeWord, &raw);
            });
            if (ok && p.ByAddress)
                bytes.insert(p.Address, raw);
        }
        if (!ok) {
            Unread << p.Name;
            continue;
        }
        image.SetValue(p.Name, raw, p.User);
    }
    return image;
}

TReadAllResult TUnitSession::ReadAll(const TProgress& Progress, const std::function<void(int Done, int Count)>& Step)
{
    TReadAllResult result;
    const int n = int(m_components.size());
    // The steps count the parameters; the live values are read too, without a step.
    int parameters = 0;
    for (QObject* c : m_components)
        parameters += qobject_cast<TQorNumber*>(c) ? 1 : 0;
    int done = 0;
    for (int i = 0; i < n; ++i) {
        if (Progress)
            Progress(i * 100 / n);
        auto* item = qobject_cast<TQorSerialData*>(m_components[i]);
        if (!item)
            continue;
        if (Step && qobject_cast<TQorNumber*>(item))
            Step(done++, parameters);
        if (!item->Load())
            result.Unread << item->Name();
        else if (auto* number = qobject_cast<TQorNumber*>(item);
                 number && IsConversionError(number->ConvertValueToUser(number->RawValue())))
            result.Unconvertible << item->Name();
    }
    return result;
}

TWriteResult TUnitSession::Write(const TParameterSet& Values, const TProgress& Progress,
                                 const std::function<void()>& ReadBackStarts,
                                 const std::function<void(int Done, int Count)>& Step)
{
    TWriteResult result;
    TReadBack readBack;
    QHash<QString, TQorNumber*> numbers;
    for (QObject* c : m_components)
        if (auto* n = qobject_cast<TQorNumber*>(c))
            numbers.insert(n->Name(), n);

    const QList<const TParameter*> order = Values.LoadOrder();
    const int n = int(order.size());
    bool refusedInPass = false;
    int pass = 0;
    for (int i = 0; i < n; ++i) {
        const TParameter& p = *order[i];
        if (Progress)
            Progress(i * 100 / n);
        if (Step)
            Step(i, n);
        TQorNumber* item = numbers.value(p.Name);
        if (!item || item->ReadOnly())
            continue;
        if (p.Group != pass) {
            pass = p.Group;
            refusedInPass = false; // a refused value ends its own pass only
        }
        if (refusedInPass)
            continue;
        // The rpm pass converts with the coefficient of the first pass's ignition type:
        // after a value of that pass failed to reach the unit, it is not known which type
        // the unit has, and the rpm values are not sent.
        if (p.Group == 1 && !result.NotWritten.isEmpty() && m_connection->SessionOpen()) {
            result.NotWritten << p.Name;
            continue;
        }
        const bool limitsOff = item->DisableLimits();
        item->SetDisableLimits(true);
        const bool written = item->SetEcuData(p.Bits());
        item->SetDisableLimits(limitsOff);
        if (written && m_connection->SessionOpen())
            readBack.Written(item);
        if (!written && item->LinkFailed()) {
            // The others still go.
            result.NotWritten << p.Name;
            result.Ok = false;
        } else if (!written) {
            item->NotifyData(WM_DATACHANGED, item->AsWParam(), 0);
            result.Refused << p.Name;
            result.Ok = false;
            refusedInPass = true;
        }
    }
    // Another reading of a written byte: its value in memory is the configuration's, the
    // unit's byte is its setting's.
    for (const TParameter& p : Values.Parameters())
        if (p.Role == TItemRole::Alias)
            if (TQorNumber* item = numbers.value(p.Name)) {
                const bool loaded = item->DataLoaded();
                item->InitData(&p.Raw);
                item->SetDataLoaded(loaded);
                item->NotifyData(WM_DATACHANGED, item->AsWParam(), 0);
            }

    result.Lost = m_connection->UnitLost();
    if (!readBack.IsEmpty()) {
        if (ReadBackStarts)
            ReadBackStarts();
        result.Ok = readBack.Verify(Progress) && result.Ok;
        result.Different = readBack.Different;
        result.Unread = readBack.Unread;
    }
    return result;
}

bool TUnitSession::Busy(TQorNumber* Probe) const
{
    int raw = 0;
    if (Probe->ReadUnitValue(&raw))
        return false;
    int status = 0;
    m_connection->WithLink([&status](ISerialLink* Link) {
        status = Link->GetStatus();
        return true;
    });
    return status == SL_REFUSED;
}

TReadAllResult TUnitSession::Erase(TQorNumber* Command, const std::function<void(int)>& Wait,
                                   const TProgress& Progress, bool* Ordered,
                                   const std::function<void(int Done, int Count)>& Step)
{
    // The unit's order to erase its memory; it answers with its factory bytes.
    const bool ordered = Command->SetInt(kEraseOrder);
    if (Ordered)
        *Ordered = ordered;
    if (!ordered)
        return {};
    if (Wait)
        Wait(kEraseWait);
    // A unit slower than the pause answers "busy" until it is done.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kEraseDeadline && Busy(Command))
        if (Wait)
            Wait(kErasePoll);
    return ReadAll(Progress, Step);
}

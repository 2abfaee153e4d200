// In-memory test unit behind the link interface, built as several test libraries that differ
// only in the exports they offer (compile definitions) and the version they report
// (TestLinkVersion.cpp):
//   TESTLINK_NO_CREATE, TESTLINK_NO_DESTROY, TESTLINK_NO_VERSION  leave that export out
//   TESTLINK_CONNECTION_CALLBACK  adds _SetConnectionCallback, reporting Connect and Disconnect
// What the unit does and how tests steer it is described in TestLinkControl.h.

#include "TestLinkControl.h"

#include "ISerialLink.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The version this variant reports (TestLinkVersion.cpp, built once a variant).
FILE_VERSION_DATA TestLinkBuiltVersion();

namespace {

constexpr int MemorySize = 65536;
// Applied when a test sets the packet, so ReadPacket never has more than this to hand out.
constexpr std::size_t MaxPacketBytes = 4096;
constexpr unsigned MsgConnectionState = 33168; // WM_CONNECTIONSTATE

// Every name that can be counted, logged and injected.
const std::set<std::string> OperationNames = {
    "GetPort", "Initialize", "SetPort", "Release", "IsConnected", "Connect", "Disconnect",
    "GetStatus", "SelectStandardMode", "SelectAlternateMode", "ReadData", "ReadElement",
    "ReadPacket", "WriteVector", "WriteData", "WriteElement", "WriteMatrixElement",
    "WriteVectorRow", "ReadIdentification", "Configure", "WriteMemory", "ReadMatrixElement",
    "ReadMemory", "_CreateClassInstance", "_DestroyClassInstance", "_GetDLLVersion",
    "_SetConnectionCallback",
};

// One queued answer. Result is the return value (non-zero counts as true for bool calls), and
// Status is stored only by calls that go through Exchange.
struct TInjection
{
    int Result;
    int Status;
};

struct TRecordedMessage
{
    unsigned Msg;
    std::intptr_t WParam;
    std::intptr_t LParam;
};

// The whole state behind the library: all link objects and the TestLink_ functions work on the one
// instance that Unit() returns. Code touching its fields holds Mutex.
struct TUnit
{
    // Recursive because Connect and Disconnect run the connection callback while holding it; a
    // callback that calls back into the link or a TestLink_ function on the same thread would
    // deadlock on a plain mutex.
    std::recursive_mutex Mutex;
    std::vector<std::int32_t> Memory = std::vector<std::int32_t>(MemorySize, 0);
    // Keyed by (serial code, row, column). Cells that were never written count as 0, so the map
    // holds only touched ones.
    std::map<std::tuple<int, int, int>, std::int32_t> Data;
    std::vector<unsigned char> Packet;
    std::array<unsigned char, 6> Identification{};
    bool Connected = true;
    int Port = 0;
    int Status = SL_OK;
    std::set<int> UndefinedAddresses;
    std::set<int> UndefinedCodes;
    // Answers waiting per operation name, taken from the front. A drained queue stays in the map
    // empty, which is why Enter tests for both a missing and an empty entry.
    std::map<std::string, std::deque<TInjection>> Injections;
    FILE_VERSION_DATA Version = TestLinkBuiltVersion();
    bool VersionResult = true;
    std::map<std::string, int> Counts;
    std::string Log;
    // A separate copy keeps the pointer given to a test intact while further calls append to Log
    // or TestLink_ClearLog empties it.
    std::string LogCopy; // what TestLink_Log last handed out
    // Counts live link objects. Reset leaves it alone, because those objects survive a reset and
    // their destructors will still decrement it.
    int Instances = 0;
    std::vector<TRecordedMessage> Messages;

    // The caller must hold Mutex. Memory is refilled in place so that it keeps its MemorySize
    // entries; the bounds checks elsewhere rely on that size.
    void Reset()
    {
        std::fill(Memory.begin(), Memory.end(), 0);
        Data.clear();
        Packet.clear();
        Identification.fill(0);
        Connected = true;
        Port = 0;
        Status = SL_OK;
        UndefinedAddresses.clear();
        UndefinedCodes.clear();
        Injections.clear();
        Version = TestLinkBuiltVersion();
        VersionResult = true;
        Counts.clear();
        Log.clear();
        LogCopy.clear();
        Messages.clear();
    }
};

// A function-local static is built on first use, with thread-safe initialization, so callers do
// not depend on the order of static construction.
TUnit& Unit()
{
    static TUnit unit;
    return unit;
}

using TLock = std::lock_guard<std::recursive_mutex>;

// The cast to unsigned prints a code word with its top bit set as plain hex digits, for example -1
// as 0xffffffff with a 32-bit int.
std::string Hex(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%x", static_cast<unsigned>(v));
    return b;
}

std::string Dec(long long v) { return std::to_string(v); }

int SerialCodeOf(int Code) { return Code & CW_SERIAL_CODE_MASK; }

// When this bit is clear the column field is ignored: 0x5001 counts as one value, while 0x5101
// counts as five.
bool IsMultiValue(int Code) { return (Code & CW_MULTI_VALUE) != 0; }

// Count of values of a datum: its column count when multi-value, else one.
int ValueCount(int Code)
{
    return IsMultiValue(Code) ? (Code & CW_COLUMNS_MASK) >> CW_COLUMNS_SHIFT : 1;
}

// Logs and counts the call; returns the injected answer when one is queued.
bool Enter(TUnit& u, const char* Op, const std::string& Args, TInjection* Injected)
{
    // Counting and logging come before the injection lookup, so calls that are told to fail, or
    // are refused later, still show up in both. The caller must hold the unit's mutex.
    u.Counts[Op]++;
    u.Log += Op;
    if (!Args.empty()) {
        u.Log += ' ';
        u.Log += Args;
    }
    u.Log += '\n';
    // Injected is written only when true is returned; callers must not read it otherwise.
    auto it = u.Injections.find(Op);
    if (it == u.Injections.end() || it->second.empty())
        return false;
    *Injected = it->second.front();
    it->second.pop_front();
    return true;
}

// The separator is added only once some text exists. An empty part after the first still adds its
// space, so a vector with a column count of 0 logs a trailing blank.
std::string Join(std::initializer_list<std::string> Parts)
{
    std::string s;
    for (const auto& p : Parts) {
        if (!s.empty())
            s += ' ';
        s += p;
    }
    return s;
}

// Values must hold at least Count ints unless it is null. Callers build this text before Exchange
// runs, so the array is read even when the call is then refused.
std::string ValuesText(const int* Values, int Count)
{
    if (!Values)
        return "null";
    std::string s;
    for (int i = 0; i < Count; ++i) {
        if (i)
            s += ' ';
        s += Dec(Values[i]);
    }
    return s;
}

// One exchange with the unit. Work does the datum's job on the unit and returns its status
// (SL_OK or SL_BAD_ARGUMENT); an injected success still runs it.
template <class TWork>
bool Exchange(const char* Op, const std::string& Args, int Code, int Address, bool NeedsConnection,
              TWork Work)
{
    // The lock is held until return, so the log line, the work and the status of one call cannot
    // interleave with another thread's call.
    auto& u = Unit();
    TLock g(u.Mutex);
    TInjection inj;
    // An injected answer comes before the connection and not-defined checks, so a read told to
    // succeed does its work even while the unit is disconnected.
    if (Enter(u, Op, Args, &inj)) {
        if (inj.Result)
            Work(u);
        // The injected status replaces whatever Work returned. With Result 1 and Status 4 the call
        // returns true, yet GetStatus then reports 4.
        u.Status = inj.Status;
        return inj.Result != 0;
    }
    // The order of the checks decides the status: a datum marked not defined reports
    // SL_NOT_CONNECTED while the connection is down and SL_NOT_DEFINED once it is back.
    if (NeedsConnection && !u.Connected) {
        u.Status = SL_NOT_CONNECTED;
        return false;
    }
    // Only the serial code is compared, so marking code 3 also refuses 0x203 and 0x5103.
    if (Code >= 0 && u.UndefinedCodes.count(SerialCodeOf(Code))) {
        u.Status = SL_NOT_DEFINED;
        return false;
    }
    // Address 70000 is refused here with SL_NOT_DEFINED, the same answer as for an address a test
    // has marked.
    if (Address != -1 && (Address < 0 || Address >= MemorySize || u.UndefinedAddresses.count(Address))) {
        u.Status = SL_NOT_DEFINED;
        return false;
    }
    u.Status = Work(u);
    return u.Status == SL_OK;
}

// Arguments for operations that have no address or no code word; Exchange then skips the matching
// check.
constexpr int NoAddress = -1;
constexpr int NoCode = -1;

// The map creates a missing cell with value 0, so even a read may add an entry. Only the serial
// code of Code enters the key: writing through 0x201 and reading through 0x1 reach the same cell.
std::int32_t& Cell(TUnit& u, int Code, int Row, int Col)
{
    return u.Data[{SerialCodeOf(Code), Row, Col}];
}

// Buffer must have room for ValueCount(Code) 32-bit values. For 0x5101 and row 2 it receives cells
// (1,2,0) to (1,2,4), 20 bytes in all.
int ReadRow(TUnit& u, int Code, void* Buffer, int Row)
{
    if (!Buffer)
        return SL_BAD_ARGUMENT;
    auto* out = static_cast<std::int32_t*>(Buffer);
    for (int c = 0, n = ValueCount(Code); c < n; ++c)
        out[c] = Cell(u, Code, Row, c);
    return SL_OK;
}

// Takes exactly ValueCount(Code) values. Cells of the row beyond that count keep their old
// contents.
int WriteRow(TUnit& u, int Code, const int* Values, int Row)
{
    if (!Values)
        return SL_BAD_ARGUMENT;
    for (int c = 0, n = ValueCount(Code); c < n; ++c)
        Cell(u, Code, Row, c) = Values[c];
    return SL_OK;
}

// A call that only answers (setup steps, Release): true with status 0 unless injected.
bool Step(const char* Op, const std::string& Args)
{
    return Exchange(Op, Args, NoCode, NoAddress, false, [](TUnit&) { return SL_OK; });
}

// Link objects hold only their callback; everything else lives in the shared unit. Two objects
// therefore see the same connection, port, memory and status.
class TTestSerialLink final : public ISerialLink
{
public:
    // The count is changed without taking the lock here, because _CreateClassInstance and
    // _DestroyClassInstance already hold it around new and delete.
    TTestSerialLink() { Unit().Instances++; }
    ~TTestSerialLink() override { Unit().Instances--; }

    // Called with the unit's mutex held, as the real library calls it with its lock held.
    void SetConnectionCallback(TConnectionCallback Callback, void* Context)
    {
        m_callback = Callback;
        m_context = Context;
    }

    // Calls that report without being an exchange: they leave the status alone.
    int GetPort() override
    {
        auto& u = Unit();
        TLock g(u.Mutex);
        TInjection inj;
        // Enter fills inj only when it returns true, and the conditional reads it only in that
        // case.
        return Enter(u, "GetPort", {}, &inj) ? inj.Result : u.Port;
    }
    bool IsConnected() override
    {
        auto& u = Unit();
        TLock g(u.Mutex);
        TInjection inj;
        return Enter(u, "IsConnected", {}, &inj) ? inj.Result != 0 : u.Connected;
    }
    int GetStatus() override
    {
        auto& u = Unit();
        TLock g(u.Mutex);
        TInjection inj;
        return Enter(u, "GetStatus", {}, &inj) ? inj.Result : u.Status;
    }

    bool Initialize(int Flags) override { return Step("Initialize", Dec(Flags)); }
    bool SetPort(int Port) override
    {
        // The port is stored only if the work runs, so an injected failure leaves the former port
        // in place for GetPort and for the callback.
        return Exchange("SetPort", Dec(Port), NoCode, NoAddress, false, [Port](TUnit& u) {
            u.Port = Port;
            return SL_OK;
        });
    }
    // Only logs and answers: the object stays alive and the connection state is unchanged. The
    // object is freed by _DestroyClassInstance.
    bool Release() override { return Step("Release", {}); }
    bool Connect() override
    {
        return Exchange("Connect", {}, NoCode, NoAddress, false, [this](TUnit& u) {
            // The state is set before the callback runs, so a callback that asks IsConnected
            // already gets true. Connecting again while connected records another message and
            // reports again.
            u.Connected = true;
            u.Messages.push_back({MsgConnectionState, 0, 1});
            Report(u, CC_CONNECTED);
            return SL_OK;
        });
    }
    bool Disconnect() override
    {
        return Exchange("Disconnect", {}, NoCode, NoAddress, false, [this](TUnit& u) {
            // Disconnecting a unit that is not connected succeeds but records and reports nothing.
            // The callback runs before Connected is cleared, so IsConnected still answers true
            // inside it.
            if (u.Connected) {
                u.Messages.push_back({MsgConnectionState, 0, 0});
                Report(u, CC_DISCONNECTED);
            }
            u.Connected = false;
            return SL_OK;
        });
    }
    bool SelectStandardMode() override { return Step("SelectStandardMode", {}); }
    bool SelectAlternateMode() override { return Step("SelectAlternateMode", {}); }

    bool ReadData(int Code, void* Buffer) override
    {
        return Exchange("ReadData", Hex(Code), Code, NoAddress, true,
                        [=](TUnit& u) { return ReadRow(u, Code, Buffer, 0); });
    }
    bool ReadElement(int Code, void* Buffer, int Row) override
    {
        return Exchange("ReadElement", Join({Hex(Code), Dec(Row)}), Code, NoAddress, true,
                        [=](TUnit& u) { return ReadRow(u, Code, Buffer, Row); });
    }
    bool ReadPacket(int Code, void* Buffer, int* Length) override
    {
        // The capacity is turned into text now, because the work below overwrites *Length with the
        // count of bytes copied.
        const std::string capacity = Length ? Dec(*Length) : "null";
        return Exchange("ReadPacket", Join({Hex(Code), capacity}), Code, NoAddress, true,
                        [=](TUnit& u) {
                            // The int casts here and in the lambdas below give every return the
                            // same type, which a lambda without a declared return type requires.
                            if (!Buffer || !Length || *Length < 0)
                                return int(SL_BAD_ARGUMENT);
                            // With a 300-byte packet and a capacity of 251, 251 bytes are copied
                            // and *Length becomes 251; a 10-byte packet gives 10. The packet is
                            // not used up, so the next read starts again at its first byte.
                            const auto n = std::min<std::size_t>(std::size_t(*Length), u.Packet.size());
                            // An empty packet may have a null data pointer, which memcpy must not
                            // be given even for zero bytes.
                            if (n)
                                std::memcpy(Buffer, u.Packet.data(), n);
                            *Length = int(n);
                            return int(SL_OK);
                        });
    }
    bool WriteVector(int Code, int* Values) override
    {
        return Exchange("WriteVector", Join({Hex(Code), ValuesText(Values, ValueCount(Code))}), Code,
                        NoAddress, true, [=](TUnit& u) { return WriteRow(u, Code, Values, 0); });
    }
    bool WriteData(int Code, int Value) override
    {
        return Exchange("WriteData", Join({Hex(Code), Dec(Value)}), Code, NoAddress, true,
                        [=](TUnit& u) {
                            Cell(u, Code, 0, 0) = Value;
                            return int(SL_OK);
                        });
    }
    bool WriteElement(int Code, int Index, int Value) override
    {
        // The choice depends on the column count, not on the multi-value bit alone. Index 3 with
        // 0x5101 goes to (1,0,3), but with 0x1101, which has one column, it goes to (1,3,0).
        return Exchange("WriteElement", Join({Hex(Code), Dec(Index), Dec(Value)}), Code, NoAddress,
                        true, [=](TUnit& u) {
                            // Along the row of a datum with several columns, else down its column.
                            if (ValueCount(Code) > 1)
                                Cell(u, Code, 0, Index) = Value;
                            else
                                Cell(u, Code, Index, 0) = Value;
                            return int(SL_OK);
                        });
    }
    bool WriteMatrixElement(int Code, int Row, int Col, int Value) override
    {
        return Exchange("WriteMatrixElement", Join({Hex(Code), Dec(Row), Dec(Col), Dec(Value)}),
                        Code, NoAddress, true, [=](TUnit& u) {
                            // Row and column are not checked against the code word's column count;
                            // any pair simply names a cell.
                            Cell(u, Code, Row, Col) = Value;
                            return int(SL_OK);
                        });
    }
    bool WriteVectorRow(int Code, int* Values, int Row) override
    {
        // The row is logged before the values although it is the last parameter, so 0x3101 with
        // values 7 8 9 for row 2 logs as "WriteVectorRow 0x3101 2 7 8 9".
        return Exchange("WriteVectorRow",
                        Join({Hex(Code), Dec(Row), ValuesText(Values, ValueCount(Code))}), Code,
                        NoAddress, true, [=](TUnit& u) { return WriteRow(u, Code, Values, Row); });
    }
    bool ReadIdentification(void* Buffer) override
    {
        // Read before Connect, so it does not need the connection.
        return Exchange("ReadIdentification", {}, NoCode, NoAddress, false, [=](TUnit& u) {
            if (!Buffer)
                return int(SL_BAD_ARGUMENT);
            // Copies all six bytes, so Buffer must be at least that large.
            std::memcpy(Buffer, u.Identification.data(), u.Identification.size());
            return int(SL_OK);
        });
    }
    bool Configure(int Flags) override { return Step("Configure", Dec(Flags)); }
    bool WriteMemory(int Code, int Address, int Value) override
    {
        return Exchange("WriteMemory", Join({Hex(Code), Dec(Address), Dec(Value)}), Code, Address,
                        true, [=](TUnit& u) {
                            u.Memory[std::size_t(Address)] = Value;
                            return int(SL_OK);
                        });
    }
    bool ReadMatrixElement(int Code, void* Buffer, int Row, int Col) override
    {
        return Exchange("ReadMatrixElement", Join({Hex(Code), Dec(Row), Dec(Col)}), Code, NoAddress,
                        true, [=](TUnit& u) {
                            if (!Buffer)
                                return int(SL_BAD_ARGUMENT);
                            *static_cast<std::int32_t*>(Buffer) = Cell(u, Code, Row, Col);
                            return int(SL_OK);
                        });
    }
    bool ReadMemory(int Code, int Address, void* Buffer) override
    {
        return Exchange("ReadMemory", Join({Hex(Code), Dec(Address)}), Code, Address, true,
                        [=](TUnit& u) {
                            if (!Buffer)
                                return int(SL_BAD_ARGUMENT);
                            // An injected success may come with any address.
                            if (Address < 0 || Address >= MemorySize)
                                return int(SL_NOT_DEFINED);
                            *static_cast<std::int32_t*>(Buffer) = u.Memory[std::size_t(Address)];
                            return int(SL_OK);
                        });
    }

private:
    // Runs on the thread that called Connect or Disconnect, with the unit's mutex held. Only the
    // object on which that call was made reports, even though the connection is shared by all of
    // them.
    void Report(const TUnit& u, TConnectionChange Change) const
    {
        if (m_callback)
            m_callback(m_context, u.Port, Change);
    }

    TConnectionCallback m_callback = nullptr;
    // Handed back to the callback untouched; it must stay valid for as long as the callback is
    // set.
    void* m_context = nullptr;
};

} // namespace

// ---- The library's exports -------------------------------------------------------------

extern "C" {

#ifndef TESTLINK_NO_CREATE
TESTLINK_API ISerialLink* _CreateClassInstance()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    TInjection inj;
    // An injected non-zero result still creates the object. The injected status is not used here.
    if (Enter(u, "_CreateClassInstance", {}, &inj) && !inj.Result)
        return nullptr;
    return new TTestSerialLink;
}
#endif

#ifndef TESTLINK_NO_DESTROY
TESTLINK_API void _DestroyClassInstance(ISerialLink* Link)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    TInjection inj;
    Enter(u, "_DestroyClassInstance", {}, &inj); // an injected answer changes nothing here
    // Link must come from this library's _CreateClassInstance, since the cast is unchecked. Null
    // is accepted: the call is logged and nothing is deleted.
    delete static_cast<TTestSerialLink*>(Link);
}
#endif

#ifdef TESTLINK_CONNECTION_CALLBACK
TESTLINK_API bool _SetConnectionCallback(ISerialLink* Link, TConnectionCallback Callback, void* Context)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    TInjection inj;
    // An injected answer is taken off the queue but has no effect. The log tells installing from
    // removing by "set" or "clear".
    Enter(u, "_SetConnectionCallback", Callback ? "set" : "clear", &inj);
    if (!Link)
        return false;
    static_cast<TTestSerialLink*>(Link)->SetConnectionCallback(Callback, Context);
    return true;
}
#endif

#ifndef TESTLINK_NO_VERSION
TESTLINK_API bool _GetDLLVersion(FILE_VERSION_DATA* Data)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    TInjection inj;
    // An injected answer stands in for VersionResult for this one call. Even when it is true, a
    // null Data makes the call return false.
    const bool result = Enter(u, "_GetDLLVersion", {}, &inj) ? inj.Result != 0 : u.VersionResult;
    if (result && Data)
        *Data = u.Version;
    return result && Data;
}
#endif

// ---- Control of the unit ---------------------------------------------------------------

TESTLINK_API void TestLink_Reset()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.Reset();
}

// Changes the flag silently, with no message, callback or log line, so a test can drop the
// connection behind the link's back.
TESTLINK_API void TestLink_SetConnected(int Connected)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.Connected = Connected != 0;
}

TESTLINK_API int TestLink_GetConnected()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    return u.Connected ? 1 : 0;
}

TESTLINK_API int TestLink_SetMemory(int Address, std::int32_t Value)
{
    // The bounds are constant, so they can be checked before locking.
    if (Address < 0 || Address >= MemorySize)
        return 0;
    auto& u = Unit();
    TLock g(u.Mutex);
    u.Memory[std::size_t(Address)] = Value;
    return 1;
}

TESTLINK_API std::int32_t TestLink_GetMemory(int Address)
{
    if (Address < 0 || Address >= MemorySize)
        return 0;
    auto& u = Unit();
    TLock g(u.Mutex);
    return u.Memory[std::size_t(Address)];
}

TESTLINK_API void TestLink_SetData(int SerialCode, int Row, int Col, std::int32_t Value)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // Goes through the same cell mapping as the link's reads and writes, so a value set with code
    // 3 is what ReadData(3, ...) returns.
    Cell(u, SerialCode, Row, Col) = Value;
}

TESTLINK_API std::int32_t TestLink_GetData(int SerialCode, int Row, int Col)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // Uses find rather than Cell, so looking at a cell does not create it.
    auto it = u.Data.find({SerialCodeOf(SerialCode), Row, Col});
    return it == u.Data.end() ? 0 : it->second;
}

TESTLINK_API void TestLink_MarkAddressNotDefined(int Address)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // Affects only calls made through the link; TestLink_SetMemory and TestLink_GetMemory still
    // reach the address.
    u.UndefinedAddresses.insert(Address);
}

TESTLINK_API void TestLink_MarkCodeNotDefined(int SerialCode)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.UndefinedCodes.insert(SerialCodeOf(SerialCode));
}

TESTLINK_API int TestLink_InjectNext(const char* Operation, int Count, int Result, int Status)
{
    if (!Operation || !OperationNames.count(Operation))
        return 0;
    auto& u = Unit();
    TLock g(u.Mutex);
    auto& queue = u.Injections[Operation];
    // A Count of zero or less queues nothing, yet the function still returns 1 for a known name.
    for (int i = 0; i < Count; ++i)
        queue.push_back({Result, Status});
    return 1;
}

TESTLINK_API int TestLink_FailNext(const char* Operation, int Count, int Status)
{
    return TestLink_InjectNext(Operation, Count, 0, Status);
}

TESTLINK_API void TestLink_SetPacket(const unsigned char* Bytes, int Count)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // Clearing first means that null Bytes or a Count of zero or less leaves an empty packet,
    // which ReadPacket then reports as length 0.
    u.Packet.clear();
    if (Bytes && Count > 0)
        u.Packet.assign(Bytes, Bytes + std::min<std::size_t>(std::size_t(Count), MaxPacketBytes));
}

TESTLINK_API void TestLink_SetIdentification(const unsigned char* Bytes)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    if (Bytes)
        std::memcpy(u.Identification.data(), Bytes, u.Identification.size());
    else
        u.Identification.fill(0);
}

TESTLINK_API void TestLink_SetVersion(std::uint32_t Major, std::uint32_t Minor,
                                      std::uint32_t Release, std::uint32_t Build)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.Version = {Major, Minor, Release, Build};
}

TESTLINK_API void TestLink_SetVersionResult(int Result)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.VersionResult = Result != 0;
}

TESTLINK_API int TestLink_CallCount(const char* Operation)
{
    if (!Operation)
        return 0;
    auto& u = Unit();
    TLock g(u.Mutex);
    auto it = u.Counts.find(Operation);
    return it == u.Counts.end() ? 0 : it->second;
}

TESTLINK_API const char* TestLink_Log()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // Replaces the text handed out before, so a caller that wants to compare two logs has to copy
    // the first one.
    u.LogCopy = u.Log;
    return u.LogCopy.c_str();
}

TESTLINK_API void TestLink_ClearLog()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    u.Log.clear();
}

TESTLINK_API int TestLink_InstanceCount()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    return u.Instances;
}

TESTLINK_API int TestLink_MessageCount()
{
    auto& u = Unit();
    TLock g(u.Mutex);
    return int(u.Messages.size());
}

TESTLINK_API int TestLink_GetMessage(int Index, unsigned* Msg, std::intptr_t* WParam,
                                     std::intptr_t* LParam)
{
    auto& u = Unit();
    TLock g(u.Mutex);
    // The size is read under the lock because a Connect on another thread may be adding a message.
    // The negative test comes first, before the index is converted to an unsigned type.
    if (Index < 0 || std::size_t(Index) >= u.Messages.size())
        return 0;
    const auto& m = u.Messages[std::size_t(Index)];
    // Each output pointer may be null when the test does not need that part.
    if (Msg)
        *Msg = m.Msg;
    if (WParam)
        *WParam = m.WParam;
    if (LParam)
        *LParam = m.LParam;
    return 1;
}

} // extern "C"

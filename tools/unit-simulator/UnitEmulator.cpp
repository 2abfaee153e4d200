/*
 * Answers decoded requests from state held in memory. Handle is the entry: it completes an erase
 * that is due, deals with unanswered identification and the busy state, and only then dispatches
 * on the command. Byte memory and the coded tables are separate stores, and a reset restores both.
 * Time comes in as an argument, so a running erase ends only when Handle or Tick is called at or
 * after its deadline.
 */
#include "UnitEmulator.h"

using namespace SerQor;

namespace UnitSim {

namespace {

TAnswer Status(std::uint8_t S) { return TAnswer{S, {}}; }

} // namespace

std::map<int, TDatum> FactoryData()
{
    std::map<int, TDatum> d;
    d[0] = TDatum{1, 1, 1, {0}};
    d[1] = TDatum{1, 8, 1, {10, 20, 30, 40, 50, 60, 70, 80}};
    TDatum matrix{4, 5, 1, {}};
    // Each value spells its place: row 2, column 3 holds 23, which makes a wrong offset easy to
    // see.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            matrix.Values.push_back(static_cast<std::uint16_t>(r * 10 + c));
    d[2] = matrix;
    d[3] = TDatum{1, 4, 2, {1000, 2000, 3000, 4000}};
    return d;
}

TUnitEmulator::TUnitEmulator() : m_memory(FactoryMemory()), m_data(FactoryData()) {}

void TUnitEmulator::SetIdentification(TIdentificationMode Mode)
{
    m_identMode = Mode;
}

void TUnitEmulator::SetCustomIdentification(const TIdentification& Record)
{
    m_custom = Record;
    m_identMode = TIdentificationMode::Custom;
}

// Restores both stores but keeps the identification, the engine and a running erase's deadline, so
// a unit that is erasing stays busy until Tick ends it.
void TUnitEmulator::ResetMemory()
{
    m_memory = FactoryMemory();
    m_data = FactoryData();
}

void TUnitEmulator::Tick(TClock::time_point Now)
{
    if (m_eraseUntil && Now >= *m_eraseUntil) {
        // The deadline is cleared along with the reset, so one erase resets the contents once.
        m_eraseUntil.reset();
        ResetMemory();
    }
}

std::optional<TAnswer> TUnitEmulator::Handle(const TFrame& Request, TClock::time_point Now)
{
    Tick(Now);
    // Tested before the busy state, so this mode stays silent on identification even during an
    // erase.
    if (Request.Command == CMD_IDENTIFY && m_identMode == TIdentificationMode::None)
        return std::nullopt;
    if (m_eraseUntil) {
        // The erase order itself may come twice (a retried write): it is already being done.
        TMemoryRequest r;
        if (Request.Command == CMD_WRITE_MEMORY && DecodeMemoryRequest(Request.Payload, true, r)
            && r.Width == 1 && r.Address == ERASE_ADDRESS && r.Value == ERASE_ORDER)
            return Status(US_OK);
        return Status(US_BUSY);
    }

    switch (Request.Command) {
    case CMD_IDENTIFY: {
        // None has already returned above, so the last branch is left for Compatible.
        const TIdentification& record = m_identMode == TIdentificationMode::Extended ? EXTENDED_RECORD
                                      : m_identMode == TIdentificationMode::Incompatible ? INCOMPATIBLE_RECORD
                                      : m_identMode == TIdentificationMode::Custom ? m_custom
                                      : COMPATIBLE_RECORD;
        if (!Request.Payload.empty())
            return Status(US_MALFORMED);
        return TAnswer{US_OK, std::vector<std::uint8_t>(record.begin(), record.end())};
    }
    case CMD_OPEN:
    case CMD_CLOSE:
        return Status(Request.Payload.empty() ? US_OK : US_MALFORMED);
    case CMD_READ_MEMORY:
    case CMD_WRITE_MEMORY: {
        const bool write = Request.Command == CMD_WRITE_MEMORY;
        TMemoryRequest r;
        if (!DecodeMemoryRequest(Request.Payload, write, r))
            return Status(US_MALFORMED);
        return write ? WriteMemory(r, Now) : ReadMemory(r);
    }
    case CMD_READ_ITEM:
    case CMD_WRITE_ITEM: {
        const bool write = Request.Command == CMD_WRITE_ITEM;
        TItemRequest r;
        if (!DecodeItemRequest(Request.Payload, write, r))
            return Status(US_MALFORMED);
        return ItemAccess(r, write);
    }
    case CMD_READ_PACKET: {
        if (Request.Payload.size() != 1)
            return Status(US_MALFORMED);
        if (Request.Payload[0] != 0)
            return Status(US_NOT_DEFINED);
        const TPacket p = m_engine.Packet(Now, m_memory);
        return TAnswer{US_OK, std::vector<std::uint8_t>(p.begin(), p.end())};
    }
    default:
        return Status(US_MALFORMED);
    }
}

TAnswer TUnitEmulator::ReadMemory(const TMemoryRequest& r) const
{
    // The whole range is checked before any byte is taken, so a two-byte read with one undefined
    // address yields no data.
    for (int i = 0; i < r.Width; ++i)
        if (!IsDefinedAddress(r.Address + i))
            return Status(US_NOT_DEFINED);
    TAnswer a{US_OK, {}};
    for (int i = 0; i < r.Width; ++i)
        a.Data.push_back(m_memory[static_cast<std::size_t>(r.Address + i)]);
    return a;
}

TAnswer TUnitEmulator::WriteMemory(const TMemoryRequest& r, TClock::time_point Now)
{
    for (int i = 0; i < r.Width; ++i)
        if (!IsDefinedAddress(r.Address + i))
            return Status(US_NOT_DEFINED);
    // Only a one-byte write counts as the order, and the order value itself is not stored. The old
    // contents stay in place until the deadline, hidden behind the busy answers.
    if (r.Width == 1 && r.Address == ERASE_ADDRESS && r.Value == ERASE_ORDER) {
        // The erase order: the unit is busy for a while, then holds its factory contents.
        if (m_eraseMs <= 0)
            ResetMemory();
        else
            m_eraseUntil = Now + std::chrono::milliseconds(m_eraseMs);
        return Status(US_OK);
    }
    // Low byte first: 0x1234 puts 0x34 at Address and 0x12 at the next one.
    m_memory[r.Address] = static_cast<std::uint8_t>(r.Value & 0xFF);
    if (r.Width == 2)
        m_memory[r.Address + 1u] = static_cast<std::uint8_t>(r.Value >> 8);
    return Status(US_OK);
}

// Serves reads and writes of a coded table with the same checks. A successful write answers with a
// status and no data.
TAnswer TUnitEmulator::ItemAccess(const TItemRequest& r, bool Write)
{
    auto it = m_data.find(r.Code);
    if (it == m_data.end())
        return Status(US_NOT_DEFINED);
    TDatum& d = it->second;
    if (r.Width != d.Width)
        return Status(US_REFUSED);
    std::size_t start;
    // Linear access takes Row as a plain index into the values and ignores Col.
    if (r.Linear) {
        start = r.Row;
    } else {
        if (r.Row >= d.Rows || r.Col >= d.Cols)
            return Status(US_NOT_DEFINED);
        // Row-major: in the 4 x 5 matrix, row 2, column 3 starts at 2 * 5 + 3 = 13.
        start = std::size_t(r.Row) * d.Cols + r.Col;
    }
    // Only the end of the table limits a run, so it may cross rows: three values from index 13 are
    // 23, 24 and 30.
    if (start + r.Count > d.Values.size())
        return Status(US_NOT_DEFINED);
    TAnswer a{US_OK, {}};
    for (std::size_t i = 0; i < r.Count; ++i) {
        if (Write) {
            const std::uint16_t limit = d.Width == 2 ? 0xFFFF : 0xFF;
            d.Values[start + i] = static_cast<std::uint16_t>(r.Values[i] & limit);
        } else {
            PutValue(a.Data, d.Values[start + i], static_cast<std::uint8_t>(d.Width));
        }
    }
    return a;
}

} // namespace UnitSim

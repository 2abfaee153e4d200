#pragma once
// The unit's answer to each request: its memory, the command item and the tables addressed by
// code, the erase order, the identification record and the live packet.
#include "EngineModel.h"
#include "FactoryMemory.h"
#include "Frame.h"
#include "ProtocolMessages.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace UnitSim {

enum class TIdentificationMode { Compatible, Extended, Incompatible, None, Custom };

using TIdentification = std::array<std::uint8_t, SerQor::IDENTIFICATION_LENGTH>;
constexpr TIdentification COMPATIBLE_RECORD{0, 36, 25, 0, 0, 0};
constexpr TIdentification EXTENDED_RECORD{0, 3, 1, 0, 36, 25};
constexpr TIdentification INCOMPATIBLE_RECORD{0, 36, 24, 0, 0, 0};

// A datum addressed by serial code: a table of Rows x Cols values, Width bytes each.
struct TDatum
{
    int Rows = 1;
    int Cols = 1;
    int Width = 1;
    std::vector<std::uint16_t> Values;
};

// Codes the unit answers: 0 the command item (one byte), 1 a vector of 8 bytes, 2 a 4 x 5
// matrix of bytes, 3 a vector of 4 two-byte words.
std::map<int, TDatum> FactoryData();

constexpr int DEFAULT_ERASE_MS = 200;

class TUnitEmulator
{
public:
    TUnitEmulator();

    // The answer to a request, or none (a unit that does not answer identification).
    std::optional<SerQor::TAnswer> Handle(const SerQor::TFrame& Request, TClock::time_point Now);
    // Completes an erase whose time has come.
    void Tick(TClock::time_point Now);
    // Until when an erase keeps the unit busy (nullopt when none is running).
    std::optional<TClock::time_point> EraseDeadline() const { return m_eraseUntil; }

    void SetIdentification(TIdentificationMode Mode);
    void SetCustomIdentification(const TIdentification& Record);
    void SetEraseMs(int Ms) { m_eraseMs = Ms; }
    void ResetMemory();
    TMemory& Memory() { return m_memory; }
    TEngineModel& Engine() { return m_engine; }

private:
    SerQor::TAnswer ReadMemory(const SerQor::TMemoryRequest& r) const;
    SerQor::TAnswer WriteMemory(const SerQor::TMemoryRequest& r, TClock::time_point Now);
    SerQor::TAnswer ItemAccess(const SerQor::TItemRequest& r, bool Write);

    TMemory m_memory;
    std::map<int, TDatum> m_data;
    TEngineModel m_engine;
    TIdentificationMode m_identMode = TIdentificationMode::Compatible;
    TIdentification m_custom = COMPATIBLE_RECORD;
    int m_eraseMs = DEFAULT_ERASE_MS;
    std::optional<TClock::time_point> m_eraseUntil;
};

} // namespace UnitSim

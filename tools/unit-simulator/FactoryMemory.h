#pragma once
// The unit's 256-byte memory as it leaves the factory: the configuration bytes 161..226 hold
// the catalogue's default values converted to raw; everything else is zero.
#include <array>
#include <cstdint>

namespace UnitSim {

constexpr int MEMORY_SIZE = 256;
constexpr int CONFIG_FIRST = 161;
constexpr int CONFIG_LAST = 226;
constexpr int ERASE_ADDRESS = 161;
constexpr std::uint8_t ERASE_ORDER = 8;

using TMemory = std::array<std::uint8_t, MEMORY_SIZE>;

TMemory FactoryMemory();
// True for the configuration addresses that hold a parameter; the gaps (176, 181, 190-193,
// 201, 203, 217, 220-222) and everything outside 161..226 are not defined.
bool IsDefinedAddress(int Address);

} // namespace UnitSim

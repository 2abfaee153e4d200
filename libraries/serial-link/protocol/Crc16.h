#pragma once
// CRC-16/CCITT (polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR):
// the check value of every frame.
#include <cstddef>
#include <cstdint>

namespace SerQor {

std::uint16_t Crc16(const std::uint8_t* Data, std::size_t Length, std::uint16_t Crc = 0xFFFF);

} // namespace SerQor

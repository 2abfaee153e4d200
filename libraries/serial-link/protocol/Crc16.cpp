/*
 * Computes the check value bit by bit, without a table; passing an earlier result as Crc continues
 * the run, so data may arrive in pieces.
 */
#include "Crc16.h"

namespace SerQor {

std::uint16_t Crc16(const std::uint8_t* Data, std::size_t Length, std::uint16_t Crc)
{
    for (std::size_t i = 0; i < Length; ++i) {
        Crc ^= static_cast<std::uint16_t>(Data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            Crc = (Crc & 0x8000) ? static_cast<std::uint16_t>((Crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(Crc << 1);
    }
    return Crc;
}

} // namespace SerQor

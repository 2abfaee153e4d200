#pragma once
// Time a number of bytes takes on an 8N1 line: ten bit times per byte.
#include <cstddef>
#include <cstdint>

namespace SerQor {

constexpr int BITS_PER_BYTE_8N1 = 10;

constexpr std::int64_t WireTimeMicroseconds(std::size_t Bytes, int Baud)
{
    return Baud > 0 ? static_cast<std::int64_t>(Bytes) * BITS_PER_BYTE_8N1 * 1000000 / Baud : 0;
}

} // namespace SerQor

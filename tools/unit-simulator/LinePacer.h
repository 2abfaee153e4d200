#pragma once
// Writes bytes to the line as a UART at a baud rate would deliver them: byte i is handed
// over when its ten bit times have passed. Baud 0 writes at once.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace UnitSim {

// False when the line stayed blocked (nobody reading) or failed.
bool PacedWrite(int Fd, const std::uint8_t* Data, std::size_t Length, int Baud);
// Waits until Bytes would have arrived at the baud rate, counted from Start.
void WaitForLine(std::chrono::steady_clock::time_point Start, std::size_t Bytes, int Baud);

} // namespace UnitSim

#pragma once
// Writes bytes to the line as a UART at a baud rate would deliver them: byte i is handed
// over when its ten bit times have passed. Baud 0 writes at once.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace UnitSim {

// False when the line stayed blocked (nobody reading) or failed. The first byte is due one
// byte time after Start (now when not given).
bool PacedWrite(int Fd, const std::uint8_t* Data, std::size_t Length, int Baud);
bool PacedWrite(int Fd, const std::uint8_t* Data, std::size_t Length, int Baud,
                std::chrono::steady_clock::time_point Start);
// When an answer goes on the line: as the request's last byte arrived (RequestEnd), since the
// unit's work takes less than a byte's time; the simulator's own wake-up and work are not the
// unit's. Later when the simulator is later than that, as after an injected delay.
std::chrono::steady_clock::time_point AnswerStart(std::chrono::steady_clock::time_point RequestEnd,
                                                  std::chrono::steady_clock::time_point Now, int Baud);
// Waits until Bytes would have arrived at the baud rate, counted from Start.
void WaitForLine(std::chrono::steady_clock::time_point Start, std::size_t Bytes, int Baud);

} // namespace UnitSim

#pragma once
// The coolant sensor's characteristic: the ratio r / (255 - r) of the raw reading r against
// the temperature, in steps of 5 C from -55 to 180 C (the ratio is 1.0 at 25 C).
#include <cstdint>

namespace UnitSim {

// The ratio at a temperature, interpolated linearly between the table's rows (clamped at
// the ends).
double TemperatureRatio(double Celsius);
// The raw byte the unit reports at a temperature.
std::uint8_t RawForTemperature(double Celsius);

} // namespace UnitSim

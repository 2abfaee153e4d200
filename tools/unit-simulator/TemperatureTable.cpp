/*
 * Turns a temperature into the sensor's raw byte: a ratio is interpolated from a table in 5 C
 * steps, then ratio = r / (255 - r) is solved for r.
 */
#include "TemperatureTable.h"

#include <cmath>

namespace UnitSim {

namespace {

constexpr double FIRST_CELSIUS = -55.0;
constexpr double STEP_CELSIUS = 5.0;
constexpr double RATIOS[] = {
    97.578, 67.65, 47.538, 33.831, 24.359, 17.753, 13.067, 9.7228, 7.3007, 5.5361, 4.2332, 3.266,
    2.5392, 1.9902, 1.5709, 1.2492, 1.0, 0.805, 0.65326, 0.5329, 0.4371, 0.36, 0.299, 0.2493,
    0.2088, 0.1757, 0.148, 0.1262, 0.1076, 0.09215, 0.07922, 0.0683, 0.05924, 0.05153, 0.04492, 0.0392,
    0.0343, 0.03018, 0.02665, 0.023594, 0.0209, 0.0186, 0.0166, 0.01486, 0.01332, 0.01198, 0.01079, 0.00974,
};
constexpr int ROWS = sizeof RATIOS / sizeof RATIOS[0];

} // namespace

double TemperatureRatio(double Celsius)
{
    const double position = (Celsius - FIRST_CELSIUS) / STEP_CELSIUS;
    // Negated so that NaN also takes the first row and never reaches the integer cast.
    if (!(position > 0))
        return RATIOS[0];
    // Keeps i + 1 below inside the table.
    if (position >= ROWS - 1)
        return RATIOS[ROWS - 1];
    const int i = static_cast<int>(position);
    const double f = position - i;
    return RATIOS[i] + (RATIOS[i + 1] - RATIOS[i]) * f;
}

std::uint8_t RawForTemperature(double Celsius)
{
    const double ratio = TemperatureRatio(Celsius);
    // At 25 C position is 16 and the ratio 1.0, so 127.5 rounds to 128.
    const double raw = std::round(255.0 * ratio / (1.0 + ratio));
    return static_cast<std::uint8_t>(raw < 0 ? 0 : raw > 254 ? 254 : raw);
}

} // namespace UnitSim

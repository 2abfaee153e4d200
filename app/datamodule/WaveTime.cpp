#include "WaveTime.h"

#include <algorithm>
#include <cmath>

namespace {

// The unit's period and its inverse as the unit's own tools compute them: the inverse is the
// extended-precision value just below 1/5.12, so a whole multiple of 128 s gives one period
// less than the exact quotient (128 s gives 24).
constexpr double kPeriod = 5.12;
constexpr long double kInversePeriod = 0.19531249999999999593L;
constexpr double kStep = 0.02;
constexpr int kMostPeriods = 117;

int Trunc(long double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(x, -2147483648.0L, 2147483647.0L)));
}

} // namespace

int WaveTimeShown(int R, int F)
{
    const long double periods = static_cast<long double>(R - 1) * kPeriod;
    const long double x = F != 0 ? periods + static_cast<long double>(F) * kStep : periods + kPeriod;
    return Trunc(x);
}

TWaveSplit SplitWaveTime(double Seconds)
{
    if (std::isnan(Seconds))
        Seconds = 0.0;
    const int n = Trunc(static_cast<long double>(Seconds) * kInversePeriod);
    if (n > kMostPeriods)
        return {true, kMostPeriods, 0};
    const long double rest = static_cast<long double>(Seconds) - static_cast<long double>(n) * kPeriod;
    return {false, n, Trunc(rest * 50.0L)};
}

#pragma once
// Double to int the way the conversions need it, without the undefined behaviour of a plain
// cast for values outside int: values beyond the range saturate, NaN gives 0.

#include <cmath>
#include <limits>

inline int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v); // truncates toward zero
}

// Half away from zero: v + 0.5 or v - 0.5 by the sign of v, then truncated.
inline int RoundHalfAwayToInt(double v)
{
    return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

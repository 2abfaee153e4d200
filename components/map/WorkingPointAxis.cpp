/*
 * Finds the cell of an axis that holds a value, places the value on a pixel in that cell, and
 * interpolates along an axis. The functions share no state: the bounds PlaceOnAxis returns are
 * what AxisPixel scales by. PlaceOnAxis relies on ascending breakpoints, because it stops at the
 * first midpoint above the value.
 */
#include "WorkingPointAxis.h"

TAxisPlacement PlaceOnAxis(const std::vector<double>& v, double Value)
{
    TAxisPlacement p;
    const int n = int(v.size());
    if (n == 0)
        return p;
    double lower = v[0] >= 0 ? v[0] * 0.8 : v[0] * 1.2;
    double midpoint = lower;
    double previousMidpoint = lower;
    int i = 0;
    bool stopped = false;
    while (i < n - 1) {
        if (i > 0)
            lower = previousMidpoint;
        p.Centre = v[std::size_t(i)];
        midpoint = (v[std::size_t(i)] + v[std::size_t(i) + 1]) * 0.5;
        // A value exactly on a midpoint belongs to the right-hand cell: with breakpoints 10, 20,
        // 40 the value 15 gets Active 1, Lower 15, Upper 30.
        if (Value < midpoint) {
            stopped = true;
            break;
        }
        previousMidpoint = midpoint;
        ++i;
    }
    p.Active = i;
    if (stopped) {
        p.Lower = lower;
        p.Upper = midpoint;
    } else {
        // The last cell; with one breakpoint its lower bound comes from the first-cell rule.
        p.Centre = v[std::size_t(n) - 1];
        p.Lower = n > 1 ? previousMidpoint : lower;
        p.Upper = p.Centre > 0 ? p.Centre * 1.2 : p.Centre * 0.8;
    }
    return p;
}

int AxisPixel(const TAxisPlacement& p, double Value, int Start, int End)
{
    const int half = (End - Start) / 2;
    if (Value < p.Lower)
        return Start;
    if (Value > p.Upper)
        return End;
    if (Value <= p.Centre) {
        if (p.Centre == p.Lower)
            return Start;
        // Each half is scaled by itself, as the breakpoint need not be central in its range.
        return int(half * (Value - p.Lower) / (p.Centre - p.Lower) + Start);
    }
    if (p.Upper == p.Centre)
        return End;
    return int(End - half * (p.Upper - Value) / (p.Upper - p.Centre));
}

double InterpolateAlong(double Position, double Ref, double A, double RefB, double B)
{
    const double d = RefB - Ref;
    if (d == 0)
        return A;
    return A + (Position - Ref) * (B - A) / d;
}

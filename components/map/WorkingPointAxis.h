#pragma once
// Placing a live value on one axis of the map: which breakpoint's cell it falls into, the
// range of values that cell covers, and the pixel where the value lands inside the cell.
//
// Each breakpoint's cell runs from the midpoint with its left neighbour to the midpoint with
// its right neighbour; the first cell reaches down to 80 % of its breakpoint and the last up
// to 120 % (for negative breakpoints the factors swap, so the range still widens outwards).
// A single breakpoint is both the first and the last.

#include <vector>

struct TAxisPlacement
{
    int Active = 0;      // index of the breakpoint whose cell holds the value
    double Lower = 0.0;  // the cell's range and its breakpoint
    double Centre = 0.0;
    double Upper = 0.0;
};

TAxisPlacement PlaceOnAxis(const std::vector<double>& Breakpoints, double Value);

// The pixel of Value in a cell from Start to End (End = Start + size): the breakpoint in the
// middle, the range bounds on the edges, values outside the range on the nearer edge.
int AxisPixel(const TAxisPlacement& Place, double Value, int Start, int End);

// The value at Position along one axis, on the line through the active element A (at
// breakpoint Ref) and its neighbour B (at breakpoint RefB); A when the two breakpoints are
// equal.
double InterpolateAlong(double Position, double Ref, double A, double RefB, double B);

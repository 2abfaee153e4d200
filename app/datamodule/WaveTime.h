#pragma once
// The disconnected-sensor time of the emulated square wave. The unit keeps it as R, a count of
// 5.12-second periods, and F, a remainder in 20 ms steps: T = (R - 1) x 5.12 + F x 0.02 when F
// is not 0, else R x 5.12.

// Whole seconds shown for R and F (truncated toward zero).
int WaveTimeShown(int R, int F);

// How a typed time is split before it is written.
struct TWaveSplit
{
    bool Capped;   // the time is beyond the longest one: write R = 117 and F = 0
    int Periods;   // n: whole 5.12-second periods, written as R first
    int Remainder; // f: the rest in 20 ms steps (truncated); F = f AND 255, and R = n + 1 when f is not 0
};

// The longest time is 117 periods (599.04 s); a split of 118 periods or more is capped.
TWaveSplit SplitWaveTime(double Seconds);

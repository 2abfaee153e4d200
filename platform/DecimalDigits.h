#pragma once
// The decimal digits of a finite double, for the number texts that round on what the user
// sees: the digits are the shortest decimal that reads back as the same double, so 2.675
// is the digits 2675 (not the binary neighbour 2.67499999...), and rounding is half away
// from zero on those digits.

#include <string>

struct TDecimalDigits
{
    bool Negative = false;
    std::string Digits; // significant digits, no leading or trailing zeros; empty for zero
    int Exponent = 0;   // decimal exponent of the first digit: value = d1.d2d3... * 10^Exponent

    static TDecimalDigits FromDouble(double Value);

    bool IsZero() const { return Digits.empty(); }
    // Keep at most Count significant digits.
    void RoundToSignificant(int Count);
    // Keep the digits down to 10^-Decimals (Decimals may be negative).
    void RoundToDecimals(int Decimals);

private:
    // Keep the first Keep digits (Keep may be 0 or negative), rounding half away from zero.
    void RoundAt(int Keep);
    void StripTrailingZeros();
};

/*
 * Takes a double apart into decimal digits and an exponent, then rounds on that text instead of in
 * binary. Both public roundings work out how many leading digits stay and leave the carry to
 * RoundAt, which strips trailing zeros again so that an empty string still means zero.
 */
#include "DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

TDecimalDigits TDecimalDigits::FromDouble(double Value)
{
    TDecimalDigits d;
    if (!std::isfinite(Value) || Value == 0.0)
        return d;
    d.Negative = std::signbit(Value);
    // Shortest round-trip text in scientific form, e.g. "-1.2345e-05".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    if (p < end && *p == 'e')
        d.Exponent = std::atoi(std::string(p + 1, end).c_str());
    d.StripTrailingZeros();
    return d;
}

void TDecimalDigits::RoundToSignificant(int Count)
{
    RoundAt(Count);
}

void TDecimalDigits::RoundToDecimals(int Decimals)
{
    if (IsZero())
        return;
    // Digit i weighs 10^(Exponent - i); keep those down to 10^-Decimals.
    const long long keep = static_cast<long long>(Exponent) + Decimals + 1;
    // Below zero the value is under half a unit of the last place kept, so 0.004 to one decimal
    // gives -1 and becomes zero. The clamp keeps the cast to int in range.
    RoundAt(keep < -1 ? -1 : keep > 1000 ? 1000 : static_cast<int>(keep));
}

void TDecimalDigits::RoundAt(int Keep)
{
    // The size is cast to int because an unsigned comparison would turn a negative Keep into a
    // huge number.
    if (Keep >= static_cast<int>(Digits.size()))
        return;
    if (Keep < 0) {
        Digits.clear();
        return;
    }
    const bool up = Digits[static_cast<size_t>(Keep)] >= '5';
    Digits.resize(static_cast<size_t>(Keep));
    if (up) {
        int i = Keep - 1;
        for (; i >= 0; --i) {
            if (Digits[static_cast<size_t>(i)] == '9') {
                Digits[static_cast<size_t>(i)] = '0';
            } else {
                ++Digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran past the first digit: 9.99 to one decimal becomes "00", then "100" with
        // exponent 1, which is 10. With Keep 0 the same step turns 0.6 into 1.
        if (i < 0) {
            Digits.insert(Digits.begin(), '1');
            ++Exponent;
        }
    }
    StripTrailingZeros();
}

void TDecimalDigits::StripTrailingZeros()
{
    while (!Digits.empty() && Digits.back() == '0')
        Digits.pop_back();
}

/*
 * Converts doubles to text and text to numbers, with the decimal separator taken from the default
 * locale at each call. Both float reads share one parser, which rewrites the text in a neutral
 * form for std::from_chars and uses its own digit counts to tell overflow from underflow. Integers
 * have a separate scanner that also takes hexadecimal. A read that fails never touches the
 * caller's value.
 */
#include "NumberText.h"

#include "DecimalDigits.h"

#include <QLocale>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

QChar DecimalSeparator()
{
    // The locale gives the separator as a string; only its first character is used, and a full
    // stop stands in when it is empty.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.at(0);
}

QString ThousandsSeparator()
{
    return QLocale().groupSeparator();
}

namespace {

constexpr int GeneralPrecision = 15;
// Plain notation down to this decimal exponent (0.00001); below it, scientific.
constexpr int LowestPlainExponent = -5;

bool IsBlank(QChar c)
{
    return c == QChar(' ') || c == QChar('\t');
}

bool IsAsciiDigit(QChar c)
{
    return c >= QChar('0') && c <= QChar('9');
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString FloatToStr(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    TDecimalDigits d = TDecimalDigits::FromDouble(Value);
    // Rounding comes before the notation is chosen, because a carry can lengthen the number:
    // 999999999999999.9 becomes 1E15. Zero then returns before a sign is written.
    d.RoundToSignificant(GeneralPrecision);
    if (d.IsZero())
        return QStringLiteral("0");

    const QChar sep = DecimalSeparator();
    QString out;
    if (d.Negative)
        out += QChar('-');

    const int n = static_cast<int>(d.Digits.size());
    if (d.Exponent >= LowestPlainExponent && d.Exponent < GeneralPrecision) {
        // Exponent is the power of ten of the first digit. Digits 12345 with exponent 2 give 123,
        // the separator and 45; digits 12 with exponent 3 are padded to 1200.
        if (d.Exponent >= 0) {
            for (int i = 0; i <= d.Exponent; ++i)
                out += QChar(i < n ? d.Digits[i] : '0');
            if (n > d.Exponent + 1) {
                out += sep;
                for (int i = d.Exponent + 1; i < n; ++i)
                    out += QChar(d.Digits[i]);
            }
        } else {
            out += QChar('0');
            out += sep;
            // Digits 12 with exponent -4 need three zeros after the separator, which gives 0.00012
            // where the separator is a full stop.
            for (int i = 0; i < -d.Exponent - 1; ++i)
                out += QChar('0');
            for (char c : d.Digits)
                out += QChar(c);
        }
        return out;
    }

    out += QChar(d.Digits[0]);
    if (n > 1) {
        out += sep;
        for (int i = 1; i < n; ++i)
            out += QChar(d.Digits[i]);
    }
    out += QChar('E');
    out += QString::number(d.Exponent);
    return out;
}

namespace {

// The one parser behind both reads: Separator is the only decimal separator accepted, or,
// when AnyOf is set, a full stop or a comma as well.
bool ParseFloat(const QString& Text, double& Value, bool AnyOf)
{
    const QChar regional = DecimalSeparator();
    const auto isSeparator = [&](QChar c) {
        return c == regional || (AnyOf && (c == QChar('.') || c == QChar(',')));
    };
    const int len = Text.size();
    int i = 0;
    while (i < len && IsBlank(Text[i]))
        ++i;
    int end = len;
    while (end > i && IsBlank(Text[end - 1]))
        --end;

    // Rebuild the number in the neutral form ("." and "e") for the locale-free parser.
    std::string neutral;
    neutral.reserve(static_cast<size_t>(end - i) + 1);
    bool negative = false;
    // The sign is kept apart and applied at the end, since std::from_chars does not accept a
    // leading plus.
    if (i < end && (Text[i] == QChar('+') || Text[i] == QChar('-'))) {
        negative = Text[i] == QChar('-');
        ++i;
    }
    int mantissaDigits = 0;
    int firstNonZero = -1;   // index among mantissa digits
    int pointPosition = -1;  // number of mantissa digits before the separator
    while (i < end) {
        const QChar c = Text[i];
        if (IsAsciiDigit(c)) {
            if (firstNonZero < 0 && c != QChar('0'))
                firstNonZero = mantissaDigits;
            neutral += static_cast<char>(c.unicode());
            ++mantissaDigits;
        } else if (isSeparator(c) && pointPosition < 0) {
            pointPosition = mantissaDigits;
            neutral += '.';
        } else {
            break;
        }
        ++i;
    }
    // A separator needs a digit on at least one side: "5." and ".5" pass, "." alone does not.
    if (mantissaDigits == 0)
        return false;

    long long exponent = 0;
    if (i < end && (Text[i] == QChar('e') || Text[i] == QChar('E'))) {
        ++i;
        bool expNegative = false;
        if (i < end && (Text[i] == QChar('+') || Text[i] == QChar('-'))) {
            expNegative = Text[i] == QChar('-');
            ++i;
        }
        int expDigits = 0;
        while (i < end && IsAsciiDigit(Text[i])) {
            // Further digits are still consumed but no longer added, so the exponent stays below
            // 1000000 and cannot overflow however long the text is.
            if (exponent < 100000)
                exponent = exponent * 10 + (Text[i].unicode() - '0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
        neutral += 'e';
        neutral += std::to_string(exponent);
    }
    if (i != end)
        return false;

    double result = 0.0;
    const char* first = neutral.data();
    const char* last = first + neutral.size();
    const auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ptr != last && ec == std::errc())
        return false;
    // The same error code reports too large and too small, and result is left unset by it, so the
    // size is worked out from the digit positions.
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is not a number we can hold.
        const int pointAt = pointPosition < 0 ? mantissaDigits : pointPosition;
        // This is the power of ten just above the first nonzero digit. "12E400" gives 2 - 0 + 400
        // = 402 and fails; "0.001E-400" gives 1 - 3 - 400 = -402 and becomes zero.
        const long long magnitude = (firstNonZero < 0 ? 0 : pointAt - firstNonZero) + exponent;
        if (firstNonZero >= 0 && magnitude > 0)
            return false;
        result = 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(result))
        return false;
    // The only write to Value, reached after every check has passed.
    Value = negative ? -result : result;
    return true;
}

} // namespace

bool TryStrToFloat(const QString& Text, double& Value)
{
    return ParseFloat(Text, Value, false);
}

bool TryFileStrToFloat(const QString& Text, double& Value)
{
    return ParseFloat(Text, Value, true);
}

double StrToFloatDef(const QString& Text, double Default)
{
    double v = Default;
    return TryStrToFloat(Text, v) ? v : Default;
}

bool TryStrToInt(const QString& Text, int& Value)
{
    const int len = Text.size();
    int i = 0;
    while (i < len && IsBlank(Text[i]))
        ++i;
    int end = len;
    while (end > i && IsBlank(Text[end - 1]))
        --end;

    bool negative = false;
    if (i < end && (Text[i] == QChar('+') || Text[i] == QChar('-'))) {
        negative = Text[i] == QChar('-');
        ++i;
    }

    bool hex = false;
    // The sign comes before the hexadecimal prefix, so "-$10" is read as -16 while "$-10" fails.
    if (i < end && Text[i] == QChar('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < end && Text[i] == QChar('0') && (Text[i + 1] == QChar('x') || Text[i + 1] == QChar('X'))) {
        hex = true;
        i += 2;
    }
    // Catches empty text, a lone sign and a prefix with no digits after it, such as "0x".
    if (i >= end)
        return false;

    if (hex) {
        // A hexadecimal text is a 32-bit pattern: "$FFFFFFFF" is -1.
        std::uint64_t bits = 0;
        for (; i < end; ++i) {
            const int d = HexDigitValue(Text[i]);
            if (d < 0)
                return false;
            bits = bits * 16 + static_cast<unsigned>(d);
            // Testing after each digit keeps bits far from 64-bit overflow, while leading zeros of
            // any number remain allowed.
            if (bits > 0xFFFFFFFFull)
                return false;
        }
        std::uint32_t pattern = static_cast<std::uint32_t>(bits);
        // Negation wraps modulo 2^32: "-$1" becomes the pattern FFFFFFFF, which is -1.
        if (negative)
            pattern = 0u - pattern;
        Value = static_cast<int>(static_cast<std::int32_t>(pattern));
        return true;
    }

    long long magnitude = 0;
    for (; i < end; ++i) {
        if (!IsAsciiDigit(Text[i]))
            return false;
        magnitude = magnitude * 10 + (Text[i].unicode() - '0');
        // The limit is one above INT_MAX so that "-2147483648" gets through; the range test after
        // the sign is applied rejects the same digits without a minus.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    Value = static_cast<int>(v);
    return true;
}

int StrToIntDef(const QString& Text, int Default)
{
    int v = Default;
    return TryStrToInt(Text, v) ? v : Default;
}

/*
 * Formats a number by a picture such as "#,##0.00;(0.00);zero", with sections for positive,
 * negative and zero values. FormatFloat picks a section, ParsePicture turns it into tokens and
 * place counts, Shape rounds the magnitude to the digits those counts allow, and Render walks the
 * tokens to place the digits among the literal text. The sign is kept apart from the digits
 * throughout, because Shape sees magnitudes only. Values a picture cannot sensibly show go to
 * FloatToStr instead.
 */
#include "FormatFloat.h"

#include "DecimalDigits.h"
#include "NumberText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this magnitude a fixed picture would print dozens of digits; use the general form.
constexpr double FixedFormatLimit = 1e18;

enum class TTokenKind { Digit, Point, Exponent, Literal };

struct TToken
{
    TTokenKind Kind = TTokenKind::Literal;
    bool Zero = false;          // Digit: "0" rather than "#"
    bool AlwaysSign = false;    // Exponent: "E+"
    int ExponentDigits = 1;     // Exponent: minimum digits
    QChar Letter;               // Exponent: "E" or "e" as written
    QString Text;               // Literal
};

struct TPicture
{
    QList<TToken> Tokens;
    bool Thousands = false;
    bool Scientific = false;
    int IntPlaces = 0;     // digit places before the point
    int MinIntDigits = 0;  // places from the first "0" to the point
    int FracPlaces = 0;    // digit places after the point
    int MinFracDigits = 0; // places up to the last "0" after the point
};

// Splits at ';' outside quotes.
QStringList SplitSections(const QString& Format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : Format) {
        // The quotes stay in the section text, since ParsePicture needs them to find literals. An
        // unclosed quote swallows every later semicolon.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QChar('\'') || c == QChar('"')) {
            quote = c;
        } else if (c == QChar(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // Appended even when empty, so the list has at least one entry and sections[0] is valid.
    out << cur;
    return out;
}

TPicture ParsePicture(const QString& Section)
{
    TPicture p;
    bool afterPoint = false;
    int firstZero = -1; // index among the integer places
    const int n = Section.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = Section[i];
        if (c == QChar('\'') || c == QChar('"')) {
            // Without a closing quote the literal runs to the end of the section.
            const int close = Section.indexOf(c, i + 1);
            const int end = close < 0 ? n : close;
            TToken t;
            t.Text = Section.mid(i + 1, end - i - 1);
            p.Tokens << t;
            i = end;
        } else if ((c == QChar('0') || c == QChar('#')) && !p.Scientific) {
            TToken t;
            t.Kind = TTokenKind::Digit;
            t.Zero = c == QChar('0');
            p.Tokens << t;
            if (afterPoint) {
                ++p.FracPlaces;
                // The last "0" wins, so ".0#0" demands three decimals although its middle place is
                // optional.
                if (t.Zero)
                    p.MinFracDigits = p.FracPlaces;
            } else {
                if (t.Zero && firstZero < 0)
                    firstZero = p.IntPlaces;
                ++p.IntPlaces;
            }
        } else if (c == QChar('.') && !afterPoint && !p.Scientific) {
            afterPoint = true;
            TToken t;
            t.Kind = TTokenKind::Point;
            p.Tokens << t;
        } else if (c == QChar(',') && !afterPoint && !p.Scientific) {
            // A comma anywhere before the point only switches grouping on and leaves no token;
            // after the point it falls through to literal text.
            p.Thousands = true;
        } else if ((c == QChar('E') || c == QChar('e')) && !p.Scientific && i + 1 < n
                   && (Section[i + 1] == QChar('+') || Section[i + 1] == QChar('-'))) {
            TToken t;
            t.Kind = TTokenKind::Exponent;
            t.Letter = c;
            t.AlwaysSign = Section[i + 1] == QChar('+');
            int zeros = 0;
            int j = i + 2;
            // At most four zeros count towards the exponent width; further ones become literal
            // text, as digit places do once the exponent has been seen.
            while (j < n && Section[j] == QChar('0') && zeros < 4) {
                ++zeros;
                ++j;
            }
            t.ExponentDigits = std::max(1, zeros);
            p.Tokens << t;
            p.Scientific = true;
            i = j - 1;
        } else {
            if (!p.Tokens.isEmpty() && p.Tokens.last().Kind == TTokenKind::Literal)
                p.Tokens.last().Text += c;
            else {
                TToken t;
                t.Text = c;
                p.Tokens << t;
            }
        }
    }
    // "#,##0" has 4 places with the first "0" at index 3, giving 1 required digit; "0###" requires
    // all 4.
    p.MinIntDigits = firstZero < 0 ? 0 : p.IntPlaces - firstZero;
    return p;
}

// The digits a picture shows for Magnitude (>= 0): integer digits, fraction digits, exponent.
struct TShownNumber
{
    QString Int;
    QString Frac;
    int Exponent = 0;
    bool IsZero = true;
};

// Positions outside the stored digits are zeros: 1200 is held as "12", so index 2 gives "0", and
// 0.05 asks for index -1 for its first decimal.
QChar DigitAt(const TDecimalDigits& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.Digits.size()) ? QChar(d.Digits[static_cast<size_t>(index)]) : QChar('0');
}

TShownNumber Shape(const TPicture& p, double Magnitude)
{
    TShownNumber s;
    TDecimalDigits d = TDecimalDigits::FromDouble(Magnitude);
    if (p.Scientific) {
        // The exponent makes up for the number of integer places. 12345 in "0.00E+00" keeps 123
        // and exponent 4; in "##0.0E+0" it rounds to 1235, shown as 123.5 with exponent 4 - 2 = 2.
        const int intDigits = p.IntPlaces;
        d.RoundToSignificant(std::max(1, intDigits + p.FracPlaces));
        s.IsZero = d.IsZero();
        for (int i = 0; i < intDigits; ++i)
            s.Int += DigitAt(d, i);
        for (int i = 0; i < p.FracPlaces; ++i)
            s.Frac += DigitAt(d, intDigits + i);
        s.Exponent = s.IsZero ? 0 : d.Exponent - (intDigits - 1);
    } else {
        d.RoundToDecimals(p.FracPlaces);
        s.IsZero = d.IsZero();
        // Below one there are no integer digits here, so 0.5 shows a leading zero only if the
        // picture has a "0" before the point.
        if (!s.IsZero && d.Exponent >= 0)
            for (int i = 0; i <= d.Exponent; ++i)
                s.Int += DigitAt(d, i);
        // digit of weight 10^-k lies at index Exponent + k
        for (int k = 1; k <= p.FracPlaces; ++k)
            s.Frac += s.IsZero ? QChar('0') : DigitAt(d, d.Exponent + k);
        while (s.Int.size() < p.MinIntDigits)
            s.Int.prepend(QChar('0'));
    }
    // Optional places lose their trailing zeros: 1.5 in "0.0##" goes from "500" to "5".
    while (s.Frac.size() > p.MinFracDigits && s.Frac.endsWith(QChar('0')))
        s.Frac.chop(1);
    return s;
}

QString Render(const TPicture& p, const TShownNumber& s, bool Minus)
{
    const QString group = ThousandsSeparator();
    const QChar point = DecimalSeparator();
    QString out;
    bool signDone = !Minus;
    // The minus waits for the first digit or point, so literal text in front stays in front: -5 in
    // "$0" gives "$-5".
    auto sign = [&] {
        if (!signDone) {
            out += QChar('-');
            signDone = true;
        }
    };
    const int len = s.Int.size();
    auto emitInt = [&](int from, int to) {
        for (int i = std::max(from, 0); i <= to && i < len; ++i) {
            sign();
            out += s.Int[i];
            // Counted from the right, so 1234567 gets a separator after the 1 (6 left) and after
            // the 4 (3 left).
            const int left = len - 1 - i;
            if (p.Thousands && left > 0 && left % 3 == 0)
                out += group;
        }
    };

    bool afterPoint = false;
    int intPlace = 0;
    int fracPlace = 0;
    // 12345 in "#0" has shift 3: the first place prints indexes 0 to 3 and the second prints index
    // 4. With fewer digits than places the shift is negative and the leading places print nothing;
    // 5 in "##0" appears at the third.
    const int shift = len - p.IntPlaces; // extra digits go to the first place
    for (const TToken& t : p.Tokens) {
        switch (t.Kind) {
        case TTokenKind::Literal:
            out += t.Text;
            break;
        case TTokenKind::Digit:
            if (!afterPoint) {
                emitInt(intPlace == 0 ? 0 : intPlace + shift, intPlace + shift);
                ++intPlace;
            } else {
                if (fracPlace < s.Frac.size()) {
                    sign();
                    out += s.Frac[fracPlace];
                }
                ++fracPlace;
            }
            break;
        case TTokenKind::Point:
            afterPoint = true;
            // With no place before the point the integer digits would be lost, so they are printed
            // here: 12.5 in ".00" gives 12.50.
            if (p.IntPlaces == 0)
                emitInt(0, len - 1);
            // The point disappears with the last decimal, so 3 in "0.##" shows as 3.
            if (!s.Frac.isEmpty()) {
                sign();
                out += point;
            }
            break;
        case TTokenKind::Exponent: {
            out += t.Letter;
            if (s.Exponent < 0)
                out += QChar('-');
            else if (t.AlwaysSign)
                out += QChar('+');
            out += QString::number(std::abs(s.Exponent)).rightJustified(t.ExponentDigits, QChar('0'));
            break;
        }
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString& Format, double Value)
{
    if (Format.isEmpty() || !std::isfinite(Value))
        return FloatToStr(Value);
    const QStringList sections = SplitSections(Format);
    if (sections[0].isEmpty())
        return FloatToStr(Value);

    // A negative value uses its own section, which carries its own sign, when there is one.
    const bool negative = Value < 0;
    // An empty negative section counts as absent: the positive picture is used and Render adds the
    // minus.
    const bool ownNegative = negative && sections.size() >= 2 && !sections[1].isEmpty();
    TPicture picture = ParsePicture(ownNegative ? sections[1] : sections[0]);
    bool minus = negative && !ownNegative;
    // Tested after parsing because scientific pictures have no such limit.
    if (!picture.Scientific && std::fabs(Value) >= FixedFormatLimit)
        return FloatToStr(Value);

    TShownNumber shown = Shape(picture, std::fabs(Value));
    // Decided after rounding, so -0.004 in "0.00" shows as 0.00 without a minus. The digits are
    // shaped again because the zero section may have other places than the picture first tried.
    if (shown.IsZero) {
        // What rounds to zero shows as zero: the zero section, else the positive one, no sign.
        const bool ownZero = sections.size() >= 3 && !sections[2].isEmpty();
        picture = ParsePicture(ownZero ? sections[2] : sections[0]);
        shown = Shape(picture, 0.0);
        minus = false;
    }
    return Render(picture, shown, minus);
}

#include "StreamedLists.h"

#include "NumberText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// A streamed number: "." is the decimal point; the regional separator is read as well.
bool ParseStreamedNumber(const QString& Token, double& Value)
{
    QString t = Token;
    const QChar sep = DecimalSeparator();
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return TryStrToFloat(t, Value);
}

} // namespace

bool ParseStreamedList(const QString& Text, QList<double>& Values)
{
    QString t = Text.trimmed();
    const bool open = t.startsWith(QLatin1Char('('));
    const bool close = t.endsWith(QLatin1Char(')'));
    if (open != close || (open && t.size() < 2))
        return false;
    if (open)
        t = t.mid(1, t.size() - 2);
    if (t.contains(QLatin1Char('(')) || t.contains(QLatin1Char(')')))
        return false;

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList tokens = t.split(blanks, Qt::SkipEmptyParts);
    QList<double> parsed;
    parsed.reserve(tokens.size());
    for (const QString& token : tokens) {
        double v = 0.0;
        if (!ParseStreamedNumber(token, v))
            return false;
        parsed.append(v);
    }
    Values = parsed;
    return true;
}

QString FormatStreamedFloat(double Value)
{
    QString s = FloatToStr(Value);
    const QChar sep = DecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(sep, QLatin1Char('.'));
    if (std::isfinite(Value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('E')))
        s += QStringLiteral(".0");
    return s;
}

QString FormatStreamedInt(int Value)
{
    return QString::number(Value);
}

QString JoinStreamedList(const QStringList& Items)
{
    return QLatin1Char('(') + Items.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool StreamedValueToInt(double Value, int& Result)
{
    if (!std::isfinite(Value) || std::trunc(Value) != Value
        || Value < double(std::numeric_limits<int>::min())
        || Value > double(std::numeric_limits<int>::max()))
        return false;
    Result = int(Value);
    return true;
}

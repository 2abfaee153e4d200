#include "StreamedLists.h"

#include "NumberText.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The blanks between the numbers of a list (ASCII white space).
bool IsListBlank(QChar C)
{
    const char16_t u = C.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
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
    // "." is the decimal point; the regional separator is read as well. The program reads its
    // whole catalogue of lists at every start: the separator is looked up once per list.
    const QChar sep = DecimalSeparator();
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);

    QList<double> parsed;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n;) {
        if (IsListBlank(t.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !IsListBlank(t.at(end)))
            ++end;
        double v = 0.0;
        if (!TryStrToFloat(t.mid(i, end - i), v))
            return false;
        parsed.append(v);
        i = end;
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

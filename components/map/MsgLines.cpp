/*
 * Splits name=value lines, finds a value by its name and strips mnemonic marks from texts.
 */
#include "MsgLines.h"

bool SplitMsgLine(const QString& Line, QString& Name, QString& Value)
{
    // "Name=a=b" gives "a=b" as its value, and "Name=" an empty one.
    const qsizetype eq = Line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    Name = Line.left(eq);
    Value = Line.mid(eq + 1);
    return true;
}

QString MsgValue(const QStringList& Lines, const QString& Name)
{
    QString n, v;
    for (const QString& line : Lines)
        if (SplitMsgLine(line, n, v) && n == Name)
            return v;
    return {};
}

QString PlainText(const QString& Text)
{
    QString t = Text;
    // Doubled marks are parked as a control character while the single ones go: "A && &B" becomes
    // "A & B".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

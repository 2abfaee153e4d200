/*
 * Fills one placeholder; a text without "%s" comes back unchanged.
 */
#include "TextArgument.h"

QString WithArgument(QString Text, const QString& Argument)
{
    const qsizetype at = Text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        Text.replace(at, 2, Argument);
    return Text;
}

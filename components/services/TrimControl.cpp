/*
 * Moves two bounds inward past blanks and control characters; text made only of these becomes
 * empty.
 */
#include "TrimControl.h"

QStringView TrimControlView(QStringView Text)
{
    qsizetype b = 0, e = Text.size();
    while (b < e && Text[b].unicode() <= 0x20)
        ++b;
    while (e > b && Text[e - 1].unicode() <= 0x20)
        --e;
    return Text.mid(b, e - b);
}

QString TrimControl(QStringView Text)
{
    return TrimControlView(Text).toString();
}

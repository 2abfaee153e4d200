/*
 * Builds a font whose size is set in pixels, not points.
 */
#include "DesignFont.h"

QFont DesignFont(const char* Family, int PixelSize, bool Bold, bool Italic)
{
    QFont f(QString::fromLatin1(Family));
    f.setPixelSize(PixelSize);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

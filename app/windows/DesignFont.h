#pragma once
// The fonts the windows' designs name: a family, a height in pixels, bold and italic.

#include <QFont>

QFont DesignFont(const char* Family, int PixelSize, bool Bold, bool Italic = false);

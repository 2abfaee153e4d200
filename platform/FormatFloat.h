#pragma once
// Number text after a picture format, as the value labels and the map grid show values:
//   "0"  a digit always shown        "#"  a digit shown only where significant
//   "."  the decimal separator (the locale's)   ","  thousands separators (the locale's)
//   "E+0", "E-00", ... scientific notation, exponent with at least as many digits as zeros
//        ("E+" always shows the exponent's sign, "E-" only a minus)
//   ';'  separates the sections for positive, negative and zero values
//   '...' or "..." literal text; any other character appears as it stands.
// The value is rounded half away from zero to as many decimals as digit places follow the
// point. An empty format gives the general number text (FloatToStr).

#include <QString>

QString FormatFloat(const QString& Format, double Value);

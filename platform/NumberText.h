#pragma once
// The number text shared by every control, the INI files and the command-line tool.
// The decimal separator is the one of the current default QLocale (the user's regional
// settings unless a test or tool sets another default).

#include <QChar>
#include <QString>

// The regional decimal separator.
QChar DecimalSeparator();

// The regional thousands separator (never written by FloatToStr; pictures and key filters use it).
QString ThousandsSeparator();

// General float format: at most 15 significant digits, half away from zero, no trailing
// zeros and no separator for whole values, no thousands separators, "-" for negatives;
// plain when at most 15 digits stand before the separator and the magnitude is at least
// 0.00001, otherwise scientific with "E" and an exponent without leading zeros ("1E-6").
QString FloatToStr(double Value);

// Text to float: accepts surrounding blanks, a sign, digits with the regional separator and
// an exponent ("E" or "e", optionally signed). Anything else, empty text included, fails and
// leaves Value unchanged.
bool TryStrToFloat(const QString& Text, double& Value);
double StrToFloatDef(const QString& Text, double Default);
// The same read for the text of a file, which may come from a PC with other regional
// settings: a full stop and a comma are both taken as the decimal separator (a file holds no
// thousands separators), besides the regional one.
bool TryFileStrToFloat(const QString& Text, double& Value);

// Decimal integer text, as the INI files read it: blanks around, optional sign, digits,
// or a hexadecimal "0x"/"$" form. Fails on anything else.
bool TryStrToInt(const QString& Text, int& Value);
int StrToIntDef(const QString& Text, int Default);

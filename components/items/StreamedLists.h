#pragma once
// Text form of the list properties that travel in component descriptions ("Coeffs",
// "ConversionTable", the vectors' and matrices' "DefaultValue"): a parenthesised list of
// numbers separated by blanks, as in "(4.0 -4.0 0.0 1000.0)".
//
// Descriptions are not tied to the installer's regional settings, so the decimal point of a
// streamed number is always "."; the regional separator is accepted too when reading, so a
// list typed by hand on a machine with "," still reads. Each number is read with the shared
// number text of the platform (sign, exponent, nothing else).

#include <QList>
#include <QString>

// Splits "(a b c ...)" (the parentheses may be left out) into numbers. False, with Values
// untouched, when a parenthesis is unbalanced or an element is not a number.
bool ParseStreamedList(const QString& Text, QList<double>& Values);

// One streamed number: the platform's general float text with "." as the decimal point and
// ".0" after a whole value ("4.0", "-0.25", "1E-6").
QString FormatStreamedFloat(double Value);

// One streamed integer ("3").
QString FormatStreamedInt(int Value);

// "(" + items joined by blanks + ")".
QString JoinStreamedList(const QStringList& Items);

// A list element that must be an integer (the row count of a conversion table): a number
// without fraction. False when it has one or lies outside int.
bool StreamedValueToInt(double Value, int& Result);

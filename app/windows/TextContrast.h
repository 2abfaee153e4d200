#pragma once
// Texts that can be read on their background, whatever the desktop's palette: the contrast
// ratio of two colours as the web's accessibility guidelines measure it (1 to 21), and a
// colour of the wanted hue made darker on a light background or lighter on a dark one until
// it reaches the ratio asked for (4.5:1 for ordinary text).

#include <QColor>

constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor& Colour);
double ContrastRatio(const QColor& First, const QColor& Second);
// Wanted itself when it already reads on Background; otherwise the nearest colour of its hue
// and saturation that does (black or white at the ends).
QColor ReadableOn(const QColor& Wanted, const QColor& Background, double Ratio = kReadableContrast);

class QWidget;
// W's text in the colour Wanted as it reads on what W is drawn on: its own background, else
// its parent's.
void SetReadableTextColour(QWidget* W, const QColor& Wanted);

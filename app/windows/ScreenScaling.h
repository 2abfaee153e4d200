#pragma once
// The full-screen windows are designed for a screen 800 pixels wide and rescaled by the
// screen's width / 800 on other screens: positions, sizes and fonts of their controls, and
// the distance of each caption label from its control.

#include <QSize>

class QWidget;

constexpr int kDesignScreenWidth = 800;

// The primary screen's size (the design size when there is no screen).
QSize ScreenSize();

// Rescales Root's font and every control below it by Numerator / Denominator (integer
// arithmetic). Controls placed by a layout keep their place and only get the new font.
void ScaleWidgets(QWidget* Root, int Numerator, int Denominator);

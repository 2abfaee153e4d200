#pragma once
// The full-screen windows and their dialogs are designed for an 800-pixel-wide screen and
// rescaled on other screens by screen width / 800: positions, sizes and font sizes.

class QWidget;
class QFont;

constexpr int DesignScreenWidth = 800;

// The width of the screen that Window is on (the primary screen when it has none yet).
int ScreenWidth(const QWidget* Window);
// Screen width / 800; 1 when the width is unknown.
double DesignScaleFactor(const QWidget* Window);

// A design length on this screen, rounded to the nearest pixel.
int ScaleLength(int DesignLength, double Factor);

// Scales Root and everything in it: the geometry of every control that no layout places, the
// fixed sizes, and every font size set on a control (inherited fonts follow their parent).
// Nothing happens for a factor of 1.
void ScaleDesign(QWidget* Root, double Factor);

// A design font: family, height in pixels, bold and italic.
QFont DesignFont(const char* Family, int PixelSize, bool Bold, bool Italic = false);

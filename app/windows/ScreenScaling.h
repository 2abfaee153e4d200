#pragma once
// The windows and their dialogs are designed for a screen 800 pixels wide and rescaled by the
// screen's width / 800 on other screens: positions, sizes and fonts of their controls, and
// the distance of each caption label from its control.

#include <QSize>

class QWidget;

constexpr int kDesignScreenWidth = 800;

// The size of the screen Window is on (the primary screen when it has none yet; the design
// width when there is no screen at all).
QSize ScreenSize(const QWidget* Window = nullptr);
int ScreenWidth(const QWidget* Window = nullptr);

// Number * Numerator / Denominator rounded to the nearest integer, halves away from zero, as
// the window scaling needs it; -1 for a zero denominator.
int MulDiv(int Number, int Numerator, int Denominator);

// Rescales Root and every control below it by Numerator / Denominator: Root's size, the
// geometry of each control no layout places, the fixed, minimum and maximum sizes, and every
// font size set on a control (rounded, MulDiv), inherited fonts following their parent's.
// A caption label's distance from its control is scaled in integer arithmetic (cut toward
// zero). Nothing happens for a ratio of 1 or one that is not positive.
void ScaleWidgets(QWidget* Root, int Numerator, int Denominator);

// Rescales Root from the 800-pixel design to the width of ScreenOf's screen (Root's own when
// ScreenOf is null); returns that width.
int ScaleToScreen(QWidget* Root, const QWidget* ScreenOf = nullptr);
